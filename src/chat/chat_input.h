#pragma once
// The user's chat line: typed, filtered, rate-limited and sent.
namespace quorral {
struct ChatContext;

// The rate limit's timer: the chat input may send again.
void TimerChat_Timer(ChatContext& ctx);

// Table button 0: sends the chat input line.
void PressSendButton(ChatContext& ctx);
// A click on an avatar: the next chat line goes to the player at that screen position.
void AddressChatTo(ChatContext& ctx, int position);
}  // namespace quorral
