// The form of a table token: what the lobby signs and what the servers read.
#include "club/table_token.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <limits>
#include <stdexcept>
#include <string>

#include "club/account_store.h"

namespace quorral::club {
namespace {

const TableSecret kSecret = TableSecret::fromText("0123456789abcdef0123456789abcdef-lobby");
constexpr std::int64_t kNow = 1'800'000'000;
constexpr const char* kId = "00112233445566778899aabbccddeeff";

std::string base64(std::string_view bytes) {
  constexpr int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), variant), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), variant);
  text.pop_back();
  return text;
}

// The token format written out independently of the code under test, so that
// the lobby and the servers (and any other lobby) agree on it byte for byte.
std::string signPayload(std::string_view payload) {
  const std::string signedPart = "q1." + base64(payload);
  unsigned char mac[crypto_auth_hmacsha256_BYTES];
  crypto_auth_hmacsha256_state state;
  // Keys an HMAC-SHA256 with the same secret bytes the code under test signs with, so a
  // byte-for-byte match shows both use one key.
  crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(kSecret.key().data()),
                              kSecret.key().size());
  crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(signedPart.data()),
                                signedPart.size());
  crypto_auth_hmacsha256_final(&state, mac);
  // The result is "q1.", the base64 payload, ".", and the base64 MAC; the 32-byte MAC becomes 43
  // characters, because unpadded base64 writes ceil(32 * 4 / 3) characters.
  return signedPart + "." + base64(std::string_view(reinterpret_cast<char*>(mac), sizeof mac));
}

// Checks the exact signed text before reading it back, so a change to the format fails here even
// if signing and reading still agree with each other.
TEST(TableToken, SignedAsDocumentedAndReadBack) {
  const TableToken token{"alice", "east", kNow + 60, kId};
  const std::string text = signToken(token, kSecret);
  // The payload is account, table, expiry in decimal and id, joined by newlines with none at the
  // end; kNow + 60 is 1800000060.
  EXPECT_EQ(text, signPayload(std::string("alice\neast\n1800000060\n") + kId));

  // Reads at kNow, 60 s before the expiry, so the token must come back with no problem.
  const ReadToken read = readToken(text, kSecret, kNow);
  EXPECT_EQ(read.problem, TokenProblem::None);
  EXPECT_EQ(read.token.account, "alice");
  EXPECT_EQ(read.token.tableId, "east");
  EXPECT_EQ(read.token.expiresAt, kNow + 60);
  EXPECT_EQ(read.token.id, kId);
}

// Each field at its upper limit, and an expiry of 19 digits, must still produce a token no longer
// than kMaxTokenBytes.
TEST(TableToken, LongestTokenFitsTheLoginPacket) {
  const TableToken token{std::string(kAccountNameMaxBytes, 'a'), std::string(kTableIdMaxBytes, 't'),
                         std::numeric_limits<std::int64_t>::max(), kId};
  const std::string text = signToken(token, kSecret);
  EXPECT_LE(text.size(), kMaxTokenBytes);
  EXPECT_EQ(readToken(text, kSecret, kNow).problem, TokenProblem::None);
}

// Two tokens made from the same inputs at the same moment must differ in id, so the id cannot come
// from the inputs alone.
TEST(TableToken, NewTokenHasFreshIdAndLifetime) {
  const TableToken a = newToken("alice", "east", kNow);
  const TableToken b = newToken("alice", "east", kNow);
  EXPECT_EQ(a.expiresAt, kNow + kTokenLifetimeS);
  EXPECT_EQ(a.id.size(), 32u);
  EXPECT_EQ(a.id.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(a.id, b.id);
}

// Each bad token breaks one rule: empty, spaced, multi-line or overlong names, a negative expiry,
// or an empty or overlong id.
TEST(TableToken, RefusesToSignWhatCannotBeRead) {
  const TableToken good{"alice", "east", kNow, kId};
  for (const TableToken& bad : {
           TableToken{"", "east", kNow, kId},
           TableToken{"al ice", "east", kNow, kId},
           TableToken{"alice\neast", "east", kNow, kId},
           TableToken{std::string(kAccountNameMaxBytes + 1, 'a'), "east", kNow, kId},
           TableToken{"alice", "", kNow, kId},
           TableToken{"alice", std::string(kTableIdMaxBytes + 1, 't'), kNow, kId},
           TableToken{"alice", "east", -1, kId},
           TableToken{"alice", "east", kNow, ""},
           TableToken{"alice", "east", kNow, std::string(kId) + "0"},
       }) {
    // Labels a failing iteration with the fields that differ between cases, since the loop shares
    // one test.
    SCOPED_TRACE(bad.account + "|" + bad.tableId + "|" + bad.id);
    EXPECT_THROW(signToken(bad, kSecret), std::invalid_argument);
  }
  // The good token differs from each bad one in a single field, so it shows that the throws come
  // from that field.
  EXPECT_NO_THROW(signToken(good, kSecret));
}

struct MalformedCase {
  const char* name;
  std::string text;
};
// Makes gtest print the case's name instead of its raw bytes.
void PrintTo(const MalformedCase& c, std::ostream* os) {
  *os << c.name;
}

class MalformedToken : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedToken, Refused) {
  const ReadToken read = readToken(GetParam().text, kSecret, kNow);
  EXPECT_EQ(read.problem, TokenProblem::Malformed);
  // A refused read must also leave the token's fields empty; the account is checked as one
  // example.
  EXPECT_TRUE(read.token.account.empty());
}

// Each malformed case is cut from or built like this well-formed token; its last '.' is the one
// before the MAC.
const std::string kGood = signPayload(std::string("alice\neast\n1800000060\n") + kId);

// Every payload below is signed with the right secret: only its form is wrong.
INSTANTIATE_TEST_SUITE_P(
    Club, MalformedToken,
    ::testing::Values(
        MalformedCase{"Empty", ""}, MalformedCase{"OtherVersion", "q2" + kGood.substr(2)},
        MalformedCase{"NoSignature", kGood.substr(0, kGood.rfind('.'))},
        MalformedCase{"EmptySignature", kGood.substr(0, kGood.rfind('.') + 1)},
        MalformedCase{"ShortSignature", kGood.substr(0, kGood.size() - 4)},
        MalformedCase{"ExtraPart", kGood + ".AAAA"}, MalformedCase{"Padded", kGood + "="},
        MalformedCase{"NotBase64", "q1.!!!!." + kGood.substr(kGood.rfind('.') + 1)},
        MalformedCase{"TooLong", kGood + std::string(kMaxTokenBytes, 'A')},
        MalformedCase{"ThreeFields", signPayload("alice\neast\n1800000060")},
        MalformedCase{"FiveFields",
                      signPayload(std::string("alice\neast\n1800000060\n") + kId + "\nx")},
        MalformedCase{"BadAccount", signPayload(std::string("al ice\neast\n1800000060\n") + kId)},
        MalformedCase{"BadTable", signPayload(std::string("alice\neast/1\n1800000060\n") + kId)},
        MalformedCase{"ExpiryNotANumber",
                      signPayload(std::string("alice\neast\n18000x0060\n") + kId)},
        MalformedCase{"ExpiryNegative", signPayload(std::string("alice\neast\n-5\n") + kId)},
        MalformedCase{"ExpiryEmpty", signPayload(std::string("alice\neast\n\n") + kId)},
        MalformedCase{"ExpiryOverflows",
                      signPayload(std::string("alice\neast\n99999999999999999999\n") + kId)},
        MalformedCase{"IdNotHex", signPayload("alice\neast\n1800000060\nnot-hex")}),
    [](const ::testing::TestParamInfo<MalformedCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace quorral::club
