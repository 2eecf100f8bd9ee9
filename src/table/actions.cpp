#include "table/actions.h"

namespace quorral {
// The buttons act once calling, burying and playing are on the table.
void AutoBuryKitty(TableContext&) {}
void PressHintButton(TableContext&) {}
void PressAutoPlayKey(TableContext&) {}
// The last-trick view arrives with the play buttons.
void Timerformer_Timer(TableContext&) {}
}  // namespace quorral
