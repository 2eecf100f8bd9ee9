#include "table/actions.h"

#include "table/hand_selection.h"
#include "table/keys.h"
#include "table/play_buttons.h"

namespace quorral {
// The buttons act once calling, burying and playing are on the table.
void PressPassButton(TableContext&) {}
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
