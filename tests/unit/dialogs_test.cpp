// The exit confirmation, the leave notice, the wait notice and the hand-details panel:
// where they stand, what they show and what their buttons do, clicked through the
// mouse routes as the view reports them.
#include "media/dialogs.h"

#include <gtest/gtest.h>

#include "base/gbk.h"
#include "client_fixture.h"
#include "connect/leaving.h"

namespace quorral::testing {
namespace {

// Each test starts logged in, with all four seats taken and the connection still up.
class DialogsTest : public ClientTest {
 protected:
  void SetUp() override {
    LaunchAndLogIn();
    // A login reply, type 18, whose byte 15 is 1; the decoding tests read that value as Accepted.
    platform.serverSends(platform.now() + 10, Bytes(ServerPacket(18, {{15, 1}})));
    const Text accounts[4] = {u"alice", u"bob", u"cara", u"dan"};
    for (std::uint8_t i = 0; i < 4; ++i) {
      // A player-information message: byte 6 is the receiver's seat mask and byte 226 is the
      // described seat's mask. For i = 0..3 that mask is 1, 2, 4 and 8. The account is GBK text in
      // bytes 168 to 183.
      Packet info = ServerPacket(20, {{6, 1}, {226, static_cast<std::uint8_t>(1 << i)}});
      info.setBytes({168, 16}, gbk::encode(accounts[i]));
      // The four messages arrive 60 ms apart, all within the 600 ms that follow.
      platform.serverSends(platform.now() + 20 + 60 * i, Bytes(info));
    }
    platform.runFor(600);
    ASSERT_FALSE(core.ended()) << core.endReason();
    ASSERT_EQ(ctx.session.seatedCount, 4);
    ASSERT_EQ(platform.socketState(), SocketState::Connected);
  }

  // The index picks one element of a family such as lbTishi, the way the view reports control
  // arrays.
  void Click(const std::string& window, const std::string& family, int index = 0) {
    core.onMouse({MouseEvent::Kind::Click, window, family, index, 1, 5, 5});
  }
  // Centred over the table area of the table window.
  void ExpectCentred(const ui::WindowModel& window) {
    // For example, with the form at left 40, Pic1 at left 10 and 600 wide, and a window 200 wide,
    // the expected left is 40 + 10 + (600 - 200) / 2 = 250.
    const MainFormModel& form = ctx.MainForm;
    EXPECT_DOUBLE_EQ(window.left,
                     form.left + form.Pic1.left + (form.Pic1.width - window.width) / 2);
    EXPECT_DOUBLE_EQ(window.top, form.top + form.Pic1.top + (form.Pic1.height - window.height) / 2);
  }
  // A seat counts as cleared only when both its name label and its player record are empty, and
  // the seated count must also be zero.
  bool SeatsCleared() {
    for (int p = 0; p < 4; ++p)
      if (!ctx.MainForm.Nid[p].text.empty() ||
          !ctx.rules.g_Players[static_cast<std::size_t>(p)].Name.empty())
        return false;
    return ctx.session.seatedCount == 0;
  }
};

// The warning text is set in every case; only its visibility depends on the hand running and the
// user not being a spectator.
TEST_F(DialogsTest, PenaltyWarningOnlyForAPlayerDuringAHand) {
  const struct {
    bool handActive, spectator, warned;
  } cases[] = {
      {true, false, true}, {true, true, false}, {false, false, false}, {false, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "hand " << c.handActive << " spectator " << c.spectator);
    ctx.session.g_bHandActive = c.handActive;
    ctx.session.g_bSpectator = c.spectator;
    ShowExitDialog(ctx);
    const FrmExitModel& dialog = ctx.frmExit;
    EXPECT_TRUE(dialog.visible);
    EXPECT_EQ(dialog.Label2.visible, c.warned);
    EXPECT_EQ(dialog.Label2.text, u"游戏正在进行，逃跑会扣分！");
    EXPECT_EQ(dialog.Label1.text, u"您真的要退出吗？");
    // The dialog is closed between cases so that each show starts from a closed dialog.
    CloseExitDialog(ctx);
  }
}

TEST_F(DialogsTest, ExitDialogIsTranslucentCentredWithItsButtonPictures) {
  // The table window is moved off the origin, so the centring must add the window's own position.
  ctx.MainForm.left = 40;
  ctx.MainForm.top = 30;
  ShowExitDialog(ctx);
  const FrmExitModel& dialog = ctx.frmExit;
  EXPECT_EQ(dialog.opacity, 200);
  EXPECT_FALSE(dialog.topMost);
  ExpectCentred(dialog);
  EXPECT_EQ(dialog.pbCloseMe.pictureId, ctx.media.pictures.dialogButtons[0]);
  EXPECT_EQ(dialog.pbCancel.pictureId, ctx.media.pictures.dialogButtons[2]);
  EXPECT_EQ(dialog.pbCloseMe.width, 65);
  EXPECT_EQ(dialog.pbCancel.width, 65);
}

TEST_F(DialogsTest, ExitCancelOnlyClosesTheDialog) {
  ShowExitDialog(ctx);
  Click("frmExit", "pbCancel");
  EXPECT_FALSE(ctx.frmExit.visible);
  EXPECT_EQ(ctx.session.seatedCount, 4);
  EXPECT_EQ(platform.socketState(), SocketState::Connected);
  EXPECT_EQ(lobbyRestores(), 0);
}

TEST_F(DialogsTest, ExitConfirmedLeavesTheTableForTheLobby) {
  // Both flags are set beforehand, so the checks below show that the confirmation clears them.
  ctx.session.g_bHandActive = true;
  ctx.session.g_bTableCleared = true;
  ShowExitDialog(ctx);
  Click("frmExit", "pbCloseMe");
  ASSERT_FALSE(core.ended()) << core.endReason();
  EXPECT_FALSE(ctx.frmExit.visible);
  EXPECT_FALSE(ctx.session.g_bHandActive);
  EXPECT_FALSE(ctx.session.g_bTableCleared);
  EXPECT_FALSE(ctx.session.g_bLinkWatch);
  EXPECT_NE(platform.socketState(), SocketState::Connected);
  EXPECT_FALSE(platform.timerEnabled(TimerId::TimerBong));
  EXPECT_FALSE(platform.timerEnabled(TimerId::TimerKeepAlive));
  EXPECT_TRUE(SeatsCleared());
  EXPECT_TRUE(ctx.MainForm.minimised);
  EXPECT_EQ(lobbyRestores(), 1);
}

TEST_F(DialogsTest, ExitConfirmedWithTheConnectionLostSendsNothingAndRestoresTheLobby) {
  ShowExitDialog(ctx);
  // The socket closes after the dialog is shown, so the leave finds no connection.
  platform.setSocketState(SocketState::Closed);
  const auto sentBefore = platform.sent.size();
  Click("frmExit", "pbCloseMe");
  ASSERT_FALSE(core.ended()) << core.endReason();
  EXPECT_EQ(platform.sent.size(), sentBefore);
  EXPECT_TRUE(SeatsCleared());
  EXPECT_TRUE(ctx.MainForm.minimised);
  EXPECT_EQ(lobbyRestores(), 1);
  // Nothing goes out later either: the pump is stopped.
  platform.runFor(10000);
  EXPECT_EQ(platform.sent.size(), sentBefore);
}

TEST_F(DialogsTest, ExitConfirmedWithoutALobbyEndsTheClient) {
  ShowExitDialog(ctx);
  // With no window of that title left there is no lobby to restore, and the client ends instead.
  platform.removeWindow(u"Harrowmere");
  Click("frmExit", "pbCloseMe");
  EXPECT_TRUE(core.ended());
}

TEST_F(DialogsTest, LeaveNoticeCancelKeepsTheFinishedTable) {
  ShowLeaveNotice(ctx, u"玩家bob退出了游戏！游戏结束！");
  const FrmOtherExitModel& notice = ctx.frmOtherExit;
  EXPECT_TRUE(notice.visible);
  EXPECT_EQ(notice.Label1.text, u"玩家bob退出了游戏！游戏结束！");
  EXPECT_EQ(notice.opacity, 200);
  ExpectCentred(notice);
  for (const ui::Element* button : {&notice.imgOK, &notice.imgCancel}) {
    EXPECT_EQ(button->width, 70);
    EXPECT_EQ(button->height, 30);
    EXPECT_NE(button->pictureId, 0);
  }

  // Cancelling leaves the finished table in place: the seats, the names and the window stay as
  // they were.
  Click("frmOtherExit", "imgCancel");
  EXPECT_FALSE(notice.visible);
  EXPECT_EQ(ctx.session.seatedCount, 4);
  EXPECT_EQ(ctx.MainForm.Nid[1].text.empty(), false);
  EXPECT_FALSE(ctx.MainForm.minimised);
  EXPECT_EQ(lobbyRestores(), 0);

  // The exit button still leaves.
  ShowExitDialog(ctx);
  Click("frmExit", "pbCloseMe");
  EXPECT_TRUE(SeatsCleared());
  EXPECT_EQ(lobbyRestores(), 1);
}

TEST_F(DialogsTest, LeaveNoticeOkGoesBackToTheLobby) {
  ShowLeaveNotice(ctx, u"玩家bob退出了游戏！游戏结束！");
  const auto sentBefore = platform.sent.size();
  Click("frmOtherExit", "imgOK");
  ASSERT_FALSE(core.ended()) << core.endReason();
  EXPECT_FALSE(ctx.frmOtherExit.visible);
  EXPECT_TRUE(SeatsCleared());
  EXPECT_TRUE(ctx.MainForm.minimised);
  EXPECT_EQ(lobbyRestores(), 1);
  EXPECT_EQ(platform.sent.size(), sentBefore);  // the table is over: no leave packet
}

TEST_F(DialogsTest, TeardownClosesBothExitWindows) {
  ShowExitDialog(ctx);
  ShowLeaveNotice(ctx, u"x");
  // Teardown closes both windows even when both are open at once.
  TearDownSession(ctx);
  EXPECT_FALSE(ctx.frmExit.visible);
  EXPECT_FALSE(ctx.frmOtherExit.visible);
}

TEST_F(DialogsTest, WaitNoticeClosesOnAnyClickOnIt) {
  const struct {
    const char* family;
    int index;
  } clicks[] = {{"window", 0}, {"lbTishi", 0}, {"lbTishi", 1}};
  for (const auto& c : clicks) {
    SCOPED_TRACE(c.family + std::to_string(c.index));
    ShowWaitNotice(ctx, u"请等待！", u"等待其他玩家反牌！");
    const FrmTishiModel& notice = ctx.frmTishi;
    EXPECT_TRUE(notice.visible);
    EXPECT_TRUE(notice.topMost);
    EXPECT_EQ(notice.opacity, 255);
    ExpectCentred(notice);
    Click("frmTishi", c.family, c.index);
    EXPECT_FALSE(notice.visible);
  }
  // A move over it is no click.
  ShowWaitNotice(ctx, u"请等待！", u"");
  EXPECT_FALSE(ctx.frmTishi.lbTishi[1].visible);
  // A Move event, not a Click, with the same coordinates.
  core.onMouse({MouseEvent::Kind::Move, "frmTishi", "window", 0, 0, 5, 5});
  EXPECT_TRUE(ctx.frmTishi.visible);
}

TEST_F(DialogsTest, HandDetailsPanelIsTranslucentAndCentred) {
  ShowHandDetailsPanel(ctx);
  EXPECT_TRUE(ctx.frmMingXi.visible);
  EXPECT_EQ(ctx.frmMingXi.opacity, 200);
  ExpectCentred(ctx.frmMingXi);
  // With no hand dealt yet, the first field reads 2.
  EXPECT_EQ(ctx.frmMingXi.lbMingXi[0].text, u"2");
  HideHandDetailsPanel(ctx);
  EXPECT_FALSE(ctx.frmMingXi.visible);
}

}  // namespace
}  // namespace quorral::testing
