/*
 * Splits the cards of one group into units: runs of consecutive pairs and leftover singles, with
 * pair keys placed by pairOrder. tableOf counts pairs per position, takeRuns greedily carves runs
 * out of those counts, and splitIntoUnits and matchShape both work from that result. matchShape
 * then fits a lead's pair units into a follow's runs.
 */
#include "rules/units.h"

#include <algorithm>
#include <map>

namespace quorral::server::rules {

namespace {

struct Run {
  int firstPosition = 0;  // position of its top key in pairOrder()
  int length = 0;
};

// Pair counts per position in the group's pair order, and the cards behind
// each position so that units can name their cards.
struct PairTable {
  std::vector<int> keys;
  std::vector<int> counts;
  std::vector<Cards> cards;
};

PairTable tableOf(std::span<const Card> cards, const TrumpContext& trump) {
  PairTable table;
  if (cards.empty()) return table;
  // The group comes from the first card; cards whose key is not in that group's order are left out
  // of the table.
  table.keys = pairOrder(groupOf(cards.front(), trump), trump);
  table.counts.assign(table.keys.size(), 0);
  table.cards.assign(table.keys.size(), {});
  for (const Card card : cards) {
    const auto at = std::find(table.keys.begin(), table.keys.end(), pairKey(card, trump));
    if (at != table.keys.end())
      table.cards[static_cast<std::size_t>(at - table.keys.begin())].push_back(card);
  }
  for (std::size_t i = 0; i < table.keys.size(); ++i)
    table.counts[i] = static_cast<int>(table.cards[i].size()) / 2;
  return table;
}

// Takes the longest runs out of the pair counts, strongest first.
std::vector<Run> takeRuns(std::vector<int> counts) {
  std::vector<Run> runs;
  for (std::size_t start = 0; start < counts.size();) {
    if (counts[start] == 0) {
      ++start;
      continue;
    }
    std::size_t end = start;
    while (end + 1 < counts.size() && counts[end + 1] > 0) ++end;
    for (std::size_t i = start; i <= end; ++i) --counts[i];
    runs.push_back({static_cast<int>(start), static_cast<int>(end - start + 1)});
  }
  return runs;
}

}  // namespace

std::vector<Unit> splitIntoUnits(std::span<const Card> cards, const TrumpContext& trump) {
  PairTable table = tableOf(cards, trump);
  std::vector<Unit> units;
  Cards used;
  for (const Run& run : takeRuns(table.counts)) {
    Unit unit;
    unit.pairs = run.length;
    unit.top = table.keys[static_cast<std::size_t>(run.firstPosition)];
    for (int i = 0; i < run.length; ++i) {
      Cards& pool = table.cards[static_cast<std::size_t>(run.firstPosition + i)];
      // Each position of the run gives its first two cards; the cards left there stay for later
      // runs or become singles.
      unit.cards.insert(unit.cards.end(), pool.begin(), pool.begin() + 2);
      pool.erase(pool.begin(), pool.begin() + 2);
    }
    used.insert(used.end(), unit.cards.begin(), unit.cards.end());
    units.push_back(std::move(unit));
  }
  // A single's top is its strength, while a pair's top is its pair key.
  for (const Card card : without(cards, used)) units.push_back({{card}, 0, strength(card, trump)});
  std::stable_sort(units.begin(), units.end(), [](const Unit& a, const Unit& b) {
    return a.pairs != b.pairs ? a.pairs > b.pairs : a.top > b.top;
  });
  return units;
}

int pairCount(std::span<const Card> cards, const TrumpContext& trump) {
  std::map<std::pair<SuitGroup, int>, int> byKey;
  // Keyed by group and pair key, so unlike tableOf this counts pairs across several groups.
  for (const Card card : cards) ++byKey[{groupOf(card, trump), pairKey(card, trump)}];
  int pairs = 0;
  for (const auto& [key, count] : byKey) pairs += count / 2;
  return pairs;
}

std::optional<int> matchShape(std::span<const Card> cards, std::span<const Unit> lead,
                              const TrumpContext& trump) {
  if (lead.empty()) return std::nullopt;
  const PairTable table = tableOf(cards, trump);
  std::vector<Run> runs = takeRuns(table.counts);
  // The lead is sorted leading unit first, so the first unit served gets
  // the strongest run that fits; later ones take the shortest that fits so
  // that long runs stay available.
  std::optional<int> leadingTop;
  for (const Unit& unit : lead) {
    if (unit.pairs == 0) break;
    auto chosen = runs.end();
    for (auto run = runs.begin(); run != runs.end(); ++run) {
      if (run->length < unit.pairs) continue;
      if (chosen == runs.end() ||
          (leadingTop ? run->length < chosen->length : run->firstPosition < chosen->firstPosition))
        chosen = run;
    }
    if (chosen == runs.end()) return std::nullopt;
    if (!leadingTop) leadingTop = table.keys[static_cast<std::size_t>(chosen->firstPosition)];
    // The unit takes the top part of the run, and the shorter rest stays available to later units.
    chosen->firstPosition += unit.pairs;
    chosen->length -= unit.pairs;
    if (chosen->length == 0) runs.erase(chosen);
  }
  if (leadingTop) return leadingTop;
  // A lead of singles only: the play's value is its highest card by strength.
  int best = strength(cards.front(), trump);
  for (const Card card : cards) best = std::max(best, strength(card, trump));
  return best;
}

}  // namespace quorral::server::rules
