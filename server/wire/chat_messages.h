#pragma once
// ChatLine, both ways.

#include <cstdint>
#include <string>

#include "wire/packet.h"

namespace quorral::server::wire {

// A chat line, as a client sends it and as the server passes it on.
struct ChatLine {
  // The speaker's seat mask; 0 for a line from the server itself.
  std::uint8_t seatMask = 0;
  // Shown in a speech bubble beside the speaker.
  bool quickPhrase = false;
  // 0: said to everyone; else the addressed player's seat mask.
  std::uint8_t addressee = 0;
  // The receivers play the voice file named by the phrase group (a
  // character) and number.
  bool spoken = false;
  std::uint8_t phraseGroup = 0;
  std::uint8_t phraseNumber = 0;
  // GBK; never a zero byte or half a character, at most kText's width.
  std::string text;

  friend bool operator==(const ChatLine&, const ChatLine&) = default;
};

// Reads the line as it came: the flags are set only by a byte of exactly 1,
// the group and number are kept only on a spoken line, and the text ends at
// its first zero byte or at the field's end, without a half character there.
ChatLine decodeChatLine(const Packet& packet);
// Throws std::invalid_argument for a text longer than the field.
Packet encodeChatLine(const ChatLine& line, std::uint16_t sessionTag);

// The log form, both ways: the text escaped as names are.
std::string describeChatLine(const Packet& packet);

}  // namespace quorral::server::wire
