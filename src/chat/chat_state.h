#pragma once
#include "core/text.h"

namespace quorral {

struct ChatState {
  // The line waiting to go out with the next chat packet; sending clears it.
  Text pendingText;
};

}  // namespace quorral
