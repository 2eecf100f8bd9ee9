/*
 * Decodes and encodes the login-level messages, and turns packets into one-line log strings.
 * describeReceived dispatches on a client message type to the describers in the chat, hand, play
 * and table headers. describeSent sends table and chat types to their describers and everything
 * else to describeHandPacket. quoted and hexTag are the shared formatters that keep peer bytes
 * readable in a log. Login and Reconnect share one layout in which the verification field runs
 * over the session tag bytes. For that reason, several functions here measure the verification
 * text against the tag's offset.
 */
#include "wire/messages.h"

#include <stdexcept>

#include "wire/chat_messages.h"
#include "wire/hand_messages.h"
#include "wire/layout.h"
#include "wire/play_messages.h"
#include "wire/table_messages.h"

namespace quorral::server::wire {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// High nibble first, so 0xa7 becomes "a7".
void appendHexByte(std::string& out, std::uint8_t byte) {
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0x0f];
}

// Two hex characters per byte of the field, in packet order.
std::string hexBytes(const Packet& packet, Field field) {
  std::string out;
  for (std::size_t i = field.offset; i < field.end(); ++i) appendHexByte(out, packet.u8(i));
  return out;
}

std::size_t verificationLength(const Packet& packet) {
  return packet.text(login::kVerification).size();
}

// Logs only the verification string's length, never its bytes.
std::string describeCredentials(const Packet& packet) {
  return "user=" + quoted(packet.text(login::kUserName)) + " verify=<" +
         std::to_string(verificationLength(packet)) + " bytes>";
}

std::string describeReconnect(const Packet& packet) {
  std::string out = "Reconnect " + describeCredentials(packet);
  // A verification string long enough to reach the tag bytes would make
  // them part of the secret.
  if (login::kVerification.offset + verificationLength(packet) <= header::kSessionTag.offset)
    out += " tag=" + hexTag(packet.sessionTag());
  return out;
}

}  // namespace

// Names arrive as raw GBK bytes and may hold anything; a log line must stay
// one line and unambiguous, so only plain printable ASCII passes unescaped.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    // Escaping quote and backslash keeps the text's boundaries unambiguous. Any other byte outside
    // 0x20..0x7e becomes \x plus two hex digits, so byte 0xc4 is written as \xc4.
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte >= 0x20 && byte < 0x7f) {
      out += c;
    } else {
      out += "\\x";
      appendHexByte(out, byte);
    }
  }
  return out + '"';
}

// Most significant byte first: tag 0x12ab prints as "0x12ab".
std::string hexTag(std::uint16_t tag) {
  std::string out = "0x";
  appendHexByte(out, static_cast<std::uint8_t>(tag >> 8));
  appendHexByte(out, static_cast<std::uint8_t>(tag & 0xff));
  return out;
}

Login decodeLogin(const Packet& packet) {
  return Login{packet.text(login::kUserName), packet.text(login::kVerification)};
}

Reconnect decodeReconnect(const Packet& packet) {
  // Reads only the 228 verification bytes before the tag, plus the tag itself. Compare it with
  // verificationBeforeTag, not with a full Login verification.
  return Reconnect{packet.text(login::kUserName), packet.text(reconnect::kVerificationBeforeTag),
                   packet.sessionTag()};
}

std::string verificationBeforeTag(const Login& login) {
  // Cuts a login's verification to the same 228 bytes decodeReconnect reads. substr returns
  // shorter strings whole.
  return login.verification.substr(0, reconnect::kVerificationBeforeTag.width);
}

KeepAlive decodeKeepAlive(const Packet& packet) {
  return KeepAlive{packet.seatMask()};
}

Packet encodeLogin(const Login& login) {
  Packet packet;
  packet.setType(type::kLogin);
  // setText reports a value that does not fit its field; this turns that into an exception and
  // returns no packet.
  if (!packet.setText(login::kUserName, login.userName) ||
      !packet.setText(login::kVerification, login.verification))
    throw std::invalid_argument("login user name or verification string too long");
  return packet;
}

Packet encodeLoginReply(const LoginReply& reply, std::uint16_t sessionTag) {
  // Checked before any byte is written, so that the terminating zero always fits (at most 99
  // characters).
  if (reply.adUrl.size() > login_reply::kAdUrlMaxLength)
    throw std::invalid_argument("advertisement address longer than " +
                                std::to_string(login_reply::kAdUrlMaxLength) + " bytes");
  Packet packet;
  packet.setType(type::kLoginReply);
  packet.setSeatMask(reply.seatMask);
  packet.setU8(login_reply::kAutoThreshold.offset, reply.autoThreshold);
  packet.setU8(login_reply::kResult.offset, static_cast<std::uint8_t>(reply.result));
  packet.setText(login_reply::kAdUrl, reply.adUrl);
  // Written last. layout.h's static_assert keeps the ad address clear of bytes 260-261.
  packet.setSessionTag(sessionTag);
  return packet;
}

// Checks every byte from the end of the verification text to the packet's end, including the
// session tag bytes. A tag written into a Login therefore makes the tail nonzero.
bool loginTailIsZero(const Packet& packet) {
  for (std::size_t i = login::kVerification.offset + verificationLength(packet); i < kPacketSize;
       ++i)
    if (packet.u8(i) != 0) return false;
  return true;
}

std::string describeReceived(const Packet& packet) {
  switch (packet.type()) {
    case type::kLogin: {
      std::string out = "Login " + describeCredentials(packet);
      // The tail bytes are only flagged, never printed.
      if (!loginTailIsZero(packet)) out += " tail=nonzero";
      return out;
    }
    case type::kKeepAlive:
      return "KeepAlive seat=" + std::to_string(decodeKeepAlive(packet).seatMask) +
             " tag=" + hexTag(packet.sessionTag());
    case type::kReconnect: return describeReconnect(packet);
    case type::kTrumpCall: return describeTrumpAnswer(packet);
    case type::kBuryKitty: return describeBurial(packet);
    case type::kPlayCards: return describePlayCards(packet);
    case type::kChatLine: return describeChatLine(packet);
    case type::kReadyLeave: {
      const ReadyLeave ready = decodeReadyLeave(packet);
      return std::string("ReadyLeave ") + (ready.ready ? "ready" : "leave") +
             " seat=" + std::to_string(ready.seatMask);
    }
    default: break;
  }
  // What the server cannot read is named, never dumped: a peer must not
  // be able to fill the log with its bytes.
  const std::string typeText = "type=" + std::to_string(packet.type());
  // The lookup uses the client direction only. A type number that only the server sends, such as
  // 9, is reported as unknown.
  if (const MessageInfo* info = findMessage(packet.type(), Direction::FromClient))
    return std::string(info->name) + ' ' + typeText + " (not handled)";
  return typeText + " (unknown)";
}

// The result is widened to int, so it prints as a number rather than as a character.
std::string describe(const LoginReply& reply, std::uint16_t sessionTag) {
  return "LoginReply result=" + std::to_string(static_cast<int>(reply.result)) +
         " seat=" + std::to_string(reply.seatMask) + " tag=" + hexTag(sessionTag) +
         " threshold=" + std::to_string(reply.autoThreshold) + " ad=" + quoted(reply.adUrl);
}

std::string describeSent(const Packet& packet) {
  switch (packet.type()) {
    case type::kPlayerInfo:
    case type::kPlayerReady:
    case type::kPlayerLeft:
    case type::kPlayerQuit:
    case type::kTableClosed:
    case type::kReconnectReply: return describeTablePacket(packet);
    case type::kChatLineSent: return describeChatLine(packet);
    // Any type not listed above, LoginReply's type 18 included, is described as a hand packet.
    default: return describeHandPacket(packet);
  }
}

// Hex of the user name field and of the 16 header bytes before it. The verification text is given
// only as a length, and the tail only as a zero check.
std::string describeLoginBytes(const Packet& packet) {
  return "len=" + std::to_string(kPacketSize) + " type=" + std::to_string(packet.type()) +
         " user-hex=" + hexBytes(packet, login::kUserName) +
         " verify-len=" + std::to_string(verificationLength(packet)) +
         " tail-zero=" + (loginTailIsZero(packet) ? "yes" : "no") +
         " head-hex=" + hexBytes(packet, {0, login::kUserName.offset});
}

}  // namespace quorral::server::wire
