#pragma once
// A client on the fake platform with a lobby window present, and helpers to build
// server packets and to read what the client sent.
#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <utility>
#include <vector>

#include "core/client_core.h"
#include "fake_platform.h"
#include "link/packet.h"

namespace quorral {
// Readable failure output: the non-zero bytes as offset:value.
void PrintTo(const Packet& packet, std::ostream* os);
}  // namespace quorral

namespace quorral::testing {

// A player's line: 13 fields, direct connection, ordinary lobby.
inline const Text kPlayerLine = u"alice$s3cret-token$127.0.0.1$24680$Quorral 1号房$0$$0$$$0$$$";

// A server packet of the given type with the given bytes set.
Packet ServerPacket(std::uint8_t type,
                    std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes = {},
                    std::uint16_t tag = 0x0301);
std::vector<std::uint8_t> Bytes(const Packet& packet);
std::vector<std::uint8_t> Concat(std::initializer_list<Packet> packets);

// A client launched with a line on a screen of the given size, the lobby window present.
struct LaunchedClient {
  explicit LaunchedClient(ScreenSize screen = {1280, 1024}, const Text& line = kPlayerLine);
  FakePlatform platform;
  ClientCore core{platform};
  Context& ctx = core.context();
  ForeignWindow lobby = 0;
};

class ClientTest : public ::testing::Test {
 protected:
  ClientTest() { platform.attach(core); }

  // Launches with the line and, by default, runs until the login has been sent.
  void Launch(const Text& line = kPlayerLine);
  void LaunchAndLogIn(const Text& line = kPlayerLine);
  // Delivers a server packet and runs the pump until it has been dispatched, as a real
  // arrival would be.
  void ReceiveThroughPump(const Packet& packet);
  // Packets the client wrote to the socket, decoded from the sent byte stream.
  std::vector<Packet> SentPackets() const;
  int lobbyRestores() const;

  FakePlatform platform;
  ClientCore core{platform};
  Context& ctx = core.context();
  ForeignWindow lobby = platform.addWindow(u"Harrowmere");
};

}  // namespace quorral::testing
