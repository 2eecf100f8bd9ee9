// The picture buttons, the sound options' switches, the ready mark and the speech bubbles
// of the catalogue.
#include <QLinearGradient>
#include <algorithm>
#include <cmath>

#include "art.h"
#include "media/picture_catalogue.h"

namespace artgen {

namespace {

enum class Look { Normal, Highlighted, Greyed, Darker, Pressed };

struct Face {
  QString label;
  QColor base;
};

const QColor kAmber(200, 128, 34);
const QColor kJade(28, 128, 104);
const QColor kCrimson(172, 34, 42);
const QColor kEmber(204, 78, 28);
const QColor kSlate(82, 92, 118);
const QColor kTeal(26, 116, 150);
const QColor kLeaf(36, 128, 62);
const QColor kRoyal(40, 82, 172);
const QColor kBronze(150, 98, 46);

// Draws one button: body, then the label with an outline in the body's dark shade.
QImage button(int width, int height, const Face& face, Look look, double textPx) {
  QImage image = canvas(width, height);
  QPainter p(&image);
  QColor base = face.base;
  QColor text(255, 252, 240);
  bool glow = false, pressed = false;
  switch (look) {
    case Look::Normal: break;
    case Look::Highlighted:
      base = lighter(base, 0.28);
      text = QColor(255, 250, 200);
      glow = height >= 20;  // a tiny button has no room for a halo: lighter is enough
      break;
    case Look::Greyed:
      base = greyed(base);
      text = QColor(226, 226, 226);
      break;
    case Look::Darker: base = darker(base, 0.32); break;
    case Look::Pressed: pressed = true; break;
  }
  const double radius = std::min(height * 0.32, 9.0);
  drawButtonBody(p, QRectF(0, 0, width, height), radius, base, glow, pressed);
  TextStyle style{cjkFont(textPx, true), text, darker(base, 0.6), textPx >= 12 ? 1.2 : 0.8};
  const QRectF box = QRectF(0, 0, width, height).translated(pressed ? 1 : 0, pressed ? 1 : 0);
  drawText(p, box, face.label, style);
  p.end();
  return image;
}

// The table buttons in catalogue order: send, chat, start, continue, settings, hide,
// score, history, rules, exit.
Face tableButton(int role) {
  static const Face faces[10] = {
      {QStringLiteral("发送"), kJade},  {QStringLiteral("聊天"), kJade},
      {QStringLiteral("开始"), kEmber}, {QStringLiteral("继续"), kEmber},
      {QStringLiteral("设置"), kAmber}, {QStringLiteral("隐藏"), kAmber},
      {QStringLiteral("积分"), kAmber}, {QStringLiteral("记录"), kAmber},
      {QStringLiteral("规则"), kAmber}, {QStringLiteral("退出"), kCrimson},
  };
  return faces[std::clamp(role, 0, 9)];
}

// How a sound option stands, drawn as a switch rather than as a button with an action on
// it: a flat track, the knob at the side the option stands on, the state's word on the
// other side. The table colour's two states are its two cloths' colours.
QImage stateSwitch(int width, int height, const QString& word, const QColor& track,
                   bool knobRight) {
  QImage image = canvas(width, height);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF body(1.5, 3.5, width - 3, height - 7);
  const double r = body.height() / 2;
  p.setPen(QPen(darker(track, 0.45), 1.2));
  p.setBrush(track);
  p.drawRoundedRect(body, r, r);
  const double knob = body.height() - 4;
  const QRectF knobBox(knobRight ? body.right() - 2 - knob : body.left() + 2, body.top() + 2, knob,
                       knob);
  p.setPen(QPen(QColor(120, 110, 96), 1.0));
  p.setBrush(QColor(252, 250, 244));
  p.drawEllipse(knobBox);
  const QRectF words =
      knobRight ? QRectF(body.left() + 4, 0, knobBox.left() - body.left() - 6, height)
                : QRectF(knobBox.right() + 2, 0, body.right() - knobBox.right() - 6, height);
  drawText(p, words, word,
           TextStyle{cjkFont(14, true), QColor(255, 252, 240), darker(track, 0.6), 1.0});
  p.end();
  return image;
}

// One ready mark for every seat and every purse: a tick in a green seal and the word, drawn
// straight on the cloth with no button's body around them, so that nobody takes it for
// something to press.
QImage readyMark(int width, int height) {
  QImage image = canvas(width, height);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor seal(36, 150, 72);
  const double d = std::min(height - 8.0, 26.0);
  const QRectF circle(2, (height - d) / 2, d, d);
  p.setPen(QPen(QColor(255, 250, 230), 2.0));
  p.setBrush(seal);
  p.drawEllipse(circle);
  QPainterPath tick;
  tick.moveTo(circle.left() + d * 0.26, circle.top() + d * 0.52);
  tick.lineTo(circle.left() + d * 0.44, circle.top() + d * 0.70);
  tick.lineTo(circle.left() + d * 0.76, circle.top() + d * 0.32);
  p.setPen(QPen(QColor(255, 255, 244), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(tick);
  drawText(p, QRectF(circle.right() + 2, 0, width - circle.right() - 2, height),
           QStringLiteral("准备"),
           TextStyle{cjkFont(15, true), QColor(255, 246, 200), QColor(20, 60, 30), 1.4});
  p.end();
  return image;
}

// A speech bubble whose tail points at the seat of the player who speaks: 0 left,
// 1 up (the player across), 2 right.
QImage bubble(int towards, int width, int height, const QString& text, const QColor& ink) {
  QImage image = canvas(width, height);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const double tail = 13;
  QRectF body(1.5, 1.5, width - 3, height - 3);
  if (towards == 0) body.setLeft(tail);
  if (towards == 1) body.setTop(tail);
  if (towards == 2) body.setRight(width - tail);
  QPainterPath shape;
  shape.addRoundedRect(body, 14, 14);
  QPainterPath point;
  const QPointF c = body.center();
  if (towards == 0) {
    point.moveTo(body.left() + 2, c.y() - 7);
    point.lineTo(1.5, c.y() + 6);
    point.lineTo(body.left() + 2, c.y() + 5);
  } else if (towards == 1) {
    point.moveTo(c.x() - 8, body.top() + 2);
    point.lineTo(c.x() - 14, 1.5);
    point.lineTo(c.x() + 6, body.top() + 2);
  } else {
    point.moveTo(body.right() - 2, c.y() - 7);
    point.lineTo(width - 1.5, c.y() + 6);
    point.lineTo(body.right() - 2, c.y() + 5);
  }
  point.closeSubpath();
  shape = shape.united(point);
  QLinearGradient fill(body.topLeft(), body.bottomLeft());
  fill.setColorAt(0.0, QColor(255, 255, 250));
  fill.setColorAt(1.0, QColor(240, 232, 210));
  p.setPen(QPen(QColor(90, 60, 30), 2.0));
  p.setBrush(fill);
  p.drawPath(shape);
  drawText(p, body, text, TextStyle{cjkFont(24, true), ink, QColor(255, 255, 255), 1.0});
  p.end();
  return image;
}

}  // namespace

Picture drawButtonPicture(int id, int width, int height) {
  Picture out;
  if (id >= 150 && id <= 169) {
    const int k = id - 150;
    out.image =
        button(width, height, tableButton(k / 2), k % 2 ? Look::Highlighted : Look::Normal, 15);
  } else if (id >= 283 && id <= 300) {
    const int k = id - 281;  // the small form of 150 + k
    out.image =
        button(width, height, tableButton(k / 2), k % 2 ? Look::Highlighted : Look::Normal, 12);
  } else if (id >= 174 && id <= 177) {
    // The sound options' states: off, on, the blue table, the green table.
    static const QColor tracks[4] = {QColor(128, 128, 124), kLeaf, kRoyal, QColor(30, 110, 60)};
    static const QString words[4] = {QStringLiteral("关"), QStringLiteral("开"),
                                     QStringLiteral("蓝底"), QStringLiteral("绿底")};
    const int k = id - 174;
    out.image = stateSwitch(width, height, words[k], tracks[k], k != 0);
  } else if (id == quorral::design::kUsualDeckButton || id == quorral::design::kFourColourButton) {
    // The deck that stands: 常规 (red and black) or 四色.
    const bool four = id == quorral::design::kFourColourButton;
    out.image = stateSwitch(width, height, four ? QStringLiteral("四色") : QStringLiteral("常规"),
                            four ? kRoyal : QColor(150, 40, 40), true);
  } else if (id >= 170 && id <= 173) {
    static const Face faces[4] = {
        {QStringLiteral("确定"), kLeaf},
        {QStringLiteral("确定"), kLeaf},
        {QStringLiteral("取消"), kSlate},
        {QStringLiteral("取消"), kSlate},
    };
    const int k = id - 170;
    const bool highlighted = k == 1 || k == 3;
    out.image = button(width, height, faces[k], highlighted ? Look::Highlighted : Look::Normal, 15);
  } else if (id >= 178 && id <= 186) {
    static const Face faces[3] = {{QStringLiteral("出牌"), kEmber},
                                  {QStringLiteral("提示"), kTeal},
                                  {QStringLiteral("过"), kSlate}};
    const int k = id - 178;
    const Look looks[3] = {Look::Normal, Look::Highlighted, Look::Greyed};
    out.image = button(width, height, faces[k / 3], looks[k % 3], 19);
  } else if (id >= 187 && id <= 192) {
    static const Face faces[3] = {{QStringLiteral("排序"), kBronze},
                                  {QStringLiteral("上一轮"), kBronze},
                                  {QStringLiteral("恢复"), kBronze}};
    const int k = id - 187;
    out.image = button(width, height, faces[k / 2], k % 2 ? Look::Darker : Look::Normal, 13);
  } else if (id >= 280 && id <= 282) {
    out.image = readyMark(width, height);
  } else if (id >= 451 && id <= 453) {
    out.image = bubble(id - 451, width, height, QStringLiteral("叫主"), palette::kCardRed);
  } else if (id >= 461 && id <= 463) {
    out.image = bubble(id - 461, width, height, QStringLiteral("亮主"), QColor(30, 70, 170));
  } else if (id == 500 || id == 501) {
    out.image = button(width, height, {QStringLiteral("扣底"), kCrimson},
                       id == 500 ? Look::Normal : Look::Pressed, 18);
  } else if (id >= 516 && id <= 519) {
    const int k = id - 516;
    out.image =
        button(width, height, {k % 2 ? QStringLiteral("短语2") : QStringLiteral("短语1"), kTeal},
               k >= 2 ? Look::Highlighted : Look::Normal, 10);
  }
  return out;
}

}  // namespace artgen
