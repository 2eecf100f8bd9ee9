#pragma once
// Card faces on the table's card pictures.
namespace quorral {
struct TableContext;

// Shows a face on a card picture of a position; a code without a picture means the
// server sent a card that does not exist, and ends the client.
void ShowCardFace(TableContext& ctx, int position, int slot, int faceCode);
}  // namespace quorral
