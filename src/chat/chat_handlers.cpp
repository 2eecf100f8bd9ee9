/*
 * Passes each incoming chat line straight to ShowChatLine.
 */
#include "chat/chat_handlers.h"

#include "chat/chat_context.h"
#include "chat/chat_display.h"

namespace quorral {

void OnChatLine(ChatContext& ctx, const wire::ChatLine& message) {
  ShowChatLine(ctx, message);
}

}  // namespace quorral
