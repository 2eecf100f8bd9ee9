// The table window on the Qt platform in the middle of a hand (the snapshot tool's sample
// table): one full repaint, a sync that finds nothing changed, and a mouse move carried
// through the core and back. Drawn on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include "media/picture_catalogue.h"
#include "media/pop_up_windows.h"
#include "qtplatform/client_windows.h"
#include "qtplatform/picture_store.h"
#include "qtplatform/window_view.h"
#include "sample_table.h"

namespace {

using quorral::SampleTable;
using quorral::ScreenSize;

ScreenSize ScreenOf(const benchmark::State& state) {
  return {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
}

// Everything the window shows, painted into an image the size of the window.
void BM_TableRepaint(benchmark::State& state) {
  SampleTable table(ScreenOf(state));
  table.deal();
  quorral::WindowView& view = table.table();
  QImage image(view.size(), QImage::Format_RGB32);
  for (auto _ : state) {
    view.render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.SetLabel(std::to_string(view.width()) + "x" + std::to_string(view.height()) + " window");
}
BENCHMARK(BM_TableRepaint)
    ->Args({1920, 1080})
    ->Args({1280, 1024})
    ->Args({1024, 768})
    ->Args({800, 600})
    ->Unit(benchmark::kMillisecond);

// What every wait of the core pays before each slice: both windows checked against their
// models, nothing changed.
void BM_SyncUnchanged(benchmark::State& state) {
  SampleTable table(ScreenOf(state));
  table.deal();
  for (auto _ : state) table.windows().sync();
}
BENCHMARK(BM_SyncUnchanged)->Args({1280, 1024})->Unit(benchmark::kMicrosecond);

// A mouse move between two caption buttons: hit test, the core's handler (which changes
// a picture each time), and the sync after it. The repaint it schedules is not included.
void BM_MouseMoveThroughTheCore(benchmark::State& state) {
  SampleTable table(ScreenOf(state));
  table.deal();
  quorral::WindowView& view = table.table();
  auto& form = table.ctx().MainForm;
  const QPointF close = view.windowRect(form.ImgClose[0]).center();
  const QPointF frame(3, 400);
  bool onButton = false;
  for (auto _ : state) {
    onButton = !onButton;
    const QPointF at = onButton ? close : frame;
    QMouseEvent move(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &move);
  }
}
BENCHMARK(BM_MouseMoveThroughTheCore)->Args({1280, 1024})->Unit(benchmark::kMicrosecond);

// The score board shown again after a hand, from the core's toggle to its first paint
// rendered: its background let go while it was hidden (argument 1: decoded again, ahead,
// while the window is mapped) or still held (argument 0: as before the board let go).
void BM_ScoreBoardShownAgain(benchmark::State& state) {
  SampleTable table({1280, 1024});
  table.deal();
  const bool released = state.range(0) != 0;
  quorral::WindowView& view = table.windows().scoreBoard();
  const auto enter = [&](void (*work)(quorral::MediaContext&)) {
    table.platform().deliver([&] { table.core().enter([&] { work(table.ctx()); }); });
  };
  QImage image(660, 480, QImage::Format_RGB32);
  for (auto _ : state) {
    state.PauseTiming();
    enter(quorral::HideScoreBoard);
    if (!released) table.platform().pictures().image(quorral::design::kScoreBoard);
    state.ResumeTiming();
    enter(quorral::ToggleScoreBoard);
    view.render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_ScoreBoardShownAgain)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
