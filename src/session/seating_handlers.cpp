// Seating: the login answer, players sitting down, leaving and getting ready. Filled
// with the seating work; until then each message is reported as unhandled.
#include "session/handlers.h"
#include "session/session_context.h"

namespace quorral {

void OnLoginReply(SessionContext&, const wire::LoginReply& message) {
  wire::ReportUnhandledMessage(message);
}
void OnPlayerInfo(SessionContext&, const wire::PlayerInfo& message) {
  wire::ReportUnhandledMessage(message);
}
void OnPlayerLeft(SessionContext&, const wire::PlayerLeft& message) {
  wire::ReportUnhandledMessage(message);
}
void OnPlayerReady(SessionContext&, const wire::PlayerReady& message) {
  wire::ReportUnhandledMessage(message);
}

}  // namespace quorral
