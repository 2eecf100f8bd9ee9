#pragma once
// A chat line from the server or another player.
#include "link/messages.h"

namespace quorral {
struct ChatContext;

void OnChatLine(ChatContext& ctx, const wire::ChatLine& message);
}  // namespace quorral
