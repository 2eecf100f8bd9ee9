#pragma once
// The session's log: one sink for every line, --quiet for the connections'
// traffic, and a budget per connection for the lines its input causes.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "session/log_budget.h"
#include "session/outcome.h"
#include "wire/packet.h"

namespace quorral::server::session {

using LogSink = std::function<void(std::string_view line)>;

// What one connection's input may put into the log, and what it left out.
struct InputLog {
  static constexpr int kLinesPerSecond = 50;

  LogBudget lines{kLinesPerSecond};
  LogBudget undecodable{1};
  int undecodableType = 0;
};

class SessionLog {
 public:
  SessionLog(LogSink sink, bool quiet) : sink_(std::move(sink)), quiet_(quiet) {}

  // Lines --quiet keeps: faults, the console's commands, login dumps and
  // the computer players' refused moves.
  void always(const std::string& line) const { sink_(line); }
  // Connections and packets, left out with --quiet.
  void trace(const std::string& line) const {
    if (!quiet_) sink_(line);
  }
  // The log line of something a connection's input caused, within its
  // budget.
  void input(ConnectionId id, InputLog& log, std::int64_t nowMs, const std::string& line) const;
  // A packet the server cannot read: one line a second at most.
  void undecodable(ConnectionId id, InputLog& log, std::int64_t nowMs,
                   const wire::Packet& packet) const;
  // When the connection ends: what its budget left out.
  void leftOut(ConnectionId id, const InputLog& log) const;

 private:
  LogSink sink_;
  bool quiet_;
};

}  // namespace quorral::server::session
