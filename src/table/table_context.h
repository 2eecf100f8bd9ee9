#pragma once
// The table window's layout, buttons, markers and reset, and the card rules it asks.
#include "media/media_context.h"
#include "rules/rules_state.h"
#include "table/replay_state.h"
#include "table/replay_window.h"
#include "table/table_state.h"

namespace quorral {

// The rules' state sits here, beside the table's, because the rules layer is plain
// functions over plain state with no context of its own: the table is the lowest layer
// that both holds a hand and shows it.
struct TableContext : MediaContext {
  using MediaContext::MediaContext;
  RulesState rules;
  TableState table;
  // The replay of finished hands (回放).
  ReplayState replay;
  ReplayModel Replay;
};

}  // namespace quorral
