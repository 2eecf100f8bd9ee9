#pragma once
// Reopening a connection lost during a hand: the hidden window frmReconnect carries two
// timers; every 3 seconds one attempt reconnects and sends the reconnect request (the
// login packet with the reconnect type and the last session tag). The attempts' clock,
// which also gives up, is TimerCount_Timer (session/reconnect_count.h).
#include "link/packet.h"

namespace quorral {
struct ConnectContext;

// Loads frmReconnect hidden: the attempts are counted from 0, and the first follows
// about 3 seconds from now. A reconnection already running goes on as it is.
void StartReconnection(ConnectContext& ctx);
// Unloads frmReconnect: both timers stop and no further attempt is made.
void EndReconnection(ConnectContext& ctx);
// Whether frmReconnect is loaded, so that attempts are being made.
bool ReconnectionRunning(const ConnectContext& ctx);

// The first tick hands over to TimerCount.
void TimerReconnect_Timer(ConnectContext& ctx);

// One attempt: the login packet becomes the reconnect request, the socket is closed and
// opened again, directly or through the proxy.
void ReconnectAttempt(ConnectContext& ctx, Packet& packet);

// The pump's connection step while a reconnection runs: the reconnect request goes out
// once the socket is connected. It never waits: a connection still opening is looked at
// again at the next tick, and a failed one is left to the next attempt.
void SendReconnectWhenConnected(ConnectContext& ctx);
// Opens the game connection with the command line's settings: directly (the pump sends
// the login packet, or the reconnect request it has become, once the socket is connected)
// or through the proxy, whose handshake sends it. Any other proxy type opens nothing.
void OpenGameConnection(ConnectContext& ctx);
// On a connected socket: sends the login packet (or the reconnect request it has
// become) straight on the socket, tells the lobby, and watches the link from now on.
void SendLoginPacket(ConnectContext& ctx);
}  // namespace quorral
