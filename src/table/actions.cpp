#include "table/actions.h"

namespace quorral {
// The buttons act once calling, burying and playing are on the table.
void PressPassButton(TableContext&) {}
void AutoBuryKitty(TableContext&) {}
void PressHintButton(TableContext&) {}
void PressAutoPlayKey(TableContext&) {}
}  // namespace quorral
