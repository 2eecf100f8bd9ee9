// The table window's keys on the Qt platform: caught for the core while the chat line has
// the focus, left alone while another window is active; and the desktop call that opens
// the help page.
#include "qtplatform/table_keys.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>
#include <cstdlib>

#include "chat/chat_input.h"
#include "event_loop.h"
#include "sample_table.h"

namespace quorral {
namespace {

class TableKeysView : public ::testing::Test {
 protected:
  TableKeysView() {
    // Listens in on the activations on their way to the core.
    table().onActivated = [this, toCore = table().onActivated] {
      toCore();
      activations_ += 1;
    };
    Activate();
  }
  void Activate() {
    const int before = activations_;
    table().activateWindow();
    EXPECT_TRUE(runUntil([&] { return activations_ > before && chat()->hasFocus(); }));
  }
  WindowView& table() { return client.table(); }
  Context& ctx() { return client.ctx(); }
  QLineEdit* chat() { return table().textBox(ctx().MainForm.Chat); }

  SampleTable client{{1280, 1024}};
  int activations_ = 0;
};

TEST_F(TableKeysView, EscapeReachesTheCoreWhileTheChatLineHasTheKeys) {
  QTest::keyClick(chat(), Qt::Key_Escape);
  EXPECT_TRUE(ctx().frmExit.visible);
  QTest::keyClick(chat(), Qt::Key_Escape);
  EXPECT_FALSE(ctx().frmExit.visible);
  // Typing still goes to the chat line, and Alt reaches the table on its way.
  QTest::keyClicks(chat(), QStringLiteral("hi"));
  EXPECT_EQ(ctx().MainForm.Chat.text, u"hi");
  QTest::keyPress(chat(), Qt::Key_Alt, Qt::AltModifier);
  EXPECT_TRUE(ctx().table.altKeySeen);
  QTest::keyRelease(chat(), Qt::Key_Alt);
}

TEST_F(TableKeysView, EnterInTheChatLineSendsItAndBackspaceTakesBackTheAddress) {
  QTest::keyClicks(chat(), QStringLiteral("hi"));
  const int before = ctx().session.SendWrite;
  QTest::keyClick(chat(), Qt::Key_Return);
  EXPECT_NE(ctx().session.SendWrite, before);  // the chat packet is queued
  EXPECT_EQ(ctx().MainForm.Chat.text, u"");
  EXPECT_EQ(chat()->text(), QString());

  // An address, then a Backspace right after it: the whole address goes, the text stays.
  ctx().seating.profiles[1].displayName = u"bob";
  client.core().enter([&] { AddressChatTo(ctx(), 1); });
  client.windows().sync();
  QTest::keyClicks(chat(), QStringLiteral("yo"));
  ASSERT_EQ(chat()->text(), QStringLiteral("你对bob说 ：yo"));
  chat()->setCursorPosition(8);
  QTest::keyClick(chat(), Qt::Key_Backspace);
  client.windows().sync();
  EXPECT_EQ(ctx().MainForm.Chat.text, u"yo");
  EXPECT_EQ(chat()->text(), QStringLiteral("yo"));
  EXPECT_EQ(ctx().chat.g_strChatPrefix, u"");
}

TEST_F(TableKeysView, BossKeyReachesTheCoreWhileTheChatLineHasTheKeys) {
  QTest::keyClick(chat(), Qt::Key_F1);
  EXPECT_TRUE(ctx().session.autoPlay);
  EXPECT_TRUE(ctx().MainForm.minimised);
  // The offscreen desktop has no lobby window to minimise, and without one the client ends.
  EXPECT_TRUE(client.core().ended());
  EXPECT_EQ(client.core().endReason(), "the lobby window is gone");
}

TEST_F(TableKeysView, KeysOfAnotherActiveWindowAreLeftAlone) {
  QLineEdit other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(runUntil([&] { return other.isActiveWindow() && !table().isActiveWindow(); }));
  QTest::keyClick(&other, Qt::Key_Escape);
  QTest::keyClick(&other, Qt::Key_F1);
  QTest::keyClick(chat(), Qt::Key_Escape);  // the table's own boxes rest too
  EXPECT_FALSE(ctx().frmExit.visible);
  EXPECT_FALSE(ctx().session.autoPlay);
  // The core heard that the table is no longer active, and lets keys rest on its own too.
  ASSERT_TRUE(runUntil([&] { return !client.core().onKey({key::kEscape, 0}); }));
  EXPECT_FALSE(ctx().frmExit.visible);

  Activate();
  QTest::keyClick(chat(), Qt::Key_Escape);
  EXPECT_TRUE(ctx().frmExit.visible);
}

// Tab takes the keys out of the chat line to the hand: typing no longer lands in the line,
// the arrows and Space reach the hand, and the focused card is framed; a click into the
// line gives it the keys back.
TEST_F(TableKeysView, TabTakesTheKeysFromTheChatLineToTheHandAndAClickBringsThemBack) {
  client.deal();
  client.windows().sync();
  const PlayerRecord& me = ctx().rules.g_Players[0];
  ASSERT_GT(me.CardCount, 3);
  const auto picture = [&](int entry) -> const ui::Element& {
    return ctx().MainForm.cardImage0[me.Cards[static_cast<std::size_t>(entry)].Slot];
  };

  QTest::keyClick(chat(), Qt::Key_Tab);
  client.windows().sync();
  ASSERT_TRUE(runUntil([&] { return !chat()->hasFocus(); }));
  EXPECT_EQ(ctx().MainForm.focus, &picture(0));
  // With no box holding them, the keys come to the window itself.
  QTest::keyClick(&table(), Qt::Key_Right);
  QTest::keyClick(&table(), Qt::Key_Right);
  EXPECT_EQ(ctx().table.handKeyFocus, 2);
  const double rest = ctx().table.g_iHandTop;
  QTest::keyClick(&table(), Qt::Key_Space);
  EXPECT_LT(picture(2).top, rest);
  QTest::keyClick(&table(), Qt::Key_X);
  EXPECT_EQ(ctx().MainForm.Chat.text, u"");

  // The frame: its bright line runs just outside the focused card's left edge, in the strip
  // of the card that shows; the next card's edge has none.
  client.windows().sync();
  const QImage shot = table().grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QColor bright(255, 204, 51);
  const auto framedAt = [&](const ui::Element& card) {
    const QRectF r = table().widgetRect(card);
    const QPoint at(static_cast<int>(r.left()) - 2, static_cast<int>(r.center().y()));
    const QColor seen = shot.pixelColor(at);
    return std::abs(seen.red() - bright.red()) < 40 &&
           std::abs(seen.green() - bright.green()) < 40 &&
           std::abs(seen.blue() - bright.blue()) < 40;
  };
  EXPECT_TRUE(framedAt(picture(2)));
  EXPECT_FALSE(framedAt(picture(1)));

  QTest::mouseClick(chat(), Qt::LeftButton);
  ASSERT_TRUE(runUntil([&] { return chat()->hasFocus(); }));
  EXPECT_EQ(ctx().MainForm.focus, &ctx().MainForm.Chat);
  QTest::keyClicks(chat(), QStringLiteral("hi"));
  QTest::keyClick(chat(), Qt::Key_Left);  // the caret's, not the hand's
  EXPECT_EQ(ctx().MainForm.Chat.text, u"hi");
  EXPECT_EQ(ctx().table.handKeyFocus, 2);
}

TEST(TableKeyNumbers, QtKeysBecomeTheTablesKeyNumbers) {
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers held;
    KeyEvent expected;
  } cases[] = {
      {Qt::Key_Escape, Qt::NoModifier, {key::kEscape, 0}},
      {Qt::Key_F1, Qt::NoModifier, {key::kF1, 0}},
      {Qt::Key_Alt, Qt::NoModifier, {key::kAlt, -1}},  // Qt reports Alt's own bit either way
      {Qt::Key_C,
       Qt::AltModifier | Qt::ShiftModifier,
       {key::kC, modifier::kAlt | modifier::kShift}},
      {Qt::Key_7, Qt::ControlModifier, {'7', modifier::kControl}},
      {Qt::Key_Return, Qt::NoModifier, {key::kEnter, 0}},
      {Qt::Key_Enter, Qt::KeypadModifier, {key::kEnter, -1}},
      {Qt::Key_Backspace, Qt::NoModifier, {key::kBackspace, 0}},
      {Qt::Key_Tab, Qt::NoModifier, {key::kTab, 0}},
      {Qt::Key_Backtab, Qt::NoModifier, {key::kTab, modifier::kShift}},
      {Qt::Key_Space, Qt::NoModifier, {key::kSpace, 0}},
      {Qt::Key_Left, Qt::KeypadModifier, {key::kLeft, -1}},
      {Qt::Key_Right, Qt::NoModifier, {key::kRight, 0}},
      {Qt::Key_Up, Qt::NoModifier, {key::kUp, 0}},
      {Qt::Key_Down, Qt::NoModifier, {key::kDown, 0}},
      {Qt::Key_H, Qt::NoModifier, {key::kH, 0}},
      {Qt::Key_PageUp, Qt::NoModifier, {0, 0}},
  };
  for (const auto& c : cases) {
    const QKeyEvent event(QEvent::KeyPress, c.key, c.held);
    const KeyEvent got = toKeyEvent(event);
    EXPECT_EQ(got.code, c.expected.code) << c.key;
    if (c.expected.modifiers >= 0) {
      EXPECT_EQ(got.modifiers, c.expected.modifiers) << c.key;
    }
  }
}

TEST(OpenWebAddress, OnlyWebPagesReachTheDesktop) {
  SampleTable client({1280, 1024});
  // Stand-ins for the desktop's handlers, so that nothing is launched.
  QTextBrowser web, other;
  for (const char* scheme : {"http", "https"})
    QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &web, "setSource");
  for (const char* scheme : {"file", "mailto", "ftp"})
    QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &other, "setSource");

  QtPlatform& platform = client.platform();
  for (const char* refused : {"file:///etc/passwd", "mailto:someone@example.org",
                              "ftp://example.org/x", "https://", "not an address", ""}) {
    EXPECT_FALSE(platform.openWebAddress(refused)) << refused;
  }
  EXPECT_TRUE(other.source().isEmpty());
  EXPECT_TRUE(web.source().isEmpty());

  EXPECT_TRUE(platform.openWebAddress("https://games.example/gameinfo/Quorral/index.php"));
  EXPECT_EQ(web.source(), QUrl("https://games.example/gameinfo/Quorral/index.php"));

  for (const char* scheme : {"http", "https", "file", "mailto", "ftp"})
    QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

}  // namespace
}  // namespace quorral
