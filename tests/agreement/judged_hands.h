#pragma once
// The reference server's hand and judge behind a byte-level door, for checking the
// client's rules against the server's. Random hands are played through the server's own
// hand (deal, calls, counters, kitty and burials, tricks); at every turn the test gets
// what the seat to move has been told, as that seat's client keeps it, and asks the hand
// what it makes of a play message. This header includes neither program's headers: the
// two keep their own include roots and meet here only as bytes.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorral::agreement {

using PacketBytes = std::array<std::uint8_t, 272>;
// A card as both programs carry it: suit bit in byte 0, rank in byte 1, id in byte 3.
using WireCard = std::uint32_t;

// How the hand's trump came about, for counting the situations of each kind.
enum class TrumpMode {
  Called,               // a call stands
  CalledCountered,      // a call, then a counter
  KittyTrump,           // nobody called: the kitty's turned-up card
  KittyTrumpCountered,  // ... then countered with the joker pair
};
inline constexpr int kTrumpModes = 4;
const char* TrumpModeName(TrumpMode mode);

// The seat to move, as its client knows the hand.
struct TurnView {
  int seat = 0;
  int rankPlayed = 2;
  TrumpMode mode = TrumpMode::Called;
  // The PlayTurn that opened play, carrying the final trump.
  PacketBytes trumpTurn{};
  // TrumpCall sub-kind 4 was announced; the seat took the kitty a second time.
  bool kittyTrumpAnnounced = false;
  bool tookKittyAgain = false;
  // The kitty's fourth card, when this seat was the first to take the kitty in a hand
  // nobody called; 0 otherwise.
  WireCard kittyTrumpCard = 0;
  // Screen position (0 = this seat) of the seat named by the last call, counter or
  // kitty-trump announcement, and the suit bit of this seat's own last call or counter
  // this hand (0: none, or the joker pair).
  int lastNamedPosition = 0;
  int ownCallSuit = 0;
  // The cards held, as the deal and the kitty gave them.
  std::vector<WireCard> hand;
  // The PlayTurn that carried the trick's lead; none when this seat leads.
  std::optional<PacketBytes> leadTurn;
};

class JudgedHands {
 public:
  explicit JudgedHands(std::uint64_t seed);
  ~JudgedHands();
  JudgedHands(const JudgedHands&) = delete;
  JudgedHands& operator=(const JudgedHands&) = delete;

  // Plays on (dealing new hands as needed) to the next turn; what that seat knows.
  TurnView nextTurn();
  // What the hand makes of the seat to move sending this PlayCards: empty when it takes
  // the play, else its reason. The hand is not changed.
  std::string judge(const PacketBytes& playCards) const;
  // Makes the play (which the hand must take), or, with none, the play the server's clock
  // would make.
  void play(const std::optional<PacketBytes>& playCards);
  int handsPlayed() const { return handsPlayed_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int handsPlayed_ = 0;
};

}  // namespace quorral::agreement
