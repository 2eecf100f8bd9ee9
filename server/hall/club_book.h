#pragma once
// A club table's book: logins proven by the lobby's signed token, profiles
// and coins from the account store, every settled hand kept there in one
// transaction.

#include <cstdint>
#include <functional>
#include <string>

#include "club/account_store.h"
#include "club/table_secret.h"
#include "session/account_book.h"
#include "session/session_log.h"

namespace quorral::server::hall {

// Seconds since the Unix epoch, as tokens count expiry.
using UnixClock = std::function<std::int64_t()>;

class ClubBook : public session::AccountBook {
 public:
  // `run` is the store's number for this server's run: with the table and
  // the hand's number it keys each settled hand.
  ClubBook(club::AccountStore& store, const club::TableSecret& secret, std::string tableId,
           std::int64_t run, UnixClock unixNow, session::LogSink log);

  bool provesIdentity() const override { return true; }
  // Seats a login whose verification string is a good token for this table
  // and this account, not taken before, of an account the store holds.
  std::variant<table::PlayerProfile, session::LoginRefusal> sitDown(
      const std::string& loginName, const std::string& verification) override;
  // The store has the coins already.
  void standUp(const std::string&, const std::string&, const table::PlayerProfile&) override {}
  std::vector<std::int64_t> settle(std::int64_t hand,
                                   const std::vector<session::PersonSettlement>& people,
                                   std::int64_t tax) override;

 private:
  std::variant<table::PlayerProfile, session::LoginRefusal> checkAndSeat(
      const std::string& loginName, const std::string& verification);

  club::AccountStore& store_;
  const club::TableSecret& secret_;
  std::string tableId_;
  std::int64_t run_;
  UnixClock unixNow_;
  session::LogSink log_;
};

// What the table shows of an account: its name, coins and record, titles
// from its record, a face chosen by its name.
table::PlayerProfile profileOf(const club::Account& account);

}  // namespace quorral::server::hall
