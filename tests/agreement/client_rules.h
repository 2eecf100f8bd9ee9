#pragma once
// The client's rules of the user's play (legality, hints, the play message) seen from a
// turn the server describes: the rules' state is set as the client's handlers set it from
// the hand's messages, and the trump and the trick's lead come from the server's own
// PlayTurn bytes through the client's decoder. Includes neither program's headers.
#include <memory>
#include <vector>

#include "judged_hands.h"

namespace quorral::agreement {

class ClientRules {
 public:
  explicit ClientRules(const TurnView& view);
  ~ClientRules();
  ClientRules(const ClientRules&) = delete;
  ClientRules& operator=(const ClientRules&) = delete;

  bool leads() const;
  // How many cards the lead holds; 0 when the user leads.
  int leadCount() const;
  // The hand in the client's order.
  const std::vector<WireCard>& hand() const { return hand_; }
  // Whether the play button would send these cards (given in any order): the selection
  // in hand order, the kitty-trump card put back in place, the legality check.
  bool allows(const std::vector<WireCard>& cards) const;
  // Every suggestion of the hint button, in hand order; none when the user leads.
  std::vector<std::vector<WireCard>> hints() const;
  // The PlayCards message the client would send for an allowed play.
  PacketBytes playMessage(const std::vector<WireCard>& cards) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
  std::vector<WireCard> hand_;
};

}  // namespace quorral::agreement
