#pragma once
// The card rules: hands, trump, tricks, hints and call offers.
#include "media/media_context.h"
#include "rules/rules_state.h"

namespace quorral {

struct RulesContext : MediaContext {
  using MediaContext::MediaContext;
  RulesState rules;
};

}  // namespace quorral
