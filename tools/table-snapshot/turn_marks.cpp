#include "turn_marks.h"

#include "table/markers.h"
#include "table/turn_marks.h"

namespace quorral {

namespace {

constexpr int kLeft = 1, kRight = 3;

void HidePlayButtons(Context& ctx) {
  for (ui::Element* button : {&ctx.MainForm.Operation[0], &ctx.MainForm.Operation[1]}) {
    button->visible = false;
    button->enabled = false;
  }
}

}  // namespace

void ShowSampleTurn(SampleTable& table) {
  Context& ctx = table.ctx();
  table.core().enter([&] {
    // The cards of the user and the right player go back off the table.
    for (const int position : {0, kRight}) {
      const auto p = static_cast<std::size_t>(position);
      ctx.MainForm.cardImagesAt(position)[ctx.table.g_iTrickSlots[0][p]].visible = false;
      ctx.table.g_iTrickSlots[kTrickListRows - 1][p] = 0;
      ctx.table.g_iLastTrickSlots[kTrickListRows - 1][p] = 0;
    }
    HidePlayButtons(ctx);
    PlaceClock(ctx, ClockPhase::Play, kRight);
  });
  table.windows().sync();
}

void ShowSampleTrickWinner(SampleTable& table) {
  Context& ctx = table.ctx();
  table.core().enter([&] {
    HidePlayButtons(ctx);
    // The winner leads next: the clock and the ring go to the left player.
    PlaceClock(ctx, ClockPhase::Play, kLeft);
    ctx.table.trickWinner = kLeft;
    MarkTrickWinner(ctx, ctx.table.g_iLastTrickSlots, kLeft);
  });
  table.windows().sync();
}

}  // namespace quorral
