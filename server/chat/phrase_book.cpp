/*
 * Keeps the server's fixed quick phrases as GBK byte strings and looks them up by group and
 * number, or by the text of a chat line. Lookups scan the static table in order and return
 * pointers into it, which stay valid for the whole program. spokenBy and phraseSaidIn use the same
 * marker, so a line built by spokenBy yields its phrase again.
 */
#include "chat/phrase_book.h"

#include <algorithm>
#include <array>

#include "wire/gbk_text.h"

namespace quorral::server::chat {

namespace {

// "说道： ", four characters: the last is a plain space.
constexpr std::string_view kSaidMarker = "\xcb\xb5\xb5\xc0\xa3\xba ";

// Short names so each table row fits on one line.
constexpr std::uint8_t a = kFirstListGroup;
constexpr std::uint8_t b = kSecondListGroup;

// GBK texts, each with its meaning beside it.
constexpr std::array kPhrases{
    Phrase{a, 1, "\xb4\xf3\xbc\xd2\xba\xc3\xa3\xa1", Reply},              // 大家好！
    Phrase{a, 2, "\xbf\xec\xb5\xe3\xb3\xf6\xc5\xc6\xb0\xc9\xa3\xa1", 0},  // 快点出牌吧！
    Phrase{a, 3, "\xb4\xf2\xb5\xc3\xba\xc3\xa3\xa1", Praise},             // 打得好！
    Phrase{a, 4, "\xc5\xe4\xba\xcf\xb5\xc3\xb2\xbb\xb4\xed\xa3\xa1",
           Praise | HandWon},                                                 // 配合得不错！
    Phrase{a, 5, "\xd5\xe2\xb0\xd1\xb7\xd6\xb2\xbb\xc9\xd9\xa3\xa1", Boast},  // 这把分不少！
    Phrase{a, 6, "\xd4\xcb\xc6\xf8\xd5\xe6\xba\xc3\xa3\xa1", Boast},          // 运气真好！
    Phrase{a, 7, "\xb0\xa6\xa3\xac\xc5\xc6\xcc\xab\xb2\xee\xc1\xcb\xa1\xa3",
           Regret | HandLost},  // 唉，牌太差了。
    Phrase{a, 8, "\xb1\xf0\xd7\xc5\xbc\xb1\xa3\xac\xc2\xfd\xc2\xfd\xc0\xb4\xa1\xa3",
           Reply},  // 别着急，慢慢来。
    Phrase{a, 9, "\xd4\xd9\xc0\xb4\xd2\xbb\xbe\xd6\xa3\xa1", HandWon | HandLost},  // 再来一局！
    Phrase{a, 10, "\xd0\xbb\xd0\xbb\xa3\xa1", Reply},                              // 谢谢！
    Phrase{b, 1, "\xba\xc3\xc5\xc6\xa3\xa1", Praise},                              // 好牌！
    Phrase{b, 2, "\xd5\xe2\xb7\xd6\xc4\xc3\xb6\xa8\xc1\xcb\xa3\xa1", Boast},  // 这分拿定了！
    Phrase{b, 3, "\xbf\xb4\xce\xd2\xb5\xc4\xa3\xa1", Boast},                  // 看我的！
    Phrase{b, 4, "\xca\xa7\xce\xf3\xc1\xcb\xa3\xac\xb1\xa7\xc7\xb8\xa1\xa3",
           Regret},  // 失误了，抱歉。
    Phrase{b, 5, "\xcf\xc2\xd2\xbb\xb0\xd1\xd3\xae\xbb\xd8\xc0\xb4\xa3\xa1",
           HandLost},                                                  // 下一把赢回来！
    Phrase{b, 6, "\xc0\xf7\xba\xa6\xc0\xf7\xba\xa6\xa3\xa1", Praise},  // 厉害厉害！
    Phrase{b, 7, "\xce\xc8\xd7\xa1\xa3\xac\xce\xd2\xc3\xc7\xc4\xdc\xd3\xae\xa3\xa1",
           Regret | HandLost},  // 稳住，我们能赢！
    Phrase{b, 8, "\xb9\xfe\xb9\xfe\xa3\xac\xb3\xd0\xc8\xc3\xc1\xcb\xa3\xa1",
           HandWon},  // 哈哈，承让了！
    Phrase{b, 9, "\xc3\xbb\xb9\xd8\xcf\xb5\xa3\xac\xbc\xcc\xd0\xf8\xbc\xd3\xd3\xcd\xa3\xa1",
           Reply | HandLost},  // 没关系，继续加油！
    Phrase{b, 10, "\xba\xcf\xd7\xf7\xd3\xe4\xbf\xec\xa3\xa1", Reply | HandWon},  // 合作愉快！
};

}  // namespace

// A view over the static table, in its written order; computer chat filters it by mood.
std::span<const Phrase> phraseBook() {
  return kPhrases;
}

// A linear scan returning the first match. No group and number pair repeats in the table, so that
// match is the only one.
const Phrase* findPhrase(std::uint8_t group, std::uint8_t number) {
  const auto found = std::find_if(kPhrases.begin(), kPhrases.end(), [&](const Phrase& each) {
    return each.group == group && each.number == number;
  });
  return found == kPhrases.end() ? nullptr : &*found;
}

const Phrase* phraseSaidIn(std::string_view lineText) {
  std::string_view said = lineText;
  // Everything after the first marker is compared, not just its start, so a phrase followed by
  // further text matches nothing. Without the marker, the whole line must equal a phrase's bytes.
  if (const std::size_t marker = wire::findCharacters(lineText, kSaidMarker);
      marker != std::string_view::npos)
    said = lineText.substr(marker + kSaidMarker.size());
  const auto found = std::find_if(kPhrases.begin(), kPhrases.end(),
                                  [&](const Phrase& each) { return each.text == said; });
  return found == kPhrases.end() ? nullptr : &*found;
}

// Name, marker and phrase text are joined with nothing in between. The name is copied as given,
// with no check of its encoding.
std::string spokenBy(std::string_view name, const Phrase& phrase) {
  return std::string(name) + std::string(kSaidMarker) + std::string(phrase.text);
}

}  // namespace quorral::server::chat
