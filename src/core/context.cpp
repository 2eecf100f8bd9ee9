/*
 * Gives each TimerId its Timer member and, when the client's context is built, makes the platform
 * the host of all seven timers, so every later change to a timer reaches the platform at once.
 */
#include "core/context.h"

namespace quorral {

Timer& Timers::operator[](TimerId id) {
  switch (id) {
    case TimerId::TimerBong: return TimerBong;
    case TimerId::TimerKeepAlive: return TimerKeepAlive;
    case TimerId::tmrJiePai: return tmrJiePai;
    case TimerId::Timerformer: return Timerformer;
    case TimerId::TimerChat: return TimerChat;
    case TimerId::TimerReconnect: return TimerReconnect;
    case TimerId::TimerCount: return TimerCount;
  }
  // Reached only by a value outside the enumerators; the pump's timer answers it.
  return TimerBong;
}

Context::Context(Platform& platformToUse) : platform(platformToUse) {
  for (TimerId id : {TimerId::TimerBong, TimerId::TimerKeepAlive, TimerId::tmrJiePai,
                     TimerId::Timerformer, TimerId::TimerChat, TimerId::TimerReconnect,
                     TimerId::TimerCount})
    timers[id].attach(&platform);
}

}  // namespace quorral
