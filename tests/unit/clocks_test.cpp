// The four countdown clocks that the pump steps once a second.
#include <gtest/gtest.h>

#include <algorithm>

#include "client_fixture.h"

namespace quorral::testing {
namespace {

// Each test starts logged in, with player 0's SeatMask at 2 and the clock picture and number
// shown, so expiry tests can watch them being hidden and the ready packet carries that seat.
class ClockTest : public ClientTest {
 protected:
  void SetUp() override {
    LaunchAndLogIn();
    ctx.session.g_bLoggedIn = true;
    ctx.rules.g_Players[0].SeatMask = 2;
    ctx.MainForm.Time_Img.visible = true;
    ctx.MainForm.Number.visible = true;
  }
  // The pointer to member lets one helper start any clock flag. All three tick counters are zeroed
  // so the first decrement falls exactly one 1000 ms run later, whatever earlier ticks left
  // behind.
  void Start(bool SessionState::*clock, int seconds) {
    ctx.session.*clock = true;
    ctx.session.g_iCountdown = static_cast<std::int16_t>(seconds);
    ctx.session.callKittyTicks = ctx.session.playTicks = ctx.session.readyTicks = 0;
  }
};

// From 7, the first second shows 6 in green, and 5 and 4 follow in red.
TEST_F(ClockTest, SecondsCountDownInGreenThenRed) {
  Start(&SessionState::callClockRunning, 7);
  const std::pair<const char16_t*, ui::Rgb> expected[] = {
      {u"6", {0, 255, 0}}, {u"5", {255, 0, 0}}, {u"4", {255, 0, 0}}};
  for (const auto& [text, colour] : expected) {
    platform.runFor(1000);
    EXPECT_EQ(ctx.MainForm.Number.text, text);
    EXPECT_EQ(ctx.MainForm.Number.foreColor, colour);
  }
}

// With g_bLoggedIn cleared, ten seconds of pumping leave the countdown at 3.
TEST_F(ClockTest, ClocksStandStillUntilLoggedIn) {
  ctx.session.g_bLoggedIn = false;
  Start(&SessionState::playClockRunning, 3);
  platform.runFor(10000);
  EXPECT_EQ(ctx.session.g_iCountdown, 3);
}

// From 2, the clock reaches 1 and then 0 in two seconds and expires in the third, so 3000 ms is
// the shortest run that sees expiry.
TEST_F(ClockTest, CallClockExpiryHidesTheCallButtonsAndStops) {
  for (int i = 0; i < 6; ++i) {
    ctx.MainForm.imgJiaoZhu[i].visible = true;
    ctx.rules.g_bCallOffered[static_cast<std::size_t>(i)] = true;
  }
  ctx.MainForm.ImageGuo.visible = true;
  Start(&SessionState::callClockRunning, 2);
  platform.runFor(3000);
  for (int i = 0; i < 6; ++i) {
    EXPECT_FALSE(ctx.MainForm.imgJiaoZhu[i].visible);
    EXPECT_FALSE(ctx.MainForm.imgJiaoZhu[i].enabled);
    EXPECT_FALSE(ctx.rules.g_bCallOffered[static_cast<std::size_t>(i)]);
  }
  EXPECT_FALSE(ctx.MainForm.ImageGuo.visible);
  EXPECT_FALSE(ctx.MainForm.Time_Img.visible);
  EXPECT_FALSE(ctx.MainForm.Number.visible);
  EXPECT_FALSE(ctx.session.callClockRunning);
}

TEST_F(ClockTest, PlayClockPlaysOnceAndThenWaitsForTheServer) {
  ctx.session.g_bMyTurn = true;
  ctx.session.g_iAutoThreshold = 0;
  ctx.MainForm.Operation[0].visible = ctx.MainForm.Operation[1].visible = true;
  // One card standing raised, as the hint leaves it, on a lead.
  ctx.rules.g_bLeadTurn = true;
  PlayerRecord& me = ctx.rules.g_Players[0];
  me.CardCount = 1;
  me.Cards[0] = {MakeCard(4, 9, 17), 0};
  // Standing 24 above the hand's top marks the card as raised, the way the hint leaves it.
  ctx.MainForm.cardImage0[0].top = ctx.table.g_iHandTop - 24;
  Start(&SessionState::playClockRunning, 1);
  platform.runFor(2000);  // 1 -> 0, then expiry
  EXPECT_FALSE(ctx.MainForm.Operation[0].visible);
  EXPECT_FALSE(ctx.MainForm.Operation[1].enabled);
  EXPECT_TRUE(ctx.session.g_bAutoMoveDone);
  EXPECT_EQ(ctx.session.playTimeouts, 1);
  EXPECT_EQ(me.CardCount, 0);
  EXPECT_TRUE(ctx.session.playClockRunning);  // not stopped at expiry
  // The turn's play is made: the seconds until the server's answer neither play nor count.
  platform.runFor(3000);
  EXPECT_EQ(ctx.session.playTimeouts, 1);
  const auto sent = SentPackets();
  // Packets whose byte 3 is 7 are plays. Exactly one in five seconds shows the expiry played once
  // and then waited.
  EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const Packet& p) { return p[3] == 7; }), 1);
}

// Following with no hint, nothing is raised, so expiry plays nothing and keeps repeating.
TEST_F(ClockTest, PlayClockWithNothingToPlayTriesAgainEverySecond) {
  ctx.session.g_bMyTurn = true;
  ctx.session.g_iAutoThreshold = 0;
  // Following with no suggestion: the hint raises nothing, so nothing is played.
  ctx.rules.g_bLeadTurn = false;
  ctx.rules.g_iHintCount = 0;
  PlayerRecord& me = ctx.rules.g_Players[0];
  me.CardCount = 1;
  me.Cards[0] = {MakeCard(4, 9, 17), 0};
  ctx.MainForm.cardImage0[0].top = ctx.table.g_iHandTop;
  Start(&SessionState::playClockRunning, 1);
  platform.runFor(2000);
  EXPECT_EQ(ctx.session.playTimeouts, 1);
  EXPECT_FALSE(ctx.session.g_bAutoMoveDone);
  platform.runFor(3000);  // every further second repeats the expiry
  // The first expiry comes at 2000 ms, and each of the next three seconds repeats it: 1 + 3 = 4.
  EXPECT_EQ(ctx.session.playTimeouts, 4);
  EXPECT_EQ(me.CardCount, 1);
  const auto sent = SentPackets();
  EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const Packet& p) { return p[3] == 7; }), 0);
}

TEST_F(ClockTest, ReadyClockClearsTheTableOnceAndDeclaresReady) {
  ctx.media.pictures.buttons[6] = 156;
  Start(&SessionState::readyClockRunning, 1);
  // At 1000 ms the count goes from 1 to 0 and at 2000 ms it expires, so 2100 ms passes both.
  platform.runFor(2100);
  EXPECT_TRUE(ctx.session.g_bTableCleared);
  EXPECT_TRUE(ctx.table.g_bButtonPressed[2]);
  EXPECT_EQ(ctx.MainForm.AnNiu[2].pictureId, 156);
  EXPECT_FALSE(ctx.session.readyClockRunning);
  // The expected ready packet is all zero except byte 3 (16), byte 6 (the seat 2 set up above) and
  // byte 15 (1).
  Packet ready;
  ready[3] = 16;
  ready[6] = 2;
  ready[15] = 1;
  EXPECT_EQ(SentPackets().back(), ready);
}

// Each 400 ms run is one blink step of eight 50 ms ticks. Three steps show 152, 153, 152; by the
// fourth run blinking has ended, so the picture stays on buttons[2].
TEST_F(ClockTest, ChatButtonBlinksBetweenItsTwoPictures) {
  ctx.media.pictures.buttons[2] = 152;
  ctx.media.pictures.buttons[3] = 153;
  ctx.session.chatBlinking = true;
  ctx.session.blinkSteps = 3;
  ctx.session.blinkTicks = 0;
  std::vector<int> shown;
  for (int i = 0; i < 4; ++i) {
    platform.runFor(400);
    shown.push_back(ctx.MainForm.AnNiu[1].pictureId);
  }
  EXPECT_EQ(shown, (std::vector<int>{152, 153, 152, 152}));
  EXPECT_FALSE(ctx.session.chatBlinking);
}

}  // namespace
}  // namespace quorral::testing
