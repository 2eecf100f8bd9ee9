#pragma once
// What the small windows beside the table have in common.
#include "base/window_model.h"

namespace quorral {
struct MediaContext;

// The opacity of a translucent auxiliary window, of 255.
inline constexpr int kTranslucentOpacity = 200;

// Asks for the window to be drawn at opacity 200 of 255.
void MakeTranslucent(MediaContext& ctx, ui::WindowModel& window);
// Centres a window over the table area of the table window.
void CentreOverTable(MediaContext& ctx, ui::WindowModel& window);
// Keeps a window above all others.
void MakeTopMost(ui::WindowModel& window);
// A left-button press on the background moves the window with the mouse.
void DragByBackground(ui::WindowModel& window, int button);
}  // namespace quorral
