#include "rules/play.h"

namespace quorral {
// Playing arrives with the card rules.
void PlaySelected(Context&) {}
}  // namespace quorral
