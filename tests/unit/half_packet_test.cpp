// A server that sends half a packet (136 of its 272 bytes) and then nothing, the
// connection up: what the client does, on the virtual clock. Between hands a quiet server
// is normal and the client waits at the table for as long as it takes; during a hand the
// silent-server watch gives the table up once about 500 s have passed without a packet.
// Either way the client answers the lobby meanwhile and takes the packet when the rest of
// it comes.
#include <gtest/gtest.h>

#include "seated_fixture.h"

namespace quorral::testing {
namespace {

constexpr int kAskState = 1125;
constexpr int kFree = 1024;
constexpr int kHandRuns = 1125;
constexpr std::size_t kHalf = kPacketSize / 2;

class HalfPacket : public SeatedTest {
 protected:
  void SetUp() override {
    SeatedTest::SetUp();
    ctx.handlers.ChatLine = [this](SessionContext&, const wire::ChatLine&) { ++lines; };
    bytes = Bytes(ServerPacket(19, {{6, 2}, {16, 'h'}, {17, 'i'}}));
  }
  void SendHalf(std::int64_t at, bool first) {
    platform.serverSends(at, first ? std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + kHalf)
                                   : std::vector<std::uint8_t>(bytes.begin() + kHalf, bytes.end()));
  }
  int AskState() {
    const std::size_t before = platform.posted.size();
    core.onLobbyMessage(kAskState);
    platform.runFor(100);
    return platform.posted.size() > before ? platform.posted.back().message : 0;
  }

  std::vector<std::uint8_t> bytes;
  int lines = 0;
};

TEST_F(HalfPacket, BetweenHandsTheClientWaitsAnsweringTheLobby) {
  SendHalf(platform.now() + 10, true);
  for (int hour = 0; hour < 3; ++hour) {
    platform.runFor(3600'000);
    ASSERT_FALSE(core.ended()) << core.endReason();
    EXPECT_EQ(AskState(), kFree);
  }
  EXPECT_EQ(lobbyRestores(), 0);
  EXPECT_EQ(lines, 0);
  SendHalf(platform.now() + 10, false);
  platform.runFor(200);
  EXPECT_EQ(lines, 1) << "the rest completes the packet";
}

TEST_F(HalfPacket, DuringAHandTheSilentServerWatchGivesTheTableUp) {
  ctx.session.g_bHandActive = true;
  const std::int64_t start = platform.now();
  SendHalf(start + 10, true);
  platform.runUntil(start + 250'000);
  EXPECT_EQ(AskState(), kHandRuns);
  EXPECT_EQ(lobbyRestores(), 0);
  // The watch counts every other tick (one takes the quiet tick, the next counts): 5000
  // counts of 100 ms.
  platform.runUntil(start + 499'000);
  EXPECT_EQ(lobbyRestores(), 0);
  platform.runUntil(start + 501'000);
  EXPECT_EQ(lobbyRestores(), 1);
  EXPECT_TRUE(ctx.MainForm.minimised);
  EXPECT_FALSE(ctx.session.g_bHandActive);
  EXPECT_FALSE(core.ended()) << "the lobby is there to go back to";
  EXPECT_EQ(lines, 0);
}

TEST_F(HalfPacket, DuringAHandTheRestArrivingInTimeKeepsTheTable) {
  ctx.session.g_bHandActive = true;
  const std::int64_t start = platform.now();
  SendHalf(start + 10, true);
  SendHalf(start + 400'000, false);
  platform.runUntil(start + 800'000);
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(lobbyRestores(), 0);
  EXPECT_TRUE(ctx.session.g_bHandActive);
}

}  // namespace
}  // namespace quorral::testing
