#pragma once
// Bounded waits on the real event loop for the view tests: they never hang a run.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

namespace quorral {

// Lets the event loop run until done() or the limit; true when done.
inline bool runUntil(const std::function<bool()>& done, int limitMs = 5000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > limitMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

inline void runFor(int ms) {
  runUntil([] { return false; }, ms);
}

}  // namespace quorral
