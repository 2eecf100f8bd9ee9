#pragma once
// Login, LoginReply, KeepAlive and Reconnect, and the log's descriptions of
// every message.

#include <cstdint>
#include <string>
#include <string_view>

#include "wire/packet.h"

namespace quorral::server::wire {

// Text is kept as the wire's GBK bytes. Names only need to be compared and
// echoed back to clients, so the codec never converts them; a display
// conversion (iconv, code page 936) belongs beside the log formatting once
// non-ASCII names matter there.
struct Login {
  std::string userName;
  // A secret: never written to a log, a file or another client.
  std::string verification;

  friend bool operator==(const Login&, const Login&) = default;
};

// A reconnect request: the login again, with the tag of the lost connection.
struct Reconnect {
  std::string userName;
  // A secret, as in Login; only the bytes before the tag field, which the
  // tag may have overwritten in a long string.
  std::string verificationBeforeTag;
  std::uint16_t tag = 0;
};

struct KeepAlive {
  std::uint8_t seatMask = 0;
};

enum class LoginResult : std::uint8_t {
  Accepted = 1,
  GameNotStarted = 2,
  VerificationFailed = 3,
};

struct LoginReply {
  LoginResult result = LoginResult::Accepted;
  // 0 when the connection got no seat (a refused login).
  std::uint8_t seatMask = 0;
  std::uint8_t autoThreshold = 0;
  std::string adUrl;
};

Login decodeLogin(const Packet& packet);
KeepAlive decodeKeepAlive(const Packet& packet);
Reconnect decodeReconnect(const Packet& packet);
// The login's verification string as its reconnect request can repeat it.
std::string verificationBeforeTag(const Login& login);

// The server never sends a Login; this is for tests and test peers that
// play the client's part.
Packet encodeLogin(const Login& login);

// Throws std::invalid_argument when the address leaves no room for its
// terminating zero; options are checked at start-up so this never fires in
// a running server.
Packet encodeLoginReply(const LoginReply& reply, std::uint16_t sessionTag);

// Whether every byte after the verification string is zero, as the client
// sends it. A non-zero tail means a foreign or damaged login.
bool loginTailIsZero(const Packet& packet);

// "0x1a2b": how tags appear in every log line.
std::string hexTag(std::uint16_t tag);

// One-line readable forms for the server's log. None of them ever contains
// a verification string: Login and Reconnect show its length only.
std::string describeReceived(const Packet& packet);
std::string describe(const LoginReply& reply, std::uint16_t sessionTag);
// Every message the server sends in the game (not LoginReply).
std::string describeSent(const Packet& packet);
// Wire text as one log token: printable ASCII kept, `"` and `\` escaped,
// every other byte as \xNN.
std::string quoted(std::string_view text);
// The shape of a received login without its secret, for checking what a
// client really put on the wire.
std::string describeLoginBytes(const Packet& packet);

}  // namespace quorral::server::wire
