#pragma once
// Ranks and team levels as the table writes them.
#include "base/text.h"

namespace quorral {

// A team's level as the hand-details panel shows it: J, Q, K, A, the number; 0 is "2".
Text LevelText(int level);
// The rank played: J, Q, K, A for 11 to 14, else the number.
Text RankText(int rank);

}  // namespace quorral
