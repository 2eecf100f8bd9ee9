#pragma once
// A token bucket: how much of something one peer may do at once and how fast it earns more.

#include <algorithm>
#include <cstdint>

namespace quorral::server::session {

// Holds up to `burst` tokens and earns one back every `refillMs`; a full bucket stops
// earning, so a peer that rested long gets the burst and no more.
class TokenBucket {
 public:
  TokenBucket(int burst, std::int64_t refillMs, std::int64_t nowMs)
      : burst_(burst), refillMs_(refillMs), left_(burst), since_(nowMs) {}

  // Uses up one token when one is left.
  bool take(std::int64_t nowMs) {
    refill(nowMs);
    if (left_ == 0) return false;
    --left_;
    return true;
  }

  bool full(std::int64_t nowMs) {
    refill(nowMs);
    return left_ == burst_;
  }

 private:
  void refill(std::int64_t nowMs) {
    const std::int64_t earned = (nowMs - since_) / refillMs_;
    left_ = static_cast<int>(std::min<std::int64_t>(burst_, left_ + earned));
    since_ = left_ == burst_ ? nowMs : since_ + earned * refillMs_;
  }

  int burst_;
  std::int64_t refillMs_;
  int left_;
  std::int64_t since_;
};

}  // namespace quorral::server::session
