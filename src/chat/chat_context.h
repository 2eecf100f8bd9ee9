#pragma once
// Chat input and display, quick phrases and speech bubbles.
#include "chat/chat_state.h"
#include "table/table_context.h"

namespace quorral {

struct ChatContext : TableContext {
  using TableContext::TableContext;
  ChatState chat;
};

}  // namespace quorral
