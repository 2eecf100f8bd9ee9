/*
 * Builds the two steps of a reconnected seat's catch-up from the HandMachine's current state and
 * the hand's event log. catchUpDeal takes the seat's DealtCards event and rebuilds its twelve
 * cards: those held now, minus a kitty still to bury, plus every card the seat has played.
 * catchUpState replays from the log only the events that reached the seat, then adds what the
 * current phase still needs. Every packet comes from wire::encodeHandEvent for that seat, and
 * events it encodes to nothing are dropped.
 */
#include "session/catch_up.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "rules/card.h"
#include "wire/hand_messages.h"

namespace quorral::server::session {

namespace {

constexpr std::int64_t kTrickStaysMs = 1'000;
constexpr std::int64_t kFailedThrowNoticeMs = 2'000;

// outgoing.to is a set of seat bits; the event reached the seat when the seat's bit from onlySeat
// is set in it.
bool reaches(const game::Outgoing& outgoing, int seat) {
  return (outgoing.to & game::onlySeat(seat)) != 0;
}

// Events that encodeHandEvent encodes to nothing for this seat are skipped, not sent empty.
void add(std::vector<wire::Packet>& packets, const game::Event& event, int seat,
         std::uint16_t sessionTag) {
  if (std::optional<wire::Packet> packet = wire::encodeHandEvent(event, seat, sessionTag))
    packets.push_back(std::move(*packet));
}

}  // namespace

wire::Packet catchUpDeal(const game::HandMachine& hand, const std::vector<game::Outgoing>& log,
                         int seat, std::uint16_t sessionTag) {
  const game::DealtCards* dealt = nullptr;
  bool dealerKnown = false;
  // If the log held several deals to the seat, the last one is used.
  for (const game::Outgoing& outgoing : log) {
    if (const auto* each = std::get_if<game::DealtCards>(&outgoing.event);
        each && each->seat == seat)
      dealt = each;
    // The dealer counts as known once any call or kitty-trump event is in the log, whoever it was
    // sent to.
    if (std::holds_alternative<game::TrumpCalled>(outgoing.event) ||
        std::holds_alternative<game::KittyTrumpMode>(outgoing.event))
      dealerKnown = true;
  }
  if (!dealt)
    throw std::logic_error("no deal to seat " + std::to_string(seat) + " in the hand's events");

  // The copy keeps the original deal's other fields; only its cards, and the dealer when known,
  // are replaced.
  game::DealtCards deal = *dealt;
  deal.cards = hand.hand(seat);
  // In the Kitty phase the holder's hand includes the kitty. Taking it out leaves the twelve dealt
  // cards, for example 18 held less 6.
  if (hand.phase() == game::Phase::Kitty && hand.kittyHolder() == seat)
    deal.cards = rules::without(deal.cards, hand.kitty());
  // Played cards are added back after the held ones. For example, 9 held plus 3 played gives the
  // twelve of the deal.
  for (const game::Outgoing& outgoing : log)
    if (const auto* played = std::get_if<game::Played>(&outgoing.event);
        played && played->seat == seat)
      deal.cards.insert(deal.cards.end(), played->cards.begin(), played->cards.end());
  // A game's first hand learns its dealer from the call: once known, the
  // deal names it, which places the dealer's marker.
  if (dealerKnown) deal.dealer = hand.dealer();
  return *wire::encodeHandEvent(deal, seat, sessionTag);
}

CatchUpState catchUpState(const game::HandMachine& hand, const std::vector<game::Outgoing>& log,
                          int seat, std::uint16_t sessionTag) {
  CatchUpState state;
  std::vector<wire::Packet>& packets = state.packets;

  // The declarations, each before the calling round's end so that the
  // client only shows them. A counter after a kitty trump replaces it, as
  // the client's second kitty would have told it.
  const auto lastCounter =
      std::find_if(log.rbegin(), log.rend(), [](const game::Outgoing& outgoing) {
        return std::holds_alternative<game::Countered>(outgoing.event);
      });
  for (auto each = log.begin(); each != log.end(); ++each) {
    const game::Event& event = each->event;
    const bool declaration = std::holds_alternative<game::TrumpCalled>(event) ||
                             std::holds_alternative<game::Countered>(event);
    // lastCounter.base() points one past that counter in forward order, so "base <= each" means
    // the kitty trump comes after the last counter. In the log [KittyTrumpMode, Countered], base
    // is end(), and the kitty trump is dropped. In [Countered, KittyTrumpMode], base equals the
    // kitty trump's position, and it is kept.
    const bool kittyTrumpStands = std::holds_alternative<game::KittyTrumpMode>(event) &&
                                  (lastCounter == log.rend() || lastCounter.base() <= each);
    if ((declaration || kittyTrumpStands) && reaches(*each, seat))
      add(packets, event, seat, sessionTag);
  }

  switch (hand.phase()) {
    case game::Phase::Answering:
      // The client answers when the round's end reaches it; a seat that
      // has answered (or whose call stands) is not asked again.
      if (!hand.hasAnswered(seat) && hand.declarer() != seat)
        add(packets, game::CallingOver{hand.deadline()}, seat, sessionTag);
      break;
    case game::Phase::Kitty: {
      const int holder = hand.kittyHolder();
      // Only the holder is sent the kitty's cards; every other seat gets an empty set.
      add(packets,
          game::KittyTaken{holder, holder == seat ? hand.kitty() : rules::Cards{}, hand.deadline()},
          seat, sessionTag);
      break;
    }
    case game::Phase::Countering:
      add(packets, game::CounterTurn{hand.kittyHolder(), hand.deadline()}, seat, sessionTag);
      break;
    case game::Phase::Playing: {
      // The last PlayStarted in the log; the plays replayed are those after it.
      const auto started =
          std::find_if(log.rbegin(), log.rend(), [](const game::Outgoing& outgoing) {
            return std::holds_alternative<game::PlayStarted>(outgoing.event);
          });
      if (started == log.rend()) throw std::logic_error("play under way without its first lead");
      add(packets, started->event, seat, sessionTag);
      // started.base() is the event just after PlayStarted in forward order, so the loop starts at
      // the first event after the lead's announcement.
      for (auto each = started.base(); each != log.end(); ++each) {
        const auto* played = std::get_if<game::Played>(&each->event);
        if (!played || !reaches(*each, seat)) continue;
        add(packets, *played, seat, sessionTag);
        // Pauses add up. Two finished tricks and one failed throw give 1000 + 1000 + 2000 = 4000
        // ms.
        if (played->trickComplete) state.pausesMs += kTrickStaysMs;
        if (played->failedThrow) state.pausesMs += kFailedThrowNoticeMs;
      }
      break;
    }
    // These phases add nothing beyond the declarations already gathered.
    case game::Phase::NotStarted:
    case game::Phase::Dealing:
    case game::Phase::Settled: break;
  }
  return state;
}

}  // namespace quorral::server::session
