#pragma once
namespace quorral {
struct Context;
// Fills the picture tables (cards, fans, buttons, portraits, ready marks) for the layout
// scale, which must be known: on a reduced table the cards and most table buttons come
// in their small forms. Run once at launch; the tables never change afterwards.
void BuildPictureTables(Context& ctx);
}  // namespace quorral
