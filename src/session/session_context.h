#pragma once
// Launch, the pump and its clocks, the dispatcher and the handlers of the hand's
// messages: the flow of the game, which drives every subsystem below.
#include "connect/connect_context.h"
#include "session/handlers.h"

namespace quorral {

struct SessionContext : ConnectContext {
  using ConnectContext::ConnectContext;
  Handlers handlers;  // the dispatcher's table: one handler per received type
};

}  // namespace quorral
