#pragma once
// How many logins one address may make.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>

#include "session/token_bucket.h"

namespace quorral::server::session {

// How many logins the server takes from one address: a burst, then a few a
// second. Every login is described to everyone seated and every leave
// announced, so a peer logging in and out in a loop would otherwise make
// the server work (and log) for each of its cycles. The burst covers a whole
// table of people and their tools starting at once from one machine (tests
// and load runs all come from 127.0.0.1); a person's own client logs in once
// per visit to the table.
class LoginAllowance {
 public:
  static constexpr int kBurst = 20;
  static constexpr std::int64_t kRefillMs = 500;
  // Full allowances carry no information: past this many addresses they
  // are forgotten, so new addresses cannot grow memory.
  static constexpr std::size_t kMaxAddresses = 1024;

  // Uses up one login of the address when one is left.
  bool take(const std::string& address, std::int64_t nowMs) {
    if (buckets_.size() >= kMaxAddresses && !buckets_.contains(address)) forgetFull(nowMs);
    return buckets_.try_emplace(address, kBurst, kRefillMs, nowMs).first->second.take(nowMs);
  }

 private:
  void forgetFull(std::int64_t nowMs) {
    for (auto it = buckets_.begin(); it != buckets_.end();)
      it = it->second.full(nowMs) ? buckets_.erase(it) : std::next(it);
  }

  std::map<std::string, TokenBucket> buckets_;
};

}  // namespace quorral::server::session
