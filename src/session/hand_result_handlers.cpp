// The hand's settlement. Filled with the hand-end work; until then each message is
// reported as unhandled.
#include "session/handlers.h"
#include "session/session_context.h"

namespace quorral {

void OnHandResult(SessionContext&, const wire::HandResult& message) {
  wire::ReportUnhandledMessage(message);
}

}  // namespace quorral
