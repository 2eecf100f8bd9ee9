#include "qtplatform/window_view.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QWindow>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/main_form.h"
#include "media/picture_catalogue.h"
#include "qtplatform/picture_store.h"

namespace quorral {
namespace {

// The table as the layout leaves it on a large screen: a frame around the table area,
// so table coordinates and window coordinates differ.
class WindowViewTest : public ::testing::Test {
 protected:
  WindowViewTest() {
    model.width = 1040;
    model.height = 796;
    model.Pic1.place(8, 20, 1024, 768);
    model.visible = false;
  }

  QImage render() {
    view.sync();
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
  }

  // The window rectangle of a table element.
  QRect onWindow(const ui::Element& e) { return view.windowRect(e).toRect(); }

  static bool sameIn(const QImage& a, const QImage& b, const QRect& area) {
    return a.copy(area) == b.copy(area);
  }

  MainFormModel model;
  PictureStore pictures;
  WindowView view{model, pictures};
};

TEST_F(WindowViewTest, WindowTakesCaptionGeometryAndStateFromTheModel) {
  model.caption = u"Quorral 自定义桌";
  model.left = 10.4;
  model.top = 20.6;
  model.width = 1040.5;
  model.height = 795.4;
  view.sync();
  ASSERT_NE(view.windowHandle(), nullptr);  // native from the start: the lobby can find it
  EXPECT_EQ(view.windowHandle()->title(), QStringLiteral("Quorral 自定义桌"));
  EXPECT_EQ(view.geometry(), QRect(10, 21, 1041, 795));
  EXPECT_FALSE(view.isVisible());

  model.visible = true;
  model.opacity = 128;
  model.left = 30;
  view.sync();
  EXPECT_TRUE(view.isVisible());
  EXPECT_EQ(view.geometry().left(), 30);
  EXPECT_NEAR(view.windowOpacity(), 128 / 255.0, 0.01);

  model.minimised = true;
  view.sync();
  EXPECT_TRUE(view.isMinimized());
  model.minimised = false;
  view.sync();
  EXPECT_FALSE(view.isMinimized());

  // Qt gives "[*]" in a title a meaning of its own; the caption must reach the window as it is.
  model.caption = u"牌桌[*]";
  view.sync();
  EXPECT_EQ(view.windowHandle()->title(), QStringLiteral("牌桌[*]"));

  // Minimised from outside, the model follows, so the core can restore it again.
  view.showMinimized();
  EXPECT_TRUE(model.minimised);
  model.minimised = false;
  view.sync();
  EXPECT_FALSE(view.isMinimized());
}

TEST_F(WindowViewTest, DrawsVisibleElementsAndNothingOfHiddenOnes) {
  ui::Element& below = model.imgBaopai;  // a picture, in table coordinates
  ui::Element& above = model.ImageGaiPai;
  below.place(100, 100, 90, 120);
  below.pictureId = 5;
  below.visible = false;
  above.place(120, 110, 60, 40);
  above.pictureId = 9;
  above.visible = false;
  model.bringToFront(above);
  const QImage bare = render();

  below.visible = true;
  const QImage withBelow = render();
  const QRect belowRect = onWindow(below);
  EXPECT_EQ(belowRect.topLeft(), QPoint(108, 120));  // offset by the table area
  EXPECT_FALSE(sameIn(bare, withBelow, belowRect));
  // Placed in table coordinates: where the same numbers would put it on the window, above
  // the table area's offset, nothing is drawn.
  EXPECT_TRUE(sameIn(bare, withBelow, QRect(100, 100, 90, 19)));

  // A hidden picture above changes nothing; shown, it does.
  EXPECT_EQ(render(), withBelow);
  above.visible = true;
  EXPECT_FALSE(sameIn(render(), withBelow, onWindow(above)));
}

// A paint of part of the window (the blink of a text box's caret) draws there what a
// whole paint does: the elements it crosses, those it only touches, the table's edge.
TEST_F(WindowViewTest, PaintingPartOfTheWindowDrawsWhatAWholePaintDrawsThere) {
  model.imgBaopai.place(100, 100, 90, 120);
  model.imgBaopai.pictureId = 5;
  model.imgBaopai.stretch = true;
  model.imgBaopai.visible = true;
  model.Location.place(300, 300, 200, 30);
  model.Location.text = u"正在连接";
  const QImage whole = render();
  for (const QRect& part :
       {QRect(150, 150, 8, 16), QRect(100, 110, 20, 30), QRect(192, 170, 20, 20),
        QRect(350, 315, 8, 16), QRect(0, 0, 30, 40), QRect(1020, 770, 20, 26)}) {
    const QImage painted = view.grab(part).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(painted, whole.copy(part)) << part.x() << "," << part.y();
  }
}

TEST_F(WindowViewTest, ChineseTextIsDrawnWithRealGlyphs) {
  ui::Element& label = model.Location;
  label.place(300, 300, 200, 30);
  label.fontSize = 12;
  label.text.clear();
  const QImage empty = render();
  label.text = u"正在连接";
  const QImage first = render();
  label.text = u"服务器房";
  const QImage second = render();
  const QRect area = onWindow(label);
  EXPECT_FALSE(sameIn(empty, first, area));
  // Missing glyphs are drawn as the same empty box for every character.
  EXPECT_FALSE(sameIn(first, second, area));
}

TEST_F(WindowViewTest, ListBoxShowsRowsFromItsTopRowAndMarksTheSelection) {
  ui::Element& list = model.Sysmsg[0];
  // Room for two rows.
  const int rowHeight = QFontMetrics(cjkFont(list.fontSize)).height();
  list.place(312, 400, 281, 2 * rowHeight + rowHeight / 2);
  list.rows = {u"第一行", u"第二行", u"第三行"};
  list.topRow = 1;
  list.selected = -1;
  const QImage scrolled = render();
  list.rows = {u"第二行", u"第三行"};
  list.topRow = 0;
  const QImage fromTop = render();
  const QRect area = onWindow(list);
  EXPECT_TRUE(sameIn(scrolled, fromTop, area));
  // As a list control, it scrolls no further than to show its last page whole.
  list.rows = {u"第一行", u"第二行", u"第三行"};
  list.topRow = 2;
  EXPECT_TRUE(sameIn(render(), fromTop, area));
  list.rows = {u"第二行", u"第三行"};
  list.topRow = 0;

  // The selected row is marked across its whole width, also where it has no text.
  list.selected = 1;
  const QImage selected = render();
  const QRect rightEnd(area.right() - 20, area.top(), 20, area.height());
  EXPECT_FALSE(sameIn(fromTop, selected, rightEnd));
}

struct HitCase {
  const char* what;
  QPointF point;       // window coordinates
  const char* family;  // nullptr: nothing
  int index;
};

TEST_F(WindowViewTest, MouseGoesToTheTopmostVisibleEnabledElement) {
  model.imgBaopai.place(100, 100, 90, 120);  // table coordinates
  model.imgBaopai.pictureId = 5;
  model.imgBaopai.visible = true;
  model.ImageGaiPai.place(100, 100, 90, 60);  // above it, hidden
  model.ImageGaiPai.visible = false;
  model.bringToFront(model.ImageGaiPai);
  model.lab_JiShu.place(100, 160, 90, 60);  // above it, disabled
  model.lab_JiShu.visible = true;
  model.lab_JiShu.enabled = false;
  model.bringToFront(model.lab_JiShu);
  model.lcaption.place(0, 0, 1040, 20);  // the caption strip, window coordinates
  model.lcaption.visible = true;
  model.Time_Img.place(500, 760, 81, 38);  // reaches below the table area
  model.Time_Img.visible = true;
  model.bringToFront(model.Time_Img);

  const std::vector<HitCase> cases = {
      {"under a hidden picture", {150, 140}, "imgBaopai", 0},
      {"under a disabled label", {150, 200}, "imgBaopai", 0},
      {"bare table", {600, 300}, "Pic1", 0},
      {"caption strip", {600, 10}, "lcaption", 0},
      {"frame edge", {3, 300}, nullptr, 0},
      {"table element inside the table", {520, 785}, "Time_Img", 0},
      {"table element beyond the table", {520, 790}, nullptr, 0},
  };
  for (const HitCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ui::Element* hit = view.elementAt(c.point);
    if (c.family == nullptr) {
      EXPECT_EQ(hit, nullptr);
      continue;
    }
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->family, c.family);
    EXPECT_EQ(hit->index, c.index);
  }
}

TEST_F(WindowViewTest, MouseEventsReachTheHookAndStayWithThePressedElement) {
  model.imgBaopai.place(100, 100, 90, 120);
  model.imgBaopai.visible = true;
  struct Seen {
    std::string family;
    int index, button;
    WindowView::MouseKind kind;
    double x, y;
  };
  std::vector<Seen> seen;
  view.onElementMouse = [&](const std::string& family, int index, int button,
                            WindowView::MouseKind kind, double x, double y) {
    seen.push_back({family, index, button, kind, x, y});
  };
  view.sync();

  const QPointF press(118, 130);  // table (110, 110): 10, 10 into the picture
  QMouseEvent down(QEvent::MouseButtonPress, press, view.mapToGlobal(press), Qt::RightButton,
                   Qt::RightButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&view, &down);
  const QPointF away(600, 400);
  QMouseEvent up(QEvent::MouseButtonRelease, away, view.mapToGlobal(away), Qt::RightButton,
                 Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&view, &up);

  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].family, "imgBaopai");
  EXPECT_EQ(seen[0].button, 2);
  EXPECT_EQ(seen[0].kind, WindowView::MouseKind::Down);
  EXPECT_DOUBLE_EQ(seen[0].x, 10);
  EXPECT_DOUBLE_EQ(seen[0].y, 10);
  // Released over the bare table, the release still belongs to the pressed picture.
  EXPECT_EQ(seen[1].family, "imgBaopai");
  EXPECT_EQ(seen[1].kind, WindowView::MouseKind::Up);
}

struct ClickCase {
  const char* what;
  QPointF press, release;  // window coordinates
  Qt::MouseButton button;
  std::vector<std::string> seen;  // family and kind of each event, in order
};

TEST_F(WindowViewTest, ClickIsALeftPressAndReleaseOnTheSameElement) {
  model.imgBaopai.place(100, 100, 90, 120);
  model.imgBaopai.visible = true;
  view.sync();
  const QPointF picture(150, 160), table(600, 400), frame(3, 400);
  const std::vector<ClickCase> cases = {
      {"left on a picture",
       picture,
       picture,
       Qt::LeftButton,
       {"imgBaopai Down", "imgBaopai Up", "imgBaopai Click"}},
      {"left released elsewhere",
       picture,
       table,
       Qt::LeftButton,
       {"imgBaopai Down", "imgBaopai Up"}},
      {"right on a picture", picture, picture, Qt::RightButton, {"imgBaopai Down", "imgBaopai Up"}},
      {"left on the frame",
       frame,
       frame,
       Qt::LeftButton,
       {"window Down", "window Up", "window Click"}},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> seen;
    view.onElementMouse = [&](const std::string& family, int, int, WindowView::MouseKind kind,
                              double, double) {
      const char* kinds[] = {"Down", "Up", "Move", "Click"};
      seen.push_back(family + " " + kinds[static_cast<int>(kind)]);
    };
    QMouseEvent down(QEvent::MouseButtonPress, c.press, view.mapToGlobal(c.press), c.button,
                     c.button, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, c.release, view.mapToGlobal(c.release), c.button,
                   Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &up);
    EXPECT_EQ(seen, c.seen);
  }
}

TEST_F(WindowViewTest, FirstFrameIsReportedOnce) {
  int frames = 0;
  view.onFirstFrame = [&] { ++frames; };
  model.visible = true;
  view.sync();
  QElapsedTimer clock;
  clock.start();
  while (frames == 0 && clock.elapsed() < 3000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(frames, 1);
  view.repaint();
  QCoreApplication::processEvents();
  EXPECT_EQ(frames, 1);
}

// The ace of spades: a card with a wide plain margin and transparent corners.
constexpr int kCard = 62;

TEST_F(WindowViewTest, PictureIsStretchedToItsElementOrDrawnAtItsOwnSize) {
  const QImage card = pictures.image(kCard).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(card.size(), QSize(90, 120));
  ui::Element& e = model.imgBaopai;
  e.visible = true;
  e.pictureId = 0;
  e.place(100, 100, 200, 200);
  const QImage bare = render();

  // At its own size, from the top-left corner; the rest of the element shows the table.
  e.pictureId = kCard;
  e.stretch = false;
  const QImage natural = render();
  const QRect at = onWindow(e);
  const QRect inside(10, 10, 70, 100);  // clear of the transparent corners
  EXPECT_EQ(natural.copy(inside.translated(at.topLeft())), card.copy(inside));
  EXPECT_TRUE(sameIn(bare, natural, QRect(at.left() + 90, at.top(), 110, 200)));
  EXPECT_TRUE(sameIn(bare, natural, QRect(at.left(), at.top() + 120, 200, 80)));

  // Stretched, it fills the element: its lower right corner is card, not table, and the
  // pip in the card's middle moves to the element's middle.
  e.stretch = true;
  const QImage stretched = render();
  EXPECT_FALSE(sameIn(bare, stretched, QRect(at.left() + 150, at.top() + 150, 40, 40)));
  EXPECT_EQ(stretched.pixel(at.left() + 100, at.top() + 100), card.pixel(45, 60));
  EXPECT_NE(natural.pixel(at.left() + 100, at.top() + 100), card.pixel(45, 60));

  // Smaller than its picture and not stretched, the element shows the picture's corner.
  e.place(100, 100, 45, 60);
  e.stretch = false;
  const QImage cut = render();
  EXPECT_EQ(cut.copy(QRect(at.left() + 5, at.top() + 5, 40, 55)), card.copy(5, 5, 40, 55));
}

TEST_F(WindowViewTest, PictureTheProgramLacksDrawsNothing) {
  ui::Element& e = model.imgBaopai;
  e.visible = true;
  e.place(100, 100, 90, 120);
  e.pictureId = 0;
  const QImage bare = render();
  e.pictureId = 9999;  // reported once on standard error by the store
  EXPECT_EQ(render(), bare);
  EXPECT_EQ(render(), bare);
}

TEST_F(WindowViewTest, TableAreaShowsItsPicture) {
  const QPoint middle(8 + 512, 20 + 384);
  model.Pic1.pictureId = design::kGreenTable;
  const QColor green = QColor(render().pixel(middle));
  model.Pic1.pictureId = design::kBlueTable;
  const QColor blue = QColor(render().pixel(middle));
  EXPECT_GT(green.green(), green.blue());
  EXPECT_GT(blue.blue(), blue.green());
}

TEST_F(WindowViewTest, FrameIsCutFromTheFramePicture) {
  const QImage frame = pictures.image(design::kFrame).convertToFormat(QImage::Format_RGB32);
  const QImage bare = render();
  const double W = model.width, H = model.height;
  model.skinPictureId = design::kFrame;
  model.skin = {{0, 20, 8, H - 28, 0, 20, 8, 192}, {8, H - 8, W - 16, 8, 8, 212, 8, 8}};
  const QImage framed = render();
  // The left edge is stretched from its slice: every row of it is the slice's row.
  for (int y : {30, 400, 780})
    for (int x = 0; x < 8; ++x) EXPECT_EQ(framed.pixel(x, y), frame.pixel(x, 100)) << x << "," << y;
  EXPECT_EQ(framed.pixel(500, 792), frame.pixel(12, 216));
  // Where no piece goes, nothing of the frame is drawn.
  EXPECT_TRUE(sameIn(bare, framed, QRect(1032, 20, 8, 700)));
}

// Shown at twice its size, the window draws each picture from its sharp form, pixel for
// pixel, and the frame from the sharp frame; the model keeps its own figures.
TEST_F(WindowViewTest, AtScaleTwoPicturesAndFrameComeFromTheirSharpForms) {
  const QImage sharp = pictures.image(kCard, 2.0).convertToFormat(QImage::Format_RGB32);
  const QImage plain = pictures.image(kCard).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(sharp.size(), QSize(180, 240));
  ASSERT_EQ(plain.size(), QSize(90, 120));
  ui::Element& e = model.imgBaopai;
  e.visible = true;
  e.place(100, 100, 90, 120);
  e.pictureId = kCard;
  model.skinPictureId = design::kFrame;
  model.skin = {{0, 20, 8, 768, 0, 20, 8, 192}};
  model.displayScale = 2;

  const QImage shown = render();
  EXPECT_EQ(view.geometry().size(), QSize(2080, 1592));
  EXPECT_EQ(model.width, 1040);
  const QPoint at = view.widgetRect(e).topLeft().toPoint();
  EXPECT_EQ(at, QPoint(216, 240));
  const QRect inside(20, 20, 140, 200);  // clear of the transparent corners
  EXPECT_EQ(shown.copy(inside.translated(at)), sharp.copy(inside));
  // The sharp form holds detail the plain one, drawn larger, does not have.
  EXPECT_NE(sharp.copy(inside),
            plain.scaled(180, 240, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).copy(inside));

  // The frame's left edge is stretched from its sharp slice, all 16 pixels of it (the
  // stretch blends rows, so a step of one in a channel is allowed).
  const QImage frame = pictures.image(design::kFrame, 2.0).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(frame.size(), QSize(92, 440));
  for (int x = 0; x < 16; ++x) {
    const QColor drawn(shown.pixel(x, 800)), cut(frame.pixel(x, 200));
    EXPECT_LE(std::abs(drawn.red() - cut.red()) + std::abs(drawn.green() - cut.green()) +
                  std::abs(drawn.blue() - cut.blue()),
              3)
        << x;
  }
}

// At a display scale, a mouse position on the widget is taken back to the model's pixels:
// the element under it is found, and the position is reported within it.
TEST_F(WindowViewTest, MouseAtAScaleFindsTheElementDrawnThere) {
  ui::Element& card = model.imgBaopai;
  card.visible = true;
  card.place(400, 300, 90, 120);
  card.pictureId = kCard;
  model.displayScale = 1.25;
  view.sync();
  std::vector<std::pair<std::string, QPointF>> seen;
  view.onElementMouse = [&](const std::string& family, int, int, WindowView::MouseKind kind,
                            double x, double y) {
    if (kind == WindowView::MouseKind::Down) seen.push_back({family, QPointF(x, y)});
  };
  const auto press = [&](QPointF at) {
    QMouseEvent down(QEvent::MouseButtonPress, at, view.mapToGlobal(at), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, view.mapToGlobal(at), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &up);
  };
  // The card's middle on the screen, and the same figures unscaled, which lie left of it.
  press(view.widgetRect(card).center());
  press(view.windowRect(card).center());
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].first, "imgBaopai");
  EXPECT_NEAR(seen[0].second.x(), 45, 1);
  EXPECT_NEAR(seen[0].second.y(), 60, 1);
  EXPECT_EQ(seen[1].first, "Pic1");
}

TEST_F(WindowViewTest, ClosingTheWindowAsksTheCoreInstead) {
  int asked = 0;
  view.onClose = [&] { ++asked; };
  model.visible = true;
  view.sync();
  QCloseEvent close;
  QCoreApplication::sendEvent(&view, &close);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(close.isAccepted());
}

}  // namespace
}  // namespace quorral
