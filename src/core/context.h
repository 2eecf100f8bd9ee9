#pragma once
// All state of one running client: every layer's context, stacked. One instance per
// process; tests make a fresh one per case. Procedures take the layer they need.
#include "session/session_context.h"

namespace quorral {

struct Context : SessionContext {
  using SessionContext::SessionContext;
};

}  // namespace quorral
