#include "media/pictures.h"

#include <cstddef>

#include "media/media_context.h"

namespace quorral {

namespace {

template <std::size_t N>
void FillRun(std::array<int, N>& table, std::size_t from, std::size_t to, int firstId) {
  for (std::size_t k = from; k <= to; ++k) table[k] = firstId + static_cast<int>(k - from);
}

}  // namespace

void BuildPictureTables(MediaContext& ctx, bool reduced) {
  PictureTables& t = ctx.media.pictures;

  // Card faces by FaceCode (suit index * 16 + face, faces 3..10, J 11, Q 12, K 13, A 14,
  // 2 15; 16 and 17 the jokers, 18 the back). Codes 0..2, 32..34 and 48..50 stay empty:
  // the rules refuse them before a face is shown.
  t.cardFaces.fill(0);
  for (int suit = 0; suit < 4; ++suit) {
    for (int face = 3; face <= 15; ++face) {
      const int code = suit * 16 + face;
      int id = code;
      if (reduced) {
        // The small set runs A, 2, 3..K per suit from 301.
        id = face <= 13 ? 300 + 13 * suit + face : 287 + 13 * suit + face;
      }
      t.cardFaces[static_cast<std::size_t>(code)] = id;
    }
  }
  t.cardFaces[16] = reduced ? 353 : 16;
  t.cardFaces[17] = reduced ? 354 : 17;
  t.cardFaces[18] = 18;  // one back for both sizes: it is always stretched

  // Fans of 1..20 face-down cards are shared by the three sides; entry 20 is each side's
  // own full hand.
  for (auto* fans : {&t.leftFans, &t.topFans, &t.rightFans}) FillRun(*fans, 0, 19, 260);
  t.leftFans[20] = 401;
  t.topFans[20] = 411;
  t.rightFans[20] = 423;

  // Table buttons: the reduced table keeps the send button's full size.
  FillRun(t.buttons, 0, 19, 150);
  if (reduced) FillRun(t.buttons, 2, 19, 283);

  FillRun(t.dialogButtons, 0, 7, 170);
  // Play and hint take their normal and highlighted looks (the greyed ones are unused);
  // sort, last trick and restore their normal and darker ones.
  t.actionButtons = {178, 179, 181, 182, 187, 188, 189, 190, 191, 192};
  FillRun(t.portraits, 0, 19, 240);
  t.readyMarks = {280, 281, 282, 280};
}

}  // namespace quorral
