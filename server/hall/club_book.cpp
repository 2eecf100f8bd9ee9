/*
 * Seats club logins and books their hands in the account store. sitDown checks the seat token
 * against this table, login and clock, spends the token in the store, loads the account, records
 * the login and returns the account's profile. Any exception from the store becomes a refusal
 * instead of leaving the call. settle writes each hand under a key made from table, run and hand,
 * logs every seat's change, and returns the coins each seat holds afterwards.
 */
#include "hall/club_book.h"

#include <exception>
#include <functional>
#include <utility>

#include "club/ranks.h"
#include "club/seat_check.h"
#include "wire/gbk_text.h"

namespace quorral::server::hall {

namespace {

// A text that cannot be converted comes back empty rather than failing, so such a title shows
// blank.
std::string gbk(const std::string& utf8) {
  return wire::gbkFromUtf8(utf8).value_or(std::string());
}

// Refusals for a bad login carry false in the second field; only the store failure in sitDown sets
// it true.
session::LoginRefusal refused(std::string why) {
  return {std::move(why), false};
}

}  // namespace

table::PlayerProfile profileOf(const club::Account& account) {
  table::PlayerProfile profile;
  profile.account = account.name;
  profile.displayName = account.name;
  // The same face every time for one account, from the twenty portraits.
  const std::size_t pick = std::hash<std::string>{}(account.name) % 20;
  // pick runs 0 to 19: 0 to 9 give a male face and 10 to 19 a female one, and the face number is
  // pick % 10 + 1, so pick 13 gives "w4".
  profile.male = pick < 10;
  profile.face = (profile.male ? "m" : "w") + std::to_string(pick % 10 + 1);
  // The level title follows the score, the title the number of games played.
  profile.levelTitle = gbk(club::levelTitleFor(account.score));
  profile.title = gbk(club::titleFor(account.wins + account.losses));
  profile.coins = account.coins;
  profile.score = account.score;
  profile.logins = account.logins;
  profile.wins = account.wins;
  profile.losses = account.losses;
  return profile;
}

ClubBook::ClubBook(club::AccountStore& store, const club::TableSecret& secret, std::string tableId,
                   std::int64_t run, UnixClock unixNow, session::LogSink log)
    : store_(store),
      secret_(secret),
      tableId_(std::move(tableId)),
      run_(run),
      unixNow_(std::move(unixNow)),
      log_(std::move(log)) {}

std::variant<table::PlayerProfile, session::LoginRefusal> ClubBook::sitDown(
    const std::string& loginName, const std::string& verification) {
  try {
    return checkAndSeat(loginName, verification);
  } catch (const std::exception& error) {
    // The store is away: this login cannot sit down now, the table plays on.
    return session::LoginRefusal{std::string("the account store failed: ") + error.what(), true};
  }
}

std::variant<table::PlayerProfile, session::LoginRefusal> ClubBook::checkAndSeat(
    const std::string& loginName, const std::string& verification) {
  const club::SeatCheck check =
      club::checkSeatToken(verification, loginName, tableId_, secret_, unixNow_());
  const club::TableToken& token = check.token;
  // Every verdict but Good returns here; the token's fields are read only to word the refusal.
  switch (check.verdict) {
    case club::SeatVerdict::Malformed: return refused("the verification string is no token");
    case club::SeatVerdict::BadSignature: return refused("the token's signature is wrong");
    case club::SeatVerdict::Expired: return refused("the token has expired");
    case club::SeatVerdict::OtherTable: return refused("the token is for table " + token.tableId);
    case club::SeatVerdict::OtherAccount:
      return refused("the token is for account " + token.account);
    case club::SeatVerdict::Good: break;
  }
  // The token is claimed before the account is looked up, so it is spent by the first login that
  // passes the check.
  if (!store_.claimToken(token.id, token.expiresAt)) return refused("the token was used before");
  std::optional<club::Account> account = store_.findAccount(loginName);
  if (!account) return refused("the store holds no such account");
  store_.recordLogin(loginName);
  // The local copy is counted up so the profile includes the login just recorded, without reading
  // the account again.
  ++account->logins;
  return profileOf(*account);
}

std::vector<std::int64_t> ClubBook::settle(std::int64_t hand,
                                           const std::vector<session::PersonSettlement>& people,
                                           std::int64_t tax) {
  club::HandSettlement settlement;
  // The same table, run and hand always give the same key, so settling a hand twice is reported as
  // "already settled".
  settlement.handKey = club::handKey(tableId_, run_, hand);
  settlement.tableId = tableId_;
  settlement.tax = tax;
  for (const session::PersonSettlement& person : people)
    settlement.seats.push_back({person.account, person.coins, person.levels, person.won});
  const club::SettleResult result = store_.settleHand(settlement);
  std::string line =
      std::string(result.written ? "settled" : "already settled") + " hand " + settlement.handKey;
  std::vector<std::int64_t> after;
  // The returned coins follow the order of the store's result seats.
  for (const club::SettledSeat& seat : result.seats) {
    after.push_back(seat.coinsAfter);
    // A non-negative change gets a "+" and a negative one already carries its "-": "ann+120=5120"
    // or "bo-40=960".
    line += ' ' + seat.account + (seat.applied >= 0 ? "+" : "") + std::to_string(seat.applied) +
            '=' + std::to_string(seat.coinsAfter);
  }
  log_(line);
  return after;
}

}  // namespace quorral::server::hall
