// Card faces, jokers, the back and the face-down fans.
#include <QLinearGradient>
#include <QRadialGradient>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <vector>

#include "art.h"

namespace artgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

QString rankText(int face) {
  switch (face) {
    case 11: return QStringLiteral("J");
    case 12: return QStringLiteral("Q");
    case 13: return QStringLiteral("K");
    case 14: return QStringLiteral("A");
    case 15: return QStringLiteral("2");
    default: return QString::number(face);
  }
}

// How many pips a face shows in its centre (the ace shows one large one).
int pipCount(int face) {
  return face == 15 ? 2 : face;
}

void drawCardBlank(QPainter& p, const QRectF& r) {
  p.setRenderHint(QPainter::Antialiasing);
  const double radius = std::max(4.0, r.width() * 0.07);
  QLinearGradient paper(r.topLeft(), r.bottomRight());
  paper.setColorAt(0.0, QColor(255, 253, 246));
  paper.setColorAt(1.0, QColor(241, 234, 214));
  p.setPen(QPen(QColor(118, 108, 90), 1.0));
  p.setBrush(paper);
  p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

// The corner column. Hand cards overlap so that only a strip of about a fifth of a card
// shows, so rank and suit must fit in it, and must read at the small size too.
struct Corner {
  double column;  // width of the strip that always shows
  double rankPx;
  double pipSize;
};

Corner cornerFor(int width) {
  const bool small = width < 80;
  // 0.19 and 0.22 of a card width are the overlaps of the hand at each scale.
  const double column = width * (small ? 0.19 : 0.22);
  return Corner{column, small ? 17.0 : 22.0, small ? 10.0 : 13.0};
}

void drawIndex(QPainter& p, const QRectF& card, const QString& rank, int suit, const QColor& ink) {
  const Corner c = cornerFor(static_cast<int>(card.width()));
  const double left = card.left() + 1.5;
  const QRectF rankBox(left, card.top() + 2.5, c.column - 1, c.rankPx);
  TextStyle style{serifFont(c.rankPx), ink};
  if (rank.size() > 1) {
    style.font = serifFont(c.rankPx * 0.92);
    style.font.setLetterSpacing(QFont::AbsoluteSpacing, -c.rankPx * 0.14);
    style.squeeze = card.width() < 80 ? 0.66 : 0.74;
  }
  drawText(p, rankBox, rank, style);
  const QRectF pip(left + (c.column - 1 - c.pipSize) / 2, rankBox.bottom() + 2.5, c.pipSize,
                   c.pipSize * 1.1);
  drawSuit(p, suit, pip, ink);
}

// Both corners: the lower one is the upper one turned half round.
template <typename Draw>
void bothCorners(QPainter& p, const QRectF& card, Draw draw) {
  draw();
  p.save();
  p.translate(card.center());
  p.rotate(180);
  p.translate(-card.center());
  draw();
  p.restore();
}

void drawPips(QPainter& p, const QRectF& card, int suit, int face, const QColor& ink) {
  const double w = card.width(), h = card.height();
  struct Pip {
    double x, y;
  };
  const double L = 0.335, C = 0.5, R = 0.665;
  std::vector<Pip> pips;
  auto col = [&](double x, std::initializer_list<double> ys) {
    for (double y : ys) pips.push_back({x, y});
  };
  switch (pipCount(face)) {
    case 2: col(C, {0.2, 0.8}); break;
    case 3: col(C, {0.2, 0.5, 0.8}); break;
    case 4:
      col(L, {0.2, 0.8});
      col(R, {0.2, 0.8});
      break;
    case 5:
      col(L, {0.2, 0.8});
      col(R, {0.2, 0.8});
      col(C, {0.5});
      break;
    case 6:
      col(L, {0.2, 0.5, 0.8});
      col(R, {0.2, 0.5, 0.8});
      break;
    case 7:
      col(L, {0.2, 0.5, 0.8});
      col(R, {0.2, 0.5, 0.8});
      col(C, {0.35});
      break;
    case 8:
      col(L, {0.2, 0.5, 0.8});
      col(R, {0.2, 0.5, 0.8});
      col(C, {0.35, 0.65});
      break;
    case 9:
      col(L, {0.2, 0.4, 0.6, 0.8});
      col(R, {0.2, 0.4, 0.6, 0.8});
      col(C, {0.5});
      break;
    case 10:
      col(L, {0.2, 0.4, 0.6, 0.8});
      col(R, {0.2, 0.4, 0.6, 0.8});
      col(C, {0.3, 0.7});
      break;
    default: break;
  }
  const double size = w * (pips.size() > 8 ? 0.17 : 0.19);
  for (const Pip& pip : pips) {
    const QPointF centre(card.left() + pip.x * w, card.top() + pip.y * h);
    const QRectF box(centre.x() - size / 2, centre.y() - size * 0.55, size, size * 1.1);
    p.save();
    if (pip.y > 0.5) {  // the lower half is printed upside down
      p.translate(centre);
      p.rotate(180);
      p.translate(-centre);
    }
    drawSuit(p, suit, box, ink);
    p.restore();
  }
}

void drawAce(QPainter& p, const QRectF& card, int suit, const QColor& ink) {
  const double size = card.width() * (suit == 3 ? 0.44 : 0.42);
  const QRectF box(card.center().x() - size / 2, card.center().y() - size * 0.55, size, size * 1.1);
  drawSuit(p, suit, box, ink);
  if (suit == 3) {
    // The ace of spades gets its traditional flourish: a ring round the pip.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette::kDarkGold, std::max(1.0, card.width() / 60)));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(box.center(), size * 0.74, size * 0.76);
    p.restore();
  }
}

// A crown, a tiara or a plumed cap over the court letter.
void drawHeadgear(QPainter& p, int face, const QRectF& box, const QColor& ink) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const double x = box.left(), y = box.top(), w = box.width(), h = box.height();
  QPainterPath path;
  if (face == 13) {  // king: a five-pointed crown
    path.moveTo(x, y + h);
    path.lineTo(x, y + h * 0.3);
    path.lineTo(x + w * 0.25, y + h * 0.62);
    path.lineTo(x + w * 0.5, y);
    path.lineTo(x + w * 0.75, y + h * 0.62);
    path.lineTo(x + w, y + h * 0.3);
    path.lineTo(x + w, y + h);
    path.closeSubpath();
  } else if (face == 12) {  // queen: a rounded tiara
    path.moveTo(x, y + h);
    path.quadTo(x + w * 0.1, y + h * 0.35, x + w * 0.3, y + h * 0.5);
    path.quadTo(x + w * 0.5, y - h * 0.15, x + w * 0.7, y + h * 0.5);
    path.quadTo(x + w * 0.9, y + h * 0.35, x + w, y + h);
    path.closeSubpath();
  } else {  // jack: a cap with a feather
    path.moveTo(x + w * 0.08, y + h);
    path.quadTo(x + w * 0.12, y + h * 0.3, x + w * 0.5, y + h * 0.28);
    path.quadTo(x + w * 0.88, y + h * 0.3, x + w * 0.92, y + h);
    path.closeSubpath();
    QPainterPath feather;
    feather.moveTo(x + w * 0.55, y + h * 0.35);
    feather.quadTo(x + w * 0.75, y - h * 0.1, x + w * 1.0, y + h * 0.05);
    feather.quadTo(x + w * 0.78, y + h * 0.2, x + w * 0.6, y + h * 0.42);
    feather.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPath(feather);
  }
  QLinearGradient gold(box.topLeft(), box.bottomLeft());
  gold.setColorAt(0.0, QColor(255, 224, 120));
  gold.setColorAt(1.0, QColor(200, 142, 40));
  p.setPen(QPen(darker(palette::kDarkGold, 0.2), std::max(0.8, w / 30)));
  p.setBrush(gold);
  p.drawPath(path);
  // Jewels along the band.
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  const double r = std::max(1.0, w * 0.06);
  for (double fx : {0.3, 0.5, 0.7}) p.drawEllipse(QPointF(x + w * fx, y + h * 0.82), r, r);
  p.restore();
}

void drawCourt(QPainter& p, const QRectF& card, int suit, int face, const QColor& ink) {
  const double w = card.width(), h = card.height();
  const QRectF frame(card.left() + w * 0.25, card.top() + h * 0.1, w * 0.5, h * 0.8);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient tint(frame.topLeft(), frame.bottomLeft());
  const QColor base = isRed(suit) ? QColor(252, 228, 206) : QColor(222, 232, 246);
  tint.setColorAt(0.0, lighter(base, 0.5));
  tint.setColorAt(1.0, base);
  p.setPen(QPen(palette::kDarkGold, std::max(1.0, w / 70)));
  p.setBrush(tint);
  p.drawRoundedRect(frame, w * 0.04, w * 0.04);
  p.restore();

  const QRectF crown(frame.left() + frame.width() * 0.2, frame.top() + frame.height() * 0.07,
                     frame.width() * 0.6, frame.height() * 0.2);
  drawHeadgear(p, face, crown, ink);
  const QRectF letter(frame.left(), frame.top() + frame.height() * 0.28, frame.width(),
                      frame.height() * 0.42);
  drawText(p, letter, rankText(face), TextStyle{serifFont(frame.height() * 0.44), ink});
  const double pip = frame.width() * 0.34;
  drawSuit(
      p, suit,
      QRectF(frame.center().x() - pip / 2, frame.top() + frame.height() * 0.74, pip, pip * 1.1),
      ink);
}

// A jester's cap: three points with bells.
void drawJesterCap(QPainter& p, const QRectF& box, const QColor& a, const QColor& b,
                   const QColor& bells) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const double x = box.left(), y = box.top(), w = box.width(), h = box.height();
  const QPointF tips[3] = {
      {x + w * 0.04, y + h * 0.22}, {x + w * 0.5, y + h * 0.02}, {x + w * 0.96, y + h * 0.22}};
  const QPointF band[4] = {{x + w * 0.16, y + h * 0.78},
                           {x + w * 0.39, y + h * 0.72},
                           {x + w * 0.61, y + h * 0.72},
                           {x + w * 0.84, y + h * 0.78}};
  for (int i = 0; i < 3; ++i) {
    QPainterPath lobe;
    lobe.moveTo(band[i]);
    lobe.quadTo(QPointF((band[i].x() + tips[i].x()) / 2 - w * 0.04, y + h * 0.45), tips[i]);
    lobe.quadTo(QPointF((band[i + 1].x() + tips[i].x()) / 2 + w * 0.04, y + h * 0.45), band[i + 1]);
    lobe.closeSubpath();
    p.setPen(QPen(darker(i == 1 ? b : a, 0.5), std::max(0.8, w / 40)));
    p.setBrush(i == 1 ? b : a);
    p.drawPath(lobe);
  }
  QPainterPath rim;
  rim.moveTo(band[0]);
  rim.quadTo(QPointF(x + w * 0.5, y + h * 0.66), band[3]);
  rim.lineTo(band[3] + QPointF(0, h * 0.14));
  rim.quadTo(QPointF(x + w * 0.5, y + h * 0.82), band[0] + QPointF(0, h * 0.14));
  rim.closeSubpath();
  p.setPen(QPen(darker(bells, 0.5), std::max(0.8, w / 40)));
  p.setBrush(bells);
  p.drawPath(rim);
  for (const QPointF& tip : tips) p.drawEllipse(tip, w * 0.07, w * 0.07);
  p.restore();
}

}  // namespace

QColor suitInk(int suit, CardInks inks) {
  if (inks == CardInks::FourColour) {
    // Dark enough to read at the small size on white, and apart from each other for a
    // reader who tells red from green badly: the blue and the green differ in lightness.
    if (suit == 0) return QColor(24, 78, 196);  // diamonds
    if (suit == 1) return QColor(18, 128, 52);  // clubs
  }
  return isRed(suit) ? palette::kCardRed : palette::kCardBlack;
}

Picture drawCardFace(int suit, int face, int width, int height, CardInks inks) {
  QImage image = canvas(width, height);
  QPainter p(&image);
  const QRectF card(0, 0, width, height);
  drawCardBlank(p, card);
  const QColor ink = suitInk(suit, inks);
  bothCorners(p, card, [&] { drawIndex(p, card, rankText(face), suit, ink); });
  if (face >= 11 && face <= 13)
    drawCourt(p, card, suit, face, ink);
  else if (face == 14)
    drawAce(p, card, suit, ink);
  else
    drawPips(p, card, suit, face, ink);
  p.end();
  return {image, {}};
}

Picture drawJoker(bool big, int width, int height) {
  QImage image = canvas(width, height);
  QPainter p(&image);
  const QRectF card(0, 0, width, height);
  drawCardBlank(p, card);
  const QColor ink = big ? palette::kCardRed : palette::kCardBlack;
  const Corner c = cornerFor(width);
  const double letter = c.rankPx * 0.56;
  bothCorners(p, card, [&] {
    const QString word = QStringLiteral("JOKER");
    for (int i = 0; i < word.size(); ++i) {
      const QRectF box(card.left() + 1.5, card.top() + 3 + i * letter * 1.02, c.column - 1, letter);
      drawText(p, box, word.mid(i, 1), TextStyle{serifFont(letter), ink});
    }
  });
  const double w = card.width(), h = card.height();
  const QRectF cap(w * 0.26, h * 0.18, w * 0.48, h * 0.4);
  if (big)
    drawJesterCap(p, cap, QColor(206, 30, 44), QColor(40, 88, 190), QColor(236, 186, 60));
  else
    drawJesterCap(p, cap, QColor(60, 60, 70), QColor(150, 150, 160), QColor(200, 200, 206));
  drawText(p, QRectF(w * 0.22, h * 0.62, w * 0.56, h * 0.2),
           big ? QStringLiteral("大王") : QStringLiteral("小王"),
           TextStyle{cjkFont(h * 0.16, true), ink});
  p.end();
  return {image, {}};
}

Picture drawCardBack(int width, int height) {
  QImage image = canvas(width, height);
  QPainter p(&image);
  const QRectF card(0, 0, width, height);
  drawCardBlank(p, card);
  p.setRenderHint(QPainter::Antialiasing);
  const double margin = std::max(2.0, width * 0.05);
  const QRectF inner = card.adjusted(margin, margin, -margin, -margin);
  const double radius = std::max(2.0, width * 0.045);
  QLinearGradient red(inner.topLeft(), inner.bottomRight());
  red.setColorAt(0.0, QColor(168, 26, 44));
  red.setColorAt(1.0, QColor(112, 12, 28));
  p.setPen(Qt::NoPen);
  p.setBrush(red);
  p.drawRoundedRect(inner, radius, radius);

  QPainterPath clip;
  clip.addRoundedRect(inner, radius, radius);
  p.save();
  p.setClipPath(clip);
  if (width >= 36) {
    // A lattice of thin gold lines with a dot at every crossing.
    const double step = width >= 60 ? width / 9.0 : width / 6.0;
    p.setPen(QPen(QColor(236, 176, 96, 150), 1.0));
    for (double d = -height; d < width + height; d += step) {
      p.drawLine(QPointF(inner.left() + d, inner.top()),
                 QPointF(inner.left() + d + height, inner.top() + height));
      p.drawLine(QPointF(inner.left() + d, inner.top()),
                 QPointF(inner.left() + d - height, inner.top() + height));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 214, 140, 170));
    for (double gy = inner.top(); gy < inner.bottom() + step; gy += step / 2)
      for (double gx =
               inner.left() + (std::fmod((gy - inner.top()) / (step / 2), 2.0) < 1 ? 0 : step / 2);
           gx < inner.right() + step; gx += step)
        p.drawEllipse(QPointF(gx, gy), 1.1, 1.1);
  }
  p.restore();
  // The gold rule inside the border.
  p.setPen(QPen(QColor(236, 196, 110), std::max(1.0, width / 60.0)));
  p.setBrush(Qt::NoBrush);
  const double rule = std::max(2.0, width * 0.04);
  p.drawRoundedRect(inner.adjusted(rule, rule, -rule, -rule), radius * 0.7, radius * 0.7);

  // A medallion with the four suits.
  const QPointF centre = card.center();
  const double rx = width * 0.26, ry = height * 0.2;
  QRadialGradient glow(centre, rx);
  glow.setColorAt(0.0, QColor(250, 238, 210));
  glow.setColorAt(1.0, QColor(232, 206, 150));
  p.setPen(QPen(QColor(120, 80, 20), std::max(1.0, width / 60.0)));
  p.setBrush(glow);
  p.drawEllipse(centre, rx, ry);
  if (width >= 50) {
    const double s = width * 0.13;
    const QPointF at[4] = {{0, -0.55}, {0.55, 0}, {0, 0.55}, {-0.55, 0}};
    const int suits[4] = {3, 2, 1, 0};
    for (int i = 0; i < 4; ++i) {
      const QPointF c(centre.x() + at[i].x() * rx, centre.y() + at[i].y() * ry);
      drawSuit(p, suits[i], QRectF(c.x() - s / 2, c.y() - s / 2, s, s * 1.05),
               isRed(suits[i]) ? QColor(176, 24, 40) : QColor(40, 30, 30));
    }
  }
  p.end();
  return {image, {}};
}

Picture drawFan(int cards, int width, int height) {
  QImage image = canvas(width, height);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QImage back = drawCardBack(42, 58).image;
  const QSizeF backSize = back.deviceIndependentSize();  // the card's size, at any ratio
  // The cards turn about a point a little below their lower edges, as cards held in one
  // hand do; the more cards, the wider the spread, up to most of a half circle.
  const QPointF pivot(width / 2.0, height * 0.9);
  const double spread = std::min(136.0, 7.0 * (cards - 1));
  const double lift = 10;  // from the pivot to the cards' lower edge
  for (int i = 0; i < cards; ++i) {
    const double angle = cards == 1 ? 0.0 : -spread / 2 + spread * i / (cards - 1);
    p.save();
    p.translate(pivot);
    p.rotate(angle);
    p.drawImage(QRectF(-backSize.width() / 2.0, -backSize.height() - lift, backSize.width(),
                       backSize.height()),
                back);
    p.restore();
  }
  p.end();
  return {image, {}};
}

Picture drawEdgeOnHand(int side, int variant, int width, int height) {
  // One card (variant 0) or a whole hand (1..3: 12, 18 and 25 cards) of a player across
  // or beside the user: a long, shallow arc of backs whose tops point away from the
  // middle of the table, as a hand held by a player there is seen.
  const int counts[4] = {1, 12, 18, 25};
  const int cards = counts[std::clamp(variant, 0, 3)];
  const QImage back = drawCardBack(38, 52).image;
  const QSizeF backSize = back.deviceIndependentSize();  // the card's size, at any ratio
  QImage image = canvas(width, height);
  QPainter p(&image);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF centre(width / 2.0, height / 2.0);
  p.translate(centre);
  // Drawn for the player across (tops up), then turned: the left player's tops point
  // left, the right player's right.
  const double turn[3] = {-90, 0, 90};
  p.rotate(turn[std::clamp(side, 0, 2)]);
  const double radius = 240;  // a far pivot: a gentle curve
  const double row = std::min(width - 24.0 - backSize.width(), 7.0 * (cards - 1));
  const double spread = cards == 1 ? 0.0 : row / radius * 180.0 / 3.14159265358979;
  for (int i = 0; i < cards; ++i) {
    const double angle = cards == 1 ? 0.0 : -spread / 2 + spread * i / (cards - 1);
    p.save();
    p.translate(0, radius + backSize.height() / 2.0 - 4);
    p.rotate(angle);
    p.translate(0, -radius);
    p.drawImage(
        QRectF(-backSize.width() / 2.0, -backSize.height(), backSize.width(), backSize.height()),
        back);
    p.restore();
  }
  p.end();
  return {image, {}};
}

}  // namespace artgen
