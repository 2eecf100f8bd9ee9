#pragma once
#include <array>

#include "rules/player_record.h"

namespace quorral {

struct RulesState {
  // By screen position: 0 the user, 1 left, 2 across, 3 right.
  std::array<PlayerRecord, 4> g_Players;
};

}  // namespace quorral
