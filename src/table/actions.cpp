#include "table/actions.h"

#include "table/hand_selection.h"
#include "table/keys.h"
#include "table/play_buttons.h"

namespace quorral {
// What the clocks press for the user: the same as the user's own button or key.
void PressHintButton(TableContext& ctx) {
  RaiseHint(ctx);
}
void PressAutoPlayKey(TableContext& ctx) {
  PressBossKey(ctx);
}
void Timerformer_Timer(TableContext& ctx) {
  EndLastTrickView(ctx);
}
}  // namespace quorral
