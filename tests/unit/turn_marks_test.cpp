// The marks a player follows the table by: the ring round the portrait of whoever is to act,
// in the calling, the kitty and every play turn; and the gold ground behind the cards that
// took a trick, on the table and in the last-trick view.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/context.h"
#include "hand_fixture.h"
#include "media/picture_catalogue.h"
#include "rules_fixture.h"
#include "table/markers.h"
#include "table/play_buttons.h"
#include "table/reset.h"

namespace quorral::testing {
namespace {

std::uint8_t Byte(int value) {
  return static_cast<std::uint8_t>(value);
}

// A PlayTurn: who played, who is next, 1 when the next play leads a new trick, and the
// cards as (rank, suit) pairs.
Packet TurnPacket(std::uint8_t player, std::uint8_t next, std::uint8_t status = 0,
                  const std::vector<CardValue>& cards = {}) {
  Packet packet = ServerPacket(6, {{6, player},
                                   {8, next},
                                   {15, status},
                                   {17, Byte(cards.size())},
                                   {18, 1},
                                   {19, cards.empty() ? Byte(0) : Byte(CardSuit(cards[0]))}});
  for (std::size_t k = 0; k < cards.size(); ++k) {
    packet[22 + 2 * k] = Byte(CardRank(cards[k]));
    packet[23 + 2 * k] = Byte(CardSuit(cards[k]));
  }
  return packet;
}

// The hand's first PlayTurn: hearts are trump, the leader leads.
Packet OpeningTurn(std::uint8_t leader) {
  Packet packet = TurnPacket(leader, leader, 1);
  packet[253] = 1;
  packet[254] = 4;
  packet[255] = 4;
  return packet;
}

const std::vector<CardValue> kHand =
    Cards({"AS", "10S", "4S", "QH", "3H", "2H", "JC", "9C", "5C", "KD", "6D", "3D"});

bool Surrounds(const ui::Element& outer, const ui::Element& inner) {
  return outer.left < inner.left && outer.top < inner.top &&
         outer.left + outer.width > inner.left + inner.width &&
         outer.top + outer.height > inner.top + inner.height;
}

class TurnMarkTest : public HandTest {
 protected:
  void Turn(const Packet& packet) {
    ReceiveThroughPump(packet);
    ASSERT_FALSE(core.ended()) << core.endReason();
  }
  // The screen positions whose portrait the turn ring stands round.
  std::vector<int> MarkedSeats() const {
    std::vector<int> marked;
    const MainFormModel& form = ctx.MainForm;
    if (!form.TurnMark.visible) return marked;
    for (int p = 0; p < 4; ++p)
      if (Surrounds(form.TurnMark, form.Tou[p])) marked.push_back(p);
    return marked;
  }
  // Whether the gold ground stands behind every picture a trick list names for a position,
  // and nowhere near another position's cards of that list.
  bool WinnerMarked(const TrickSlots& list, int position) {
    const ui::Element& ground = ctx.MainForm.TrickWinner;
    if (!ground.visible) return false;
    for (int p = 0; p < 4; ++p) {
      const auto column = static_cast<std::size_t>(p);
      for (int k = 0; k < list[kTrickListRows - 1][column]; ++k) {
        const ui::Element& card =
            ctx.MainForm.cardImagesAt(p)[list[static_cast<std::size_t>(k)][column]];
        if (Surrounds(ground, card) != (p == position)) return false;
        if (p == position && !(card.visible && card.z > ground.z)) return false;
      }
    }
    return true;
  }
  // The user leads the ace of spades; left and top follow, the right player is to play.
  void ThreeCardsOfATrick() {
    Turn(OpeningTurn(kUser));
    for (const HandEntry& entry : HeldCards(ctx.rules.g_Players[0]))
      if (entry.Value == Card("AS")) ctx.MainForm.cardImage0[entry.Slot].top -= 24;
    core.enter([&] { PressPlayButton(ctx); });
    Turn(TurnPacket(kUser, kLeft, 0, Cards({"AS"})));
    Turn(TurnPacket(kLeft, kTop, 0, Cards({"5S"})));
    Turn(TurnPacket(kTop, kRight, 0, Cards({"10H"})));
  }
};

const std::vector<int> kNobody;
std::vector<int> Seat(int position) {
  return {position};
}

TEST_F(TurnMarkTest, TheRingFollowsEveryTurnOfAHandAndTheResetTakesItAway) {
  // A later hand, so the calling round asks the dealer (the user) to call.
  ctx.hand.g_iHandCounter = 1;
  std::vector<CardValue> cards = PlainHand();
  cards[0] = MakeCard(4, 7, 40);  // the seven of hearts: a call to offer
  DealAndShow({cards, 7, kUser});
  EXPECT_EQ(MarkedSeats(), kNobody) << "dealing is nobody's turn";

  Receive(TrumpCallPacket({.subKind = 3, .player = kUser, .dealer = kUser}));
  ASSERT_TRUE(ctx.session.callClockRunning);
  EXPECT_EQ(MarkedSeats(), Seat(0)) << "the user may call";
  core.onMouse({MouseEvent::Kind::Click, "MainForm", "ImageGuo", 0, 1, 0, 0});
  EXPECT_EQ(MarkedSeats(), kNobody) << "the user passed";

  Receive(KittyPacket(kLeft));
  EXPECT_EQ(MarkedSeats(), Seat(1)) << "the left player buries";

  // The tricks: top leads, then right, the user and left in turn.
  const struct {
    Packet packet;
    int marked;
  } turns[] = {
      {OpeningTurn(kTop), 2},
      {TurnPacket(kTop, kRight, 0, Cards({"8D"})), 3},
      {TurnPacket(kRight, kUser, 0, Cards({"9D"})), 0},
  };
  for (const auto& turn : turns) {
    Turn(turn.packet);
    EXPECT_EQ(MarkedSeats(), Seat(turn.marked)) << "next: " << turn.marked;
  }
  EXPECT_TRUE(ctx.session.g_bMyTurn);

  core.enter([&] { ResetTable(ctx); });
  EXPECT_EQ(MarkedSeats(), kNobody);
}

// A clock that runs out answers for the user (a pass, a burial, a play): the user's turn
// is over, and the ring goes until the server names the next one.
TEST_F(TurnMarkTest, AClockRunningOutEndsTheUsersTurn) {
  const std::vector<CardValue> kitty = {MakeCard(1, 14, 30), MakeCard(8, 2, 31),
                                        MakeCard(0, 16, 53), MakeCard(2, 7, 32),
                                        MakeCard(4, 9, 33),  MakeCard(2, 13, 34)};
  std::vector<CardValue> withSeven = PlainHand();
  withSeven[0] = MakeCard(4, 7, 40);
  const struct {
    const char* name;
    std::vector<CardValue> hand;
    std::vector<Packet> turn;
    int seconds;
  } cases[] = {
      {"the call clock passes",
       withSeven,
       {TrumpCallPacket({.subKind = 3, .player = kUser, .dealer = kUser})},
       10},
      {"the kitty clock buries", PlainHand(), {KittyPacket(kUser, kitty)}, 15},
      {"the play clock plays", PlainHand(), {OpeningTurn(kUser)}, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ctx.hand.g_iHandCounter = 1;  // a later hand: the calling round asks the dealer
    DealAndShow({c.hand, 7, kUser});
    for (const Packet& packet : c.turn) Receive(packet);
    ASSERT_FALSE(core.ended()) << core.endReason();
    EXPECT_EQ(MarkedSeats(), Seat(0));
    platform.runFor(c.seconds * 1000 + 1000);
    ASSERT_FALSE(core.ended()) << core.endReason();
    EXPECT_EQ(MarkedSeats(), kNobody);
  }
}

// The ring stands the same margin round each portrait, at full scale and reduced; the ready
// clock after a hand is nobody's turn.
TEST(TurnRing, StandsRoundEachPortraitAtBothScales) {
  for (const ScreenSize screen : {ScreenSize{1280, 1024}, ScreenSize{800, 600}}) {
    LaunchedClient launched(screen);
    Context& ctx = launched.core.context();
    const double margin = 8 * ctx.table.g_fScaleX;
    const MainFormModel& form = ctx.MainForm;
    for (int p = 0; p < 4; ++p) {
      SCOPED_TRACE(std::to_string(screen.width) + " position " + std::to_string(p));
      PlaceClock(ctx, ClockPhase::Play, p);
      EXPECT_TRUE(form.TurnMark.visible);
      EXPECT_DOUBLE_EQ(form.TurnMark.left, form.Tou[p].left - margin);
      EXPECT_DOUBLE_EQ(form.TurnMark.top, form.Tou[p].top - margin);
      EXPECT_DOUBLE_EQ(form.TurnMark.width, form.Tou[p].width + 2 * margin);
      EXPECT_DOUBLE_EQ(form.TurnMark.height, form.Tou[p].height + 2 * margin);
      EXPECT_GT(form.TurnMark.z, form.Tou[p].z);
      EXPECT_EQ(form.TurnMark.pictureId, p == 0 ? design::kTurnRing : design::kTurnRingSmall);
    }
    PlaceClock(ctx, ClockPhase::Ready, 0);
    EXPECT_FALSE(form.TurnMark.visible);
  }
}

TEST_F(TurnMarkTest, TheTricksWinnerIsMarkedUntilTheTrickLeaves) {
  struct Case {
    const char* name;
    std::uint8_t winner;
    int position;
  } cases[] = {{"the user took it and leads", kUser, 0}, {"the top player took it", kTop, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DealAndShow({kHand, 7, kTop});
    ThreeCardsOfATrick();
    EXPECT_FALSE(ctx.MainForm.TrickWinner.visible) << "three plays decide nothing";

    bool markedDuringTheWait = false;
    platform.at(platform.now() + 600,
                [&] { markedDuringTheWait = WinnerMarked(ctx.table.g_iTrickSlots, c.position); });
    Turn(TurnPacket(kRight, c.winner, 1, Cards({"KS"})));
    if (c.position == 0) {
      // The user leads next: the trick stays a second with its winner marked, then goes.
      EXPECT_TRUE(markedDuringTheWait);
    } else {
      EXPECT_TRUE(WinnerMarked(ctx.table.g_iTrickSlots, c.position));
      Turn(TurnPacket(kTop, kRight, 0, Cards({"6C"})));
    }
    EXPECT_FALSE(ctx.MainForm.TrickWinner.visible);
    EXPECT_EQ(ctx.table.prevTrickWinner, c.position);
  }
}

TEST_F(TurnMarkTest, TheLastTrickViewMarksWhoTookIt) {
  DealAndShow({kHand, 7, kTop});
  ThreeCardsOfATrick();
  Turn(TurnPacket(kRight, kRight, 1, Cards({"KS"})));  // the king took it: the right player
  Turn(TurnPacket(kRight, kUser, 0, Cards({"7C"})));   // and leads the next

  core.onMouse({MouseEvent::Kind::Click, "MainForm", "Operation", 3, 1, 0, 0});
  ASSERT_TRUE(ctx.MainForm.cardImage3[ctx.table.g_iPrevTrickSlots[0][3]].visible);
  EXPECT_TRUE(WinnerMarked(ctx.table.g_iPrevTrickSlots, 3));

  // The view ends: the current trick is back, and it has no winner yet.
  platform.runFor(2100);
  EXPECT_FALSE(ctx.MainForm.TrickWinner.visible);
}

}  // namespace
}  // namespace quorral::testing
