#pragma once
// A person at the table: the seat's login, across the connections it comes
// in on.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "session/outcome.h"
#include "table/seating.h"

namespace quorral::server::session {

struct Person {
  std::string loginName;
  // Kept in memory only, to recognise the person's reconnect request;
  // never logged, dropped with the seat.
  std::string verification;
  // The tag of its connection now or when the link was lost.
  std::uint16_t tag = 0;
  std::optional<ConnectionId> connection;
  // Set while the link is lost during a hand: the end of the grace.
  std::optional<std::int64_t> awayUntil;
  // Left the hand under way: a computer player finishes it, then the
  // seat is empty.
  bool quit = false;
  // The account this person's client was told sits at each seat, so
  // that a reconnect tells it what changed while it was away.
  std::array<std::string, table::kSeatCount> shown{};
};

}  // namespace quorral::server::session
