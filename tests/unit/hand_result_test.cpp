// The end of a hand: the settlement on the score board, the running tally, the seats' coins
// and levels and the hand records; then the ready step, by the start button or the ready
// clock, and the results the table cannot show.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/gbk.h"
#include "client_fixture.h"
#include "media/hand_records.h"
#include "rules/card.h"
#include "session/dispatcher.h"
#include "table/hand_result_board.h"

namespace quorral::testing {
namespace {

using Lines = std::vector<Text>;

// Seat masks: the user at seat 0 (position 0), bob left, cara across, dan right.
constexpr std::uint8_t kUser = 1, kBob = 2, kCara = 4, kDan = 8;
// Each seat sits down with 1000 coins, which SitDown writes at byte 96; a profile's coins after a
// hand are this plus or minus the hand's total, e.g. 1000 + 200 = 1200 for the win without tax.
constexpr double kStartCoins = 1000;
// The fore colour a board column takes when its block's outcome byte is 1, even when the gain byte
// makes the shown total negative.
constexpr ui::Rgb kRed{255, 0, 0};

// Dash rows in the three widths the board columns use: 24 under the stake line and before a total
// that is not a gain, 23 before a gain's total, 22 closing a role's head.
const Text kDash24(24, u'-');
const Text kDash23(23, u'-');
const Text kDash22(22, u'-');

// One player's 30-byte block of the result packet, as ResultPacket lays it out; the default point
// fields fit 35 + 20 × 2 = 75, and the default is a winner whose 200 coins become 194 when taxed.
// The seat is a one-bit mask. Outcome is 1 won, 0 lost or 2 neither. Gain sets the sign of the
// shown total. Sweep 1 and 2 each add their own line. Role 1, 2 and 4 replace or extend the point
// details, and other values leave them.
struct Block {
  std::uint8_t seat = kUser;
  std::uint8_t tablePoints = 35;
  std::uint8_t kittyPoints = 20;
  std::uint8_t multiplier = 2;
  std::uint16_t totalPoints = 75;
  std::uint8_t counters = 1;
  std::uint8_t role = 0;
  std::uint8_t failedThrows = 0;
  std::uint64_t totalCoins = 200;
  std::uint8_t outcome = 1;
  std::uint8_t gain = 1;
  std::uint64_t finalCoins = 194;
  std::uint8_t sweep = 0;
};

// The whole result packet: the room's stake, the tax flag (1 means no tax line), the coin-unit
// byte, the kitty's rank-and-suit pairs and four blocks. kittyCount lets a case claim a count that
// differs from the cards written.
struct Result {
  std::uint32_t stake = 100;
  std::uint8_t noTax = 1;
  std::uint8_t coinUnit = 1;
  std::vector<wire::CardFace> kitty = {{14, 1}, {2, 8}, {16, 0}, {7, 2}, {9, 4}, {13, 2}};
  std::optional<std::uint8_t> kittyCount;  // the number of cards unless set
  // The user's side wins: the user and cara gain, bob and dan lose.
  std::array<Block, 4> blocks = {
      Block{.seat = kUser},
      Block{.seat = kBob, .totalPoints = 0, .outcome = 0, .gain = 0},
      Block{.seat = kCara},
      Block{.seat = kDan, .totalPoints = 0, .outcome = 0, .gain = 0},
  };
};

// Writes the 64-bit value low byte first into bytes offset to offset + 7, e.g. 200 gives C8 then
// seven zero bytes.
void PutLittleEndian(Packet& packet, std::size_t offset, std::uint64_t value) {
  for (std::size_t i = 0; i < 8; ++i, value >>= 8) packet[offset + i] = value & 0xFF;
}

// Lays out a type-9 packet: the stake big-endian in bytes 8 to 11, the kitty count at 16, kitty
// pairs from 20 (six cards fill 20 to 31), and block m from 36 + 30 × m, so the fourth block ends
// at byte 155. Bytes 26 and 29 of each block are left as ServerPacket made them.
Packet ResultPacket(const Result& r) {
  Packet packet = ServerPacket(9, {{13, r.noTax}, {15, r.coinUnit}});
  // The shift of 24 − 8 × i puts the high byte first: 100 gives 00 00 00 64.
  for (std::size_t i = 0; i < 4; ++i)
    packet[8 + i] = static_cast<std::uint8_t>(r.stake >> (24 - 8 * i));
  // Without an explicit count, the byte holds the number of cards written; the NineKittyCards case
  // sends 9 with six cards behind it.
  packet[16] = r.kittyCount.value_or(static_cast<std::uint8_t>(r.kitty.size()));
  for (std::size_t i = 0; i < r.kitty.size(); ++i) {
    packet[20 + 2 * i] = r.kitty[i].rank;
    packet[21 + 2 * i] = r.kitty[i].suit;
  }
  for (std::size_t m = 0; m < 4; ++m) {
    const Block& b = r.blocks[m];
    const std::size_t at = 36 + 30 * m;
    packet[at + 0] = b.tablePoints;
    packet[at + 1] = b.kittyPoints;
    packet[at + 2] = b.multiplier;
    // Total points go high byte first, so 40000 is sent as 9C 40.
    packet[at + 3] = static_cast<std::uint8_t>(b.totalPoints >> 8);
    packet[at + 4] = static_cast<std::uint8_t>(b.totalPoints & 0xFF);
    packet[at + 5] = b.counters;
    packet[at + 6] = b.role;
    packet[at + 7] = b.failedThrows;
    PutLittleEndian(packet, at + 8, b.totalCoins);
    packet[at + 16] = b.outcome;
    packet[at + 17] = b.gain;
    PutLittleEndian(packet, at + 18, b.finalCoins);
    packet[at + 27] = b.seat;
    packet[at + 28] = b.sweep;
  }
  return packet;
}

// Seats an account at the given seat mask with the start coins. The name is in GBK at bytes 16 and
// 168, and the title at 112 is the one the level labels must keep after every settlement.
Packet SitDown(std::uint8_t seat, const Text& account) {
  Packet packet = ServerPacket(20, {{6, kUser}, {226, seat}, {64, 1}});
  packet.setBytes({16, 32}, gbk::encode(account));
  packet.setBytes({112, 16}, gbk::encode(u"新手"));
  packet.setBytes({168, 16}, gbk::encode(account));
  PutLittleEndian(packet, 96, static_cast<std::uint64_t>(kStartCoins));
  return packet;
}

// A type-23 packet naming a seated account at byte 16. The client answers it with that seat's
// ready mark, OK[position], and it can clear the table before the user's own ready step.
Packet Ready(const Text& account) {
  Packet packet = ServerPacket(23, {{15, 1}});
  packet.setBytes({16, 16}, gbk::encode(account));
  return packet;
}

// The one packet the ready step should send, compared byte for byte; byte 3 = 16 is also how
// ReadyLeavesSent picks it out of everything sent.
Packet ReadyLeave() {
  Packet ready;
  ready[3] = 16;
  ready[6] = kUser;
  ready[15] = 1;
  ready.setU16(kSessionTag, 0x0301);  // the tag of the server's packets
  return ready;
}

// Four players at the table, the last trick of a hand just played.
class HandResultTest : public ClientTest {
 protected:
  // Logs in and seats all four players, then sets the state of a hand whose last trick has just
  // been played, so each test can see what the settlement clears.
  void SetUp() override {
    LaunchAndLogIn();
    ctx.session.g_bLoggedIn = true;
    const std::pair<std::uint8_t, const char16_t*> players[] = {
        {kUser, u"alice"}, {kBob, u"bob"}, {kCara, u"cara"}, {kDan, u"dan"}};
    // All four seats must be filled before any result arrives, since a result naming an empty seat
    // ends the client (the EmptySeat case).
    for (const auto& [seat, name] : players) Receive(SitDown(seat, name));
    ASSERT_EQ(ctx.session.seatedCount, 4);

    // As the hand left the table: running, the play clock up, a speech picture shown.
    ctx.session.g_bHandActive = true;
    // Each of these is checked after the settlement: the pressed button and cleared-table flag go
    // false, the play clock stops, and the speech and shan pictures are hidden.
    ctx.session.g_bTableCleared = true;
    ctx.table.g_bButtonPressed[2] = true;
    ctx.session.playClockRunning = true;
    ctx.MainForm.Time_Img.visible = ctx.MainForm.Number.visible = true;
    ctx.MainForm.Speak[1].visible = true;
    ctx.MainForm.shanImage[0].visible = true;
  }

  // Dispatches one packet inside core.enter; a result the table cannot show leaves core.ended()
  // true, which Settle and BadResults check.
  void Receive(const Packet& packet) {
    core.enter([&] { DispatchPacket(ctx, packet); });
  }
  // Fails the test with the core's end reason when a result meant to be good ends the client.
  void Settle(const Result& result = {}) {
    Receive(ResultPacket(result));
    ASSERT_FALSE(core.ended()) << core.endReason();
  }
  // A full down, up and click on the start button, AnNiu index 2; a press counts only as this
  // whole sequence.
  void ClickStart() {
    for (auto kind : {MouseEvent::Kind::Down, MouseEvent::Kind::Up, MouseEvent::Kind::Click})
      core.onMouse({kind, "MainForm", "AnNiu", 2, 1, 0, 0});
  }
  // Keeps only the sent packets whose byte 3 is 16, the ready packets, so other traffic does not
  // disturb the once-only checks.
  std::vector<Packet> ReadyLeavesSent() {
    std::vector<Packet> of;
    for (const Packet& p : SentPackets())
      if (p[3] == 16) of.push_back(p);
    return of;
  }
  Lines Rows(const ui::Element& list) const { return list.rows; }
  // The file the settlement writes the hand's board to; tests check whether it exists.
  std::filesystem::path RecordFile() { return HandRecordPath(ctx); }
};

// ---- the lines of a column

struct RoleCase {
  const char* name;
  std::uint8_t role;
  std::uint8_t kittyPoints;
  Lines head;  // the lines before the block's dashes
};
// Lets gtest print a case by its name rather than dumping its bytes.
void PrintTo(const RoleCase& c, std::ostream* os) {
  *os << c.name;
}

// The column head for a role that shows the point details: stake, dashes, table points, the given
// kitty points, the multiplier, the total and the counter line from counters = 1.
Lines Details(const Text& kitty) {
  return {u"房间条数：100金币",
          kDash24,
          u"面 上 分：35",
          u"",
          u"底 牌 分：" + kitty,
          u"",
          u"扣底倍数：2",
          u"总    分：75",
          u"",
          u"",
          u"反底次数：1"};
}
// Takes the first list by value, so each call leaves the caller's lines unchanged.
Lines Plus(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class RoleLines : public HandResultTest, public ::testing::WithParamInterface<RoleCase> {};

// Only the user's role and kitty points vary; the user wins without tax, so every column ends in
// the same tail with the 200 total twice.
TEST_P(RoleLines, ColumnOfTheBlock) {
  const RoleCase& c = GetParam();
  Result result;
  result.blocks[0].role = c.role;
  result.blocks[0].kittyPoints = c.kittyPoints;
  Settle(result);
  const Lines tail = {kDash22, u"", u"总分：200金币", kDash23, u"", u"总分：200金币"};
  EXPECT_EQ(Rows(ctx.Score.State[0]), Plus(c.head, tail));
}

// Used by the role heads that replace the point details, which still open with the stake and
// dashes.
const Text kStake = u"房间条数：100金币";
INSTANTIATE_TEST_SUITE_P(
    HandResult, RoleLines,
    ::testing::Values(RoleCase{"NoRole", 0, 20, Details(u"20")},
                      RoleCase{"UnknownRole", 7, 0, Details(u"0")},
                      RoleCase{"DealerWithKittyPoints",
                               1,
                               20,
                               {kStake, kDash24, u" ", u"本局庄家", u" ", u"反底次数：1"}},
                      RoleCase{"DealerStepsDown",
                               2,
                               20,
                               {kStake, kDash24, u" ", u"本局庄家", u" ", u"下庄", u"反底次数：1"}},
                      RoleCase{"NextDealerWithKittyPoints", 4, 20,
                               Plus(Details(u"20"), {u"", u"下局庄家", u"", u""})},
                      RoleCase{"NextDealerWithoutKittyPoints",
                               4,
                               0,
                               {kStake, kDash24, u"", u"下局庄家", u"反底次数：1"}}),
    [](const auto& test) { return std::string(test.param.name); });

// Bob's sweep of 2 and dan's sweep of 1 land at row 9. With no counters, bob's row 10 is blank,
// and three failed throws fill row 12.
TEST_F(HandResultTest, SweepsFailedThrowsAndNoCounters) {
  Result result;
  result.blocks[1].sweep = 2;
  result.blocks[1].counters = 0;
  result.blocks[1].failedThrows = 3;
  result.blocks[3].sweep = 1;
  Settle(result);
  const Lines bob = Rows(ctx.Score.State[1]);
  EXPECT_EQ(bob[9], u"大光");
  EXPECT_EQ(bob[10], u"");
  EXPECT_EQ(bob[12], u"甩牌失败：3次");
  EXPECT_EQ(Rows(ctx.Score.State[3])[9], u"小光");
}

// ---- the result of one player: lines, tally, profile

struct OutcomeCase {
  // One case for cara's block. resultLines is the end of her column, finalLine the list State[4 +
  // position], here State[6], and tally the running sum after one hand.
  const char* name;
  std::uint8_t outcome, gain, noTax;
  std::uint64_t totalCoins, finalCoins;
  Lines resultLines;  // the column from its "总分" line on
  Text finalLine, grade;
  std::int64_t tally;
  std::uint32_t wins, losses;
  double coins;
  bool red;
};
void PrintTo(const OutcomeCase& c, std::ostream* os) {
  *os << c.name;
}

class Outcomes : public HandResultTest, public ::testing::WithParamInterface<OutcomeCase> {};

// The case is cara's, across the table (position 2).
TEST_P(Outcomes, LinesTallyAndProfile) {
  const OutcomeCase& c = GetParam();
  Result result;
  result.noTax = c.noTax;
  // Cara is at position 2, so her block's lists are State[2], Grade[2], Cash[2] and profile 2.
  Block& cara = result.blocks[2];
  cara.outcome = c.outcome;
  cara.gain = c.gain;
  cara.totalCoins = c.totalCoins;
  cara.finalCoins = c.finalCoins;
  Settle(result);

  // Only the tail of the column is compared, because the lines before it depend on the role, not
  // on the outcome.
  const Lines column = Rows(ctx.Score.State[2]);
  ASSERT_GE(column.size(), c.resultLines.size());
  EXPECT_EQ(Lines(column.end() - static_cast<std::ptrdiff_t>(c.resultLines.size()), column.end()),
            c.resultLines);
  EXPECT_EQ(Rows(ctx.Score.State[6]), Lines{c.finalLine});
  EXPECT_EQ(Rows(ctx.Hero.Grade[2]), Lines{c.grade});
  EXPECT_EQ(ctx.media.g_curTally[2], c.tally);
  EXPECT_EQ(ctx.Hero.sunScore[2].text, fromUtf8(std::to_string(c.tally)));
  // Wins and losses count outcomes 1 and 0; outcome 2 leaves both counts and the coins alone,
  // while the tally still takes the −300 (NeitherChangesNoRecord).
  const PlayerProfile& profile = ctx.seating.profiles[2];
  EXPECT_EQ(profile.wins, c.wins);
  EXPECT_EQ(profile.losses, c.losses);
  EXPECT_EQ(profile.coins, c.coins);
  // The cash label shows the coins as a whole number with the unit of coin-unit byte 1.
  EXPECT_EQ(ctx.MainForm.Cash[2].text,
            fromUtf8(std::to_string(static_cast<long>(c.coins))) + u"金币");
  EXPECT_EQ(ctx.Score.State[2].foreColor == kRed, c.red);
}

// The taxed win shows 200 less 3 %, 6 coins, as 194, and the final line, tally and coins (1194)
// all use it. A taxed loss shows no tax line and counts −200 from totalCoins, not finalCoins.
// Coins stop at 0: 1000 − 5000 leaves 0.
INSTANTIATE_TEST_SUITE_P(
    HandResult, Outcomes,
    ::testing::Values(OutcomeCase{"WonNoTax",
                                  1,
                                  1,
                                  1,
                                  200,
                                  194,
                                  {u"总分：200金币", kDash23, u"", u"总分：200金币"},
                                  u"最终分：200金币",
                                  u"200",
                                  200,
                                  1,
                                  0,
                                  1200,
                                  true},
                      OutcomeCase{
                          "WonTaxed",
                          1,
                          1,
                          0,
                          200,
                          194,
                          {u"总分：200金币", kDash23, u"", u"扣税3%", u"", u"总分：194金币"},
                          u"最终分：194金币",
                          u"194",
                          194,
                          1,
                          0,
                          1194,
                          true},
                      OutcomeCase{"WonButLostCoins",
                                  1,
                                  0,
                                  1,
                                  50,
                                  48,
                                  {u"总分：- 50金币", kDash24, u"", u"总分：-50金币"},
                                  u"最终分：-50金币",
                                  u"-50",
                                  -50,
                                  1,
                                  0,
                                  1050,
                                  true},
                      OutcomeCase{"WonNothingShowsNoMinus",
                                  1,
                                  0,
                                  1,
                                  0,
                                  0,
                                  {u"总分： 0金币", kDash24, u"", u"总分：0金币"},
                                  u"最终分：0金币",
                                  u"0",
                                  0,
                                  1,
                                  0,
                                  1000,
                                  true},
                      OutcomeCase{"LostTaxedShowsNoTaxLine",
                                  0,
                                  0,
                                  0,
                                  200,
                                  194,
                                  {u"总分：- 200金币", kDash24, u"", u"", u"", u"总分：- 200金币"},
                                  u"总分：- 200金币",
                                  u"-200",
                                  -200,
                                  0,
                                  1,
                                  800,
                                  false},
                      OutcomeCase{"LostNothing",
                                  0,
                                  0,
                                  1,
                                  0,
                                  0,
                                  {u"总分： 0金币", kDash24, u"", u"总分： 0金币"},
                                  u"总分： 0金币",
                                  u"0",
                                  0,
                                  0,
                                  1,
                                  1000,
                                  false},
                      OutcomeCase{"NeitherChangesNoRecord",
                                  2,
                                  0,
                                  1,
                                  300,
                                  300,
                                  {u"总分：- 300金币", kDash24, u"", u"总分：- 300金币"},
                                  u"总分：- 300金币",
                                  u"-300",
                                  -300,
                                  0,
                                  0,
                                  1000,
                                  false},
                      OutcomeCase{"CoinsNeverBelowZero",
                                  0,
                                  0,
                                  1,
                                  5000,
                                  5000,
                                  {u"总分：- 5000金币", kDash24, u"", u"总分：- 5000金币"},
                                  u"总分：- 5000金币",
                                  u"-5000",
                                  -5000,
                                  0,
                                  1,
                                  0,
                                  false}),
    [](const auto& test) { return std::string(test.param.name); });

// A gain byte to set on the winners' and dan's blocks, the coin-unit byte, and the unit the cash
// label should then show.
struct LevelCase {
  std::uint8_t gain;
  std::uint8_t coinUnit;
  Text cashUnit;
};

// The seats' level labels show the players' titles from their information before the
// hand and after it, won or lost: the gain byte is a flag, not a title.
TEST_F(HandResultTest, LevelLabelsKeepThePlayersTitlesAndMoneyUnitByByte15) {
  // None of these gain values changes a title. Coin-unit 1 shows 金币, while 0 and 2 show 金条.
  const LevelCase cases[] = {
      {1, 1, u"金币"}, {0, 0, u"金条"}, {20, 1, u"金币"}, {39, 2, u"金条"}, {40, 1, u"金币"}};
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(int{c.gain});
    // Several settlements run in one test here, so each one must find every title unchanged by the
    // one before.
    for (int p = 0; p < 4; ++p) ASSERT_EQ(ctx.MainForm.Level[p].text, u"新手") << p;
    Result result;
    result.coinUnit = c.coinUnit;
    // Only winners get the gain byte. Dan is then made outcome 2 with a zero total, so his cash
    // stays 1000 and only its unit changes between cases.
    for (Block& block : result.blocks) block.gain = block.outcome == 1 ? c.gain : 0;
    result.blocks[3].gain = c.gain;
    result.blocks[3].outcome = 2;
    result.blocks[3].totalCoins = 0;
    Settle(result);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(ctx.MainForm.Level[p].text, u"新手") << p;
    EXPECT_EQ(ctx.MainForm.Cash[3].text, u"1000" + c.cashUnit);
  }
}

// PadLeft right-aligns to 12 characters and leaves longer text whole; the tally's hand-number rows
// use it, e.g. eleven spaces and 1.
TEST(HandResultText, Padding) {
  EXPECT_EQ(PadLeft(u"7", 12), u"           7");
  EXPECT_EQ(PadLeft(u"1234567890123", 12), u"1234567890123");
}

// ---- the table after the settlement

TEST_F(HandResultTest, BoardKittyTotalsAndTheWaitForTheNextHand) {
  Result result;
  result.blocks[0].totalPoints = 80;
  result.blocks[2].totalPoints = 75;  // the last block with points sets the hand's total
  Settle(result);
  const MainFormModel& form = ctx.MainForm;

  EXPECT_FALSE(form.shanImage[0].visible);
  EXPECT_FALSE(form.Speak[1].visible);
  EXPECT_FALSE(ctx.session.playClockRunning);
  EXPECT_EQ(ctx.Score.ID[3].foreColor, (ui::Rgb{255, 255, 128}));
  // The six kitty cards sit 90 × 120 at top 297, each 0.22 × 90 = 19.8 px right of the one before,
  // so the sixth is at 400 + 99 = 499.
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const ui::Element& card = form.imgDiPai[i];
    const wire::CardFace& face = result.kitty[static_cast<std::size_t>(i)];
    EXPECT_TRUE(card.visible);
    // The packet sends rank then suit, but MakeCard takes the suit first; the picture comes from
    // the face code of that card.
    EXPECT_EQ(card.pictureId, ctx.media.pictures.cardFaces[static_cast<std::size_t>(
                                  FaceCode(MakeCard(face.suit, face.rank, 0)))]);
    EXPECT_DOUBLE_EQ(card.left, 400 + 0.22 * 90 * i);
    EXPECT_DOUBLE_EQ(card.top, 297);
    EXPECT_DOUBLE_EQ(card.width, 90);
    EXPECT_DOUBLE_EQ(card.height, 120);
  }

  // The hand's total also goes to the detail form's third label, and the first hand gets tally row
  // 1.
  EXPECT_EQ(ctx.hand.g_iTotalPoints, 75);
  EXPECT_EQ(form.labScore.text, u"总分：75");
  EXPECT_EQ(ctx.frmMingXi.lbMingXi[2].text, u"75");
  EXPECT_EQ(Rows(ctx.Hero.Num), Lines{u"           1"});
  EXPECT_EQ(ctx.media.g_iHandNo, 1);

  EXPECT_TRUE(ctx.Score.visible);
  EXPECT_EQ(ctx.Score.opacity, 200);
  // The board is centred over Pic1 in screen coordinates, adding the form's own left.
  EXPECT_DOUBLE_EQ(ctx.Score.left,
                   form.left + form.Pic1.left + (form.Pic1.width - ctx.Score.width) / 2);

  // The settlement ends the hand and starts the 15-second ready clock, showing its picture and
  // number.
  EXPECT_EQ(Rows(form.Sysmsg[0]), Lines{u"游戏将在15秒内开始"});
  EXPECT_FALSE(ctx.session.g_bHandActive);
  EXPECT_FALSE(ctx.session.g_bTableCleared);
  EXPECT_FALSE(ctx.table.g_bButtonPressed[2]);
  EXPECT_TRUE(ctx.session.readyClockRunning);
  EXPECT_EQ(ctx.session.g_iCountdown, 15);
  EXPECT_TRUE(form.Time_Img.visible);
  EXPECT_EQ(form.Number.text, u"15");
}

TEST_F(HandResultTest, TwoHandsMakeTwoTallyRowsTotalsAndRecords) {
  Settle();
  Result second;
  // The designated initializer resets the other fields to Block's defaults, so the user keeps 75
  // points but loses 60 as dealer. Cara and dan keep the first hand's blocks.
  second.blocks[0] = {.seat = kUser, .role = 1, .totalCoins = 60, .outcome = 0, .gain = 0};
  second.blocks[1] = {.seat = kBob, .totalCoins = 60, .outcome = 1, .gain = 1};
  Settle(second);

  EXPECT_EQ(Rows(ctx.Hero.Num), (Lines{u"           1", u"           2"}));
  EXPECT_EQ(Rows(ctx.Hero.Grade[0]), (Lines{u"200", u"-60"}));
  EXPECT_EQ(Rows(ctx.Hero.Grade[1]), (Lines{u"-200", u"60"}));
  // The sums run over both hands: 200 − 60 = 140 for the user, −200 + 60 = −140 for bob.
  EXPECT_EQ(ctx.Hero.sunScore[0].text, u"140");
  EXPECT_EQ(ctx.Hero.sunScore[1].text, u"-140");
  EXPECT_EQ(ctx.media.g_iHandNo, 2);
  // The board shows the second hand alone, without the first hand's winners' red.
  EXPECT_EQ(Rows(ctx.Score.State[4]), Lines{u"总分：- 60金币"});
  EXPECT_NE(ctx.Score.State[0].foreColor, kRed);

  // The second hand's board is copied before loading the records overwrites the lists.
  Lines secondHand[8];
  for (int i = 0; i < 8; ++i) secondHand[i] = Rows(ctx.Score.State[i]);
  LoadHandRecord(ctx, 1, ctx.Score.State);
  EXPECT_EQ(Rows(ctx.Score.State[4]), Lines{u"最终分：200金币"});
  EXPECT_EQ(Rows(ctx.Score.State[0]).front(), u"房间条数：100金币");
  EXPECT_EQ(Rows(ctx.Score.State[0])[2], u"面 上 分：35");
  // Read back, an empty line is one space.
  LoadHandRecord(ctx, 2, ctx.Score.State);
  // The record file gives back an empty line as one space, so the expected lines are rewritten to
  // match.
  for (int i = 0; i < 8; ++i) {
    for (Text& line : secondHand[i])
      if (line.empty()) line = u" ";
    EXPECT_EQ(Rows(ctx.Score.State[i]), secondHand[i]) << i;
  }
}

// In auto play the board is never shown and the ready clock starts at 1, so the ready packet goes
// out once within 2.1 seconds.
TEST_F(HandResultTest, AutoPlayKeepsTheBoardAwayAndDeclaresReadyAfterOneSecond) {
  ctx.session.autoPlay = true;
  Settle();
  EXPECT_FALSE(ctx.Score.visible);
  EXPECT_EQ(ctx.session.g_iCountdown, 1);
  platform.runFor(2100);
  EXPECT_EQ(ReadyLeavesSent(), std::vector<Packet>{ReadyLeave()});
}

TEST_F(HandResultTest, AnUnwritableRecordFileDoesNotStopTheSettlement) {
  // A file where the data folder should be: the record cannot be written.
  std::filesystem::create_directories(RecordFile().parent_path().parent_path());
  std::ofstream(RecordFile().parent_path()) << "not a folder";
  Settle();
  EXPECT_EQ(ctx.media.g_iHandNo, 1);
  EXPECT_TRUE(ctx.session.readyClockRunning);
  EXPECT_FALSE(std::filesystem::exists(RecordFile()));
}

// ---- the ready step

TEST_F(HandResultTest, ReadyClockCountsDownFromFifteenAndDeclaresReady) {
  // At 15 seconds the number reads 0 but nothing is sent; the ready packet goes out on the next
  // second's tick.
  Settle();
  platform.runFor(15000);
  EXPECT_EQ(ctx.MainForm.Number.text, u"0");
  EXPECT_TRUE(ReadyLeavesSent().empty());
  platform.runFor(1100);
  EXPECT_EQ(ReadyLeavesSent(), std::vector<Packet>{ReadyLeave()});
  EXPECT_FALSE(ctx.session.readyClockRunning);
  EXPECT_FALSE(ctx.MainForm.Time_Img.visible);
  EXPECT_TRUE(ctx.MainForm.OK[0].visible);
  // The table was cleared for the next hand, and the new-hand reset ran.
  EXPECT_TRUE(ctx.session.g_bTableCleared);
  EXPECT_FALSE(ctx.MainForm.imgDiPai[0].visible);
  EXPECT_EQ(ctx.hand.g_iTotalPoints, 0);
  // The new-hand reset zeroes the profile count and both indices of the receive ring.
  EXPECT_EQ(ctx.seating.profileCount, 0);
  EXPECT_EQ(ctx.session.RecvRead, 0);
  EXPECT_EQ(ctx.session.RecvWrite, 0);
}

TEST_F(HandResultTest, TheReadyStepIsTakenOnce) {
  // Three routes to the ready step, each settling a new hand first; any mix of clock and presses
  // must send exactly one ready packet.
  struct Way {
    const char* name;
    bool othersReadyFirst;  // their ready marks clear the table before the user's step
    int waitMs;             // before the two presses
  };
  const Way ways[] = {{"two presses", false, 0},
                      {"the clock, then presses", false, 17000},
                      {"the others, the clock, then presses", true, 17000}};
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    // Sent packets are cleared per way, so each way's count starts at zero.
    platform.sent.clear();
    Settle();
    if (way.othersReadyFirst) {
      for (const char16_t* name : {u"bob", u"cara", u"dan"}) Receive(Ready(name));
      ASSERT_TRUE(ctx.session.g_bTableCleared);
    }
    platform.runFor(way.waitMs);
    ClickStart();
    ClickStart();
    platform.runFor(20000);
    EXPECT_EQ(ReadyLeavesSent(), std::vector<Packet>{ReadyLeave()});
  }
}

// A spectator's settlement shows the board message but starts no clock, and neither a press nor 20
// seconds sends a ready packet.
TEST_F(HandResultTest, ASpectatorGetsNoReadyClockAndDeclaresNothing) {
  ctx.session.g_bSpectator = true;
  Settle();
  EXPECT_FALSE(ctx.session.readyClockRunning);
  EXPECT_FALSE(ctx.MainForm.Time_Img.visible);
  ClickStart();
  platform.runFor(20000);
  EXPECT_TRUE(ReadyLeavesSent().empty());
  EXPECT_EQ(Rows(ctx.MainForm.Sysmsg[0]), Lines{u"游戏将在15秒内开始"});
}

// The packets that came in after the settlement and wait for the pump are news of people,
// never moves of the hand: the ready step keeps them, whole or still arriving.
TEST_F(HandResultTest, PacketsWaitingAtTheReadyStepAreKeptWholeOrStillArriving) {
  Settle();
  // Bob's ready waits in the ring (the pump takes it only after a quiet tick) when the
  // user presses the start button.
  platform.serverSends(platform.now() + 5, Bytes(Ready(u"bob")));
  // The press comes 5 ms after bob's bytes arrive, while they still wait unread, so the mark shown
  // later proves the ready step kept them.
  platform.at(platform.now() + 10, [&] { ClickStart(); });
  platform.runFor(500);
  EXPECT_TRUE(ctx.MainForm.OK[1].visible) << "bob's ready mark";

  // Cara's is half in when the clock would press; the rest follows and it is read whole.
  ctx.table.g_bButtonPressed[2] = false;
  ctx.session.g_bTableCleared = false;
  const std::vector<std::uint8_t> cara = Bytes(Ready(u"cara"));
  // The packet is split after 100 bytes: the first part arrives before the press, the rest after
  // it, and the client must join them rather than end.
  platform.serverSends(platform.now() + 5, {cara.begin(), cara.begin() + 100});
  platform.at(platform.now() + 10, [&] { ClickStart(); });
  platform.serverSends(platform.now() + 15, {cara.begin() + 100, cara.end()});
  platform.runFor(500);
  EXPECT_FALSE(core.ended()) << core.endReason();
  EXPECT_TRUE(ctx.MainForm.OK[2].visible);
}

// ---- results the table cannot show

struct BadCase {
  // Spoils either the result about to be sent or the context it meets.
  const char* name;
  void (*spoil)(Result&, Context&);
};
void PrintTo(const BadCase& c, std::ostream* os) {
  *os << c.name;
}

class BadResults : public HandResultTest, public ::testing::WithParamInterface<BadCase> {};

// Each spoiled result must end the client, with "HandResult" in the reason and one return to the
// lobby, before anything changes: no board or tally rows, hand number 0, the play clock's picture
// still up from SetUp, and no record file.
TEST_P(BadResults, EndTheClientBeforeAnythingIsShown) {
  Result result;
  GetParam().spoil(result, ctx);
  Receive(ResultPacket(result));
  EXPECT_TRUE(core.ended());
  EXPECT_NE(core.endReason().find("HandResult"), std::string::npos) << core.endReason();
  EXPECT_EQ(lobbyRestores(), 1);
  for (const ui::Element* list : ctx.Score.State) EXPECT_TRUE(list->rows.empty());
  EXPECT_TRUE(ctx.Hero.Num.rows.empty());
  EXPECT_EQ(ctx.media.g_iHandNo, 0);
  EXPECT_TRUE(ctx.MainForm.Time_Img.visible);
  EXPECT_FALSE(std::filesystem::exists(RecordFile()));
}

INSTANTIATE_TEST_SUITE_P(
    HandResult, BadResults,
    ::testing::Values(
        BadCase{"SevenKittyCards",
                [](Result& r, Context&) {
                  // A seventh card is written at bytes 32 and 33, and the count byte follows the
                  // size to 7.
                  r.kitty.push_back({3, 1});
                }},
        BadCase{"NineKittyCards", [](Result& r, Context&) { r.kittyCount = 9; }},
        BadCase{"KittyCardWithoutFace",
                [](Result& r, Context&) {
                  // A pair of zeros gives the third kitty card no face.
                  r.kitty[2] = {0, 0};
                }},
        BadCase{"SeatZero", [](Result& r, Context&) { r.blocks[3].seat = 0; }},
        BadCase{"TwoSeatsInOneByte", [](Result& r, Context&) { r.blocks[3].seat = 3; }},
        BadCase{"EmptySeat", [](Result&, Context& ctx) { ctx.MainForm.Nid[3].text.clear(); }},
        BadCase{"SeatNamedTwice", [](Result& r, Context&) { r.blocks[3].seat = kBob; }},
        BadCase{"TotalAboveTheHandsTotal",
                [](Result& r, Context&) { r.blocks[2].totalPoints = 40000; }},
        BadCase{"CoinsBeyondTheTally",
                [](Result& r, Context&) { r.blocks[1].totalCoins = std::uint64_t{1} << 63; }},
        BadCase{"TallyWouldOverflow",
                [](Result&, Context& ctx) {
                  // The user's win of 200 would carry this tally past the largest 64-bit value.
                  ctx.media.g_curTally[0] = std::numeric_limits<std::int64_t>::max() - 10;
                }}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace quorral::testing
