// The nine table buttons: the start button's ready message, the exit button, the help page,
// and the hover pictures that the bare table puts back.
#include "table/table_buttons.h"

#include <gtest/gtest.h>

#include "table_fixture.h"

namespace quorral::testing {
namespace {

// Fixture for the table buttons; Picture reads a button's current picture and Entry reads the
// button picture catalogue, so each look can be checked against its catalogue index.
class TableButtonsTest : public TableTest {
 protected:
  int Picture(int button) const { return ctx.MainForm.AnNiu[button].pictureId; }
  int Entry(int entry) const { return ctx.media.pictures.buttons[static_cast<std::size_t>(entry)]; }
};

// Two clicks but one ready message: the first click marks the start button pressed, which makes
// the second click do nothing.
TEST_F(TableButtonsTest, StartButtonDeclaresReadyOnceBetweenHands) {
  ctx.table.g_bButtonPressed[kStartButton] = false;  // a hand may be started
  ctx.session.g_bTableCleared = false;
  ctx.session.readyClockRunning = true;
  ctx.MainForm.Time_Img.visible = ctx.MainForm.Number.visible = true;
  ctx.rules.g_Players[0].CardCount = 12;  // the last hand's cards are still on the table

  Click("AnNiu", kStartButton);
  Click("AnNiu", kStartButton);

  // The expected ready message has kind 16 in byte 3, the user's seat in byte 6 and 1 in byte 15.
  Packet ready;
  ready[3] = 16;
  ready[6] = kSeat;
  ready[15] = 1;
  EXPECT_EQ(Sent(16), std::vector<Packet>{ready});
  EXPECT_TRUE(ctx.MainForm.OK[0].visible);
  EXPECT_EQ(Picture(kStartButton), Entry(6));  // the continue look from now on
  EXPECT_FALSE(ctx.table.readyShowsStart);
  // Declaring ready stops the ready clock, hides its picture and number, and clears the last hand
  // off the table.
  EXPECT_FALSE(ctx.session.readyClockRunning);
  EXPECT_FALSE(ctx.MainForm.Time_Img.visible);
  EXPECT_FALSE(ctx.MainForm.Number.visible);
  EXPECT_TRUE(ctx.session.g_bTableCleared);
  EXPECT_EQ(ctx.rules.g_Players[0].CardCount, 0);
}

// During a hand the click sends nothing but still marks the button pressed, so it stays inert once
// the hand ends.
TEST_F(TableButtonsTest, StartButtonSendsNothingDuringAHandOrWhileInert) {
  ctx.table.g_bButtonPressed[kStartButton] = false;
  ctx.session.g_bHandActive = true;
  Click("AnNiu", kStartButton);
  EXPECT_TRUE(ctx.table.g_bButtonPressed[kStartButton]);
  ctx.session.g_bHandActive = false;
  Click("AnNiu", kStartButton);  // pressed already: inert until the next hand may start
  EXPECT_TRUE(Sent(16).empty());
}

// The same checks run for the exit button and the close picture: while dealing the dialog never
// opens, and with a hand active each click toggles it.
TEST_F(TableButtonsTest, ExitButtonAndCloseButtonToggleTheDialogButNotWhileDealing) {
  for (const char* family : {"AnNiu", "ImgClose"}) {
    SCOPED_TRACE(family);
    const int index = std::string(family) == "AnNiu" ? kExitButton : 0;
    ctx.hand.g_bDealing = true;
    Click(family, index);
    EXPECT_FALSE(ctx.frmExit.visible);
    ctx.hand.g_bDealing = false;
    ctx.session.g_bHandActive = true;
    Click(family, index);
    EXPECT_TRUE(ctx.frmExit.visible);
    EXPECT_TRUE(ctx.frmExit.Label2.visible);
    Click(family, index);
    EXPECT_FALSE(ctx.frmExit.visible);
  }
  EXPECT_FALSE(core.ended());
}

struct HelpPageCase {
  const char* address;
  bool opened;
};

// Only web addresses reach the platform, whatever the case of their scheme; file, script, relative
// and empty addresses open nothing.
TEST_F(TableButtonsTest, HelpButtonOpensOnlyWebPages) {
  const HelpPageCase cases[] = {
      {"https://games.example/gameinfo/Quorral/index.php", true},
      {"HTTP://games.example/gameinfo/Quorral/index.php", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"/gameinfo/Quorral/index.php", false},
      {"", false},
  };
  for (const HelpPageCase& c : cases) {
    SCOPED_TRACE(c.address);
    platform.webAddressRequests.clear();
    ctx.table.helpPageAddress = c.address;
    Click("AnNiu", kHelpButton);
    EXPECT_EQ(platform.webAddressRequests,
              c.opened ? std::vector<std::string>{c.address} : std::vector<std::string>{});
  }
}

// With no address set, the help button opens one secure web page ending in the game's info path.
TEST_F(TableButtonsTest, HelpPageByDefaultIsTheGamesPageOnTheOperatorsSite) {
  Click("AnNiu", kHelpButton);
  ASSERT_EQ(platform.webAddressRequests.size(), 1u);
  EXPECT_TRUE(platform.webAddressRequests[0].starts_with("https://"));
  EXPECT_TRUE(platform.webAddressRequests[0].ends_with("/gameinfo/Quorral/index.php"));
}

// Each table button has a plain entry 2i+2 and a hover entry 2i+3 (button 5: 12 and 13). The start
// button instead uses 4 and 5 before the first hand, then 6 and 7. Play button i uses plain 2i and
// hover 2i+1 (button 4: 8 and 9). Moving onto any control restores whichever look was hovered
// before.
TEST_F(TableButtonsTest, TheHoverLookBelongsToOneButtonAtATime) {
  const auto& play = ctx.media.pictures.actionButtons;
  MoveOver("AnNiu", 5);
  EXPECT_EQ(Picture(5), Entry(13));
  MoveOver("AnNiu", 6);  // straight from one button onto the next
  EXPECT_EQ(Picture(5), Entry(12));
  EXPECT_EQ(Picture(6), Entry(15));
  MoveOver("AnNiu", 2);
  EXPECT_EQ(Picture(6), Entry(14));
  EXPECT_EQ(Picture(kStartButton), Entry(5));  // the start look before the first hand
  MoveOver("Operation", 4);
  EXPECT_EQ(Picture(kStartButton), Entry(4));
  EXPECT_EQ(ctx.MainForm.Operation[4].pictureId, play[9]);
  MoveOver("Operation", 3);
  EXPECT_EQ(ctx.MainForm.Operation[4].pictureId, play[8]);
  EXPECT_EQ(ctx.MainForm.Operation[3].pictureId, play[7]);
  MoveOver("AnNiu", 8);
  EXPECT_EQ(ctx.MainForm.Operation[3].pictureId, play[6]);
  EXPECT_EQ(Picture(8), Entry(19));
  MoveOver("ImgClose");
  EXPECT_EQ(Picture(8), Entry(18));
  // The close control shows its third picture while hovered and its second otherwise.
  EXPECT_EQ(ctx.MainForm.ImgClose[0].pictureId, ctx.MainForm.ImgClose[2].pictureId);
  MoveOver("AnNiu", 5);
  EXPECT_EQ(ctx.MainForm.ImgClose[0].pictureId, ctx.MainForm.ImgClose[1].pictureId);

  // Moving over the bare table restores every hovered look.
  MoveOver("Pic1");
  EXPECT_EQ(Picture(5), Entry(12));

  // After the first hand began the start button has its continue look, hovered or not.
  ctx.table.readyShowsStart = false;
  MoveOver("AnNiu", 2);
  EXPECT_EQ(Picture(kStartButton), Entry(7));
  MoveOver("imgDilan");
  EXPECT_EQ(Picture(kStartButton), Entry(6));
}

// The details window opens when the score picture is hovered and closes on moving over the top bar
// or the table.
TEST_F(TableButtonsTest, ScorePictureShowsTheHandDetailsUntilTheTopBarOrTable) {
  MoveOver("imgJishu");
  EXPECT_TRUE(ctx.frmMingXi.visible);
  MoveOver("imgDinglan");
  EXPECT_FALSE(ctx.frmMingXi.visible);
  MoveOver("imgJishu");
  MoveOver("Pic1");
  EXPECT_FALSE(ctx.frmMingXi.visible);
}

// Both phrase pictures stay lit after the pointer leaves them until it reaches the room strip.
TEST_F(TableButtonsTest, PhrasePicturesLightUpUntilTheRoomStrip) {
  MoveOver("imgword1");
  MoveOver("imgword2");
  EXPECT_EQ(ctx.MainForm.imgword1.pictureId, 518);
  EXPECT_EQ(ctx.MainForm.imgword2.pictureId, 519);
  MoveOver("imgLocation");
  EXPECT_EQ(ctx.MainForm.imgword1.pictureId, 516);
  EXPECT_EQ(ctx.MainForm.imgword2.pictureId, 517);
}

// The hide button minimises the main table window.
TEST_F(TableButtonsTest, HideButtonMinimisesTheTable) {
  Click("AnNiu", kHideButton);
  EXPECT_TRUE(ctx.MainForm.minimised);
}

}  // namespace
}  // namespace quorral::testing
