/*
 * Judges leads, follows and throws, and picks a trick's winner, on top of splitIntoUnits and the
 * strength order. The legality checks return a Check whose text becomes the refusal. checkThrow
 * compares each lead unit with the other hands, and winningPlay only ranks plays that match the
 * lead's shape.
 */
#include "rules/plays.h"

#include <algorithm>

namespace quorral::server::rules {

namespace {

bool allInGroup(std::span<const Card> cards, SuitGroup group, const TrumpContext& trump) {
  return std::all_of(cards.begin(), cards.end(),
                     [&](Card card) { return groupOf(card, trump) == group; });
}

Cards inGroup(std::span<const Card> cards, SuitGroup group, const TrumpContext& trump) {
  Cards chosen;
  for (const Card card : cards)
    if (groupOf(card, trump) == group) chosen.push_back(card);
  return chosen;
}

// Whether some unit in `cards` (one group) beats `unit` in kind and height.
bool holdsHigher(std::span<const Card> cards, const Unit& unit, const TrumpContext& trump) {
  for (const Unit& held : splitIntoUnits(cards, trump)) {
    // A single is beaten by any higher card; a pair unit only by a held unit with at least as many
    // pairs and a higher top pair key.
    if (unit.pairs == 0) {
      for (const Card card : held.cards)
        if (strength(card, trump) > unit.top) return true;
    } else if (held.pairs >= unit.pairs && held.top > unit.top) {
      return true;
    }
  }
  return false;
}

}  // namespace

Check checkLead(std::span<const Card> cards, const TrumpContext& trump) {
  if (cards.empty()) return {"no cards"};
  if (cards.size() == 1) return {};
  const SuitGroup group = groupOf(cards.front(), trump);
  if (!allInGroup(cards, group, trump)) return {"a lead of several cards must be of one suit"};
  if (group != kTrumps) return {};
  // The pack holds one joker of each rank, so two jokers are always the small and the big one.
  const bool jokerPair = cards.size() == 2 && cards[0].isJoker() && cards[1].isJoker();
  if (!jokerPair) return {"trumps are led one at a time, or as the joker pair"};
  return {};
}

Check checkFollow(std::span<const Card> lead, std::span<const Card> follow,
                  std::span<const Card> hand, const TrumpContext& trump,
                  const FollowerRules& follower) {
  if (lead.empty()) return {"nothing to follow"};
  if (follow.size() != lead.size())
    return {"play " + std::to_string(lead.size()) + " cards, as many as the lead"};
  if (!containsAll(hand, follow)) return {"cards not in hand"};
  const SuitGroup group = groupOf(lead.front(), trump);
  const auto inLedGroup = [&](Card card) { return followGroupOf(card, trump, follower) == group; };
  // The rank played of the follower's own call suit may stand in for that
  // suit, but a hand holding it still owes the suit's other cards.
  const auto countsAsLed = [&](Card card) {
    return inLedGroup(card) ||
           (group != kTrumps && group == follower.ownCallSuit && card.suit == group &&
            card.rank == trump.rankPlayed && follower.kittyTrumpCard != card);
  };
  const auto held = std::count_if(hand.begin(), hand.end(), inLedGroup);
  const auto played = std::count_if(follow.begin(), follow.end(), countsAsLed);
  // Example: a lead of three cards of suit 2 with two of them in hand gives held 2, so both must
  // be played; a hand with five of them must play three.
  if (played < std::min(static_cast<std::ptrdiff_t>(follow.size()), held))
    return {"follow suit with every card of the led suit you hold"};
  // The shape decides who wins the trick, not what may be played: a pair may be
  // followed by any two cards of the led group, as the client's own check allows.
  return {};
}

bool isThrow(std::span<const Card> lead, const TrumpContext& trump) {
  return lead.size() > 1 && splitIntoUnits(lead, trump).size() > 1;
}

ThrowOutcome checkThrow(std::span<const Card> lead, std::span<const Cards> otherHands,
                        const TrumpContext& trump) {
  ThrowOutcome outcome;
  if (lead.empty()) return outcome;
  const SuitGroup group = groupOf(lead.front(), trump);
  std::vector<Unit> beaten;
  for (const Unit& unit : splitIntoUnits(lead, trump)) {
    for (const Cards& hand : otherHands) {
      // Only the other hand's cards of the thrown group are compared, and one hand beating the
      // unit is enough, so the later hands are skipped.
      if (holdsHigher(inGroup(hand, group, trump), unit, trump)) {
        beaten.push_back(unit);
        break;
      }
    }
  }
  if (beaten.empty()) return outcome;
  const auto smallest =
      std::min_element(beaten.begin(), beaten.end(), [](const Unit& a, const Unit& b) {
        // Fewest pairs first, then the lowest top: a single 9 is forced before a single K, and any
        // single before a pair.
        return a.pairs != b.pairs ? a.pairs < b.pairs : a.top < b.top;
      });
  outcome.failed = true;
  outcome.forced = smallest->cards;
  outcome.returned = without(lead, outcome.forced);
  return outcome;
}

std::size_t winningPlay(std::span<const Cards> plays, const TrumpContext& trump) {
  if (plays.empty() || plays.front().empty()) return 0;
  const SuitGroup leadGroup = groupOf(plays.front().front(), trump);
  const std::vector<Unit> shape = splitIntoUnits(plays.front(), trump);
  std::size_t best = 0;
  SuitGroup bestGroup = leadGroup;
  // The lead is the first best; matching its own shape gives its leading top.
  int bestTop = matchShape(plays.front(), shape, trump).value_or(0);
  for (std::size_t i = 1; i < plays.size(); ++i) {
    const Cards& play = plays[i];
    if (play.size() != plays.front().size()) continue;
    const SuitGroup group = groupOf(play.front(), trump);
    if (!allInGroup(play, group, trump)) continue;
    const std::optional<int> top = matchShape(play, shape, trump);
    if (!top) continue;
    // Once the best is a trump play, only a higher trump play of the same shape takes over; an
    // equal top keeps the earlier play.
    const bool trumpsOverPlain = group == kTrumps && bestGroup != kTrumps;
    if (trumpsOverPlain || (group == bestGroup && *top > bestTop)) {
      best = i;
      bestGroup = group;
      bestTop = *top;
    }
  }
  return best;
}

}  // namespace quorral::server::rules
