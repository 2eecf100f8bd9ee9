// The table window's size, scale and layout, the table reset and the moving markers.
#include "table/layout.h"

#include <gtest/gtest.h>

#include <sstream>

#include "base/errors.h"
#include "client_fixture.h"
#include "media/pop_up_windows.h"
#include "media/window_conventions.h"
#include "table/hand_display.h"
#include "table/markers.h"
#include "table/reset.h"

namespace quorral::testing {
namespace {

// A client launched on a screen of the given size.
class TableOn : public ClientTest {
 protected:
  // A failing ASSERT here only returns from this helper. The failure is still recorded, but the
  // calling test goes on.
  void LaunchOn(int width, int height) {
    platform.screen = {width, height};
    Launch();
    ASSERT_FALSE(core.ended()) << core.endReason();
  }
  // Bound when the fixture is built. It refers to the fixture's own client, not to the separate
  // LaunchedClient instances some tests create.
  MainFormModel& form = ctx.MainForm;
};

// Worked figures. 1024x768 fits the bare table at scale 1. At 1280x1024 the frame adds 16 to the
// width (1040) and 28 to the height (796), and the table sits at (8, 20). 800/1024 and 600/768
// both give 0.78125. At 1280x720 the frame's sides stay, but the height below 768 brings the
// reduced scale and no top offset.
TEST_F(TableOn, WindowSizeAndScaleFollowTheScreen) {
  struct Case {
    int screenWidth, screenHeight;
    double width, height, tableLeft, tableTop;
    float scale;
    bool frame;
  } cases[] = {
      {1024, 768, 1024, 768, 0, 0, 1.0f, false},
      {1280, 1024, 1040, 796, 8, 20, 1.0f, true},
      {800, 600, 800, 600, 0, 0, 0.78125f, false},
      {1280, 720, 1040, 720, 8, 0, 0.78125f, true},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh client on its own screen, separate from the fixture's client.
    LaunchedClient launched(ScreenSize{c.screenWidth, c.screenHeight});
    ClientCore& client = launched.core;
    const MainFormModel& f = client.context().MainForm;
    const std::string name = std::to_string(c.screenWidth) + "x" + std::to_string(c.screenHeight);
    EXPECT_EQ(f.left, 0) << name;
    EXPECT_EQ(f.top, 0) << name;
    EXPECT_EQ(f.width, c.width) << name;
    EXPECT_EQ(f.height, c.height) << name;
    EXPECT_EQ(f.Pic1.left, c.tableLeft) << name;
    EXPECT_EQ(f.Pic1.top, c.tableTop) << name;
    EXPECT_EQ(client.context().table.g_fScaleX, c.scale) << name;
    EXPECT_EQ(client.context().table.g_fScaleY, c.scale) << name;
    // Frame pieces and the close button exist exactly when the table is framed.
    EXPECT_EQ(!f.skin.empty(), c.frame) << name;
    EXPECT_EQ(f.ImgClose[0].visible, c.frame) << name;
  }
}

// A screen larger than the framed table shows the same layout larger, by the largest
// quarter step that fits; the model keeps its figures, only its display scale changes.
TEST_F(TableOn, DisplayScaleIsTheLargestQuarterStepThatFits) {
  struct Case {
    int screenWidth, screenHeight;
    double scale;
  } cases[] = {
      {800, 600, 1.0},   {1024, 768, 1.0},   {1280, 720, 1.0},  {1024, 2000, 1.0},
      {1280, 1024, 1.0}, {1300, 994, 1.0},   {1300, 995, 1.25}, {1920, 1080, 1.25},
      {1920, 1200, 1.5}, {2560, 1440, 1.75}, {2080, 1592, 2.0}, {2079, 1592, 1.75},
      {3840, 2160, 2.5},
  };
  // Worked thresholds against the framed 1040x796 window. Scale 1.25 needs 1300x995, which is
  // 1040x1.25 by 796x1.25, so a height of 994 stays at 1.0. Scale 2.0 needs 2080x1592, so a width
  // of 2079 drops to 1.75. At 1920x1080, 1080/796 is about 1.36, which rounds down to 1.25. At
  // 3840x2160, 2160/796 is about 2.71, which rounds down to 2.5.
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.screenWidth) + "x" + std::to_string(c.screenHeight);
    EXPECT_EQ(DisplayScaleFor(ScreenSize{c.screenWidth, c.screenHeight}), c.scale) << name;
    LaunchedClient launched(ScreenSize{c.screenWidth, c.screenHeight});
    const MainFormModel& f = launched.core.context().MainForm;
    EXPECT_EQ(f.displayScale, c.scale) << name;
    // The scaled window fits the screen.
    EXPECT_LE(f.width * c.scale, c.screenWidth) << name;
    EXPECT_LE(f.height * c.scale, c.screenHeight) << name;
  }
  // A display scale above 1 leaves the model's figures untouched: the window is still 1040x796 and
  // the layout scale is still 1.
  LaunchedClient large(ScreenSize{1920, 1080});
  const MainFormModel& f = large.core.context().MainForm;
  EXPECT_EQ(f.width, 1040);
  EXPECT_EQ(f.height, 796);
  EXPECT_EQ(f.Pic1.left, 8);
  EXPECT_EQ(f.Pic1.width, 1024);
  EXPECT_EQ(large.core.context().table.g_fScaleX, 1.0f);
}

// Worked figures for the frame. The top-right piece starts 8 from the right edge (1040 − 8 =
// 1032). The right edge is stretched from 192 source pixels to the table height 768. The minimise
// button sits 2 left of close, and the drag bar ends 19⅓ short of the minimise button.
TEST_F(TableOn, FramePiecesAndCaptionButtons) {
  LaunchOn(1280, 1024);
  ASSERT_EQ(form.skin.size(), 8u);
  const ui::SkinPiece& topRight = form.skin[2];
  EXPECT_EQ(topRight.left, 1032);
  EXPECT_EQ(topRight.sourceLeft, 38);
  const ui::SkinPiece& rightEdge = form.skin[4];
  EXPECT_EQ(rightEdge.height, 796 - 28);
  EXPECT_EQ(rightEdge.sourceHeight, 192);
  const ui::Element& close = form.ImgClose[0];
  EXPECT_DOUBLE_EQ(close.left, 1040 - close.width - (4 + 2.0 / 3));
  EXPECT_DOUBLE_EQ(form.ImgMin[0].left, close.left - form.ImgMin[0].width - 2);
  EXPECT_DOUBLE_EQ(form.LbMove.width, form.ImgMin[0].left - (19 + 1.0 / 3));
  EXPECT_EQ(form.lcaption.text, u"Quorral");
  EXPECT_EQ(form.lcaption.foreColor, (ui::Rgb{255, 255, 255}));
}

// The reduced positions are the full ones times 0.78125: 648 becomes 506.25 and 699 becomes
// 546.09375. Buttons 1–4 form one row spaced 70×scale apart. Buttons 5–8 form a second row
// 32×scale lower, so button 8 sits under button 4.
TEST_F(TableOn, ButtonRowsAtFullAndReducedScale) {
  struct Case {
    int width, height;
    double button1Left, button1Top;
  } cases[] = {{1280, 1024, 648, 699}, {800, 600, 506.25, 546.09375}};
  for (const Case& c : cases) {
    LaunchedClient launched(ScreenSize{c.width, c.height});
    ClientCore& client = launched.core;
    const MainFormModel& f = client.context().MainForm;
    const double step = 70 * client.context().table.g_fScaleX;
    EXPECT_DOUBLE_EQ(f.AnNiu[1].left, c.button1Left);
    EXPECT_DOUBLE_EQ(f.AnNiu[1].top, c.button1Top);
    for (int i = 2; i <= 4; ++i) {
      EXPECT_DOUBLE_EQ(f.AnNiu[i].left, f.AnNiu[i - 1].left + step);
      EXPECT_DOUBLE_EQ(f.AnNiu[i].top, c.button1Top);
    }
    EXPECT_DOUBLE_EQ(f.AnNiu[5].left, c.button1Left);
    EXPECT_DOUBLE_EQ(f.AnNiu[5].top, c.button1Top + 32 * client.context().table.g_fScaleY);
    EXPECT_DOUBLE_EQ(f.AnNiu[8].left, c.button1Left + 3 * step);
    for (int i = 0; i <= 8; ++i) EXPECT_TRUE(f.AnNiu[i].visible) << i;
    EXPECT_TRUE(client.context().table.g_bButtonPressed[2]);
  }
}

// Worked figures for the full-size reset. The view-kitty button's top is 564 − 26 − 4 = 534. The
// six call buttons are spaced 59.4 apart from 275 to 572. The pass button sits 67.5 beyond the
// last call button. The point rows start at 490 and step down by 20, with columns every 15 from x
// = 5. Rows one and two hold six points each; the third holds twelve (indexes 12–23), so index 23
// sits at 5 + 11×15.
TEST_F(TableOn, ResetPlacesTheHandRowButtonsAndPointRows) {
  LaunchOn(1280, 1024);
  ResetTable(ctx);
  EXPECT_DOUBLE_EQ(form.imgKanDiPai.left, 930);
  EXPECT_DOUBLE_EQ(form.imgKanDiPai.top, 564 - 26 - 4);  // above 恢复, the column's top
  const double callLefts[] = {275, 334.4, 393.8, 453.2, 512.6, 572};
  for (int j = 0; j < 6; ++j) {
    EXPECT_NEAR(form.imgJiaoZhu[j].left, callLefts[j], 1e-9) << j;
    EXPECT_EQ(form.imgJiaoZhu[j].top, 475) << j;
  }
  EXPECT_DOUBLE_EQ(form.ImageGuo.left, 639.5);
  EXPECT_EQ(form.ImageGuo.top, 475);
  const double rowTops[] = {490, 510, 530};  // the third ends above the score label
  for (int row = 0; row < 3; ++row) {
    const ui::Element& first = form.imgDeFen[row * 6];
    EXPECT_EQ(first.left, 5);
    EXPECT_EQ(first.top, rowTops[row]);
  }
  EXPECT_EQ(form.imgDeFen[5].left, 5 + 5 * 15);
  EXPECT_EQ(form.imgDeFen[23].left, 5 + 11 * 15);  // the third row holds twelve
  EXPECT_EQ(form.labScore.text, u"总分：0");
  EXPECT_TRUE(form.imgJishu.visible);
}

// The point rows are scaled without rounding: 490, 510 and 530 times 0.78125 give 382.8125,
// 398.4375 and 414.0625. The player anchors and hand origins, by contrast, come out as whole
// pixels. The view-kitty height 20.3125 is 26×0.78125, and the button is stretched to that size.
TEST_F(TableOn, ReducedResetAnchorsAreWholePixels) {
  LaunchOn(800, 600);
  ResetTable(ctx);
  EXPECT_EQ(form.imgDeFen[0].top, 382.8125);
  EXPECT_EQ(form.imgDeFen[6].top, 398.4375);
  EXPECT_EQ(form.imgDeFen[12].top, 414.0625);
  const std::pair<int, int> anchors[] = {{391, 324}, {195, 242}, {391, 148}, {605, 242}};
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(ctx.rules.g_Players[static_cast<std::size_t>(p)].PlayX, anchors[p].first) << p;
    EXPECT_EQ(ctx.rules.g_Players[static_cast<std::size_t>(p)].PlayY, anchors[p].second) << p;
  }
  EXPECT_EQ(ctx.table.g_iHandTop, 441);
  EXPECT_EQ(ctx.table.g_iHandLeft, 270);
  EXPECT_EQ(ctx.table.g_iDealFromX, 625);
  EXPECT_EQ(ctx.table.g_iCallRowLeft, 215);
  EXPECT_EQ(ctx.table.g_iCallRowTop, 371);
  EXPECT_EQ(form.imgKanDiPai.width, 50);
  EXPECT_EQ(form.imgKanDiPai.height, 20.3125);
  EXPECT_TRUE(form.imgKanDiPai.stretch);
  // Everything of a hand stays on the smaller table.
  for (const ui::Element* element : {&form.imgBaopai, &form.imgXianShiDiPai[1], &form.imgJishu,
                                     &form.imgBaopaiKuang, &form.ImageGaiPai}) {
    // Each element's family name labels the failure, so a failed check names the element.
    EXPECT_GE(element->left, 0) << element->family;
    EXPECT_LE(element->left + element->width, 800) << element->family;
  }
  EXPECT_EQ(form.imgJishu.left, 0);  // the score picture lines up with the avatar's edge
}

// Reset restores every one of cards 0–32: hidden, enabled, and sized 90x120 times 0.78125,
// whatever it was raised, shrunk or disabled to before. The call and hint state, the dealing flag
// and the call clock are cleared too.
TEST_F(TableOn, ResetClearsTheHandAndTheHandsState) {
  LaunchOn(800, 600);
  form.cardImage0[3].visible = true;
  form.cardImage0[3].enabled = false;
  form.cardImage0[3].top = 400;  // raised
  form.cardImage0[3].width = 10;
  ctx.rules.g_Players[0].CardCount = 12;
  ctx.rules.g_bTrumpSuitKnown = true;
  ctx.rules.g_bCallOffered[2] = true;
  form.imgJiaoZhu[2].visible = true;
  ctx.rules.g_iHintCount = 4;
  ctx.rules.g_bHintExact = false;
  ctx.hand.g_bDealing = true;
  ctx.hand.g_iMyCallSuit = 2;
  ctx.session.callClockRunning = true;
  ResetTable(ctx);
  for (int j = 0; j <= 32; ++j) {
    EXPECT_FALSE(form.cardImage0[j].visible);
    EXPECT_TRUE(form.cardImage0[j].enabled);
    EXPECT_DOUBLE_EQ(form.cardImage0[j].width, 90 * 0.78125);
    EXPECT_DOUBLE_EQ(form.cardImage0[j].height, 120 * 0.78125);
  }
  EXPECT_EQ(ctx.rules.g_Players[0].CardCount, 0);
  EXPECT_FALSE(ctx.rules.g_bTrumpSuitKnown);
  EXPECT_FALSE(ctx.rules.g_bCallOffered[2]);
  EXPECT_FALSE(form.imgJiaoZhu[2].visible);
  EXPECT_EQ(ctx.rules.g_iHintCount, 0);
  EXPECT_TRUE(ctx.rules.g_bHintExact);
  EXPECT_FALSE(ctx.hand.g_bDealing);
  EXPECT_EQ(ctx.hand.g_iMyCallSuit, 10);
  EXPECT_EQ(ctx.rules.g_iKittyPos, 5);
  EXPECT_FALSE(ctx.session.callClockRunning);
}

// Captures every element's place, size, the three flags, the picture, the text and the font size
// in one string, so a difference in any of them shows up when two snapshots are compared.
std::string Snapshot(const MainFormModel& form) {
  std::ostringstream out;
  for (const ui::Element& e : form.elements())
    out << e.family << e.index << ' ' << e.left << ' ' << e.top << ' ' << e.width << ' ' << e.height
        << ' ' << e.visible << e.enabled << e.stretch << ' ' << e.pictureId << ' ' << toUtf8(e.text)
        << ' ' << e.fontSize << '\n';
  return out.str();
}

// Both screen sizes are checked, since the full and reduced layouts take different branches.
TEST_F(TableOn, ResetTwiceIsResetOnce) {
  for (const auto& [width, height] : {std::pair{1280, 1024}, std::pair{800, 600}}) {
    LaunchedClient launched(ScreenSize{width, height});
    ClientCore& client = launched.core;
    // The reset at launch runs before the layout moves the avatar the score label
    // follows; from then on a reset settles the table in one call.
    ResetTable(client.context());
    ResetTable(client.context());
    // The snapshot is taken after two resets; a third reset must not move or change anything.
    const std::string once = Snapshot(client.context().MainForm);
    ResetTable(client.context());
    EXPECT_EQ(Snapshot(client.context().MainForm), once) << width;
  }
}

// Worked figures. The calling clock sits at (800, 550) for positions 0 and 2 alike. On the full
// table the kitty and play clocks at position 1 share the left 0.2×81 = 16.2. Position 3 sits at
// 1024 − 1.2×81 = 926.8, with the play clock 25 lower than the kitty clock. On the reduced table
// the calling left 625 is 800×0.78125.
TEST_F(TableOn, ClockPlaces) {
  struct Case {
    int width, height;
    ClockPhase phase;
    int position;
    double left, top;
  } cases[] = {
      {1280, 1024, ClockPhase::Calling, 0, 800, 550},
      {1280, 1024, ClockPhase::Calling, 2, 800, 550},
      {1280, 1024, ClockPhase::Kitty, 1, 0.2 * 81, 200},
      {1280, 1024, ClockPhase::Kitty, 3, 1024 - 1.2 * 81, 200},
      {1280, 1024, ClockPhase::Play, 1, 16.2, 200},
      {1280, 1024, ClockPhase::Play, 3, 926.8, 225},
      {800, 600, ClockPhase::Play, 3, 643.75, 150},
      {800, 600, ClockPhase::Play, 2, 425 * 0.78125, 90 * 0.78125},
      {800, 600, ClockPhase::Kitty, 1, 0.2 * 81 * 0.78125, 200 * 0.78125},
      {800, 600, ClockPhase::Calling, 0, 625, 550 * 0.78125},
  };
  for (const Case& c : cases) {
    LaunchedClient launched(ScreenSize{c.width, c.height});
    ClientCore& client = launched.core;
    PlaceClock(client.context(), c.phase, c.position);
    const MainFormModel& f = client.context().MainForm;
    const double scale = client.context().table.g_fScaleX;
    EXPECT_NEAR(f.Time_Img.left, c.left, 1e-9)
        << c.width << " phase " << int(c.phase) << " at " << c.position;
    EXPECT_NEAR(f.Time_Img.top, c.top, 1e-9)
        << c.width << " phase " << int(c.phase) << " at " << c.position;
    // The number label always keeps its offset from the clock image, 48 by 5 at layout scale.
    EXPECT_NEAR(f.Number.left, c.left + 48 * scale, 1e-9);
    EXPECT_NEAR(f.Number.top, c.top + 5 * scale, 1e-9);
  }
}

// With the second argument true, the dealer marker moves 20 up and 20 left: (350, 100) becomes
// (330, 80). The second called card sits 19.8 right of the first. Speech bubbles exist only for
// positions 1–3 (Speak index p − 1), so position 0 throws.
TEST_F(TableOn, DealerMarkerCalledCardAndSpeech) {
  LaunchOn(1280, 1024);
  PlaceDealerMarker(ctx, 2, false);
  EXPECT_EQ(form.ImageZhuangJia.left, 350);
  EXPECT_EQ(form.ImageZhuangJia.top, 100);
  EXPECT_TRUE(form.ImageZhuangJia.visible);
  PlaceDealerMarker(ctx, 2, true);
  EXPECT_EQ(form.ImageZhuangJia.left, 330);
  EXPECT_EQ(form.ImageZhuangJia.top, 80);
  PlaceDealerMarker(ctx, 3, true);
  EXPECT_EQ(form.ImageZhuangJia.left, 900);

  PlaceCalledCard(ctx, 2, true);
  EXPECT_EQ(form.imgJiaoZhu[6].left, 280);
  EXPECT_EQ(form.imgJiaoZhu[6].top, 100);
  EXPECT_DOUBLE_EQ(form.imgJiaoZhu[7].left, 299.8);

  for (int p = 1; p <= 3; ++p) {
    PlaceSpeech(ctx, p);
    const ui::Element& speech = form.Speak[p - 1];
    EXPECT_EQ(speech.pictureId, 450 + p);
    EXPECT_TRUE(speech.visible);
    EXPECT_EQ(form.TxtJiaoPai.left, speech.left + 15);
    EXPECT_GT(form.TxtJiaoPai.z, speech.z);
  }
  EXPECT_FALSE(form.TxtJiaoPai.visible);  // moved and raised, never shown here
  EXPECT_THROW(PlaceSpeech(ctx, 0), RunTimeError);
}

// An empty address is ignored. After one failed load the pane stays hidden, even when a later load
// succeeds. A successful load places the pane 2 right of Bird.
TEST_F(TableOn, AdvertisementPane) {
  LaunchOn(1280, 1024);
  ui::Element& pane = form.WebBrowser1;
  NavigateAdvertisement(ctx, "");
  EXPECT_TRUE(pane.address.empty());
  NavigateAdvertisement(ctx, "https://ads.example.test/quorral");
  EXPECT_EQ(pane.address, "https://ads.example.test/quorral");
  EXPECT_TRUE(pane.visible);
  core.onPageLoaded(true);
  EXPECT_TRUE(pane.visible);
  EXPECT_EQ(pane.left, form.Bird.left + 2);
  core.onPageLoaded(false);
  EXPECT_FALSE(pane.visible);
  core.onPageLoaded(true);  // once failed, never shown again
  EXPECT_FALSE(pane.visible);
}

// Only web addresses are opened. A file address is refused outright: nothing is navigated, the
// pane stays hidden and pageError is set.
TEST_F(TableOn, OnlyWebAddressesAreOpened) {
  LaunchOn(1280, 1024);
  NavigateAdvertisement(ctx, "file:///etc/passwd");
  EXPECT_TRUE(form.WebBrowser1.address.empty());
  EXPECT_FALSE(form.WebBrowser1.visible);
  EXPECT_TRUE(ctx.table.pageError);
}

// Slots 1, 2 and 3 of each caption button hold its normal, hover and pressed pictures, and slot 0
// shows the current one. Moving from one button straight to the other swaps both looks at once.
// Reaching the background restores the normal picture and sets ChromeIdle.
TEST_F(TableOn, CaptionButtonsHoverOneAtATimeUntilTheBackground) {
  LaunchOn(1280, 1024);
  auto move = [&](const char* family) {
    core.onMouse({MouseEvent::Kind::Move, "MainForm", family, 0, 0, 0, 0});
  };
  const int closeNormal = form.ImgClose[1].pictureId, closeHover = form.ImgClose[2].pictureId;
  const int minNormal = form.ImgMin[1].pictureId, minHover = form.ImgMin[2].pictureId;
  move("ImgClose");
  EXPECT_EQ(form.ImgClose[0].pictureId, closeHover);
  move("ImgMin");  // straight over: the look goes with the mouse
  EXPECT_EQ(form.ImgClose[0].pictureId, closeNormal);
  EXPECT_EQ(form.ImgMin[0].pictureId, minHover);
  move("window");
  EXPECT_EQ(form.ImgMin[0].pictureId, minNormal);
  EXPECT_TRUE(ctx.table.ChromeIdle);
  core.onMouse({MouseEvent::Kind::Down, "MainForm", "ImgMin", 0, 1, 0, 0});
  EXPECT_EQ(form.ImgMin[0].pictureId, form.ImgMin[3].pictureId);
  core.onMouse({MouseEvent::Kind::Click, "MainForm", "ImgMin", 0, 1, 0, 0});
  EXPECT_TRUE(form.minimised);
}

// The chat history and the quick phrases open where they cover nothing the user acts on:
// the hand at its fullest (18 cards with the kitty, raised ones included), the play
// buttons, the call row with its pass button, the bury and the view-kitty buttons.
TEST_F(TableOn, ChatWindowsOpenClearOfTheHandAndTheButtons) {
  struct Rect {
    double left, top, right, bottom;
  };
  // Strict comparisons, so rectangles that only share an edge do not count as covering.
  auto intersects = [](const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  };
  // The same fixture is launched again for the second screen size.
  for (const ScreenSize screen : {ScreenSize{1280, 1024}, ScreenSize{800, 600}}) {
    SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
    LaunchOn(screen.width, screen.height);
    // Elements are relative to the form, but the chat windows are in screen coordinates. onScreen
    // therefore adds the form's offset, and moving the form tests that the windows follow it.
    form.left = 30;  // dragged away from the corner: the places follow the window
    form.top = 12;
    ResetTable(ctx);
    auto onScreen = [&](const ui::Element& e) {
      return Rect{form.left + e.left, form.top + e.top, form.left + e.left + e.width,
                  form.top + e.top + e.height};
    };
    const ui::Element& card = form.cardImage0[0];
    // The hand's rectangle is the largest it gets. It runs from card 0 to the right edge of card
    // 17 (18 cards) and from a raised card's top, a fifth of a card above the row, down to the
    // row's bottom.
    const double raised = ctx.table.g_iHandTop - card.height / 5;
    std::vector<std::pair<std::string, Rect>> acted{
        {"hand",
         {form.left + HandRowLeft(ctx, 0), form.top + raised,
          form.left + HandRowLeft(ctx, 17) + card.width,
          form.top + ctx.table.g_iHandTop + card.height}},
        {"ImageGuo", onScreen(form.ImageGuo)},
        {"ImageGaiPai", onScreen(form.ImageGaiPai)},
        {"imgKanDiPai", onScreen(form.imgKanDiPai)}};
    for (int i = 0; i < 5; ++i)
      acted.emplace_back("Operation(" + std::to_string(i) + ")", onScreen(form.Operation[i]));
    for (int i = 0; i < 6; ++i)
      acted.emplace_back("imgJiaoZhu(" + std::to_string(i) + ")", onScreen(form.imgJiaoZhu[i]));

    // Chat, then quick phrases in the chat's place, then chat again. This way both windows have
    // been placed and are checked.
    ShowChatWindow(ctx);
    ToggleQuickPhrases(ctx);  // in the chat window's place
    ShowChatWindow(ctx);
    for (const ui::WindowModel* window : {static_cast<const ui::WindowModel*>(&ctx.Talk),
                                          static_cast<const ui::WindowModel*>(&ctx.huifu)}) {
      const Rect place{window->left, window->top, window->left + window->width,
                       window->top + window->height};
      // Over the table area, not over the window's frame or off the screen.
      EXPECT_GE(place.left, form.left + form.Pic1.left) << window->name();
      EXPECT_LE(place.right, form.left + form.Pic1.left + form.Pic1.width) << window->name();
      EXPECT_GE(place.top, form.top + form.Pic1.top) << window->name();
      for (const auto& [name, rect] : acted)
        EXPECT_FALSE(intersects(place, rect)) << window->name() << " covers " << name;
    }
  }
}

// Only the left button (1) starts a drag; button 2 requests no move.
TEST_F(TableOn, DraggingTheBarWithTheLeftButtonOnly) {
  LaunchOn(1280, 1024);
  core.onMouse({MouseEvent::Kind::Down, "MainForm", "LbMove", 0, 2, 0, 0});
  EXPECT_FALSE(form.moveRequested);
  core.onMouse({MouseEvent::Kind::Down, "MainForm", "LbMove", 0, 1, 0, 0});
  EXPECT_TRUE(form.moveRequested);
  EXPECT_EQ(form.cursor, ui::Cursor::SizeAll);
}

// While the lobby window exists, a resize of the table minimises it. Once that window is gone, the
// next resize ends the client.
TEST_F(TableOn, RestoringAfterTheLobbyClosedEndsTheClient) {
  LaunchOn(1280, 1024);
  core.onTableResized();
  EXPECT_FALSE(core.ended());
  ASSERT_FALSE(platform.windowCommands.empty());
  EXPECT_EQ(platform.windowCommands.back().command, ForeignWindowCommand::Minimise);
  platform.removeWindow(u"Harrowmere");
  core.onTableResized();
  EXPECT_TRUE(core.ended());
}

// Worked figure: on the 1280x1024 table, centring puts the notice at 8 + (1024 − width)/2, over
// the table and not the frame. Only button 1 drags the notice.
TEST_F(TableOn, AuxiliaryWindowConventions) {
  LaunchOn(1280, 1024);
  ui::WindowModel& notice = ctx.ChuPai;
  MakeTranslucent(ctx, notice);
  EXPECT_EQ(notice.opacity, 200);
  CentreOverTable(ctx, notice);
  EXPECT_DOUBLE_EQ(notice.left, 8 + (1024 - notice.width) / 2);
  DragByBackground(notice, 2);
  EXPECT_FALSE(notice.moveRequested);
  DragByBackground(notice, 1);
  EXPECT_TRUE(notice.moveRequested);
}

}  // namespace
}  // namespace quorral::testing
