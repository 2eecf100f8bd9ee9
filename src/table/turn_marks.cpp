#include "table/turn_marks.h"

#include <algorithm>
#include <limits>
#include <span>

#include "base/checked_index.h"
#include "media/picture_catalogue.h"
#include "table/table_context.h"
#include "table/trick_lists.h"

namespace quorral {

namespace {

// Base pixels between a portrait and the outside of its ring; the ring pictures are drawn
// this much larger than the portraits on every side.
// Base pixels of gold that show round the winning cards.
constexpr double kWinnerMargin = 6;

}  // namespace

void MarkTurn(TableContext& ctx, int position) {
  MainFormModel& form = ctx.MainForm;
  const ui::Element& portrait =
      form.Tou[static_cast<int>(CheckedIndex(position, 4, "the table positions"))];
  const double mx = kRingMargin * ctx.table.g_fScaleX, my = kRingMargin * ctx.table.g_fScaleY;
  ui::Element& ring = form.TurnMark;
  ring.pictureId = position == 0 ? design::kTurnRing : design::kTurnRingSmall;
  ring.place(portrait.left - mx, portrait.top - my, portrait.width + 2 * mx,
             portrait.height + 2 * my);
  ring.visible = true;
  form.bringToFront(ring);
}

void ClearTurnMark(TableContext& ctx) {
  ctx.MainForm.TurnMark.visible = false;
}

void MarkTrickWinner(TableContext& ctx, const TrickSlots& list, int winner) {
  MainFormModel& form = ctx.MainForm;
  ui::Element& ground = form.TrickWinner;
  ground.visible = false;
  if (winner == kNoTrickWinner) return;
  const int count = TrickCount(list, winner);
  if (count == 0) return;
  ui::Family& cards = form.cardImagesAt(winner);
  const auto p = static_cast<std::size_t>(winner);
  double left = std::numeric_limits<double>::max(), top = left;
  double right = std::numeric_limits<double>::lowest(), bottom = right;
  for (int k = 0; k < count; ++k) {
    const ui::Element& card = cards[list[static_cast<std::size_t>(k)][p]];
    left = std::min(left, card.left);
    top = std::min(top, card.top);
    right = std::max(right, card.left + card.width);
    bottom = std::max(bottom, card.top + card.height);
  }
  const double mx = kWinnerMargin * ctx.table.g_fScaleX, my = kWinnerMargin * ctx.table.g_fScaleY;
  ground.place(left - mx, top - my, right - left + 2 * mx, bottom - top + 2 * my);
  ground.visible = true;
  // Under every card on the table, over the cloth.
  form.sendToBack(ground);
}

void ClearTrickWinnerMark(TableContext& ctx) {
  ctx.MainForm.TrickWinner.visible = false;
}

}  // namespace quorral
