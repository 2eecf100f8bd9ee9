#pragma once
// Leads, follows and throws, judged, and who wins a trick.

#include <span>
#include <string>
#include <vector>

#include "rules/card.h"
#include "rules/trump.h"
#include "rules/units.h"

namespace quorral::server::rules {

// The judgement on a play: empty problem when it is legal, else a sentence
// a log line or a refusal can carry.
struct Check {
  std::string problem;
  bool ok() const { return problem.empty(); }
};

// A lead is one card; several cards of one plain suit (a throw, checked
// further with checkThrow); or the joker pair. Other trumps are led one at a
// time. The cards must already be known to be in the leader's hand.
Check checkLead(std::span<const Card> cards, const TrumpContext& trump);

// A follow has as many cards as the lead and holds as many of the led group
// as the hand has (all of them when fewer). Pairs need not be followed by
// pairs, nor runs by runs: the shape only decides who wins the trick. The
// follower's own rules (FollowerRules) decide the group of the kitty-trump
// card, and let the rank played of the own call suit count as that suit.
Check checkFollow(std::span<const Card> lead, std::span<const Card> follow,
                  std::span<const Card> hand, const TrumpContext& trump,
                  const FollowerRules& follower = {});

// Whether a legal lead has several units and so must be checked as a throw.
bool isThrow(std::span<const Card> lead, const TrumpContext& trump);

struct ThrowOutcome {
  bool failed = false;
  // When failed: the unit played instead, and the cards going back to the
  // thrower's hand.
  Cards forced;
  Cards returned;
};

// A throw fails when another player holds a higher unit of the same kind in
// the thrown group. The smallest unit that can be beaten (fewest pairs, then
// lowest) is then played alone.
ThrowOutcome checkThrow(std::span<const Card> lead, std::span<const Cards> otherHands,
                        const TrumpContext& trump);

// Index of the play that wins so far among the plays of a trick, the lead
// first. A follow beats the current best only when it has the lead's shape
// and is all of the best's group with a higher leading unit, or, over a plain
// lead not yet trumped, is all trumps.
std::size_t winningPlay(std::span<const Cards> plays, const TrumpContext& trump);

}  // namespace quorral::server::rules
