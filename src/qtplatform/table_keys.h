#pragma once
// The table window's keys. The window's own widget never holds the keys (a text box such
// as the chat line does), so the keys pressed anywhere in the table window while it is the
// active window are caught on their way to that box and offered to the core first; a key
// the core uses (Esc, F1, Alt + C) does not reach the box as typing too. Keys in other
// windows are left alone.
#include <QObject>
#include <functional>

#include "base/input.h"

class QKeyEvent;
class QWidget;

namespace quorral {

// The key as the core numbers it (the desktop's virtual-key numbers): letters, digits and
// the table's own keys; any other key is 0.
KeyEvent toKeyEvent(const QKeyEvent& event);

class TableKeys : public QObject {
 public:
  // onKey answers whether the table used the key. Watches the whole application (a key
  // goes to whichever widget has the focus) for as long as this object lives.
  TableKeys(QWidget& table, std::function<bool(const KeyEvent&)> onKey);
  ~TableKeys() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& table_;
  std::function<bool(const KeyEvent&)> onKey_;
};

}  // namespace quorral
