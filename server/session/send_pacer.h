#pragma once

#include "wire/packet.h"

#include <cstdint>
#include <deque>
#include <limits>
#include <vector>

namespace quorral::server::session {

// Paces what one connection is sent. The client takes a packet only on a
// 50 ms pump tick after a whole tick without arriving bytes, then one per
// tick, and its ring holds 127 packets: a steady trickle starves it and a
// flood overruns it. So packets go out in bursts (one event's packets
// together, at most 100), each followed by quiet time for the client to take
// them: (n + 2) ticks for a burst of n.
class SendPacer {
public:
    static constexpr std::int64_t kTickMs = 50;
    static constexpr std::size_t kMaxBurst = 100;

    // One event's packets; more than kMaxBurst are split into several bursts.
    void queue(std::vector<wire::Packet> packets);
    // The next burst when its time has come, else nothing.
    std::vector<wire::Packet> release(std::int64_t nowMs);

    bool idle() const { return bursts_.empty(); }
    // Packets queued and released since the start, to tell when a given
    // packet has gone out.
    std::uint64_t queuedCount() const { return queued_; }
    std::uint64_t releasedCount() const { return released_; }
    // When the next burst may go; meaningless while idle.
    std::int64_t nextReleaseMs() const { return quietUntil_; }

private:
    std::deque<std::vector<wire::Packet>> bursts_;
    std::int64_t quietUntil_ = std::numeric_limits<std::int64_t>::min();
    std::uint64_t queued_ = 0;
    std::uint64_t released_ = 0;
};

} // namespace quorral::server::session
