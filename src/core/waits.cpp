#include "core/waits.h"

#include <algorithm>

#include "core/context.h"

namespace quorral {

namespace {
// Short enough that a wait ends on time, long enough not to spin the processor.
constexpr int kWaitSliceMs = 10;
}  // namespace

void WaitMs(Context& ctx, int ms) {
  WaitUntil(ctx, [] { return false; }, ms);
}

bool WaitUntil(Context& ctx, const std::function<bool()>& done, int limitMs) {
  const auto start = ctx.platform.nowMs();
  for (;;) {
    if (done()) return true;
    const auto elapsed = ctx.platform.nowMs() - start;
    if (elapsed >= limitMs) return false;
    ctx.platform.processEvents(
        static_cast<int>(std::min<std::int64_t>(kWaitSliceMs, limitMs - elapsed)));
  }
}

}  // namespace quorral
