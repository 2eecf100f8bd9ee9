/*
 * Shows the call buttons the rules choose. Each offer names its button and face code, which is
 * loaded, shown and enabled, and both entry points return whether any offer came back.
 */
#include "table/call_buttons.h"

#include <vector>

#include "media/picture_loader.h"
#include "rules/call_offers.h"
#include "table/table_context.h"

namespace quorral {

namespace {

bool ShowOffers(TableContext& ctx, const std::vector<CallOffer>& offers) {
  for (const CallOffer& offer : offers) {
    ui::Element& picture = ctx.MainForm.imgJiaoZhu[offer.button];
    // The call buttons always show the large card, whatever the table's scale.
    LoadPicture(ctx, picture, offer.faceCode);
    picture.visible = true;
    picture.enabled = true;
  }
  return !offers.empty();
}

}  // namespace

bool OfferCalls(TableContext& ctx, int n) {
  // The range 0 to n covers all of the first n entries, while OfferCallsForCard passes h to h+1 to
  // narrow it to one entry.
  return ShowOffers(ctx, ChooseCallOffers(ctx.rules, n, 0, n));
}

bool OfferCallsForCard(TableContext& ctx, int n, int h) {
  return ShowOffers(ctx, ChooseCallOffers(ctx.rules, n, h, h + 1));
}

}  // namespace quorral
