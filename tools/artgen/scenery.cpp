// The window designs: table cloths, bars, frame, caption buttons, clock, markers and the
// backgrounds of the small windows. Their ids are ours (1000 on), listed in the catalogue.
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "art.h"
#include "media/picture_catalogue.h"

namespace artgen {

namespace {

namespace design = quorral::design;

const QColor kParchment(246, 236, 212);
const QColor kParchmentDeep(228, 210, 172);
const QColor kLacquerTop(96, 30, 24);
const QColor kLacquerBottom(46, 14, 12);

// Table cloth: a lit centre falling off to the rail, an oval line round the playing
// area and, very faint, the four suits in the middle.
QImage cloth(int width, int height, const QColor& centre, const QColor& middle, const QColor& rim) {
  QImage image = canvas(width, height, rim);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = width / 1024.0;
  const QPointF c(width / 2.0, height * 0.47);
  QRadialGradient light(c, std::max(width, height) * 0.66);
  light.setColorAt(0.0, centre);
  light.setColorAt(0.55, middle);
  light.setColorAt(1.0, rim);
  p.fillRect(image.rect(), light);

  // A fine woven texture: two sets of faint diagonals.
  p.setPen(QPen(QColor(255, 255, 255, 7), 1.0));
  for (int d = -height; d < width; d += 4) p.drawLine(d, 0, d + height, height);
  p.setPen(QPen(QColor(0, 0, 0, 9), 1.0));
  for (int d = 0; d < width + height; d += 4) p.drawLine(d, 0, d - height, height);

  const QRectF ring(c.x() - 420 * s, c.y() - 238 * s, 840 * s, 476 * s);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(255, 255, 255, 26), 6 * s));
  p.drawRoundedRect(ring, 220 * s, 220 * s);
  p.setPen(QPen(QColor(236, 200, 120, 70), 1.5 * s));
  p.drawRoundedRect(ring.adjusted(7 * s, 7 * s, -7 * s, -7 * s), 213 * s, 213 * s);

  const double pip = 46 * s;
  const int suits[4] = {3, 2, 1, 0};
  const QPointF at[4] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  for (int i = 0; i < 4; ++i) {
    const QPointF q(c.x() + at[i].x() * pip * 0.75, c.y() + at[i].y() * pip * 0.75);
    drawSuit(p, suits[i], QRectF(q.x() - pip / 2, q.y() - pip / 2, pip, pip),
             QColor(255, 255, 255, 16));
  }
  p.end();
  return image;
}

// The frame bitmap as PaintSkin cuts it: corners 8 x 20 at the top and 8 x 8 at the
// bottom, 8-pixel slices between them that are stretched along the window's edges. So
// the top slice may only change downwards and the side slices only sideways.
QImage frame(int width, int height) {
  QImage image = canvas(width, height, QColor(30, 12, 10));
  QPainter p(&image);
  // Caption band: the top 20 rows.
  QLinearGradient band(QPointF(0, 0), QPointF(0, 20));
  band.setColorAt(0.0, QColor(130, 44, 34));
  band.setColorAt(0.5, kLacquerTop);
  band.setColorAt(1.0, kLacquerBottom);
  p.fillRect(QRect(0, 0, width, 20), band);
  p.fillRect(QRect(0, 0, width, 1), QColor(190, 110, 80));
  p.fillRect(QRect(0, 19, width, 1), palette::kGold);
  // Side rails: the same 8 columns top to bottom.
  auto rail = [&p, height](int x0, bool left) {
    const int shades[8] = {30, 70, 110, 92, 80, 66, 52, 40};
    for (int i = 0; i < 8; ++i) {
      const int k = left ? i : 7 - i;
      p.fillRect(QRect(x0 + i, 20, 1, height - 20),
                 QColor(shades[k] + 30, shades[k] / 2 + 6, shades[k] / 3));
    }
    p.fillRect(QRect(left ? x0 + 7 : x0, 20, 1, height - 28), palette::kGold);
  };
  rail(0, true);
  rail(width - 8, false);
  // Bottom rail: 8 rows.
  for (int j = 0; j < 8; ++j) {
    const int shades[8] = {40, 80, 110, 92, 76, 60, 46, 30};
    p.fillRect(QRect(0, height - 8 + j, width, 1),
               QColor(shades[j] + 30, shades[j] / 2 + 6, shades[j] / 3));
  }
  p.fillRect(QRect(8, height - 8, width - 16, 1), palette::kGold);
  // Rounded outer corners at the top.
  p.setRenderHint(QPainter::Antialiasing);
  p.setCompositionMode(QPainter::CompositionMode_Clear);
  for (int x0 : {0, width - 8}) {
    QPainterPath corner;
    const bool left = x0 == 0;
    corner.moveTo(left ? 0 : width, 0);
    corner.lineTo(left ? 5 : width - 5, 0);
    corner.quadTo(left ? 0 : width, 0, left ? 0 : width, 5);
    corner.closeSubpath();
    p.fillPath(corner, Qt::black);
  }
  p.end();
  return image;
}

QImage captionButton(bool close, int state, int width, int height) {
  QImage image = canvas(width, height);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QColor base = close ? QColor(150, 40, 32) : QColor(96, 62, 40);
  if (state == 1) base = close ? QColor(220, 64, 48) : QColor(150, 110, 64);
  if (state == 2) base = darker(base, 0.35);
  drawButtonBody(p, QRectF(0, 0, width, height), 4, base, false, state == 2);
  p.setPen(QPen(QColor(236, 196, 120), 1.0));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(0.5, 0.5, width - 1, height - 1), 4, 4);
  const QPointF c(width / 2.0 + (state == 2 ? 0.5 : 0), height / 2.0 + (state == 2 ? 0.5 : 0));
  p.setPen(QPen(QColor(255, 250, 236), 2.0, Qt::SolidLine, Qt::RoundCap));
  if (close) {
    p.drawLine(c + QPointF(-4, -4), c + QPointF(4, 4));
    p.drawLine(c + QPointF(-4, 4), c + QPointF(4, -4));
  } else {
    p.drawLine(c + QPointF(-5, 4), c + QPointF(5, 4));
  }
  p.end();
  return image;
}

QImage icon(int width, int height) {
  QImage image = canvas(width, height);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(90, 60, 40), 1.0));
  p.setBrush(QColor(250, 244, 226));
  p.drawRoundedRect(QRectF(2.5, 0.5, 11, 15), 2, 2);
  drawSuit(p, 3, QRectF(4.5, 3.5, 7, 8), palette::kCardBlack);
  p.end();
  return image;
}

// A lacquered panel with a gold rule: the body of the clock, markers and plaques.
void lacquerPanel(QPainter& p, const QRectF& box, double radius, const QColor& top = kLacquerTop,
                  const QColor& bottom = kLacquerBottom) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient fill(box.topLeft(), box.bottomLeft());
  fill.setColorAt(0.0, top);
  fill.setColorAt(1.0, bottom);
  p.setPen(QPen(QColor(24, 8, 6), 1.0));
  p.setBrush(fill);
  p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  p.setPen(QPen(palette::kGold, 1.2));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(box.adjusted(2.5, 2.5, -2.5, -2.5), std::max(1.0, radius - 2),
                    std::max(1.0, radius - 2));
  p.restore();
}

QImage clock(int width, int height) {
  QImage image = canvas(width, height);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  lacquerPanel(p, QRectF(0, 0, width, height), 9);
  // The alarm clock on the left.
  const QPointF c(22, height / 2.0 + 1);
  p.setPen(Qt::NoPen);
  p.setBrush(palette::kGold);
  p.drawEllipse(c + QPointF(-9, -11), 4.5, 4.5);
  p.drawEllipse(c + QPointF(9, -11), 4.5, 4.5);
  QRadialGradient face(c + QPointF(-3, -3), 14);
  face.setColorAt(0.0, QColor(255, 252, 240));
  face.setColorAt(1.0, QColor(232, 220, 190));
  p.setPen(QPen(palette::kGold, 2.5));
  p.setBrush(face);
  p.drawEllipse(c, 12, 12);
  p.setPen(QPen(QColor(60, 40, 30), 1.0));
  for (int i = 0; i < 12; ++i) {
    const double a = i * 3.14159265 / 6;
    p.drawLine(c + QPointF(std::sin(a) * 9, -std::cos(a) * 9),
               c + QPointF(std::sin(a) * 10.5, -std::cos(a) * 10.5));
  }
  p.setPen(QPen(QColor(40, 30, 30), 2.0, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(c, c + QPointF(0, -7.5));
  p.drawLine(c, c + QPointF(5.5, 2));
  p.setPen(QPen(palette::kCardRed, 1.0, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(c, c + QPointF(-6, 5));
  // The window where the seconds stand (the label sits 48 in and 5 down).
  const QRectF window(45, 4, 31, 30);
  QLinearGradient well(window.topLeft(), window.bottomLeft());
  well.setColorAt(0.0, QColor(6, 16, 10));
  well.setColorAt(1.0, QColor(20, 40, 28));
  p.setPen(QPen(QColor(190, 150, 80), 1.0));
  p.setBrush(well);
  p.drawRoundedRect(window, 5, 5);
  p.end();
  return image;
}

QImage dealer(int width, int height) {
  QImage image = canvas(width, height);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF disc(2, 1.5, width - 4, height - 3);
  QRadialGradient red(disc.center() + QPointF(-6, -8), disc.width() * 0.7);
  red.setColorAt(0.0, QColor(236, 70, 56));
  red.setColorAt(1.0, QColor(140, 16, 20));
  p.setPen(QPen(QColor(70, 10, 10), 1.0));
  p.setBrush(red);
  p.drawEllipse(disc);
  p.setPen(QPen(palette::kGold, 2.0));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(disc.adjusted(3, 3, -3, -3));
  drawText(p, disc, QStringLiteral("庄"),
           TextStyle{cjkFont(27, true), QColor(255, 236, 170), QColor(90, 10, 10), 1.3});
  p.end();
  return image;
}

// The ring round the portrait of the player whose turn it is: a bright band as wide as the
// margin the core leaves round the portrait, outlined dark on both sides and lit along its
// outer edge, so that it stands out from the gold rims of the wells on the bars; the
// portrait shows through the middle.
QImage turnRing(int width, int height) {
  constexpr double kBand = 8;
  QImage image = canvas(width, height);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF outer(0.5, 0.5, width - 1, height - 1);
  QPainterPath ring;
  ring.addRoundedRect(outer, 9, 9);
  QPainterPath hole;
  hole.addRoundedRect(outer.adjusted(kBand - 1, kBand - 1, 1 - kBand, 1 - kBand), 4, 4);
  ring = ring.subtracted(hole);
  QLinearGradient glow(outer.topLeft(), outer.bottomRight());
  glow.setColorAt(0.0, QColor(255, 250, 170));
  glow.setColorAt(0.5, QColor(255, 214, 60));
  glow.setColorAt(1.0, QColor(255, 160, 20));
  p.setPen(QPen(QColor(60, 30, 0), 1.0));
  p.setBrush(glow);
  p.drawPath(ring);
  p.setPen(QPen(QColor(255, 255, 230), 1.5));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(outer.adjusted(2, 2, -2, -2), 7.5, 7.5);
  p.end();
  return image;
}

QImage trumpPanel(int width, int height) {
  QImage image = canvas(width, height);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  lacquerPanel(p, QRectF(0, 0, width, height), 10, QColor(30, 72, 48), QColor(12, 34, 22));
  drawText(p, QRectF(0, 8, width, 26), QStringLiteral("主 牌"),
           TextStyle{cjkFont(19, true), QColor(250, 224, 150), QColor(10, 20, 14), 1.2});
  p.setPen(QPen(palette::kGold, 1.0));
  p.drawLine(QPointF(16, 40), QPointF(width - 16, 40));
  p.setBrush(palette::kGold);
  p.drawEllipse(QPointF(width / 2.0, 40), 2.5, 2.5);
  // The well the trump card or the rank stands in (15 in, 60 down).
  const QRectF well(9, 53, width - 18, height - 62);
  p.setPen(QPen(QColor(150, 120, 60), 1.0));
  p.setBrush(QColor(8, 24, 16));
  p.drawRoundedRect(well, 6, 6);
  p.end();
  return image;
}

QImage plaque(int width, int height, const QString& text, double px) {
  QImage image = canvas(width, height);
  QPainter p(&image);
  lacquerPanel(p, QRectF(0, 0, width, height), std::min(8.0, height / 3.0));
  drawText(p, QRectF(0, 0, width, height), text,
           TextStyle{cjkFont(px, true), QColor(250, 226, 150), QColor(40, 10, 8), 1.0});
  p.end();
  return image;
}

QImage corner(int width, int height) {
  QImage image = canvas(width, height);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  lacquerPanel(p, QRectF(0, 0, width, height), 10, QColor(24, 70, 78), QColor(10, 34, 40));
  // A red sun and a swallow crossing it.
  QRadialGradient sun(QPointF(width * 0.62, height * 0.38), 20);
  sun.setColorAt(0.0, QColor(250, 120, 70));
  sun.setColorAt(1.0, QColor(200, 40, 30));
  p.setPen(Qt::NoPen);
  p.setBrush(sun);
  p.drawEllipse(QPointF(width * 0.62, height * 0.38), 17, 17);
  // A swallow flying up to the left: body with a forked tail, two swept wings.
  QPainterPath bird;
  bird.moveTo(12, 31);          // beak
  bird.quadTo(18, 23, 27, 26);  // crown
  bird.quadTo(40, 32, 54, 47);  // back
  bird.lineTo(76, 55);          // upper tail prong
  bird.lineTo(58, 53);
  bird.lineTo(70, 69);  // lower tail prong
  bird.lineTo(50, 56);
  bird.quadTo(32, 49, 21, 38);  // belly
  bird.quadTo(16, 34, 12, 31);
  bird.closeSubpath();
  QPainterPath near;
  near.moveTo(29, 32);
  near.quadTo(40, 11, 72, 6);
  near.quadTo(52, 20, 43, 43);
  near.closeSubpath();
  QPainterPath far;
  far.moveTo(33, 43);
  far.quadTo(28, 62, 16, 72);
  far.quadTo(36, 62, 45, 49);
  far.closeSubpath();
  bird = bird.united(near).united(far);
  QLinearGradient gold(QPointF(0, 18), QPointF(0, 72));
  gold.setColorAt(0.0, QColor(255, 236, 170));
  gold.setColorAt(1.0, QColor(210, 160, 70));
  p.setPen(QPen(QColor(60, 40, 10), 1.0));
  p.setBrush(gold);
  p.drawPath(bird);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 20, 10));
  p.drawEllipse(QPointF(20, 29.5), 1.6, 1.6);
  p.end();
  return image;
}

// The repeating key border of the bars: a band of hooked squares in gold.
void keyBorder(QPainter& p, int y, int width) {
  p.save();
  p.setPen(QPen(QColor(214, 170, 90), 1.0));
  p.setBrush(Qt::NoBrush);
  for (int x = 0; x < width; x += 12) {
    p.drawLine(x, y + 6, x + 3, y + 6);
    p.drawLine(x + 3, y + 6, x + 3, y);
    p.drawLine(x + 3, y, x + 9, y);
    p.drawLine(x + 9, y, x + 9, y + 4);
    p.drawLine(x + 9, y + 4, x + 6, y + 4);
    p.drawLine(x + 6, y + 4, x + 6, y + 2);
    p.drawLine(x + 9, y + 6, x + 12, y + 6);
  }
  p.restore();
}

void lacquerBand(QPainter& p, const QRect& r) {
  QLinearGradient fill(r.topLeft(), r.bottomLeft());
  fill.setColorAt(0.0, QColor(104, 36, 26));
  fill.setColorAt(0.5, QColor(76, 24, 18));
  fill.setColorAt(1.0, QColor(44, 12, 10));
  p.fillRect(r, fill);
}

void well(QPainter& p, const QRectF& r, double radius, const QColor& fill) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(20, 6, 4), 2.0));
  p.setBrush(fill);
  p.drawRoundedRect(r, radius, radius);
  p.setPen(QPen(QColor(214, 170, 90, 200), 1.0));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(r.adjusted(-2, -2, 2, 2), radius + 2, radius + 2);
  p.restore();
}

QImage topBar(int width, int height) {
  QImage image = canvas(width, height);
  QPainter p(&image);
  lacquerBand(p, QRect(0, 0, width, height));
  p.fillRect(QRect(0, height - 6, width, 3), palette::kGold);
  p.fillRect(QRect(0, height - 3, width, 3), QColor(30, 8, 6));
  keyBorder(p, height - 14, width);
  // Each of the three players across the table: a well for the face and a name card for
  // the three lines beside it (the label text there is dark).
  const int avatarLeft[3] = {7, 350, 693};
  const int labelLeft[3] = {165, 509, 852};
  for (int i = 0; i < 3; ++i) {
    well(p, QRectF(avatarLeft[i] - 3, 12, 76, 68), 6, QColor(24, 10, 8));
    QRectF card(labelLeft[i] - 8, 10, 158, 72);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient paper(card.topLeft(), card.bottomLeft());
    paper.setColorAt(0.0, kParchment);
    paper.setColorAt(1.0, kParchmentDeep);
    p.setPen(QPen(palette::kDarkGold, 1.5));
    p.setBrush(paper);
    p.drawRoundedRect(card, 6, 6);
  }
  p.end();
  return image;
}

QImage bottomBar(int width, int height) {
  QImage image = canvas(width, height);
  QPainter p(&image);
  lacquerBand(p, QRect(0, 0, width, height));
  p.fillRect(QRect(0, 0, width, 3), QColor(30, 8, 6));
  p.fillRect(QRect(0, 3, width, 3), palette::kGold);
  keyBorder(p, 9, 300);
  // The user's face, the lines beside it and the messages with the chat line
  // (table rows 651 on; the face stands at 668, the messages at 696).
  well(p, QRectF(7, 14, 91, 96), 7, QColor(24, 10, 8));
  well(p, QRectF(174, 44, 126, 66), 6, QColor(36, 14, 10));
  well(p, QRectF(308, 41, 290, 73), 5, QColor(16, 48, 32));
  p.end();
  return image;
}

QImage dealFrame(int width, int height) {
  QImage image = canvas(width, height);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box(3, 12, width - 6, height - 15);
  p.setPen(QPen(QColor(40, 20, 6), 6.0));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(box, 14, 14);
  QLinearGradient gold(box.topLeft(), box.bottomLeft());
  gold.setColorAt(0.0, QColor(255, 228, 140));
  gold.setColorAt(1.0, QColor(196, 136, 40));
  p.setPen(QPen(QBrush(gold), 3.0));
  p.drawRoundedRect(box, 14, 14);
  // A tab that names what the frame holds.
  const QRectF tab(22, 0, 92, 26);
  lacquerPanel(p, tab, 8);
  drawText(p, tab, QStringLiteral("叫 主"),
           TextStyle{cjkFont(16, true), QColor(252, 228, 150), QColor(40, 10, 8), 1.0});
  p.end();
  return image;
}

QImage roomStrip(int width, int height) {
  QImage image = canvas(width, height);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  lacquerPanel(p, QRectF(0, 0, width, height), 8);
  // The quick-phrase buttons sit at the left end (8 in, 5 and 21 down).
  p.setPen(QPen(palette::kGold, 1.0));
  p.drawLine(QPointF(73, 6), QPointF(73, height - 6));
  p.setPen(Qt::NoPen);
  p.setBrush(palette::kGold);
  for (double y : {height / 2.0 - 6, height / 2.0 + 6}) p.drawEllipse(QPointF(73, y), 1.8, 1.8);
  drawSuit(p, 2, QRectF(width - 26, height / 2.0 - 8, 14, 16), QColor(236, 196, 110));
  drawSuit(p, 3, QRectF(92, height / 2.0 - 8, 14, 16), QColor(236, 196, 110));
  p.end();
  return image;
}

// A title ribbon that has to keep clear of a window's top row: a narrow one, at a place
// the window gives.
struct Ribbon {
  QRectF box;
  double fontPoints;
};

// The small windows: parchment inside a lacquer rim, a title ribbon when asked for, at the
// top in the middle unless a place is given.
QImage windowBackground(int width, int height, const QString& title, const Ribbon& place = {}) {
  QImage image = canvas(width, height, kParchment);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient paper(QPointF(0, 0), QPointF(0, height));
  paper.setColorAt(0.0, lighter(kParchment, 0.3));
  paper.setColorAt(1.0, kParchmentDeep);
  p.fillRect(image.rect(), paper);
  p.setPen(QPen(QColor(110, 30, 24), 6.0));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(3, 3, width - 6, height - 6));
  p.setPen(QPen(palette::kDarkGold, 1.0));
  p.drawRect(QRectF(8.5, 8.5, width - 17, height - 17));
  // Corner ornaments.
  for (const QPointF& c : {QPointF(14, 14), QPointF(width - 14, 14), QPointF(14, height - 14),
                           QPointF(width - 14, height - 14)}) {
    p.setPen(Qt::NoPen);
    p.setBrush(palette::kDarkGold);
    p.drawEllipse(c, 3, 3);
  }
  if (!title.isEmpty()) {
    const double w = std::max(120.0, title.size() * 26.0 + 40);
    const QRectF ribbon = place.box.isEmpty() ? QRectF((width - w) / 2, 12, w, 30) : place.box;
    lacquerPanel(p, ribbon, place.box.isEmpty() ? 8 : 6);
    drawText(p, ribbon, title,
             TextStyle{cjkFont(place.box.isEmpty() ? 18 : place.fontPoints, true),
                       QColor(252, 226, 150), QColor(40, 10, 8), 1.0});
  }
  p.end();
  return image;
}

// The two corner pictures (Image1) that put a result window away: a bar and a cross on
// lacquer, at the places the windows give them.
void closeMarks(QPainter& p, const QRectF& bar, const QRectF& cross) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  for (const QRectF& box : {bar, cross}) lacquerPanel(p, box.adjusted(1, 1, -1, -1), 4);
  p.setPen(QPen(palette::kGold, 2.0, Qt::SolidLine, Qt::RoundCap));
  const QPointF c = bar.center();
  p.drawLine(QPointF(c.x() - 5, c.y()), QPointF(c.x() + 5, c.y()));
  const QPointF x = cross.center();
  const double r = std::min(5.0, cross.height() / 2 - 4);
  p.drawLine(QPointF(x.x() - r, x.y() - r), QPointF(x.x() + r, x.y() + r));
  p.drawLine(QPointF(x.x() - r, x.y() + r), QPointF(x.x() + r, x.y() - r));
  p.restore();
}

QImage scoreBoard(int width, int height, bool tally) {
  // The faces and names stand high on the result windows: the title keeps to the corner
  // above the first column.
  QImage image =
      windowBackground(width, height, tally ? QStringLiteral("英雄榜") : QStringLiteral("战绩板"),
                       Ribbon{QRectF(14, 8, 100, 22), 13});
  QPainter p(&image);
  if (tally)
    closeMarks(p, QRectF(600, 8, 25, 17), QRectF(624, 8, 25, 17));
  else
    closeMarks(p, QRectF(592, 8, 25, 25), QRectF(616, 8, 25, 25));
  if (!tally) {
    // The board writes its players' names in pale yellow: they stand on a dark band.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(88, 36, 24));
    p.drawRoundedRect(QRectF(6, 30, width - 12, 46), 6, 6);
  }
  p.setPen(QPen(QColor(150, 110, 60, 160), 1.0));
  // Column rules between the players' columns.
  const int columns[3][4] = {{156, 320, 480, 0}, {128, 256, 384, 520}};
  for (int x : columns[tally ? 1 : 0])
    if (x > 0) p.drawLine(x, tally ? 70 : 80, x, height - 20);
  if (tally)
    p.drawLine(16, 400, width - 16, 400);  // above the running totals
  else
    p.drawLine(16, 414, width - 16, 414);  // above the final results
  p.end();
  return image;
}

// The replay window (回放): the title in the corner, the score board's close marks, and a
// piece of felt right of the hand chooser where the trick and the user's hand are laid.
QImage replayWindow(int width, int height) {
  QImage image =
      windowBackground(width, height, QStringLiteral("回放"), Ribbon{QRectF(14, 8, 100, 22), 13});
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  closeMarks(p, QRectF(592, 8, 25, 25), QRectF(616, 8, 25, 25));
  p.setPen(QPen(QColor(150, 110, 60, 200), 2.0));
  p.setBrush(palette::kFelt);
  p.drawRoundedRect(QRectF(172, 38, width - 184, 348), 12, 12);
  p.end();
  return image;
}

QImage handDetails(int width, int height) {
  QImage image = windowBackground(width, height, QStringLiteral("本局明细"));
  QPainter p(&image);
  // Captions end just before their value labels (twips / 15 = pixels).
  struct Caption {
    const char16_t* text;
    double valueLeft, top;
  };
  const Caption captions[6] = {{u"本方打：", 104, 64},    {u"对方打：", 231, 64},
                               {u"当前捡分：", 104, 90},  {u"反底次数：", 231, 90},
                               {u"本局庄家：", 109, 120}, {u"本局亮主：", 112, 150}};
  const QFont font = cjkFont(13);
  for (const Caption& c : captions) {
    const QString text = QString::fromUtf16(c.text);
    const double w = QFontMetricsF(font).horizontalAdvance(text);
    drawText(p, QRectF(c.valueLeft - w - 2, c.top, w, 18), text,
             TextStyle{font, QColor(90, 30, 20)});
  }
  p.end();
  return image;
}

// The chat bubble window is cut to the opaque part of its picture: tails down-left,
// left, up and right for the positions bottom, left, top and right.
QImage chatBubble(int towards, int width, int height) {
  QImage image = canvas(width, height);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const double tail = 16;
  QRectF body(1.5, 1.5, width - 3, height - 3);
  QPainterPath point;
  switch (towards) {
    case 0:
      body.setBottom(height - tail);
      point.moveTo(28, body.bottom() - 2);
      point.lineTo(10, height - 1.5);
      point.lineTo(44, body.bottom() - 2);
      break;
    case 1:
      body.setLeft(tail);
      point.moveTo(body.left() + 2, height / 2.0 - 9);
      point.lineTo(1.5, height / 2.0 + 8);
      point.lineTo(body.left() + 2, height / 2.0 + 7);
      break;
    case 2:
      body.setTop(tail);
      point.moveTo(width / 2.0 - 10, body.top() + 2);
      point.lineTo(width / 2.0 - 16, 1.5);
      point.lineTo(width / 2.0 + 8, body.top() + 2);
      break;
    default:
      body.setRight(width - tail);
      point.moveTo(body.right() - 2, height / 2.0 - 9);
      point.lineTo(width - 1.5, height / 2.0 + 8);
      point.lineTo(body.right() - 2, height / 2.0 + 7);
      break;
  }
  point.closeSubpath();
  QPainterPath shape;
  shape.addRoundedRect(body, 18, 18);
  shape = shape.united(point);
  QLinearGradient fill(body.topLeft(), body.bottomLeft());
  fill.setColorAt(0.0, QColor(255, 255, 252));
  fill.setColorAt(1.0, QColor(236, 242, 250));
  p.setPen(QPen(QColor(60, 80, 120), 2.0));
  p.setBrush(fill);
  p.drawPath(shape);
  p.end();
  return image;
}

QImage settingLabel(int index, int width, int height) {
  static const char16_t* texts[7] = {u"背景音乐", u"系统声音", u"功能声音", u"牌桌颜色",
                                     u"四色牌",   u"音乐音量", u"声音音量"};
  QImage image = canvas(width, height);
  QPainter p(&image);
  drawText(p, QRectF(0, 0, width, height), QString::fromUtf16(texts[std::clamp(index, 0, 6)]),
           TextStyle{cjkFont(17, true), QColor(120, 28, 22), QColor(255, 248, 230), 1.0});
  p.end();
  return image;
}

// A volume slider's groove: a sunken bar with a tick at each quarter. The knob stands on
// it with its centre over the value, so the groove runs between the knob's half-widths.
QImage sliderTrack(int width, int height) {
  QImage image = canvas(width, height);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const double inset = 7, mid = height / 2.0;
  p.setPen(QPen(palette::kDarkGold, 1.0));
  for (int q = 0; q <= 4; ++q) {
    const double x = inset + (width - 2 * inset) * q / 4.0;
    p.drawLine(QPointF(x, mid + 5), QPointF(x, height - 3.0));
  }
  QLinearGradient groove(QPointF(0, mid - 3), QPointF(0, mid + 3));
  groove.setColorAt(0.0, QColor(70, 40, 30));
  groove.setColorAt(1.0, QColor(150, 110, 80));
  p.setPen(QPen(QColor(110, 30, 24), 1.0));
  p.setBrush(groove);
  p.drawRoundedRect(QRectF(inset - 2, mid - 3, width - 2 * inset + 4, 6), 3, 3);
  p.end();
  return image;
}

QImage sliderKnob(int width, int height) {
  QImage image = canvas(width, height);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  lacquerPanel(p, QRectF(1, 1, width - 2, height - 2), 3);
  p.setPen(QPen(palette::kGold, 1.5));
  p.drawLine(QPointF(width / 2.0, 6), QPointF(width / 2.0, height - 6.0));
  p.end();
  return image;
}

}  // namespace

Picture drawDesign(int id, int width, int height) {
  Picture out;
  out.gif.matte = kLacquerBottom;
  if (id == design::kGreenTable || id == design::kSmallTable) {
    out.image = cloth(width, height, QColor(50, 140, 80), QColor(30, 104, 60), QColor(12, 56, 32));
    out.gif.dither = true;
  } else if (id == design::kBlueTable) {
    out.image = cloth(width, height, QColor(48, 110, 176), QColor(28, 74, 132), QColor(10, 34, 72));
    out.gif.dither = true;
  } else if (id == design::kFrame) {
    out.image = frame(width, height);
  } else if (id >= design::kMinimise && id < design::kClose + 3) {
    const bool close = id >= design::kClose;
    out.image =
        captionButton(close, id - (close ? design::kClose : design::kMinimise), width, height);
  } else if (id == design::kIcon) {
    out.image = icon(width, height);
  } else if (id == design::kClock) {
    out.image = clock(width, height);
  } else if (id == design::kDealer) {
    out.image = dealer(width, height);
    out.gif.matte = palette::kFelt;
  } else if (id == design::kTrumpPanel) {
    out.image = trumpPanel(width, height);
  } else if (id == design::kTurnRing || id == design::kTurnRingSmall) {
    out.image = turnRing(width, height);
  } else if (id == design::kScorePicture) {
    out.image = plaque(width, height, QStringLiteral("本局明细"), 13);
  } else if (id == design::kCorner) {
    out.image = corner(width, height);
  } else if (id == design::kTopBar) {
    out.image = topBar(width, height);
    out.gif.dither = true;
  } else if (id == design::kBottomBar) {
    out.image = bottomBar(width, height);
    out.gif.dither = true;
  } else if (id == design::kDealFrame) {
    out.image = dealFrame(width, height);
    out.gif.matte = palette::kFelt;
  } else if (id == design::kRoomStrip) {
    out.image = roomStrip(width, height);
  } else if (id == design::kViewKitty) {
    QImage image = canvas(width, height);
    QPainter p(&image);
    drawButtonBody(p, QRectF(0, 0, width, height), 8, QColor(200, 128, 34));
    drawText(p, QRectF(0, 0, width, height), QStringLiteral("看底牌"),
             TextStyle{cjkFont(14, true), QColor(255, 252, 240), QColor(80, 40, 10), 1.0});
    p.end();
    out.image = image;
    out.gif.matte = palette::kFelt;
  } else if (id == design::kPassCall) {
    QImage image = canvas(width, height);
    QPainter p(&image);
    drawButtonBody(p, QRectF(0, 0, width, height), 8, QColor(82, 92, 118));
    drawText(p, QRectF(0, 0, width, height), QStringLiteral("不叫"),
             TextStyle{cjkFont(19, true), QColor(255, 252, 240), QColor(30, 34, 50), 1.2});
    p.end();
    out.image = image;
    out.gif.matte = palette::kFelt;
  } else if (id == design::kScoreBoard || id == design::kTally) {
    out.image = scoreBoard(width, height, id == design::kTally);
  } else if (id == design::kReplayWindow) {
    out.image = replayWindow(width, height);
  } else if (id == design::kInformation) {
    // The first of the nine rows stands 40 pixels down.
    out.image = windowBackground(width, height, QStringLiteral("玩家信息"),
                                 Ribbon{QRectF((width - 110) / 2.0, 8, 110, 24), 14});
  } else if (id == design::kSettings) {
    out.image = windowBackground(width, height, QStringLiteral("设 置"));
  } else if (id == design::kDialog) {
    out.image = windowBackground(width, height, QStringLiteral("退出"));
  } else if (id == design::kNotice) {
    out.image = windowBackground(width, height, QString());
  } else if (id == design::kLeaveOK || id == design::kLeaveCancel) {
    const bool ok = id == design::kLeaveOK;
    QImage image = canvas(width, height);
    QPainter p(&image);
    const QColor base = ok ? QColor(36, 128, 62) : QColor(82, 92, 118);
    drawButtonBody(p, QRectF(0, 0, width, height), 9, base);
    drawText(p, QRectF(0, 0, width, height), ok ? QStringLiteral("确定") : QStringLiteral("取消"),
             TextStyle{cjkFont(15, true), QColor(255, 252, 240), darker(base, 0.6), 1.2});
    p.end();
    out.image = image;
    out.gif.matte = kParchment;
  } else if (id == design::kHandDetails) {
    out.image = handDetails(width, height);
  } else if (id >= design::kChatBubble && id < design::kChatBubble + 4) {
    out.image = chatBubble(id - design::kChatBubble, width, height);
    out.gif.matte = palette::kFelt;
  } else if (id >= design::kSettingLabel && id < design::kSettingLabel + 4) {
    out.image = settingLabel(id - design::kSettingLabel, width, height);
    out.gif.matte = kParchment;
  } else if (id >= design::kDeckLabel && id <= design::kVolumeLabel + 1) {
    out.image = settingLabel(4 + id - design::kDeckLabel, width, height);
    out.gif.matte = kParchment;
  } else if (id == design::kSliderTrack) {
    out.image = sliderTrack(width, height);
    out.gif.matte = kParchment;
  } else if (id == design::kSliderKnob) {
    out.image = sliderKnob(width, height);
    out.gif.matte = kParchment;
  }
  return out;
}

}  // namespace artgen
