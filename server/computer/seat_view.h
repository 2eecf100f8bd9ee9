#pragma once
// What one seat knows of the hand, built from the events sent to it.

#include <optional>
#include <utility>
#include <vector>

#include "game/actions.h"
#include "game/events.h"
#include "rules/card.h"
#include "rules/trump.h"

namespace quorral::server::computer {

enum class Stage { Waiting, Dealing, Answering, Kitty, Countering, Playing, Over };

struct TrickPlay {
  int seat = 0;
  rules::Cards cards;
};

// What one seat's client knows: built only from the events sent to that seat
// and the moves it made itself, never from the hand's internals, so a
// computer player cannot see more than a person in its place.
class SeatView {
 public:
  explicit SeatView(int seat);

  void see(const game::Event& event);
  // A move of this seat that the hand accepted.
  void noteOwn(const game::Action& action);
  // A computer player takes over a seat a person played: the hand's clocks
  // may have moved for the person (a burial, a play) without a move of its
  // own, so the cards held and what the seat has done this round are set
  // from what the person's client was shown and did.
  void resume(const rules::Cards& hand, bool dealShown, bool answered);

  int seat() const { return seat_; }
  Stage stage() const { return stage_; }
  const rules::Cards& hand() const { return hand_; }
  const rules::TrumpContext& trump() const { return trump_; }
  int dealer() const { return dealer_; }
  // A deal that names no dealer: the table's first hand, without countering.
  bool firstHand() const { return firstHand_; }
  std::optional<int> declarer() const { return declarer_; }
  bool kittyTrump() const { return kittyTrump_; }
  // What this seat counts differently when it follows (see HandMachine).
  const rules::FollowerRules& followerRules() const { return follower_; }
  int kittyHolder() const { return kittyHolder_; }
  bool dealShownSent() const { return dealShownSent_; }
  bool answered() const { return answered_; }
  bool hasShownCounter(rules::Suit suit) const;
  int turn() const { return turn_; }
  const std::vector<TrickPlay>& trick() const { return trick_; }
  // Every card seen on the table this hand, and the kitty while it is the
  // one this seat buried (a counterer who takes it up may keep some).
  rules::Cards seenGone() const;
  bool isPartner(int seat) const { return seat != seat_ && seat % 2 == seat_ % 2; }

 private:
  void updateFollowerRules();

  int seat_;
  Stage stage_ = Stage::Waiting;
  rules::Cards hand_;
  rules::TrumpContext trump_;
  int dealer_ = 0;
  bool firstHand_ = false;
  std::optional<int> declarer_;
  bool kittyTrump_ = false;
  rules::Card kittyTrumpCard_{};
  bool kittyTakenUp_ = false;
  std::optional<int> lastNamed_;
  std::optional<rules::Suit> ownCall_;
  rules::FollowerRules follower_;
  int kittyHolder_ = 0;
  bool dealShownSent_ = false;
  bool answered_ = false;
  std::uint8_t countersShown_ = 0;
  int turn_ = 0;
  std::vector<TrickPlay> trick_;
  rules::Cards played_;
  rules::Cards buriedHere_;
};

}  // namespace quorral::server::computer
