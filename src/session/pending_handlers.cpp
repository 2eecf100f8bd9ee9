// Handlers whose game logic arrives with the later work on seating, dealing, the kitty,
// play turns, the hand's end, chat and reconnection. Each already receives its message
// decoded and checked, so a malformed packet is refused here as it will be then.
#include "core/context.h"
#include "session/handlers.h"

namespace quorral {

void OnDeal(Context&, const wire::Deal&) {}
void OnTrumpCall(Context&, const wire::TrumpCall&) {}
void OnKitty(Context&, const wire::Kitty&) {}
void OnCounterTurn(Context&, const wire::CounterTurn&) {}
void OnPlayTurn(Context&, const wire::PlayTurn&) {}
void OnHandResult(Context&, const wire::HandResult&) {}
void OnPlayerQuit(Context&, const wire::PlayerQuit&) {}
void OnLoginReply(Context&, const wire::LoginReply&) {}
void OnChatLine(Context&, const wire::ChatLine&) {}
void OnPlayerInfo(Context&, const wire::PlayerInfo&) {}
void OnPlayerLeft(Context&, const wire::PlayerLeft&) {}
void OnTableClosed(Context&, const wire::TableClosed&) {}
void OnPlayerReady(Context&, const wire::PlayerReady&) {}
void OnReconnectReply(Context&, const wire::ReconnectReply&) {}

}  // namespace quorral
