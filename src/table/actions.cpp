#include "table/actions.h"

namespace quorral {
// The buttons act once calling, burying and playing are on the table.
void PressPassButton(Context&) {}
void AutoBuryKitty(Context&) {}
void PressHintButton(Context&) {}
void PressAutoPlayKey(Context&) {}
}  // namespace quorral
