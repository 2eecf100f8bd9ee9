// The twenty player portraits: friendly, simple faces told apart by hair, colours and
// what they wear. Drawn on a unit of 80 pixels and scaled to the picture's size.
#include <QLinearGradient>
#include <QRadialGradient>
#include <algorithm>

#include "art.h"

namespace artgen {

namespace {

// The first ten enumerators are the hair of kPeople[0..9] and the last ten that of
// kPeople[10..19], matching the split drawPortrait makes at index 10. Several styles also stand
// for headwear or ornaments drawn in drawFrontHair: Cap, Bow and Hat.
enum class Hair {
  Crop,
  SidePart,
  Spiky,
  Bald,
  Curly,
  Cap,
  Topknot,
  Buzz,
  Quiff,
  White,  // men
  Long,
  Bob,
  Ponytail,
  Bun,
  Pigtails,
  Waves,
  Pixie,
  Braid,
  Bow,
  Hat  // women
};

// One portrait's look. kPeople fills it positionally, so trailing bools bind in declaration order.
// For example, "false, true" after the background turns on beard only, and four falses then true
// turns on freckles.
struct Person {
  Hair hair;
  QColor hairColour;
  QColor skin;
  QColor shirt;
  QColor background;
  // Each flag adds one overlay in drawFace after the smile. Beard and moustache reuse hairColour.
  bool glasses = false;
  bool beard = false;
  bool moustache = false;
  bool earrings = false;
  bool freckles = false;
};

const QColor kBlack(36, 30, 30), kBrown(104, 62, 32), kChestnut(140, 70, 34), kBlond(222, 182, 92),
    kAuburn(164, 64, 40), kGrey(190, 190, 196), kBlueBlack(30, 34, 56);
const QColor kFair(252, 222, 196), kLight(240, 204, 168), kWarm(226, 180, 138), kTan(196, 144, 104),
    kDeep(150, 100, 72);

// Entry i is drawn for index i. A trailing "true" sets glasses; the bald entry's "false, true"
// sets beard; the white-haired entry's "true, false, true" sets glasses and moustache.
const Person kPeople[20] = {
    {Hair::Crop, kBlack, kLight, QColor(40, 110, 190), QColor(200, 228, 246)},
    {Hair::SidePart, kBrown, kFair, QColor(60, 140, 80), QColor(214, 240, 210), true},
    {Hair::Spiky, kBlueBlack, kWarm, QColor(220, 90, 40), QColor(252, 226, 196)},
    {Hair::Bald, kBrown, kTan, QColor(120, 70, 150), QColor(232, 214, 246), false, true},
    {Hair::Curly, kChestnut, kDeep, QColor(230, 180, 40), QColor(250, 238, 196)},
    {Hair::Cap, kBlack, kLight, QColor(200, 40, 50), QColor(246, 212, 212)},
    {Hair::Topknot, kBlack, kWarm, QColor(30, 120, 120), QColor(200, 236, 230), false, false, true},
    {Hair::Buzz, kBrown, kFair, QColor(70, 80, 100), QColor(220, 224, 236), true},
    {Hair::Quiff, kBlond, kFair, QColor(40, 150, 200), QColor(206, 236, 250), false, false, false,
     false, true},
    {Hair::White, kGrey, kLight, QColor(140, 90, 50), QColor(240, 226, 200), true, false, true},
    {Hair::Long, kBlack, kFair, QColor(220, 80, 120), QColor(252, 220, 232)},
    {Hair::Bob, kAuburn, kLight, QColor(70, 160, 110), QColor(214, 242, 222), false, false, false,
     true},
    {Hair::Ponytail, kBrown, kWarm, QColor(90, 110, 220), QColor(220, 226, 252)},
    {Hair::Bun, kBlack, kLight, QColor(200, 60, 60), QColor(250, 222, 206), false, false, false,
     true},
    {Hair::Pigtails, kChestnut, kFair, QColor(240, 170, 40), QColor(254, 240, 200), false, false,
     false, false, true},
    {Hair::Waves, kBlond, kLight, QColor(150, 80, 170), QColor(238, 218, 248)},
    {Hair::Pixie, kBlueBlack, kTan, QColor(30, 150, 150), QColor(206, 240, 238), true},
    {Hair::Braid, kAuburn, kFair, QColor(110, 150, 60), QColor(232, 242, 206)},
    {Hair::Bow, kBlack, kWarm, QColor(240, 120, 150), QColor(252, 226, 236)},
    {Hair::Hat, kBrown, kDeep, QColor(60, 100, 170), QColor(222, 232, 250), false, false, false,
     true},
};

// Styles whose hair falls over the sides of the head. drawFace leaves the ears out for these,
// since back hair fills that area.
bool isLongHair(Hair h) {
  return h == Hair::Long || h == Hair::Waves || h == Hair::Braid || h == Hair::Bow ||
         h == Hair::Hat || h == Hair::Bob;
}

// Drawn first, so everything it paints sits behind shoulders, face and front hair. Styles with
// nothing behind the head fall to the default and paint nothing.
void drawBackHair(QPainter& p, const Person& who) {
  p.setPen(Qt::NoPen);
  p.setBrush(who.hairColour);
  switch (who.hair) {
    case Hair::Long:
    case Hair::Bow:
    case Hair::Hat: p.drawRoundedRect(QRectF(19, 22, 42, 50), 14, 14); break;
    case Hair::Waves: {
      QPainterPath waves;
      waves.moveTo(20, 30);
      // Left edge, four bulges alternating outward: control x 14, 20, 14, 20 as the end point
      // steps down 46, 54, 62, 70. The right edge mirrors this back up before the oval crown
      // closes the top.
      for (int i = 0; i < 4; ++i) waves.quadTo(14 + (i % 2) * 6, 40 + i * 8, 20, 46 + i * 8);
      waves.lineTo(60, 70);
      for (int i = 0; i < 4; ++i) waves.quadTo(66 - (i % 2) * 6, 62 - i * 8, 60, 54 - i * 8);
      waves.closeSubpath();
      p.drawPath(waves);
      p.drawEllipse(QRectF(19, 16, 42, 36));
      break;
    }
    case Hair::Bob: p.drawRoundedRect(QRectF(19, 18, 42, 40), 16, 16); break;
    case Hair::Braid:
      p.drawRoundedRect(QRectF(20, 20, 40, 36), 14, 14);
      // Four beads down the right side. x alternates 52 and 54 while y steps 48, 55, 62, 69, so
      // they overlap into a plait.
      for (int i = 0; i < 4; ++i) p.drawEllipse(QRectF(52 + (i % 2) * 2, 48 + i * 7, 9, 9));
      break;
    case Hair::Ponytail: p.drawEllipse(QRectF(52, 26, 16, 30)); break;
    case Hair::Bun: p.drawEllipse(QRectF(30, 6, 20, 16)); break;
    case Hair::Pigtails:
      p.drawEllipse(QRectF(13, 34, 14, 22));
      p.drawEllipse(QRectF(53, 34, 14, 22));
      break;
    case Hair::Topknot: p.drawEllipse(QRectF(34, 7, 12, 11)); break;
    default: break;
  }
}

// Drawn last, over the face, so fringes and headwear cover the forehead. The switch has a case for
// each Hair value, so every style gets a path, even if only side tufts.
void drawFrontHair(QPainter& p, const Person& who) {
  p.setPen(Qt::NoPen);
  p.setBrush(who.hairColour);
  QPainterPath hair;
  switch (who.hair) {
    case Hair::Crop:
    case Hair::Buzz:
    case Hair::Topknot:
    case Hair::Pixie:
      hair.moveTo(22, 36);
      hair.cubicTo(20, 14, 60, 12, 58, 36);
      hair.quadTo(50, 24, 40, 25);
      hair.quadTo(28, 25, 22, 36);
      break;
    case Hair::SidePart:
      hair.moveTo(22, 38);
      hair.cubicTo(18, 12, 62, 12, 58, 36);
      hair.quadTo(52, 26, 34, 27);
      hair.quadTo(27, 30, 22, 38);
      break;
    case Hair::Spiky:
      hair.moveTo(22, 36);
      hair.lineTo(20, 20);
      for (int i = 0; i < 6; ++i) {
        // Six spikes, each a peak then a valley at y 18. Peaks alternate y 8 and 14, and x
        // advances 6.5 per spike: i=0 peaks at (24,8), i=5 at (56.5,14).
        hair.lineTo(24 + i * 6.5, 8 + (i % 2) * 6);
        hair.lineTo(27 + i * 6.5, 18);
      }
      hair.lineTo(60, 20);
      hair.lineTo(58, 36);
      hair.quadTo(48, 24, 40, 26);
      hair.quadTo(30, 25, 22, 36);
      break;
    case Hair::Bald:
      // Bald still gets two small tufts over the ears in hair colour.
      hair.addEllipse(QRectF(21, 34, 5, 10));
      hair.addEllipse(QRectF(54, 34, 5, 10));
      break;
    case Hair::Curly:
      for (int i = 0; i < 7; ++i)
        hair.addEllipse(QRectF(18 + i * 6.5, 16 + (i % 2) * 3 - (i > 1 && i < 5 ? 4 : 0), 12, 12));
      hair.addEllipse(QRectF(19, 26, 10, 12));
      hair.addEllipse(QRectF(51, 26, 10, 12));
      break;
    case Hair::Cap:
      hair.moveTo(20, 32);
      // This hair-coloured dome sits just under the cap drawn below. The cap's curve peaks higher
      // (control y 8 vs 10), so only a rim of hair shows under the cap.
      hair.cubicTo(20, 10, 60, 10, 60, 32);
      hair.closeSubpath();
      break;
    case Hair::Quiff:
      hair.moveTo(22, 36);
      hair.cubicTo(18, 6, 50, 2, 62, 20);
      hair.quadTo(58, 24, 58, 36);
      hair.quadTo(50, 24, 40, 26);
      hair.quadTo(30, 26, 22, 36);
      break;
    case Hair::White:
      hair.addEllipse(QRectF(20, 28, 8, 14));
      hair.addEllipse(QRectF(52, 28, 8, 14));
      hair.moveTo(26, 27);
      hair.quadTo(40, 17, 54, 27);
      hair.quadTo(40, 22, 26, 27);
      break;
    case Hair::Long:
    case Hair::Waves:
    case Hair::Bow:
    case Hair::Hat:
    case Hair::Ponytail:
    case Hair::Braid:
      hair.moveTo(21, 42);
      hair.cubicTo(16, 12, 64, 12, 59, 42);
      hair.quadTo(56, 28, 44, 25);
      hair.quadTo(32, 32, 21, 42);
      break;
    case Hair::Bob:
    case Hair::Pigtails:
    case Hair::Bun:
      hair.moveTo(21, 40);
      hair.cubicTo(16, 12, 64, 12, 59, 40);
      hair.lineTo(58, 33);
      hair.quadTo(40, 31, 22, 33);
      hair.closeSubpath();
      break;
  }
  p.drawPath(hair);

  if (who.hair == Hair::Cap) {
    // The cap takes the shirt colour, so it always matches the outfit; its peak is the same colour
    // darkened.
    p.setBrush(who.shirt);
    QPainterPath cap;
    cap.moveTo(20, 30);
    cap.cubicTo(20, 8, 60, 8, 60, 30);
    cap.closeSubpath();
    p.drawPath(cap);
    // The peak starts at x 36 and runs to 68, past the head's right side, so the brim points
    // sideways.
    p.setBrush(darker(who.shirt, 0.25));
    p.drawRoundedRect(QRectF(36, 26, 32, 6), 3, 3);  // the peak
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(QRectF(37, 10, 6, 6));
  }
  if (who.hair == Hair::Bow) {
    p.setBrush(QColor(236, 60, 100));
    QPainterPath bow;
    bow.moveTo(48, 18);
    bow.lineTo(40, 12);
    bow.lineTo(40, 24);
    bow.closeSubpath();
    bow.moveTo(48, 18);
    bow.lineTo(56, 12);
    bow.lineTo(56, 24);
    bow.closeSubpath();
    p.drawPath(bow);
    p.setBrush(QColor(200, 30, 70));
    p.drawEllipse(QPointF(48, 18), 2.5, 2.5);
  }
  // Brim ellipse first, then the crown over it, then a red band across the crown's lower part.
  if (who.hair == Hair::Hat) {
    p.setBrush(QColor(240, 214, 150));
    p.drawEllipse(QRectF(12, 20, 56, 12));
    p.drawRoundedRect(QRectF(24, 6, 32, 20), 8, 8);
    p.setBrush(QColor(200, 60, 60));
    p.drawRect(QRectF(24, 18, 32, 4));
  }
  // A small yellow tie at each pigtail's root, or one where the ponytail leaves the head.
  if (who.hair == Hair::Pigtails || who.hair == Hair::Ponytail) {
    p.setBrush(QColor(250, 200, 60));
    if (who.hair == Hair::Pigtails) {
      p.drawEllipse(QPointF(22, 35), 3, 3);
      p.drawEllipse(QPointF(58, 35), 3, 3);
    } else {
      p.drawEllipse(QPointF(56, 28), 3, 3);
    }
  }
}

// Layer order matters: neck under head, head under features, then beard, moustache, glasses and
// earrings on top, so glasses frames cross the brows and the beard covers the chin.
void drawFace(QPainter& p, const Person& who, bool woman) {
  // Neck and ears.
  p.setPen(Qt::NoPen);
  p.setBrush(darker(who.skin, 0.1));
  p.drawRect(QRectF(34, 52, 12, 12));
  p.setBrush(who.skin);
  if (!isLongHair(who.hair)) {
    p.drawEllipse(QRectF(19, 36, 7, 10));
    p.drawEllipse(QRectF(54, 36, 7, 10));
  }
  // Head.
  QRadialGradient skin(QPointF(36, 34), 24);
  skin.setColorAt(0.0, lighter(who.skin, 0.18));
  skin.setColorAt(1.0, who.skin);
  p.setPen(QPen(darker(who.skin, 0.35), 0.8));
  p.setBrush(skin);
  p.drawEllipse(QRectF(23, 20, 34, 38));

  // Eyes, with a spark of light.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 30, 30));
  p.drawEllipse(QPointF(33.5, 40), 2.3, 2.9);
  p.drawEllipse(QPointF(46.5, 40), 2.3, 2.9);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(34.3, 39), 0.8, 0.8);
  p.drawEllipse(QPointF(47.3, 39), 0.8, 0.8);
  // Brows.
  p.setPen(QPen(darker(who.hairColour == kGrey ? QColor(150, 150, 150) : who.hairColour, 0.1), 1.4,
                Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(30.5, 35), QPointF(36, 34.2));
  p.drawLine(QPointF(44, 34.2), QPointF(49.5, 35));
  // Women get one short lash stroke at the outer corner of each eye.
  if (woman) {
    p.setPen(QPen(QColor(40, 30, 30), 1.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(31, 38.5), QPointF(30, 37.5));
    p.drawLine(QPointF(49, 38.5), QPointF(50, 37.5));
  }
  // Cheeks.
  p.setPen(Qt::NoPen);
  // Blush is stronger for women: alpha 90 instead of 55.
  p.setBrush(QColor(240, 120, 120, woman ? 90 : 55));
  p.drawEllipse(QPointF(29, 47), 3.5, 2.2);
  p.drawEllipse(QPointF(51, 47), 3.5, 2.2);
  if (who.freckles) {
    p.setBrush(QColor(170, 100, 60, 160));
    // Three dots per cheek, mirrored about x 40. The left cheek gets x 27.5, 30, 31.5 and the
    // right 52.5, 50, 48.5; dots with positive dx sit 1 lower.
    for (double dx : {-1.5, 1.0, 2.5}) {
      p.drawEllipse(QPointF(29 + dx, 45 + (dx > 0 ? 1 : 0)), 0.6, 0.6);
      p.drawEllipse(QPointF(51 - dx, 45 + (dx > 0 ? 1 : 0)), 0.6, 0.6);
    }
  }
  // Nose and smile.
  p.setPen(QPen(darker(who.skin, 0.3), 1.0, Qt::SolidLine, Qt::RoundCap));
  // Qt arc angles are in sixteenths of a degree. 200° to 340° is the lower part of the small
  // ellipse, a cup under the nose.
  p.drawArc(QRectF(38, 41, 4, 5), 200 * 16, 140 * 16);
  QPainterPath smile;
  smile.moveTo(35, 50);
  smile.quadTo(40, 54.5, 45, 50);
  p.setPen(
      QPen(woman ? QColor(200, 60, 70) : QColor(150, 60, 50), 1.5, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(smile);

  if (who.beard) {
    p.setPen(Qt::NoPen);
    p.setBrush(who.hairColour);
    QPainterPath beard;
    // The inner edge rises to y 53 at the centre, just below the smile's lowest point (52.25), so
    // the mouth stays visible above the beard.
    beard.moveTo(24, 42);
    beard.cubicTo(26, 62, 54, 62, 56, 42);
    beard.quadTo(50, 52, 40, 53);
    beard.quadTo(30, 52, 24, 42);
    p.drawPath(beard);
  }
  if (who.moustache) {
    p.setPen(Qt::NoPen);
    p.setBrush(who.hairColour);
    QPainterPath m;
    m.moveTo(40, 47);
    m.quadTo(33, 45, 32, 50);
    m.quadTo(36, 48, 40, 49);
    m.quadTo(44, 48, 48, 50);
    m.quadTo(47, 45, 40, 47);
    p.drawPath(m);
  }
  if (who.glasses) {
    p.setPen(QPen(QColor(40, 40, 60), 1.3));
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawRoundedRect(QRectF(28.5, 36, 10, 8), 3, 3);
    p.drawRoundedRect(QRectF(41.5, 36, 10, 8), 3, 3);
    p.drawLine(QPointF(38.5, 39), QPointF(41.5, 39));
  }
  if (who.earrings) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 210, 80));
    p.drawEllipse(QPointF(23.5, 49), 1.8, 1.8);
    p.drawEllipse(QPointF(56.5, 49), 1.8, 1.8);
  }
}

void drawShoulders(QPainter& p, const Person& who, bool woman) {
  QPainterPath body;
  // The path runs to y 82, past the 80-unit picture; the frame clip in drawPortrait trims it, so
  // the shoulders meet the border with no visible bottom edge.
  body.moveTo(8, 82);
  body.cubicTo(10, 64, 24, 60, 40, 60);
  body.cubicTo(56, 60, 70, 64, 72, 82);
  body.closeSubpath();
  QLinearGradient shirt(QPointF(0, 60), QPointF(0, 80));
  shirt.setColorAt(0.0, lighter(who.shirt, 0.15));
  shirt.setColorAt(1.0, darker(who.shirt, 0.15));
  p.setPen(QPen(darker(who.shirt, 0.4), 0.8));
  p.setBrush(shirt);
  p.drawPath(body);
  // The collar.
  p.setPen(Qt::NoPen);
  // The V at the neck is a white shirt collar for men; for women it is skin, slightly darkened,
  // showing as an open neckline.
  p.setBrush(woman ? darker(who.skin, 0.05) : QColor(250, 250, 245));
  QPainterPath collar;
  collar.moveTo(33, 60);
  collar.lineTo(40, 70);
  collar.lineTo(47, 60);
  collar.closeSubpath();
  p.drawPath(collar);
}

}  // namespace

// Out-of-range indices are clamped for the look, but woman uses the raw index. For example, 25
// draws kPeople[19] as a woman and -3 draws kPeople[0] as a man.
Picture drawPortrait(int index, int width, int height) {
  const Person& who = kPeople[std::clamp(index, 0, 19)];
  const bool woman = index >= 10;
  QImage image = canvas(width, height);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // All drawing uses an 80-unit square. With width 160 and height 120 the scale is 2 by 1.5, so
  // the head centre (40,39) lands at (80,58.5).
  p.scale(width / 80.0, height / 80.0);

  QPainterPath frame;
  frame.addRoundedRect(QRectF(1, 1, 78, 78), 9, 9);
  QLinearGradient back(QPointF(0, 0), QPointF(0, 80));
  back.setColorAt(0.0, lighter(who.background, 0.4));
  back.setColorAt(1.0, who.background);
  p.setPen(Qt::NoPen);
  p.setBrush(back);
  p.drawPath(frame);
  // The clip is saved so restore removes it. The gold border afterwards is then drawn unclipped,
  // and its outer half of the 2-unit pen lies outside the frame.
  p.save();
  p.setClipPath(frame);
  // Back hair first, then shoulders over it, then face, then front hair; changing this order hides
  // parts of the picture.
  drawBackHair(p, who);
  drawShoulders(p, who, woman);
  drawFace(p, who, woman);
  drawFrontHair(p, who);
  p.restore();
  p.setPen(QPen(palette::kDarkGold, 2.0));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(1, 1, 78, 78), 9, 9);
  p.end();
  return {image, {}};
}

}  // namespace artgen
