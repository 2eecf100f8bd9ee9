/*
 * Parses a scripted deal written as text into a deck, or into one message naming the first problem
 * and its line. Lines are read one at a time with `#` comments cut off; each non-blank line is a
 * labelled section followed by card tokens. The line of each section and of each card is
 * remembered so duplicates can point back to their first place. After the text ends, every section
 * is checked for presence and size, and the cards are laid out in dealing order.
 */
#include "game/deal_file.h"

#include <array>
#include <cctype>
#include <optional>
#include <sstream>

namespace quorral::server::game {

namespace {

// Four seat sections followed by the kitty at index 4; the labels below keep that order.
constexpr int kSections = 5;
constexpr int kKittySection = 4;
constexpr std::array<std::string_view, kSections> kLabels{"seat0", "seat1", "seat2", "seat3",
                                                          "kitty"};

// Goes through unsigned char because `std::tolower` on a negative char is undefined.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Jokers are matched whole first; otherwise the last letter picks the suit and the rest the rank.
// For example "10h" gives suit 4 and rank 10, while "11h" leaves rank 0 and "h" is too short.
std::optional<rules::Card> cardOfToken(std::string_view token) {
  const std::string text = lower(token);
  if (text == "sj") return rules::cardOf(rules::kNoSuit, rules::kSmallJoker);
  if (text == "bj") return rules::cardOf(rules::kNoSuit, rules::kBigJoker);
  if (text.size() < 2) return std::nullopt;
  rules::Suit suit = rules::kNoSuit;
  switch (text.back()) {
    case 'd': suit = 1; break;
    case 'c': suit = 2; break;
    case 'h': suit = 4; break;
    case 's': suit = 8; break;
    default: return std::nullopt;
  }
  const std::string rankText = text.substr(0, text.size() - 1);
  int rank = 0;
  if (rankText == "j")
    rank = 11;
  else if (rankText == "q")
    rank = 12;
  else if (rankText == "k")
    rank = 13;
  else if (rankText == "a")
    rank = 14;
  else if (rankText.size() <= 2 && std::isdigit(static_cast<unsigned char>(rankText[0])) &&
           (rankText.size() == 1 || std::isdigit(static_cast<unsigned char>(rankText[1]))))
    // J, Q, K and A go by letter: a number above 10 is no rank.
    rank = std::stoi(rankText) <= 10 ? std::stoi(rankText) : 0;
  // Rejects ranks out of the deck's range, including the 0 left by rank text that matched nothing.
  if (rank < rules::kLowestRank || rank > rules::kAce) return std::nullopt;
  return rules::cardOf(suit, rank);
}

std::string at(int line) {
  return "deal file line " + std::to_string(line) + ": ";
}

}  // namespace

// Line numbers start at 1, so 0 in `sectionLine` or `cardLine` means the section or card has not
// been seen.
std::variant<Deck, std::string> parseDealText(std::string_view text) {
  std::array<std::vector<int>, kSections> sections;
  std::array<int, kSections> sectionLine{};
  std::array<int, rules::kDeckSize> cardLine{};
  std::istringstream lines{std::string(text)};
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string label;
    // A line with nothing left after the comment is cut off is skipped.
    if (!(words >> label)) continue;
    // The colon must touch the label, so "seat0 :" is refused here.
    if (label.back() != ':')
      return at(number) + "expected \"seat0:\" .. \"seat3:\" or \"kitty:\", not \"" + label + '"';
    label.pop_back();
    int section = -1;
    for (int i = 0; i < kSections; ++i)
      if (lower(label) == kLabels[static_cast<std::size_t>(i)]) section = i;
    if (section < 0)
      return at(number) + "unknown section \"" + label + "\"; use seat0..seat3 or kitty";
    // A section may appear only once; the message names its first line.
    if (sectionLine[static_cast<std::size_t>(section)] != 0)
      return at(number) + label + " is given twice (first on line " +
             std::to_string(sectionLine[static_cast<std::size_t>(section)]) + ')';
    sectionLine[static_cast<std::size_t>(section)] = number;
    std::string token;
    while (words >> token) {
      const std::optional<rules::Card> card = cardOfToken(token);
      if (!card)
        return at(number) + "\"" + token + "\" is no card (write e.g. 10h, Qs, 2d, Ac, SJ, BJ)";
      // Cards are tracked across all sections, so a card given to two seats, or twice to one, is
      // refused.
      int& seen = cardLine[card->id];
      if (seen != 0)
        return at(number) + token + " is dealt twice (also on line " + std::to_string(seen) + ')';
      seen = number;
      sections[static_cast<std::size_t>(section)].push_back(card->id);
    }
  }
  // Presence and size are checked only after every line has been read, so a missing section is
  // reported even when it would come last.
  for (int i = 0; i < kSections; ++i) {
    const auto& cards = sections[static_cast<std::size_t>(i)];
    const std::size_t wanted = i == kKittySection ? kKittySize : kHandSize;
    const std::string name(kLabels[static_cast<std::size_t>(i)]);
    if (sectionLine[static_cast<std::size_t>(i)] == 0) return "deal file: " + name + " is missing";
    if (cards.size() != wanted)
      return at(sectionLine[static_cast<std::size_t>(i)]) + name + " has " +
             std::to_string(cards.size()) + " cards, not " + std::to_string(wanted);
  }
  // With 54 distinct cards in 4 x 12 + 6 places every card is there.
  std::array<int, rules::kDeckSize> ids{};
  // Interleaves the seats so that card j of seat s sits at index 4*j + s, e.g. seat 2's second
  // card at 6, which is how `handOf` reads them back; the kitty fills 48 to 53.
  for (int seat = 0; seat < 4; ++seat)
    for (int j = 0; j < kHandSize; ++j)
      ids[static_cast<std::size_t>(4 * j + seat)] =
          sections[static_cast<std::size_t>(seat)][static_cast<std::size_t>(j)];
  for (int k = 0; k < kKittySize; ++k)
    ids[static_cast<std::size_t>(4 * kHandSize + k)] =
        sections[kKittySection][static_cast<std::size_t>(k)];
  // The checks above leave each of the 54 ids exactly once, so the optional is dereferenced
  // without a test.
  return *deckFromIds(ids);
}

}  // namespace quorral::server::game
