// The wait notice as the Qt platform draws it: each line of text, measured with the
// table's own font and wrapping, stays inside its label and the window.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTextOption>
#include <string>

#include "media/dialogs.h"
#include "qtplatform/client_windows.h"
#include "sample_table.h"

namespace quorral {
namespace {

const Text kFailedThrow = u"甩牌失败，自动出小！";

class WaitNoticeViewTest : public ::testing::Test {
 protected:
  Context& ctx() { return client.ctx(); }
  WindowView& notice() { return client.windows().waitNotice(); }

  void show(const Text& firstLine) {
    client.platform().deliver(
        [&] { client.core().enter([&] { ShowWaitNotice(ctx(), firstLine, u""); }); });
    ASSERT_FALSE(client.core().ended()) << client.core().endReason();
  }

  // The room the label's text takes, laid out as the view draws a label: its font, from
  // the top left of its box, wrapped at word boundaries or anywhere within its width.
  static QRectF needed(const QRectF& box, const ui::Element& label) {
    QImage paper(1, 1, QImage::Format_RGB32);
    QPainter painter(&paper);
    painter.setFont(cjkFont(label.fontSize, label.bold));
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return painter.boundingRect(box, QString::fromStdU16String(label.text), option);
  }

  // The first line fits its label, and the label fits the window.
  void expectFits(const Text& firstLine) {
    show(firstLine);
    const ui::Element& label = ctx().frmTishi.lbTishi[0];
    ASSERT_TRUE(label.visible);
    const QRectF box = notice().windowRect(label);
    const QRectF text = needed(box, label);
    const std::string shown = QString::fromStdU16String(firstLine).toStdString();
    EXPECT_LE(text.width(), box.width()) << shown;
    EXPECT_LE(text.height(), box.height()) << shown;
    EXPECT_TRUE(QRectF(notice().rect()).contains(box)) << shown;
  }

  SampleTable client{{1280, 1024}};
};

// The display name on the wire is 32 bytes of GBK: 32 one-byte characters or 16 Chinese
// ones. The widest printable one-byte character of the table's font stands for the worst
// one-byte name.
TEST_F(WaitNoticeViewTest, AFailedThrowNoticeFitsForTheLongestNames) {
  const QFontMetrics metrics(cjkFont(ctx().frmTishi.lbTishi[0].fontSize, true));
  char16_t widest = u'W';
  for (char16_t c = 0x21; c < 0x7f; ++c)
    if (metrics.horizontalAdvance(QChar(c)) > metrics.horizontalAdvance(QChar(widest))) widest = c;

  const Text names[] = {
      u"北斗",
      Text(16, u'國'),
      Text(32, widest),
      Text(32, u'W'),
      u"Wm Wm Wm Wm Wm Wm Wm Wm Wm Wm W",  // words that break badly
      u"WWWWWWWWWWWWW WWWWWWWWWWWWWWWWWW",
      Text(1, widest) + u' ' + Text(15, widest) + u' ' + Text(14, widest),  // four lines
      u"北斗北斗北斗北斗WWWWWWWWWWWWWWWW",
  };
  for (const Text& name : names) expectFits(name + kFailedThrow);
}

// The waits of the calling and the kitty keep the design's place and size, also after a
// long notice.
TEST_F(WaitNoticeViewTest, ShortNoticesKeepTheirLine) {
  show(u"北斗北斗北斗北斗" + kFailedThrow);
  for (const Text& line :
       {Text(u"请等待玩家盖底牌……"), Text(u"请等待玩家反牌……"), Text(u"您埋的底牌不是6张!")}) {
    expectFits(line);
    const ui::Element& label = ctx().frmTishi.lbTishi[0];
    EXPECT_EQ(label.left, 40);
    EXPECT_EQ(label.top, 24);
    EXPECT_EQ(label.width, 180);
    EXPECT_EQ(label.height, 24);
  }
}

}  // namespace
}  // namespace quorral
