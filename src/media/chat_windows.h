#pragma once
// The two chat windows over the table: the chat history ("聊天", Talk) and the quick
// phrases (huifu). The chat fills them; the table's buttons and keys show and hide them
// (pop_up_windows.h). Both are drawn from these models, without a picture of their own.
#include "base/window_model.h"

namespace quorral {

// The chat history: every line of chat and of the server, wrapped to the list's width.
class TalkModel : public ui::WindowModel {
 public:
  TalkModel();
  ui::Element& Label2;  // the title, "聊天"
  ui::Element& Text1;   // the history
  ui::Element& Label1;  // the close mark
  bool loaded = false;  // made translucent at its first showing
};

// The quick phrases: List1 from the phrase file's section "chat", List2 from "chat1"; a
// double-click on an entry sends it.
class HuifuModel : public ui::WindowModel {
 public:
  HuifuModel();
  ui::Element& Label2;  // the title
  ui::Element& List1;
  ui::Element& List2;
  ui::Element& Label1;  // the close mark
  bool loaded = false;
};

// Columns of the history: a double-byte character takes two.
inline constexpr int kChatHistoryColumns = 44;
// The history is emptied at the next key in the input line once it holds more lines.
inline constexpr int kChatHistoryLimit = 100;

}  // namespace quorral
