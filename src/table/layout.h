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
}  // namespace quorral
