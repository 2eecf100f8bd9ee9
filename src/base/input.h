#pragma once
// Mouse input as the platform reports it: which element of which window, found by the
// model's hit test, and what happened there.
#include <string>

namespace quorral {

enum class MouseButton { Left = 1, Right = 2, Middle = 4 };

struct MouseEvent {
  enum class Kind { Move, Down, Up, Click };
  Kind kind = Kind::Move;
  std::string window;  // "MainForm", ...
  std::string family;  // the element's family; "window" for the window's own background
  int index = 0;
  int button = 0;       // 1 left, 2 right, 4 middle; 0 for a move
  double x = 0, y = 0;  // relative to the element
};

}  // namespace quorral
