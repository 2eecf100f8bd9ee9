#pragma once
// The handlers of the received messages, one per type, grouped by the phase of the game
// that owns them, and the table the dispatcher looks them up in. The table holds the
// plain functions by default; tests may put recorders in their place.
#include <functional>

#include "chat/chat_handlers.h"
#include "link/messages.h"

namespace quorral {
struct SessionContext;

// Seating: the login answer and the players at the table (seating_handlers.cpp).
void OnLoginReply(SessionContext& ctx, const wire::LoginReply& message);
void OnPlayerInfo(SessionContext& ctx, const wire::PlayerInfo& message);
void OnPlayerLeft(SessionContext& ctx, const wire::PlayerLeft& message);
void OnPlayerReady(SessionContext& ctx, const wire::PlayerReady& message);

// The deal, trump calling and countering (deal_handlers.cpp).
void OnDeal(SessionContext& ctx, const wire::Deal& message);
void OnTrumpCall(SessionContext& ctx, const wire::TrumpCall& message);
void OnCounterTurn(SessionContext& ctx, const wire::CounterTurn& message);

// The kitty (kitty_handlers.cpp).
void OnKitty(SessionContext& ctx, const wire::Kitty& message);

// Tricks: every play and whose turn is next (trick_handlers.cpp).
void OnPlayTurn(SessionContext& ctx, const wire::PlayTurn& message);

// The hand's settlement (hand_result_handlers.cpp).
void OnHandResult(SessionContext& ctx, const wire::HandResult& message);

// The end of the session: quits, closed tables, the reconnect answer
// (session_end_handlers.cpp).
void OnPlayerQuit(SessionContext& ctx, const wire::PlayerQuit& message);
void OnTableClosed(SessionContext& ctx, const wire::TableClosed& message);
void OnReconnectReply(SessionContext& ctx, const wire::ReconnectReply& message);

// Chat lines are the chat subsystem's: OnChatLine in chat/chat_handlers.h.

struct Handlers {
  Handlers();  // every slot holds its handler above
#define QUORRAL_HANDLER_SLOT(number, name) \
  std::function<void(SessionContext&, const wire::name&)> name;
  QUORRAL_RECEIVED_MESSAGES(QUORRAL_HANDLER_SLOT)
#undef QUORRAL_HANDLER_SLOT
};

}  // namespace quorral
