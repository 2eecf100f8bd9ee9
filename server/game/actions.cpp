/*
 * Turns a player action into one line of text naming its kind and its suit or card ids.
 */
#include "game/actions.h"

namespace quorral::server::game {

namespace {

// Joins ids with commas, e.g. {3, 17, 40} becomes "3,17,40"; no ids give an empty string.
std::string ids(const std::vector<int>& cardIds) {
  std::string text;
  for (const int id : cardIds) text += (text.empty() ? "" : ",") + std::to_string(id);
  return text;
}

template <class... Visitors>
struct Overloaded : Visitors... {
  using Visitors::operator()...;
};
// Spelled out for compilers without deduction for aggregates (clang 14).
template <class... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;

}  // namespace

// Suits are written as their numeric value and cards as raw ids, exactly as the client sent them.
std::string describe(const Action& action) {
  return std::visit(
      Overloaded{
          [](const DealShown&) { return std::string("deal-shown"); },
          [](const Call& call) { return "call suit=" + std::to_string(call.suit); },
          [](const Counter& counter) { return "counter suit=" + std::to_string(counter.suit); },
          [](const Pass&) { return std::string("pass"); },
          [](const Bury& bury) { return "bury cards=" + ids(bury.cardIds); },
          [](const Play& play) { return "play cards=" + ids(play.cardIds); },
      },
      action);
}

}  // namespace quorral::server::game
