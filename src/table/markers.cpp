/*
 * Moves the turn clock, dealer marker, called card and speech picture to whichever player an event
 * concerns, and drives the advertisement pane. Each place comes from a base-layout table indexed
 * by the checked screen position and multiplied by g_fScaleX and g_fScaleY, so the layout scale
 * must be set first. The pane's pageError flag, once set by a failed navigation, keeps later load
 * events from showing it.
 */
#include "table/markers.h"

#include "base/checked_index.h"
#include "media/picture_loader.h"
#include "table/table_context.h"
#include "table/turn_marks.h"

namespace quorral {

namespace {

// The seconds stand in the clock's window.
void PlaceNumber(TableContext& ctx) {
  MainFormModel& form = ctx.MainForm;
  // The seconds sit 48 by 5 base pixels inside the clock picture's corner, so they must be placed
  // again after every clock move.
  form.Number.moveTo(form.Time_Img.left + 48 * ctx.table.g_fScaleX,
                     form.Time_Img.top + 5 * ctx.table.g_fScaleY);
}

bool IsWebAddress(const std::string& address) {
  return address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
}

}  // namespace

void PlaceClock(TableContext& ctx, ClockPhase phase, int position) {
  const std::size_t p = CheckedIndex(position, 4, "the table positions");
  MainFormModel& form = ctx.MainForm;
  ui::Element& clock = form.Time_Img;
  const double sx = ctx.table.g_fScaleX, sy = ctx.table.g_fScaleY;
  const double W = clock.width;
  // Only a scale below 1 selects the tighter play layout; exactly 1 keeps the full one.
  const bool reduced = sx < 1.0f;
  double left = 0, top = 0;  // left in scaled pixels, top as a base value
  switch (phase) {
    case ClockPhase::Calling:
      left = 800 * sx;
      top = 550;
      break;
    case ClockPhase::Kitty: {
      // At the user, left of the column of table buttons.
      const double lefts[] = {845 * sx, 0.2 * W, 575 * sx, 1024 * sx - 1.2 * W};
      const double tops[] = {550, 200, 90, 200};
      left = lefts[p];
      top = tops[p];
      break;
    }
    case ClockPhase::Play:
    case ClockPhase::Ready:
      if (!reduced) {
        // Sides 1 and 3 follow the clock's own width W: with sx 1 and W 100, side 1 stands at 20
        // and side 3 at 1024 - 120 = 904, leaving 20 pixels at each edge of the 1024-wide base
        // table.
        const double lefts[] = {750 * sx, 0.2 * W, 575 * sx, 1024 * sx - 1.2 * W};
        const double tops[] = {600, 200, 90, 225};
        left = lefts[p];
        top = tops[p];
      } else {
        const double lefts[] = {750 * sx, 0.2 * W, 425 * sx, 824 * sx};
        const double tops[] = {600, 150, 90, 192};
        left = lefts[p];
        top = tops[p];
      }
      break;
  }
  // Every left above is already scaled; only top is scaled here.
  clock.moveTo(left, top * sy);
  PlaceNumber(ctx);
  if ((phase == ClockPhase::Play || phase == ClockPhase::Ready) && position == 0)
    form.bringToFront(clock);
  // Every turn places the clock, so the mark moves with it, whether or not the clock shows.
  if (phase == ClockPhase::Ready) {
    ClearTurnMark(ctx);
  } else {
    MarkTurn(ctx, position);
  }
}

void ShowClock(TableContext& ctx) {
  MainFormModel& form = ctx.MainForm;
  form.Number.visible = true;
  form.Time_Img.visible = true;
  form.bringToFront(form.Time_Img);
  form.bringToFront(form.Number);
}

void PlaceDealerMarker(TableContext& ctx, int position, bool firstKitty) {
  const std::size_t p = CheckedIndex(position, 4, "the table positions");
  const double sx = ctx.table.g_fScaleX, sy = ctx.table.g_fScaleY;
  // The rows differ for the top player only: the first kitty sits the marker higher.
  const double atDeal[4][2] = {{250, 565}, {70, 400}, {350, 100}, {900, 400}};
  const double atFirstKitty[4][2] = {{250, 565}, {70, 400}, {330, 80}, {900, 400}};
  // Both tables share the checked index; only position 2 differs, (350, 100) becoming (330, 80).
  const auto& place = firstKitty ? atFirstKitty[p] : atDeal[p];
  ui::Element& marker = ctx.MainForm.ImageZhuangJia;
  marker.moveTo(place[0] * sx, place[1] * sy);
  marker.visible = true;
}

void PlaceCalledCard(TableContext& ctx, int position, bool pair) {
  const std::size_t p = CheckedIndex(position, 4, "the table positions");
  const double sx = ctx.table.g_fScaleX, sy = ctx.table.g_fScaleY;
  const double places[4][2] = {{170, 565}, {125, 400}, {280, 100}, {820, 400}};
  MainFormModel& form = ctx.MainForm;
  form.imgJiaoZhu[6].moveTo(places[p][0] * sx, places[p][1] * sy);
  // The partner stands 19.8 base pixels right of the first called card, scaled the same way.
  if (pair) form.imgJiaoZhu[7].moveTo((places[p][0] + 19.8) * sx, places[p][1] * sy);
}

void PlaceSpeech(TableContext& ctx, int position) {
  // Positions 1..3: the user does not speak in a bubble.
  const std::size_t other = CheckedIndex(position - 1, 3, "the other players' positions");
  const double sx = ctx.table.g_fScaleX, sy = ctx.table.g_fScaleY;
  const double places[3][2] = {{104, 256}, {400, 150}, {850, 300}};
  MainFormModel& form = ctx.MainForm;
  // Speak is indexed by position - 1, like places; the check above has already refused positions 0
  // and 4 or more.
  ui::Element& speech = form.Speak[position - 1];
  LoadPicture(ctx, speech, 450 + position);
  speech.moveTo(places[other][0] * sx, places[other][1] * sy);
  speech.visible = true;
  form.bringToFront(speech);
  ui::Element& text = form.TxtJiaoPai;
  // The text sits 15 unscaled pixels inside the picture and is raised after it, so it stays above
  // it.
  text.moveTo(speech.left + 15, speech.top + 15);
  text.foreColor = {0xC0, 0, 0};
  text.backColor = {255, 255, 255};
  text.transparentBack = false;
  form.bringToFront(text);
}

void NavigateAdvertisement(TableContext& ctx, const std::string& address) {
  // An empty address is ignored without marking an error.
  if (address.empty()) return;
  ui::Element& pane = ctx.MainForm.WebBrowser1;
  if (!IsWebAddress(address)) {
    // Only web pages belong in the pane; any other scheme is refused as a failed load.
    OnAdvertisementFailed(ctx);
    return;
  }
  pane.address = address;
  pane.visible = true;
}

void OnAdvertisementLoaded(TableContext& ctx) {
  // Nothing here clears pageError, so after one failure no later load event shows the pane.
  if (ctx.table.pageError) return;
  MainFormModel& form = ctx.MainForm;
  form.WebBrowser1.moveTo(form.Bird.left + 2, form.Bird.top + 2);
  form.WebBrowser1.visible = true;
  form.bringToFront(form.WebBrowser1);
}

void OnAdvertisementFailed(TableContext& ctx) {
  ctx.MainForm.WebBrowser1.visible = false;
  ctx.table.pageError = true;
}

}  // namespace quorral
