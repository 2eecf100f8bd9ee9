#pragma once
// The table window's layout, buttons, markers and reset.
#include "rules/rules_context.h"
#include "table/table_state.h"

namespace quorral {

struct TableContext : RulesContext {
  using RulesContext::RulesContext;
  TableState table;
};

}  // namespace quorral
