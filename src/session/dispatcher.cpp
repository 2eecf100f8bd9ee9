#include "session/dispatcher.h"

#include "link/messages.h"
#include "session/replay_recorder.h"
#include "session/session_context.h"

namespace quorral {

void DispatchPacket(SessionContext& ctx, const Packet& packet) {
  // The reconnect answer still carries the tag of the old session, which the client
  // must keep for its next reconnect request.
  if (packet.type() != static_cast<std::uint8_t>(wire::Received::ReconnectReply))
    ctx.session.SessionTag = packet.u16(kSessionTag);

  // A value a handler cannot use throws RunTimeError, which the event entry turns into
  // the hand-back to the lobby and the client's end.
  switch (packet.type()) {
    // The replay's recorder follows each message once its handler has shown it.
#define QUORRAL_DISPATCH_CASE(number, name)                \
  case number: {                                           \
    const wire::name message = wire::name::decode(packet); \
    ctx.handlers.name(ctx, message);                       \
    RecordForReplay(ctx, message);                         \
    break;                                                 \
  }
    QUORRAL_RECEIVED_MESSAGES(QUORRAL_DISPATCH_CASE)
#undef QUORRAL_DISPATCH_CASE
    default: break;
  }
}

}  // namespace quorral
