/*
 * Turns chat lines from packets into ChatLine values and back, and writes them in log form.
 * Decoding reads the seat mask and flags, keeps the phrase group and number only on a spoken line,
 * and trims the text to whole GBK characters. Encoding always writes the relay type kChatLineSent,
 * leaves the voice bytes zero on a line that is not spoken, refuses text that does not fit, and
 * stamps the session tag last. describeChatLine decodes first, so the log shows exactly what
 * decoding keeps.
 */
#include "wire/chat_messages.h"

#include <stdexcept>

#include "wire/gbk_text.h"
#include "wire/layout.h"
#include "wire/messages.h"

namespace quorral::server::wire {

ChatLine decodeChatLine(const Packet& packet) {
  ChatLine line;
  line.seatMask = packet.seatMask();
  // Any byte other than 1, such as 2, reads as false.
  line.quickPhrase = packet.u8(chat_line::kQuickPhrase.offset) == 1;
  line.addressee = packet.u8(chat_line::kAddressee.offset);
  line.spoken = packet.u8(chat_line::kSpoken.offset) == 1;
  if (line.spoken) {
    line.phraseGroup = packet.u8(chat_line::kPhraseGroup.offset);
    line.phraseNumber = packet.u8(chat_line::kPhraseNumber.offset);
  }
  // A cut at the field's end or at a zero byte can leave a lone lead byte, which wholeCharacters
  // drops.
  line.text = wholeCharacters(packet.text(chat_line::kText));
  return line;
}

Packet encodeChatLine(const ChatLine& line, std::uint16_t sessionTag) {
  Packet packet;
  packet.setType(type::kChatLineSent);
  packet.setSeatMask(line.seatMask);
  packet.setU8(chat_line::kQuickPhrase.offset, line.quickPhrase ? 1 : 0);
  packet.setU8(chat_line::kAddressee.offset, line.addressee);
  if (line.spoken) {
    packet.setU8(chat_line::kSpoken.offset, 1);
    packet.setU8(chat_line::kPhraseGroup.offset, line.phraseGroup);
    packet.setU8(chat_line::kPhraseNumber.offset, line.phraseNumber);
  }
  // setText reports a text that does not fit; the exception gives its byte count.
  if (!packet.setText(chat_line::kText, line.text))
    throw std::invalid_argument("chat text of " + std::to_string(line.text.size()) +
                                " bytes is longer than its field");
  packet.setSessionTag(sessionTag);
  return packet;
}

std::string describeChatLine(const Packet& packet) {
  const ChatLine line = decodeChatLine(packet);
  std::string out =
      "ChatLine seat=" + std::to_string(line.seatMask) + " to=" + std::to_string(line.addressee);
  if (line.quickPhrase) out += " quick";
  if (line.spoken)
    out += " voice=" + quoted(std::string(1, static_cast<char>(line.phraseGroup))) + '/' +
           std::to_string(line.phraseNumber);
  return out + " text=" + quoted(line.text);
}

}  // namespace quorral::server::wire
