#pragma once
// What the drawing files of the generator share: the canvas, the fonts, the suits and a
// few painting helpers. Every picture is drawn from code at its final size, so small
// forms get their own hinting and line widths instead of a blurred reduction.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include "gif_writer.h"

namespace artgen {

// A drawn picture and how it is to be reduced to a GIF palette.
struct Picture {
  QImage image;
  GifOptions gif;
};

// Draws the picture of an id at the size the catalogue gives it.
Picture drawPicture(int id, int width, int height);

// --- canvas and fonts
// Pixels per pixel of the picture's size: 1 for the pictures of the catalogue, 2 for their
// sharp forms. A canvas holds that many times the pixels and is painted in the picture's
// own coordinates (its device pixel ratio), so every drawing function draws both.
void setDrawingRatio(int ratio);
QImage canvas(int width, int height, QColor fill = Qt::transparent);
QFont cjkFont(double pixels, bool bold = false);
QFont serifFont(double pixels, bool bold = true);
QFont sansFont(double pixels, bool bold = true);

// --- colours of the house
namespace palette {
inline const QColor kFelt{30, 96, 56};
inline const QColor kCardRed{196, 22, 34};
inline const QColor kCardBlack{22, 22, 30};
inline const QColor kGold{226, 184, 92};
inline const QColor kDarkGold{150, 108, 40};
inline const QColor kLacquer{92, 22, 22};
inline const QColor kWood{58, 34, 22};
}  // namespace palette

// --- suits: 0 diamonds, 1 clubs, 2 hearts, 3 spades, as the face codes count them
QPainterPath suitPath(int suit, const QRectF& box);
inline bool isRed(int suit) {
  return suit == 0 || suit == 2;
}
void drawSuit(QPainter& p, int suit, const QRectF& box, const QColor& colour);

// --- text
// Text centred in a box, with an optional outline (drawn as a stroked path, so it stays
// crisp at small sizes) and a one-pixel drop shadow.
struct TextStyle {
  QFont font;
  QColor colour = Qt::white;
  QColor outline = Qt::transparent;
  double outlineWidth = 0;
  QColor shadow = Qt::transparent;
  double squeeze = 1.0;  // horizontal scale, for text that must fit a narrow column
};
void drawText(QPainter& p, const QRectF& box, const QString& text, const TextStyle& style);
// The glyph outlines of a text centred in a box (for fills with gradients).
QPainterPath textPath(const QRectF& box, const QString& text, const QFont& font,
                      double squeeze = 1.0);

// --- shapes
QColor mix(const QColor& a, const QColor& b, double t);
QColor lighter(const QColor& c, double amount);  // 0..1 toward white
QColor darker(const QColor& c, double amount);   // 0..1 toward black
QColor greyed(const QColor& c);                  // desaturated and faded

// A glossy rounded button body: vertical gradient, a bright upper sheen and a dark rim.
void drawButtonBody(QPainter& p, const QRectF& box, double radius, const QColor& base,
                    bool glow = false, bool pressed = false);

// --- pictures drawn in their own files
// The suits' inks: the usual deck's red and black, or the four-colour deck's diamonds blue,
// clubs green, hearts red and spades black.
enum class CardInks { Usual, FourColour };
QColor suitInk(int suit, CardInks inks);
// face 3..15 as in FaceCode
Picture drawCardFace(int suit, int face, int width, int height, CardInks inks = CardInks::Usual);
Picture drawJoker(bool big, int width, int height);
Picture drawCardBack(int width, int height);
Picture drawFan(int cards, int width, int height);
Picture drawEdgeOnHand(int side, int variant, int width,
                       int height);                      // side 0 left, 1 top, 2 right
Picture drawPortrait(int index, int width, int height);  // 0..9 male, 10..19 female
Picture drawButtonPicture(int id, int width, int height);
Picture drawDesign(int id, int width, int height);
// The program's icon for the desktop, size by size pixels.
QImage drawAppIcon(int size);

}  // namespace artgen
