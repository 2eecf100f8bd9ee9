/*
 * Drives a SessionHost only through its inputs: open, receive with raw byte spans, close, and
 * advance on a virtual clock. Each call's Outcome is inspected for packets per connection,
 * hang-ups and closes, alongside the log lines the fixture captures. Checks read reply bytes at
 * fixed offsets: byte 3 is the packet type, byte 6 the seat mask, byte 15 the login result (1 when
 * seated), and bytes 260–261 a little-endian tag. Every test builds its own host through the
 * fixture, so seats, tags and clocks never carry over from one test to the next.
 */
#include "session/session_host.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "wire/layout.h"
#include "wire/messages.h"

namespace quorral::server::session {
namespace {

using wire::Packet;

// The verification string sent by every login; the redaction test searches each log line for it,
// so it must not occur in log text by chance.
const std::string kSecret = "s3cr3t-Verify";

// A host whose log lines are kept for inspection. Byte offsets in the checks
// are written out, so they test the wire as the client reads it.
class SessionHostTest : public testing::Test {
 protected:
  // Emplacing destroys any earlier host and builds a fresh one, so the returned reference is valid
  // only until the next call; log_ is not cleared, and the sink captures this, which the fixture
  // outlives.
  SessionHost& host(ServerOptions options = {}) {
    host_.emplace(std::move(options), [this](std::string_view line) { log_.emplace_back(line); });
    return *host_;
  }

  // Encoded by the wire encoder so framing matches the client, then copied into an owned vector
  // that tests may split or alter, as the reconnect case does with byte 3.
  static std::vector<std::uint8_t> loginBytes(const std::string& user) {
    const Packet packet = wire::encodeLogin({user, kSecret});
    return {packet.bytes().begin(), packet.bytes().end()};
  }

  // A full-size zeroed packet with only the type and seat mask set, so every other field reads as
  // zero, as in a chat line with no text.
  static std::vector<std::uint8_t> packetBytes(std::uint8_t type, std::uint8_t seatMask) {
    std::vector<std::uint8_t> bytes(wire::kPacketSize, 0);
    bytes[3] = type;
    bytes[6] = seatMask;
    return bytes;
  }

  // host() must have run first, since this dereferences host_.
  Outcome login(ConnectionId id, const std::string& user = "alice") {
    return host_->receive(id, loginBytes(user));
  }

  bool logHas(std::string_view part) const {
    for (const std::string& line : log_)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  std::optional<SessionHost> host_;
  std::vector<std::string> log_;
};

TEST_F(SessionHostTest, SeatsFourLoginsAndTurnsTheFifthAway) {
  ServerOptions options;
  options.autoThreshold = 5;
  options.adUrl = "http://ads.example/q";
  options.people = 4;
  SessionHost& server = host(options);

  std::set<std::uint16_t> tags;
  const std::uint8_t expectedMasks[] = {1, 2, 4, 8};
  for (const std::uint8_t mask : expectedMasks) {
    const ConnectionId id = server.open("peer");
    const Outcome outcome = login(id, "p" + std::to_string(mask));
    const std::vector<Packet> packets = outcome.packetsTo(id);
    // The reply, then one PlayerInfo for each seated player.
    ASSERT_EQ(packets.size(), 1u + tags.size() + 1u);
    EXPECT_FALSE(outcome.hangsUp(id));
    const auto& reply = packets[0].bytes();
    EXPECT_EQ(reply[3], 18);
    EXPECT_EQ(reply[6], mask);
    EXPECT_EQ(reply[9], 5);
    EXPECT_EQ(reply[15], 1);
    // Read as a NUL-terminated string, so the URL must be followed by a zero byte inside the
    // packet.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&reply[16])), options.adUrl);
    // Low byte first: bytes 0x34 and 0x12 give the tag 0x1234.
    const std::uint16_t tag = static_cast<std::uint16_t>(reply[260] | reply[261] << 8);
    EXPECT_NE(tag, 0);
    EXPECT_EQ(server.tagOf(id), tag);
    tags.insert(tag);
  }

  // With all four seats taken, the fifth is refused with result 2 and mask 0, yet still receives a
  // tag, so five distinct tags are expected.
  const ConnectionId fifth = server.open("peer");
  const Outcome refused = login(fifth);
  const std::vector<Packet> refusal = refused.packetsTo(fifth);
  ASSERT_EQ(refusal.size(), 1u);
  EXPECT_EQ(refused.closes, std::vector<ConnectionId>{fifth});
  const auto& reply = refusal[0].bytes();
  EXPECT_EQ(reply[3], 18);
  EXPECT_EQ(reply[15], 2);
  EXPECT_EQ(reply[6], 0);
  const std::uint16_t tag = static_cast<std::uint16_t>(reply[260] | reply[261] << 8);
  EXPECT_EQ(server.tagOf(fifth), tag);
  tags.insert(tag);
  EXPECT_EQ(tags.size(), 5u) << "tags must differ per connection";
  EXPECT_EQ(server.seatOf(fifth), std::nullopt);
}

TEST_F(SessionHostTest, LeavingPlayerFreesTheSeatForTheNextLogin) {
  ServerOptions options;
  options.people = 4;
  SessionHost& server = host(options);
  std::vector<ConnectionId> ids;
  for (int i = 0; i < 4; ++i) {
    ids.push_back(server.open("peer"));
    login(ids.back());
  }
  server.close(ids[1]);
  // The log names the freed seat by its mask (2), while seatOf below reports the index (1) for the
  // same seat.
  EXPECT_TRUE(logHas("closed conn=2 freed-seat=2"));

  const ConnectionId next = server.open("peer");
  // Seat index 1 is the only one free, so the newcomer gets mask 2 and a reply plus four
  // PlayerInfo: 5 packets.
  const std::vector<Packet> packets = login(next).packetsTo(next);
  ASSERT_EQ(packets.size(), 5u);
  EXPECT_EQ(packets[0].bytes()[3], 18);
  EXPECT_EQ(packets[0].bytes()[15], 1);
  EXPECT_EQ(packets[0].bytes()[6], 2);
  EXPECT_EQ(server.seatOf(next), 1);
}

TEST_F(SessionHostTest, RefuseModesAnswerEveryLoginAndHangUp) {
  const std::pair<RefuseMode, std::uint8_t> cases[] = {{RefuseMode::Verify, 3},
                                                       {RefuseMode::NoGame, 2}};
  for (const auto& [mode, result] : cases) {
    ServerOptions options;
    options.refuse = mode;
    // Each mode gets a fresh host, so connection ids and seats restart; the log keeps lines from
    // both modes.
    SessionHost& server = host(options);
    for (int i = 0; i < 5; ++i) {
      const ConnectionId id = server.open("peer");
      const Outcome outcome = login(id);
      const std::vector<Packet> packets = outcome.packetsTo(id);
      ASSERT_EQ(packets.size(), 1u);
      EXPECT_TRUE(outcome.hangsUp(id));
      EXPECT_EQ(packets[0].bytes()[15], result);
      EXPECT_EQ(packets[0].bytes()[6], 0);
      EXPECT_EQ(server.seatOf(id), std::nullopt);
      // The transport is closing: a second login gets no second answer
      // and no second hang-up.
      EXPECT_TRUE(login(id).empty());
    }
  }
}

TEST_F(SessionHostTest, LoginSplitAcrossReadsIsAnsweredOnceComplete) {
  SessionHost& server = host();
  const ConnectionId id = server.open("peer");
  const std::vector<std::uint8_t> bytes = loginBytes("bob");
  const auto stream = std::span(bytes);

  // The login spans 3 + 200 + the rest; nothing is answered until the last slice completes the
  // packet.
  EXPECT_TRUE(server.receive(id, stream.subspan(0, 3)).empty());
  EXPECT_TRUE(server.receive(id, stream.subspan(3, 200)).empty());
  const std::vector<Packet> packets = server.receive(id, stream.subspan(203)).packetsTo(id);
  ASSERT_EQ(packets.size(), 5u) << "the reply and four PlayerInfo";
  EXPECT_EQ(packets[0].bytes()[3], 18);
  EXPECT_EQ(server.seatOf(id), 0);
}

TEST_F(SessionHostTest, OtherPacketsAreLoggedAndNeedNoAnswer) {
  SessionHost& server = host();
  const ConnectionId id = server.open("peer");

  // Login, KeepAlive, an empty chat line and garbage in one read.
  std::vector<std::uint8_t> stream = loginBytes("carol");
  // Types 24 and 19 with seat mask 1, then an unknown type; none of them adds a packet, so only
  // the login's five come back.
  for (const auto& packet : {packetBytes(24, 1), packetBytes(19, 1), packetBytes(0xee, 0x5a)})
    stream.insert(stream.end(), packet.begin(), packet.end());
  const Outcome outcome = server.receive(id, stream);

  const std::vector<Packet> packets = outcome.packetsTo(id);
  ASSERT_EQ(packets.size(), 5u);
  EXPECT_EQ(packets[0].bytes()[3], 18);
  EXPECT_FALSE(outcome.hangsUp(id));
  EXPECT_TRUE(logHas("recv conn=1 KeepAlive seat=1"));
  EXPECT_TRUE(logHas("refused conn=1 ChatLine: no text"));
  EXPECT_TRUE(logHas("recv conn=1 type=238 (unknown)"));
}

TEST_F(SessionHostTest, RepeatedLoginKeepsTheSeatAndGetsNoSecondAnswer) {
  SessionHost& server = host();
  const ConnectionId id = server.open("peer");
  login(id);
  // A second login, even under another name, leaves the seat at index 0 and yields an empty
  // Outcome.
  EXPECT_TRUE(login(id, "mallory").empty());
  EXPECT_EQ(server.seatOf(id), 0);
  EXPECT_TRUE(logHas("ignored conn=1 repeated login"));
}

TEST_F(SessionHostTest, VerificationStringNeverReachesTheLog) {
  ServerOptions options;
  options.dumpLoginHex = true;
  SessionHost& server = host(options);
  const ConnectionId id = server.open("peer");
  login(id);
  std::vector<std::uint8_t> reconnect = loginBytes("alice");
  // The same login body under type 28 exercises a second path that also carries the verification
  // string.
  reconnect[3] = 28;
  server.receive(id, reconnect);
  server.close(id);

  ASSERT_FALSE(log_.empty());
  for (const std::string& line : log_) EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
  EXPECT_TRUE(logHas("recv conn=1 Login user=\"alice\" verify=<13 bytes>"));
  EXPECT_TRUE(logHas("login-bytes conn=1 len=272 type=18 user-hex=616c696365"));
  EXPECT_TRUE(logHas("verify-len=13 tail-zero=yes"));
}

TEST_F(SessionHostTest, QuietLogsOnlyTheRequestedLoginDump) {
  ServerOptions options;
  options.quiet = true;
  options.dumpLoginHex = true;
  SessionHost& server = host(options);
  const ConnectionId id = server.open("peer");
  login(id);
  server.close(id);
  // Quiet suppresses the receive and close lines, leaving only the hex dump that dumpLoginHex
  // asked for.
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_TRUE(log_[0].starts_with("login-bytes conn=1 "));
}

TEST_F(SessionHostTest, HangUpsAtAnyTimeAreHarmless) {
  SessionHost& server = host();
  const ConnectionId silent = server.open("peer");
  const ConnectionId partial = server.open("peer");
  const std::vector<std::uint8_t> bytes = loginBytes("dave");
  server.receive(partial, std::span(bytes).first(100));

  server.close(silent);
  server.close(partial);
  // The 100 buffered bytes of the unfinished login are reported when the connection closes.
  EXPECT_TRUE(logHas("closed conn=2 stray-bytes=100"));
  // Late events for connections that are gone, as a transport may report them.
  server.close(partial);
  EXPECT_TRUE(server.receive(partial, bytes).empty());
  EXPECT_EQ(server.tagOf(partial), std::nullopt);

  // The half-sent login took no seat.
  const ConnectionId next = server.open("peer");
  login(next);
  // Seat index 0 is still free because an incomplete login never seats anyone.
  EXPECT_EQ(server.seatOf(next), 0);
}

TEST_F(SessionHostTest, TagsFollowTheSeed) {
  ServerOptions options;
  options.seed = 99;
  SessionHost& server = host(options);
  table::SessionTagSource expected(99);
  // Tags are drawn from a source with the same seed, one per open, in order.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(server.tagOf(server.open("peer")), expected.next());
}

// One address may log in a burst of times, then a few a second; others are
// not held back by it.
TEST_F(SessionHostTest, LoginsArePacedPerAddress) {
  SessionHost& server = host();
  // Each call uses a new port on the same host, so pacing is keyed by address without the port;
  // closing after the login frees the seat again, so only pacing can refuse.
  const auto loginAndLeave = [&](const std::string& peer) {
    const ConnectionId id = server.open(peer);
    const std::vector<Packet> answer = login(id).packetsTo(id);
    const bool seated = server.seatOf(id).has_value();
    server.close(id);
    EXPECT_FALSE(answer.empty());
    return seated;
  };
  for (int i = 0; i < LoginAllowance::kBurst; ++i)
    EXPECT_TRUE(loginAndLeave("10.0.0.1:" + std::to_string(40000 + i))) << i;
  EXPECT_FALSE(loginAndLeave("10.0.0.1:41000")) << "the burst is used up";
  EXPECT_TRUE(logHas("login: too many logins from 10.0.0.1, too fast"));
  EXPECT_TRUE(loginAndLeave("10.0.0.2:41000")) << "another address";

  server.advance(LoginAllowance::kRefillMs - 1);
  EXPECT_FALSE(loginAndLeave("10.0.0.1:41001"));
  // advance takes an absolute time on the virtual clock, so this moves it to exactly kRefillMs:
  // enough for one more login, as the next two calls show.
  server.advance(LoginAllowance::kRefillMs);
  EXPECT_TRUE(loginAndLeave("10.0.0.1:41002"));
  EXPECT_FALSE(loginAndLeave("10.0.0.1:41003"));
}

// Beside a seated person, a peer logs in and leaves again and again, from
// ever new addresses so that no login limit helps: the person is told of
// next to none of it, and its queue is empty within a second of the churn's
// end.
TEST_F(SessionHostTest, LoginChurnLeavesASeatedPersonsQueueShort) {
  ServerOptions options;
  options.people = 2;
  options.quiet = true;
  // With two people allowed, every churning connection lands on seat index 1.
  SessionHost& server = host(options);
  const ConnectionId seated = server.open("127.0.0.1:50000");
  login(seated, "sam");
  std::int64_t now = 1'000;
  server.advance(now);

  std::size_t toSeated = 0;
  const auto count = [&](const Outcome& outcome) { toSeated += outcome.packetsTo(seated).size(); };
  for (int cycle = 0; cycle < 20'000; ++cycle) {
    // cycle / 250 and cycle % 250 make each address unique; cycle 251, for example, gives
    // 10.1.1.1.
    const ConnectionId churn = server.open("10." + std::to_string(cycle / 250) + '.' +
                                           std::to_string(cycle % 250) + ".1:50000");
    count(login(churn, "churn"));
    const std::optional<int> seat = server.seatOf(churn);
    ASSERT_TRUE(seat.has_value()) << cycle;
    std::vector<std::uint8_t> leave =
        packetBytes(wire::type::kReadyLeave, static_cast<std::uint8_t>(1 << *seat));
    count(server.receive(churn, leave));
    server.close(churn);
    now += 1;
    count(server.advance(now));
  }
  EXPECT_LT(toSeated, 20'000u / 10) << "most arrivals and departures cancelled out";

  const std::int64_t churnEnded = now;
  std::int64_t lastSend = now;
  // Steps through a minute in 10 ms ticks, recording the last tick on which anything reached the
  // seated person.
  for (; now < churnEnded + 60'000; now += 10) {
    const Outcome outcome = server.advance(now);
    if (!outcome.packetsTo(seated).empty()) lastSend = now;
  }
  EXPECT_LT(lastSend - churnEnded, 1'000) << "the backlog was gone within a second";
  EXPECT_EQ(server.seatOf(seated), 0) << "the seated person keeps the seat";
}

// A client that takes less than it is sent (here: three people address it
// a line a second, while each burst needs quiet time it does not get) is
// dropped once its queue is over the cap; those who keep up stay.
TEST_F(SessionHostTest, AConnectionWhoseQueueOutgrowsTheCapIsDropped) {
  ServerOptions options;
  options.people = 4;
  SessionHost& server = host(options);
  std::vector<ConnectionId> ids;
  for (int i = 0; i < 4; ++i) {
    ids.push_back(server.open("10.0.0." + std::to_string(i + 1) + ":5000"));
    login(ids.back(), "p" + std::to_string(i));
  }
  const ConnectionId slow = ids[0];
  bool dropped = false;
  int round = 0;
  // Stops at the first hang-up or after 1,000 one-second rounds.
  for (std::int64_t now = 1'000; round < 1'000 && !dropped; ++round, now += 1'000) {
    // A drop can come from the clock flushing queues or from a new line arriving, so both results
    // are checked.
    dropped = server.advance(now).hangsUp(slow);
    for (int i = 1; i < 4 && !dropped; ++i) {
      std::vector<std::uint8_t> line =
          packetBytes(wire::type::kChatLine, static_cast<std::uint8_t>(1 << i));
      // Byte 11 is the recipient mask and bytes 16–17 the text.
      line[11] = 1;  // to seat 0 only
      line[16] = 'h';
      line[17] = 'i';
      dropped = server.receive(ids[static_cast<std::size_t>(i)], line).hangsUp(slow);
    }
  }
  EXPECT_TRUE(dropped);
  // Two packets more waiting each round: the cap is reached after about
  // 300 rounds, not before.
  EXPECT_GT(round, 250);
  // A cap of 600 at two packets per round gives the roughly 300 rounds checked above.
  EXPECT_TRUE(logHas("send queue conn=1: over 600 packets waiting"));
  EXPECT_EQ(server.seatOf(slow), std::nullopt);
  for (int i = 1; i < 4; ++i)
    EXPECT_EQ(server.seatOf(ids[static_cast<std::size_t>(i)]), i) << "kept up";
}

}  // namespace
}  // namespace quorral::server::session
