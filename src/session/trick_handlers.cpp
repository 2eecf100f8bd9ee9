// Every play of a trick and whose turn is next. Filled with the play work; until then
// each message is reported as unhandled.
#include "session/handlers.h"
#include "session/session_context.h"

namespace quorral {

void OnPlayTurn(SessionContext&, const wire::PlayTurn& message) {
  wire::ReportUnhandledMessage(message);
}

}  // namespace quorral
