#include "session/deal_animation.h"

#include "session/session_context.h"

namespace quorral {
// The animation arrives with the deal's handling.
void tmrJiePai_Timer(SessionContext&) {}
}  // namespace quorral
