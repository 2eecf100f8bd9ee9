// The server's phrase book and the client's phrase file are two copies of one list: a
// person's quick phrase gets its voice only when its text is in the book, and a computer
// player's group and number must name a voice file that says the same words. This test
// reads the phrase file's source and holds the book to it, entry by entry.
#include <gtest/gtest.h>
#include <iconv.h>

#include <fstream>
#include <map>
#include <string>
#include <utility>

#include "chat/phrase_book.h"

namespace quorral::server::chat {
namespace {

std::string toGbk(const std::string& utf8) {
  iconv_t converter = iconv_open("GBK", "UTF-8");
  EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1));
  std::string in = utf8;
  std::string out(in.size() * 2 + 4, '\0');
  char* from = in.data();
  char* to = out.data();
  std::size_t left = in.size();
  std::size_t room = out.size();
  const std::size_t result = iconv(converter, &from, &left, &to, &room);
  iconv_close(converter);
  EXPECT_NE(result, static_cast<std::size_t>(-1)) << utf8;
  out.resize(out.size() - room);
  return out;
}

// (group, number) -> text in GBK, from the file's sections "chat" (group 'a') and
// "chat1" (group 'b').
std::map<std::pair<int, int>, std::string> phraseFile() {
  std::ifstream file(QUORRAL_PHRASE_SOURCE);
  EXPECT_TRUE(file) << QUORRAL_PHRASE_SOURCE;
  std::map<std::pair<int, int>, std::string> phrases;
  int group = 0;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == ';') continue;
    if (line == "[chat]")
      group = kFirstListGroup;
    else if (line == "[chat1]")
      group = kSecondListGroup;
    const std::size_t equals = line.find('=');
    if (group == 0 || equals == std::string::npos || line.compare(0, equals, "num") == 0) continue;
    phrases[{group, std::stoi(line.substr(0, equals))}] = toGbk(line.substr(equals + 1));
  }
  return phrases;
}

TEST(PhraseBook, HoldsExactlyThePhrasesOfTheClientsPhraseFile) {
  const auto file = phraseFile();
  ASSERT_FALSE(file.empty());
  std::size_t matched = 0;
  for (const Phrase& phrase : phraseBook()) {
    const auto found = file.find({phrase.group, phrase.number});
    ASSERT_NE(found, file.end()) << "the book's " << char(phrase.group) << int(phrase.number)
                                 << " is not in the phrase file";
    EXPECT_EQ(std::string(phrase.text), found->second)
        << "phrase " << char(phrase.group) << int(phrase.number);
    ++matched;
  }
  EXPECT_EQ(matched, file.size()) << "the phrase file has phrases the book lacks";
}

}  // namespace
}  // namespace quorral::server::chat
