#pragma once
// Where a mouse event goes: one row per window and element family. Families without a
// row take no mouse input.
#include <string_view>

#include "base/input.h"

namespace quorral {
struct Context;

using MouseHandler = void (*)(Context& ctx, const MouseEvent& event);

// The handler for the event's window and family, or null.
MouseHandler FindMouseRoute(std::string_view window, std::string_view family);
}  // namespace quorral
