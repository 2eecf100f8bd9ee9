/*
 * Reads and writes the trick lists of TableState, where rows 0 to 26 of each position's column
 * hold picture numbers and row 27 holds their count. It also moves the lists along when the table
 * is cleared. ClearTableLists hides the current trick's pictures below 25, then shifts the history
 * one step: the trick before goes to the older list, the last trick to the trick before, and the
 * last list is emptied. The trick winners shift the same way.
 */
#include "table/trick_lists.h"

#include <span>

#include "base/checked_index.h"
#include "table/table_context.h"
#include "table/turn_marks.h"

namespace quorral {

namespace {

// The last row holds the counts, so only the rows before it name cards.
constexpr int kCountRow = kTrickListRows - 1;
// Pictures from this number on are never cleared with a trick.
constexpr int kFirstKeptPicture = 25;

// Calls f with the picture number of each card a list names for one position.
template <class F>
void ForEachSlot(const TrickSlots& list, int position, F f) {
  const std::size_t p = CheckedIndex(position, 4, "the table positions");
  const std::span<const std::array<std::int16_t, 4>> rows = std::span(list).first(kCountRow);
  // The position's count limits how many card rows are visited, and First checks it against those
  // rows.
  for (const auto& row : First(rows, list[kCountRow][p], "the cards of a trick")) f(row[p]);
}

void CopyColumn(const TrickSlots& from, TrickSlots& to, std::size_t p) {
  for (int k = 0; k < kTrickListRows; ++k)
    to[static_cast<std::size_t>(k)][p] = from[static_cast<std::size_t>(k)][p];
}

}  // namespace

int TrickCount(const TrickSlots& list, int position) {
  return list[kCountRow][CheckedIndex(position, 4, "the table positions")];
}

void SetTrickCount(TrickSlots& list, int position, int count) {
  // CheckedCount keeps the count within the 27 card rows before it is narrowed to int16.
  list[kCountRow][CheckedIndex(position, 4, "the table positions")] =
      static_cast<std::int16_t>(CheckedCount(count, kCountRow, "the cards of a trick"));
}

void HideTrickCards(TableContext& ctx, const TrickSlots& list) {
  for (int p = 0; p < 4; ++p) {
    ui::Family& cards = ctx.MainForm.cardImagesAt(p);
    ForEachSlot(list, p, [&](int slot) { cards[slot].visible = false; });
  }
}

void ClearTableLists(TableContext& ctx) {
  TableState& t = ctx.table;
  for (ui::Element* speech : ctx.MainForm.Speak) speech->visible = false;
  for (int p = 0; p < 4; ++p) {
    ui::Family& cards = ctx.MainForm.cardImagesAt(p);
    ForEachSlot(t.g_iTrickSlots, p, [&](int slot) {
      if (slot < kFirstKeptPicture) cards[slot].visible = false;
    });
  }
  for (std::size_t p = 0; p < 4; ++p) {
    // The older list is filled before the trick-before list is overwritten, so that trick is not
    // lost.
    CopyColumn(t.g_iPrevTrickSlots, t.g_iOlderTrickSlots, p);
    CopyColumn(t.g_iLastTrickSlots, t.g_iPrevTrickSlots, p);
    t.g_iLastTrickSlots[kCountRow][p] = 0;
  }
  t.prevTrickWinner = t.trickWinner;
  t.trickWinner = kNoTrickWinner;
  ClearTrickWinnerMark(ctx);
  ctx.hand.g_iCardsOnTable = 0;
}

}  // namespace quorral
