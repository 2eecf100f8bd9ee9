#pragma once
// Mouse and key input as the platform reports it: which element of which window, found by
// the model's hit test, and what happened there; and the keys pressed on the table window.
#include <string>

namespace quorral {

enum class MouseButton { Left = 1, Right = 2, Middle = 4 };

struct MouseEvent {
  // DoubleClick: the second press of a double-click on a list box, after its Down (a list
  // box takes the row under the mouse as its selected row at every left press). Scroll:
  // the wheel moved a list box's top row; the view has already moved it.
  enum class Kind { Move, Down, Up, Click, DoubleClick, Scroll };
  Kind kind = Kind::Move;
  std::string window;  // "MainForm", ...
  std::string family;  // the element's family; "window" for the window's own background
  int index = 0;
  int button = 0;       // 1 left, 2 right, 4 middle; 0 for a move
  double x = 0, y = 0;  // relative to the element
};

// Keys by the desktop's virtual-key numbers, the numbers the game's key handlers were
// written against. Keys the table has no use for may come as any other number.
namespace key {
inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kEnter = 13;
inline constexpr int kShift = 16;
inline constexpr int kControl = 17;
inline constexpr int kAlt = 18;
inline constexpr int kEscape = 27;
inline constexpr int kSpace = 32;
inline constexpr int kLeft = 37;
inline constexpr int kUp = 38;
inline constexpr int kRight = 39;
inline constexpr int kDown = 40;
inline constexpr int kC = 67;
inline constexpr int kH = 72;
inline constexpr int kF1 = 112;
}  // namespace key

// Modifier keys held down while a key was pressed, as bits.
namespace modifier {
inline constexpr int kShift = 1;
inline constexpr int kControl = 2;
inline constexpr int kAlt = 4;
}  // namespace modifier

// One key press (auto-repeats included).
struct KeyEvent {
  int code = 0;
  int modifiers = 0;
};

}  // namespace quorral
