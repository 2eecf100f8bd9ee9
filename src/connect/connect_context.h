#pragma once
// The proxy handshake, reconnection, and the lobby's requests to leave the table.
#include "chat/chat_context.h"
#include "connect/connect_state.h"
#include "connect/proxy_state.h"

namespace quorral {

struct ConnectContext : ChatContext {
  using ChatContext::ChatContext;
  ConnectState connect;
  ProxyState proxy;
};

}  // namespace quorral
