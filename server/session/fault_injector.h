#pragma once
// Faults a test asked for (--fault), carried out on the first person's
// connection: armed when the hand reaches the phase, fired once the phase's
// packets have gone out, and the stall that holds a connection's traffic.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fault_plan.h"
#include "game/events.h"
#include "session/outcome.h"
#include "session/session_log.h"

namespace quorral::server::session {

// The session reports the hand's events, a person's deal report, the bytes
// that arrive and the time; the injector answers through its Target, the
// session's side, and tells the session which connections it holds or
// resets. Without a plan it holds nothing and changes nothing.
class FaultInjector {
 public:
  // What the injector needs of the session whose connections it hurts.
  class Target {
   public:
    virtual ~Target() = default;

    struct PersonLink {
      int seat = 0;
      ConnectionId connection = 0;
    };
    // The connections of the people at the table, lowest seat first.
    virtual std::vector<PersonLink> personLinks() const = 0;
    // Whether the connection gets the hand's packets as they come: it is
    // not being hung up nor brought up to date after a reconnect.
    virtual bool followsTheHand(ConnectionId id) const = 0;
    // Packets given to the connection so far (queued, or gathered for its
    // next burst), and those gone out.
    virtual std::uint64_t packetsGiven(ConnectionId id) = 0;
    virtual std::uint64_t packetsGone(ConnectionId id) const = 0;
    // The link is lost as by a hang-up; how names it in the log.
    virtual void loseLink(ConnectionId id, const std::string& how) = 0;
    // No clock of the hand runs out before then.
    virtual void holdClocks(std::int64_t untilMs) = 0;
    // Bytes that waited through a stall, read now.
    virtual void read(ConnectionId id, std::span<const std::uint8_t> bytes) = 0;
  };

  // What became of bytes that arrived (see intake).
  enum class Intake { Read, Held, Dropped };

  FaultInjector(const std::vector<FaultPlan>& plans, Target& target, const SessionLog& log);

  // The session sent this event of the hand to the seats.
  void eventDelivered(const game::Event& event);
  // The person at the seat reported the deal shown, and the hand took the
  // report (a reconnected client's report of its catch-up deal does not
  // count).
  void dealShown(int seat);
  // Bytes arrived on the connection: Read when the session is to read them
  // now; Held while it is stalled; Dropped when they would hold too much
  // and the link was lost instead.
  Intake intake(ConnectionId id, std::span<const std::uint8_t> bytes);
  // Neither read from nor written to now.
  bool stalled(ConnectionId id) const;
  // The connection ends with a reset (RST) rather than in order.
  bool resetsOnHangUp(ConnectionId id) const;
  // Fires the faults whose packets have gone out.
  void fireDue(std::int64_t nowMs);
  // Ends the stalls that are over and has their held bytes read.
  void endStalls(std::int64_t nowMs);
  // The connection is gone.
  void forget(ConnectionId id);

 private:
  // A stalled connection holds at most this much of what arrives.
  static constexpr std::size_t kMaxHeldBytes = 1 << 20;

  struct ArmedFault {
    FaultPlan plan;
    bool armed = true;
  };
  // A connection a fault is due on, or that it stalls.
  struct Hurt {
    // Due once this many packets have gone out (the phase's among them).
    std::optional<FaultPlan> due;
    std::uint64_t afterPackets = 0;
    // A stall: nothing is read or written until then.
    std::optional<std::int64_t> stalledUntil;
    std::vector<std::uint8_t> heldBytes;
    bool reset = false;
  };

  void arm(ArmedFault& fault);
  void startStall(ConnectionId id, Hurt& hurt, int stallSeconds, std::int64_t nowMs);

  std::vector<ArmedFault> faults_;
  std::map<ConnectionId, Hurt> hurt_;
  Target& target_;
  const SessionLog& log_;
};

}  // namespace quorral::server::session
