#include "club/open_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>

#include "temp_folder.h"

namespace quorral::club {
namespace {

using testing::TempFolder;

// Sets an environment variable for the test's length and puts back what was there.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(OpenStoreTest, DisplayedLocationsHoldNoPassword) {
  const struct {
    const char* location;
    const char* shown;
  } cases[] = {
      {"postgresql://club:s3cret@db.example:5432/quorral",
       "postgresql://club:***@db.example:5432/quorral"},
      {"postgres://club:p%40ss@db/quorral?sslmode=require",
       "postgres://club:***@db/quorral?sslmode=require"},
      {"postgresql://club:p@ss@db/quorral", "postgresql://club:***@db/quorral"},
      {"postgresql:///quorral?host=/run/pg&password=s3cret&user=club",
       "postgresql:///quorral?host=/run/pg&password=***&user=club"},
      {"postgresql:///quorral?password=s3cret", "postgresql:///quorral?password=***"},
      {"postgresql://club@db/quorral?port=5433", "postgresql://club@db/quorral?port=5433"},
      {"/var/lib/quorral/a:b@c.sqlite", "/var/lib/quorral/a:b@c.sqlite"},
  };
  for (const auto& c : cases) EXPECT_EQ(locationForDisplay(c.location), c.shown);
}

TEST(OpenStoreTest, DefaultPathFollowsTheDataHome) {
  {
    ScopedEnvironment data("XDG_DATA_HOME", "/srv/data");
    ScopedEnvironment home("HOME", "/home/player");
    EXPECT_EQ(defaultStorePath(), "/srv/data/quorral/accounts.sqlite");
  }
  for (const char* dataHome : {static_cast<const char*>(nullptr), "", "relative/data"}) {
    ScopedEnvironment data("XDG_DATA_HOME", dataHome);
    ScopedEnvironment home("HOME", "/home/player");
    EXPECT_EQ(defaultStorePath(), "/home/player/.local/share/quorral/accounts.sqlite");
  }
}

TEST(OpenStoreTest, MakesOnlyTheDefaultFolder) {
  TempFolder folder;
  ScopedEnvironment data("XDG_DATA_HOME", folder.path().c_str());
  ASSERT_NE(openStore(defaultStorePath()), nullptr);
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "quorral" / "accounts.sqlite"));

  const auto mistyped = folder.path() / "no-such-folder" / "accounts.sqlite";
  EXPECT_THROW(openStore(mistyped.string()), StoreError);
  EXPECT_FALSE(std::filesystem::exists(mistyped.parent_path()));
}

TEST(OpenStoreTest, ANewSqliteFileIsTheOwnersAlone) {
  // It holds the password hashes.
  testing::TempFolder folder;
  const std::filesystem::path file = folder.path() / "club.sqlite";
  openStore(file.string());
  const auto permissions = std::filesystem::status(file).permissions();
  EXPECT_EQ(permissions & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
}

TEST(OpenStoreTest, PostgresFailureNamesTheServerButNotThePassword) {
  TempFolder folder;
  const std::string uri = "postgresql://club:s3cret@/quorral?host=" + folder.path().string() +
                          "&port=1&password=s3cret";
  try {
    openStore(uri);
    FAIL() << "connected to a server that is not there";
  } catch (const StoreError& error) {
    const std::string text = error.what();
    EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
    EXPECT_NE(text.find("postgresql://club:***@/quorral"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace quorral::club
