/*
 * Helpers that drive the sample client as the platform would: they build server packets, deliver
 * entries into the core, and run Qt's event loop until a condition holds. Each helper that enters
 * the client then checks whether it has ended and throws with its reason.
 */
#include "sample_entries.h"

#include <QEventLoop>
#include <QTimer>
#include <stdexcept>

#include "session/dispatcher.h"

namespace quorral {

// Keeps the low eight bits, so 300 becomes 44.
std::uint8_t Byte(int value) {
  return static_cast<std::uint8_t>(value);
}

Packet ServerPacket(const Context& ctx, wire::Received type,
                    std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes) {
  Packet packet;
  packet.setType(static_cast<std::uint8_t>(type));
  // Bytes are set in list order, so a repeated offset keeps its last value. The session tag is
  // written afterwards, over any listed byte at kSessionTag.
  for (const auto& [offset, value] : bytes) packet[offset] = value;
  packet.setU16(kSessionTag, ctx.session.SessionTag);
  return packet;
}

void CheckRunning(SampleTable& table) {
  if (table.core().ended())
    throw std::runtime_error("the sample client ended: " + table.core().endReason());
}

void Enter(SampleTable& table, const std::function<void()>& entry) {
  table.platform().deliver([&] { table.core().enter(entry); });
  CheckRunning(table);
}

void Dispatch(SampleTable& table, const Packet& packet) {
  Enter(table, [&] { DispatchPacket(table.ctx(), packet); });
}

void RunEventsUntil(SampleTable& table, const std::function<bool()>& done, int limitMs,
                    const char* what) {
  QEventLoop loop;
  QTimer poll;
  // The loop also quits when the client ends, so an ended client does not wait out the full limit.
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done() || table.core().ended()) loop.quit();
  });
  poll.start(20);
  QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
  loop.exec();
  // This check runs first, so an ended client reports its end reason rather than `what`.
  CheckRunning(table);
  if (!done()) throw std::runtime_error(what);
}

}  // namespace quorral
