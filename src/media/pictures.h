#pragma once
namespace quorral {
struct MediaContext;
// Fills the picture tables (cards, fans, buttons, portraits, ready marks) for the layout
// scale: on a reduced table the cards and most table buttons come in their small
// forms. Run once at launch; the tables never change afterwards.
void BuildPictureTables(MediaContext& ctx, bool reduced);
}  // namespace quorral
