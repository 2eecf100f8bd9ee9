#include "base/waits.h"

#include <algorithm>

#include "base/base_context.h"

namespace quorral {

namespace {
// Short enough that a wait ends on time, long enough not to spin the processor.
constexpr int kWaitSliceMs = 10;
}  // namespace

void WaitMs(BaseContext& ctx, int ms) {
  WaitUntil(
      ctx, [] { return false; }, ms);
}

bool WaitUntil(BaseContext& ctx, const std::function<bool()>& done, int limitMs) {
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
