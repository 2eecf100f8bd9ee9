// The last-trick button: the trick before stands on the table for two seconds, once.
#include <gtest/gtest.h>

#include "table_fixture.h"

namespace quorral::testing {
namespace {

class LastTrickTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    ctx.session.g_bHandActive = true;
    ctx.hand.lastTrickAllowed = true;
    // The current trick at the left player (picture 6), the one before at the left player
    // (picture 5) and at the user (picture 20).
    TableState& t = ctx.table;
    t.g_iLastTrickSlots[0][1] = 6;
    t.g_iLastTrickSlots[kTrickListRows - 1][1] = 1;
    t.g_iPrevTrickSlots[0][1] = 5;
    t.g_iPrevTrickSlots[kTrickListRows - 1][1] = 1;
    t.g_iPrevTrickSlots[0][0] = 20;
    t.g_iPrevTrickSlots[kTrickListRows - 1][0] = 1;
    ctx.MainForm.cardImage1[6].visible = true;
  }
};

TEST_F(LastTrickTest, ShowsTheTrickBeforeForTwoSecondsAndOnlyOnce) {
  MainFormModel& form = ctx.MainForm;
  Click("Operation", 3);
  EXPECT_TRUE(form.cardImage1[5].visible);
  EXPECT_TRUE(form.cardImage0[20].visible);
  EXPECT_FALSE(form.cardImage1[6].visible);

  platform.runFor(1000);
  form.cardImage1[5].visible = false;  // a second press while the view is up acts not
  Click("Operation", 3);
  EXPECT_FALSE(form.cardImage1[5].visible);

  platform.runFor(1100);
  EXPECT_FALSE(form.cardImage0[20].visible);
  EXPECT_TRUE(form.cardImage1[6].visible);
  EXPECT_TRUE(ctx.hand.lastTrickAllowed);
  EXPECT_FALSE(platform.timerEnabled(TimerId::Timerformer));
}

TEST_F(LastTrickTest, NothingOutsideAHand) {
  ctx.session.g_bHandActive = false;
  Click("Operation", 3);
  EXPECT_FALSE(ctx.MainForm.cardImage1[5].visible);
  EXPECT_FALSE(platform.timerEnabled(TimerId::Timerformer));
}

TEST_F(LastTrickTest, ACountBeyondTheListIsARunTimeError) {
  ctx.table.g_iPrevTrickSlots[kTrickListRows - 1][2] = kTrickListRows;
  Click("Operation", 3);
  EXPECT_TRUE(core.ended());
  EXPECT_NE(core.endReason().find("the cards of a trick"), std::string::npos) << core.endReason();
}

}  // namespace
}  // namespace quorral::testing
