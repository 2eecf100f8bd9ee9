#pragma once
// The windows of the client as data. The procedures of the game drive these objects
// exactly as they would drive controls; the platform layer draws them and feeds
// mouse and key events back by (family, index). Tests assert on them headless.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "base/text.h"

namespace quorral::ui {

enum class ElementKind { Picture, Label, ListBox, TextBox, WebView };

enum class Cursor { Default, Arrow, SizeAll };

// A piece of a frame picture copied onto the window: source rectangle to destination.
struct SkinPiece {
  double left, top, width, height;                          // on the window
  double sourceLeft, sourceTop, sourceWidth, sourceHeight;  // in the frame picture
};

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Element {
  std::string family;
  int index = 0;
  ElementKind kind = ElementKind::Picture;
  // Elements on the table area are placed in table coordinates; the frame and
  // caption elements belong to the window itself and use window coordinates.
  bool onWindow = false;

  double left = 0, top = 0, width = 0, height = 0;
  bool visible = true;
  bool enabled = true;
  int z = 0;  // larger is in front

  int pictureId = 0;  // 0: no picture
  bool stretch = false;

  Text text;
  double fontSize = 9;
  bool bold = false;
  Rgb foreColor{0, 0, 0};
  Rgb backColor{255, 255, 255};
  bool transparentBack = true;

  // List boxes: rows, selected row (-1 none) and the first row shown.
  std::vector<Text> rows;
  int selected = -1;
  int topRow = 0;
  // Text boxes: caret position in UTF-16 units.
  int caret = 0;
  // Web views: the page address to show.
  std::string address;

  void addRow(const Text& row) { rows.push_back(row); }
  void clearRows() {
    rows.clear();
    selected = -1;
    topRow = 0;
  }
  void moveTo(double newLeft, double newTop) {
    left = newLeft;
    top = newTop;
  }
  void place(double newLeft, double newTop, double newWidth, double newHeight) {
    left = newLeft;
    top = newTop;
    width = newWidth;
    height = newHeight;
  }
};

// An indexed family of elements (a control array). Indexing outside the family is
// a run-time error, never undefined behaviour: wire values index some families.
class Family {
 public:
  Family() = default;
  explicit Family(std::vector<Element*> members) : members_(std::move(members)) {}
  Element& operator[](int index) const;
  int size() const { return static_cast<int>(members_.size()); }
  auto begin() const { return members_.begin(); }
  auto end() const { return members_.end(); }

 private:
  std::vector<Element*> members_;
};

class WindowModel {
 public:
  explicit WindowModel(std::string name);
  virtual ~WindowModel() = default;
  WindowModel(const WindowModel&) = delete;
  WindowModel& operator=(const WindowModel&) = delete;

  const std::string& name() const { return name_; }

  Text caption;
  double left = 0, top = 0, width = 0, height = 0;
  bool visible = false;
  bool minimised = false;
  bool topMost = false;
  int opacity = 255;  // 0..255; below 255 the window is translucent
  // Each lookup of a shaped window is the union of these rectangles (empty: the plain rectangle).
  struct Rect {
    double left, top, width, height;
  };
  std::vector<Rect> shape;
  // A window cut to a picture (0: none): the pixels of this picture, laid at the window's
  // corner, that differ from the picture's top-left pixel join the shape. The platform
  // holds the pixels, so it draws the outline.
  int shapePicture = 0;
  double fontSize = 9;  // the window's own font, for elements that do not set one
  // Screen pixels per pixel of this model. Everything above (geometry, elements, fonts,
  // frame, mouse positions) stays in the model's own pixels; the platform multiplies when
  // it places and draws the window and divides the mouse back. The table window's scale is
  // chosen from the screen at start; the windows the table owns are drawn at the table's.
  double displayScale = 1.0;
  int background = 0;  // the window's own picture, drawn under its elements
  Cursor cursor = Cursor::Default;
  Element* focus = nullptr;  // the element that takes the keys
  // A painted frame (empty: none), cut from the picture skinPictureId.
  std::vector<SkinPiece> skin;
  int skinPictureId = 0;
  // One-shot requests the platform carries out at its next sync and then clears: a
  // window-manager move that follows the mouse, and a raise above other windows.
  bool moveRequested = false;
  bool raiseRequested = false;

  // All elements in creation order; the renderer sorts by z.
  const std::deque<Element>& elements() const { return elements_; }
  std::deque<Element>& elements() { return elements_; }
  Element* find(const std::string& family, int index);

  void bringToFront(Element& element) { element.z = ++topZ_; }
  void sendToBack(Element& element) { element.z = --bottomZ_; }

  // Topmost visible and enabled element under a point in table coordinates, or null:
  // a hidden or disabled picture or label lets the click through to what lies below.
  Element* hitTest(double x, double y, bool windowCoordinates = false);

 protected:
  Element& add(const std::string& family, int index, ElementKind kind);
  Family addFamily(const std::string& family, int count, ElementKind kind);

 private:
  std::string name_;
  std::deque<Element> elements_;  // deque: element addresses stay valid
  std::map<std::pair<std::string, int>, Element*> byName_;
  int topZ_ = 0;
  int bottomZ_ = 0;
};

}  // namespace quorral::ui
