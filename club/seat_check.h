#pragma once
// What a server decides about a login's verification string: whether the
// token in it lets this login name sit at this table. Taking each token only
// once is the caller's last step (AccountStore::claimToken with the token's
// id), after a Good answer.

#include <cstdint>
#include <string_view>

#include "table_secret.h"
#include "table_token.h"

namespace quorral::club {

enum class SeatVerdict {
  Good,
  // Not a token of ours at all.
  Malformed,
  // Made with another secret or changed on the way.
  BadSignature,
  Expired,
  // A true token, but for another table or another account.
  OtherTable,
  OtherAccount,
};

struct SeatCheck {
  SeatVerdict verdict = SeatVerdict::Malformed;
  // Filled whenever the signature is right: on Good the table to seat the
  // player at and the id to claim.
  TableToken token;
};

// VERIFICATION is the login packet's verification string (up to its first
// zero), LOGIN_NAME its user name. TABLE_ID is the table the login came to;
// a server whose tables share one address passes "" and seats the player at
// the token's table, after checking that it runs that table.
SeatCheck checkSeatToken(std::string_view verification, std::string_view loginName,
                         std::string_view tableId, const TableSecret& secret, std::int64_t now);

}  // namespace quorral::club
