#include "session/send_pacer.h"

#include <gtest/gtest.h>

#include <string>

namespace quorral::server::session {
namespace {

std::vector<wire::Packet> numbered(int count, int first = 0) {
  std::vector<wire::Packet> packets(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    packets[static_cast<std::size_t>(i)].setU16(100, static_cast<std::uint16_t>(first + i));
  return packets;
}

TEST(SendPacer, BurstsAreSpacedSoTheClientCanTakeThem) {
  SendPacer pacer;
  pacer.queue(numbered(3));
  pacer.queue(numbered(1, 3));
  pacer.queue(numbered(2, 4));

  EXPECT_EQ(pacer.release(1000), numbered(3)) << "an idle connection sends at once";
  // Three packets need (3 + 2) ticks of quiet before the next burst.
  EXPECT_TRUE(pacer.release(1000).empty());
  EXPECT_TRUE(pacer.release(1249).empty());
  EXPECT_EQ(pacer.nextReleaseMs(), 1250);
  EXPECT_EQ(pacer.release(1250), numbered(1, 3));
  EXPECT_TRUE(pacer.release(1399).empty());
  // A late look sends one burst only, and counts quiet from then.
  EXPECT_EQ(pacer.release(5000), numbered(2, 4));
  EXPECT_TRUE(pacer.idle());
  EXPECT_TRUE(pacer.release(9000).empty());
  pacer.queue(numbered(1, 9));
  EXPECT_EQ(pacer.release(5199).size(), 0u) << "quiet time after the last burst still holds";
  EXPECT_EQ(pacer.release(5200), numbered(1, 9));
}

TEST(SendPacer, LongEventsAreCutAtAHundredPackets) {
  SendPacer pacer;
  pacer.queue(numbered(230));
  const std::vector<wire::Packet> all = numbered(230);
  std::int64_t now = 0;
  std::vector<std::size_t> sizes;
  std::vector<wire::Packet> sent;
  while (!pacer.idle()) {
    now = std::max(now, pacer.nextReleaseMs());
    const std::vector<wire::Packet> burst = pacer.release(now);
    sizes.push_back(burst.size());
    sent.insert(sent.end(), burst.begin(), burst.end());
  }
  EXPECT_EQ(sizes, (std::vector<std::size_t>{100, 100, 30}));
  EXPECT_EQ(sent, all) << "in order";
  // A hundred packets ahead of the stream's pace need more allowance than
  // there is: long events go at two ticks a packet.
  EXPECT_EQ(now, (202 + 202) * SendPacer::kTickMs);
}

// A table event's bursts go at the client's own pace (n + 2 ticks) out of an
// allowance; a stream that uses it up is held to two ticks a packet, half of
// what a client takes at best, and quiet time refills the allowance.
TEST(SendPacer, AStreamIsHeldToHalfTheClientsPaceOnceItsAllowanceIsSpent) {
  SendPacer pacer;
  const auto gaps = [&](int events, std::int64_t from) -> std::vector<std::int64_t> {
    for (int i = 0; i < events; ++i) pacer.queue(numbered(1, i));
    std::vector<std::int64_t> between;
    std::int64_t last = from;
    for (std::int64_t now = from; !pacer.idle(); now = pacer.nextReleaseMs()) {
      if (pacer.release(now).size() != 1u) return {};
      if (now != from) between.push_back(now - last);
      last = now;
    }
    return between;
  };
  // Each quick burst of one spends a tick of the allowance.
  constexpr int kQuick = SendPacer::kAheadAllowanceMs / SendPacer::kTickMs;
  std::vector<std::int64_t> expected(kQuick, 3 * SendPacer::kTickMs);
  expected.resize(199, 4 * SendPacer::kTickMs);
  EXPECT_EQ(gaps(200, 0), expected);
  // Ten packets a second at most, once the stream is under way.
  EXPECT_EQ(expected.back(), 1000 / 5);

  const std::int64_t later = pacer.nextReleaseMs() + 60'000;
  EXPECT_EQ(gaps(3, later), (std::vector<std::int64_t>{150, 150})) << "refilled while quiet";
}

using Kind = PlayerNews::Kind;

// A packet numbered n that tells `kind` of `account`.
QueuedPacket news(int n, Kind kind = Kind::None, std::string account = {}) {
  return {numbered(1, n)[0], {kind, std::move(account)}};
}

std::vector<wire::Packet> drain(SendPacer& pacer) {
  std::vector<wire::Packet> sent;
  for (std::int64_t now = 0; !pacer.idle(); now = pacer.nextReleaseMs()) {
    const std::vector<wire::Packet> burst = pacer.release(now);
    sent.insert(sent.end(), burst.begin(), burst.end());
  }
  return sent;
}

std::vector<wire::Packet> packets(std::initializer_list<int> numbers) {
  std::vector<wire::Packet> out;
  for (const int n : numbers) out.push_back(numbered(1, n)[0]);
  return out;
}

// Each case queues its events (one vector each) behind a burst already out,
// so that nothing but the first event goes at once; the last event is a's
// departure (numbered 9).
TEST(SendPacer, APlayersArrivalAndDepartureStillQueuedCancelOut) {
  struct Case {
    const char* name;
    std::vector<std::vector<QueuedPacket>> events;
    std::vector<wire::Packet> sent;
  };
  const Case cases[] = {
      {"arrival, ready, lines: all about a go, the others' news stays",
       {{news(1, Kind::Arrival, "a")},
        {news(2, Kind::Ready, "a")},
        {news(3, Kind::Said, "b"), news(4, Kind::Said, "a")},
        {news(5, Kind::Arrival, "b")},
        {news(9, Kind::Departure, "a")}},
       packets({0, 3, 5})},
      {"arrival and departure in one event",
       {{news(1, Kind::Said, "b"), news(2, Kind::Arrival, "a"), news(9, Kind::Departure, "a")}},
       packets({0, 1})},
      {"a hand's packet after the arrival keeps both",
       {{news(1, Kind::Arrival, "a")}, {news(2)}, {news(9, Kind::Departure, "a")}},
       packets({0, 1, 2, 9})},
      {"another player's arrival is not a's",
       {{news(1, Kind::Arrival, "b")}, {news(9, Kind::Departure, "a")}},
       packets({0, 1, 9})},
      {"a line of a's before its arrival stays",
       {{news(1, Kind::Said, "a")}, {news(2, Kind::Arrival, "a")}, {news(9, Kind::Departure, "a")}},
       packets({0, 1})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SendPacer pacer;
    pacer.queue(numbered(1, 0));
    ASSERT_EQ(pacer.release(0).size(), 1u);
    std::uint64_t queued = 1;
    for (const std::vector<QueuedPacket>& event : c.events) {
      queued += event.size();
      pacer.queue(event);
    }
    EXPECT_EQ(pacer.waiting(), c.sent.size() - 1);
    std::vector<wire::Packet> sent = packets({0});
    const std::vector<wire::Packet> rest = drain(pacer);
    sent.insert(sent.end(), rest.begin(), rest.end());
    EXPECT_EQ(sent, c.sent);
    EXPECT_EQ(pacer.queuedCount(), queued);
    EXPECT_EQ(pacer.releasedCount(), queued) << "dropped packets count as gone";
  }
}

TEST(SendPacer, ADepartureAfterTheArrivalWentOutIsSent) {
  SendPacer pacer;
  pacer.queue({news(1, Kind::Arrival, "a")});
  EXPECT_EQ(pacer.release(0), packets({1}));
  pacer.queue({news(9, Kind::Departure, "a")});
  EXPECT_EQ(drain(pacer), packets({9}));
}

// A peer logging in and out as fast as it can, its arrival and departure
// each an event of their own: the seated person's queue stays at the
// departure of the arrival that went out, whatever the count.
TEST(SendPacer, ChurnKeepsTheQueueShort) {
  SendPacer pacer;
  std::size_t most = 0;
  for (int cycle = 0; cycle < 100'000; ++cycle) {
    pacer.queue({news(1, Kind::Arrival, "churn")});
    pacer.queue({news(2, Kind::Departure, "churn")});
    pacer.release(cycle);
    most = std::max(most, pacer.waiting());
  }
  EXPECT_LE(most, 2u);
}

}  // namespace
}  // namespace quorral::server::session
