#pragma once
// The state of the session: launch settings, the two rings, the pump and its clocks.
#include <array>
#include <cstdint>
#include <string>

#include "base/text.h"
#include "link/packet.h"

namespace quorral {

inline constexpr int kRingSize = 34816;  // 128 packets: a packet never wraps round the end
static_assert(kRingSize % kPacketSize == 0);

// The settings the lobby passes on the command line, kept for the life of the process.
// The verification string is not among them: it lives only inside LoginPacket.
struct LaunchSettings {
  Text userName;
  std::string serverAddress;
  std::uint16_t serverPort = 0;
  Text roomName;
  int proxyType = 0;  // 0 direct, 5 SOCKS5, anything else opens nothing
  std::string proxyHost;
  std::uint16_t proxyPort = 0;
  std::string proxyUser;
  std::string proxyPassword;
  int customLobbyFlag = 0;
  Text lobbyTitleField;
  Text captionField;
};

struct SessionState {
  LaunchSettings settings;
  Text g_strLobbyTitle = u"Harrowmere";
  bool g_bSpectator = false;
  Packet LoginPacket;
  std::uint16_t SessionTag = 0;

  // Receive and send rings.
  std::array<std::uint8_t, kRingSize> RecvRing{};
  int RecvRead = 0;
  int RecvWrite = 0;
  std::array<std::uint8_t, kRingSize> SendRing{};
  int SendRead = 0;
  int SendWrite = 0;
  Packet receivedPacket;  // the packet being dispatched
  // The chat input's line, waiting to go out with the next chat packet; sending clears it.
  Text pendingChatText;
  int droppedSends = 0;  // packets refused because the send ring was full

  // The pump.
  bool g_bSendPending = false;
  int sendTicks = 0;
  bool g_bDataArrived = false;
  int g_iQuietTicks = 0;
  int g_iSilentTicks = 0;
  bool g_bConnecting = false;
  int connectTicks = 0;
  bool g_bLinkWatch = false;
  int linkTicks = 0;
  bool chatBlinking = false;
  int blinkSteps = 0;
  int blinkTicks = 0;
  // The last pump tick only counted, and at most sent a packet: no packet dispatched, no
  // clock, blink, login or link-watch step taken. At a quiet table most ticks are such,
  // and they change nothing the windows show.
  bool pumpTickOnlyCounted = false;

  // The four countdown clocks; call and kitty share one tick counter.
  bool callClockRunning = false;
  bool kittyClockRunning = false;
  bool playClockRunning = false;
  bool readyClockRunning = false;
  int callKittyTicks = 0;
  int playTicks = 0;
  int readyTicks = 0;
  std::int16_t g_iCountdown = 0;

  // Session flags.
  bool g_bHandActive = false;
  bool g_bLoggedIn = false;
  bool g_bAwaitingLogin = false;
  bool g_bTableCleared = false;
  int seatedCount = 0;
  bool HandshakeDone = true;  // false while the proxy handshake owns the socket's bytes
  bool reconnected = false;
  std::int16_t g_iReconnectTries = 0;
  std::int16_t reconnectSeconds = 0;  // the reconnection window's seconds counter
  // The lobby's window messages reach the client from the end of launch to unload.
  bool lobbyMessagesHooked = false;

  // Auto-play, driven by the play clock.
  std::int16_t g_iAutoThreshold = 0;
  int playTimeouts = 0;
  bool autoPlay = false;
  bool tableHidden = false;  // F1 hid the table: the user's clocks start at 1 second
  bool g_bAutoMoveDone = false;
  bool g_bMyTurn = false;
};

// Stops the call, kitty, play and ready clocks; their tick counters keep running.
inline void StopClocks(SessionState& s) {
  s.callClockRunning = s.kittyClockRunning = s.playClockRunning = s.readyClockRunning = false;
}

}  // namespace quorral
