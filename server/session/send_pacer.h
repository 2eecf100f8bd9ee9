#pragma once
// One connection's send queue: bursts, the quiet time between them, and the
// news a newer packet makes void.

#include <cstdint>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "wire/packet.h"

namespace quorral::server::session {

// What a packet tells a client about one player at the table, so that news
// a later packet makes void can be dropped before it goes out. The table's
// description is state, not a log: a player who arrives and leaves before
// the client has been told of either need never be told of them.
struct PlayerNews {
  enum class Kind : std::uint8_t {
    // Anything else: the hand, a refusal, ... never dropped, and nothing
    // queued before it is dropped either.
    None,
    Arrival,
    Ready,
    Said,
    Departure,
  };
  Kind kind = Kind::None;
  std::string account;
};

struct QueuedPacket {
  wire::Packet packet;
  PlayerNews news;
};

// Paces what one connection is sent. The client takes a packet only on a
// 50 ms pump tick after a whole tick without arriving bytes, then one per
// tick, and its ring holds 127 packets: a steady trickle starves it and a
// flood overruns it. So packets go out in bursts (one event's packets
// together, at most 100), each followed by quiet time for the client to take
// them. A client on an idle machine needs (n + 2) ticks for a burst of n, one
// a packet once it has seen a quiet tick: 20 packets a second at best. A busy
// machine ticks late (about 19.5 packets a second were measured), and a
// stream at the client's own rate overran it after a few thousand packets.
// So a stream is held to half of that, two ticks a packet ((2 n + 2) ticks
// for a burst of n, never more than 10 packets a second), while the few
// bursts of a table event go at the client's own pace ((n + 2) ticks) out of
// an allowance that quiet time refills: what they put the client behind is
// bounded by the allowance, and the play stays as quick as the client is.
//
// A player's departure that finds the player's arrival still queued, with
// only other table news queued after it, drops both, together with the
// player's queued ready and chat lines: a peer logging in and out as fast as
// it can then leaves at most a couple of packets waiting here.
class SendPacer {
 public:
  static constexpr std::int64_t kTickMs = 50;
  static constexpr std::size_t kMaxBurst = 100;
  // Ticks of quiet per packet in a stream: the client takes one a tick at best.
  static constexpr std::int64_t kTicksPerPacket = 2;
  // Time a connection may run ahead of the stream's pace, and how much of
  // it it starts with: two seconds at the client's own pace put a client
  // that takes 19.5 packets a second about two packets behind.
  static constexpr std::int64_t kAheadAllowanceMs = 2'000;

  // The quiet time after a burst of n packets at the stream's pace, and so
  // about the time the client takes to have handled it on a busy machine.
  static constexpr std::int64_t quietMs(std::size_t n) {
    return (kTicksPerPacket * static_cast<std::int64_t>(n) + 2) * kTickMs;
  }
  // The same at the client's own best pace.
  static constexpr std::int64_t quickQuietMs(std::size_t n) {
    return (static_cast<std::int64_t>(n) + 2) * kTickMs;
  }

  // One event's packets; more than kMaxBurst are split into several bursts.
  void queue(std::vector<QueuedPacket> packets);
  void queue(std::vector<wire::Packet> packets);
  // The next burst when its time has come, else nothing.
  std::vector<wire::Packet> release(std::int64_t nowMs);

  bool idle() const { return bursts_.empty(); }
  // Packets queued and not yet released.
  std::size_t waiting() const { return queued_ - released_ - dropped_; }
  // Packets queued since the start, and those gone since (released, or
  // dropped as void), to tell when a given packet has gone out.
  std::uint64_t queuedCount() const { return queued_; }
  std::uint64_t releasedCount() const { return released_ + dropped_; }
  std::uint64_t droppedCount() const { return dropped_; }
  // When the next burst may go; meaningless while idle.
  std::int64_t nextReleaseMs() const { return quietUntil_; }

 private:
  // Drops the player's queued arrival and what followed it about the
  // player; false (nothing dropped) when the arrival has gone out or
  // other news came after it.
  bool cancelArrival(std::vector<QueuedPacket>& event, const std::string& account);

  std::deque<std::vector<QueuedPacket>> bursts_;
  std::int64_t quietUntil_ = std::numeric_limits<std::int64_t>::min();
  // Of kAheadAllowanceMs: spent by bursts sent at the client's own pace,
  // refilled by time the connection is quiet beyond its pause.
  std::int64_t ahead_ = kAheadAllowanceMs;
  std::uint64_t queued_ = 0;
  std::uint64_t released_ = 0;
  std::uint64_t dropped_ = 0;
};

}  // namespace quorral::server::session
