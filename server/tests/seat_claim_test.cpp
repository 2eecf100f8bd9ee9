// A client that claims another person's seat: every message that carries a seat mask is
// refused unless the mask is the connection's own, and the other person keeps the seat.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "session/session_host.h"
#include "wire/messages.h"

namespace quorral::server::session {
namespace {

using wire::Packet;

// Copies the packet's fixed-size bytes into the vector form that SessionHost::receive takes.
std::vector<std::uint8_t> bytesOf(const Packet& packet) {
  return {packet.bytes().begin(), packet.bytes().end()};
}

TEST(SeatClaim, AnotherPersonsSeatMaskIsRefused) {
  // Two people log in and the computer delay and chat are off, so the test's own packets are what
  // it watches for.
  ServerOptions options;
  options.people = 2;
  options.computerDelayMs = 0;
  options.computerChat = false;
  std::vector<std::string> log;
  SessionHost host(options, [&](std::string_view line) { log.emplace_back(line); });
  // Each login takes the lowest free seat, so alice gets seat 0 and bob seat 1; the asserts pin
  // this before any claim is tried.
  const ConnectionId alice = host.open("peer");
  host.receive(alice, bytesOf(wire::encodeLogin({"alice", "x"})));
  const ConnectionId bob = host.open("peer");
  host.receive(bob, bytesOf(wire::encodeLogin({"bob", "y"})));
  ASSERT_EQ(host.seatOf(alice), 0);
  ASSERT_EQ(host.seatOf(bob), 1);

  // Each case writes (offset, byte) pairs into an otherwise zero packet; offset 6 always holds 2
  // (bob's seat) or 3 (both seats), never alice's own mask 1.
  const struct {
    std::vector<std::pair<std::size_t, std::uint8_t>> fields;
    std::string what;
  } cases[] = {
      {{{3, 16}, {6, 2}, {15, 0}}, "ReadyLeave leave"},
      {{{3, 16}, {6, 2}, {15, 1}}, "ReadyLeave ready"},
      {{{3, 2}, {6, 2}, {8, 3}}, "deal shown"},
      {{{3, 4}, {6, 2}, {16, 0}, {17, 1}, {18, 2}, {19, 3}, {20, 4}, {21, 5}}, "bury"},
      {{{3, 7}, {6, 2}, {17, 1}, {18, 1}, {22, 14}}, "play"},
      {{{3, 19}, {6, 2}, {16, 'h'}, {17, 'i'}}, "ChatLine"},
      {{{3, 16}, {6, 0x03}, {15, 0}}, "ReadyLeave leave"},
  };
  std::int64_t now = 0;
  for (const auto& each : cases) {
    Packet packet;
    for (const auto& [offset, value] : each.fields) packet.setU8(offset, value);
    // Marks where this case's log lines begin, so a refusal logged by an earlier case cannot
    // satisfy this one.
    const std::size_t before = log.size();
    const Outcome outcome = host.receive(alice, bytesOf(packet));
    // Time moves a second per case and advance() runs, so packets to bob from timed work are
    // checked as well as the direct reply.
    now += 1'000;
    const Outcome later = host.advance(now);
    EXPECT_TRUE(outcome.packetsTo(bob).empty() && later.packetsTo(bob).empty()) << each.what;
    const bool refused = std::any_of(
        log.begin() + static_cast<std::ptrdiff_t>(before), log.end(), [&](const std::string& line) {
          // conn=1 is alice's connection as the log names it, and (1) is her own mask quoted in
          // the refusal.
          return line.starts_with("refused conn=1 ") &&
                 line.find(" is not this connection's (1)") != std::string::npos;
        });
    EXPECT_TRUE(refused) << each.what;
    // Both seats must be unchanged after every case, the mixed mask 3 included.
    EXPECT_EQ(host.seatOf(bob), 1) << each.what;
    EXPECT_EQ(host.seatOf(alice), 0) << each.what;
  }
  // No ready packet was accepted, so no hand may be running.
  EXPECT_FALSE(host.match().handRunning()) << "nobody was made ready";
}

}  // namespace
}  // namespace quorral::server::session
