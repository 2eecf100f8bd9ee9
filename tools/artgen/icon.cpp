// The program's icon on the desktop: four cards of the four suits fanned over a disc of the
// table's cloth with a gold rim, the partnership game in one glance. Drawn at each size it
// is installed at, so that the small forms keep their edges.
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "art.h"

namespace artgen {

QImage drawAppIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);

  const double s = size;
  const QRectF disc(s * 0.03, s * 0.03, s * 0.94, s * 0.94);
  QRadialGradient cloth(disc.center(), disc.width() / 2);
  cloth.setColorAt(0.0, lighter(palette::kFelt, 0.18));
  cloth.setColorAt(1.0, darker(palette::kFelt, 0.35));
  p.setPen(QPen(palette::kGold, std::max(1.0, s / 32)));
  p.setBrush(cloth);
  p.drawEllipse(disc);

  // The cards are drawn at their table size, at as many pixels a pixel as the icon needs,
  // and set down turned about a point below the fan.
  constexpr int kCardWidth = 71, kCardHeight = 96;
  const double cardHeight = s * 0.56;
  const double cardWidth = cardHeight * kCardWidth / kCardHeight;
  setDrawingRatio(static_cast<int>(std::ceil(cardHeight / kCardHeight)));
  struct Shown {
    int suit, face;
  };
  // Ace of spades on top, as the last card laid down.
  constexpr Shown kCards[] = {{0, 14}, {1, 14}, {2, 14}, {3, 14}};
  const QPointF pivot(s * 0.5, s * 0.88);
  const double spread = 48;
  for (int i = 0; i < 4; ++i) {
    const QImage card = drawCardFace(kCards[i].suit, kCards[i].face, kCardWidth, kCardHeight).image;
    p.save();
    p.translate(pivot);
    p.rotate(-spread / 2 + spread * i / 3);
    const QRectF at(-cardWidth / 2, -cardHeight - s * 0.1, cardWidth, cardHeight);
    // A soft shadow on the cloth lifts each card from the one below it.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawRoundedRect(at.translated(s * 0.012, s * 0.012), s * 0.03, s * 0.03);
    p.drawImage(at, card);
    p.restore();
  }
  setDrawingRatio(1);
  p.end();
  return image;
}

}  // namespace artgen
