// The score board, the running tally and the player-information window: how the table's
// buttons, keys and hovers open and place them, their own clicks and double-clicks as the
// view reports them, the faces and names the seating puts on them, and leaving the table.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "base/gbk.h"
#include "client_fixture.h"
#include "connect/leaving.h"
#include "media/hand_records.h"
#include "media/pop_up_windows.h"
#include "session/dispatcher.h"

namespace quorral::testing {
namespace {

using Columns = std::vector<std::vector<Text>>;
using Kind = MouseEvent::Kind;

// One sitter as Info puts them in a type-20 packet: seat is a one-bit mask (1, 2, 4, 8), and score
// is 64 bits wide, so the 4294967296 given to the third sitter only survives if all eight bytes
// are written and read back.
struct Sitter {
  std::uint8_t seat;
  Text account, displayName, faceCode;
  std::uint8_t sex;
  Text location;
  std::uint64_t score, credit;
  std::uint32_t logins, disconnections, wins, losses;
};

// The user (seat mask 1) and the three others: left, across, right.
const Sitter kSitters[4] = {
    {1, u"alice", u"阿丽", u"w3", 0, u"杭州", 1520, 98, 40, 2, 21, 19},
    {2, u"bob", u"老包", u"m2", 1, u"成都", 300, 100, 7, 0, 3, 4},
    {4, u"cara", u"小卡", u"w1", 0, u"北京", 4294967296ULL, 87, 123456, 17, 60000, 59999},
    {8, u"dan", u"阿丹", u"m5", 1, u"上海", 0, 0, 0, 0, 0, 0},
};

// One board per hand, one inner list per score-board list; SettleHands reads them with at(), so a
// board with fewer than kScoreBoardColumns columns throws instead of saving.
const Columns kHandOne = {{u"底分：2"},        {u"底分：2"},        {u"底分：2"},
                          {u"底分：2"},        {u"最终分：40金币"}, {u"最终分：-40金币"},
                          {u"最终分：40金币"}, {u"最终分：-40金币"}};
// Columns with two rows, one row and none, so the round trip through the hand records must keep
// row counts and empty lists as they were.
const Columns kHandTwo = {{u"扣底：20", u"升级：2"},
                          {u"逃跑"},
                          {},
                          {u"底分：4"},
                          {u"最终分：80金币"},
                          {u"最终分：-80金币"},
                          {u"最终分：80金币"},
                          {u"最终分：-120金币"}};

// Packet text is stored as GBK bytes, so each string is encoded before it is written into its
// field.
void PutText(Packet& packet, Field field, const Text& text) {
  packet.setBytes(field, gbk::encode(text));
}

// Byte 6 is always 1 here, so every sitter is described to a user sitting at mask 1; the position
// each lands in follows from that.
Packet Info(const Sitter& s) {
  Packet packet = ServerPacket(20, {{6, 1}, {226, s.seat}, {64, s.sex}});
  PutText(packet, {16, 32}, s.displayName);
  PutText(packet, {48, 16}, s.faceCode);
  PutText(packet, {72, 8}, s.location);
  std::uint64_t score = s.score, credit = s.credit;
  // Little-endian, low byte first: a score of 1520 (0x05F0) gives byte 80 = 0xF0, byte 81 = 0x05
  // and zeros above; each pass shifts both values right by eight.
  for (std::size_t i = 0; i < 8; ++i, score >>= 8, credit >>= 8) {
    packet[80 + i] = score & 0xFF;
    packet[88 + i] = credit & 0xFF;
  }
  packet.setU32({152, 4}, s.logins);
  packet.setU32({156, 4}, s.disconnections);
  packet.setU32({160, 4}, s.wins);
  packet.setU32({164, 4}, s.losses);
  PutText(packet, {168, 16}, s.account);
  return packet;
}

// Every test starts logged in, with all four sitters seated and the table window's corner at (40,
// 30).
class ResultWindowsTest : public ClientTest {
 protected:
  void SetUp() override {
    LaunchAndLogIn();
    SitDown();
    // A fixed window corner makes the expected screen positions in ExpectCentred and the
    // information-window cases plain sums.
    ctx.MainForm.left = 40;
    ctx.MainForm.top = 30;
  }

  // The packet is handled inside core.enter, as the client handles its own, and a test stops at
  // once if handling ended the client, printing the reason.
  void Dispatch(const Packet& packet) {
    core.enter([&] { DispatchPacket(ctx, packet); });
    ASSERT_FALSE(core.ended()) << core.endReason();
  }
  void SitDown() {
    // The accepted login answer: type 18 with byte 15 set to 1, as the seating tests send it.
    Dispatch(ServerPacket(18, {{15, 1}}));
    for (const Sitter& s : kSitters) Dispatch(Info(s));
    // Four distinct seat masks give four seated players; anything else means an Info packet was
    // refused.
    ASSERT_EQ(ctx.session.seatedCount, 4);
  }

  // Hands as the settlement leaves them: each board in the hand records, one row more in
  // each of the tally's lists, the hand count raised.
  void SettleHands(const std::vector<Columns>& boards) {
    for (const Columns& board : boards) {
      // Pre-increment, so the first hand saved is number 1 and g_iHandNo ends equal to the number
      // of boards.
      const int n = ++ctx.media.g_iHandNo;
      // The settled board is loaded into the live score lists first, because SaveHandRecord takes
      // its record from them.
      for (int i = 0; i < kScoreBoardColumns; ++i) ctx.Score.State[i].rows = board.at(i);
      ASSERT_TRUE(SaveHandRecord(ctx, n, ctx.Score.State));
      // Each Num row is the hand number after eleven spaces, e.g. "           2" for the second
      // hand.
      ctx.Hero.Num.addRow(Text(11, u' ') + fromUtf8(std::to_string(n)));
      // Grade cells are 10·n + i, so hand 2 gives "20" to "23", and no two cells in the tally are
      // alike.
      for (int i = 0; i < 4; ++i) ctx.Hero.Grade[i].addRow(fromUtf8(std::to_string(10 * n + i)));
    }
    // The live lists are emptied after saving, so whatever the board shows later was put there by
    // the code under test, read from the records.
    for (ui::Element* list : ctx.Score.State) list->clearRows();
  }
  // Snapshot of every score-board list's rows, in list order, for comparison with a Columns
  // constant.
  Columns Board() const {
    Columns columns;
    for (const ui::Element* list : ctx.Score.State) columns.push_back(list->rows);
    return columns;
  }

  // All events land at (5, 5) inside the named element; button 1 is the one the move test treats
  // as the left button.
  void Mouse(Kind kind, const std::string& window, const std::string& family, int index = 0,
             int button = 1) {
    core.onMouse({kind, window, family, index, button, 5, 5});
    ASSERT_FALSE(core.ended()) << core.endReason();
  }
  // A click is reported as press, release, then click, in that order.
  void Click(const std::string& window, const std::string& family, int index = 0) {
    Mouse(Kind::Down, window, family, index);
    Mouse(Kind::Up, window, family, index);
    Mouse(Kind::Click, window, family, index);
  }
  // As the view reports a double-click on a tally list: a click, then the second press.
  void DoubleClick(const std::string& family, int index = 0) {
    Click("Hero", family, index);
    Mouse(Kind::Down, "Hero", family, index);
    Mouse(Kind::DoubleClick, "Hero", family, index);
    Mouse(Kind::Up, "Hero", family, index);
  }
  // Any family other than "Num" is taken to be a Grade list; index picks which of the four.
  ui::Element& TallyList(const std::string& family, int index) {
    return family == "Num" ? ctx.Hero.Num : ctx.Hero.Grade[index];
  }
  // Num first, then the four Grade lists, the order the failure messages print in.
  std::vector<ui::Element*> TallyLists() {
    return {&ctx.Hero.Num, &ctx.Hero.Grade[0], &ctx.Hero.Grade[1], &ctx.Hero.Grade[2],
            &ctx.Hero.Grade[3]};
  }

  // Centred over Pic1 in screen terms: with Pic1 1024 wide and a window 400 wide, left = 40 +
  // Pic1.left + 312.
  void ExpectCentred(const ui::WindowModel& window) {
    const MainFormModel& form = ctx.MainForm;
    EXPECT_DOUBLE_EQ(window.left, 40 + form.Pic1.left + (form.Pic1.width - window.width) / 2);
    EXPECT_DOUBLE_EQ(window.top, 30 + form.Pic1.top + (form.Pic1.height - window.height) / 2);
  }
};

TEST_F(ResultWindowsTest, ScoreButtonShowsTheLatestHandCentredAndPutsItAwayAgain) {
  SettleHands({kHandOne, kHandTwo});
  // AnNiu 5 is the score-board button on the table window.
  Click("MainForm", "AnNiu", 5);
  const ScoreModel& board = ctx.Score;
  ASSERT_TRUE(board.visible);
  // Of the two saved hands, the button loads the latest.
  EXPECT_EQ(Board(), kHandTwo);
  ExpectCentred(board);
  EXPECT_EQ(board.opacity, 200);
  EXPECT_FALSE(board.topMost);

  Click("MainForm", "AnNiu", 5);
  EXPECT_FALSE(board.visible);
  EXPECT_EQ(Board(), kHandTwo);  // hidden, not emptied
}

TEST_F(ResultWindowsTest, BeforeTheFirstHandTheBoardOpensEmpty) {
  // No hand settled yet, so no record exists to load.
  Click("MainForm", "AnNiu", 5);
  EXPECT_TRUE(ctx.Score.visible);
  // As many lists as the board has, each with no rows.
  EXPECT_EQ(Board(), Columns(kScoreBoardColumns));
}

TEST_F(ResultWindowsTest, TallyButtonPutsTheBoardAwayAndTogglesTheTallyCentred) {
  SettleHands({kHandOne, kHandTwo});
  Click("MainForm", "AnNiu", 5);
  // AnNiu 6 is the tally button; pressing it while the board is up hides the board.
  Click("MainForm", "AnNiu", 6);
  const HeroModel& tally = ctx.Hero;
  EXPECT_FALSE(ctx.Score.visible);
  ASSERT_TRUE(tally.visible);
  ExpectCentred(tally);
  EXPECT_EQ(tally.opacity, 200);
  EXPECT_FALSE(tally.topMost);
  // At its first showing the latest hand is in view, in every list alike.
  for (const ui::Element* list : {&tally.Num, &tally.Grade[0], &tally.Grade[3]})
    EXPECT_EQ(list->topRow, 1) << list->family << list->index;

  Click("MainForm", "AnNiu", 6);
  EXPECT_FALSE(tally.visible);
  // The second press hides the tally but leaves both hands' rows.
  EXPECT_EQ(tally.Grade[2].rows.size(), 2u);
}

TEST_F(ResultWindowsTest, EachWayOfPuttingTheWindowsAwayKeepsTheirContents) {
  struct Case {
    const char* what;
    std::function<void()> act;
    bool board, tally;  // which the act puts away
  };
  const std::vector<Case> cases = {
      {"board's bar", [&] { Click("Score", "Image1", 0); }, true, false},
      {"board's cross", [&] { Click("Score", "Image1", 1); }, true, false},
      {"tally's bar", [&] { Click("Hero", "Image1", 0); }, false, true},
      {"tally's cross", [&] { Click("Hero", "Image1", 1); }, false, true},
      {"press on the table", [&] { Mouse(Kind::Down, "MainForm", "Pic1", 0, 2); }, true, true},
      {"boss key",
       [&] {
         // F1 is the boss key.
         core.onKey({key::kF1, 0});
       },
       true, true},
      {"hide button", [&] { Click("MainForm", "AnNiu", 4); }, true, true},
  };
  SettleHands({kHandOne});
  // Activates the table once, before any case sends the boss key.
  core.onTableActivated();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a table that is not minimised, whatever the case before left.
    ctx.MainForm.minimised = false;
    Click("MainForm", "AnNiu", 6);
    // Opens the board on the first hand's record, so both windows are up before the act.
    ShowEarlierHand(ctx, 0);
    ASSERT_TRUE(ctx.Score.visible && ctx.Hero.visible);
    c.act();
    // Each act must hide exactly the windows its case names, and no other.
    EXPECT_EQ(ctx.Score.visible, !c.board);
    EXPECT_EQ(ctx.Hero.visible, !c.tally);
    // The board still holds the first hand's record after it is hidden.
    EXPECT_EQ(Board(), kHandOne);
    EXPECT_EQ(ctx.Hero.Num.rows.size(), 1u);
    // Both are put away directly, so the next case's tally press opens the tally rather than
    // toggling it off.
    HideScoreBoard(ctx);
    HideTally(ctx);
  }
}

TEST_F(ResultWindowsTest, OnlyALeftPressOnTheBoardsBackgroundMovesIt) {
  Click("MainForm", "AnNiu", 5);
  // Presses with buttons 2 and 4 on the board's background are ignored.
  Mouse(Kind::Down, "Score", "window", 0, 2);
  Mouse(Kind::Down, "Score", "window", 0, 4);
  EXPECT_FALSE(ctx.Score.moveRequested);
  Mouse(Kind::Down, "Score", "State", 1, 1);  // the lists are not the background
  EXPECT_FALSE(ctx.Score.moveRequested);
  Mouse(Kind::Down, "Score", "window", 0, 1);
  // A button-1 press on the background asks the window manager to move the board.
  EXPECT_TRUE(ctx.Score.moveRequested);
  // The tally stays where it is put.
  Click("MainForm", "AnNiu", 6);
  Mouse(Kind::Down, "Hero", "window", 0, 1);
  EXPECT_FALSE(ctx.Hero.moveRequested);
}

TEST_F(ResultWindowsTest, AClickOnAnyTallyListGivesTheOthersItsRowAndTopRow) {
  SettleHands({kHandOne, kHandTwo, kHandOne});
  Click("MainForm", "AnNiu", 6);
  const struct {
    const char* family;
    int index, row, top;
  } cases[] = {{"Num", 0, 2, 1}, {"Grade", 0, 0, 0}, {"Grade", 3, 1, 2}, {"Num", 0, -1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.family) + std::to_string(c.index));
    // The view has selected the row under the mouse and scrolled as the user did.
    TallyList(c.family, c.index).selected = c.row;
    TallyList(c.family, c.index).topRow = c.top;
    // The click on one list copies its selection and top row onto all five.
    Click("Hero", c.family, c.index);
    for (const ui::Element* list : TallyLists()) {
      EXPECT_EQ(list->selected, c.row) << list->family << list->index;
      EXPECT_EQ(list->topRow, c.top) << list->family << list->index;
    }
  }
  // The wheel moves the top row alone, of all five.
  ctx.Hero.Grade[1].topRow = 2;
  // Only Grade 1's top row was changed before the wheel event.
  Mouse(Kind::Scroll, "Hero", "Grade", 1, 0);
  for (const ui::Element* list : TallyLists()) {
    EXPECT_EQ(list->topRow, 2);
    // Still -1 from the last case: the wheel changed no selection.
    EXPECT_EQ(list->selected, -1);
  }
}

TEST_F(ResultWindowsTest, DoubleClickOnARowShowsThatHandsBoard) {
  SettleHands({kHandOne, kHandTwo});
  Click("MainForm", "AnNiu", 5);
  ASSERT_EQ(Board(), kHandTwo);
  // Image1 index 0 is the board's bar; clicking it hides the board.
  Click("Score", "Image1", 0);
  Click("MainForm", "AnNiu", 6);

  // Rows are counted from 0 and row i holds hand i + 1, so row 0 is the first hand.
  ctx.Hero.Grade[2].selected = 0;
  DoubleClick("Grade", 2);
  EXPECT_TRUE(ctx.Score.visible);
  EXPECT_EQ(Board(), kHandOne);
  // The double-click's first click has already spread the selection to every list.
  for (const ui::Element* list : TallyLists()) EXPECT_EQ(list->selected, 0);

  ctx.Hero.Num.selected = 1;
  // Row 1 is the second hand.
  DoubleClick("Num");
  EXPECT_EQ(Board(), kHandTwo);
}

TEST_F(ResultWindowsTest, DoubleClickWithNoRowSelectedShowsTheBoardUnchanged) {
  SettleHands({kHandOne, kHandTwo});
  Click("MainForm", "AnNiu", 5);
  // Image1 index 1 is the board's cross.
  Click("Score", "Image1", 1);
  Click("MainForm", "AnNiu", 6);
  const double left = ctx.Score.left, top = ctx.Score.top;
  // Grade 1 has no row selected, so no record is loaded.
  DoubleClick("Grade", 1);
  EXPECT_TRUE(ctx.Score.visible);
  EXPECT_EQ(Board(), kHandTwo);
  // Shown where it was, not centred again.
  EXPECT_EQ(ctx.Score.left, left);
  EXPECT_EQ(ctx.Score.top, top);
}

TEST_F(ResultWindowsTest, BoardReopenedFromTheTallyStaysWhereTheUserLeftIt) {
  SettleHands({kHandOne, kHandTwo});
  // Once for the bar (0) and once for the cross (1).
  for (const int corner : {0, 1}) {
    SCOPED_TRACE(corner);
    Click("MainForm", "AnNiu", 5);
    // Dragged away: the view writes where the window manager put it.
    ctx.Score.left = 15;
    ctx.Score.top = 25;
    Click("Score", "Image1", corner);
    ASSERT_FALSE(ctx.Score.visible);
    Click("MainForm", "AnNiu", 6);
    ctx.Hero.Num.selected = 0;
    // Row 0, the first hand, reopens the board from the tally.
    DoubleClick("Num");
    EXPECT_TRUE(ctx.Score.visible);
    EXPECT_EQ(Board(), kHandOne);
    // The place the user dragged it to is kept, not centred again.
    EXPECT_EQ(ctx.Score.left, 15);
    EXPECT_EQ(ctx.Score.top, 25);
    Click("MainForm", "AnNiu", 6);  // the tally away, and the board with it
  }
  // The table's button centres it again.
  Click("MainForm", "AnNiu", 5);
  // Reopened from the table's button, the board is centred again and shows the latest hand.
  ExpectCentred(ctx.Score);
  EXPECT_EQ(Board(), kHandTwo);
}

TEST_F(ResultWindowsTest, ADoubleClickBeforeTheBoardWasEverShownPlacesItOverTheTableArea) {
  SettleHands({kHandOne});
  Click("MainForm", "AnNiu", 6);
  ctx.Hero.Num.selected = 0;
  DoubleClick("Num");
  const ScoreModel& board = ctx.Score;
  // The board was never shown before, so the double-click has to place it.
  const MainFormModel& form = ctx.MainForm;
  ASSERT_TRUE(board.visible);
  EXPECT_EQ(board.opacity, 200);
  // From the table window's corner: its own place is not added on this path.
  EXPECT_DOUBLE_EQ(board.left, form.Pic1.left + (form.Pic1.width - board.width) / 2);
  EXPECT_DOUBLE_EQ(board.top, form.Pic1.top + (form.Pic1.height - board.height) / 2);
  EXPECT_EQ(Board(), kHandOne);
}

TEST_F(ResultWindowsTest, SeatingPutsFacesAndNamesOnBothWindowsAndTheLoginEmptiesTheTotals) {
  for (int p = 0; p < 4; ++p) {
    SCOPED_TRACE(p);
    const int face = ctx.MainForm.Tou[p].pictureId;
    EXPECT_NE(face, 0);
    EXPECT_EQ(ctx.Score.Tou[p].pictureId, face);
    EXPECT_EQ(ctx.Hero.Tou[p].pictureId, face);
    EXPECT_EQ(ctx.Score.ID[p].text, kSitters[p].displayName);
    EXPECT_EQ(ctx.Hero.ID[p].text, kSitters[p].displayName);
  }
  // The faces keep the size of their places on the windows.
  EXPECT_DOUBLE_EQ(ctx.Score.Tou[1].width, 45);
  // The two windows keep different face sizes, so a face does not take its size from the table.
  EXPECT_DOUBLE_EQ(ctx.Hero.Tou[1].width, 41);

  // Totals left from an earlier sitting.
  for (ui::Element* total : ctx.Hero.sunScore) total->text = u"40";
  // A second accepted login answer clears all four totals.
  Dispatch(ServerPacket(18, {{15, 1}}));
  for (const ui::Element* total : ctx.Hero.sunScore) EXPECT_EQ(total->text, u"");
}

TEST_F(ResultWindowsTest, LeavingEmptiesBothWindowsAndTheNextTableStartsAFreshTally) {
  SettleHands({kHandOne, kHandTwo});
  // Running totals for the four positions, which leaving must zero.
  ctx.media.g_curTally = {120, -120, 80, -80};
  for (ui::Element* total : ctx.Hero.sunScore) total->text = u"120";
  Click("MainForm", "AnNiu", 6);
  // Opens the board on the second hand's record, so leaving has both windows up and filled.
  ShowEarlierHand(ctx, 1);

  core.enter([&] { TearDownSession(ctx); });
  const auto expectEmpty = [&] {
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(ctx.Hero.Tou[i].pictureId, 0);
      EXPECT_EQ(ctx.Hero.ID[i].text, u"");
      EXPECT_TRUE(ctx.Hero.Grade[i].rows.empty());
      EXPECT_EQ(ctx.Hero.sunScore[i].text, u"");
      EXPECT_EQ(ctx.Score.Tou[i].pictureId, 0);
      EXPECT_EQ(ctx.Score.ID[i].text, u"");
    }
    EXPECT_TRUE(ctx.Hero.Num.rows.empty());
    EXPECT_EQ(ctx.Hero.Num.selected, -1);
    EXPECT_EQ(Board(), Columns(kScoreBoardColumns));
    // Four zeros.
    EXPECT_EQ(ctx.media.g_curTally, (std::array<std::int64_t, 4>{}));
    // The hand count starts again from 0, so the next settled hand is number 1.
    EXPECT_EQ(ctx.media.g_iHandNo, 0);
  };
  expectEmpty();
  EXPECT_FALSE(ctx.Score.visible);
  EXPECT_FALSE(ctx.Hero.visible);
  core.enter([&] { TearDownSession(ctx); });  // twice is harmless
  expectEmpty();

  // A new sitting at a table, with the same four sitters.
  SitDown();
  ctx.MainForm.minimised = false;
  Click("MainForm", "AnNiu", 6);
  ASSERT_TRUE(ctx.Hero.visible);
  EXPECT_TRUE(ctx.Hero.Num.rows.empty());
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(ctx.Hero.Grade[i].rows.empty());
    EXPECT_EQ(ctx.Hero.sunScore[i].text, u"");
    // The seating refills names, but the rows and totals stay empty.
    EXPECT_EQ(ctx.Hero.ID[i].text, kSitters[i].displayName);
  }
  // The first hand of the new sitting has no record yet: the board opens empty.
  Click("MainForm", "AnNiu", 5);
  // Hand numbering restarts at 0, so no record of the earlier sitting is loaded.
  EXPECT_EQ(Board(), Columns(kScoreBoardColumns));
}

TEST_F(ResultWindowsTest, InformationWindowShowsTheProfileBesideTheAvatar) {
  const MainFormModel& form = ctx.MainForm;
  // The table area's corner on screen: the window's corner plus Pic1's place inside it.
  const double tableLeft = 40 + form.Pic1.left, tableTop = 30 + form.Pic1.top;
  const struct {
    int position;
    double left, top;
    // Name, sex (0 shown as the first label, 1 as the second), location, score, credit, logins,
    // disconnections, wins and losses, in that order.
    std::vector<Text> values;
  } cases[] = {
      {0,
       tableLeft,
       tableTop + 0.42 * form.Pic1.height,
       {u"阿丽", u"女", u"杭州", u"1520", u"98", u"40", u"2", u"21", u"19"}},
      {2,
       tableLeft + 341,
       tableTop + 0.11 * form.Pic1.height,
       {u"小卡", u"女", u"北京", u"4294967296", u"87", u"123456", u"17", u"60000", u"59999"}},
      {1,
       tableLeft,
       tableTop + 0.11 * form.Pic1.height,
       {u"老包", u"男", u"成都", u"300", u"100", u"7", u"0", u"3", u"4"}},
      {3,
       tableLeft + 682,
       tableTop + 0.11 * form.Pic1.height,
       {u"阿丹", u"男", u"上海", u"0", u"0", u"0", u"0", u"0", u"0"}},
  };
  // The expected left offsets are fixed numbers, so they only hold for a table area 1024 wide.
  ASSERT_EQ(form.Pic1.width, 1024);
  const InformationModel& info = ctx.Information;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    // Hovering over a face at position c.position opens its player's window.
    Mouse(Kind::Move, "MainForm", "Tou", c.position, 0);
    ASSERT_TRUE(info.visible);
    std::vector<Text> shown;
    for (const ui::Element* value : info.Inf) shown.push_back(value->text);
    EXPECT_EQ(shown, c.values);
    EXPECT_DOUBLE_EQ(info.left, c.left);
    EXPECT_DOUBLE_EQ(info.top, c.top);
    EXPECT_EQ(info.opacity, 200);
    EXPECT_FALSE(info.topMost);
    EXPECT_EQ(info.Inf[0].fontSize, 12);
    // Moving on to another face while it is up changes nothing; the top bar puts it away.
    Mouse(Kind::Move, "MainForm", "Tou", (c.position + 1) % 4, 0);
    EXPECT_EQ(info.Inf[0].text, c.values[0]);
    // imgDinglan is the top bar.
    Mouse(Kind::Move, "MainForm", "imgDinglan", 0, 0);
    EXPECT_FALSE(info.visible);
  }
  // On the reduced table the user's own stands higher.
  ShowPlayerInformation(ctx, 0, true);
  EXPECT_DOUBLE_EQ(info.top, tableTop + 0.3 * form.Pic1.height);
}

TEST_F(ResultWindowsTest, InformationWindowOnlyForASeatThatHasAPlayer) {
  core.enter([&] {
    // Type 21 is a player leaving, named by account at byte 16.
    DispatchPacket(ctx, [] {
      Packet left = ServerPacket(21);
      PutText(left, {16, 16}, u"dan");
      return left;
    }());
  });
  // Mask 8 sits at position 3 for a user at mask 1, so that seat is now empty.
  ASSERT_EQ(ctx.seating.profiles[3].displayName, u"");
  Mouse(Kind::Move, "MainForm", "Tou", 3, 0);
  EXPECT_FALSE(ctx.Information.visible);
  // The table area and the boss key put it away too.
  Mouse(Kind::Move, "MainForm", "Tou", 1, 0);
  ASSERT_TRUE(ctx.Information.visible);
  // Moving over the table area hides it as well.
  Mouse(Kind::Move, "MainForm", "Pic1", 0, 0);
  EXPECT_FALSE(ctx.Information.visible);
  Mouse(Kind::Move, "MainForm", "Tou", 1, 0);
  // The table is made active before the boss key, as in the case table above.
  core.onTableActivated();
  core.onKey({key::kF1, 0});
  EXPECT_FALSE(ctx.Information.visible);
}

}  // namespace
}  // namespace quorral::testing
