#include "media/window_conventions.h"

#include "media/media_context.h"

namespace quorral {

void MakeTranslucent(MediaContext&, ui::WindowModel& window) {
  // Every desktop is asked for the same opacity; one without a compositor draws the
  // window opaque, as the older systems that could not blend windows did.
  window.opacity = kTranslucentOpacity;
}

void CentreOverTable(MediaContext& ctx, ui::WindowModel& window) {
  const MainFormModel& form = ctx.MainForm;
  window.left = form.left + form.Pic1.left + (form.Pic1.width - window.width) / 2;
  window.top = form.top + form.Pic1.top + (form.Pic1.height - window.height) / 2;
}

void MakeTopMost(ui::WindowModel& window) {
  window.topMost = true;
}

void DragByBackground(ui::WindowModel& window, int button) {
  if (button == 1) window.moveRequested = true;
}

}  // namespace quorral
