#include "table/reset.h"

namespace quorral {
// The per-hand clear comes with the table layout; no hand element is shown before it.
void ResetTable(Context&) {}
}  // namespace quorral
