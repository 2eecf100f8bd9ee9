/*
 * Chooses the actions of a computer seat from what that seat may see. decide dispatches on the
 * stage: calling or passing while dealing and answering, countering another player's trump,
 * burying the kitty, and playing. Calls and counters take the longest eligible suit, with length
 * thresholds set by the call style. A lead prefers the joker pair, then unbeatable cards. A follow
 * gives points to a partner holding the trick, and otherwise tries the cheapest winning play.
 */
#include "computer/computer_player.h"

#include <algorithm>

#include "rules/choices.h"
#include "rules/declarations.h"
#include "rules/plays.h"

namespace quorral::server::computer {

namespace {

// Minimum suit lengths under the Judgement style: for calling while dealing, for calling while
// answering, and for countering.
constexpr int kLongForCall = 4;
constexpr int kLongForAnswer = 3;
constexpr int kLongForCounter = 5;

std::vector<int> idsOf(const rules::Cards& cards) {
  std::vector<int> ids;
  for (const rules::Card card : cards) ids.push_back(card.id);
  return ids;
}

// Cards of a suit that are not of the rank played: how long it would be as
// the trump suit, jokers and rank cards aside.
int suitLength(const rules::Cards& hand, rules::Suit suit, int rankPlayed) {
  return static_cast<int>(std::count_if(hand.begin(), hand.end(), [&](rules::Card card) {
    return card.suit == suit && card.rank != rankPlayed;
  }));
}

std::optional<rules::Suit> longestCallable(const SeatView& view, int atLeast, bool counter) {
  const rules::Cards& hand = view.hand();
  const int rank = view.trump().rankPlayed;
  std::optional<rules::Suit> best;
  // Starting one below atLeast with a strict comparison means a suit needs at least atLeast cards,
  // and on a tie the earlier suit in kSuits wins. With atLeast 0, any callable suit qualifies.
  int bestLength = atLeast - 1;
  for (const rules::Suit suit : rules::kSuits) {
    // A counter also needs a suit not yet shown as a counter and other than the current trump.
    const bool can = counter ? rules::canCounter(hand, suit, rank) && !view.hasShownCounter(suit) &&
                                   suit != view.trump().trumpSuit
                             : rules::canCall(hand, suit, rank);
    const int length = suitLength(hand, suit, rank);
    if (can && length > bestLength) {
      best = suit;
      bestLength = length;
    }
  }
  return best;
}

// Whether no card still out of sight beats `card` in its group.
bool isTopCard(const SeatView& view, rules::Card card) {
  const rules::TrumpContext& trump = view.trump();
  const rules::Cards& hand = view.hand();
  const rules::Cards gone = view.seenGone();
  // Walks every card id. A stronger card of the same group counts against it only if it is neither
  // in the hand nor seen gone; an equally strong card never does.
  for (int id = 0; id < rules::kDeckSize; ++id) {
    const rules::Card other = rules::cardFromId(id);
    if (rules::groupOf(other, trump) != rules::groupOf(card, trump) ||
        rules::strength(other, trump) <= rules::strength(card, trump))
      continue;
    if (std::find(hand.begin(), hand.end(), other) == hand.end() &&
        std::find(gone.begin(), gone.end(), other) == gone.end())
      return false;
  }
  return true;
}

rules::Cards chooseLead(const SeatView& view) {
  const rules::TrumpContext& trump = view.trump();
  const rules::CardPreference cheap = rules::cheapest(trump);
  const rules::Cards& hand = view.hand();

  // The joker pair wins its trick and draws two trumps from everyone.
  const rules::Cards jokers = rules::counterCards(rules::kNoSuit, trump.rankPlayed);
  if (rules::containsAll(hand, jokers)) return jokers;

  // Cards nobody can beat: several of one suit go as a throw that cannot
  // fail; else one alone wins the trick (the cheapest, should it be trumped).
  std::optional<rules::Card> winner;
  for (const rules::Suit suit : rules::kSuits) {
    rules::Cards tops;
    for (const rules::Card card : hand)
      if (rules::groupOf(card, trump) == suit && isTopCard(view, card)) tops.push_back(card);
    // The first suit in kSuits order with two or more top cards is led whole.
    if (tops.size() >= 2) return tops;
    // Otherwise the cheapest single top card across all suits is kept.
    if (!tops.empty() && (!winner || cheap(tops.front()) < cheap(*winner))) winner = tops.front();
  }
  if (winner) return {*winner};
  return rules::cheapestLead(hand, trump);
}

bool wins(const SeatView& view, const rules::Cards& play) {
  std::vector<rules::Cards> plays;
  for (const TrickPlay& each : view.trick()) plays.push_back(each.cards);
  plays.push_back(play);
  return rules::winningPlay(plays, view.trump()) == plays.size() - 1;
}

rules::Cards chooseFollow(const SeatView& view) {
  const rules::TrumpContext& trump = view.trump();
  const rules::Cards& lead = view.trick().front().cards;
  const rules::Cards& hand = view.hand();
  const auto legal = [&](const rules::Cards& play) {
    return rules::checkFollow(lead, play, hand, trump, view.followerRules()).ok();
  };
  // The play used whenever no better choice applies, built with the cheapest preference for both
  // orderings.
  const rules::Cards low = rules::buildFollow(hand, lead, trump, rules::cheapest(trump),
                                              rules::cheapest(trump), view.followerRules());

  std::vector<rules::Cards> plays;
  for (const TrickPlay& each : view.trick()) plays.push_back(each.cards);
  const std::size_t bestIndex = rules::winningPlay(plays, trump);
  // Three plays are already on the table: this seat plays fourth, and nobody plays after it.
  const bool last = view.trick().size() == 3;
  int trickPoints = 0;
  for (const rules::Cards& each : plays) trickPoints += rules::pointsOf(each);

  if (view.isPartner(view.trick()[bestIndex].seat)) {
    const rules::Cards& best = plays[bestIndex];
    const rules::Card top =
        *std::max_element(best.begin(), best.end(), [&](rules::Card a, rules::Card b) {
          return rules::strength(a, trump) < rules::strength(b, trump);
        });
    // Points go to the partner only when the trick is safe: this seat is last, or the partner's
    // strongest card cannot be beaten. The points-first play is used only if it is legal.
    if (last || isTopCard(view, top)) {
      const rules::Cards generous =
          rules::buildFollow(hand, lead, trump, rules::pointsFirst(trump),
                             rules::pointsFirst(trump), view.followerRules());
      if (legal(generous)) return generous;
    }
    return low;
  }

  // An opponent holds the trick: the cheapest winning play, if any.
  std::vector<rules::Cards> candidates;
  // Against a single lead, every card of the hand is tried alone, cheapest first, so the first one
  // that wins is the cheapest winner.
  if (lead.size() == 1) {
    rules::Cards singles = hand;
    const rules::CardPreference cheap = rules::cheapest(trump);
    std::stable_sort(singles.begin(), singles.end(),
                     [&](rules::Card a, rules::Card b) { return cheap(a) < cheap(b); });
    for (const rules::Card card : singles) candidates.push_back({card});
  } else {
    // Adds 1000 to plain cards, so trumps come first as long as strengths stay below that.
    const rules::CardPreference trumpsFirst = [trump](rules::Card card) {
      return (rules::isTrump(card, trump) ? 0 : 1000) + rules::strength(card, trump);
    };
    candidates.push_back(rules::buildFollow(hand, lead, trump, rules::strongest(trump),
                                            rules::cheapest(trump), view.followerRules()));
    candidates.push_back(rules::buildFollow(hand, lead, trump, rules::cheapest(trump), trumpsFirst,
                                            view.followerRules()));
  }
  for (const rules::Cards& candidate : candidates) {
    if (!legal(candidate) || !wins(view, candidate)) continue;
    // A winning play is held back only when the trick has no points, a later seat still plays, and
    // it would spend a pointless trump.
    const bool worthIt = trickPoints > 0 || last || rules::pointsOf(candidate) > 0 ||
                         !rules::isTrump(candidate.front(), trump);
    if (worthIt) return candidate;
    // Only the first legal winner is judged. If it is not worth it, costlier candidates are not
    // tried.
    break;
  }
  return low;
}

}  // namespace

std::optional<rules::Suit> ComputerPlayer::callSuit(const SeatView& view,
                                                    int judgementLength) const {
  switch (style_) {
    case CallStyle::Never: return std::nullopt;
    case CallStyle::FirstChance: return longestCallable(view, 0, false);
    case CallStyle::Judgement: break;
  }
  return longestCallable(view, judgementLength, false);
}

std::optional<game::Action> ComputerPlayer::counterOrPass(const SeatView& view,
                                                          int opponentOf) const {
  if (style_ == CallStyle::Never || view.isPartner(opponentOf) || opponentOf == view.seat())
    return game::Pass{};
  const int length = style_ == CallStyle::FirstChance ? 0 : kLongForCounter;
  // With a trump from the kitty, suit counters are skipped. Either way, a FirstChance player with
  // no suit counter falls back to the joker pair, if that pair was not shown yet and trump is not
  // already no-suit.
  if (!view.kittyTrump())
    if (const auto suit = longestCallable(view, length, true)) return game::Counter{*suit};
  // The joker pair is the only counter to a trump from the kitty.
  if (style_ == CallStyle::FirstChance && !view.hasShownCounter(rules::kNoSuit) &&
      view.trump().trumpSuit != rules::kNoSuit &&
      rules::canCounter(view.hand(), rules::kNoSuit, view.trump().rankPlayed))
    return game::Counter{rules::kNoSuit};
  return game::Pass{};
}

std::optional<game::Action> ComputerPlayer::decide(const SeatView& view) const {
  switch (view.stage()) {
    case Stage::Dealing:
      // Calls only while nobody has declared. DealShown is sent once, after which there is nothing
      // left to do while dealing.
      if (!view.declarer())
        if (const auto suit = callSuit(view, kLongForCall)) return game::Call{*suit};
      if (!view.dealShownSent()) return game::DealShown{};
      return std::nullopt;
    case Stage::Answering:
      if (view.answered() || view.declarer() == view.seat()) return std::nullopt;
      if (!view.declarer()) {
        if (const auto suit = callSuit(view, kLongForAnswer)) return game::Call{*suit};
        return game::Pass{};
      }
      // Nobody counters in a first hand.
      if (view.firstHand()) return game::Pass{};
      return counterOrPass(view, *view.declarer());
    case Stage::Kitty:
      // Only the kitty holder buries, and only while the hand holds more than 12 cards.
      if (view.kittyHolder() != view.seat() || view.hand().size() <= 12) return std::nullopt;
      return game::Bury{idsOf(rules::cheapestBurial(view.hand(), view.trump()))};
    case Stage::Countering:
      if (view.kittyHolder() == view.seat() || view.answered()) return std::nullopt;
      return counterOrPass(view, view.kittyHolder());
    case Stage::Playing:
      if (view.turn() != view.seat() || view.hand().empty()) return std::nullopt;
      return game::Play{idsOf(view.trick().empty() ? chooseLead(view) : chooseFollow(view))};
    case Stage::Waiting:
    case Stage::Over: break;
  }
  return std::nullopt;
}

}  // namespace quorral::server::computer
