#pragma once
// How many chat lines one connection may have passed on.

#include <cstdint>
#include <optional>

#include "session/token_bucket.h"

namespace quorral::server::session {

// How many chat lines one connection may have passed on: a few at once,
// then one a second. The client's quick phrases and send button have no
// limit of their own, and every line is copied to each person at the table,
// so without this one client could fill everyone's send queue.
class ChatAllowance {
 public:
  static constexpr int kBurst = 5;
  static constexpr std::int64_t kRefillMs = 1000;

  // Uses up one line when one is left. The bucket starts full at the first line.
  bool take(std::int64_t nowMs) {
    if (!bucket_) bucket_.emplace(kBurst, kRefillMs, nowMs);
    return bucket_->take(nowMs);
  }

 private:
  std::optional<TokenBucket> bucket_;
};

}  // namespace quorral::server::session
