// The chat history and the quick phrases as windows of their own over a launched client:
// their places, their rows drawn as plain text, and their clicks reaching the core.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>

#include "media/pop_up_windows.h"
#include "qtplatform/client_windows.h"
#include "sample_table.h"

namespace quorral {
namespace {

class ChatWindowsViewTest : public ::testing::Test {
 protected:
  Context& ctx() { return client.ctx(); }
  WindowView& talk() { return client.windows().chatHistory(); }
  WindowView& phrases() { return client.windows().quickPhrases(); }
  void enter(const std::function<void()>& work) {
    client.platform().deliver([&] { client.core().enter(work); });
    ASSERT_FALSE(client.core().ended()) << client.core().endReason();
  }

  static void send(WindowView& view, QEvent::Type type, QPointF at, Qt::MouseButtons held) {
    QMouseEvent event(type, at, view.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &event);
  }
  static void click(WindowView& view, QPointF at) {
    send(view, QEvent::MouseButtonPress, at, Qt::LeftButton);
    send(view, QEvent::MouseButtonRelease, at, Qt::NoButton);
  }
  static void doubleClick(WindowView& view, QPointF at) {
    click(view, at);
    send(view, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    send(view, QEvent::MouseButtonRelease, at, Qt::NoButton);
  }
  static int RowHeight(const ui::Element& list) {
    return QFontMetrics(cjkFont(list.fontSize, list.bold)).height();
  }

  // How far right the ink of a list's first row reaches: the ink is the list's text colour
  // on its paper.
  int InkWidth(WindowView& view, const ui::Element& list) {
    const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect r = view.windowRect(list).toRect();
    const QColor paper(list.backColor.r, list.backColor.g, list.backColor.b);
    int right = 0;
    for (int y = r.top() + 1; y < r.top() + RowHeight(list); ++y)
      for (int x = r.left() + 1; x < r.right() - 1; ++x)
        if (QColor(shot.pixel(x, y)) != paper) right = std::max(right, x - r.left());
    return right;
  }

  SampleTable client{{1280, 1024}};
};

TEST_F(ChatWindowsViewTest, TheHistoryIsATranslucentWindowInTheUpperRightOfTheTable) {
  enter([&] { ToggleChatWindow(ctx()); });
  WindowView& view = talk();
  ASSERT_TRUE(view.isVisible());
  EXPECT_TRUE(view.isWindow());
  EXPECT_EQ(view.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_NEAR(view.windowOpacity(), 200 / 255.0, 0.01);
  const QPoint tableArea = client.table().geometry().topLeft() + QPoint(8, 20);
  EXPECT_EQ(view.geometry().topLeft(), tableArea + QPoint(583, 99));

  // Its close mark puts it away through the core.
  click(view, view.windowRect(ctx().Talk.Label1).center());
  EXPECT_FALSE(ctx().Talk.visible);
  EXPECT_FALSE(view.isVisible());
}

TEST_F(ChatWindowsViewTest, RowsAreDrawnAsPlainTextMarkupIncluded) {
  ui::Element& history = ctx().Talk.Text1;
  enter([&] {
    ToggleChatWindow(ctx());
    history.addRow(u"字");
  });
  const int plain = InkWidth(talk(), history);
  ASSERT_GT(plain, 0);
  enter([&] {
    history.clearRows();
    history.addRow(u"<b>字</b>");
  });
  // As rich text only the one character would show, in bold; as plain text the tags too.
  const QFontMetrics metrics(cjkFont(history.fontSize));
  EXPECT_GE(InkWidth(talk(), history), metrics.horizontalAdvance(QStringLiteral("<b>字</b")));
}

TEST_F(ChatWindowsViewTest, ADoubleClickOnAPhraseSendsItAndPutsTheWindowAway) {
  enter([&] { ToggleQuickPhrases(ctx()); });
  HuifuModel& model = ctx().huifu;
  enter([&] {
    model.List1.addRow(u"你好");
    model.List1.addRow(u"快点吧");
  });
  ASSERT_TRUE(phrases().isVisible());
  const QRectF list = phrases().windowRect(model.List1);
  const int before = ctx().session.SendWrite;
  doubleClick(phrases(), {list.left() + 20, list.top() + RowHeight(model.List1) * 1.5});
  EXPECT_EQ(model.List1.selected, 1);
  EXPECT_FALSE(phrases().isVisible());
  EXPECT_NE(ctx().session.SendWrite, before);  // the chat packet is queued
}

}  // namespace
}  // namespace quorral
