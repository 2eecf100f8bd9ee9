// The club run's logins file: one "ACCOUNT TOKEN" line per player, each field within the
// bytes the login packet gives it.
#include "tokens_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace quorral::load {
namespace {

// The fixture writes each case's text to one temporary file and reads it back, so every Read
// replaces what the last one wrote.
class TokensFile : public ::testing::Test {
 protected:
  std::vector<TokenLogin> Read(const std::string& text) {
    // The unnamed stream is flushed and closed at the end of this statement, before ReadTokensFile
    // opens the same path.
    std::ofstream(path_) << text;
    // Clearing first means a message left in error_ always comes from this read, not an earlier
    // case.
    error_.clear();
    return ReadTokensFile(path_, error_);
  }
  void TearDown() override { std::remove(path_.c_str()); }

  std::string path_ = ::testing::TempDir() + "quorral-load-tokens.txt";
  std::string error_;
};

TEST_F(TokensFile, ReadsTheLoginsInFileOrderSkippingBlankLines) {
  // Blank lines are skipped, spaces and a tab around the fields are allowed, and a last line
  // without its line end still counts: three logins.
  const auto logins = Read("load1 q1.aaa.bbb\n\n  load2\tq1.ccc.ddd  \nload3 q1.eee.fff");
  ASSERT_EQ(logins.size(), 3u) << error_;
  EXPECT_EQ(logins[0].account, "load1");
  EXPECT_EQ(logins[0].token, "q1.aaa.bbb");
  EXPECT_EQ(logins[1].account, "load2");
  EXPECT_EQ(logins[1].token, "q1.ccc.ddd");
  EXPECT_EQ(logins[2].token, "q1.eee.fff");
}

TEST_F(TokensFile, RefusesALineThatWouldNotFitTheLoginNamingItsLine) {
  // A token of exactly kMaxTokenBytes is taken; the case with one more byte must be refused with a
  // message naming 228 bytes.
  const std::string longest(kMaxTokenBytes, 't');
  EXPECT_EQ(Read("load1 " + longest + "\n").size(), 1u) << error_;
  const struct {
    std::string text;
    std::string problem;
  } cases[] = {
      {"load1 tok\nload2\n", ":2: expected \"ACCOUNT TOKEN\""},
      {"load1 tok extra\n", ":1: expected \"ACCOUNT TOKEN\""},
      {"load1 tok\nload2 " + longest + "x\n", ":2: the token is longer than 228 bytes"},
      {"a234567890abcdefg tok\n", ":1: the account is longer than 16 bytes"},
      {"\n\n", ": no logins"},
  };
  // A file with any bad line gives no logins at all, not the good lines before it, and the message
  // names the line as ":N:".
  for (const auto& c : cases) {
    EXPECT_TRUE(Read(c.text).empty()) << c.text;
    EXPECT_NE(error_.find(c.problem), std::string::npos) << error_;
  }
  // This path is never written, so the read fails to open it.
  std::vector<TokenLogin> none = ReadTokensFile(path_ + ".missing", error_);
  EXPECT_TRUE(none.empty());
  EXPECT_NE(error_.find("cannot be read"), std::string::npos) << error_;
}

}  // namespace
}  // namespace quorral::load
