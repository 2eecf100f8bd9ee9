#pragma once
// The quick phrases: group, number, text and the moods computer players say
// them in, and finding the phrase a chat line says.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quorral::server::chat {

// The quick phrases the server knows: the client's two phrase lists, in the
// order of its phrase file (section "chat" as group 'a', section "chat1" as
// group 'b', numbered from 1 like the file's keys). Group and number name a
// phrase's voice file; the client shows the text that comes with the line,
// so these texts are what the computer players say.

inline constexpr std::uint8_t kFirstListGroup = 'a';
inline constexpr std::uint8_t kSecondListGroup = 'b';

// What a computer player may mean by a phrase, as bits.
enum Mood : std::uint8_t {
  Reply = 1,      // answering a person's phrase
  Praise = 2,     // a partner or an opponent took a rich trick
  Boast = 4,      // it took a rich trick itself
  Regret = 8,     // its side lost a rich trick
  HandWon = 16,   // its team deals next
  HandLost = 32,  // the other team does
};

struct Phrase {
  std::uint8_t group = 0;
  std::uint8_t number = 0;
  // GBK.
  std::string_view text;
  std::uint8_t moods = 0;
};

std::span<const Phrase> phraseBook();
// nullptr when no phrase has that group and number.
const Phrase* findPhrase(std::uint8_t group, std::uint8_t number);
// The phrase a chat line says, nullptr for none: the text after the
// speaker's "说道： " when the line has one, else the whole text, compared
// byte for byte.
const Phrase* phraseSaidIn(std::string_view lineText);

// "<name>说道： <phrase>", the form the client gives a line to everyone and
// takes a bubble's phrase from.
std::string spokenBy(std::string_view name, const Phrase& phrase);

}  // namespace quorral::server::chat
