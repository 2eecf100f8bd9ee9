#include "chat/chat_handlers.h"

#include "chat/chat_context.h"

namespace quorral {

// Showing the line, its spoken phrase and its speech bubble arrives with chat display.
void OnChatLine(ChatContext&, const wire::ChatLine& message) {
  wire::ReportUnhandledMessage(message);
}

}  // namespace quorral
