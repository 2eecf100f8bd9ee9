// The score board, the running tally and the player information as windows of their own:
// drawn from their models over a launched client, and their list boxes answering clicks,
// double-clicks and the wheel through the core.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <string>
#include <vector>

#include "media/hand_records.h"
#include "media/picture_catalogue.h"
#include "media/pop_up_windows.h"
#include "qtplatform/client_windows.h"
#include "qtplatform/picture_store.h"
#include "sample_table.h"

namespace quorral {
namespace {

// The hand records go to a data folder of this test's own.
struct DataHome {
  DataHome() : saved(qgetenv("XDG_DATA_HOME")) { qputenv("XDG_DATA_HOME", dir.path().toUtf8()); }
  ~DataHome() {
    if (saved.isEmpty())
      qunsetenv("XDG_DATA_HOME");
    else
      qputenv("XDG_DATA_HOME", saved);
  }
  QTemporaryDir dir;
  QByteArray saved;
};

const std::vector<std::vector<Text>> kHandOne = {
    {u"底分：2", u"升级：1"}, {u"底分：2"},         {u"底分：2", u"升级：1"}, {u"底分：2"},
    {u"最终分：40金币"},      {u"最终分：-40金币"}, {u"最终分：40金币"},      {u"最终分：-40金币"}};

struct Seen {
  std::string window, family;
  int index;
  WindowView::MouseKind kind;
  friend bool operator==(const Seen&, const Seen&) = default;
};

class ResultWindowsViewTest : public ::testing::Test {
 protected:
  ResultWindowsViewTest() {
    for (WindowView* view : {&tally(), &board()}) {
      view->onElementMouse = [this, view, toCore = view->onElementMouse](
                                 const std::string& family, int index, int button,
                                 WindowView::MouseKind kind, double x, double y) {
        if (kind != WindowView::MouseKind::Move)
          seen.push_back({view->model().name(), family, index, kind});
        toCore(family, index, button, kind, x, y);
      };
    }
  }

  Context& ctx() { return client.ctx(); }
  WindowView& tally() { return client.windows().tally(); }
  WindowView& board() { return client.windows().scoreBoard(); }
  void enter(const std::function<void()>& work) {
    client.platform().deliver([&] { client.core().enter(work); });
    ASSERT_FALSE(client.core().ended()) << client.core().endReason();
  }

  // Hands as the settlement leaves them in the tally's five lists.
  void AddHands(int count) {
    for (int n = 1; n <= count; ++n) {
      ctx().Hero.Num.addRow(u"           " + fromUtf8(std::to_string(n)));
      for (int i = 0; i < 4; ++i) ctx().Hero.Grade[i].addRow(fromUtf8(std::to_string(n * 10 + i)));
    }
  }
  static int RowHeight(const ui::Element& list) {
    return QFontMetrics(cjkFont(list.fontSize, list.bold)).height();
  }
  // The middle of row `row` as the list shows it from its top row 0.
  QPointF RowAt(WindowView& view, const ui::Element& list, int row) {
    const QRectF r = view.windowRect(list);
    return {r.left() + 20, r.top() + RowHeight(list) * (row + 0.5)};
  }

  static void send(WindowView& view, QEvent::Type type, QPointF at, Qt::MouseButtons held) {
    QMouseEvent event(type, at, view.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &event);
  }
  static void click(WindowView& view, QPointF at) {
    send(view, QEvent::MouseButtonPress, at, Qt::LeftButton);
    send(view, QEvent::MouseButtonRelease, at, Qt::NoButton);
  }
  // As Qt delivers a double-click: a press and release, then the second press as a
  // double-click event, and its release.
  static void doubleClick(WindowView& view, QPointF at) {
    click(view, at);
    send(view, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    send(view, QEvent::MouseButtonRelease, at, Qt::NoButton);
  }

  static QImage Shot(WindowView& view) {
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  // Pixels of the window's shot that differ from its background picture, in an area.
  int Drawn(const QImage& shot, int background, const QRect& area) {
    const QImage picture =
        client.platform().pictures().image(background).convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (shot.pixel(x, y) != picture.pixel(x, y)) ++differing;
    return differing;
  }

  DataHome dataHome;
  SampleTable client{{1280, 1024}};
  std::vector<Seen> seen;
};

TEST_F(ResultWindowsViewTest, TallyIsATranslucentWindowOfItsOwnDrawingItsRowsAndSelection) {
  AddHands(3);
  enter([&] { ToggleTally(ctx()); });
  WindowView& view = tally();
  ASSERT_TRUE(view.isVisible());
  EXPECT_TRUE(view.isWindow());
  EXPECT_NE(view.window(), client.table().window());
  EXPECT_EQ(view.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_TRUE(view.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_NEAR(view.windowOpacity(), 200 / 255.0, 0.01);
  const QPoint tableArea = client.table().geometry().topLeft() + QPoint(8, 20);
  EXPECT_EQ(view.geometry(),
            QRect(tableArea + QPoint((1024 - 660) / 2, (768 - 460) / 2), QSize(660, 460)));

  // The rows are drawn over the background; below the last row the list shows it.
  const HeroModel& model = ctx().Hero;
  const QRect grade = view.windowRect(model.Grade[1]).toRect();
  const int row = RowHeight(model.Grade[1]);
  const QImage shot = Shot(view);
  EXPECT_GT(Drawn(shot, design::kTally, QRect(grade.left(), grade.top(), grade.width(), row)), 10);
  EXPECT_EQ(Drawn(shot, design::kTally,
                  QRect(grade.left(), grade.top() + 3 * row + 2, grade.width(), row)),
            0);

  // The selected row is marked across the list's width.
  ctx().Hero.Grade[1].selected = 1;
  client.windows().sync();
  const QImage selected = Shot(view);
  EXPECT_EQ(QColor(selected.pixel(grade.right() - 3, grade.top() + row + row / 2)),
            QColor(38, 92, 168));
}

TEST_F(ResultWindowsViewTest, ClickAndDoubleClickOnATallyRowReachTheCore) {
  for (int i = 0; i < kScoreBoardColumns; ++i) ctx().Score.State[i].rows = kHandOne[i];
  ASSERT_TRUE(SaveHandRecord(ctx(), 1, ctx().Score.State));
  for (ui::Element* list : ctx().Score.State) list->clearRows();
  AddHands(2);
  enter([&] { ToggleTally(ctx()); });
  HeroModel& model = ctx().Hero;

  // A click on row 1 of one result list: that list selects it, the core the other four.
  click(tally(), RowAt(tally(), model.Grade[2], 1));
  for (const ui::Element* list : {&model.Num, &model.Grade[0], &model.Grade[2], &model.Grade[3]})
    EXPECT_EQ(list->selected, 1) << list->family << list->index;
  // Below the last row the selection stays.
  click(tally(), RowAt(tally(), model.Grade[2], 5));
  EXPECT_EQ(model.Grade[2].selected, 1);

  seen.clear();
  doubleClick(tally(), RowAt(tally(), model.Num, 0));
  using K = WindowView::MouseKind;
  const std::vector<Seen> reported = {
      {"Hero", "Num", 0, K::Down}, {"Hero", "Num", 0, K::Up},          {"Hero", "Num", 0, K::Click},
      {"Hero", "Num", 0, K::Down}, {"Hero", "Num", 0, K::DoubleClick}, {"Hero", "Num", 0, K::Up}};
  EXPECT_EQ(seen, reported);
  for (const ui::Element* list : {&model.Num, &model.Grade[1], &model.Grade[3]})
    EXPECT_EQ(list->selected, 0);

  // The board of hand 1, in its own window, its lines drawn.
  ASSERT_TRUE(board().isVisible());
  EXPECT_EQ(ctx().Score.State[0].rows, kHandOne[0]);
  EXPECT_NEAR(board().windowOpacity(), 200 / 255.0, 0.01);
  const QRect column = board().windowRect(ctx().Score.State[0]).toRect();
  EXPECT_GT(Drawn(Shot(board()), design::kScoreBoard,
                  QRect(column.topLeft(), QSize(column.width(), RowHeight(ctx().Score.State[0])))),
            10);
  // Its corner picture puts it away.
  const QPointF corner = board().windowRect(ctx().Score.Image1[1]).center();
  click(board(), corner);
  EXPECT_FALSE(board().isVisible());
  EXPECT_EQ(seen.back(), (Seen{"Score", "Image1", 1, K::Click}));
}

TEST_F(ResultWindowsViewTest, TheWheelScrollsEveryTallyListTogether) {
  AddHands(40);
  enter([&] { ToggleTally(ctx()); });
  HeroModel& model = ctx().Hero;
  // The first showing has the latest hands in view.
  const int shown = static_cast<int>(model.Num.height) / RowHeight(model.Num);
  const QImage last = Shot(tally());

  const QPointF at = RowAt(tally(), model.Grade[0], 1);
  QWheelEvent wheel(at, tally().mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&tally(), &wheel);
  for (const ui::Element* list : {&model.Num, &model.Grade[0], &model.Grade[3]})
    EXPECT_EQ(list->topRow, 40 - shown - 3) << list->family << list->index;
  client.windows().sync();
  EXPECT_NE(Shot(tally()), last);
}

TEST_F(ResultWindowsViewTest, PlayerInformationStandsBesideTheFaceWithTheProfile) {
  ctx().seating.profiles[2].displayName = u"小卡";
  ctx().seating.profiles[2].location = u"北京";
  enter([&] { ShowPlayerInformation(ctx(), 2, false); });
  WindowView& view = client.windows().playerInformation();
  ASSERT_TRUE(view.isVisible());
  const QPoint tableArea = client.table().geometry().topLeft() + QPoint(8, 20);
  EXPECT_EQ(view.geometry().topLeft(), tableArea + QPoint(341, 84));
  EXPECT_NEAR(view.windowOpacity(), 200 / 255.0, 0.01);
  const QRect name = view.windowRect(ctx().Information.Inf[0]).toRect();
  EXPECT_GT(Drawn(Shot(view), design::kInformation, name), 10);
}

// A result window lets go of its decoded background while hidden and, shown again, draws
// the same pixels as at its first showing.
TEST_F(ResultWindowsViewTest, AHiddenResultWindowHoldsNoBackgroundAndDrawsTheSameAgain) {
  AddHands(3);
  struct Case {
    const char* name;
    WindowView& view;
    int background;
    std::function<void()> toggle, hide;
  };
  const Case cases[] = {
      {"score board", board(), design::kScoreBoard, [&] { ToggleScoreBoard(ctx()); },
       [&] { HideScoreBoard(ctx()); }},
      {"tally", tally(), design::kTally, [&] { ToggleTally(ctx()); }, [&] { HideTally(ctx()); }},
  };
  PictureStore& pictures = client.platform().pictures();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    enter(c.toggle);
    ASSERT_TRUE(c.view.isVisible());
    const QImage first = Shot(c.view);
    EXPECT_TRUE(pictures.holds(c.background));

    enter(c.hide);
    ASSERT_FALSE(c.view.isVisible());
    EXPECT_FALSE(pictures.holds(c.background));
    EXPECT_FALSE(pictures.holdsSharp(c.background));

    enter(c.toggle);
    ASSERT_TRUE(c.view.isVisible());
    EXPECT_EQ(Shot(c.view), first);
    EXPECT_TRUE(pictures.holds(c.background));
    enter(c.hide);
  }
}

}  // namespace
}  // namespace quorral
