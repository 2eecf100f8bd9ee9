#pragma once
// Where a mouse event goes: one row per window and element family. Families without a
// row take no mouse input.
#include <string_view>
#include <vector>

#include "base/input.h"

namespace quorral {
struct Context;

using MouseHandler = void (*)(Context& ctx, const MouseEvent& event);

// The handler for the event's window and family, or null.
MouseHandler FindMouseRoute(std::string_view window, std::string_view family);

// The window and family of every row, in the table's order: the rows are keyed by name,
// so a misspelt name compiles and only a check against the windows' elements finds it.
struct MouseRouteKey {
  std::string_view window;
  std::string_view family;  // "window": the window's own background
};
std::vector<MouseRouteKey> MouseRouteKeys();
}  // namespace quorral
