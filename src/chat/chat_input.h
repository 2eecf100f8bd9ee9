#pragma once
// The user's chat line: typed, filtered, rate-limited and sent.
namespace quorral {
struct ChatContext;

// The rate limit's timer: the chat input may send again.
void TimerChat_Timer(ChatContext& ctx);
}  // namespace quorral
