#pragma once
// Ready-made legal plays and burials, for the clocks and the computer
// players.

#include <functional>
#include <span>

#include "rules/card.h"
#include "rules/trump.h"

namespace quorral::server::rules {

// Ready-made legal choices, shared by the judge (what happens when a clock
// runs out) and the computer players (which pick among several).

// Lower comes first. The built plays take cards in this order wherever the
// rules leave a choice.
using CardPreference = std::function<int(Card)>;

// Cheapest to give away: plain before trumps, no points before points, low
// before high.
CardPreference cheapest(const TrumpContext& trump);
// Strongest of the led group first.
CardPreference strongest(const TrumpContext& trump);
// Point cards first (10 and K before 5), then the cheapest.
CardPreference pointsFirst(const TrumpContext& trump);

// A legal follow to `lead` from `hand`: the pairs the rules ask for, then
// the led group's cards, then the rest, each step in the given order.
Cards buildFollow(std::span<const Card> hand, std::span<const Card> lead, const TrumpContext& trump,
                  const CardPreference& ledGroupOrder, const CardPreference& otherOrder,
                  const FollowerRules& follower = {});

// The cheapest single card to lead.
Cards cheapestLead(std::span<const Card> hand, const TrumpContext& trump);

// Six cards to bury: the cheapest ones, points kept out where possible.
Cards cheapestBurial(std::span<const Card> hand, const TrumpContext& trump);

}  // namespace quorral::server::rules
