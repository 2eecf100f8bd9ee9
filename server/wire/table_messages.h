#pragma once
// The table's messages: PlayerInfo, PlayerReady, PlayerLeft, PlayerQuit,
// TableClosed, ReconnectReply and ReadyLeave.

#include <string>

#include "table/player_profile.h"
#include "wire/packet.h"

namespace quorral::server::wire {

// The messages that seat players and get a hand going: PlayerInfo,
// PlayerReady and PlayerLeft sent, ReadyLeave received.

struct SeatedPlayer {
  int seat = 0;
  bool ready = false;
  const table::PlayerProfile* profile = nullptr;
};

// One seated player described to the player at `receiverSeat`.
Packet encodePlayerInfo(const SeatedPlayer& player, int receiverSeat, std::uint16_t sessionTag);
Packet encodePlayerReady(const std::string& account, std::uint16_t sessionTag);
Packet encodePlayerLeft(const std::string& account, std::uint16_t sessionTag);

// One player left the hand under way (kQuit), or the seats in `seats` ran
// out of coins (kOutOfCoins). `seats` is a set of seat bits (seat 0 = 1).
Packet encodePlayerQuit(std::uint8_t kind, std::uint8_t seats, std::uint16_t sessionTag);
// The table is closed; `gbkText` is cut on a character boundary to fit.
Packet encodeTableClosed(const std::string& gbkText, std::uint16_t sessionTag);
Packet encodeReconnectReply(bool accepted, std::uint16_t sessionTag);

struct ReadyLeave {
  std::uint8_t seatMask = 0;
  // False: the player leaves the table.
  bool ready = false;
};
ReadyLeave decodeReadyLeave(const Packet& packet);

// Log forms of the sent messages.
std::string describeTablePacket(const Packet& packet);

}  // namespace quorral::server::wire
