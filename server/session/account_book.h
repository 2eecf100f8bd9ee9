#pragma once
// Where a table's people come from and where their coins go: the practice
// table's own memory, or a club's account store (hall/club_book.h).

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "table/player_profile.h"

namespace quorral::server::session {

// One person's part of a settled hand.
struct PersonSettlement {
  std::string account;
  // What the table's profile shows now; a book that keeps the coins
  // elsewhere goes by its own.
  std::int64_t coinsBefore = 0;
  // Won (positive) or owed (negative).
  std::int64_t coins = 0;
  int levels = 0;
  bool won = false;
};

// Why a login does not sit down: a line for the log; the client is told
// the verification failed, or, when the book could not be read at all, that
// the game could not be started.
struct LoginRefusal {
  std::string why;
  bool bookUnavailable = false;
};

// The table asks it at every login, every leave and every settled hand.
// It is called inside the handling of one input, before any packet of
// that input is sent, so that no client hears of a settlement the book
// has not kept.
class AccountBook {
 public:
  virtual ~AccountBook() = default;

  // Whether a login's verification string proves who it is: then a
  // person may take back a seat they lost with a new login of the same
  // account, not only with the very string they first came with.
  virtual bool provesIdentity() const = 0;

  // The profile of a person sitting down with this login, or why the login
  // is refused.
  virtual std::variant<table::PlayerProfile, LoginRefusal> sitDown(
      const std::string& loginName, const std::string& verification) = 0;

  // A person leaves the table with these coins.
  virtual void standUp(const std::string& loginName, const std::string& verification,
                       const table::PlayerProfile& profile) = 0;

  // The people's part of a settled hand (the `hand`th settled at this table
  // since it opened), kept whole or not at all; the coins each person has
  // afterwards, in the order given. Throws when it could not be kept: the
  // table must then not go on as if it had been.
  virtual std::vector<std::int64_t> settle(std::int64_t hand,
                                           const std::vector<PersonSettlement>& people,
                                           std::int64_t tax) = 0;
};

}  // namespace quorral::server::session
