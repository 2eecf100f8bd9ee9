// Quitting players, closed tables and the answer to a reconnect request. Filled with
// the session-end work; until then each message is reported as unhandled.
#include "session/handlers.h"
#include "session/session_context.h"

namespace quorral {

void OnPlayerQuit(SessionContext&, const wire::PlayerQuit& message) {
  wire::ReportUnhandledMessage(message);
}
void OnTableClosed(SessionContext&, const wire::TableClosed& message) {
  wire::ReportUnhandledMessage(message);
}
void OnReconnectReply(SessionContext&, const wire::ReconnectReply& message) {
  wire::ReportUnhandledMessage(message);
}

}  // namespace quorral
