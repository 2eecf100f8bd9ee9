#pragma once
// What the clocks do on the user's behalf when time runs out: the same as the user's own
// button or key.
namespace quorral {
struct TableContext;
void AutoBuryKitty(TableContext& ctx);     // raise the last six cards and press bury
void PressHintButton(TableContext& ctx);   // raise the suggested cards
void PressAutoPlayKey(TableContext& ctx);  // F1: switch auto-play on

// The last-trick view's one-shot timer: the previous trick leaves the table again.
void Timerformer_Timer(TableContext& ctx);
}  // namespace quorral
