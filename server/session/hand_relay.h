#pragma once
// The hand between the people and the match: their calls, burials and plays
// to the hand, and the hand's events to the seats they are for.

#include <cstddef>
#include <vector>

#include "game/events.h"
#include "session/coin_keeper.h"
#include "session/connection.h"
#include "session/fault_injector.h"
#include "session/outcome.h"
#include "session/reconnection.h"
#include "session/session_state.h"
#include "wire/packet.h"

namespace quorral::server::session {

class HandRelay {
 public:
  HandRelay(SessionState& state, CoinKeeper& coins, Reconnection& reconnection,
            FaultInjector& faults)
      : state_(state), coins_(coins), reconnection_(reconnection), faults_(faults) {}

  // A TrumpCall, BuryKitty or PlayCards, decoded into the player's action.
  void handleAction(ConnectionId id, Connection& connection, const wire::Packet& packet);
  // The hand's events to the connections of the seats they are for.
  void deliver(const std::vector<game::Outgoing>& events);
  // Deals when everyone is ready and everyone can pay for the hand.
  void startHandIfReady();
  // Logs the computer players' moves the hand refused since the last call: each one is
  // a fault of the computer player, and leaves its seat waiting.
  void reportComputerRefusals();

 private:
  SessionState& state_;
  CoinKeeper& coins_;
  Reconnection& reconnection_;
  FaultInjector& faults_;
  std::size_t computerRefusalsReported_ = 0;
  // People's plays received, for the --refuse-play test mode.
  int playsReceived_ = 0;
};

}  // namespace quorral::server::session
