#include "chat/chat_display.h"

#include <algorithm>

#include "base/checked_index.h"
#include "base/gbk.h"
#include "base/trace.h"
#include "chat/chat_context.h"
#include "chat/speak_box.h"
#include "chat/word_filter.h"
#include "media/sound.h"
#include "rules/seat_position.h"

namespace quorral {

namespace {

// The longest line the system lines under the table show, in characters.
constexpr std::size_t kSystemLineLength = 45;
constexpr int kBlinkSteps = 8;
// The speech bubble of a quick phrase: peak opacity, fade steps and the time it stays.
constexpr int kBubblePeak = 210, kBubbleFadeIn = 8, kBubbleFadeOut = 4, kBubbleShowMs = 2000;

// What a player's line reads as after the speaker's name.
constexpr char16_t kSaidMarker[] = u"说道： ";

void ReplaceAll(Text& text, const Text& what, const Text& with) {
  if (what.empty()) return;
  for (std::size_t at = text.find(what); at != Text::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

// Line breaks and other control characters would break a one-line entry apart: a line
// from the wire shows them as spaces.
Text WithoutControls(Text text) {
  std::replace_if(
      text.begin(), text.end(), [](char16_t c) { return c < 0x20 || c == 0x7F; }, u' ');
  return text;
}

bool IsAsciiAlnum(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsAsciiAlnum(const Text& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char16_t c) { return IsAsciiAlnum(c); });
}

const Text& Nickname(const ChatContext& ctx, int position) {
  return At(ctx.seating.profiles, position, "the player profiles").displayName;
}

void SpeakPhrase(ChatContext& ctx, int speaker, const wire::ChatLine& message) {
  const std::optional<std::string> file =
      SpokenPhraseFileName(ctx.seating.profiles[static_cast<std::size_t>(speaker)],
                           message.phraseGroup, message.phraseNumber);
  if (file) PlaySpokenPhrase(ctx, *file);
}

// The phrase of a quick phrase's bubble: what follows the speaker's "说道： ".
Text BubblePhrase(const Text& line) {
  const Text marker = kSaidMarker;
  const std::size_t at = line.find(marker);
  if (at != Text::npos) return line.substr(at + marker.size());
  return line.size() > 3 ? line.substr(3) : Text();
}

}  // namespace

bool IsSingleByteChar(char16_t character) {
  const int code = gbk::codeOf(character);
  return code >= 0 && code < 0x100;
}

void WrapIntoList(ui::Element& list, const Text& text, int width) {
  const std::size_t n = std::min(text.find(u'\0'), text.size());
  if (n == 0) return;
  // Positions count from 1, as the columns are counted: a line is emitted before the
  // character that would start past the width, and the last line at the last character.
  std::size_t start = 1;
  int columns = 0;
  for (std::size_t i = 1; i <= n; ++i) {
    if (columns >= width || i == n) {
      if (start == 1) {
        list.addRow(text.substr(0, i));
        start = i + 1;
      } else if (i < n) {
        list.addRow(u" " + text.substr(start - 1, i - start));
        start = i;
      } else {
        list.addRow(u" " + text.substr(start - 1, n - start + 1));
      }
      columns = 0;
    }
    columns += IsSingleByteChar(text[i - 1]) ? 1 : 2;
  }
}

void AddToChatHistory(ChatContext& ctx, const Text& line) {
  ui::Element& history = ctx.Talk.Text1;
  Trace(ctx, "chat", toUtf8(line));
  WrapIntoList(history, line, kChatHistoryColumns);
  // The view shows the last page whole for a top row past it.
  if (!history.rows.empty()) history.topRow = static_cast<int>(history.rows.size()) - 1;
}

void ShowInSystemLines(ChatContext& ctx, const Text& line) {
  ui::Element& first = ctx.MainForm.Sysmsg[0];
  ui::Element& second = ctx.MainForm.Sysmsg[1];
  ui::Element* target = &second;
  if (second.rows.empty()) {
    if (first.rows.empty()) target = &first;
  } else {
    const Text previous = second.rows.front();
    first.clearRows();
    first.addRow(previous);
  }
  target->clearRows();
  target->addRow(line);
}

std::optional<std::string> SpokenPhraseFileName(const PlayerProfile& speaker,
                                                std::uint8_t phraseGroup,
                                                std::uint8_t phraseNumber) {
  const char16_t group = phraseGroup;
  if (!IsAsciiAlnum(speaker.voiceSet) || !IsAsciiAlnum(speaker.voice) || !IsAsciiAlnum(group))
    return std::nullopt;
  return "v" + toUtf8(speaker.voiceSet) + toUtf8(speaker.voice) + std::to_string(speaker.sex) +
         std::to_string(speaker.voiceSex) + static_cast<char>(group) +
         std::to_string(phraseNumber) + ".wav";
}

void StartChatButtonBlink(ChatContext& ctx) {
  ctx.session.chatBlinking = true;
  ctx.session.blinkSteps = kBlinkSteps;
}

void ShowChatLine(ChatContext& ctx, const wire::ChatLine& message) {
  Text text = WithoutControls(message.text);

  if (message.sender == 0) {
    // The server's own lines: neither filtered nor spoken, no bubble, no blink.
    AddToChatHistory(ctx, text);
    ShowInSystemLines(ctx, text.substr(0, kSystemLineLength));
    return;
  }

  const int speaker = ScreenPositionOfSeat(ctx.rules, message.sender);
  if (message.speak == 1 && speaker != 0) SpeakPhrase(ctx, speaker, message);

  const Text& own = Nickname(ctx, 0);
  if (message.addressed != 0) {
    const int addressee = ScreenPositionOfSeat(ctx.rules, message.addressed);
    text = Nickname(ctx, speaker) + u"对" + Nickname(ctx, addressee) + kSaidMarker + text;
    if (speaker == 0 || addressee == 0) ReplaceAll(text, own, u"你");
  } else if (speaker == 0) {
    ReplaceAll(text, own, u"你");
  }

  text = FilterWords(text);
  AddToChatHistory(ctx, text);
  text = text.substr(0, kSystemLineLength);
  ShowInSystemLines(ctx, text);

  if (message.quickPhrase == 1 && !ctx.MainForm.minimised) {
    CreateSpeakBox(ctx, speaker);
    ShowSpeakBox(ctx, speaker, BubblePhrase(text), kBubblePeak, kBubbleFadeIn, kBubbleFadeOut,
                 kBubbleShowMs);
  }
  if (speaker > 0) StartChatButtonBlink(ctx);
}

}  // namespace quorral
