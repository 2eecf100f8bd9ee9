#pragma once
// Chat lines on the table: the history in the chat window, the two system lines under the
// table, the spoken phrase, the speech bubble of a quick phrase and the chat button's blink.
#include <cstdint>
#include <optional>
#include <string>

#include "base/text.h"
#include "base/window_model.h"
#include "link/messages.h"
#include "link/seating_state.h"

namespace quorral {
struct ChatContext;

// Turns one chat line from the server into the visible line, as the user sees it.
void ShowChatLine(ChatContext& ctx, const wire::ChatLine& message);

// Adds text to a list as one or more entries of at most `width` columns (a character
// whose code page 936 code has one byte takes one column, any other two); continuation
// entries begin with one space. Text from the first NUL on is left out.
void WrapIntoList(ui::Element& list, const Text& text, int width);
// True when the character's code page 936 code fits in one byte.
bool IsSingleByteChar(char16_t character);

// A line at the end of the chat history, which scrolls to it.
void AddToChatHistory(ChatContext& ctx, const Text& line);
// The two system lines under the table: the new line below the one before it.
void ShowInSystemLines(ChatContext& ctx, const Text& line);

// The file of a spoken phrase within the phrase folder: "v" + voice set + voice + sex +
// voice sex + the phrase group's character + the phrase number + ".wav". Nothing when any
// part that came from the wire is not made of ASCII letters and digits (a group byte of 0
// or '/', a voice code with a dot), or the player has no voice yet.
std::optional<std::string> SpokenPhraseFileName(const PlayerProfile& speaker,
                                                std::uint8_t phraseGroup,
                                                std::uint8_t phraseNumber);

// The pump's blink of the chat button: 8 steps, every 8th tick.
void StartChatButtonBlink(ChatContext& ctx);

}  // namespace quorral
