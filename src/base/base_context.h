#pragma once
// The bottom of the client's state: the platform, the timers and the table window,
// which every subsystem draws on. Each subsystem adds its own state in a context of
// its own that derives from the one below it, so a procedure names the layer it
// needs and can reach nothing above it.
#include "base/main_form.h"
#include "base/platform.h"
#include "base/timer.h"

namespace quorral {

struct BaseContext {
  explicit BaseContext(Platform& platformToUse) : platform(platformToUse), timers(platformToUse) {}
  BaseContext(const BaseContext&) = delete;
  BaseContext& operator=(const BaseContext&) = delete;

  Platform& platform;
  Timers timers;
  MainFormModel MainForm;
  // Whether Trace writes its lines (base/trace.h).
  bool tracing = false;
};

}  // namespace quorral
