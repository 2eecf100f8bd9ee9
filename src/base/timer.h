#pragma once
// A timer control of a window. Changing `enabled` or `interval` takes effect at once,
// as it does on a control: the platform is told and restarts or stops its countdown.
#include <stdexcept>

namespace quorral {

// Every timer of the client: X(name, design interval in ms, what it drives). The ids,
// the timer controls and the event door's switch are all generated from this list, and
// the switches over it have no default, so a timer added here and handled nowhere is a
// compile warning.
#define QUORRAL_TIMERS(X)                                               \
  X(TimerBong, 50)        /* message pump and the countdown clocks */   \
  X(TimerKeepAlive, 5000) /* keep-alive between login and first deal */ \
  X(tmrJiePai, 350)       /* starts the dealing animation */            \
  X(Timerformer, 2000)    /* ends the last-trick view, one shot */      \
  X(TimerChat, 800)       /* chat rate limit */                         \
  X(TimerReconnect, 1)    /* reconnection window: the next attempt */   \
  X(TimerCount, 3000)     /* reconnection window: the seconds shown */  \
  X(TimerProxy, 50)       /* proxy handshake: its time-outs */          \
  X(tmrFadeIn0, 16)       /* speech bubble of the user: fade step */    \
  X(tmrFadeIn1, 16)       /* speech bubble, left */                     \
  X(tmrFadeIn2, 16)       /* speech bubble, across */                   \
  X(tmrFadeIn3, 16)       /* speech bubble, right */

enum class TimerId {
#define QUORRAL_TIMER_ID(name, interval) name,
  QUORRAL_TIMERS(QUORRAL_TIMER_ID)
#undef QUORRAL_TIMER_ID
};

class TimerHost {
 public:
  virtual ~TimerHost() = default;
  // Called after every change; the host (re)starts the countdown from now when the
  // timer is enabled and stops it otherwise.
  virtual void timerChanged(TimerId id, bool enabled, int intervalMs) = 0;
};

class Timer {
 public:
  Timer(TimerId id, int intervalMs) : id_(id), interval_(intervalMs) {}

  void attach(TimerHost* host) { host_ = host; }
  TimerId id() const { return id_; }
  bool enabled() const { return enabled_; }
  int interval() const { return interval_; }

  void setEnabled(bool enabled) {
    enabled_ = enabled;
    notify();
  }
  void setInterval(int intervalMs) {
    interval_ = intervalMs;
    notify();
  }

 private:
  void notify() {
    if (host_ != nullptr) host_->timerChanged(id_, enabled_, interval_);
  }

  TimerId id_;
  int interval_;
  bool enabled_ = false;
  TimerHost* host_ = nullptr;
};

// The timer controls of the client, one per entry of the list.
struct Timers {
#define QUORRAL_TIMER_MEMBER(name, interval) Timer name{TimerId::name, interval};
  QUORRAL_TIMERS(QUORRAL_TIMER_MEMBER)
#undef QUORRAL_TIMER_MEMBER

  explicit Timers(TimerHost& host) {
#define QUORRAL_TIMER_ATTACH(name, interval) name.attach(&host);
    QUORRAL_TIMERS(QUORRAL_TIMER_ATTACH)
#undef QUORRAL_TIMER_ATTACH
  }
  Timers(const Timers&) = delete;
  Timers& operator=(const Timers&) = delete;

  Timer& operator[](TimerId id) {
    switch (id) {
#define QUORRAL_TIMER_CASE(name, interval) \
  case TimerId::name: return name;
      QUORRAL_TIMERS(QUORRAL_TIMER_CASE)
#undef QUORRAL_TIMER_CASE
    }
    throw std::invalid_argument("no such timer");
  }
};

}  // namespace quorral
