#pragma once
// Scripted deals as text (--deal-file): twelve cards a seat and the kitty.

#include <string>
#include <string_view>
#include <variant>

#include "game/deck.h"

namespace quorral::server::game {

// A scripted deal as text: which cards each seat gets and the kitty.
//
//     # comments and blank lines are ignored
//     seat0: 2s 3s 4s 5s 6s 7s 8s 9s 10s Js Qs Ks
//     seat1: ...twelve cards...
//     seat2: ...
//     seat3: ...
//     kitty: As 2h 3h 4h 5h 6h
//
// A card is its rank (2..10, J, Q, K, A) and suit letter (d, c, h, s for
// the suit bits 1, 2, 4, 8), or SJ / BJ for the small and big joker; letters
// in either case. Each of the 54 cards appears exactly once. The order of a
// seat's cards is their dealing order; the kitty's fourth card is the one
// turned up when nobody calls.
//
// The deck, or one line saying what is wrong and where.
std::variant<Deck, std::string> parseDealText(std::string_view text);

}  // namespace quorral::server::game
