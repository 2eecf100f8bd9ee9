#pragma once
// How many log lines one connection's input may cause.

#include <cstdint>

namespace quorral::server::session {

// How many log lines one connection's input may cause per second. A peer
// decides how much it sends, so without a bound it would decide how much the
// server writes to its log; the lines beyond the bound are only counted, and
// the count is reported once the second is over.
class LogBudget {
 public:
  explicit LogBudget(int linesPerSecond) : perSecond_(linesPerSecond) {}

  // Starts a new second when the last one is over and returns how many
  // lines that one left out (0: none, or the second is not over).
  int roll(std::int64_t nowMs);
  // Whether one more line fits into the current second; a line that does
  // not is counted as left out.
  bool take();
  int leftOut() const { return leftOut_; }

 private:
  int perSecond_;
  std::int64_t secondStart_ = -1'000'000;
  int used_ = 0;
  int leftOut_ = 0;
};

}  // namespace quorral::server::session
