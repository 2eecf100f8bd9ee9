#include "connect/reconnect.h"

namespace quorral {
// Reconnection arrives with its own window; until then a lost hand stays lost.
void StartReconnection(ConnectContext&) {}
void TimerReconnect_Timer(ConnectContext&) {}
void TimerCount_Timer(ConnectContext&) {}
}  // namespace quorral
