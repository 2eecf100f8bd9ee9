// The server with a hand under way, fed any bytes on any of its connections. Two people
// sit at seats 0 and 1 (connections 1 and 2, logged in and ready), computer players at
// the others, and a third connection is open without a login; then the input's steps
// (support/server_input.h) deliver bytes, pass time, and open and close connections.
// Whatever arrives, the server must neither crash, trip a sanitizer, hang nor grow
// without bound.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "session/session_host.h"
#include "support/server_input.h"
#include "wire/messages.h"

namespace {

using namespace quorral::server;
using namespace quorral::fuzz::server_input;

class Table {
 public:
  Table() {
    ServerOptions options;
    options.people = 2;
    options.computerDelayMs = 100;
    options.seed = 1;
    options.quiet = true;
    host_.emplace(options, [](std::string_view) {});
    for (int seat = 0; seat < 2; ++seat) {
      const session::ConnectionId id = open();
      take(host_->receive(id, bytesOf(wire::encodeLogin({seat == 0 ? "p0" : "p1", "x"}))));
      wire::Packet ready;
      ready.setType(16);
      ready.setU8(6, static_cast<std::uint8_t>(1u << seat));
      ready.setU8(15, 1);
      take(host_->receive(id, bytesOf(ready)));
    }
    open();
    // The deal goes out, and the computer players begin to call.
    pass(3'000);
  }

  void run(std::span<const std::uint8_t> input) {
    std::size_t at = 0;
    while (at < input.size()) {
      const std::uint8_t step = input[at++];
      const std::span<const std::uint8_t> rest = input.subspan(at);
      switch (step & 3) {
        case kPacket: {
          const std::size_t length = std::min(kPacketBytes, rest.size());
          deliver(step >> 2, rest.first(length));
          at += length;
          break;
        }
        case kPiece: {
          if (rest.empty()) return;
          const std::size_t length = std::min<std::size_t>(rest[0] % 64, rest.size() - 1);
          deliver(step >> 2, rest.subspan(1, length));
          at += 1 + length;
          break;
        }
        case kWait:
          if (rest.empty()) return;
          pass(rest[0] * kWaitUnitMs);
          at += 1;
          break;
        case kLink:
          if ((step >> 2) % 2 == 0) {
            if (!open_.empty()) hangUp(open_[(step >> 3) % open_.size()]);
          } else if (open_.size() < 8) {
            open();
          }
          break;
      }
    }
    // Long enough for every clock of the hand that the input started.
    pass(20'000);
  }

 private:
  static std::vector<std::uint8_t> bytesOf(const wire::Packet& packet) {
    return {packet.bytes().begin(), packet.bytes().end()};
  }

  session::ConnectionId open() {
    open_.push_back(host_->open("fuzz"));
    return open_.back();
  }
  void deliver(std::size_t which, std::span<const std::uint8_t> bytes) {
    if (open_.empty()) return;
    take(host_->receive(open_[which % open_.size()], bytes));
  }
  void hangUp(session::ConnectionId id) {
    std::erase(open_, id);
    host_->close(id);
  }
  // The transport's part: packets are written, hang-ups carried out.
  void take(const session::Outcome& outcome) {
    for (const session::ConnectionId id : outcome.closes)
      if (std::find(open_.begin(), open_.end(), id) != open_.end()) hangUp(id);
    for (const session::ConnectionId id : outcome.resets)
      if (std::find(open_.begin(), open_.end(), id) != open_.end()) hangUp(id);
  }
  void pass(std::int64_t ms) {
    const std::int64_t end = now_ + ms;
    for (; now_ < end; now_ += 50) take(host_->advance(now_));
    now_ = end;
    take(host_->advance(now_));
  }

  std::optional<session::SessionHost> host_;
  std::vector<session::ConnectionId> open_;
  std::int64_t now_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Table table;
  table.run({data, size});
  return 0;
}
