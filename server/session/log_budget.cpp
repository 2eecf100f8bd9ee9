/*
 * Counts log lines per second. roll opens a new second, and take spends one line or counts it left
 * out.
 */
#include "session/log_budget.h"

namespace quorral::server::session {

namespace {
constexpr std::int64_t kSecondMs = 1'000;
}  // namespace

int LogBudget::roll(std::int64_t nowMs) {
  // The initial start of minus one million makes the first roll open a second.
  if (nowMs - secondStart_ < kSecondMs) return 0;
  const int left = leftOut_;
  secondStart_ = nowMs;
  used_ = 0;
  leftOut_ = 0;
  return left;
}

bool LogBudget::take() {
  if (used_ < perSecond_) {
    ++used_;
    return true;
  }
  ++leftOut_;
  return false;
}

}  // namespace quorral::server::session
