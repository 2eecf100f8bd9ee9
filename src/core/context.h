#pragma once
// All state of one running client, grouped by subsystem. One instance per process;
// tests make a fresh one per case. Procedures are plain functions over it.
#include <array>
#include <functional>

#include "chat/chat_state.h"
#include "core/timer.h"
#include "media/media_state.h"
#include "media/notices.h"
#include "platform/platform.h"
#include "rules/rules_state.h"
#include "session/hand_state.h"
#include "session/handlers.h"
#include "session/session_state.h"
#include "table/main_form.h"
#include "table/table_state.h"

namespace quorral {

struct Timers {
  Timer TimerBong{TimerId::TimerBong, 50};
  Timer TimerKeepAlive{TimerId::TimerKeepAlive, 5000};
  Timer tmrJiePai{TimerId::tmrJiePai, 350};
  Timer Timerformer{TimerId::Timerformer, 2000};
  Timer TimerChat{TimerId::TimerChat, 800};
  Timer TimerReconnect{TimerId::TimerReconnect, 1};
  Timer TimerCount{TimerId::TimerCount, 3000};

  Timer& operator[](TimerId id);
};

struct Context {
  explicit Context(Platform& platform);
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  Platform& platform;
  Timers timers;
  MainFormModel MainForm;
  ChuPaiModel ChuPai;

  SessionState session;
  HandState hand;
  RulesState rules;
  TableState table;
  ChatState chat;
  MediaState media;
  Handlers handlers;  // the dispatcher's table: one handler per received type
};

}  // namespace quorral
