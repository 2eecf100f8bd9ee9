// The table secret's file: only its owner may read it, and it is never replaced.
#include "club/table_secret.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace quorral::club {
namespace {

class SecretFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "quorral-secret-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
      throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string write(const std::string& content, mode_t mode) {
    const std::string path = folder_ + "/table-secret";
    std::ofstream(path) << content;
    ::chmod(path.c_str(), mode);
    return path;
  }

  static std::string read(const std::string& path) {
    std::ostringstream content;
    content << std::ifstream(path).rdbuf();
    return content.str();
  }

  // The error fromFile() throws, or "" when it reads the file.
  static std::string refusal(const std::string& path) {
    try {
      TableSecret::fromFile(path);
      return "";
    } catch (const std::runtime_error& e) {
      return e.what();
    }
  }

  std::string folder_;
};

const std::string kHex64(64, 'f');

TEST_F(SecretFile, ReadableByOthersRefusedWithTheFix) {
  const std::string path = write(kHex64 + "\n", 0644);
  const std::string error = refusal(path);
  EXPECT_NE(error.find("is readable by others (mode 0644): chmod 600 " + path), std::string::npos)
      << error;
  EXPECT_EQ(error.find(kHex64), std::string::npos) << "the secret itself is never shown";
}

TEST_F(SecretFile, GroupWritableRefused) {
  EXPECT_NE(refusal(write(kHex64, 0620)).find("(mode 0620): chmod 600"), std::string::npos);
}

TEST_F(SecretFile, OwnerOnlyAcceptedWithoutTrailingWhitespace) {
  const std::string secret = "a secret with spaces inside, 32+ characters";
  EXPECT_EQ(TableSecret::fromFile(write(secret + " \r\n\n", 0600)).key(), secret);
  EXPECT_EQ(TableSecret::fromFile(write(kHex64, 0400)).key(), kHex64);
}

TEST_F(SecretFile, TooShortRefused) {
  const std::string error = refusal(write(std::string(31, 'x') + "\n      \n", 0600));
  EXPECT_NE(error.find("holds 31 characters"), std::string::npos) << error;
}

TEST_F(SecretFile, MissingOrNotAFileRefused) {
  EXPECT_NE(refusal(folder_ + "/none").find("init-secret"), std::string::npos);
  ::chmod(folder_.c_str(), 0700);
  EXPECT_NE(refusal(folder_).find("not a regular file"), std::string::npos);
}

TEST_F(SecretFile, CreateWritesPrivateFileInNewFolders) {
  const std::string path = folder_ + "/config/quorral/table-secret";
  TableSecret::create(path);

  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  ASSERT_EQ(::stat((folder_ + "/config/quorral").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);

  const std::string content = read(path);
  ASSERT_EQ(content.size(), 65u);
  EXPECT_EQ(content.find_first_not_of("0123456789abcdef"), 64u);
  EXPECT_EQ(content.back(), '\n');
  EXPECT_EQ(TableSecret::fromFile(path).key(), content.substr(0, 64));

  TableSecret::create(folder_ + "/second");
  EXPECT_NE(read(folder_ + "/second"), content);
}

TEST_F(SecretFile, CreateNeverReplaces) {
  const std::string path = write(kHex64 + "\n", 0600);
  try {
    TableSecret::create(path);
    FAIL() << "replaced " << path;
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("already exists"), std::string::npos) << e.what();
  }
  EXPECT_EQ(read(path), kHex64 + "\n");
}

TEST(SecretPath, FromXdgConfigElseHome) {
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  const char* oldHome = std::getenv("HOME");
  const std::string savedConfig = oldConfig ? oldConfig : "";
  const std::string savedHome = oldHome ? oldHome : "";

  ::setenv("HOME", "/home/op", 1);
  ::setenv("XDG_CONFIG_HOME", "/etc/xdg-op", 1);
  EXPECT_EQ(defaultSecretPath(), "/etc/xdg-op/quorral/table-secret");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(defaultSecretPath(), "/home/op/.config/quorral/table-secret");

  if (oldConfig) ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
  if (oldHome)
    ::setenv("HOME", savedHome.c_str(), 1);
  else
    ::unsetenv("HOME");
}

}  // namespace
}  // namespace quorral::club
