// The fake platform's program and user folders: its own per platform, gone with it.
#include "fake_platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace quorral::testing {
namespace {

// The program folder is made on the first call and then returned unchanged, is empty at first, and
// differs between two live platforms.
TEST(FakePlatformFolder, EachPlatformHasItsOwnFolderWhichGoesWithIt) {
  std::filesystem::path kept;
  {
    FakePlatform first;
    FakePlatform second;
    kept = first.programFolder();
    EXPECT_TRUE(std::filesystem::is_directory(kept));
    EXPECT_TRUE(std::filesystem::is_empty(kept));
    EXPECT_EQ(first.programFolder(), kept.string()) << "the folder is made once";
    EXPECT_NE(second.programFolder(), kept.string());
    // The file written inside shows that the folder is removed along with its contents when its
    // platform is destroyed.
    std::ofstream(kept / "settings.ini") << "[table]\n";
  }
  EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST(FakePlatformFolder, TheUserFoldersAreEachPlatformsOwnAndGoWithIt) {
  std::filesystem::path data, config;
  {
    FakePlatform first;
    FakePlatform second;
    data = first.userDataFolder();
    config = first.userConfigFolder();
    // The user folders are only named at first; the test creates them itself so that their removal
    // can be checked.
    EXPECT_FALSE(std::filesystem::exists(data)) << "made by whoever writes there";
    EXPECT_NE(data, config);
    EXPECT_EQ(first.userDataFolder(), data.string());
    EXPECT_NE(second.userDataFolder(), data.string());
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(config);
  }
  EXPECT_FALSE(std::filesystem::exists(data));
  EXPECT_FALSE(std::filesystem::exists(config));
}

}  // namespace
}  // namespace quorral::testing
