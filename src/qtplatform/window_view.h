#pragma once
// Draws a window model (MainForm and the windows after it) and turns the mouse over it
// back into (family, index) events. Everything is painted into this one frameless
// widget, the frame and caption included; only a web-view element (a PageView) and a
// text-box element (a TextBoxEdit, a line edit) get a child widget of their own. The model
// stays the only truth, and sync() brings the widget up to date with it.
#include <QFont>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/window_model.h"

class QLineEdit;

namespace quorral {

class PageView;
class PictureStore;
class TextBoxEdit;

// The font every text of the client is drawn with: a CJK-capable face first. A scale
// gives the font a window drawn larger takes where it is not painted (a line edit).
QFont cjkFont(double pointSize = 9, bool bold = false, double scale = 1.0);

class WindowView : public QWidget {
 public:
  enum class MouseKind { Down, Up, Move, Click, DoubleClick, Scroll };
  // Buttons are numbered as the game's handlers expect them: 1 left, 2 right, 4 middle.
  // The family is "window" where no element but the window itself is under the mouse;
  // x and y are relative to the element (to the window for "window"). A left-button
  // press and release on the same element is a Click, reported right after the Up.
  // List boxes act as list controls do: a left press selects the row under the mouse
  // (written into the model before the Down is reported); the second press of a
  // double-click is a Down and a DoubleClick, and its release an Up without a Click; the
  // wheel moves the top row (written into the model) and is reported as a Scroll.
  using MouseHook = std::function<void(const std::string& family, int index, int button,
                                       MouseKind kind, double x, double y)>;

  // The table window is an ordinary top-level window; an auxiliary one (a notice, a
  // dialog) is a tool window that belongs to its parent and stays out of the task list. A
  // bubble is an auxiliary window that only shows: it takes neither the keys nor the
  // mouse, so a click on it goes to the table beneath and the chat line keeps the keys.
  enum class Role { Table, Auxiliary, Bubble };

  // The pictures come from the store, which outlives the view.
  WindowView(ui::WindowModel& model, PictureStore& pictures, Role role = Role::Table,
             QWidget* parent = nullptr);
  ~WindowView() override;

  ui::WindowModel& model() { return model_; }
  PictureStore& pictures() const { return pictures_; }

  // Applies the model: caption, geometry, visibility, window state, top-most, opacity,
  // shape, cursor, the one-shot move and raise requests, the page views, the text boxes
  // and the key focus, and repaints when anything drawn has changed.
  void sync();
  // The same for a window that is hidden most of the time, every pump tick: the window's
  // own state always, what it shows only while it is shown (a window about to be shown
  // gets all of it before its first paint).
  void syncWhileShown();

  // Screen pixels per pixel of the model: the table window's display scale, which the
  // windows it owns (its child views) share. The widget's geometry, painting and mouse
  // positions are the model's times this; the model itself never sees it.
  double scale() const;

  // The element that receives the mouse at a point of the window in the model's pixels,
  // or null: the topmost visible and enabled one; table elements only inside the table area.
  ui::Element* elementAt(QPointF windowPoint);

  // Where an element lies in window coordinates, in the model's pixels.
  QRectF windowRect(const ui::Element& element) const;
  // Where it lies on the widget: the window rectangle at the display scale.
  QRectF widgetRect(const ui::Element& element) const;

  // The page view standing in for a web-view element, once the element has been synced.
  PageView* pageView(const ui::Element& element) const;

  // The line edit standing in for a text-box element, once the element has been shown.
  QLineEdit* textBox(const ui::Element& element) const;

  // The element that takes the keys, as the model last named it.
  const ui::Element* keyFocus() const { return keyFocus_; }

  MouseHook onElementMouse;
  // Closing the window; left unset, the window just closes.
  std::function<void()> onClose;
  // The window was minimised or restored, by the client, the user or the desktop.
  std::function<void()> onStateChanged;
  // The window became the active window.
  std::function<void()> onActivated;
  // Another window became the active one.
  std::function<void()> onDeactivated;
  // A web-view element finished loading its address, or failed to.
  std::function<void(const ui::Element& element, bool ok)> onPageLoaded;
  // The user changed the text of a text-box element (keys, a paste, an input method's
  // commit); the element already holds the new text and caret. Called from the edit's
  // own event, never for a text the model set.
  std::function<void(const ui::Element& element)> onTextChanged;
  // The first frame of the window has been drawn and handed to the display.
  std::function<void()> onFirstFrame;
  // The three window hooks above are called from the event loop, never from inside
  // sync(): a window change that sync() itself causes is reported after it returns.

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  // The container the table elements are placed in ("Pic1"), when the model has one.
  const ui::Element* tableArea() const;
  void applyWindowState();
  void syncState();     // caption, window state and requests
  void syncContents();  // pages, text boxes, repaint and focus
  void applyRequests();
  void syncPages();
  void syncTextBoxes();
  void syncFocus();
  // Stacks the child widgets in the elements' order and cuts each text box's edit where
  // painted elements lie above it.
  void layoutChildren();
  void decodePicturesAhead();
  // A window just hidden lets go of the large pictures it draws that no shown window
  // draws; showing it again decodes them ahead as at its first showing.
  void releasePictures();
  // Every picture the window's model names: background, frame, shape and elements.
  std::vector<int> pictureIds() const;
  // Whether an element is painted at all: visible, and a table element only on a visible
  // table area.
  bool isPainted(const ui::Element& element) const;
  // Where an element is painted among the others, larger on top: the window's own
  // elements by z, and the table's by z at the table area's place among them.
  std::pair<int, int> paintKey(const ui::Element& element) const;
  // The painted elements in the order they are painted, the last one on top.
  std::vector<const ui::Element*> paintOrder() const;
  QWidget* childFor(const ui::Element& element) const;
  // A picture as this window draws it: its sharp form where a pixel of it covers more than
  // one pixel of the screen.
  QImage picture(int id) const;
  double deviceScale() const;
  void drawElement(QPainter& painter, const ui::Element& element) const;
  void drawTableArea(QPainter& painter, const ui::Element& table);
  void drawSkin(QPainter& painter);
  void drawKeyFocus(QPainter& painter, const QRect& tableClip) const;
  void mouse(QMouseEvent* event, MouseKind kind);
  // A left press on a list box: the row under the point becomes its selected row.
  void selectRowAt(ui::Element& list, QPointF windowPoint) const;
  void report(MouseKind kind, const ui::Element* target, int button, QPointF point);
  // Calls one of the window hooks from the event loop.
  void later(std::function<void()> WindowView::*hook);

  ui::WindowModel& model_;
  PictureStore& pictures_;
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
    ui::Cursor cursor = ui::Cursor::Default;
    Text caption;
  } applied_;
  std::size_t drawn_ = 0;  // fingerprint of the model as last painted

  // A button held down keeps the mouse on what it went down on ("window" included); a
  // release there with the same button is a click.
  struct Capture {
    bool active = false;
    std::string family;
    int index = 0;
    int button = 0;
    bool doubleClick = false;  // the second press of a double-click on a list box
  } capture_;
  int wheelRemainder_ = 0;  // wheel turns short of a notch, in eighths of a degree
  const ui::Element* keyFocus_ = nullptr;
  bool focusPending_ = false;  // the model named a text box whose edit has not had the keys

  std::map<const ui::Element*, PageView*> pages_;         // children of this widget
  std::map<const ui::Element*, TextBoxEdit*> textBoxes_;  // children of this widget
  bool childrenAdded_ = false;     // a child was created since the last layoutChildren()
  std::vector<QWidget*> stacked_;  // the children in the order last stacked, lowest first
  bool firstFrameDrawn_ = false;
  // A paint took a picture in place of its sharp form, still decoding: paint again soon.
  mutable bool sharpPending_ = false;
};

}  // namespace quorral
