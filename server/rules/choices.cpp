/*
 * Builds legal plays and burials by sorting a hand with a CardPreference key. The preference
 * makers return lambdas holding a copy of the TrumpContext. buildFollow fills a follow with pairs
 * first, then the rest of the led group, then other cards, so a preference only picks cards where
 * the rules leave a choice.
 */
#include "rules/choices.h"

#include <algorithm>
#include <map>

#include "rules/units.h"

namespace quorral::server::rules {

namespace {

constexpr int kPointsPenalty = 100;
constexpr int kTrumpPenalty = 1000;
constexpr std::size_t kKittySize = 6;

Cards ordered(std::span<const Card> cards, const CardPreference& order) {
  Cards sorted(cards.begin(), cards.end());
  // Ties on the key fall back to the id, so the same hand always gives the same order.
  std::stable_sort(sorted.begin(), sorted.end(), [&](Card a, Card b) {
    const int ka = order(a);
    const int kb = order(b);
    return ka != kb ? ka < kb : a.id < b.id;
  });
  return sorted;
}

}  // namespace

CardPreference cheapest(const TrumpContext& trump) {
  return [trump](Card card) {
    // Trump adds 1000 and points add 100, while strength stays below 100, so the tiers never mix:
    // a plain 3 keys 3, a plain 5 keys 105 and a trump-suit 4 keys 1024.
    return (isTrump(card, trump) ? kTrumpPenalty : 0) +
           (cardPoints(card) > 0 ? kPointsPenalty : 0) + strength(card, trump);
  };
}

CardPreference strongest(const TrumpContext& trump) {
  return [trump](Card card) { return -strength(card, trump); };
}

CardPreference pointsFirst(const TrumpContext& trump) {
  const CardPreference base = cheapest(trump);
  // Subtracts 1000 per point: a plain 10 keys -9890, a plain K -9887 and a plain 5 -4895, all
  // ahead of any card without points.
  return [base](Card card) { return base(card) - cardPoints(card) * kTrumpPenalty; };
}

Cards buildFollow(std::span<const Card> hand, std::span<const Card> lead, const TrumpContext& trump,
                  const CardPreference& ledGroupOrder, const CardPreference& otherOrder,
                  const FollowerRules& follower) {
  Cards chosen;
  if (lead.empty()) return chosen;
  const SuitGroup group = groupOf(lead.front(), trump);
  Cards held;
  Cards others;
  for (const Card card : hand)
    (followGroupOf(card, trump, follower) == group ? held : others).push_back(card);

  int leadPairs = 0;
  for (const Unit& unit : splitIntoUnits(lead, trump)) leadPairs += unit.pairs;
  if (leadPairs > 0) {
    // Pairs as whole units, ordered by their better card.
    std::vector<Cards> pairs;
    std::map<int, Cards> byKey;
    // Cards are bucketed by pair key, so the two jokers share a bucket and can go as a pair; a
    // bucket of three yields one pair.
    for (const Card card : held) byKey[pairKey(card, trump)].push_back(card);
    for (auto& [key, cards] : byKey)
      for (std::size_t i = 0; i + 1 < cards.size(); i += 2)
        pairs.push_back({cards[i], cards[i + 1]});
    std::stable_sort(pairs.begin(), pairs.end(), [&](const Cards& a, const Cards& b) {
      return std::min(ledGroupOrder(a[0]), ledGroupOrder(a[1])) <
             std::min(ledGroupOrder(b[0]), ledGroupOrder(b[1]));
    });
    for (std::size_t i = 0; i < pairs.size() && i < static_cast<std::size_t>(leadPairs); ++i)
      chosen.insert(chosen.end(), pairs[i].begin(), pairs[i].end());
  }
  // Held cards not already used in pairs come next; a hand with fewer cards than the lead leaves
  // chosen shorter than the lead.
  for (const Card card : ordered(without(held, chosen), ledGroupOrder))
    if (chosen.size() < lead.size()) chosen.push_back(card);
  for (const Card card : ordered(others, otherOrder))
    if (chosen.size() < lead.size()) chosen.push_back(card);
  return chosen;
}

Cards cheapestLead(std::span<const Card> hand, const TrumpContext& trump) {
  if (hand.empty()) return {};
  return {ordered(hand, cheapest(trump)).front()};
}

Cards cheapestBurial(std::span<const Card> hand, const TrumpContext& trump) {
  Cards sorted = ordered(hand, cheapest(trump));
  sorted.resize(std::min(sorted.size(), kKittySize));
  return sorted;
}

}  // namespace quorral::server::rules
