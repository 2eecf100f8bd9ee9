#pragma once
// The session's link to the server and the lobby: its flags, rings and per-hand state,
// which every subsystem above reads and through which each of them sends.
#include "base/base_context.h"
#include "link/hand_state.h"
#include "link/seating_state.h"
#include "link/session_state.h"

namespace quorral {

struct LinkContext : BaseContext {
  using BaseContext::BaseContext;
  SessionState session;
  HandState hand;
  SeatingState seating;
};

}  // namespace quorral
