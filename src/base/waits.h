#pragma once
#include <functional>

namespace quorral {
struct BaseContext;

// Waits the given milliseconds while the window's events go on being handled.
void WaitMs(BaseContext& ctx, int ms);

// Lets events through until done() holds or limitMs have passed; true when done.
bool WaitUntil(BaseContext& ctx, const std::function<bool()>& done, int limitMs);
}  // namespace quorral
