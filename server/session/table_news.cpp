/*
 * Sends the PlayerInfo, PlayerLeft and PlayerQuit packets that keep each seated client's view of
 * the table in step with the seats, and records in the receiver's Person::shown which account it
 * last showed for each seat. That record lets announceSeat skip a client already showing the
 * player and lets tellSeatChanges send only the differences. Arrivals and departures carry
 * PlayerNews so that the pacer can drop news a later packet makes void.
 */
#include "session/table_news.h"

#include "wire/layout.h"
#include "wire/table_messages.h"

namespace quorral::server::session {

// The newcomer must have a seat; it hears of the whole table and is left out of its own
// announcement.
void TableNews::sendPlayerInfos(ConnectionId newcomer) {
  describeTableTo(newcomer);
  announceSeat(*state_.connections.at(newcomer).seat, newcomer);
}

void TableNews::describeTableTo(ConnectionId id) {
  const Connection& connection = state_.connections.at(id);
  const int ownSeat = *connection.seat;
  const auto describe = [&](int seat) {
    const table::PlayerProfile& profile = state_.profiles[static_cast<std::size_t>(seat)];
    state_.send(id,
                wire::encodePlayerInfo({seat, state_.table.isReady(seat), &profile}, ownSeat,
                                       connection.tag),
                {PlayerNews::Kind::Arrival, profile.account});
    noteShown(ownSeat, seat, profile.account);
  };
  // The newcomer hears of itself first, then of everyone seated.
  describe(ownSeat);
  for (int seat = 0; seat < table::kSeatCount; ++seat)
    if (seat != ownSeat && state_.table.occupant(seat) != table::Occupant::Empty) describe(seat);
}

void TableNews::announceSeat(int seat, ConnectionId except) {
  const table::PlayerProfile& profile = state_.profiles[static_cast<std::size_t>(seat)];
  for (const auto& [id, connection] : state_.connections) {
    if (!connection.seat || connection.closing || id == except) continue;
    // A client that still shows the player (it never heard of a lost
    // link) would refuse a second PlayerInfo for the name.
    const std::optional<Person>& receiver =
        state_.persons[static_cast<std::size_t>(*connection.seat)];
    // The receiver already shows this account for the seat, so no second PlayerInfo is sent.
    if (receiver && receiver->shown[static_cast<std::size_t>(seat)] == profile.account) continue;
    state_.send(id,
                wire::encodePlayerInfo({seat, state_.table.isReady(seat), &profile},
                                       *connection.seat, connection.tag),
                {PlayerNews::Kind::Arrival, profile.account});
    noteShown(*connection.seat, seat, profile.account);
  }
}

void TableNews::tellSeatChanges(ConnectionId id, Connection& connection, bool duringHand) {
  const int own = *connection.seat;
  Person& person = *state_.persons[static_cast<std::size_t>(own)];
  for (int seat = 0; seat < table::kSeatCount; ++seat) {
    if (seat == own) continue;
    const auto index = static_cast<std::size_t>(seat);
    // A person who quit counts as gone even while the seat is not empty.
    const bool gone = state_.table.occupant(seat) == table::Occupant::Empty ||
                      (state_.persons[index] && state_.persons[index]->quit);
    const std::string current = gone ? std::string() : state_.profiles[index].account;
    std::string& shown = person.shown[index];
    if (shown == current) continue;
    if (!shown.empty()) {
      // During a hand a departure goes as a PlayerQuit without news, so the pacer never drops it;
      // between hands it is a PlayerLeft tagged with the name shown.
      state_.send(id,
                  duringHand ? wire::encodePlayerQuit(wire::player_quit::kQuit,
                                                      game::onlySeat(seat), connection.tag)
                             : wire::encodePlayerLeft(shown, connection.tag),
                  duringHand ? PlayerNews{} : PlayerNews{PlayerNews::Kind::Departure, shown});
      shown.clear();
    }
    // A player who sat down during a hand would reset the client's table.
    if (!current.empty() && !duringHand) {
      state_.send(
          id,
          wire::encodePlayerInfo({seat, state_.table.isReady(seat), &state_.profiles[index]}, own,
                                 connection.tag),
          {PlayerNews::Kind::Arrival, current});
      // During a hand shown stays empty after a departure, so the next call between hands still
      // sends the new player.
      shown = current;
    }
  }
}

void TableNews::noteShown(int receiverSeat, int seat, const std::string& account) {
  // When no Person holds the receiver's seat, nothing is recorded.
  if (std::optional<Person>& person = state_.persons.at(static_cast<std::size_t>(receiverSeat)))
    person->shown.at(static_cast<std::size_t>(seat)) = account;
}

}  // namespace quorral::server::session
