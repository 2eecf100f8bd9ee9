#pragma once
// The people's coins: a settled hand paid out, the coins kept for someone
// who leaves, and people who cannot pay for the next hand sent away.

#include "game/events.h"
#include "session/session_state.h"
#include "session/table_news.h"

namespace quorral::server::session {

class CoinKeeper {
 public:
  CoinKeeper(SessionState& state, TableNews& news) : state_(state), news_(news) {}

  // After a settled hand: coins, and the seats of people who quit.
  void settleSeats(const game::HandSettled& settled);
  // Before a person's seat is emptied: the coins it leaves with, to the
  // book.
  void rememberCoins(int seat);
  // Before a deal: people who cannot pay for a hand leave the table; true
  // when someone did (and everyone is hung up).
  bool sendAwayShortOfCoins();

 private:
  SessionState& state_;
  TableNews& news_;
  // Hands settled since the table opened: the book keys each by it.
  std::int64_t handsSettled_ = 0;
};

}  // namespace quorral::server::session
