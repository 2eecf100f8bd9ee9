/*
 * Builds packets as the server would send them and drives a client core on the fake platform
 * through launch, login and packet arrival. It then reads back what the client wrote, taking the
 * whole sent stream apart into fixed-size packets.
 */
#include "client_fixture.h"

#include <iomanip>

#include "link/messages.h"

namespace quorral {

// Only non-zero bytes are listed, each in hex. std::dec is restored after each one so that the
// next offset prints in decimal.
void PrintTo(const Packet& packet, std::ostream* os) {
  *os << "Packet{type " << int(packet.type());
  for (std::size_t i = 0; i < kPacketSize; ++i)
    if (i != 3 && packet[i] != 0)
      *os << ", " << i << ":0x" << std::hex << int(packet[i]) << std::dec;
  *os << "}";
}

}  // namespace quorral

namespace quorral::testing {

// The listed bytes are written before the session tag, so any listed offset inside the tag's two
// bytes is overwritten by `tag`.
Packet ServerPacket(std::uint8_t type,
                    std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes,
                    std::uint16_t tag) {
  Packet packet;
  packet.setType(type);
  for (const auto& [offset, value] : bytes) packet[offset] = value;
  packet.setU16(kSessionTag, tag);
  return packet;
}

std::vector<std::uint8_t> Bytes(const Packet& packet) {
  return {packet.bytes().begin(), packet.bytes().end()};
}

// The packets are joined back to back, as one arrival of several packets would look.
std::vector<std::uint8_t> Concat(std::initializer_list<Packet> packets) {
  std::vector<std::uint8_t> out;
  for (const Packet& packet : packets)
    out.insert(out.end(), packet.bytes().begin(), packet.bytes().end());
  return out;
}

// The lobby window, screen and line are all in place before onLoad, so the load sees them.
LaunchedClient::LaunchedClient(ScreenSize screen, const Text& line) {
  platform.attach(core);
  lobby = platform.addWindow(u"Harrowmere");
  platform.screen = screen;
  platform.commandLineText = line;
  core.onLoad();
}

// Launch runs no virtual time; the test drives the clock itself.
void ClientTest::Launch(const Text& line) {
  platform.commandLineText = line;
  core.onLoad();
}

void ClientTest::LaunchAndLogIn(const Text& line) {
  Launch(line);
  // Four pump ticks of 50 ms, and the connection opens after 30 ms.
  platform.runFor(200);
  ASSERT_FALSE(core.ended()) << core.endReason();
  ASSERT_EQ(platform.sent.size(), 1u) << "the login should be on the wire";
}

void ClientTest::ReceiveThroughPump(const Packet& packet) {
  // The bytes arrive 10 ms from now. The 150 ms that follow give the 50 ms pump enough ticks to
  // dispatch them.
  platform.serverSends(platform.now() + 10, Bytes(packet));
  platform.runFor(150);
}

std::vector<Packet> ClientTest::SentPackets() const {
  // All sends are joined first, because one packet may span several sends and one send may hold
  // several packets. A trailing partial packet is left out and reported.
  std::vector<std::uint8_t> stream;
  for (const auto& s : platform.sent) stream.insert(stream.end(), s.bytes.begin(), s.bytes.end());
  std::vector<Packet> packets;
  for (std::size_t at = 0; at + kPacketSize <= stream.size(); at += kPacketSize)
    packets.emplace_back(std::span<const std::uint8_t>(stream).subspan(at, kPacketSize));
  EXPECT_EQ(stream.size() % kPacketSize, 0u) << "the client sent a partial packet";
  return packets;
}

int ClientTest::lobbyRestores() const {
  int restores = 0;
  for (const auto& c : platform.windowCommands)
    if (c.window == lobby && c.command == ForeignWindowCommand::Restore) ++restores;
  return restores;
}

}  // namespace quorral::testing
