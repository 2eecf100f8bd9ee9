/*
 * Checks account names and table ids against one rule, 1 up to a maximum number of bytes, each an
 * ASCII letter, digit, '_' or '-', and joins a hand's parts into its store key.
 */
#include "account_store.h"

#include <algorithm>

namespace quorral::club {

namespace {

bool isNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

bool isName(std::string_view text, std::size_t maxBytes) {
  return !text.empty() && text.size() <= maxBytes &&
         std::all_of(text.begin(), text.end(), isNameCharacter);
}

}  // namespace

bool isValidAccountName(std::string_view name) {
  return isName(name, kAccountNameMaxBytes);
}

bool isValidTableId(std::string_view id) {
  return isName(id, kTableIdMaxBytes);
}

// Table "t1", run 3 and hand 12 give "t1/3/12".
std::string handKey(std::string_view tableId, std::int64_t run, std::int64_t hand) {
  return std::string(tableId) + '/' + std::to_string(run) + '/' + std::to_string(hand);
}

}  // namespace quorral::club
