#pragma once
namespace quorral {
struct Context;
// Fills the picture tables of the buttons, cards and markers for the layout scale.
void BuildPictureTables(Context& ctx);
}  // namespace quorral
