// The files the build puts beside the client, checked where the client looks for them:
// "common" next to the program folder with every sound of the catalogue, chat.txt in the
// program folder as the client reads it, and every phrase spoken in each of the eight
// voices under the name the client builds for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "base/text.h"
#include "media/ini_file.h"
#include "wav_reader.h"

namespace quorral::testing {
namespace {

const std::filesystem::path kCommon = QUORRAL_COMMON_DIR;
const std::filesystem::path kProgramFolder = QUORRAL_PROGRAM_DIR;

void ExpectAudibleWav(const std::filesystem::path& path) {
  SCOPED_TRACE(path.string());
  ASSERT_TRUE(std::filesystem::is_regular_file(path));
  const WavSound sound = ReadWavFile(path);
  ASSERT_EQ(sound.error, "");
  EXPECT_GT(sound.Seconds(), 0.02);
  EXPECT_GT(sound.PeakMagnitude(), 3277);
}

TEST(CommonFolder, SitsBesideTheProgramFolderWithEverySoundTheClientPlays) {
  EXPECT_EQ(std::filesystem::weakly_canonical(kProgramFolder / ".." / "common"),
            std::filesystem::weakly_canonical(kCommon));
  for (const char* path :
       {"music/majiang.wav", "music/tishi.wav", "pk/sys020.wav", "pk/sys030.wav", "pk/sys110.wav",
        "pk/sys070.wav", "pk/sys121.wav", "pk/sys150.wav", "voices/sys010.wav"})
    ExpectAudibleWav(kCommon / path);
}

struct PhraseList {
  Text section;
  char group;  // the phrase group character that names the list's voice files
};
constexpr PhraseList kLists[] = {{u"chat", 'a'}, {u"chat1", 'b'}};

int EntryCount(const classIniFile& file, const Text& section) {
  return std::stoi(toUtf8(file.GetIniKey(section, u"num")));
}

TEST(PhraseFile, ReadsInTheProgramFolderAsChineseText) {
  classIniFile file;
  file.INIFileName = (kProgramFolder / "chat.txt").string();
  for (const PhraseList& list : kLists) {
    SCOPED_TRACE(toUtf8(list.section));
    const int count = EntryCount(file, list.section);
    EXPECT_GE(count, 5);
    for (int k = 1; k <= count; ++k) {
      const Text phrase = file.GetIniKey(list.section, fromUtf8(std::to_string(k)));
      SCOPED_TRACE(toUtf8(phrase));
      ASSERT_FALSE(phrase.empty());
      // A file that is not code page 936 reads as replacement characters.
      EXPECT_EQ(phrase.find(u'\uFFFD'), Text::npos);
      EXPECT_TRUE(std::any_of(phrase.begin(), phrase.end(),
                              [](char16_t c) { return c >= 0x4E00 && c <= 0x9FFF; }));
    }
  }
}

TEST(SpokenPhrases, EveryPhraseHasAFileForEachVoiceOfTheTable) {
  if (!QUORRAL_SPOKEN_PHRASES) GTEST_SKIP() << "built without espeak-ng";
  classIniFile file;
  file.INIFileName = (kProgramFolder / "chat.txt").string();
  // "v" + voice set "27" + voice code + sex + voice sex code (2 female, 3 male) + group +
  // phrase number, as the chat line names the file it plays.
  for (const PhraseList& list : kLists) {
    for (int k = 1; k <= EntryCount(file, list.section); ++k)
      for (const char* voice : {"10", "20", "30", "40"})
        for (const char* sex : {"02", "13"})
          ExpectAudibleWav(
              kCommon / "tianjin" /
              (std::string("v27") + voice + sex + list.group + std::to_string(k) + ".wav"));
  }
}

}  // namespace
}  // namespace quorral::testing
