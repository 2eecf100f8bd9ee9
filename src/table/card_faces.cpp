#include "table/card_faces.h"

#include <string>

#include "base/checked_index.h"
#include "base/errors.h"
#include "link/lobby.h"
#include "media/picture_loader.h"
#include "table/table_context.h"

namespace quorral {

void ShowCardFace(TableContext& ctx, int position, int slot, int faceCode) {
  if (position < 0 || position > 3) return;
  // Every code without a picture is refused alike, also the codes 64 and above that
  // the wire can carry but no table holds.
  if (!FaceCodeHasPicture(faceCode)) {
    ctx.platform.messageBox(u"接受牌错误，牌不存在 " + fromUtf8(std::to_string(faceCode)) +
                                fromUtf8(std::to_string(slot)),
                            u"Quorral", MessageBoxButtons::Ok);
    ctx.MainForm.minimised = true;
    ReturnToLobby(ctx);
    throw ClientEnded("a card without a picture: face " + std::to_string(faceCode));
  }
  LoadPicture(ctx, ctx.MainForm.cardImagesAt(position)[slot],
              At(ctx.media.pictures.cardFaces, faceCode, "the card faces"));
}

}  // namespace quorral
