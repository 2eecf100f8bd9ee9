#pragma once
// How many chat lines one connection may have passed on.

#include <algorithm>
#include <cstdint>
#include <optional>

namespace quorral::server::session {

// How many chat lines one connection may have passed on: a few at once,
// then one a second. The client's quick phrases and send button have no
// limit of their own, and every line is copied to each person at the table,
// so without this one client could fill everyone's send queue.
class ChatAllowance {
 public:
  static constexpr int kBurst = 5;
  static constexpr std::int64_t kRefillMs = 1000;

  // Uses up one line when one is left.
  bool take(std::int64_t nowMs) {
    if (!since_) since_ = nowMs;
    const std::int64_t earned = (nowMs - *since_) / kRefillMs;
    left_ = static_cast<int>(std::min<std::int64_t>(kBurst, left_ + earned));
    *since_ = left_ == kBurst ? nowMs : *since_ + earned * kRefillMs;
    if (left_ == 0) return false;
    --left_;
    return true;
  }

 private:
  int left_ = kBurst;
  std::optional<std::int64_t> since_;
};

}  // namespace quorral::server::session
