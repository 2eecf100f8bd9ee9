#pragma once
// The operator's console commands (close-table), carried out on the table.

#include <string>
#include <string_view>

#include "session/coin_keeper.h"
#include "session/session_state.h"

namespace quorral::server::session {

class AdminCommands {
 public:
  AdminCommands(SessionState& state, CoinKeeper& coins) : state_(state), coins_(coins) {}

  // One line typed on the console, in UTF-8; false when it was refused
  // (or empty) and changed nothing.
  bool run(std::string_view line);

 private:
  // Every seated client is told in the text (GBK) and hung up; the table
  // starts a new game.
  void closeTable(const std::string& gbkText);

  SessionState& state_;
  CoinKeeper& coins_;
};

}  // namespace quorral::server::session
