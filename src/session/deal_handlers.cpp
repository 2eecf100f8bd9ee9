// The deal, trump calls and counters. Filled with the dealing work; until then each
// message is reported as unhandled.
#include "session/handlers.h"
#include "session/session_context.h"

namespace quorral {

void OnDeal(SessionContext&, const wire::Deal& message) {
  wire::ReportUnhandledMessage(message);
}
void OnTrumpCall(SessionContext&, const wire::TrumpCall& message) {
  wire::ReportUnhandledMessage(message);
}
void OnCounterTurn(SessionContext&, const wire::CounterTurn& message) {
  wire::ReportUnhandledMessage(message);
}

}  // namespace quorral
