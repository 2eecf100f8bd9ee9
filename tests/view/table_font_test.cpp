#include "qtplatform/table_font.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include "qtplatform/window_view.h"

namespace quorral {
namespace {

// The text as drawn in a font, black on white, in a box large enough for it.
QImage Drawn(const QString& text, const QFont& font) {
  QImage image(480, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QPoint(4, 28), text);
  return image;
}

QFont FullFont(const QFont& like) {
  QFont font = like;
  font.setFamilies({QStringLiteral("WenQuanYi Micro Hei")});
  return font;
}

TEST(TableFont, IsTheFirstFamilyOfTheTablesText) {
  EXPECT_EQ(TableFontFamily(), QStringLiteral("Quorral Hei"));
  EXPECT_EQ(QFontInfo(cjkFont(9)).family(), QStringLiteral("Quorral Hei"));
}

TEST(TableFont, DrawsWhatTheFullFontDrawsAndFallsBackForTheRest) {
  const QFont table = cjkFont(9);
  const QFont bold = cjkFont(12, true);
  // The table's own texts come from the cut; a player's rare name from the full font.
  for (const QString& text :
       {QStringLiteral("开始 准备 扣底 出牌 提示 庄家：我方 主牌：红桃7 闲家得分：25"),
        QStringLiteral("不符合规则！须跟出首家的花色 alice 1024"),
        QStringLiteral("鑫淼犇 龘 饕餮")}) {
    EXPECT_EQ(Drawn(text, table), Drawn(text, FullFont(table))) << text.toStdString();
    EXPECT_EQ(Drawn(text, bold), Drawn(text, FullFont(bold))) << text.toStdString();
  }
  // Not drawing at all would pass the comparison above.
  EXPECT_NE(Drawn(QStringLiteral("龘"), table), Drawn(QString(), table));
}

}  // namespace
}  // namespace quorral
