// The INI files as the profile functions keep them: names without regard to case, GBK on
// disk, what a missing file, section or key reads as, how a value is written and
// replaced, and what a damaged file gives.
#include "media/ini_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/gbk.h"
#include "fake_platform.h"

namespace quorral::testing {
namespace {

std::string Gbk(const Text& text) {
  const std::vector<std::uint8_t> bytes = gbk::encode(text);
  return std::string(bytes.begin(), bytes.end());
}

class IniFileTest : public ::testing::Test {
 protected:
  IniFileTest() { ini.INIFileName = (folder / "test.ini").string(); }

  void WriteRaw(const std::string& bytes) {
    std::ofstream(ini.INIFileName, std::ios::binary) << bytes;
  }
  std::string ReadRaw() const {
    std::ifstream in(ini.INIFileName, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  FakePlatform platform;
  std::filesystem::path folder = platform.programFolder();
  classIniFile ini;
};

TEST_F(IniFileTest, SectionsAndKeysMatchWithoutRegardToCase) {
  WriteRaw("[Chat]\r\nNum=3\r\n[chat1]\r\nnum=5\r\n");
  EXPECT_EQ(ini.GetIniKey(u"cHAT", u"nUM"), u"3");
  EXPECT_EQ(ini.GetIniKey(u"CHAT1", u"Num"), u"5");

  ASSERT_TRUE(ini.WriteIniKey(u"CHAT", u"NUM", u"4"));
  EXPECT_EQ(ReadRaw(), "[Chat]\r\nNUM=4\r\n[chat1]\r\nnum=5\r\n")
      << "the key is replaced in place, not added a second time";
}

TEST_F(IniFileTest, OnlyLettersOfTheirOwnFoldNotTheTrailByteOfAChineseCharacter) {
  // 丄 is 81 41 and 乤 is 81 61: their trail bytes look like 'A' and 'a'.
  ASSERT_TRUE(ini.WriteIniKey(u"丄", u"k丄", u"one"));
  EXPECT_EQ(ini.GetIniKey(u"丄", u"K丄"), u"one");
  EXPECT_EQ(ini.GetIniKey(u"乤", u"k丄"), u"");
  EXPECT_EQ(ini.GetIniKey(u"丄", u"k乤"), u"");
}

TEST_F(IniFileTest, ChineseTextIsGbkOnDiskAndReadsBackUnchanged) {
  const Text value = u"最终分：-120金币（逃跑）";
  ASSERT_TRUE(ini.WriteIniKey(u"战绩", u"玩家一", value));
  EXPECT_EQ(ini.GetIniKey(u"战绩", u"玩家一"), value);
  EXPECT_EQ(ReadRaw(), "[" + Gbk(u"战绩") + "]\r\n" + Gbk(u"玩家一") + "=" + Gbk(value) + "\r\n");
}

TEST_F(IniFileTest, WhatIsMissingReadsEmpty) {
  EXPECT_EQ(ini.GetIniKey(u"chat", u"num"), u"") << "no file";
  WriteRaw("[chat]\nnum=3\nempty=\nspaced =  two words  \n; num=9\n");
  const struct {
    Text section, key, expected;
  } cases[] = {
      {u"chat", u"num", u"3"},
      {u"chat1", u"num", u""},                 // no such section
      {u"chat", u"count", u""},                // no such key
      {u"chat", u"empty", u""},                // an empty value
      {u"chat", u"spaced", u"two words"},      // spaces around the value do not count
      {u" chat ", u"  spaced", u"two words"},  // nor around the names asked for
      {u"chat", u"; num", u""},                // a comment is no key
  };
  for (const auto& c : cases)
    EXPECT_EQ(ini.GetIniKey(c.section, c.key), c.expected)
        << toUtf8(c.section) << " / " << toUtf8(c.key);
}

TEST_F(IniFileTest, EveryLineEndReads) {
  for (const std::string end : {"\r\n", "\n", "\r"}) {
    WriteRaw("[a]" + end + "x=1" + end + "[b]" + end + "x=2" + end);
    EXPECT_EQ(ini.GetIniKey(u"a", u"x"), u"1");
    EXPECT_EQ(ini.GetIniKey(u"b", u"x"), u"2");
  }
}

TEST_F(IniFileTest, ANewKeyJoinsItsSectionAndOtherLinesStayAsTheyWere) {
  WriteRaw("; made by hand\n[a]\nx=1\n\n[b]\ny=2\n");
  ASSERT_TRUE(ini.WriteIniKey(u"A", u"z", u"3"));
  ASSERT_TRUE(ini.WriteIniKey(u"c", u"w", u"4"));
  EXPECT_EQ(ReadRaw(), "; made by hand\r\n[a]\r\nx=1\r\nz=3\r\n\r\n[b]\r\ny=2\r\n[c]\r\nw=4\r\n");
  ASSERT_TRUE(ini.WriteIniKeys(u"b", {{u"y", u"5"}, {u"v", u"6"}}));
  EXPECT_EQ(ini.GetIniKey(u"b", u"y"), u"5");
  EXPECT_EQ(ini.GetIniKey(u"b", u"v"), u"6");
  EXPECT_EQ(ini.GetIniKey(u"a", u"z"), u"3");
}

TEST_F(IniFileTest, TheFirstSectionAndKeyOfANameAreRead) {
  WriteRaw("[a]\nx=1\nx=2\n[a]\nx=3\ny=4\n");
  EXPECT_EQ(ini.GetIniKey(u"a", u"x"), u"1");
  EXPECT_EQ(ini.GetIniKey(u"a", u"y"), u"") << "only the first section of the name counts";
}

TEST_F(IniFileTest, DeletingRemovesEveryLineOfTheNameAndNothingElse) {
  WriteRaw("[a]\nx=1\ny=2\nX=3\n[b]\nx=4\n[A]\nx=5\n");
  ASSERT_TRUE(ini.DelIniKey(u"a", u"x"));
  EXPECT_EQ(ReadRaw(), "[a]\r\ny=2\r\n[b]\r\nx=4\r\n[A]\r\n");
  ASSERT_TRUE(ini.DelIniSec(u"A"));
  EXPECT_EQ(ReadRaw(), "[b]\r\nx=4\r\n");
  EXPECT_EQ(ini.GetIniKey(u"a", u"y"), u"");

  EXPECT_TRUE(ini.DelIniSec(u"none"));
  EXPECT_TRUE(ini.DelIniKey(u"b", u"none"));
  EXPECT_EQ(ReadRaw(), "[b]\r\nx=4\r\n");
  std::filesystem::remove(ini.INIFileName);
  EXPECT_TRUE(ini.DelIniKey(u"b", u"x")) << "nothing to remove from a missing file";
  EXPECT_FALSE(std::filesystem::exists(ini.INIFileName));
}

TEST_F(IniFileTest, ALongValueIsCutWhereTheBufferEndsNeverInsideACharacter) {
  // 1022 single bytes and then a two-byte character: the character does not fit.
  const Text value = Text(1022, u'x') + u"分";
  ASSERT_TRUE(ini.WriteIniKey(u"a", u"k", value));
  EXPECT_EQ(ini.GetIniKey(u"a", u"k"), Text(1022, u'x'));
  ASSERT_TRUE(ini.WriteIniKey(u"a", u"k", Text(1021, u'x') + u"分"));
  EXPECT_EQ(ini.GetIniKey(u"a", u"k"), Text(1021, u'x') + u"分");
}

TEST_F(IniFileTest, BytesThatAreNotGbkReadAsReplacementAndSurviveOtherWrites) {
  // 81 7F is no GBK character; a lead byte at the end of a line has lost its trail byte.
  const std::string damaged = "[a]\r\nbad=x\x81\x7Fy\r\ncut=z\xC4\r\n";
  WriteRaw(damaged);
  EXPECT_EQ(ini.GetIniKey(u"a", u"bad"), u"x\uFFFDy");
  EXPECT_EQ(ini.GetIniKey(u"a", u"cut"), u"z\uFFFD");
  EXPECT_EQ(ini.GetIniKey(u"a", u"none"), u"");
  ASSERT_TRUE(ini.WriteIniKey(u"b", u"k", u"v"));
  EXPECT_EQ(ReadRaw(), damaged + "[b]\r\nk=v\r\n") << "the damaged lines are kept byte for byte";
}

TEST_F(IniFileTest, ATruncatedFileKeepsWhatItHoldsAndTakesNewWritesAfterIt) {
  WriteRaw("[juNum:1]\r\ncount( 0 )=2\r\ncount( 0 )( 0 )=" + Gbk(u"甲") +
           "\r\n[juNum:2]\r\ncount( 0 )=1\r\ncou");
  EXPECT_EQ(ini.GetIniKey(u"juNum:1", u"count( 0 )( 0 )"), u"甲");
  EXPECT_EQ(ini.GetIniKey(u"juNum:2", u"count( 0 )"), u"1");
  ASSERT_TRUE(ini.WriteIniKey(u"juNum:2", u"count( 0 )( 0 )", u"乙"));
  EXPECT_EQ(ini.GetIniKey(u"juNum:2", u"count( 0 )( 0 )"), u"乙");
  EXPECT_EQ(ini.GetIniKey(u"juNum:1", u"count( 0 )"), u"2");

  // Cut inside a section header: no section, and the next write adds a whole one.
  WriteRaw("[a]\nx=1\n[juNu");
  EXPECT_EQ(ini.GetIniKey(u"juNu", u"x"), u"");
  ASSERT_TRUE(ini.WriteIniKey(u"juNum:3", u"x", u"2"));
  EXPECT_EQ(ini.GetIniKey(u"juNum:3", u"x"), u"2");
  EXPECT_EQ(ini.GetIniKey(u"a", u"x"), u"1");
}

TEST_F(IniFileTest, AFailedWriteIsReportedAndLeavesTheFileAsItWas) {
  // A file where the folder should be: nothing can be written below it, not even by root.
  std::ofstream(folder / "blocked") << "a file";
  classIniFile blocked;
  blocked.INIFileName = (folder / "blocked" / "test.ini").string();
  EXPECT_FALSE(blocked.WriteIniKey(u"a", u"x", u"1"));
  EXPECT_EQ(blocked.GetIniKey(u"a", u"x"), u"");

  // A folder where the file should be cannot be read, so it is not overwritten.
  std::filesystem::create_directory(folder / "folder.ini");
  classIniFile notAFile;
  notAFile.INIFileName = (folder / "folder.ini").string();
  EXPECT_FALSE(notAFile.WriteIniKey(u"a", u"x", u"1"));
  EXPECT_TRUE(std::filesystem::is_directory(notAFile.INIFileName));

  classIniFile noPath;
  EXPECT_FALSE(noPath.WriteIniKey(u"a", u"x", u"1"));
}

// Another local user may plant a link or a file beside the record under the name a
// writer would pick for its new copy; the write neither follows nor moves it, and the
// record still lands in the file itself.
TEST_F(IniFileTest, AWriteLeavesWhatIsPlantedBesideTheFileAlone) {
  const std::filesystem::path file = ini.INIFileName;
  const std::filesystem::path victim = folder / "victim.txt";
  std::ofstream(victim) << "not the record";
  std::filesystem::create_symlink(victim, file.string() + ".new");
  std::ofstream(file.string() + ".tmp") << "a planted file";
  WriteRaw("[a]\r\nx=1\r\n");

  ASSERT_TRUE(ini.WriteIniKey(u"a", u"y", u"2"));
  EXPECT_EQ(ReadRaw(), "[a]\r\nx=1\r\ny=2\r\n");
  EXPECT_FALSE(std::filesystem::is_symlink(file));
  std::ifstream victimIn(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victimIn), {}), "not the record");
  EXPECT_TRUE(std::filesystem::is_symlink(file.string() + ".new"));
  EXPECT_EQ(std::filesystem::read_symlink(file.string() + ".new"), victim);
  std::ifstream plantedIn(file.string() + ".tmp");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(plantedIn), {}), "a planted file");
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::others_all,
            std::filesystem::perms::none)
      << "the record is the user's own";

  // A planted regular file of the same name is neither truncated nor moved over it.
  std::filesystem::remove(file.string() + ".new");
  std::ofstream(file.string() + ".new") << "another planted file";
  ASSERT_TRUE(ini.WriteIniKey(u"a", u"z", u"3"));
  EXPECT_EQ(ini.GetIniKey(u"a", u"z"), u"3");
  std::ifstream newIn(file.string() + ".new");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(newIn), {}), "another planted file");
}

// A write that runs out of room half way (the file-size limit stands in for a full disk,
// and holds for root too) keeps the old file and leaves no stray copy beside it.
TEST_F(IniFileTest, AWriteCutShortKeepsTheOldFileWhole) {
  const std::string old = "[a]\r\nx=1\r\n";
  WriteRaw(old);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written = ini.WriteIniKey(u"a", u"long", std::u16string(200, u'v'));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, savedSignal);

  EXPECT_FALSE(written);
  EXPECT_EQ(ReadRaw(), old);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"test.ini"});
}

TEST_F(IniFileTest, NamesAndValuesThatCannotStandOnOneLineAreRefused) {
  WriteRaw("[a]\nx=1\n");
  const struct {
    Text section, key, value;
  } cases[] = {
      {u"a]", u"x", u"1"},   {u"", u"x", u"1"},    {u"a", u"", u"1"},
      {u"a", u"x=y", u"1"},  {u"a", u"[x]", u"1"}, {u"a", u";x", u"1"},
      {u"a", u"x", u"1\n2"}, {u"a\r", u"x", u"1"}, {u"  ", u"x", u"1"},
  };
  for (const auto& c : cases)
    EXPECT_FALSE(ini.WriteIniKey(c.section, c.key, c.value))
        << toUtf8(c.section) << " / " << toUtf8(c.key) << " / " << toUtf8(c.value);
  EXPECT_FALSE(ini.WriteIniKeys(u"a", {{u"y", u"2"}, {u"z=", u"3"}})) << "all or nothing";
  EXPECT_EQ(ReadRaw(), "[a]\nx=1\n");
}

}  // namespace
}  // namespace quorral::testing
