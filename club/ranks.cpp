/*
 * Maps a score, then a hand count, to a title by thresholds checked from the highest down; a score
 * of 499 gives 举人, for example.
 */
#include "ranks.h"

namespace quorral::club {

std::string levelTitleFor(std::int64_t score) {
  if (score >= 1000) return "状元";
  if (score >= 500) return "进士";
  if (score >= 200) return "举人";
  if (score >= 50) return "秀才";
  return "棋童";
}

std::string titleFor(std::int32_t handsPlayed) {
  if (handsPlayed >= 200) return "高手";
  if (handsPlayed >= 20) return "牌友";
  return "新手";
}

}  // namespace quorral::club
