// Text-box elements on screen: each is a real line edit that follows its element, sends
// what the user types (input-method commits included) back into it, and lies in the
// window's stacking order where the element lies.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "base/main_form.h"
#include "media/picture_catalogue.h"
#include "qtplatform/picture_store.h"
#include "qtplatform/window_view.h"

// Failures show the texts, not their bytes.
static void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace quorral {
namespace {

// The ace of spades: opaque inside its margin.
constexpr int kCard = 62;

// A framed table as on a large screen (the table area offset from the window's corner),
// with the chat line shown and a record of every edit reported to the core.
class TextBoxTest : public ::testing::Test {
 protected:
  TextBoxTest() {
    model.width = 1040;
    model.height = 796;
    model.Pic1.place(8, 20, 1024, 768);
    model.visible = false;
    chat().place(312, 732, 250, 33);
    chat().visible = true;
    view.onTextChanged = [this](const ui::Element& e) { edits.push_back(e.family); };
    view.sync();
  }

  ui::Element& chat() { return model.Chat; }
  QLineEdit* edit(const ui::Element& e) { return view.textBox(e); }
  QLineEdit& chatEdit() {
    QLineEdit* line = edit(chat());
    EXPECT_NE(line, nullptr);
    return *line;
  }
  // What the element's text reads as a QString.
  QString modelText() { return QString::fromStdU16String(chat().text); }

  static void commit(QLineEdit& line, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(&line, &event);
  }
  static void compose(QLineEdit& line, const QString& preedit) {
    QInputMethodEvent event(preedit, {});
    QCoreApplication::sendEvent(&line, &event);
  }

  MainFormModel model;
  PictureStore pictures;
  WindowView view{model, pictures};
  std::vector<std::string> edits;
};

TEST_F(TextBoxTest, EditFollowsTheElement) {
  QLineEdit& line = chatEdit();
  // Placed in table coordinates with fractional pixels: the edges are rounded, as for
  // every element the view paints.
  chat().place(100.4, 200.6, 250.3, 32.2);
  chat().text = u"已经输入的话";
  chat().caret = 2;
  chat().fontSize = 12;
  chat().enabled = true;
  view.sync();
  EXPECT_EQ(line.geometry(), QRect(108, 221, 251, 32));
  EXPECT_TRUE(line.isVisibleTo(&view));
  EXPECT_EQ(line.text(), QStringLiteral("已经输入的话"));
  EXPECT_EQ(line.cursorPosition(), 2);
  EXPECT_EQ(line.font().pixelSize(), 16);  // 12 points at 96 dpi
  EXPECT_TRUE(line.isEnabled());

  // A caret past the end of the text stops at its end.
  chat().text = u"短";
  chat().caret = 40;
  view.sync();
  EXPECT_EQ(line.text(), QStringLiteral("短"));
  EXPECT_EQ(line.cursorPosition(), 1);

  // Disabled, it takes no input and lets the mouse through to what lies below.
  chat().enabled = false;
  view.sync();
  EXPECT_FALSE(line.isEnabled());
  EXPECT_TRUE(line.testAttribute(Qt::WA_TransparentForMouseEvents));
  chat().enabled = true;
  view.sync();
  EXPECT_TRUE(line.isEnabled());
  EXPECT_FALSE(line.testAttribute(Qt::WA_TransparentForMouseEvents));

  // Nothing the model set is reported back as the user's edit.
  EXPECT_TRUE(edits.empty());
}

TEST_F(TextBoxTest, EditShowsTheElementsColours) {
  QLineEdit& line = chatEdit();
  chat().text.clear();
  chat().transparentBack = false;
  chat().backColor = {200, 30, 40};
  view.sync();
  const QPoint inside = line.geometry().center();
  const QImage filled = view.grab().toImage();
  EXPECT_EQ(QColor(filled.pixel(inside)), QColor(200, 30, 40));

  // Transparent, the table shows through the box.
  chat().transparentBack = true;
  view.sync();
  const QImage seeThrough = view.grab().toImage();
  line.hide();
  const QImage withoutBox = view.grab().toImage();
  EXPECT_EQ(seeThrough.pixel(inside), withoutBox.pixel(inside));

  // The text is drawn in the element's fore colour.
  line.show();
  chat().transparentBack = false;
  chat().backColor = {255, 255, 255};
  chat().foreColor = {0, 0, 255};
  chat().fontSize = 20;
  chat().text = u"国国国国";
  view.sync();
  const QImage text = view.grab().toImage().copy(line.geometry());
  bool blue = false;
  for (int y = 0; y < text.height() && !blue; ++y)
    for (int x = 0; x < text.width() && !blue; ++x) {
      const QColor c = text.pixelColor(x, y);
      blue = c.blue() > 200 && c.red() < 60 && c.green() < 60;
    }
  EXPECT_TRUE(blue);
}

struct ShownCase {
  const char* what;
  std::function<void(MainFormModel&)> change;
  bool shown;
};

TEST_F(TextBoxTest, EditIsShownOnlyWhereTheElementIsDrawn) {
  const std::vector<ShownCase> cases = {
      {"visible element", [](MainFormModel&) {}, true},
      {"hidden element", [](MainFormModel& m) { m.Chat.visible = false; }, false},
      {"hidden table area", [](MainFormModel& m) { m.Pic1.visible = false; }, false},
      {"outside the table area", [](MainFormModel& m) { m.Chat.moveTo(1030, 300); }, false},
      {"under a picture that covers it",
       [](MainFormModel& m) {
         m.imgBaopaiKuang.place(300, 720, 300, 60);
         m.imgBaopaiKuang.visible = true;
         m.bringToFront(m.imgBaopaiKuang);
       },
       false},
      {"over a picture that would cover it",
       [](MainFormModel& m) {
         m.imgBaopaiKuang.place(300, 720, 300, 60);
         m.imgBaopaiKuang.visible = true;
         m.bringToFront(m.imgBaopaiKuang);
         m.bringToFront(m.Chat);
       },
       true},
  };
  for (const ShownCase& c : cases) {
    SCOPED_TRACE(c.what);
    MainFormModel fresh;
    fresh.Pic1.place(8, 20, 1024, 768);
    fresh.Chat.place(312, 732, 250, 33);
    fresh.Chat.visible = true;
    c.change(fresh);
    WindowView freshView(fresh, pictures);
    QLineEdit* line = freshView.textBox(fresh.Chat);
    if (line == nullptr) {
      // Never shown, never made.
      EXPECT_FALSE(c.shown);
      continue;
    }
    EXPECT_EQ(line->isVisibleTo(&freshView), c.shown);
  }

  // Hidden and shown again in one view, the same edit comes back.
  QLineEdit* line = edit(chat());
  ASSERT_NE(line, nullptr);
  chat().visible = false;
  view.sync();
  EXPECT_FALSE(line->isVisibleTo(&view));
  chat().visible = true;
  view.sync();
  EXPECT_EQ(edit(chat()), line);
  EXPECT_TRUE(line->isVisibleTo(&view));
}

TEST_F(TextBoxTest, ElementAboveCutsTheEditAwayAndTakesTheMouse) {
  QLineEdit& line = chatEdit();
  const QRect box = line.geometry();
  chat().transparentBack = false;  // so that the box would hide the card
  // A card over the right half of the chat line, in front of it.
  ui::Element& card = model.imgBaopai;
  card.place(312 + 125, 700, 90, 120);
  card.pictureId = kCard;
  card.visible = true;
  model.bringToFront(card);
  view.sync();
  const QPoint left(box.left() + 20, box.center().y());
  const QPoint covered(box.left() + 125 + 40, box.center().y());
  const QPoint beyond(box.right() - 5, box.center().y());
  EXPECT_TRUE(line.isVisibleTo(&view));
  EXPECT_EQ(view.childAt(left), &line);
  EXPECT_EQ(view.childAt(beyond), &line);
  EXPECT_EQ(view.childAt(covered), nullptr);  // the window's own: the card's click
  ASSERT_NE(view.elementAt(covered), nullptr);
  EXPECT_EQ(view.elementAt(covered)->family, "imgBaopai");
  // The card is drawn over the box, not the box over the card.
  const QImage picture = pictures.image(kCard).convertToFormat(QImage::Format_RGB32);
  const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QPoint cardCorner = view.windowRect(card).toRect().topLeft();
  EXPECT_EQ(shot.pixel(covered), picture.pixel(covered - cardCorner));

  // Hidden, the card cuts nothing; sent behind the box, neither.
  card.visible = false;
  view.sync();
  EXPECT_EQ(view.childAt(covered), &line);
  card.visible = true;
  model.sendToBack(card);
  view.sync();
  EXPECT_EQ(view.childAt(covered), &line);
}

TEST_F(TextBoxTest, CaptionElementAboveTheTableCutsATableTextBox) {
  // The window's own elements above the table area lie above all of the table's.
  QLineEdit& line = chatEdit();
  ui::Element& caption = model.lcaption;
  caption.place(0, 740, 400, 30);  // window coordinates: over the top of the chat line
  caption.visible = true;
  model.bringToFront(caption);
  view.sync();
  const QRect box = line.geometry();
  EXPECT_EQ(view.childAt(QPoint(box.left() + 10, box.top() + 2)), nullptr);
  EXPECT_EQ(view.childAt(QPoint(box.left() + 10, box.bottom() - 2)), &line);
  EXPECT_EQ(view.childAt(QPoint(box.right() - 10, box.top() + 2)), &line);
}

TEST_F(TextBoxTest, TypingAndInputMethodCommitsReachTheElement) {
  QLineEdit& line = chatEdit();
  QTest::keyClicks(&line, QStringLiteral("abc"));
  EXPECT_EQ(modelText(), QStringLiteral("abc"));
  EXPECT_EQ(chat().caret, 3);
  EXPECT_EQ(edits, (std::vector<std::string>{"Chat", "Chat", "Chat"}));

  // The caret moves with the keys, and the next commit goes in where it stands.
  QTest::keyClick(&line, Qt::Key_Left);
  EXPECT_EQ(chat().caret, 2);
  EXPECT_EQ(edits.size(), 3u);  // a caret move alone is no edit

  // An input method composes first (nothing is typed yet), then commits the characters.
  compose(line, QStringLiteral("nihao"));
  EXPECT_EQ(modelText(), QStringLiteral("abc"));
  EXPECT_EQ(edits.size(), 3u);
  view.sync();  // the core syncs before every wait: the composition survives it
  commit(line, QStringLiteral("你好"));
  EXPECT_EQ(modelText(), QStringLiteral("ab你好c"));
  EXPECT_EQ(chat().caret, 4);
  EXPECT_EQ(line.text(), QStringLiteral("ab你好c"));
  EXPECT_EQ(edits.size(), 4u);

  QTest::keyClick(&line, Qt::Key_Backspace);
  EXPECT_EQ(modelText(), QStringLiteral("ab你c"));
  EXPECT_EQ(chat().caret, 3);

  // A selection survives the syncs between keys, and what is typed replaces it.
  QTest::keyClick(&line, Qt::Key_Home, Qt::ShiftModifier);
  EXPECT_EQ(chat().caret, 0);
  view.sync();
  EXPECT_EQ(line.selectedText(), QStringLiteral("ab你"));
  QTest::keyClicks(&line, QStringLiteral("x"));
  EXPECT_EQ(modelText(), QStringLiteral("xc"));
  EXPECT_EQ(chat().caret, 1);

  // The core clears the line once it is sent: the edit follows, and reports nothing.
  chat().text.clear();
  chat().caret = 0;
  view.sync();
  EXPECT_TRUE(line.text().isEmpty());
  EXPECT_EQ(edits.size(), 6u);
}

TEST_F(TextBoxTest, KeyFocusFollowsTheModelAndTheUser) {
  ui::Element& other = model.TxtJiaoPai;
  other.place(172, 216, 200, 24);
  other.visible = true;
  model.visible = true;
  view.sync();
  view.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
  QLineEdit* second = edit(other);
  ASSERT_NE(second, nullptr);

  model.focus = &chat();
  view.sync();
  EXPECT_TRUE(chatEdit().hasFocus());
  EXPECT_EQ(view.keyFocus(), &chat());

  // A click puts the keys in the other box, and the model names it.
  QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(second->hasFocus());
  EXPECT_EQ(model.focus, &other);
  view.sync();
  EXPECT_TRUE(second->hasFocus());

  // The model hands them back.
  model.focus = &chat();
  view.sync();
  EXPECT_TRUE(chatEdit().hasFocus());
}

}  // namespace
}  // namespace quorral
