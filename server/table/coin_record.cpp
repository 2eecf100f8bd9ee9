/*
 * Keeps the coins of departing players under the pair of login name and verification string,
 * stamping each write with a rising counter so the least recently written record can be found and
 * dropped.
 */
#include "table/coin_record.h"

#include <algorithm>

namespace quorral::server::table {

void CoinRecord::remember(const std::string& loginName, const std::string& verification,
                          std::int64_t coins) {
  // A repeat write for the same pair restamps the record, so that record now counts as the newest.
  records_[{loginName, verification}] = {coins, ++writes_};
  // The map grows past the cap by at most one before the record with the smallest stamp is erased.
  if (records_.size() <= kMaxRecords) return;
  const auto oldest = std::min_element(
      records_.begin(), records_.end(),
      [](const auto& a, const auto& b) { return a.second.written < b.second.written; });
  records_.erase(oldest);
}

std::optional<std::int64_t> CoinRecord::take(const std::string& loginName,
                                             const std::string& verification) {
  const auto found = records_.find({loginName, verification});
  if (found == records_.end()) return std::nullopt;
  const std::int64_t coins = found->second.coins;
  records_.erase(found);
  return coins;
}

}  // namespace quorral::server::table
