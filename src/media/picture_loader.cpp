#include "media/picture_loader.h"

#include "media/media_context.h"
#include "media/picture_catalogue.h"

namespace quorral {

bool LoadPicture(MediaContext& ctx, ui::Element& element, int requested) {
  // The tables and the game name the usual deck's faces; the player's deck decides.
  const int id = FaceInDeck(requested, ctx.media.preferences.fourColourDeck);
  // The catalogue gives the size; whether the picture is really in this build is the
  // platform's to say (and to report when it is not).
  const PictureRange* range = FindPictureRange(id);
  if (!ctx.platform.hasPicture(id) || range == nullptr) return false;
  element.pictureId = id;
  if (!element.stretch) {
    element.width = range->width;
    element.height = range->height;
  }
  return true;
}

}  // namespace quorral
