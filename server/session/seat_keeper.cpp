#include "session/seat_keeper.h"

#include <utility>
#include <variant>
#include <vector>

#include "wire/layout.h"
#include "wire/table_messages.h"

namespace quorral::server::session {

void SeatKeeper::handleLogin(ConnectionId id, Connection& connection, const wire::Packet& packet) {
  const ServerOptions& options = state_.options;
  // Logged whatever the trace settings, before any check.
  if (options.dumpLoginHex)
    state_.log.always("login-bytes conn=" + std::to_string(id) + ' ' +
                      wire::describeLoginBytes(packet));

  if (connection.loggedIn) {
    state_.traceInput(id, connection, "ignored conn=" + std::to_string(id) + " repeated login");
    return;
  }
  // A refuse option turns every new login away with the chosen result, before rate limiting or
  // decoding.
  switch (options.refuse) {
    case RefuseMode::Verify: refuse(id, connection, wire::LoginResult::VerificationFailed); return;
    case RefuseMode::NoGame: refuse(id, connection, wire::LoginResult::GameNotStarted); return;
    case RefuseMode::None: break;
  }
  // Counted per address before decoding, so logins the book later refuses still count.
  if (!state_.logins.take(connection.address, state_.now)) {
    state_.traceInput(id, connection,
                      "refused conn=" + std::to_string(id) + " login: too many logins from " +
                          connection.address + ", too fast");
    refuse(id, connection, wire::LoginResult::GameNotStarted);
    return;
  }

  const wire::Login login = wire::decodeLogin(packet);
  const std::string& name = login.userName;
  const std::string verification = wire::verificationBeforeTag(login);
  AccountBook& book = *state_.book;
  std::optional<table::PlayerProfile> checked;
  if (book.provesIdentity()) {
    // A club table: the book checks the login's token before anything else.
    auto answer = book.sitDown(name, verification);
    if (const auto* refusal = std::get_if<LoginRefusal>(&answer)) {
      state_.traceInput(id, connection,
                        "refused conn=" + std::to_string(id) + " login " + wire::quoted(name) +
                            ": " + refusal->why);
      // An unavailable book reads to the client as no game, rather than as a bad token.
      refuse(id, connection,
             refusal->bookUnavailable ? wire::LoginResult::GameNotStarted
                                      : wire::LoginResult::VerificationFailed);
      return;
    }
    checked = std::move(std::get<table::PlayerProfile>(answer));
    // The book has proven the account, so the name alone finds a seat left by a quit or a lost
    // link.
    if (const std::optional<int> held = reconnection_.heldSeatFor(name, verification, true)) {
      // Its next reconnect request carries this login's token.
      state_.persons[static_cast<std::size_t>(*held)]->verification = verification;
      return reconnection_.takeSeatBack(id, connection, *held);
    }
    // A Person under this name that heldSeatFor did not return still holds its seat, so a second
    // login for the account is refused.
    for (const std::optional<Person>& person : state_.persons)
      if (person && person->loginName == name) {
        state_.traceInput(id, connection,
                          "refused conn=" + std::to_string(id) + " login " + wire::quoted(name) +
                              ": the account sits at this table already");
        refuse(id, connection, wire::LoginResult::GameNotStarted);
        return;
      }
  } else if (const std::optional<int> held = reconnection_.heldSeatFor(name, verification)) {
    // The practice table checks nothing: a login gets any free seat. Only a
    // seat someone left and may take back asks for the verification string
    // of the login that held it.
    return reconnection_.takeSeatBack(id, connection, *held);
  }
  // Reached by a checked login with no held seat, or by a practice login with no matching held
  // seat, including a same-name login with a different verification string.
  connection.seat = state_.table.seatPerson();
  if (!connection.seat) {
    refuse(id, connection, wire::LoginResult::GameNotStarted);
    return;
  }
  connection.loggedIn = true;
  // The client tells players apart by account name, so two people who log
  // in with one name must still get two accounts.
  std::vector<std::string> taken;
  // The account of every non-empty seat counts as taken, whatever occupies it, so the new account
  // differs from all those shown.
  for (int seat = 0; seat < table::kSeatCount; ++seat)
    if (seat != *connection.seat && state_.table.occupant(seat) != table::Occupant::Empty)
      taken.push_back(state_.profiles[static_cast<std::size_t>(seat)].account);
  // For a book that does not prove identity, sitDown runs only here, once a seat is found, and a
  // profile is expected from it.
  table::PlayerProfile profile =
      checked ? std::move(*checked)
              : std::get<table::PlayerProfile>(book.sitDown(name, verification));
  profile.account = table::uniqueAccount(name, taken);
  // When the book gives no display name, the account name is shown instead.
  if (profile.displayName.empty()) profile.displayName = profile.account;
  state_.profiles[static_cast<std::size_t>(*connection.seat)] = std::move(profile);
  // From a made Person: clang 14 finds no default constructor through optional here.
  Person& person = state_.persons[static_cast<std::size_t>(*connection.seat)].emplace(Person{});
  person.loginName = name;
  person.verification = verification;
  person.tag = connection.tag;
  person.connection = id;
  state_.reply(id, connection,
               {wire::LoginResult::Accepted, table::seatMask(*connection.seat),
                options.autoThreshold, options.adUrl});
  news_.sendPlayerInfos(id);
}

void SeatKeeper::refuse(ConnectionId id, Connection& connection, wire::LoginResult result) {
  // No seat, and nothing the client could use: it shows the refusal and ends.
  state_.reply(id, connection, {result, 0, 0, {}});
  connection.closing = true;
}

void SeatKeeper::handleReadyLeave(ConnectionId id, Connection& connection,
                                  const wire::Packet& packet) {
  const wire::ReadyLeave request = wire::decodeReadyLeave(packet);
  const std::string what = std::string("ReadyLeave ") + (request.ready ? "ready" : "leave");
  if (!connection.seat) return state_.refuseAction(id, what, "no seat");
  const int seat = *connection.seat;
  // The mask must name exactly this connection's seat.
  if (request.seatMask != table::seatMask(seat))
    return state_.refuseAction(id, what,
                               "seat mask " + std::to_string(request.seatMask) +
                                   " is not this connection's (" + seatText(seat) + ')');
  // Leave: the connection drops its seat and is set closing first, so the notices below skip it.
  // During a hand the seat stays with its Person, marked quit.
  if (!request.ready) {
    connection.seat.reset();
    connection.closing = true;
    state_.persons[static_cast<std::size_t>(seat)]->connection.reset();
    if (state_.match.handRunning())
      quitHand(seat, "left the hand");
    else
      leaveSeat(seat, "left the table");
    return;
  }
  // Ready is only taken between hands.
  if (state_.match.handRunning()) return state_.refuseAction(id, what, "a hand is being played");
  state_.table.setReady(seat, true);
  const std::string account = state_.profiles[static_cast<std::size_t>(seat)].account;
  // Each seated client gets the notice with its own tag, marked as Ready news for the pacer.
  state_.sendToSeated(
      [&](const Connection& each) { return wire::encodePlayerReady(account, each.tag); },
      {PlayerNews::Kind::Ready, account});
  hand_.startHandIfReady();
}

void SeatKeeper::loseLink(ConnectionId id, Connection& connection, const std::string& how) {
  const int graceS = state_.options.reconnectGraceS;
  std::string line = how + " conn=" + std::to_string(id);
  const std::optional<int> seat = connection.seat;
  // Away only when seated, a hand runs and the grace is positive; with a grace of 0, a lost link
  // during a hand goes straight to a quit.
  const bool away = seat && state_.match.handRunning() && graceS > 0;
  if (seat) line += (away ? " away-seat=" : " freed-seat=") + seatText(*seat);
  if (connection.assembler.pendingBytes() != 0)
    line += " stray-bytes=" + std::to_string(connection.assembler.pendingBytes());
  state_.trace(line);
  // The connection is unbound and marked for abort whether or not it held a seat.
  connection.seat.reset();
  connection.abort = true;
  if (!seat) return;
  Person& person = *state_.persons[static_cast<std::size_t>(*seat)];
  person.connection.reset();
  if (!state_.match.handRunning()) {
    leaveSeat(*seat, "the link was lost between hands");
    return;
  }
  if (!away) {
    quitHand(*seat, "the link was lost and there is no reconnect grace");
    return;
  }
  // The grace is in seconds and the clock in ms: 60 s at now 120000 gives awayUntil 180000. The
  // int64 factor keeps the product from overflowing int.
  person.awayUntil = state_.now + graceS * std::int64_t{1000};
  state_.match.setStandIn(*seat, true);
  state_.trace("away seat=" + seatText(*seat) + " tag=" + wire::hexTag(person.tag) +
               ": link lost during the hand; a computer player stands in until a reconnect, " +
               "at most " + std::to_string(graceS) + "s");
}

void SeatKeeper::quitHand(int seat, const std::string& why) {
  Person& person = *state_.persons.at(static_cast<std::size_t>(seat));
  // Clearing awayUntil keeps expireGraces from acting on this seat again; heldSeatFor finds a quit
  // seat through quit instead.
  person.quit = true;
  person.awayUntil.reset();
  state_.match.setStandIn(seat, true);
  state_.trace("quit seat=" + seatText(seat) +
               " account=" + wire::quoted(state_.profiles[static_cast<std::size_t>(seat)].account) +
               ": " + why + "; the others are told, a computer player finishes the hand");
  for (const auto& [id, connection] : state_.connections) {
    // A client being brought up to date hears of it with the rest.
    if (!connection.seat || connection.closing || connection.catchUpUntil ||
        *connection.seat == seat)
      continue;
    state_.send(
        id, wire::encodePlayerQuit(wire::player_quit::kQuit, game::onlySeat(seat), connection.tag));
    // The empty account matches the notice just sent: this viewer's client shows nobody at that
    // seat now.
    news_.noteShown(*connection.seat, seat, {});
  }
}

void SeatKeeper::leaveSeat(int seat, const std::string& why) {
  const auto index = static_cast<std::size_t>(seat);
  // Copied, since the profile is cleared below and the notices still need its account.
  const std::string account = state_.profiles[index].account;
  // Coins are remembered before the profile and the Person are cleared.
  coins_.rememberCoins(seat);
  state_.table.leave(seat);
  state_.profiles[index] = {};
  state_.persons[index].reset();
  state_.match.setStandIn(seat, false);
  state_.trace("left seat=" + seatText(seat) + " account=" + wire::quoted(account) + ": " + why +
               "; the seat is free");
  for (const auto& [id, connection] : state_.connections) {
    // Unlike quitHand, this also tells clients in catch-up; the Departure news lets the pacer
    // cancel this account's still-queued arrival.
    if (!connection.seat || connection.closing) continue;
    state_.send(id, wire::encodePlayerLeft(account, connection.tag),
                {PlayerNews::Kind::Departure, account});
    news_.noteShown(*connection.seat, seat, {});
  }
}

void SeatKeeper::expireGraces() {
  for (int seat = 0; seat < table::kSeatCount; ++seat) {
    std::optional<Person>& person = state_.persons[static_cast<std::size_t>(seat)];
    // A seat expires when awayUntil is at or before now: awayUntil 180000 expires at now 180000.
    if (!person || !person->awayUntil || *person->awayUntil > state_.now) continue;
    person->awayUntil.reset();
    const std::string why = "not back within the reconnect grace of " +
                            std::to_string(state_.options.reconnectGraceS) + "s";
    if (state_.match.handRunning())
      quitHand(seat, why);
    else
      leaveSeat(seat, why);
  }
}

}  // namespace quorral::server::session
