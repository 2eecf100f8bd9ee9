#include "session/session_reset.h"

namespace quorral {
// The per-session and per-hand state they clear arrives with the seating and hand work.
void ResetSession(SessionContext&) {}
void ResetHand(SessionContext&) {}
}  // namespace quorral
