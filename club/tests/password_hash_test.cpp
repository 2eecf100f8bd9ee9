// Passwords are kept as salted hashes and checked against them.
#include "club/password_hash.h"

#include <gtest/gtest.h>

namespace quorral::club {
namespace {

TEST(PasswordHash, MatchesOnlyItsPassword) {
  const std::string hash = hashPassword("correct horse");
  EXPECT_EQ(hash.find("correct horse"), std::string::npos);
  EXPECT_TRUE(passwordMatches(hash, "correct horse"));
  EXPECT_FALSE(passwordMatches(hash, "correct hors"));
  EXPECT_FALSE(passwordMatches(hash, "Correct horse"));
  EXPECT_FALSE(passwordMatches(hash, ""));
  // Salted: the same password hashes differently each time.
  EXPECT_NE(hashPassword("correct horse"), hash);
}

TEST(PasswordHash, AccountWithoutHashNeverMatches) {
  EXPECT_FALSE(passwordMatches("", ""));
  EXPECT_FALSE(passwordMatches("", "anything"));
  EXPECT_FALSE(passwordMatches("not a hash", "not a hash"));
}

}  // namespace
}  // namespace quorral::club
