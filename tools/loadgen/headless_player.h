#pragma once
// One headless player of the load runs: it follows its table from the packets it receives
// and plays its own hand as a quick person would — it reports the deal shown, passes every
// call round, buries six cards when the kitty comes to it and plays a legal set of cards
// on its turn, judged by the client's own rules library. It does no input or output and
// keeps no clock: the caller hands it each packet, asks which moves it now owes, and
// makes each one when its think time is up.
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "link/messages.h"
#include "link/packet.h"
#include "rules/rules_state.h"

namespace quorral::load {

enum class Move : std::uint8_t { Ready, DealShown, Pass, Bury, Play };

// What became of one player over a run, for the report.
struct PlayerCounts {
  int deals = 0;
  int settled = 0;
  int plays = 0;
  int refusedPlays = 0;  // the server played other cards for the seat than it sent
  int clockPlays = 0;    // the server played for the seat with no play of its own waiting
  int unplayable = 0;    // the rules library found no legal set to play (never expected)
  int badPackets = 0;    // a packet its decoder or the hand's bookkeeping could not take
  long packets = 0;
};

class HeadlessPlayer {
 public:
  explicit HeadlessPlayer(std::uint64_t seed) : random_(seed) {}

  // Takes one packet from the server; the moves it calls for are added to `owed`, to be
  // made after a think time each.
  void receive(const Packet& packet, std::vector<Move>& owed);
  // The packet of a move whose think time is up, or nothing when the table has moved on
  // and the move no longer applies (a turn already played, a burial the clock made).
  std::optional<Packet> make(Move move);

  bool loggedIn() const { return loggedIn_; }
  bool refused() const { return refused_; }
  bool tableClosed() const { return tableClosed_; }
  // Dealt and not settled yet.
  bool handUnderWay() const { return handUnderWay_; }
  // The tricks of the hand have begun.
  bool playing() const { return playing_; }
  std::uint8_t seat() const { return rules_.g_Players[0].SeatMask; }
  std::uint16_t sessionTag() const { return tag_; }
  const PlayerCounts& counts() const { return counts_; }
  // The ids of the cards this player holds, lowest first.
  std::vector<int> heldCardIds() const;
  // A play was sent and its echo has not come yet.
  bool playWaiting() const { return !sentPlay_.empty(); }

 private:
  void onDeal(const wire::Deal& deal, std::vector<Move>& owed);
  void onTrumpCall(const wire::TrumpCall& call, std::vector<Move>& owed);
  void onKitty(const wire::Kitty& kitty, std::vector<Move>& owed);
  void onPlayTurn(const wire::PlayTurn& turn, std::vector<Move>& owed);
  void takeOwnPlayBack(const wire::PlayTurn& turn);
  void sortHand();
  void addToHand(CardValue card);
  bool removeFace(int rank, int suit);
  std::vector<CardValue> choosePlay();
  Packet bury();
  Packet play();

  RulesState rules_;
  std::mt19937_64 random_;
  PlayerCounts counts_;
  std::uint16_t tag_ = 0;
  bool loggedIn_ = false;
  bool refused_ = false;
  bool tableClosed_ = false;
  bool handUnderWay_ = false;
  bool readyOwed_ = false;
  bool dealShownOwed_ = false;
  bool buryOwed_ = false;
  bool playing_ = false;        // the tricks have begun
  bool callRoundOver_ = false;  // every call from now on is answered with a pass
  bool myTurn_ = false;
  int playNo_ = 0;  // PlayTurns since the one that opened the trick, that one included
  int kittyTakings_ = 0;
  std::uint8_t dealerSeat_ = 0;
  std::uint8_t lastCallerSeat_ = 0;  // 0: no call or counter stands unanswered
  std::vector<CardValue> sentPlay_;  // the play waiting for its echo
};

}  // namespace quorral::load
