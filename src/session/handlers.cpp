#include "session/handlers.h"

#include "session/session_context.h"

namespace quorral {

// Here the whole context is known, so handlers that take the context of a lower layer
// (the chat line's) fit the table's slots.
Handlers::Handlers() {
#define QUORRAL_HANDLER_DEFAULT(number, name) name = On##name;
  QUORRAL_RECEIVED_MESSAGES(QUORRAL_HANDLER_DEFAULT)
#undef QUORRAL_HANDLER_DEFAULT
}

}  // namespace quorral
