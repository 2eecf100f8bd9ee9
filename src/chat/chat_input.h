#pragma once
// The user's chat line: typed, addressed, rate-limited and sent; and the quick phrases,
// sent by the same rules.
#include "base/input.h"
#include "base/text.h"

namespace quorral {
struct ChatContext;

// The rate limit's timer: the chat input may send again.
void TimerChat_Timer(ChatContext& ctx);

// Table button 0: sends the chat input line (no rate limit, spectators too).
void PressSendButton(ChatContext& ctx);
// Enter in the input line: sends it, once per 800 ms; a spectator's Enter does nothing.
void PressChatEnter(ChatContext& ctx);
// A click on an avatar: the next chat line goes to the player at that screen position.
void AddressChatTo(ChatContext& ctx, int position);

// A key pressed while the input line has the keys. True when the key was the input line's
// own (Enter, or a Backspace that drops the address at once), so that the box does not
// take it too.
bool OnChatKey(ChatContext& ctx, const KeyEvent& key);
// The user changed the input line; a Backspace into the address drops the address whole.
void OnChatEdited(ChatContext& ctx);

// Sends a prepared phrase as a chat line (marked as a quick phrase), addressed as the
// input line is; then the input line and its address are cleared.
void SendQuickPhrase(ChatContext& ctx, const Text& phrase);
// A key pressed in the chat history window: Alt + C puts it away (the same two key flags
// as the table's Alt + C, which shows it).
void OnChatHistoryKey(ChatContext& ctx, const KeyEvent& key);
// The quick-phrase lists: a double-click sends the selected entry.
void OnQuickPhraseListMouse(ChatContext& ctx, const MouseEvent& event);

// The text everyone will see for a typed line or a phrase, and the seat mask it is
// addressed to (0: everyone). `line` is the input line as it stood, where the address
// is looked for; the address is used up.
struct ComposedChat {
  Text text;
  int addressed = 0;
};
ComposedChat ComposeChatText(ChatContext& ctx, const Text& raw, const Text& line, bool typed);
}  // namespace quorral
