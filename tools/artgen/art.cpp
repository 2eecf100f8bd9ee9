/*
 * Implements the shared drawing helpers. setDrawingRatio stores a ratio that canvas reads each
 * time it builds an image, so it must be set before that picture's canvas is made. Fonts get
 * fallback family lists and pixel sizes of at least 1. Suits are outlines placed in a box by
 * fractions of its size. Text becomes a centred path painted as shadow, outline and fill. Colour
 * mixing feeds the glossy button body.
 */
#include "art.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <algorithm>
#include <cmath>

namespace artgen {

namespace {
// The ratio every later canvas uses; it starts at 1 and is shared by all drawing code.
int g_drawingRatio = 1;
}  // namespace

void setDrawingRatio(int ratio) {
  // Zero or negative ratios become 1, so canvas never gets an empty or negative size.
  g_drawingRatio = std::max(1, ratio);
}

QImage canvas(int width, int height, QColor fill) {
  // At ratio 2 a 60 by 80 picture gets 120 by 160 pixels. The device pixel ratio lets painters
  // still work in 60 by 80 coordinates.
  QImage image(width * g_drawingRatio, height * g_drawingRatio,
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(g_drawingRatio);
  image.fill(fill);
  return image;
}

QFont cjkFont(double pixels, bool bold) {
  QFont font(QStringLiteral("WenQuanYi Micro Hei"));
  font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
  // The size is rounded and kept at 1 or more, so 0.4 pixels becomes 1 rather than 0.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}

QFont serifFont(double pixels, bool bold) {
  QFont font(QStringLiteral("DejaVu Serif"));
  font.setFamilies({QStringLiteral("DejaVu Serif"), QStringLiteral("Liberation Serif")});
  font.setStyleHint(QFont::Serif);
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
  font.setBold(bold);
  return font;
}

QFont sansFont(double pixels, bool bold) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
  font.setBold(bold);
  return font;
}

QPainterPath suitPath(int suit, const QRectF& b) {
  // P maps fractions of the box to points: in a box at (10, 20) sized 40 by 44, P(0.5, 1.0) is
  // (30, 64). Fractions outside 0..1, as in the heart's -0.04, reach past the box.
  auto P = [&b](double x, double y) {
    return QPointF(b.left() + x * b.width(), b.top() + y * b.height());
  };
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  // The flared foot shared by clubs and spades runs from y 0.62 down to the box's bottom edge.
  auto stem = [&] {
    QPainterPath s;
    s.moveTo(P(0.45, 0.62));
    s.quadTo(P(0.44, 0.9), P(0.24, 1.0));
    s.lineTo(P(0.76, 1.0));
    s.quadTo(P(0.56, 0.9), P(0.55, 0.62));
    s.closeSubpath();
    return s;
  };
  // Any value other than 0, 1 or 2, including out-of-range ones, draws a spade.
  switch (suit) {
    case 0:  // diamonds: sides bowed in a little, as on printed cards
      path.moveTo(P(0.5, 0.0));
      path.quadTo(P(0.68, 0.27), P(0.94, 0.5));
      path.quadTo(P(0.68, 0.73), P(0.5, 1.0));
      path.quadTo(P(0.32, 0.73), P(0.06, 0.5));
      path.quadTo(P(0.32, 0.27), P(0.5, 0.0));
      path.closeSubpath();
      break;
    case 1: {  // clubs: three leaves and a stem
      const double r = 0.245;
      path.addEllipse(P(0.5, 0.27), r * b.width(), r * b.height());
      path.addEllipse(P(0.245, 0.58), r * b.width(), r * b.height());
      path.addEllipse(P(0.755, 0.58), r * b.width(), r * b.height());
      // The small centre ellipse fills the gap where the three leaves meet.
      path.addEllipse(P(0.5, 0.5), 0.14 * b.width(), 0.14 * b.height());
      path.addPath(stem());
      break;
    }
    case 2:  // hearts
      path.moveTo(P(0.5, 1.0));
      path.cubicTo(P(0.36, 0.8), P(0.0, 0.62), P(0.0, 0.32));
      path.cubicTo(P(0.0, 0.08), P(0.3, -0.04), P(0.5, 0.2));
      path.cubicTo(P(0.7, -0.04), P(1.0, 0.08), P(1.0, 0.32));
      path.cubicTo(P(1.0, 0.62), P(0.64, 0.8), P(0.5, 1.0));
      path.closeSubpath();
      break;
    default:  // spades
      path.moveTo(P(0.5, 0.0));
      path.cubicTo(P(0.62, 0.2), P(1.0, 0.36), P(1.0, 0.6));
      path.cubicTo(P(1.0, 0.82), P(0.7, 0.9), P(0.52, 0.7));
      path.lineTo(P(0.48, 0.7));
      path.cubicTo(P(0.3, 0.9), P(0.0, 0.82), P(0.0, 0.6));
      path.cubicTo(P(0.0, 0.36), P(0.38, 0.2), P(0.5, 0.0));
      path.closeSubpath();
      path.addPath(stem());
      break;
  }
  // Merges the overlapping leaves, stem and body into one outline.
  return path.simplified();
}

void drawSuit(QPainter& p, int suit, const QRectF& box, const QColor& colour) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPath(suitPath(suit, box));
  p.restore();
}

QPainterPath textPath(const QRectF& box, const QString& text, const QFont& font, double squeeze) {
  QPainterPath raw;
  // The text is laid out with its baseline at y = 0, so its ink box lies mostly above the origin.
  raw.addText(0, 0, font, text);
  // Centre on the ink of the text, not on the font's line box: Chinese and Latin faces
  // place their glyphs very differently in it.
  const QRectF ink = raw.boundingRect();
  QTransform t;
  t.translate(box.center().x(), box.center().y());
  // Applied to a point in reverse order: the ink centre moves to the origin, is narrowed about it,
  // then moves to the box centre. Squeeze therefore narrows symmetrically about the box centre.
  t.scale(squeeze, 1.0);
  t.translate(-ink.center().x(), -ink.center().y());
  return t.map(raw);
}

void drawText(QPainter& p, const QRectF& box, const QString& text, const TextStyle& style) {
  const QPainterPath path = textPath(box, text, style.font, style.squeeze);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The layers go shadow first, then outline, then fill, so the fill covers the inner half of the
  // outline stroke.
  if (style.shadow.alpha() > 0) {
    p.setPen(Qt::NoPen);
    p.setBrush(style.shadow);
    p.drawPath(path.translated(1, 1));
  }
  if (style.outline.alpha() > 0 && style.outlineWidth > 0) {
    // The pen is twice outlineWidth because the fill hides the half of the stroke that lies inside
    // the glyphs.
    p.setPen(
        QPen(style.outline, style.outlineWidth * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(style.outline);
    p.drawPath(path);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(style.colour);
  p.drawPath(path);
  p.restore();
}

QColor mix(const QColor& a, const QColor& b, double t) {
  // Each channel, alpha included, moves linearly and is rounded: mixing 0 and 255 at t = 0.5 gives
  // 128.
  auto m = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
  return QColor(m(a.red(), b.red()), m(a.green(), b.green()), m(a.blue(), b.blue()),
                m(a.alpha(), b.alpha()));
}
QColor lighter(const QColor& c, double amount) {
  // The target keeps c's alpha, so only the colour channels move toward white.
  return mix(c, QColor(255, 255, 255, c.alpha()), amount);
}
QColor darker(const QColor& c, double amount) {
  return mix(c, QColor(0, 0, 0, c.alpha()), amount);
}
QColor greyed(const QColor& c) {
  // The colour's grey is moved 45% toward 150: a grey of 40 becomes 90. The result is opaque
  // whatever c's alpha was.
  const int grey = qGray(c.rgb());
  return mix(QColor(grey, grey, grey), QColor(150, 150, 150), 0.45);
}

void drawButtonBody(QPainter& p, const QRectF& box, double radius, const QColor& base, bool glow,
                    bool pressed) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset puts one-pixel strokes on pixel centres.
  const QRectF body = box.adjusted(0.5, 0.5, -0.5, -0.5);
  if (glow) {
    // A warm halo inside the rim: the picture cannot reach beyond its own box.
    p.setPen(QPen(QColor(255, 236, 150), 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(body, radius, radius);
  }
  QLinearGradient fill(body.topLeft(), body.bottomLeft());
  if (pressed) {
    fill.setColorAt(0.0, darker(base, 0.35));
    fill.setColorAt(1.0, darker(base, 0.1));
  } else {
    fill.setColorAt(0.0, lighter(base, 0.35));
    fill.setColorAt(0.5, base);
    fill.setColorAt(1.0, darker(base, 0.3));
  }
  // With a glow the fill sits 1.5 inside the halo ring so the ring stays visible. The radius
  // shrinks by the same amount but stays at least 1.
  const QRectF inner = glow ? body.adjusted(1.5, 1.5, -1.5, -1.5) : body;
  p.setPen(QPen(darker(base, 0.55), 1.0));
  p.setBrush(fill);
  p.drawRoundedRect(inner, std::max(1.0, radius - (glow ? 1.5 : 0)),
                    std::max(1.0, radius - (glow ? 1.5 : 0)));
  if (!pressed) {
    // The sheen over the upper half.
    const QRectF sheen(inner.left() + 2, inner.top() + 1.5, inner.width() - 4,
                       inner.height() * 0.42);
    QLinearGradient light(sheen.topLeft(), sheen.bottomLeft());
    light.setColorAt(0.0, QColor(255, 255, 255, 120));
    light.setColorAt(1.0, QColor(255, 255, 255, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(light);
    const double r = std::max(1.0, radius - 2);
    p.drawRoundedRect(sheen, r, r);
  }
  p.restore();
}

}  // namespace artgen
