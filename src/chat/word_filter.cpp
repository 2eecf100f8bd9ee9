#include "chat/word_filter.h"

#include "chat/word_filter_list.h"

namespace quorral {

namespace {

std::vector<Text> ParseList(const Text& data) {
  std::vector<Text> entries;
  std::size_t start = 0;
  while (start <= data.size()) {
    std::size_t end = data.find(u'\n', start);
    if (end == Text::npos) end = data.size();
    Text line = data.substr(start, end - start);
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    if (!line.empty() && line.front() != u'#') entries.push_back(line);
    start = end + 1;
  }
  return entries;
}

}  // namespace

const std::vector<Text>& FilterList() {
  static const std::vector<Text> list = ParseList(fromUtf8(kWordFilterText));
  return list;
}

Text FilterWords(const Text& text) {
  Text filtered = text;
  for (const Text& entry : FilterList()) {
    // A removal can join two pieces into the entry again ("fu" + "fuck" + "ck"): the search
    // goes back far enough to find that one too.
    for (std::size_t at = filtered.find(entry); at != Text::npos;
         at = filtered.find(entry, at >= entry.size() ? at - entry.size() + 1 : 0))
      filtered.erase(at, entry.size());
  }
  return filtered;
}

}  // namespace quorral
