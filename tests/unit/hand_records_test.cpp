// The hand records: the score board of each hand written into "info.qv" in the user's
// data folder, read back for an earlier hand, and gone when the user leaves the table.
#include "media/hand_records.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/gbk.h"
#include "client_fixture.h"
#include "connect/leaving.h"
#include "fake_platform.h"
#include "media/ini_file.h"
#include "media/media_context.h"

namespace quorral::testing {
namespace {

using Columns = std::vector<std::vector<Text>>;

// The score board's eight list boxes State(0..7).
struct Board {
  // The lists are kept in a deque because the Family holds pointers to them, and emplace_back on a
  // deque does not move the elements already added.
  Board() {
    for (int i = 0; i < kScoreBoardColumns; ++i) {
      ui::Element& list = lists.emplace_back();
      list.family = "State";
      list.index = i;
      list.kind = ui::ElementKind::ListBox;
    }
    std::vector<ui::Element*> members;
    for (ui::Element& list : lists) members.push_back(&list);
    State = ui::Family(members);
  }
  void Fill(const Columns& columns) {
    // at() throws if fewer than eight columns are passed.
    for (int i = 0; i < kScoreBoardColumns; ++i) State[i].rows = columns.at(i);
  }
  Columns Rows() const {
    Columns columns;
    for (const ui::Element* list : State) columns.push_back(list->rows);
    return columns;
  }
  std::deque<ui::Element> lists;
  ui::Family State;
};

const Columns kHandOne = {
    {u"底分：2", u"升级：1"}, {u"底分：2"},         {u"底分：2", u"升级：1"}, {u"底分：2"},
    {u"最终分：40金币"},      {u"最终分：-40金币"}, {u"最终分：40金币"},      {u"最终分：-40金币"}};
// Column 1 is empty and the other lengths differ from kHandOne, so loading one hand after the
// other checks that each column both grows and shrinks.
const Columns kHandTwo = {{u"扣底：20", u"底分：4", u"升级：2"},
                          {},
                          {u"扣底：20"},
                          {u"逃跑"},
                          {u"最终分：80金币"},
                          {u"最终分：-80金币"},
                          {u"最终分：80金币"},
                          {u"最终分：-120金币"}};

class HandRecordsTest : public ::testing::Test {
 protected:
  // The file is read in binary mode so that the CRLF line ends and the GBK bytes are compared
  // exactly as written.
  std::string ReadRaw() {
    std::ifstream in(HandRecordPath(ctx), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  void WriteRaw(const std::string& bytes) {
    // The platform never creates the data folder itself, so the raw writer has to make it.
    std::filesystem::create_directories(platform.userDataFolder());
    std::ofstream(HandRecordPath(ctx), std::ios::binary) << bytes;
  }
  void Save(int n, const Columns& columns) {
    Board board;
    board.Fill(columns);
    // An ASSERT inside this helper returns only from the helper, not from the test.
    ASSERT_TRUE(SaveHandRecord(ctx, n, board.State));
  }

  FakePlatform platform;
  MediaContext ctx{platform};
};

TEST_F(HandRecordsTest, TwoHandsAreSavedInTheDataFolderAndReadBackEachAsItWas) {
  Save(1, kHandOne);
  Save(2, kHandTwo);
  EXPECT_EQ(std::filesystem::path(HandRecordPath(ctx)),
            std::filesystem::path(platform.userDataFolder()) / "info.qv");
  EXPECT_FALSE(
      std::filesystem::exists(std::filesystem::path(platform.programFolder()) / "info.qv"));

  Board board;
  LoadHandRecord(ctx, 1, board.State);
  EXPECT_EQ(board.Rows(), kHandOne);
  LoadHandRecord(ctx, 2, board.State);
  EXPECT_EQ(board.Rows(), kHandTwo) << "longer and shorter columns take the new hand's length";
  LoadHandRecord(ctx, 1, board.State);
  EXPECT_EQ(board.Rows(), kHandOne);
}

TEST_F(HandRecordsTest, TheFileHoldsTheKeysOfTheFormatInGbk) {
  Save(12, {{u"甲"}, {}, {}, {}, {}, {}, {}, {u"乙", u"丙"}});
  // Each hand is a [juNum:n] section with a count( i ) line for every one of the eight columns,
  // empty columns included, followed by a count( i )( j ) line for each row, all ending in CRLF.
  const std::string expected =
      "[juNum:12]\r\ncount( 0 )=1\r\ncount( 0 )( 0 )=" + std::string("\xBC\xD7") +
      "\r\ncount( 1 )=0\r\ncount( 2 )=0\r\ncount( 3 )=0\r\ncount( 4 )=0\r\ncount( 5 )=0\r\n"
      "count( 6 )=0\r\ncount( 7 )=2\r\ncount( 7 )( 0 )=\xD2\xD2\r\ncount( 7 )( 1 )=\xB1\xFB\r\n";
  EXPECT_EQ(ReadRaw(), expected);
}

TEST_F(HandRecordsTest, ALineBreakInABoardLineDoesNotCostTheHand) {
  Columns columns = kHandOne;
  // On load, the CR and the LF each come back as a single space.
  columns[2][1] = u"升级\r\n1";
  Save(1, columns);
  Board board;
  LoadHandRecord(ctx, 1, board.State);
  EXPECT_EQ(board.State[2].rows, (std::vector<Text>{u"底分：2", u"升级  1"}));
}

TEST_F(HandRecordsTest, ASecondWriteOfAHandReplacesItsValuesAndLeavesTheOthers) {
  Save(1, kHandOne);
  Save(2, kHandTwo);
  Columns shorter = kHandOne;
  shorter[0] = {u"重来"};
  Save(1, shorter);

  Board board;
  LoadHandRecord(ctx, 1, board.State);
  EXPECT_EQ(board.Rows(), shorter);
  LoadHandRecord(ctx, 2, board.State);
  EXPECT_EQ(board.Rows(), kHandTwo);
  classIniFile file;
  file.INIFileName = HandRecordPath(ctx);
  // The stale second row stays in the file, but the new count( 0 )=1 stops it from being loaded.
  EXPECT_EQ(file.GetIniKey(u"juNum:1", u"count( 0 )( 1 )"), u"升级：1")
      << "a line the new write does not cover stays in the file";
}

TEST_F(HandRecordsTest, WhatTheSectionLacksDecidesHowFarTheBoardChanges) {
  // The load applies columns in order and stops at the first count that is not a usable number, so
  // earlier columns keep their new rows and later ones keep their old rows. For example, a count
  // of 2.9 loads two rows, and then count( 1 )=abc leaves columns 1..7 as they were.
  const Columns before = {{u"a"}, {u"b"}, {u"c"}, {u"d"}, {u"e"}, {u"f"}, {u"g"}, {u"h"}};
  const struct {
    const char* name;
    std::string section;
    Columns expected;
  } cases[] = {
      {"counts for columns 0..4 only",
       "count( 0 )=1\ncount( 0 )( 0 )=x\ncount( 1 )=0\ncount( 2 )=0\ncount( 3 )=0\n"
       "count( 4 )=0\n",
       {{u"x"}, {}, {}, {}, {}, {u"f"}, {u"g"}, {u"h"}}},
      {"a missing or empty line is one space",
       "count( 0 )=3\ncount( 0 )( 1 )=\ncount( 0 )( 2 )=z\n",
       {{u" ", u" ", u"z"}, {u"b"}, {u"c"}, {u"d"}, {u"e"}, {u"f"}, {u"g"}, {u"h"}}},
      {"a count with a fraction is rounded down",
       "count( 0 )=2.9\ncount( 0 )( 0 )=x\ncount( 0 )( 1 )=y\ncount( 1 )=abc\n",
       {{u"x", u"y"}, {u"b"}, {u"c"}, {u"d"}, {u"e"}, {u"f"}, {u"g"}, {u"h"}}},
      {"a count that is no number stops the load", "count( 0 )=abc\ncount( 1 )=0\n", before},
      {"a negative count stops the load", "count( 0 )=-1\n", before},
      {"a count beyond any board stops the load", "count( 0 )=1e9\n", before},
      {"no section at all", "", before},
  };
  for (const auto& c : cases) {
    // The [juNum:2] section comes next so the test can check that its count( 5 ) is never read
    // into hand 1; in the first case, column 5 keeps its f.
    WriteRaw("[juNum:1]\n" + c.section + "[juNum:2]\ncount( 0 )=0\ncount( 5 )=0\n");
    Board board;
    board.Fill(before);
    // The empty-section case loads hand 3, which has no section at all, so the board must stay
    // unchanged.
    LoadHandRecord(ctx, c.section.empty() ? 3 : 1, board.State);
    EXPECT_EQ(board.Rows(), c.expected) << c.name;
  }
}

TEST_F(HandRecordsTest, HandZeroLoadsNothing) {
  Save(1, kHandOne);
  Board board;
  board.Fill(kHandTwo);
  board.State[0].selected = 2;
  // Hand zero changes neither the rows nor the selection.
  LoadHandRecord(ctx, 0, board.State);
  EXPECT_EQ(board.Rows(), kHandTwo);
  EXPECT_EQ(board.State[0].selected, 2);
}

TEST_F(HandRecordsTest, ATruncatedFileKeepsTheEarlierHandsAndTakesTheNextOne) {
  Save(1, kHandOne);
  Save(2, kHandTwo);
  const std::string whole = ReadRaw();
  // Cut inside the second hand, in the middle of a double-byte character.
  const std::size_t cut = whole.find("count( 0 )( 1 )=", whole.find("[juNum:2]")) + 17;
  WriteRaw(whole.substr(0, cut));

  Board board;
  LoadHandRecord(ctx, 1, board.State);
  EXPECT_EQ(board.Rows(), kHandOne);
  LoadHandRecord(ctx, 2, board.State);
  EXPECT_EQ(board.State[0].rows.at(0), u"扣底：20");
  EXPECT_EQ(board.State[0].rows.at(1), u"\uFFFD") << "the character cut in half";
  EXPECT_EQ(board.State[0].rows.at(2), u" ") << "the lines lost read as one space";
  // No count survives for columns 1..7, so they keep hand 1's rows.
  EXPECT_EQ(board.State[1].rows, kHandOne[1]) << "kept from hand 1: no count from here on";

  // A save made after the cut still produces a section that can be read, and the intact hand 1
  // stays readable.
  Save(3, kHandTwo);
  LoadHandRecord(ctx, 1, board.State);
  EXPECT_EQ(board.Rows(), kHandOne);
  LoadHandRecord(ctx, 3, board.State);
  EXPECT_EQ(board.Rows(), kHandTwo);
}

TEST_F(HandRecordsTest, AWriteThatCannotBeMadeIsReportedAndTheBoardStillLoads) {
  // A file stands where the data folder would be made.
  const std::filesystem::path folder = platform.userDataFolder();
  // Because a plain file sits at the folder's path, the folder cannot be created and the save
  // returns false; loading then finds no record and leaves the board as it was.
  std::ofstream(folder) << "not a folder";
  Board board;
  board.Fill(kHandOne);
  EXPECT_FALSE(SaveHandRecord(ctx, 1, board.State));
  LoadHandRecord(ctx, 1, board.State);
  EXPECT_EQ(board.Rows(), kHandOne);
}

class LeavingTheTableTest : public ClientTest {};

TEST_F(LeavingTheTableTest, DeletesTheRecordsAndStartsTheHandsAgainFromOne) {
  LaunchAndLogIn();
  Board board;
  board.Fill(kHandOne);
  ctx.media.g_iHandNo = 2;
  ASSERT_TRUE(SaveHandRecord(ctx, 2, board.State));
  ASSERT_TRUE(std::filesystem::exists(HandRecordPath(ctx)));

  // Tearing down the session deletes the record file and resets the hand number to 0. A second
  // call, with no file left, neither fails nor ends the client.
  TearDownSession(ctx);
  EXPECT_FALSE(std::filesystem::exists(HandRecordPath(ctx)));
  EXPECT_EQ(ctx.media.g_iHandNo, 0);
  TearDownSession(ctx);  // twice is harmless
  EXPECT_FALSE(std::filesystem::exists(HandRecordPath(ctx)));
  EXPECT_FALSE(core.ended()) << core.endReason();
}

}  // namespace
}  // namespace quorral::testing
