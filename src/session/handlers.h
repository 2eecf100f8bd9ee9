#pragma once
// The handlers of the received messages, one per type, and the table the dispatcher
// looks them up in. The table holds plain functions by default; tests may put
// recorders in their place.
#include <functional>

#include "session/messages.h"

namespace quorral {

struct Context;

#define QUORRAL_DECLARE_HANDLER(number, name) void On##name(Context& ctx, const wire::name& message);
QUORRAL_RECEIVED_MESSAGES(QUORRAL_DECLARE_HANDLER)
#undef QUORRAL_DECLARE_HANDLER

struct Handlers {
#define QUORRAL_HANDLER_SLOT(number, name) \
  std::function<void(Context&, const wire::name&)> name = On##name;
  QUORRAL_RECEIVED_MESSAGES(QUORRAL_HANDLER_SLOT)
#undef QUORRAL_HANDLER_SLOT
};

}  // namespace quorral
