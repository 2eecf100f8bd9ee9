#include "media/pictures.h"

#include "core/context.h"

namespace quorral {

void BuildPictureTables(Context& ctx) {
  // The table buttons: a reduced table uses its own smaller set but for the first button.
  const bool reduced = ctx.table.g_fScaleX < 1.0f;
  for (int k = 0; k < static_cast<int>(ctx.media.pictures.buttons.size()); ++k)
    ctx.media.pictures.buttons[static_cast<std::size_t>(k)] =
        (reduced && k >= 2) ? 281 + k : 150 + k;
  // The card, fan, portrait and marker tables come with the artwork.
}

}  // namespace quorral
