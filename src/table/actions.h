#pragma once
// What the clocks do on the user's behalf when time runs out: the same as the user's own
// button or key.
namespace quorral {
struct Context;
void PressPassButton(Context& ctx);   // pass during trump calling
void AutoBuryKitty(Context& ctx);     // raise the last six cards and press bury
void PressHintButton(Context& ctx);   // raise the suggested cards
void PressAutoPlayKey(Context& ctx);  // F1: switch auto-play on
}  // namespace quorral
