#pragma once
// Logins and seats: a login taking a seat (or refused), ready and leave,
// and a person leaving the table, by choice, by a lost link or when the
// reconnect grace runs out.

#include <string>

#include "session/coin_keeper.h"
#include "session/connection.h"
#include "session/hand_relay.h"
#include "session/outcome.h"
#include "session/reconnection.h"
#include "session/session_state.h"
#include "session/table_news.h"
#include "wire/messages.h"
#include "wire/packet.h"

namespace quorral::server::session {

class SeatKeeper {
 public:
  SeatKeeper(SessionState& state, TableNews& news, Reconnection& reconnection, CoinKeeper& coins,
             HandRelay& hand)
      : state_(state), news_(news), reconnection_(reconnection), coins_(coins), hand_(hand) {}

  void handleLogin(ConnectionId id, Connection& connection, const wire::Packet& packet);
  void handleReadyLeave(ConnectionId id, Connection& connection, const wire::Packet& packet);
  // The link to a seated person is lost, by a hang-up or a fault.
  void loseLink(ConnectionId id, Connection& connection, const std::string& how);
  // The seats whose person did not come back within the reconnect grace
  // are given up.
  void expireGraces();

 private:
  void refuse(ConnectionId id, Connection& connection, wire::LoginResult result);
  // A person leaves the hand under way: the others are told, a computer
  // player finishes the hand in the seat.
  void quitHand(int seat, const std::string& why);
  // A person's seat becomes empty between hands; the others are told.
  void leaveSeat(int seat, const std::string& why);

  SessionState& state_;
  TableNews& news_;
  Reconnection& reconnection_;
  CoinKeeper& coins_;
  HandRelay& hand_;
};

}  // namespace quorral::server::session
