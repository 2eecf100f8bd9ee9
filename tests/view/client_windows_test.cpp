// The client's windows wired to a real core on the Qt platform: a launched client on a
// 1280 x 1024 screen (a framed table), driven by mouse and window events as Qt delivers
// them, and judged by the model and by the pixels.
#include "qtplatform/client_windows.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "chat/speak_box.h"
#include "event_loop.h"
#include "media/dialogs.h"
#include "media/notices.h"
#include "media/picture_catalogue.h"
#include "qtplatform/picture_store.h"
#include "sample_table.h"

namespace quorral {
namespace {

struct Seen {
  std::string window, family;
  int index, button;
  WindowView::MouseKind kind;
  friend bool operator==(const Seen&, const Seen&) = default;
};

class ClientWindowsTest : public ::testing::Test {
 protected:
  ClientWindowsTest() {
    // Listens in on the mouse events on their way to the core.
    for (WindowView* view : {&table(), &notice()}) {
      view->onElementMouse = [this, view, toCore = view->onElementMouse](
                                 const std::string& family, int index, int button,
                                 WindowView::MouseKind kind, double x, double y) {
        seen.push_back({view->model().name(), family, index, button, kind});
        toCore(family, index, button, kind, x, y);
      };
    }
  }

  WindowView& table() { return client.table(); }
  WindowView& notice() { return client.windows().illegalPlayNotice(); }
  MainFormModel& form() { return client.ctx().MainForm; }
  QPointF centre(WindowView& view, const ui::Element& e) { return view.windowRect(e).center(); }

  static void send(WindowView& view, QEvent::Type type, QPointF at, Qt::MouseButton button,
                   Qt::MouseButtons held) {
    QMouseEvent event(type, at, view.mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &event);
  }
  static void move(WindowView& view, QPointF at) {
    send(view, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
  }
  static void press(WindowView& view, QPointF at, Qt::MouseButton button = Qt::LeftButton) {
    send(view, QEvent::MouseButtonPress, at, button, button);
  }
  static void release(WindowView& view, QPointF at, Qt::MouseButton button = Qt::LeftButton) {
    send(view, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
  }

  SampleTable client{{1280, 1024}};
  std::vector<Seen> seen;
};

TEST_F(ClientWindowsTest, TableWindowIsFramelessAndDrawsItsOwnFrame) {
  EXPECT_TRUE(table().windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(notice().windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(notice().windowFlags() & Qt::WindowType_Mask, Qt::Tool);
  ASSERT_EQ(table().size(), QSize(1040, 796));

  const QImage shot = table().grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage frame =
      client.platform().pictures().image(design::kFrame).convertToFormat(QImage::Format_RGB32);
  // The edges come from the frame picture's slices, stretched along them.
  for (const QPoint at : {QPoint(3, 400), QPoint(1036, 100), QPoint(520, 793)}) {
    SCOPED_TRACE(at.x());
    const QPoint source = at.x() < 8       ? QPoint(at.x(), 100)
                          : at.x() >= 1032 ? QPoint(at.x() - 1032 + 38, 100)
                                           : QPoint(12, 212 + at.y() - 788);
    EXPECT_EQ(shot.pixel(at), frame.pixel(source));
  }
  // The caption's buttons and icon are drawn from their own pictures, where those are opaque.
  for (const ui::Element* e : {&form().ImgClose[0], &form().ImgMin[0], &form().ImgIcon}) {
    SCOPED_TRACE(e->family);
    const QImage picture =
        client.platform().pictures().image(e->pictureId).convertToFormat(QImage::Format_ARGB32);
    const QRectF r = table().windowRect(*e);
    ASSERT_EQ(picture.size(), r.size().toSize());
    const QPoint origin(static_cast<int>(std::lround(r.left())),
                        static_cast<int>(std::lround(r.top())));
    int compared = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        if (qAlpha(picture.pixel(x, y)) != 255) continue;
        ++compared;
        ASSERT_EQ(shot.pixel(origin + QPoint(x, y)), picture.pixel(x, y) | 0xff000000u)
            << x << "," << y;
      }
    EXPECT_GT(compared, picture.width() * picture.height() / 2);
  }
}

TEST_F(ClientWindowsTest, CaptionButtonsLightUpAndGoBackThroughTheCore) {
  const ui::Element& close = form().ImgClose[0];
  ASSERT_EQ(close.pictureId, design::kClose);
  move(table(), centre(table(), close));
  EXPECT_EQ(close.pictureId, design::kClose + 1);
  // Over nothing but the frame, the mouse is over the window itself.
  move(table(), QPointF(3, 400));
  EXPECT_EQ(seen.back().family, "window");
  EXPECT_EQ(close.pictureId, design::kClose);
}

struct MinimiseCase {
  const char* what;
  Qt::MouseButton button;
  bool releaseAway;  // released over the drag bar instead of the button
  bool minimises;
};

TEST(ClientWindowsMinimise, LeftClickOnTheMinimiseButtonMinimisesThroughTheCore) {
  const std::vector<MinimiseCase> cases = {
      {"left click", Qt::LeftButton, false, true},
      {"left press released elsewhere", Qt::LeftButton, true, false},
      {"right click", Qt::RightButton, false, false},
  };
  for (const MinimiseCase& c : cases) {
    SCOPED_TRACE(c.what);
    SampleTable client({1280, 1024});
    WindowView& table = client.table();
    MainFormModel& form = client.ctx().MainForm;
    const QPointF button = table.windowRect(form.ImgMin[0]).center();
    const QPointF away = table.windowRect(form.LbMove).center();

    QMouseEvent down(QEvent::MouseButtonPress, button, table.mapToGlobal(button), c.button,
                     c.button, Qt::NoModifier);
    QCoreApplication::sendEvent(&table, &down);
    EXPECT_EQ(form.ImgMin[0].pictureId, design::kMinimise + 2);  // pressed look
    const QPointF at = c.releaseAway ? away : button;
    QMouseEvent up(QEvent::MouseButtonRelease, at, table.mapToGlobal(at), c.button, Qt::NoButton,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(&table, &up);

    EXPECT_EQ(form.minimised, c.minimises);
    EXPECT_EQ(table.isMinimized(), c.minimises);
    runFor(30);
    EXPECT_FALSE(client.core().ended()) << client.core().endReason();
  }
}

TEST_F(ClientWindowsTest, HiddenElementLetsTheClickThroughToTheTable) {
  ui::Element& card = form().cardImage0[3];
  card.moveTo(400, 300);
  card.visible = false;
  table().sync();
  const QPointF at = centre(table(), card);
  press(table(), at);
  release(table(), at);
  using K = WindowView::MouseKind;
  const std::vector<Seen> through = {{"MainForm", "Pic1", 0, 1, K::Down},
                                     {"MainForm", "Pic1", 0, 1, K::Up},
                                     {"MainForm", "Pic1", 0, 1, K::Click}};
  EXPECT_EQ(seen, through);

  seen.clear();
  card.visible = true;
  table().sync();
  press(table(), at);
  release(table(), at);
  ASSERT_EQ(seen.size(), 3u);
  for (const Seen& s : seen) EXPECT_EQ(s.family + std::to_string(s.index), "cardImage03");
}

// On a 1920 x 1080 screen the whole table is shown a quarter larger (1.25 is the largest
// quarter step at which 1040 x 796 fits 1080 lines); a click where a card is drawn reaches
// that card, and a window the table owns is shown at the same scale.
TEST(ClientWindowsOnALargeScreen, TableIsShownLargerAndClicksFindWhatIsDrawnThere) {
  SampleTable client{{1920, 1080}};
  WindowView& table = client.table();
  MainFormModel& form = client.ctx().MainForm;
  std::vector<std::string> clicked;
  table.onElementMouse = [&, toCore = table.onElementMouse](const std::string& family, int index,
                                                            int button, WindowView::MouseKind kind,
                                                            double x, double y) {
    if (kind == WindowView::MouseKind::Click) clicked.push_back(family + std::to_string(index));
    toCore(family, index, button, kind, x, y);
  };
  EXPECT_EQ(form.width, 1040);
  EXPECT_EQ(form.height, 796);
  EXPECT_EQ(table.scale(), 1.25);
  EXPECT_EQ(table.geometry(), QRect(0, 0, 1300, 995));

  ui::Element& card = form.cardImage0[3];
  card.moveTo(400, 300);
  card.visible = true;
  table.sync();
  const QPointF at = table.widgetRect(card).center();
  EXPECT_NEAR(at.x(), (8 + 400 + card.width / 2) * 1.25, 1);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, at, table.mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&table, &event);
  }
  EXPECT_EQ(clicked, std::vector<std::string>{"cardImage03"});

  // Dragged on the screen, the table's model follows in its own pixels; the notice is
  // centred over the table there, at the table's scale.
  table.move(100, 60);
  EXPECT_EQ(form.left, 80);
  EXPECT_EQ(form.top, 48);
  WindowView& notice = client.windows().illegalPlayNotice();
  client.platform().deliver(
      [&] { client.core().enter([&] { ShowIllegalPlayNotice(client.ctx(), u"须跟主牌"); }); });
  ASSERT_TRUE(notice.isVisible());
  EXPECT_EQ(notice.geometry(), QRect(std::lround((80 + 8 + (1024 - 260) / 2) * 1.25),
                                     std::lround((48 + 20 + (768 - 100) / 2) * 1.25),
                                     std::lround(260 * 1.25), std::lround(100 * 1.25)));
}

TEST_F(ClientWindowsTest, DragBarHandsTheMoveToTheWindowManagerAndRequestsAreOneShot) {
  const QPointF bar = centre(table(), form().LbMove);
  press(table(), bar);
  // The core asked for a move with the four-way cursor; the view carried it out once.
  EXPECT_EQ(form().cursor, ui::Cursor::SizeAll);
  EXPECT_EQ(table().cursor().shape(), Qt::SizeAllCursor);
  EXPECT_FALSE(form().moveRequested);
  release(table(), bar);
  move(table(), bar);
  EXPECT_EQ(table().cursor().shape(), Qt::ArrowCursor);

  form().raiseRequested = true;
  form().moveRequested = true;
  client.windows().sync();
  EXPECT_FALSE(form().raiseRequested);
  EXPECT_FALSE(form().moveRequested);
}

TEST_F(ClientWindowsTest, WindowStateChangesReachTheCore) {
  // Minimised by the desktop: the model follows, and the core hears of it.
  table().showMinimized();
  EXPECT_TRUE(form().minimised);
  runFor(50);
  EXPECT_FALSE(client.core().ended());
  // Restored: the core minimises the lobby again, and without one the client ends.
  table().showNormal();
  ASSERT_TRUE(runUntil([&] { return client.core().ended(); }));
  EXPECT_EQ(client.core().endReason(), "the lobby window is gone");
}

TEST_F(ClientWindowsTest, ActivationGivesTheKeysToTheChatLine) {
  form().focus = nullptr;
  table().activateWindow();
  ASSERT_TRUE(runUntil([&] { return form().focus == &form().Chat; }));
  EXPECT_EQ(table().keyFocus(), &form().Chat);
  QLineEdit* chat = table().textBox(form().Chat);
  ASSERT_NE(chat, nullptr);
  EXPECT_TRUE(chat->hasFocus());
  // A click on the table leaves the keys with the chat line.
  QTest::mouseClick(&table(), Qt::LeftButton, {}, centre(table(), form().Pic1).toPoint());
  EXPECT_TRUE(chat->hasFocus());
}

TEST_F(ClientWindowsTest, ChineseTypedIntoTheChatLineGoesThroughTheCore) {
  std::vector<std::string> edits;
  table().onTextChanged = [&, toCore = table().onTextChanged](const ui::Element& e) {
    edits.push_back(e.family + std::to_string(e.index));
    toCore(e);
  };
  QLineEdit* chat = table().textBox(form().Chat);
  ASSERT_NE(chat, nullptr);
  EXPECT_TRUE(chat->isVisible());
  EXPECT_EQ(QRectF(chat->geometry()), table().windowRect(form().Chat));
  QTest::keyClicks(chat, QStringLiteral("hi "));
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("大家好"));
  QCoreApplication::sendEvent(chat, &commit);
  EXPECT_EQ(form().Chat.text, u"hi 大家好");
  EXPECT_EQ(form().Chat.caret, 6);
  EXPECT_EQ(edits, std::vector<std::string>(4, "Chat0"));
  EXPECT_FALSE(client.core().ended()) << client.core().endReason();
}

TEST_F(ClientWindowsTest, AuxiliaryWindowFollowsItsModel) {
  ChuPaiModel& model = client.ctx().ChuPai;
  EXPECT_FALSE(notice().isVisible());
  // Dragged away by the user first: the table's model follows the window.
  table().move(100, 60);
  EXPECT_EQ(form().left, 100);
  EXPECT_EQ(form().top, 60);
  client.platform().deliver(
      [&] { client.core().enter([&] { ShowIllegalPlayNotice(client.ctx(), u"须跟主牌"); }); });
  ASSERT_TRUE(notice().isVisible());
  // Centred over the table area where it now is, in screen coordinates, above other windows.
  EXPECT_EQ(notice().geometry(),
            QRect(100 + 8 + (1024 - 260) / 2, 60 + 20 + (768 - 100) / 2, 260, 100));
  EXPECT_TRUE(notice().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  const QImage background =
      client.platform().pictures().image(design::kNotice).convertToFormat(QImage::Format_RGB32);
  const QImage shot = notice().grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(shot.pixel(4, 50), background.pixel(4, 50));

  model.left = 100;
  model.top = 120;
  model.opacity = 200;
  client.windows().sync();
  EXPECT_EQ(notice().geometry().topLeft(), QPoint(100, 120));
  EXPECT_NEAR(notice().windowOpacity(), 200 / 255.0, 0.01);

  // Clicks on it go to the core under its own name; its close label puts it away.
  const QPointF label2 = notice().windowRect(model.Label2).center();
  press(notice(), label2);
  release(notice(), label2);
  EXPECT_TRUE(notice().isVisible());
  const QPointF label1 = notice().windowRect(model.Label1).center();
  press(notice(), label1);
  release(notice(), label1);
  EXPECT_FALSE(model.visible);
  EXPECT_FALSE(notice().isVisible());
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), (Seen{"ChuPai", "Label1", 0, 1, WindowView::MouseKind::Click}));
}

TEST_F(ClientWindowsTest, ExitDialogIsItsOwnWindowAndItsOkReachesTheCore) {
  WindowView& dialog = client.windows().exitDialog();
  FrmExitModel& model = client.ctx().frmExit;
  dialog.onElementMouse = [this, &dialog, toCore = dialog.onElementMouse](
                              const std::string& family, int index, int button,
                              WindowView::MouseKind kind, double x, double y) {
    seen.push_back({dialog.model().name(), family, index, button, kind});
    toCore(family, index, button, kind, x, y);
  };
  EXPECT_FALSE(dialog.isVisible());
  client.platform().deliver([&] { client.core().enter([&] { ShowExitDialog(client.ctx()); }); });
  ASSERT_TRUE(dialog.isVisible());

  // A frameless top-level window of its own, centred over the table area, translucent.
  EXPECT_TRUE(dialog.isWindow());
  EXPECT_NE(dialog.window(), table().window());
  EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(dialog.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
  const QPoint tableArea = table().geometry().topLeft() + QPoint(8, 20);
  EXPECT_EQ(dialog.geometry(),
            QRect(tableArea + QPoint((1024 - 320) / 2, (768 - 150) / 2), QSize(320, 150)));
  EXPECT_NEAR(dialog.windowOpacity(), 200 / 255.0, 0.01);

  // Drawn from its model: the background, and the OK button's picture where it is opaque.
  const QImage shot = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage background =
      client.platform().pictures().image(design::kDialog).convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(shot.pixel(4, 140), background.pixel(4, 140));
  const QImage ok = client.platform()
                        .pictures()
                        .image(model.pbCloseMe.pictureId)
                        .convertToFormat(QImage::Format_ARGB32);
  const QPoint okAt = dialog.windowRect(model.pbCloseMe).topLeft().toPoint();
  const QPoint middle(ok.width() / 2, ok.height() / 2);
  ASSERT_EQ(qAlpha(ok.pixel(middle)), 255);
  EXPECT_EQ(shot.pixel(okAt + middle), ok.pixel(middle) | 0xff000000u);

  // OK goes to the core under the dialog's name, and the core leaves the table: with no
  // lobby window beside this test, leaving ends the client.
  const QPointF button = dialog.windowRect(model.pbCloseMe).center();
  press(dialog, button);
  release(dialog, button);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), (Seen{"frmExit", "pbCloseMe", 0, 1, WindowView::MouseKind::Click}));
  EXPECT_FALSE(model.visible);
  EXPECT_TRUE(client.core().ended());
  EXPECT_EQ(client.core().endReason(), "no lobby window to return to");
}

// Only the table's view is made at the start, on the display at once (the lobby finds it
// by its title); an auxiliary window's view is made the first time the core shows it,
// wired to the core, and kept once it is hidden again.
TEST(ClientWindowsStartTest, AuxiliaryViewsAreMadeWhenTheirWindowsAreFirstShown) {
  SampleTable client{{1280, 1024}};
  Context& ctx = client.ctx();
  ClientWindows& windows = client.windows();
  EXPECT_EQ(windows.existingView(ctx.MainForm), &client.table());
  EXPECT_TRUE(client.table().testAttribute(Qt::WA_WState_Created));
  std::vector<const ui::WindowModel*> auxiliaries{
      &ctx.ChuPai, &ctx.frmExit,     &ctx.frmOtherExit, &ctx.frmTishi, &ctx.frmMingXi, &ctx.Score,
      &ctx.Hero,   &ctx.Information, &ctx.VosSet,       &ctx.Talk,     &ctx.huifu};
  for (const FrmSpeakBoxModel& bubble : ctx.frmSpeakBox) auxiliaries.push_back(&bubble);
  for (const ui::WindowModel* model : auxiliaries)
    EXPECT_EQ(windows.existingView(*model), nullptr) << model->name();

  // A hidden window's one-shot requests go as they would with a hidden view: the first
  // showing neither raises nor moves it on an old request.
  ctx.frmExit.moveRequested = true;
  windows.sync();
  EXPECT_FALSE(ctx.frmExit.moveRequested);
  EXPECT_EQ(windows.existingView(ctx.frmExit), nullptr);

  client.platform().deliver([&] { client.core().enter([&] { ShowExitDialog(ctx); }); });
  const WindowView* dialog = windows.existingView(ctx.frmExit);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->parentWidget(), &client.table());
  EXPECT_TRUE(dialog->onElementMouse);
  EXPECT_EQ(&windows.exitDialog(), dialog);
  for (const ui::WindowModel* model : auxiliaries) {
    if (model != &ctx.frmExit) {
      EXPECT_EQ(windows.existingView(*model), nullptr) << model->name();
    }
  }

  client.platform().deliver([&] { client.core().enter([&] { ctx.frmExit.visible = false; }); });
  EXPECT_EQ(windows.existingView(ctx.frmExit), dialog);
  EXPECT_FALSE(dialog->isVisible());

  // A bubble made by its first phrase takes neither the keys nor the mouse from the start.
  client.platform().deliver([&] {
    client.core().enter([&] {
      CreateSpeakBox(ctx, 1);
      ShowSpeakBox(ctx, 1, u"合作愉快！", 210, 8, 4, 2000);
    });
  });
  const WindowView* bubble = windows.existingView(ctx.frmSpeakBox[1]);
  ASSERT_NE(bubble, nullptr);
  EXPECT_TRUE(bubble->isVisible());
  EXPECT_TRUE(bubble->windowFlags().testFlag(Qt::WindowTransparentForInput));
  EXPECT_TRUE(bubble->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
  EXPECT_TRUE(bubble->testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_EQ(windows.existingView(ctx.frmSpeakBox[0]), nullptr);
}

}  // namespace
}  // namespace quorral
