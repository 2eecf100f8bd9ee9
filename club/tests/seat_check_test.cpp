// What a server decides about the verification string of a login: the table of
// tokens a player may or may not sit down with.
#include "club/seat_check.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <set>
#include <string>

namespace quorral::club {
namespace {

const TableSecret kSecret = TableSecret::fromText("0123456789abcdef0123456789abcdef-lobby");
const TableSecret kOtherSecret = TableSecret::fromText("0123456789abcdef0123456789abcdef-other");
constexpr std::int64_t kIssued = 1'800'000'000;
constexpr std::int64_t kExpiry = kIssued + kTokenLifetimeS;  // "1800000120"

std::string base64(std::string_view bytes) {
  constexpr int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), variant), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), variant);
  text.pop_back();
  return text;
}

std::string unbase64(std::string_view text) {
  std::string bytes(text.size(), '\0');
  std::size_t size = 0;
  EXPECT_EQ(sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(),
                              text.data(), text.size(), nullptr, &size, nullptr,
                              sodium_base64_VARIANT_URLSAFE_NO_PADDING),
            0);
  bytes.resize(size);
  return bytes;
}

// Ways a token gets to the server other than as the lobby made it.
enum class Tamper {
  None,
  // Signed with a secret that is not the servers'.
  OtherSecret,
  // One digit of the expiry raised in the payload, the signature kept.
  PayloadCharacter,
  // The signature's first character changed.
  SignatureCharacter,
};

std::string tamper(std::string token, Tamper how) {
  const std::size_t dot = token.rfind('.');
  switch (how) {
    case Tamper::None:
    case Tamper::OtherSecret: return token;
    case Tamper::PayloadCharacter: {
      std::string payload = unbase64(token.substr(3, dot - 3));
      const std::size_t expiry = payload.find(std::to_string(kExpiry));
      EXPECT_NE(expiry, std::string::npos);
      payload[expiry + 1] = '9';
      return "q1." + base64(payload) + token.substr(dot);
    }
    case Tamper::SignatureCharacter:
      token[dot + 1] = token[dot + 1] == 'A' ? 'B' : 'A';
      return token;
  }
  return token;
}

// The server's whole decision, with a set standing for the store's one-time
// claim of the token's id.
enum class Outcome { Seated, Malformed, BadSignature, Expired, OtherTable, OtherAccount, Replayed };

Outcome decide(std::string_view verification, std::string_view login, std::string_view table,
               std::int64_t now, std::set<std::string>& claimed) {
  const SeatCheck check = checkSeatToken(verification, login, table, kSecret, now);
  switch (check.verdict) {
    case SeatVerdict::Good: break;
    case SeatVerdict::Malformed: return Outcome::Malformed;
    case SeatVerdict::BadSignature: return Outcome::BadSignature;
    case SeatVerdict::Expired: return Outcome::Expired;
    case SeatVerdict::OtherTable: return Outcome::OtherTable;
    case SeatVerdict::OtherAccount: return Outcome::OtherAccount;
  }
  EXPECT_EQ(check.token.account, login);
  if (!table.empty()) {
    EXPECT_EQ(check.token.tableId, table);
  }
  return claimed.insert(check.token.id).second ? Outcome::Seated : Outcome::Replayed;
}

struct SeatCase {
  const char* name;
  Tamper tamper;
  // The token the lobby made for alice at table "east".
  const char* login;
  // The table the login came to; "" for a server that seats at the token's table.
  const char* table;
  std::int64_t now;
  // How often the same verification string is presented; the last one counts.
  int presented;
  Outcome outcome;
};
void PrintTo(const SeatCase& c, std::ostream* os) {
  *os << c.name;
}

class TokenTable : public ::testing::TestWithParam<SeatCase> {};

TEST_P(TokenTable, ServerDecides) {
  const SeatCase& c = GetParam();
  TableToken made = newToken("alice", "east", kIssued);
  const std::string verification =
      tamper(signToken(made, c.tamper == Tamper::OtherSecret ? kOtherSecret : kSecret), c.tamper);
  std::set<std::string> claimed;
  Outcome outcome{};
  for (int i = 0; i < c.presented; ++i)
    outcome = decide(verification, c.login, c.table, c.now, claimed);
  EXPECT_EQ(outcome, c.outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Club, TokenTable,
    ::testing::Values(
        SeatCase{"Good", Tamper::None, "alice", "east", kIssued, 1, Outcome::Seated},
        SeatCase{"GoodAtAnyTableOfTheServer", Tamper::None, "alice", "", kIssued, 1,
                 Outcome::Seated},
        SeatCase{"GoodUntilTheLastSecond", Tamper::None, "alice", "east", kExpiry - 1, 1,
                 Outcome::Seated},
        SeatCase{"SignedWithAnotherSecret", Tamper::OtherSecret, "alice", "east", kIssued, 1,
                 Outcome::BadSignature},
        SeatCase{"ExpiryChangedInPayload", Tamper::PayloadCharacter, "alice", "east", kIssued, 1,
                 Outcome::BadSignature},
        SeatCase{"SignatureChanged", Tamper::SignatureCharacter, "alice", "east", kIssued, 1,
                 Outcome::BadSignature},
        SeatCase{"Expired", Tamper::None, "alice", "east", kExpiry, 1, Outcome::Expired},
        SeatCase{"Replayed", Tamper::None, "alice", "east", kIssued, 2, Outcome::Replayed},
        SeatCase{"AnotherTable", Tamper::None, "alice", "west", kIssued, 1, Outcome::OtherTable},
        SeatCase{"AnotherAccount", Tamper::None, "bob", "east", kIssued, 1, Outcome::OtherAccount},
        SeatCase{"AccountNameCaseMatters", Tamper::None, "Alice", "east", kIssued, 1,
                 Outcome::OtherAccount}),
    [](const ::testing::TestParamInfo<SeatCase>& row) { return std::string(row.param.name); });

TEST(TokenTable, PasswordOrEmptyStringIsMalformed) {
  std::set<std::string> claimed;
  EXPECT_EQ(decide("", "alice", "east", kIssued, claimed), Outcome::Malformed);
  EXPECT_EQ(decide("hunter2", "alice", "east", kIssued, claimed), Outcome::Malformed);
}

}  // namespace
}  // namespace quorral::club
