/*
 * Settles a finished hand from the server's result. PlanSettlement checks the whole message first:
 * the kitty count and faces, one distinct occupied seat per block, the point range and tally
 * overflow. It also works out each block's coin figure and tally change. ShowHandResult then fills
 * the score columns, kitty row, tallies, profiles and hand number, shows the board, starts the
 * ready clock and plays the end sound. CheckHandResult runs the same checks alone, so a bad result
 * is refused before any state is touched.
 */
#include "table/hand_result_board.h"

#include <array>
#include <cstdio>
#include <limits>
#include <string>

#include "base/checked_index.h"
#include "base/errors.h"
#include "media/hand_records.h"
#include "media/picture_loader.h"
#include "media/sound.h"
#include "media/window_conventions.h"
#include "rules/card.h"
#include "table/markers.h"
#include "table/seats.h"
#include "table/table_buttons.h"
#include "table/table_context.h"

namespace quorral {

namespace {

constexpr int kPlayers = 4;
constexpr int kHandNumberWidth = 12;
constexpr int kReadySeconds = 15;
constexpr int kWarningSeconds = 6;
constexpr int kHandEndVolume = 3000;
constexpr std::uint8_t kWon = 1;
constexpr std::uint8_t kLost = 0;
// A gain byte of 1 marks a block whose coins are added to the running tally.
constexpr std::uint8_t kGains = 1;
// A noTax byte of 0 means the tax was taken from the winners.
constexpr std::uint8_t kTaxTaken = 0;
constexpr std::uint8_t kCoins = 1;

constexpr ui::Rgb kWinnerColour{255, 0, 0};  // &HFF
constexpr ui::Rgb kRed{255, 0, 0};
constexpr ui::Rgb kGreen{0, 255, 0};

// These are separators: 24 dashes after the stake line and after a loss, 22 after a block's
// figures, and 23 after a gain.
const Text kStakeDashes(24, u'-');
const Text kBlockDashes(22, u'-');
const Text kGainDashes(23, u'-');

// What the result does to the player of each block, worked out before anything is shown.
struct BlockPlan {
  int position = 0;
  std::uint64_t coins = 0;  // the figure of the result lines: after tax for a taxed winner
  // The signed amount ShowBlock adds to the seat's running tally, already checked not to overflow.
  std::int64_t tallyChange = 0;
};
using Plan = std::array<BlockPlan, kPlayers>;

Text Decimal(std::uint64_t number) {
  return fromUtf8(std::to_string(number));
}
Text Decimal(std::int64_t number) {
  return fromUtf8(std::to_string(number));
}
Text Decimal(int number) {
  return fromUtf8(std::to_string(number));
}
// The profile's coins are whole numbers kept in a double.
Text CoinText(double coins) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", coins);
  return fromUtf8(text);
}

bool Won(const wire::ResultBlock& block) {
  return block.outcome == kWon;
}

// Both the face check in PlanSettlement and the pictures in ShowKitty go through this, so the face
// that was checked is the face that is shown.
int KittyFace(const wire::CardFace& card) {
  return FaceCode(MakeCard(card.suit, card.rank, 0));
}

// The figure of the block's result lines: the final result (after tax) replaces the total
// for a winner the tax was taken from.
std::uint64_t ResultCoins(const wire::HandResult& result, const wire::ResultBlock& block) {
  // For example, a winner with noTax 0, total 100 and final 97 shows 97, while a loser always
  // shows its total.
  return Won(block) && result.noTax == kTaxTaken ? block.finalCoins : block.totalCoins;
}

// A winner with gains adds the figure to the running total; everybody else takes it off.
bool AddsToTally(const wire::ResultBlock& block) {
  return Won(block) && block.gain == kGains;
}

Plan PlanSettlement(const TableContext& ctx, const wire::HandResult& result) {
  // The number of kitty pictures bounds how many kitty cards a result may announce.
  const int kittyPictures = ctx.MainForm.imgDiPai.size();
  if (result.kittyCount > kittyPictures)
    throw RunTimeError("HandResult: " + std::to_string(result.kittyCount) +
                       " kitty cards, more than the " + std::to_string(kittyPictures) +
                       " the kitty display shows");
  for (const wire::CardFace& card : result.kitty)
    if (!FaceCodeHasPicture(KittyFace(card)))
      throw RunTimeError("HandResult: a kitty card without a face (rank " +
                         std::to_string(card.rank) + ", suit " + std::to_string(card.suit) + ")");

  Plan plan;
  // Marks the screen positions already claimed, so a second block naming the same seat is refused.
  std::array<bool, kPlayers> named{};
  for (int m = 0; m < kPlayers; ++m) {
    const wire::ResultBlock& block = result.players[static_cast<std::size_t>(m)];
    // The mask must name exactly one seat before it is turned into a screen position.
    if (!IsSeatMask(block.seat))
      throw RunTimeError("HandResult: block " + std::to_string(m) + " names seat mask " +
                         std::to_string(block.seat) + ", not one seat");
    const int p = ScreenPositionOfSeat(ctx.rules, block.seat);
    if (!SeatShowsPlayer(ctx, p))
      throw RunTimeError("HandResult: block " + std::to_string(m) + " names seat " +
                         std::to_string(block.seat) + ", where nobody sits");
    if (named[static_cast<std::size_t>(p)])
      throw RunTimeError("HandResult: two blocks name seat " + std::to_string(block.seat));
    named[static_cast<std::size_t>(p)] = true;
    // The total must fit an int16, since ShowBlock stores a positive total in the hand's
    // g_iTotalPoints.
    if (block.totalPoints > std::numeric_limits<std::int16_t>::max())
      throw RunTimeError("HandResult: a total of " + std::to_string(block.totalPoints) +
                         " points, more than the hand's total holds");

    BlockPlan& entry = plan[static_cast<std::size_t>(m)];
    entry.position = p;
    entry.coins = ResultCoins(result, block);
    // The figure must fit an int64, and adding it (for a winner with gains) or subtracting it (for
    // everyone else) must not overflow. The builtins report overflow instead of wrapping. For
    // example, a tally of 50 and a loser's 30 give after 20 and a change of -30.
    const std::int64_t tally = ctx.media.g_curTally[static_cast<std::size_t>(p)];
    std::int64_t after = 0;
    const bool fits =
        entry.coins <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) &&
        !(AddsToTally(block)
              ? __builtin_add_overflow(tally, static_cast<std::int64_t>(entry.coins), &after)
              : __builtin_sub_overflow(tally, static_cast<std::int64_t>(entry.coins), &after));
    if (!fits)
      throw RunTimeError("HandResult: " + std::to_string(entry.coins) + " coins at seat " +
                         std::to_string(block.seat) + ", more than the running tally holds");
    entry.tallyChange = after - tally;
  }
  return plan;
}

Text StakeLine(const wire::HandResult& result) {
  return u"房间条数：" + Decimal(std::uint64_t{result.stake}) + u"金币";
}
Text CountersLine(const wire::ResultBlock& block) {
  return block.counters != 0 ? u"反底次数：" + Decimal(int{block.counters}) : Text();
}
// "总分：- v金币", or "总分： 0金币" for nothing lost.
Text LossLine(std::uint64_t coins) {
  return (coins != 0 ? u"总分：- " : u"总分： ") + Decimal(coins) + u"金币";
}

void ShowKitty(TableContext& ctx, const wire::HandResult& result) {
  MainFormModel& form = ctx.MainForm;
  const double sx = ctx.table.g_fScaleX, sy = ctx.table.g_fScaleY;
  ui::Element& first = form.imgDiPai[0];
  // The first picture anchors the row, and each later card steps right by 0.22 of its scaled
  // width. At scale 1 the third card's left is 400 + 0.22 × 90 × 2 = 439.6.
  first.moveTo(400 * sx, 297 * sx);
  for (std::size_t i = 0; i < result.kitty.size(); ++i) {
    ui::Element& card = form.imgDiPai[static_cast<int>(i)];
    card.stretch = true;
    LoadPicture(ctx, card,
                At(ctx.media.pictures.cardFaces, KittyFace(result.kitty[i]), "the card faces"));
    // The size is set before the move, so the step uses this card's scaled width.
    card.width = 90 * sx;
    card.height = 120 * sy;
    card.moveTo(first.left + 0.22 * card.width * static_cast<double>(i), first.top);
    card.visible = true;
    form.bringToFront(card);
  }
}

// The dealer lines of the role selector; they may replace what the column showed so far.
void AddRoleLines(const wire::HandResult& result, const wire::ResultBlock& block,
                  ui::Element& column) {
  // Clears the column and writes the stake line and dashes again, which drops the figure rows
  // ShowBlock has added so far.
  const auto restart = [&] {
    column.clearRows();
    column.addRow(StakeLine(result));
    column.addRow(kStakeDashes);
  };
  // Roles 1 and 2 rebuild the column with the 本局庄家 lines, and role 2 adds 下庄 under them. Role 4
  // writes 下局庄家. Any other role adds nothing.
  switch (block.role) {
    case 1:
      restart();
      for (const Text& line : {Text(u" "), Text(u"本局庄家"), Text(u" ")}) column.addRow(line);
      column.addRow(CountersLine(block));
      break;
    case 2:
      restart();
      for (const Text& line : {Text(u" "), Text(u"本局庄家"), Text(u" "), Text(u"下庄")})
        column.addRow(line);
      column.addRow(CountersLine(block));
      break;
    case 4:
      // With kitty points, the 下局庄家 lines are appended below the figures and the column is not
      // rebuilt.
      if (block.kittyPoints != 0) {
        for (const Text& line : {Text(), Text(u"下局庄家"), Text(), Text()}) column.addRow(line);
      } else {
        restart();
        column.addRow(Text());
        column.addRow(u"下局庄家");
        column.addRow(CountersLine(block));
      }
      break;
    default: break;
  }
}

void ShowBlock(TableContext& ctx, const wire::HandResult& result, const wire::ResultBlock& block,
               const BlockPlan& plan) {
  const int p = plan.position;
  const std::size_t at = static_cast<std::size_t>(p);
  // Position p owns column p, its final-result column p+4, and its own grade list.
  ui::Element& column = ctx.Score.State[p];
  ui::Element& finalColumn = ctx.Score.State[p + kPlayers];
  ui::Element& grade = ctx.Hero.Grade[p];

  column.addRow(u"面 上 分：" + Decimal(int{block.tablePoints}));
  column.addRow(Text());
  column.addRow(u"底 牌 分：" + Decimal(int{block.kittyPoints}));
  column.addRow(Text());
  column.addRow(u"扣底倍数：" + Decimal(int{block.kittyMultiplier}));
  column.addRow(u"总    分：" + Decimal(int{block.totalPoints}));
  column.addRow(Text());
  column.addRow(block.sweep == 2 ? u"大光" : block.sweep == 1 ? u"小光" : u"");
  // Only a positive total overwrites the hand's total points; zero or less leaves the earlier
  // value.
  if (block.totalPoints > 0) ctx.hand.g_iTotalPoints = static_cast<std::int16_t>(block.totalPoints);
  column.addRow(CountersLine(block));
  AddRoleLines(result, block, column);
  column.addRow(kBlockDashes);
  column.addRow(block.failedThrows != 0 ? u"甩牌失败：" + Decimal(int{block.failedThrows}) + u"次"
                                        : Text());

  // The first coin figure is the block's total before tax, and its sign depends only on the gain
  // flag; the lines below show the planned figure.
  const std::uint64_t total = block.totalCoins;
  if (block.gain == kGains) {
    column.addRow(u"总分：" + Decimal(total) + u"金币");
    column.addRow(kGainDashes);
  } else {
    column.addRow(LossLine(total));
    column.addRow(kStakeDashes);
  }

  const std::uint64_t v = plan.coins;
  if (Won(block)) {
    column.foreColor = kWinnerColour;
    column.addRow(Text());
    if (result.noTax == kTaxTaken) {
      column.addRow(u"扣税3%");
      column.addRow(Text());
    }
    if (AddsToTally(block) || v == 0) {
      // Nothing lost is shown without a minus sign.
      column.addRow(u"总分：" + Decimal(v) + u"金币");
      finalColumn.addRow(u"最终分：" + Decimal(v) + u"金币");
      grade.addRow(Decimal(v));
    } else {
      // For example, a winner without gains and a figure of 20 reads as minus 20 in all three
      // places.
      column.addRow(u"总分：-" + Decimal(v) + u"金币");
      finalColumn.addRow(u"最终分：-" + Decimal(v) + u"金币");
      grade.addRow(u"-" + Decimal(v));
    }
  } else {
    column.addRow(Text());
    // Two blank rows take the place of the tax lines, so a loser's rows line up with a taxed
    // winner's.
    if (result.noTax == kTaxTaken) {
      column.addRow(Text());
      column.addRow(Text());
    }
    column.addRow(LossLine(v));
    finalColumn.addRow(LossLine(v));
    grade.addRow(v != 0 ? u"-" + Decimal(v) : Decimal(v));
  }
  std::int64_t& tally = ctx.media.g_curTally[at];
  // The change was checked for overflow in PlanSettlement, so it is applied as is.
  tally += plan.tallyChange;
  ctx.Hero.sunScore[p].text = Decimal(tally);

  PlayerProfile& profile = ctx.seating.profiles[at];
  // An outcome other than won or lost leaves the record and coins alone.
  if (block.outcome == kWon) {
    ++profile.wins;
    profile.coins += static_cast<double>(v);
  } else if (block.outcome == kLost) {
    ++profile.losses;
    profile.coins -= static_cast<double>(v);
  }
  // A loss never leaves coins below zero; for example, 10 coins and a loss of 30 end at 0.
  if (profile.coins < 0) profile.coins = 0;

  // The seat's level label keeps the player's title from the player's information: the
  // gain byte is a flag (1 for the winners), and read as a title index it gave every
  // winner "第二级".
  ctx.MainForm.Cash[p].text =
      CoinText(profile.coins) + (result.coinUnit == kCoins ? u"金币" : u"金条");
}

void ShowScoreBoard(TableContext& ctx) {
  // The board is made translucent and centred over the table before it is shown.
  MakeTranslucent(ctx, ctx.Score);
  CentreOverTable(ctx, ctx.Score);
  ctx.Score.visible = true;
}

void ShowSystemLine(TableContext& ctx, const Text& line) {
  // The first system line keeps only the new row.
  ctx.MainForm.Sysmsg[0].clearRows();
  ctx.MainForm.Sysmsg[0].addRow(line);
}

// The hand is over: the start button may be pressed, and the ready clock counts down for
// a player at the table (quickly while the computer plays for the user).
void CloseSettlement(TableContext& ctx) {
  SessionState& s = ctx.session;
  ShowSystemLine(ctx, u"请点击【继续】按钮继续游戏！");
  ctx.table.g_bButtonPressed[kStartButton] = false;
  s.g_bHandActive = false;
  s.g_bTableCleared = false;
  // This call replaces the previous line, so the next-hand line is the single row that
  // ClearNextHandSoonLine looks for later.
  ShowSystemLine(ctx, kNextHandSoonLine);
  // A spectator gets no ready clock.
  if (s.g_bSpectator) return;

  // The clock runs one second during auto-play or on a hidden table, else fifteen, and the number
  // is red below six.
  s.g_iCountdown = static_cast<std::int16_t>(s.autoPlay || s.tableHidden ? 1 : kReadySeconds);
  s.readyClockRunning = true;
  s.readyTicks = 0;
  PlaceClock(ctx, ClockPhase::Ready, 0);
  ui::Element& number = ctx.MainForm.Number;
  number.text = Decimal(int{s.g_iCountdown});
  number.foreColor = s.g_iCountdown < kWarningSeconds ? kRed : kGreen;
  ShowClock(ctx);
}

}  // namespace

Text PadLeft(const Text& text, int width) {
  // A text already at or over the width comes back whole; for example, "7" at width 12 gets eleven
  // spaces in front.
  if (static_cast<int>(text.size()) >= width) return text;
  return Text(static_cast<std::size_t>(width) - text.size(), u' ') + text;
}

std::string HandEndSound(std::int64_t userResult) {
  // A positive tally change for the user picks the first sound, and zero or a loss picks the
  // second.
  return userResult > 0 ? "pk/sys121.wav" : "pk/sys150.wav";
}

void CheckHandResult(const TableContext& ctx, const wire::HandResult& result) {
  // The plan is discarded; only the exceptions thrown by PlanSettlement matter here.
  PlanSettlement(ctx, result);
}

void ShowHandResult(TableContext& ctx, const wire::HandResult& result) {
  // Planning comes first, so a bad result throws before any display or state changes.
  const Plan plan = PlanSettlement(ctx, result);
  MainFormModel& form = ctx.MainForm;

  for (ui::Element* picture : form.shanImage) picture->visible = false;
  for (ui::Element* name : ctx.Score.ID) name->foreColor = kScoreNameColour;
  // Each column starts with the stake line and dashes, which AddRoleLines may later rebuild.
  for (int i = 0; i < kPlayers; ++i) {
    ctx.Score.State[i].addRow(StakeLine(result));
    ctx.Score.State[i].addRow(kStakeDashes);
  }
  ShowKitty(ctx, result);

  std::int64_t userResult = 0;
  for (std::size_t m = 0; m < plan.size(); ++m) {
    ShowBlock(ctx, result, result.players[m], plan[m]);
    // The user's own tally change chooses the end sound.
    if (plan[m].position == 0) userResult = plan[m].tallyChange;
  }

  // The hand counter advances only here, once a result is shown, and its number is padded to width
  // 12 in the Num list.
  const int handNo = ++ctx.media.g_iHandNo;
  ctx.Score.shownHandNo = handNo;
  ctx.Hero.Num.addRow(PadLeft(Decimal(handNo), kHandNumberWidth));

  // During auto-play or on a hidden table, the board stays hidden, but the tallies, profiles and
  // clock still settle.
  if (!ctx.session.autoPlay && !ctx.session.tableHidden) ShowScoreBoard(ctx);
  CloseSettlement(ctx);
  PlayWave(ctx, HandEndSound(userResult), kHandEndVolume);
  // A board that cannot be written only cannot be shown again later; the hand goes on.
  SaveHandRecord(ctx, handNo, ctx.Score.State);
}

void ClearNextHandSoonLine(TableContext& ctx) {
  // Only a line whose single row is the next-hand line is cleared; other messages stay.
  for (ui::Element* line : ctx.MainForm.Sysmsg)
    if (line->rows.size() == 1 && line->rows.front() == kNextHandSoonLine) line->clearRows();
}

}  // namespace quorral
