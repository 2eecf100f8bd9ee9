// The chat line on the wire, the GBK walking it needs and the phrase book
// behind the spoken phrases.

#include "wire/chat_messages.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "chat/phrase_book.h"
#include "wire/gbk_text.h"

namespace quorral::server::wire {
namespace {

// "说道： ", as the client writes it after the speaker's name.
const std::string kSaid = "\xcb\xb5\xb5\xc0\xa3\xba ";
// 谢谢！, the first list's tenth phrase.
const std::string kThanks = "\xd0\xbb\xd0\xbb\xa3\xa1";

Packet chatPacket(std::vector<std::pair<std::size_t, std::uint8_t>> fields, std::string_view text) {
  Packet packet;
  packet.setU8(3, 19);
  for (const auto& [offset, value] : fields) packet.setU8(offset, value);
  for (std::size_t i = 0; i < text.size(); ++i)
    packet.setU8(16 + i, static_cast<std::uint8_t>(text[i]));
  return packet;
}

TEST(ChatLineWire, DecodesTheFieldsAndTakesFlagsOnlyAsOne) {
  const ChatLine spoken =
      decodeChatLine(chatPacket({{5, 1}, {6, 2}, {9, 1}, {11, 4}, {13, 'b'}, {15, 4}}, "hi"));
  EXPECT_EQ(spoken, (ChatLine{2, true, 4, true, 'b', 4, "hi"}));

  // The client plays a voice only for byte 9 = 1 and bubbles only byte 5 = 1.
  const ChatLine other =
      decodeChatLine(chatPacket({{5, 2}, {6, 1}, {9, 2}, {13, 'a'}, {15, 3}}, "yo"));
  EXPECT_EQ(other, (ChatLine{1, false, 0, false, 0, 0, "yo"}));
}

TEST(ChatLineWire, TextEndsAtAZeroTheFieldsEndOrBeforeAHalfCharacter) {
  struct Case {
    std::string onWire;
    std::string text;
  };
  const std::string lead = "\xb0";
  const std::string wide = "\xb0\xa1";
  const std::vector<Case> cases = {
      {std::string("ab\0cd", 5), "ab"},
      // No terminator up to the packet's end: the field's 200 bytes.
      {std::string(256, 'x'), std::string(200, 'x')},
      // A lead byte in the field's last byte would pair with byte 216.
      {std::string(199, 'x') + lead + "yz", std::string(199, 'x')},
      {"a" + wide + lead + std::string(1, '\0') + "q", "a" + wide},
      {std::string(198, 'x') + wide, std::string(198, 'x') + wide},
  };
  for (const Case& c : cases)
    EXPECT_EQ(decodeChatLine(chatPacket({{6, 1}}, c.onWire)).text, c.text) << c.onWire.size();
}

TEST(ChatLineWire, EncodesItsFieldsAndZeroElsewhere) {
  const ChatLine line{8, true, 2, true, 'a', 10, "hey"};
  const Packet packet = encodeChatLine(line, 0xbeef);
  std::vector<std::pair<std::size_t, std::uint8_t>> expected = {
      {3, 19},  {5, 1},    {6, 8},    {9, 1},    {11, 2},     {13, 'a'},
      {15, 10}, {16, 'h'}, {17, 'e'}, {18, 'y'}, {260, 0xef}, {261, 0xbe}};
  Packet::Bytes bytes{};
  for (const auto& [offset, value] : expected) bytes[offset] = value;
  EXPECT_EQ(packet.bytes(), bytes);
  EXPECT_EQ(decodeChatLine(packet), line);

  // Not spoken: no group or number reaches the wire.
  const Packet plain = encodeChatLine({1, false, 0, false, 'a', 3, "x"}, 1);
  EXPECT_EQ(plain.u8(9), 0);
  EXPECT_EQ(plain.u8(13), 0);
  EXPECT_EQ(plain.u8(15), 0);

  EXPECT_THROW(encodeChatLine({1, false, 0, false, 0, 0, std::string(201, 'x')}, 1),
               std::invalid_argument);
}

TEST(ChatLineWire, LogLineShowsTheFieldsAndEscapesTheText) {
  EXPECT_EQ(describeChatLine(chatPacket({{5, 1}, {6, 2}, {9, 1}, {11, 4}, {13, 'b'}, {15, 4}},
                                        "a \"q\"\n" + kThanks)),
            "ChatLine seat=2 to=4 quick voice=\"b\"/4 text=\"a \\\"q\\\"\\x0a"
            "\\xd0\\xbb\\xd0\\xbb\\xa3\\xa1\"");
  EXPECT_EQ(describeChatLine(chatPacket({{6, 1}, {9, 1}, {13, '\\'}, {15, 0}}, "")),
            "ChatLine seat=1 to=0 voice=\"\\\\\"/0 text=\"\"");
}

TEST(PhraseBook, TwoListsNumberedFromOneInTheClientsGroups) {
  std::vector<std::pair<std::uint8_t, std::uint8_t>> order;
  std::uint8_t moods = 0;
  for (const chat::Phrase& phrase : chat::phraseBook()) {
    order.emplace_back(phrase.group, phrase.number);
    moods |= phrase.moods;
    EXPECT_EQ(wholeCharacters(phrase.text), phrase.text) << int(phrase.number);
    EXPECT_EQ(phrase.text.find('\0'), std::string_view::npos);
    // Said by the longest display name, it still fits the line.
    EXPECT_LE(chat::spokenBy(std::string(32, 'n'), phrase).size(), 200u);
    EXPECT_EQ(chat::findPhrase(phrase.group, phrase.number), &phrase);
  }
  std::vector<std::pair<std::uint8_t, std::uint8_t>> expected;
  for (const std::uint8_t group : {chat::kFirstListGroup, chat::kSecondListGroup})
    for (std::uint8_t number = 1; number <= 10; ++number) expected.emplace_back(group, number);
  EXPECT_EQ(order, expected);
  EXPECT_EQ(chat::kFirstListGroup, 'a');
  EXPECT_EQ(chat::kSecondListGroup, 'b');
  EXPECT_EQ(moods, chat::Reply | chat::Praise | chat::Boast | chat::Regret | chat::HandWon |
                       chat::HandLost)
      << "a computer player has a phrase for every mood";

  for (const auto& [group, number] :
       std::vector<std::pair<std::uint8_t, std::uint8_t>>{{'a', 0}, {'a', 11}, {'c', 1}, {0, 0}})
    EXPECT_EQ(chat::findPhrase(group, number), nullptr) << group << '/' << int(number);
}

TEST(PhraseBook, FindsThePhraseALineSays) {
  const chat::Phrase* thanks = chat::findPhrase('a', 10);
  ASSERT_NE(thanks, nullptr);
  EXPECT_EQ(thanks->text, kThanks);
  EXPECT_EQ(chat::spokenBy("bob", *thanks), "bob" + kSaid + kThanks);

  struct Case {
    std::string text;
    const chat::Phrase* phrase;
  };
  const std::vector<Case> cases = {
      {"bob" + kSaid + kThanks, thanks},
      // An addressed line carries the phrase alone.
      {kThanks, thanks},
      {"bob" + kSaid + kThanks + "!", nullptr},
      {"bob" + kSaid, nullptr},
      {"", nullptr},
      // The marker's bytes, but across characters: the name's last
      // character \xa1\xcb ends where the marker would begin.
      {"\xa1\xcb\xb5\xb5\xc0\xa3\xba " + kThanks, nullptr},
  };
  for (const Case& c : cases)
    EXPECT_EQ(chat::phraseSaidIn(c.text), c.phrase) << describeChatLine(chatPacket({}, c.text));
}

}  // namespace
}  // namespace quorral::server::wire
