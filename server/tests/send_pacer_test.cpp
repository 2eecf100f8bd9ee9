#include "session/send_pacer.h"

#include <gtest/gtest.h>

namespace quorral::server::session {
namespace {

std::vector<wire::Packet> numbered(int count, int first = 0)
{
    std::vector<wire::Packet> packets(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        packets[static_cast<std::size_t>(i)].setU16(100, static_cast<std::uint16_t>(first + i));
    return packets;
}

TEST(SendPacer, BurstsAreSpacedSoTheClientCanTakeThem)
{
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

TEST(SendPacer, LongEventsAreCutAtAHundredPackets)
{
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
    EXPECT_EQ(now, (102 + 102) * SendPacer::kTickMs);
}

} // namespace
} // namespace quorral::server::session
