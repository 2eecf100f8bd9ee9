#include "media/picture_loader.h"

#include "core/context.h"
#include "media/picture_catalogue.h"

namespace quorral {

bool LoadPicture(Context&, ui::Element& element, int id) {
  const PictureRange* range = FindPictureRange(id);
  if (range == nullptr) return false;
  element.pictureId = id;
  if (!element.stretch) {
    element.width = range->width;
    element.height = range->height;
  }
  return true;
}

}  // namespace quorral
