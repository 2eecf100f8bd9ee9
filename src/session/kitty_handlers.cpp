// The kitty going to its taker. Filled with the kitty work; until then each message is
// reported as unhandled.
#include "session/handlers.h"
#include "session/session_context.h"

namespace quorral {

void OnKitty(SessionContext&, const wire::Kitty& message) {
  wire::ReportUnhandledMessage(message);
}

}  // namespace quorral
