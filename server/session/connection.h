#pragma once
// One client connection as the session sees it: its tag, its seat, its send
// queue and whether it is being hung up.

#include <cstdint>
#include <optional>
#include <string>

#include "session/chat_allowance.h"
#include "session/send_pacer.h"
#include "session/session_log.h"
#include "wire/packet_assembler.h"

namespace quorral::server::session {

// Hang-ups that end a table (closed, out of coins) wait this long after the
// last packet, so that the client has handled the packet when the link goes:
// a client that finds its link gone between hands leaves without reading
// what is still waiting.
inline constexpr std::int64_t kHangUpLingerMs = 5'000;

struct Connection {
  std::uint16_t tag = 0;
  // The peer's address without its port: logins are allowed per address.
  std::string address;
  wire::PacketAssembler assembler;
  std::optional<int> seat;
  bool loggedIn = false;
  SendPacer pacer;
  // Set once a refusal is queued: anything still arriving is dropped,
  // and the transport hangs up once the queue is sent.
  bool closing = false;
  bool closeReported = false;
  // With closing: hang up only this long after the queue is empty.
  std::int64_t lingerMs = 0;
  std::optional<std::int64_t> hangUpAt;
  // The session is done with the connection: it ends at once.
  bool abort = false;
  ChatAllowance chat;
  // After a reconnect: until the client has shown the catch-up deal
  // (or this time has come) the hand's events are not sent to it.
  std::optional<std::int64_t> catchUpUntil;
  InputLog log;

  void hangUpAfterLinger() {
    closing = true;
    lingerMs = kHangUpLingerMs;
  }
};

}  // namespace quorral::server::session
