#pragma once
// The word filter applied to every player's chat line before it is shown. The list is data:
// src/chat/word_filter.txt, compiled into the client.
#include <vector>

#include "base/text.h"

namespace quorral {

// The entries in the order they are removed.
const std::vector<Text>& FilterList();

// Removes every occurrence of each entry, entry by entry in list order; characters are
// compared exactly, so "FUCK" stays as it is.
Text FilterWords(const Text& text);

}  // namespace quorral
