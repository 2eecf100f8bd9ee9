#include "chat/chat_input.h"

#include "chat/chat_context.h"

namespace quorral {
// The rate limit arrives with the chat input.
void TimerChat_Timer(ChatContext&) {}
// Sending and addressing arrive with the chat input too.
void PressSendButton(ChatContext&) {}
void AddressChatTo(ChatContext&, int) {}
}  // namespace quorral
