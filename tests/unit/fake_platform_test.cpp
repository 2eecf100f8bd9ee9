// The fake platform's program folder: one of its own per platform, gone with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fake_platform.h"

namespace quorral::testing {
namespace {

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
    std::ofstream(kept / "settings.ini") << "[table]\n";
  }
  EXPECT_FALSE(std::filesystem::exists(kept));
}

}  // namespace
}  // namespace quorral::testing
