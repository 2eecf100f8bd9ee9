/*
 * Sends the user's chat line under an optional address and a rate limit. AddressChatTo puts a
 * prefix and the target's seat mask into ChatState. ComposeChatText builds the text everyone sees
 * and uses the prefix up. Send leaves that text in pendingChatText and queues a packet with the
 * seat mask, quick-phrase flag and addressee. An accepted Enter clears g_bChatReady and starts
 * TimerChat, whose tick sets it again. A Backspace into the prefix is noted by OnChatKey and
 * carried out by the OnChatEdited that follows.
 */
#include "chat/chat_input.h"

#include "base/checked_index.h"
#include "chat/chat_context.h"
#include "chat/chat_display.h"
#include "link/messages.h"
#include "link/send.h"
#include "media/pop_up_windows.h"
#include "table/keys.h"

namespace quorral {

namespace {

Text Trimmed(const Text& text) {
  const std::size_t first = text.find_first_not_of(u' ');
  if (first == Text::npos) return {};
  return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

bool Contains(const Text& text, const Text& part) {
  return text.find(part) != Text::npos;
}

// Nothing worth sending: an empty line, spaces, or the address alone.
bool NothingToSend(const ChatContext& ctx, const Text& line) {
  // With no address set the prefix is empty, so a line of spaces matches it; with an address, the
  // line must trim to exactly the prefix.
  return line.empty() || Trimmed(line) == ctx.chat.g_strChatPrefix;
}

void SetInputLine(ChatContext& ctx, const Text& text) {
  ui::Element& input = ctx.MainForm.Chat;
  input.text = text;
  input.caret = static_cast<int>(text.size());
}

void Send(ChatContext& ctx, const ComposedChat& composed, bool quickPhrase) {
  ctx.session.pendingChatText = composed.text;
  wire::ChatLineOut packet;
  packet.seatMask = static_cast<std::uint8_t>(ctx.rules.g_Players[0].SeatMask);
  packet.quickPhrase = quickPhrase;
  packet.addressed = static_cast<std::uint8_t>(composed.addressed);
  SendPacket(ctx, packet.encode());
}

void ClearLongHistory(ChatContext& ctx) {
  ui::Element& history = ctx.Talk.Text1;
  if (static_cast<int>(history.rows.size()) > kChatHistoryLimit) history.clearRows();
}

// The address taken back: the line keeps what followed it.
void DropAddress(ChatContext& ctx, const Text& line) {
  ChatState& c = ctx.chat;
  // std::min keeps substr in range when edits have left the line shorter than the prefix.
  SetInputLine(ctx, line.substr(std::min(c.g_strChatPrefix.size(), line.size())));
  c.g_strChatPrefix.clear();
  c.g_iChatTarget = 0;
  c.g_strChatRest.clear();
  c.chatCancel = false;
}

}  // namespace

ComposedChat ComposeChatText(ChatContext& ctx, const Text& raw, const Text& line, bool typed) {
  ChatState& c = ctx.chat;
  const Text& own = ctx.seating.profiles[0].displayName;
  ComposedChat composed;
  if (!c.g_strChatPrefix.empty() && Contains(line, c.g_strChatPrefix)) {
    // A typed line carries the prefix at its head, so that many units are cut; a phrase is used as
    // given. E.g. the prefix "你对Ann说 ：" has 8 units, and raw "你对Ann说 ：hi" gives "hi".
    const Text body = typed ? raw.substr(std::min(c.g_strChatPrefix.size(), raw.size())) : raw;
    // With target 0, substr(1) drops the prefix's leading "你", so the line reads own nickname +
    // "对Ann说 ：" + body.
    composed.addressed = c.g_iChatTarget;
    // Without the addressee's seat the line goes to everyone, naming who it is for.
    composed.text = c.g_iChatTarget == 0 ? own + c.g_strChatPrefix.substr(1) + body : body;
  } else {
    composed.text = own + u"说道： " + raw;
  }
  c.g_strChatPrefix.clear();
  return composed;
}

void TimerChat_Timer(ChatContext& ctx) {
  ctx.timers.TimerChat.setEnabled(false);
  ctx.chat.g_bChatReady = true;
}

void PressSendButton(ChatContext& ctx) {
  const Text line = ctx.MainForm.Chat.text;
  // The input is cleared before the check, so a line with nothing to send is wiped too.
  SetInputLine(ctx, u"");
  if (NothingToSend(ctx, line)) return;
  Send(ctx, ComposeChatText(ctx, line, line, true), false);
}

void PressChatEnter(ChatContext& ctx) {
  if (ctx.session.g_bSpectator) return;
  ChatState& c = ctx.chat;
  const Text line = ctx.MainForm.Chat.text;
  // During the pause an empty line is ignored silently; any other line is thrown away with a
  // warning in the history.
  if (!c.g_bChatReady) {
    if (line.empty()) return;
    AddToChatHistory(ctx, u"（发送消息太快！）");
    SetInputLine(ctx, u"");
    return;
  }
  // Ready is cleared even when the line has nothing to send, so any Enter starts the pause.
  c.g_bChatReady = false;
  ctx.timers.TimerChat.setEnabled(true);
  if (NothingToSend(ctx, line)) return;
  const ComposedChat composed = ComposeChatText(ctx, line, line, true);
  SetInputLine(ctx, u"");
  Send(ctx, composed, false);
}

void AddressChatTo(ChatContext& ctx, int position) {
  // Throws outside 0..3 before the profiles or g_Players are indexed; position 0 is the user, who
  // cannot be addressed.
  CheckedIndex(position, 4, "the avatars");
  if (position == 0) return;
  const Text& nickname = ctx.seating.profiles[static_cast<std::size_t>(position)].displayName;
  if (nickname.empty()) return;
  ChatState& c = ctx.chat;
  ui::Element& input = ctx.MainForm.Chat;
  const Text prefix = u"你对" + nickname + u"说 ：";
  c.g_strChatRest = input.text;
  c.g_iChatTarget =
      static_cast<std::uint8_t>(ctx.rules.g_Players[static_cast<std::size_t>(position)].SeatMask);
  // When an older address heads the input, its units are cut from the saved rest, so the new
  // prefix replaces the old one instead of stacking on it.
  if (!input.text.empty() && !c.g_strChatPrefix.empty() && Contains(input.text, c.g_strChatPrefix))
    c.g_strChatRest =
        c.g_strChatRest.substr(std::min(c.g_strChatPrefix.size(), c.g_strChatRest.size()));
  c.g_strChatPrefix = prefix;
  SetInputLine(ctx, prefix + c.g_strChatRest);
  ctx.MainForm.focus = &input;
}

bool OnChatKey(ChatContext& ctx, const KeyEvent& key) {
  ClearLongHistory(ctx);
  if (key.code == key::kEnter) {
    PressChatEnter(ctx);
    return true;
  }
  ChatState& c = ctx.chat;
  if (key.code == key::kBackspace && !c.g_strChatPrefix.empty()) {
    const ui::Element& input = ctx.MainForm.Chat;
    // With the caret past the prefix this is an ordinary Backspace; at the prefix's end or inside
    // it, the line is saved and the next OnChatEdited drops the address.
    if (input.caret > static_cast<int>(c.g_strChatPrefix.size())) return false;
    // At the very start a Backspace deletes nothing, so no edit would follow: the
    // address goes at once.
    if (input.caret == 0) {
      DropAddress(ctx, input.text);
      return true;
    }
    c.chatSaved = input.text;
    c.chatCancel = true;
  }
  return false;
}

void OnChatEdited(ChatContext& ctx) {
  ChatState& c = ctx.chat;
  if (!c.chatCancel) return;
  DropAddress(ctx, c.chatSaved);
}

void SendQuickPhrase(ChatContext& ctx, const Text& phrase) {
  const Text line = ctx.MainForm.Chat.text;
  Send(ctx, ComposeChatText(ctx, phrase, line, false), true);
  SetInputLine(ctx, u"");
  ctx.chat.g_strChatPrefix.clear();
  ctx.huifu.visible = false;
}

void OnChatHistoryKey(ChatContext& ctx, const KeyEvent& key) {
  if (CompletesAltC(ctx, key)) HideChatWindow(ctx);
}

void OnQuickPhraseListMouse(ChatContext& ctx, const MouseEvent& event) {
  if (event.kind != MouseEvent::Kind::DoubleClick) return;
  const ui::Element& list = event.family == "List2" ? ctx.huifu.List2 : ctx.huifu.List1;
  // A -1 or out-of-range selection sends nothing.
  if (list.selected < 0 || list.selected >= static_cast<int>(list.rows.size())) return;
  SendQuickPhrase(ctx, list.rows[static_cast<std::size_t>(list.selected)]);
}

}  // namespace quorral
