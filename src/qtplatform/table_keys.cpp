#include "qtplatform/table_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace quorral {

KeyEvent toKeyEvent(const QKeyEvent& event) {
  KeyEvent key;
  const int k = event.key();
  switch (k) {
    case Qt::Key_Backspace: key.code = key::kBackspace; break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: key.code = key::kTab; break;
    case Qt::Key_Space: key.code = key::kSpace; break;
    case Qt::Key_Left: key.code = key::kLeft; break;
    case Qt::Key_Up: key.code = key::kUp; break;
    case Qt::Key_Right: key.code = key::kRight; break;
    case Qt::Key_Down: key.code = key::kDown; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: key.code = key::kEnter; break;
    case Qt::Key_Shift: key.code = key::kShift; break;
    case Qt::Key_Control: key.code = key::kControl; break;
    case Qt::Key_Alt: key.code = key::kAlt; break;
    case Qt::Key_Escape: key.code = key::kEscape; break;
    case Qt::Key_F1: key.code = key::kF1; break;
    default:
      // Letters and digits have the same numbers in both schemes.
      if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)) key.code = k;
      break;
  }
  const Qt::KeyboardModifiers held = event.modifiers();
  // Shift + Tab comes as a key of its own, with or without the Shift modifier.
  if (held.testFlag(Qt::ShiftModifier) || k == Qt::Key_Backtab) key.modifiers |= modifier::kShift;
  if (held.testFlag(Qt::ControlModifier)) key.modifiers |= modifier::kControl;
  if (held.testFlag(Qt::AltModifier)) key.modifiers |= modifier::kAlt;
  return key;
}

TableKeys::TableKeys(QWidget& table, std::function<bool(const KeyEvent&)> onKey)
    : table_(table), onKey_(std::move(onKey)) {
  QCoreApplication::instance()->installEventFilter(this);
}

TableKeys::~TableKeys() {
  if (QCoreApplication::instance() != nullptr)
    QCoreApplication::instance()->removeEventFilter(this);
}

bool TableKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
  QWidget* receiver = static_cast<QWidget*>(watched);
  // A key the focused box does not take travels on to its parents; it is offered to the
  // core once, on its first stop.
  QWidget* first = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &table_;
  if (receiver != first || receiver->window() != &table_ || !table_.isActiveWindow()) return false;
  return onKey_(toKeyEvent(*static_cast<QKeyEvent*>(event)));
}

}  // namespace quorral
