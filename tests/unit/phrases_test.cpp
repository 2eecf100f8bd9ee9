// The quick phrases: where the phrase file is found and how its two lists are read.
#include "media/phrases.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/gbk.h"
#include "fake_platform.h"
#include "media/media_context.h"

namespace quorral::testing {
namespace {

// Turns the text into GBK bytes inside a std::string so the phrase file holds the encoded bytes
// the reader has to decode.
std::string Gbk(const Text& text) {
  const std::vector<std::uint8_t> bytes = gbk::encode(text);
  return std::string(bytes.begin(), bytes.end());
}

class QuickPhrasesTest : public ::testing::Test {
 protected:
  void WritePhraseFile(const std::filesystem::path& folder, const std::string& bytes) {
    std::filesystem::create_directories(folder);
    // Binary mode keeps each \r\n and byte exactly as given, so the tests control the line
    // endings.
    std::ofstream(folder / "chat.txt", std::ios::binary) << bytes;
  }

  FakePlatform platform;
  // Members are built in declaration order, so platform exists before the media context that is
  // given it.
  MediaContext ctx{platform};
};

TEST_F(QuickPhrasesTest, WithoutAPhraseFileBothListsAreEmpty) {
  const QuickPhraseLists lists = ReadQuickPhrases(ctx);
  EXPECT_TRUE(lists.List1.empty());
  EXPECT_TRUE(lists.List2.empty());
  // With no file in either folder, the path lookup returns an empty result as well as empty lists.
  EXPECT_EQ(PhraseFilePath(ctx), "");
}

// The section and key names differ only in case ([Chat], NUM, num) yet are read. Values are
// trimmed, so "  你好  " becomes "你好".
TEST_F(QuickPhrasesTest, TheConfigFolderServesWhenTheProgramFolderHasNone) {
  WritePhraseFile(platform.userConfigFolder(),
                  Gbk(u"[Chat]\r\nNUM=2\r\n1=快点吧，等得花儿都谢了\r\n2=  你好  \r\n"
                      u"[chat1]\r\nnum=1\r\n1=合作愉快\r\n"));
  const QuickPhraseLists lists = ReadQuickPhrases(ctx);
  EXPECT_EQ(lists.List1, (std::vector<Text>{u"快点吧，等得花儿都谢了", u"你好"}));
  EXPECT_EQ(lists.List2, (std::vector<Text>{u"合作愉快"}));
}

TEST_F(QuickPhrasesTest, TheProgramFolderComesFirst) {
  WritePhraseFile(platform.userConfigFolder(), "[chat]\nnum=1\n1=from the user\n");
  WritePhraseFile(platform.programFolder(), "[chat]\nnum=1\n1=from the program\n");
  EXPECT_EQ(ReadQuickPhrases(ctx).List1, std::vector<Text>{u"from the program"});
}

TEST_F(QuickPhrasesTest, TheCountIsTheNumberTheTextBeginsWithRoundedHalfToEven) {
  const struct {
    std::string num;
    std::size_t entries;
  } cases[] = {{"2", 2}, {"2.5", 2},  {"3.5", 4}, {"2.6", 3}, {"abc", 0},
               {"", 0},  {"2abc", 2}, {"-3", 0},  {"+1", 1},  {"1000000", kMaxQuickPhrases}};
  for (const auto& c : cases) {
    WritePhraseFile(platform.programFolder(), "[chat]\nnum=" + c.num + "\n1=one\n3=three\n");
    const QuickPhraseLists lists = ReadQuickPhrases(ctx);
    EXPECT_EQ(lists.List1.size(), c.entries) << "num=" << c.num;
    EXPECT_TRUE(lists.List2.empty());
  }
  WritePhraseFile(platform.programFolder(), "[chat]\nnum=4\n1=one\n3=three\n");
  // With num=4 and keys 1 and 3 only, entries 2 and 4 come back empty rather than being dropped.
  EXPECT_EQ(ReadQuickPhrases(ctx).List1, (std::vector<Text>{u"one", u"", u"three", u""}))
      << "a number without its key is an empty entry";
}

// The largest lists the window takes, 1,000 entries of 1,000 characters each, come whole
// and in order from one reading of the file; a later section of the same name and keys
// before any section are not read, as for a single key.
TEST_F(QuickPhrasesTest, TheLongestListsReadWholeAndInOrder) {
  // Key 0 comes before any section, so it must not reach either list.
  std::string bytes = "0=before any section\r\n";
  // The second [chat] here, and the last one below, carry different text. List1 holding only the
  // first section's text shows later duplicates are ignored.
  for (const char* section : {"chat", "chat1", "chat"}) {
    bytes += "[" + std::string(section) + "]\r\nnum=" + std::to_string(kMaxQuickPhrases) + "\r\n";
    for (int k = 1; k <= kMaxQuickPhrases; ++k)
      bytes += std::to_string(k) + "=" + section +
               std::string(997, static_cast<char>('a' + k % 26)) + "\r\n";
  }
  bytes += "[chat]\r\n1=a later chat section\r\n";
  WritePhraseFile(platform.programFolder(), bytes);
  const QuickPhraseLists lists = ReadQuickPhrases(ctx);
  ASSERT_EQ(lists.List1.size(), static_cast<std::size_t>(kMaxQuickPhrases));
  ASSERT_EQ(lists.List2.size(), static_cast<std::size_t>(kMaxQuickPhrases));
  for (int k = 1; k <= kMaxQuickPhrases; ++k) {
    const std::string tail(997, static_cast<char>('a' + k % 26));
    ASSERT_EQ(toUtf8(lists.List1[static_cast<std::size_t>(k - 1)]), "chat" + tail) << k;
    ASSERT_EQ(toUtf8(lists.List2[static_cast<std::size_t>(k - 1)]), "chat1" + tail) << k;
  }
}

}  // namespace
}  // namespace quorral::testing
