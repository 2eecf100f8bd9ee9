#include "chat/chat_input.h"

#include "chat/chat_context.h"

namespace quorral {
// The rate limit arrives with the chat input.
void TimerChat_Timer(ChatContext&) {}
}  // namespace quorral
