#pragma once
// The proxy handshake, reconnection, and the lobby's requests to leave the table.
#include "chat/chat_context.h"
#include "connect/proxy_state.h"

namespace quorral {

struct ConnectContext : ChatContext {
  using ChatContext::ChatContext;
  ProxyState proxy;
};

}  // namespace quorral
