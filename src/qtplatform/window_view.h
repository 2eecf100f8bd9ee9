#pragma once
// Draws a window model (MainForm and the windows after it) and turns the mouse over it
// back into (family, index) events. Everything is painted into this one widget; the
// model stays the only truth, and sync() brings the widget up to date with it.
#include <QFont>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <string>

#include "core/window_model.h"

namespace quorral {

// The font every text of the client is drawn with: a CJK-capable face first.
QFont cjkFont(double pointSize = 9, bool bold = false);

class WindowView : public QWidget {
 public:
  enum class MouseKind { Down, Up, Move };
  // Buttons are numbered as the game's handlers expect them: 1 left, 2 right, 4 middle.
  // x and y are relative to the element.
  using MouseHook = std::function<void(const std::string& family, int index, int button,
                                       MouseKind kind, double x, double y)>;

  explicit WindowView(ui::WindowModel& model, QWidget* parent = nullptr);

  // Applies the model: caption, geometry, visibility, window state, top-most, opacity,
  // shape, and repaints when anything drawn has changed.
  void sync();

  // The element that receives the mouse at a point of the window, or null: the topmost
  // visible and enabled one; table elements only inside the table area.
  ui::Element* elementAt(QPointF windowPoint);

  // Where an element lies in window coordinates.
  QRectF windowRect(const ui::Element& element) const;

  MouseHook onElementMouse;
  // Closing the window; left unset, the window just closes.
  std::function<void()> onClose;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // The container the table elements are placed in ("Pic1"), when the model has one.
  const ui::Element* tableArea() const;
  void applyWindowState();
  void drawElement(QPainter& painter, const ui::Element& element) const;
  void drawTable(QPainter& painter, const ui::Element& table);
  void drawSkin(QPainter& painter);
  void mouse(QMouseEvent* event, MouseKind kind);

  ui::WindowModel& model_;
  const ui::Element* table_;  // elements never move: the model holds them in a deque

  // What was last applied to the window, so that only changes reach the window manager.
  struct Applied {
    bool valid = false;
    QRect geometry;
    bool visible = false;
    bool minimised = false;
    bool topMost = false;
    int opacity = 255;
    std::size_t shape = 0;
  } applied_;
  std::size_t drawn_ = 0;  // fingerprint of the model as last painted

  // A button held down keeps the mouse on the element it went down on.
  std::string capturedFamily_;
  int capturedIndex_ = -1;
  // The text box the user last clicked: it shows the caret.
  const ui::Element* focused_ = nullptr;
};

}  // namespace quorral
