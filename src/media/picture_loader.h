#pragma once
// Puts a compiled-in picture on an element by resource id.
#include "base/window_model.h"

namespace quorral {
struct MediaContext;

// The element shows the picture; when it does not stretch it, it takes the picture's
// own size, as an auto-sizing picture control does. An id the client has no picture of
// leaves the element as it was and returns false.
bool LoadPicture(MediaContext& ctx, ui::Element& element, int id);
}  // namespace quorral
