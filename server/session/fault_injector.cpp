#include "session/fault_injector.h"

#include <utility>
#include <variant>

namespace quorral::server::session {

namespace {

// Whether the event is where the fault's phase is reached.
bool reachesPhase(const game::Event& event, FaultPhase phase) {
  switch (phase) {
    case FaultPhase::Deal:
      // Reached when the first person's client reports the deal shown, not
      // by an event (see dealShown).
      return false;
    case FaultPhase::Calling: return std::holds_alternative<game::CallingOver>(event);
    case FaultPhase::Kitty: return std::holds_alternative<game::KittyTaken>(event);
    case FaultPhase::Trick: {
      const auto* played = std::get_if<game::Played>(&event);
      return played && !played->trickComplete;
    }
    case FaultPhase::End: return std::holds_alternative<game::HandSettled>(event);
  }
  return false;
}

}  // namespace

FaultInjector::FaultInjector(const std::vector<FaultPlan>& plans, Target& target,
                             const SessionLog& log)
    : target_(target), log_(log) {
  for (const FaultPlan& plan : plans) faults_.push_back({plan});
}

void FaultInjector::eventDelivered(const game::Event& event) {
  for (ArmedFault& fault : faults_) {
    if (fault.armed && reachesPhase(event, fault.plan.phase)) arm(fault);
  }
}

// The deal phase begins for a client once it has the deal on its table: it
// takes a packet only on a quiet tick, and finds a lost link before it
// handles what came just before the loss, so a link lost right after the deal
// went out is, to the client, one lost between hands (it goes back to the
// lobby). Its report of the deal shown is the moment the deal is its own.
void FaultInjector::dealShown(int seat) {
  // Only the first person's report counts: the lowest seat with a connection.
  const std::vector<Target::PersonLink> people = target_.personLinks();
  if (!people.empty() && people.front().seat != seat) return;
  for (ArmedFault& fault : faults_) {
    if (fault.armed && fault.plan.phase == FaultPhase::Deal) arm(fault);
  }
}

void FaultInjector::arm(ArmedFault& fault) {
  // The first person: the lowest seat with a connection.
  for (const Target::PersonLink& person : target_.personLinks()) {
    const auto found = hurt_.find(person.connection);
    if (!target_.followsTheHand(person.connection) || (found != hurt_.end() && found->second.due))
      continue;
    Hurt& hurt = hurt_[person.connection];
    hurt.due = fault.plan;
    hurt.afterPackets = target_.packetsGiven(person.connection);
    fault.armed = false;
    break;
  }
}

FaultInjector::Intake FaultInjector::intake(ConnectionId id, std::span<const std::uint8_t> bytes) {
  const auto found = hurt_.find(id);
  if (found == hurt_.end() || !found->second.stalledUntil) return Intake::Read;
  // Stalled: the bytes wait, as they would in an unread socket.
  Hurt& hurt = found->second;
  if (hurt.heldBytes.size() + bytes.size() > kMaxHeldBytes) {
    log_.trace("fault stall conn=" + std::to_string(id) + ": over " +
               std::to_string(kMaxHeldBytes) + " bytes held; the connection is dropped");
    target_.loseLink(id, "dropped");
    return Intake::Dropped;
  }
  hurt.heldBytes.insert(hurt.heldBytes.end(), bytes.begin(), bytes.end());
  return Intake::Held;
}

bool FaultInjector::stalled(ConnectionId id) const {
  const auto found = hurt_.find(id);
  return found != hurt_.end() && found->second.stalledUntil;
}

bool FaultInjector::resetsOnHangUp(ConnectionId id) const {
  const auto found = hurt_.find(id);
  return found != hurt_.end() && found->second.reset;
}

void FaultInjector::fireDue(std::int64_t nowMs) {
  for (auto& [id, hurt] : hurt_) {
    // It fires once the phase's packets have gone out; what was queued
    // after them is lost with the link, or waits for the stall's end.
    if (!hurt.due || hurt.stalledUntil || target_.packetsGone(id) < hurt.afterPackets) continue;
    const FaultPlan plan = *hurt.due;
    hurt.due.reset();
    log_.always("fault " + std::string(nameOf(plan.phase)) + ':' + std::string(nameOf(plan.kind)) +
                " fired conn=" + std::to_string(id));
    switch (plan.kind) {
      case FaultKind::Close: target_.loseLink(id, "fault-closed"); break;
      case FaultKind::Reset:
        target_.loseLink(id, "fault-reset");
        hurt.reset = true;
        break;
      case FaultKind::Stall: startStall(id, hurt, plan.stallSeconds, nowMs); break;
    }
  }
}

void FaultInjector::startStall(ConnectionId id, Hurt& hurt, int stallSeconds, std::int64_t nowMs) {
  hurt.stalledUntil = nowMs + stallSeconds * std::int64_t{1000};
  // The person cannot see the table meanwhile: no clock runs out on it.
  target_.holdClocks(*hurt.stalledUntil);
  log_.trace("fault stall conn=" + std::to_string(id) + " for " + std::to_string(stallSeconds) +
             "s: nothing read or written; the hand goes on, its clocks held");
}

void FaultInjector::endStalls(std::int64_t nowMs) {
  for (auto& [id, hurt] : hurt_) {
    if (!hurt.stalledUntil || *hurt.stalledUntil > nowMs) continue;
    hurt.stalledUntil.reset();
    const std::vector<std::uint8_t> held = std::move(hurt.heldBytes);
    hurt.heldBytes.clear();
    log_.trace("fault stall over conn=" + std::to_string(id) + ": " + std::to_string(held.size()) +
               " bytes held are read now");
    target_.read(id, held);
  }
}

void FaultInjector::forget(ConnectionId id) {
  hurt_.erase(id);
}

}  // namespace quorral::server::session
