/*
 * Writes the log lines a connection's input causes through that connection's budgets, so a client
 * sending a flood of packets cannot flood the log. Each call first rolls the budget to now,
 * reporting how many lines the passing window left out, then writes the new line only if the
 * budget takes it. With quiet set nothing is written.
 */
#include "session/session_log.h"

#include "wire/messages.h"

namespace quorral::server::session {

void SessionLog::input(ConnectionId id, InputLog& log, std::int64_t nowMs,
                       const std::string& line) const {
  if (quiet_) return;
  if (const int left = log.lines.roll(nowMs))
    sink_("log conn=" + std::to_string(id) + ": left out " + std::to_string(left) +
          " lines about its input in the last second");
  if (log.lines.take()) sink_(line);
}

void SessionLog::undecodable(ConnectionId id, InputLog& log, std::int64_t nowMs,
                             const wire::Packet& packet) const {
  if (quiet_) return;
  if (const int left = log.undecodable.roll(nowMs))
    sink_("recv conn=" + std::to_string(id) + " undecodable: " + std::to_string(left) +
          " more in the last second, the last of type=" + std::to_string(log.undecodableType));
  // The type is noted even when its line is left out, so the summary at the next roll or at
  // leftOut names the latest undecodable type.
  log.undecodableType = packet.type();
  if (log.undecodable.take())
    sink_("recv conn=" + std::to_string(id) + ' ' + wire::describeReceived(packet));
}

// Reports what the last window left out, which no later roll will report once the connection has
// ended.
void SessionLog::leftOut(ConnectionId id, const InputLog& log) const {
  if (quiet_) return;
  if (log.lines.leftOut() > 0)
    sink_("log conn=" + std::to_string(id) + ": left out " + std::to_string(log.lines.leftOut()) +
          " lines about its input");
  if (log.undecodable.leftOut() > 0)
    sink_("recv conn=" + std::to_string(id) +
          " undecodable: " + std::to_string(log.undecodable.leftOut()) +
          " more, the last of type=" + std::to_string(log.undecodableType));
}

}  // namespace quorral::server::session
