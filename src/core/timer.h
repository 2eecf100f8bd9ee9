#pragma once
// A timer control of a window. Changing `enabled` or `interval` takes effect at once,
// as it does on a control: the platform is told and restarts or stops its countdown.
#include <string>

namespace quorral {

enum class TimerId {
  TimerBong,       // message pump, 50 ms
  TimerKeepAlive,  // keep-alive, 5 s
  tmrJiePai,       // starts the dealing animation
  Timerformer,     // ends the last-trick view, one shot
  TimerChat,       // chat rate limit
  TimerReconnect,  // reconnection window
  TimerCount,      // reconnection window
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

}  // namespace quorral
