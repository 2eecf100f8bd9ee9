#pragma once
namespace quorral {
struct TableContext;
struct ScreenSize;

// The scale the table window is shown at on a screen: the largest quarter step at which
// the framed table (1040 x 796) still fits, and 1 on a screen that holds no more than it.
double DisplayScaleFor(const ScreenSize& screen);

// Sizes the table window to the screen and sets the layout scale.
void SizeWindowToScreen(TableContext& ctx);
// Paints the frame of a window larger than the table and places the caption elements.
void PaintSkin(TableContext& ctx);
// Creates and places the seat, marker, button and kitty elements (before the first show).
void BuildSeatControls(TableContext& ctx);
// Creates and places the cards, clock, play buttons, chat boxes and the page pane.
void BuildPlayControls(TableContext& ctx);
// Minimises the lobby window; without a lobby the client ends.
void MinimizeLobby(TableContext& ctx);

// The window was minimised or restored (resize event) and became active.
void OnTableResize(TableContext& ctx);
void OnTableActivate(TableContext& ctx);
}  // namespace quorral
