// The speech bubbles: where each position's bubble stands, its whole fade tick by tick on
// the virtual clock, a second phrase in the same bubble, and what minimising, restoring
// and leaving the table do to the bubbles.
#include "chat/speak_box.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/errors.h"
#include "client_fixture.h"
#include "connect/leaving.h"
#include "media/picture_catalogue.h"

namespace quorral::testing {
namespace {

constexpr int kTick = 16;  // the fade timer's interval

class SpeakBoxTest : public ClientTest {
 protected:
  void SetUp() override {
    LaunchAndLogIn();
    ASSERT_FALSE(core.ended()) << core.endReason();
    ASSERT_FALSE(ctx.MainForm.minimised);
  }

  FrmSpeakBoxModel& Box(int position) { return ctx.frmSpeakBox[static_cast<size_t>(position)]; }
  // A quick phrase as the chat line shows it: peak 210, steps 8 and 4, 2000 at the peak.
  void Say(int position, const Text& phrase) {
    CreateSpeakBox(ctx, position);
    ShowSpeakBox(ctx, position, phrase, 210, 8, 4, 2000);
  }
  int Fires(int position) { return platform.timerFires[Box(position).fadeTimer]; }
};

TEST_F(SpeakBoxTest, FirstUseMakesTheWindowOutOfSightBesideItsPlace) {
  // A framed table: its area starts 8 pixels right of and 20 below the window's corner.
  ASSERT_EQ(ctx.MainForm.Pic1.left, 8);
  ASSERT_EQ(ctx.MainForm.Pic1.top, 20);
  struct Case {
    int position;
    double left, top;  // out of sight
  };
  for (const Case& c :
       {Case{0, -180, 590}, Case{1, -180, 220}, Case{2, 418, -90}, Case{3, 768, -90}}) {
    SCOPED_TRACE(c.position);
    CreateSpeakBox(ctx, c.position);
    const FrmSpeakBoxModel& box = Box(c.position);
    EXPECT_EQ(box.Tag, "speak" + std::to_string(c.position));
    EXPECT_EQ(box.caption, u"speakbox");
    EXPECT_FALSE(box.visible) << "out of sight until a phrase shows it";
    EXPECT_TRUE(box.topMost);
    EXPECT_EQ(box.left, c.left);
    EXPECT_EQ(box.top, c.top);
    EXPECT_EQ(box.labPhrase.text, u"  ");
    // Cut to its own bubble, whose size it takes; only that bubble shows in it.
    EXPECT_EQ(box.shapePicture, design::kChatBubble + c.position);
    EXPECT_EQ(box.width, 180);
    EXPECT_EQ(box.height, 90);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(box.imgSpeakBox[i].visible, i == c.position);
    EXPECT_EQ(box.picSplash.pictureId, 0);
  }
  // The other windows are untouched by the first.
  EXPECT_FALSE(ctx.frmExit.visible);
}

TEST_F(SpeakBoxTest, EachPositionStandsAtItsPlaceOnBothTables) {
  struct Case {
    ScreenSize screen;
    int position;
    double left, top, textLeft, textTop;
  };
  constexpr double kX = 800.0 / 1024, kY = 600.0 / 768;
  const Case cases[] = {
      {{1280, 1024}, 0, 108, 590, 260 / 15.0, 12},
      {{1280, 1024}, 1, 78, 220, 38, 350 / 15.0},
      {{1280, 1024}, 2, 418, 90, 30, 620 / 15.0},
      {{1280, 1024}, 3, 768, 220, 18, 470 / 15.0},
      {{800, 600}, 0, 100 * kX, 570 * kY, 260 / 15.0 * kX, 12 * kY},
      {{800, 600}, 3, 760 * kX, 200 * kY, 18 * kX, 470 / 15.0 * kY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.screen.width << " " << c.position);
    LaunchedClient client(c.screen);
    Context& context = client.ctx;
    ShowSpeakBox(context, c.position, u"快点吧", 210, 8, 4, 2000);
    const FrmSpeakBoxModel& box = context.frmSpeakBox[static_cast<size_t>(c.position)];
    EXPECT_NEAR(box.left, c.left, 1e-3);
    EXPECT_NEAR(box.top, c.top, 1e-3);
    EXPECT_NEAR(box.labPhrase.left, c.textLeft, 1e-3);
    EXPECT_NEAR(box.labPhrase.top, c.textTop, 1e-3);
    EXPECT_EQ(box.labPhrase.text, u"快点吧");
    // The phrase wraps inside the bubble's body.
    EXPECT_LE(box.labPhrase.left + box.labPhrase.width, box.width);
    EXPECT_LE(box.labPhrase.top + box.labPhrase.height, box.height);
  }
}

TEST_F(SpeakBoxTest, TheWholeFadeRunsTickByTick) {
  Say(2, u"合作愉快！");
  const FrmSpeakBoxModel& box = Box(2);
  EXPECT_EQ(box.left, 418);
  EXPECT_EQ(box.opacity, 0);  // nothing shows before the first step
  std::vector<int> opacity{box.opacity};
  while (platform.timerEnabled(box.fadeTimer)) {
    ASSERT_LT(opacity.size(), 1000u) << "the fade never ends";
    platform.runFor(kTick);
    ASSERT_EQ(Fires(2), static_cast<int>(opacity.size()));
    opacity.push_back(box.opacity);
    if (platform.timerEnabled(box.fadeTimer)) ASSERT_EQ(box.left, 418);
  }
  // Up by 8 in 26 ticks, at 208 until the counter passes 2210 (tick 277), then down by 4
  // for 53 ticks, the last of which would go below nothing and is not applied.
  ASSERT_EQ(opacity.size(), 330u);
  struct Step {
    int tick, opacity;
  };
  for (const Step& s : {Step{1, 8}, Step{2, 16}, Step{13, 104}, Step{26, 208}, Step{27, 208},
                        Step{276, 208}, Step{277, 206}, Step{278, 202}, Step{328, 2}, Step{329, 2}})
    EXPECT_EQ(opacity[static_cast<size_t>(s.tick)], s.opacity) << "tick " << s.tick;
  for (size_t tick = 27; tick < 277; ++tick) ASSERT_EQ(opacity[tick], 208) << tick;
  // Then out of sight to the left, empty, and the timer stays off.
  EXPECT_EQ(box.left, -360);
  EXPECT_FALSE(box.visible);
  EXPECT_TRUE(box.labPhrase.text.empty());
  EXPECT_EQ(box.Tag, "speak2");
  platform.runFor(10 * kTick);
  EXPECT_EQ(Fires(2), 329);
  EXPECT_FALSE(core.ended());
}

TEST_F(SpeakBoxTest, ASecondPhraseReusesTheWindowAndStartsTheFadeAgain) {
  Say(1, u"你好");
  platform.runFor(40 * kTick);  // at its peak
  ASSERT_EQ(Box(1).opacity, 208);
  Say(1, u"再见");
  // Not moved out of sight again or reshaped: the open window only takes the new phrase.
  EXPECT_EQ(Box(1).left, 78);
  EXPECT_EQ(Box(1).labPhrase.text, u"再见");
  EXPECT_EQ(Box(1).opacity, 0);
  platform.runFor(kTick);
  EXPECT_EQ(Box(1).opacity, 8);

  // After a whole fade the same window comes back into place for the next one.
  platform.runFor(400 * kTick);
  ASSERT_FALSE(platform.timerEnabled(Box(1).fadeTimer));
  ASSERT_EQ(Box(1).left, -360);
  Say(1, u"再来一局");
  EXPECT_EQ(Box(1).left, 78);
  EXPECT_TRUE(Box(1).visible);
  platform.runFor(3 * kTick);
  EXPECT_EQ(Box(1).opacity, 24);
  // The other positions were never made.
  for (int p : {0, 2, 3}) EXPECT_FALSE(Box(p).isOpen()) << p;
}

TEST_F(SpeakBoxTest, EachPositionFadesOnItsOwnTimer) {
  Say(0, u"一");
  platform.runFor(5 * kTick);
  Say(3, u"二");
  platform.runFor(5 * kTick);
  EXPECT_EQ(Box(0).opacity, 80);
  EXPECT_EQ(Box(3).opacity, 40);
  EXPECT_EQ(Fires(0), 10);
  EXPECT_EQ(Fires(3), 5);
}

TEST_F(SpeakBoxTest, MinimisingHidesTheBubblesAndRestoringAfterAHandStopsThem) {
  Say(0, u"一");
  Say(2, u"二");
  platform.runFor(5 * kTick);
  ctx.MainForm.minimised = true;
  core.onTableResized();
  EXPECT_FALSE(Box(0).visible);
  EXPECT_FALSE(Box(2).visible);
  // Hidden, the fade goes on.
  platform.runFor(kTick);
  EXPECT_EQ(Box(0).opacity, 48);

  // Restored before any hand was played: the bubbles stay as they are.
  ctx.MainForm.minimised = false;
  core.onTableResized();
  EXPECT_TRUE(platform.timerEnabled(Box(0).fadeTimer));

  // Restored after a hand: fades stopped, opaque again, hidden.
  ctx.media.g_iHandNo = 1;
  core.onTableResized();
  for (int p : {0, 2}) {
    EXPECT_FALSE(platform.timerEnabled(Box(p).fadeTimer)) << p;
    EXPECT_EQ(Box(p).opacity, 255) << p;
    EXPECT_FALSE(Box(p).visible) << p;
  }
  // The next phrase brings the bubble back and fades it in from nothing.
  Say(2, u"三");
  EXPECT_TRUE(Box(2).visible);
  platform.runFor(kTick);
  EXPECT_EQ(Box(2).opacity, 8);
}

TEST_F(SpeakBoxTest, LeavingTheTableUnloadsTheBubbles) {
  Say(3, u"再见");
  platform.runFor(5 * kTick);
  core.enter([&] { TearDownSession(ctx); });
  ASSERT_FALSE(core.ended()) << core.endReason();
  const FrmSpeakBoxModel& box = Box(3);
  EXPECT_FALSE(box.isOpen());
  EXPECT_FALSE(box.visible);
  EXPECT_FALSE(platform.timerEnabled(box.fadeTimer));
  EXPECT_TRUE(box.labPhrase.text.empty());
  EXPECT_EQ(box.shapePicture, 0);
  // Made, shaped and placed out of sight again at the next table.
  CreateSpeakBox(ctx, 3);
  EXPECT_TRUE(box.isOpen());
  EXPECT_EQ(box.shapePicture, design::kChatBubble + 3);
  EXPECT_EQ(box.top, -90);
}

TEST_F(SpeakBoxTest, APositionOffTheTableIsARunTimeError) {
  for (int position : {-1, 4}) {
    EXPECT_THROW(CreateSpeakBox(ctx, position), RunTimeError) << position;
    EXPECT_THROW(ShowSpeakBox(ctx, position, u"x", 210, 8, 4, 2000), RunTimeError) << position;
  }
  for (int p = 0; p < 4; ++p) EXPECT_FALSE(Box(p).isOpen()) << p;
}

}  // namespace
}  // namespace quorral::testing
