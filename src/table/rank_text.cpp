/*
 * Gives rank numbers their display text: 11 to 14 as J, Q, K, A, others as decimal digits, and
 * level 0 as 2.
 */
#include "table/rank_text.h"

#include <string>

namespace quorral {

Text RankText(int rank) {
  switch (rank) {
    case 11: return u"J";
    case 12: return u"Q";
    case 13: return u"K";
    case 14: return u"A";
    default: return fromUtf8(std::to_string(rank));
  }
}

Text LevelText(int level) {
  return level == 0 ? Text(u"2") : RankText(level);
}

}  // namespace quorral
