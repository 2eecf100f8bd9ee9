#pragma once
namespace quorral {
struct Context;

// Sizes the table window to the screen and sets the layout scale.
void SizeWindowToScreen(Context& ctx);
// Paints the frame of a window larger than the table and places the caption elements.
void PaintSkin(Context& ctx);
// Creates and places the seat, marker, button and kitty elements (before the first show).
void BuildSeatControls(Context& ctx);
// Creates and places the cards, clock, play buttons, chat boxes and the page pane.
void BuildPlayControls(Context& ctx);
// Minimises the lobby window; without a lobby the client ends.
void MinimizeLobby(Context& ctx);

// Mouse and window events of the table window's own frame.
enum class MouseButton { Left = 1, Right = 2, Middle = 4 };
void OnChromeMouseMove(Context& ctx, const char* family, int index);
void OnChromeMouseDown(Context& ctx, const char* family, int index, MouseButton button);
void OnChromeMouseUp(Context& ctx, const char* family, int index, MouseButton button);
void OnChromeClick(Context& ctx, const char* family, int index);
// The window was minimised or restored (resize event) and became active.
void OnTableResize(Context& ctx);
void OnTableActivate(Context& ctx);
}  // namespace quorral
