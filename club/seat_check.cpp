/*
 * Turns readToken's problem into a verdict. When the signature and expiry pass, it checks the
 * table and then the account, so a token for another table reports OtherTable even if the name
 * also differs.
 */
#include "seat_check.h"

namespace quorral::club {

SeatCheck checkSeatToken(std::string_view verification, std::string_view loginName,
                         std::string_view tableId, const TableSecret& secret, std::int64_t now) {
  ReadToken read = readToken(verification, secret, now);
  SeatCheck check;
  check.token = std::move(read.token);
  switch (read.problem) {
    case TokenProblem::Malformed: check.verdict = SeatVerdict::Malformed; return check;
    case TokenProblem::BadSignature: check.verdict = SeatVerdict::BadSignature; return check;
    case TokenProblem::Expired: check.verdict = SeatVerdict::Expired; return check;
    case TokenProblem::None: break;
  }
  // An empty tableId skips the table check; the caller then seats the player by
  // check.token.tableId.
  if (!tableId.empty() && check.token.tableId != tableId)
    check.verdict = SeatVerdict::OtherTable;
  else if (check.token.account != loginName)
    check.verdict = SeatVerdict::OtherAccount;
  else
    check.verdict = SeatVerdict::Good;
  return check;
}

}  // namespace quorral::club
