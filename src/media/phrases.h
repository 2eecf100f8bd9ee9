#pragma once
// The quick phrases, read from the INI file "chat.txt" that an installer or the user
// keeps: section "chat" fills the first list, section "chat1" the second; in each, key
// "num" is the number of entries and keys "1", "2", ... the entries. The client never
// writes the file.
#include <string>
#include <vector>

#include "base/text.h"

namespace quorral {
struct MediaContext;

struct QuickPhraseLists {
  std::vector<Text> List1;  // section "chat"
  std::vector<Text> List2;  // section "chat1"
};

// The most entries a list takes: a larger "num" can only come from a damaged file.
inline constexpr int kMaxQuickPhrases = 1000;

// The phrase file to read: the one in the program folder, else the one in the user's
// configuration folder; "" when neither exists.
std::string PhraseFilePath(MediaContext& ctx);

// Both lists, empty when there is no phrase file. "num" counts as the decimal number the
// text begins with (0 when it begins with none), rounded to the nearest whole number, a
// half to the even one, and limited to 0..kMaxQuickPhrases; an entry whose key is
// missing is an empty entry.
QuickPhraseLists ReadQuickPhrases(MediaContext& ctx);

}  // namespace quorral
