/*
 * Carries people's calls, burials and plays to the match, and the match's events back out to the
 * seats. An action packet is decoded and checked against the sender's seat, and may end a
 * reconnected client's catch-up. It then goes to the match, and a refused play is replaced by the
 * one the seat's clock would make. deliver keeps the current hand's events in the session's hand
 * log and feeds the computer chat. It sends each event to the followed connections of the seats it
 * is for, settles coins when the hand is settled, and tells the fault injector last.
 */
#include "session/hand_relay.h"

#include <algorithm>
#include <string>

#include "wire/hand_messages.h"
#include "wire/layout.h"
#include "wire/play_messages.h"

namespace quorral::server::session {

void HandRelay::handleAction(ConnectionId id, Connection& connection, const wire::Packet& packet) {
  wire::DecodedAction decoded;
  std::string name;
  switch (packet.type()) {
    case wire::type::kTrumpCall:
      decoded = wire::decodeTrumpCall(packet);
      name = "TrumpCall";
      break;
    case wire::type::kBuryKitty:
      decoded = wire::decodeBuryKitty(packet);
      name = "BuryKitty";
      break;
    // Any other packet type is decoded as PlayCards.
    default:
      decoded = wire::decodePlayCards(packet);
      name = "PlayCards";
      break;
  }
  const auto* action = std::get_if<game::Action>(&decoded.action);
  // When decoding fails, the refusal is named by the packet type and its reason is the decoder's
  // message.
  const std::string what = action ? game::describe(*action) : name;
  if (!action) return state_.refuseAction(id, what, std::get<std::string>(decoded.action));
  if (!connection.seat) return state_.refuseAction(id, what, "no seat");
  const int seat = *connection.seat;
  if (decoded.seatMask != table::seatMask(seat))
    return state_.refuseAction(id, what,
                               "seat mask " + std::to_string(decoded.seatMask) +
                                   " is not this connection's (" + seatText(seat) + ')');
  // A reconnected client reports the end of its catch-up deal's animation
  // like any other: the rest of the table follows, then the report goes
  // to the hand, where it may still count.
  const bool dealShown = std::holds_alternative<game::DealShown>(*action);
  // Fixed before finishCatchUp runs, so the later check still knows this report ended a catch-up
  // and keeps it from counting as the first deal shown.
  const bool caughtUp = connection.catchUpUntil && dealShown;
  if (caughtUp) reconnection_.finishCatchUp(id, connection);
  const bool isPlay = std::holds_alternative<game::Play>(*action);
  // The counter grows only on plays and starts from 1. With refusePlay 3, only the third play is
  // refused, and a setting of 0 refuses nothing.
  const bool refusedForTest = isPlay && ++playsReceived_ == state_.options.refusePlay;
  const game::HandMachine::Outcome outcome =
      refusedForTest ? game::HandMachine::Outcome{false, "refused by --refuse-play", {}}
                     : state_.match.apply(seat, *action);
  if (!outcome.accepted) {
    state_.refuseAction(id, what, outcome.reason);
    // A refused play at the seat's turn is replaced at once by the play its clock
    // would make: the client has taken its cards off the hand, and puts them back
    // when the table shows the seat playing others.
    if (isPlay) {
      // The match plays for the seat, so the hand does not wait on a client that has already taken
      // its cards off the hand.
      const game::HandMachine::Outcome replaced = state_.match.playFor(seat);
      if (replaced.accepted) {
        std::vector<int> held;
        for (const rules::Card& card : state_.match.hand()->hand(seat)) held.push_back(card.id);
        std::sort(held.begin(), held.end());
        std::string ids;
        // The seat's remaining card ids are logged in ascending order, comma-joined, e.g.
        // "3,17,40".
        for (const int cardId : held) ids += (ids.empty() ? "" : ",") + std::to_string(cardId);
        state_.log.always("played for seat=" + seatText(seat) + " instead; it holds ids=" + ids);
        deliver(replaced.events);
      }
    }
    return;
  }
  // The action was accepted but part of it had no effect; this is only traced, never refused.
  if (!outcome.ignored.empty())
    state_.traceInput(id, connection,
                      "ignored conn=" + std::to_string(id) + ' ' + what + ": " + outcome.ignored);
  // Only a deal report that the hand fully took, and that does not end a catch-up, can arm a
  // deal-phase fault.
  if (dealShown && !caughtUp && outcome.ignored.empty()) faults_.dealShown(seat);
  deliver(outcome.events);
}

void HandRelay::deliver(const std::vector<game::Outgoing>& events) {
  std::vector<game::Outgoing>& handLog = state_.handLog;
  for (const game::Outgoing& outgoing : events) {
    // The log is cleared only at the first of a run of DealtCards events, so the deal events of
    // one hand stay together and the previous hand's events are dropped.
    if (std::holds_alternative<game::DealtCards>(outgoing.event) &&
        (handLog.empty() || !std::holds_alternative<game::DealtCards>(handLog.back().event)))
      handLog.clear();
    handLog.push_back(outgoing);
    if (state_.options.computerChat)
      state_.computerChat.observe(outgoing.event, state_.computerSeats(), state_.now);
    for (const auto& [id, connection] : state_.connections) {
      // A client being brought up to date gets the hand from its log.
      if (!connection.seat || connection.closing || connection.catchUpUntil ||
          !(outgoing.to & game::onlySeat(*connection.seat)))
        continue;
      // Events with no packet for this seat encode to nothing and are skipped.
      if (std::optional<wire::Packet> packet = wire::encodeHandEvent(
              outgoing.event, *connection.seat, connection.tag, state_.options.stake))
        state_.send(id, std::move(*packet));
    }
    // Coins are settled after the settlement event is queued to every seat, and before the fault
    // injector hears of it.
    if (const auto* settled = std::get_if<game::HandSettled>(&outgoing.event))
      coins_.settleSeats(*settled);
    faults_.eventDelivered(outgoing.event);
  }
}

void HandRelay::startHandIfReady() {
  if (state_.match.handRunning() || !state_.table.allReady()) return;
  // When anyone is sent away, every connection is hung up and no hand is dealt.
  if (coins_.sendAwayShortOfCoins()) return;
  deliver(state_.match.startHandIfReady(state_.now));
}

void HandRelay::reportComputerRefusals() {
  const std::vector<std::string>& refusals = state_.match.computerRefusals();
  // The index survives between calls, so each refusal is logged exactly once.
  for (; computerRefusalsReported_ < refusals.size(); ++computerRefusalsReported_)
    state_.log.always("refused computer " + refusals[computerRefusalsReported_]);
}

}  // namespace quorral::server::session
