#include "qtplatform/text_box_edit.h"

#include <QFocusEvent>
#include <algorithm>
#include <cmath>

#include "qtplatform/window_view.h"

namespace quorral {

namespace {

QString cssColour(const ui::Rgb& rgb) {
  return QStringLiteral("rgb(%1,%2,%3)").arg(rgb.r).arg(rgb.g).arg(rgb.b);
}

// The box as the table has always drawn it: a thin grey-green border, the text three
// pixels in (the border and the edit's own margin), and the element's colours, the
// background left out when the element is transparent.
QString styleOf(const ui::Element& e, double scale) {
  const int border = std::max(1, static_cast<int>(std::lround(scale)));
  return QStringLiteral(
             "QLineEdit { border: %3px solid rgb(90,100,94); padding: 0px; "
             "color: %1; background: %2; }")
      .arg(cssColour(e.foreColor),
           e.transparentBack ? QStringLiteral("transparent") : cssColour(e.backColor),
           QString::number(border));
}

}  // namespace

TextBoxEdit::TextBoxEdit(ui::Element& element, QWidget* parent)
    : QLineEdit(parent), element_(element) {
  // The text is the element's; undo and the context menu stay the edit's own business.
  QObject::connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (applying_) return;
    element_.text = text.toStdU16String();
    element_.caret = cursorPosition();
    if (onEdited) onEdited();
  });
  QObject::connect(this, &QLineEdit::cursorPositionChanged, this, [this](int, int now) {
    if (!applying_) element_.caret = now;
  });
  apply();
}

void TextBoxEdit::apply(double scale) {
  applying_ = true;
  if (isEnabled() != element_.enabled) setEnabled(element_.enabled);
  // A disabled box lets the mouse through to what lies below, as the hit test does.
  setAttribute(Qt::WA_TransparentForMouseEvents, !element_.enabled);
  Looks looks{element_.fontSize, element_.bold, element_.foreColor, element_.backColor,
              element_.transparentBack};
  looks.scale = scale;
  if (looks_ != looks) {
    looks_ = looks;
    setFont(cjkFont(element_.fontSize, element_.bold, scale));
    setStyleSheet(styleOf(element_, scale));
  }
  // Only a text that differs is set: setting it would end an input method's composition
  // under way, and the user's own edits are already in the element.
  const QString wantedText = QString::fromStdU16String(element_.text);
  if (text() != wantedText) setText(wantedText);
  const int caret = std::clamp(element_.caret, 0, static_cast<int>(text().size()));
  if (cursorPosition() != caret) setCursorPosition(caret);
  applying_ = false;
}

void TextBoxEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (onFocused) onFocused();
}

}  // namespace quorral
