// The tricks as the server announces them, one PlayTurn after every play: the final trump,
// the cards on the table, a finished trick leaving it, failed throws, the points won, and
// the user's turn with its buttons, hint and play clock.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/context.h"
#include "hand_fixture.h"
#include "rules/card.h"
#include "rules_fixture.h"
#include "table/play_buttons.h"

namespace quorral::testing {
namespace {

// The user's twelve cards in dealt order. The first-turn test expects them re-sorted once hearts
// are trumps.
const std::vector<CardValue> kHand =
    Cards({"AS", "10S", "4S", "QH", "3H", "2H", "JC", "9C", "5C", "KD", "6D", "3D"});

class PlayTurnTest : public HandTest {
 protected:
  void SetUp() override {
    HandTest::SetUp();
    DealAndShow({kHand, 7, kTop});
  }

  // Feeds one turn packet through the pump. A packet that ends the core fails the test with the
  // core's reason, so only valid turns go through here.
  void Turn(const TurnFields& fields) {
    ReceiveThroughPump(TurnPacket(fields));
    ASSERT_FALSE(core.ended()) << core.endReason();
  }
  // The hand's first PlayTurn: the final trump, and the leader to lead.
  void OpenHand(std::uint8_t leader, std::uint8_t trumpSuit = 4, std::uint8_t shownSuit = 4) {
    Turn({.player = leader,
          .next = leader,
          .status = 1,
          .finalTrump = true,
          .shownSuit = shownSuit,
          .trumpSuit = trumpSuit});
  }
  // The user raises these cards of the hand and presses the play button.
  void UserPlays(const std::vector<CardValue>& cards) {
    for (const HandEntry& entry : HeldCards(ctx.rules.g_Players[0]))
      if (std::find(cards.begin(), cards.end(), entry.Value) != cards.end())
        ctx.MainForm.cardImage0[entry.Slot].top = ctx.table.g_iHandTop - 24;
    core.enter([&] { PressPlayButton(ctx); });
    ASSERT_EQ(ctx.rules.playedCount, static_cast<int>(cards.size())) << "refused";
  }

  std::vector<CardValue> Hand() const {
    std::vector<CardValue> values;
    for (const HandEntry& entry : HeldCards(ctx.rules.g_Players[0])) values.push_back(entry.Value);
    return values;
  }
  // Reads the raised state back the same way, as positions in the held-card list.
  std::vector<int> RaisedEntries() const {
    std::vector<int> raised;
    const auto hand = HeldCards(ctx.rules.g_Players[0]);
    for (std::size_t i = 0; i < hand.size(); ++i)
      if (ctx.MainForm.cardImage0[hand[i].Slot].top < ctx.table.g_iHandTop)
        raised.push_back(static_cast<int>(i));
    return raised;
  }
  // The faces a position shows on the table, from its trick list.
  std::vector<CardValue> OnTable(int position) {
    const TableState& t = ctx.table;
    const auto p = static_cast<std::size_t>(position);
    std::vector<CardValue> shown;
    for (int k = 0; k < t.g_iTrickSlots[27][p]; ++k) {
      const ui::Element& picture =
          ctx.MainForm.cardImagesAt(position)[t.g_iTrickSlots[static_cast<std::size_t>(k)][p]];
      if (!picture.visible) continue;
      const int face = picture.pictureId;
      // Back from the face code to a card, for readable comparisons.
      const int rank = face % 16 == 15 ? 2 : face % 16;
      shown.push_back(face == 16 || face == 17 ? MakeCard(0, face - 1, 0)
                                               : MakeCard(1 << (face / 16), rank, 0));
    }
    return shown;
  }
  // Counts positions 1 to 3 only; the user's own pictures at position 0 are left out.
  int VisibleTableCards() const {
    int visible = 0;
    for (int p = 1; p <= 3; ++p)
      for (const ui::Element* card : ctx.MainForm.cardImagesAt(p)) visible += card->visible;
    return visible;
  }
  std::vector<std::string> NamesOf(const std::vector<CardValue>& cards) const {
    std::vector<std::string> names;
    for (const CardValue card : cards) names.push_back(CardName(card));
    return names;
  }
  // Runs the platform 300 ms first so queued packets go out. It then counts every play packet,
  // type 7, sent so far in the test, not only new ones.
  int SentPlays() {
    platform.runFor(300);
    const auto all = SentPackets();
    return static_cast<int>(
        std::count_if(all.begin(), all.end(), [](const Packet& p) { return p.type() == 7; }));
  }
};

using Names = std::vector<std::string>;

// The called card and a speech picture are shown first so the test can check that the opening turn
// hides them. Hearts become trumps, so the hand is re-sorted with hearts first, and the indicator
// shows the 7 of hearts. The user leads with both buttons live, no hints and a 10-second clock at
// 750, 600.
TEST_F(PlayTurnTest, FirstTurnShowsTheTrumpAndGivesTheUserTheLead) {
  ctx.MainForm.imgJiaoZhu[6].visible = true;  // the called card
  ctx.MainForm.Speak[1].visible = true;
  OpenHand(kUser);

  const MainFormModel& form = ctx.MainForm;
  EXPECT_TRUE(ctx.rules.g_bTrumpSuitKnown);
  EXPECT_EQ(ctx.rules.g_iTrumpSuit, 4);
  // Hearts are trumps now: they go first.
  EXPECT_EQ(CardNames(Hand()), "QH 3H 2H AS 10S 4S JC 9C 5C KD 6D 3D");
  EXPECT_TRUE(form.imgXianShiDiPai[0].visible);
  EXPECT_EQ(form.imgXianShiDiPai[0].pictureId, FaceCode(Card("7H")));
  EXPECT_FALSE(form.imgXianShiDiPai[1].visible);
  EXPECT_FALSE(form.imgJiaoZhu[6].visible);
  EXPECT_FALSE(form.Speak[1].visible);
  EXPECT_EQ(form.lab_JiShu.text, u"7");

  EXPECT_TRUE(ctx.rules.g_bLeadTurn);
  EXPECT_TRUE(ctx.session.g_bMyTurn && ctx.hand.g_bMayPlay && ctx.hand.g_bPlayButtons);
  EXPECT_FALSE(ctx.session.callClockRunning || ctx.session.kittyClockRunning);
  EXPECT_TRUE(form.Operation[0].visible && form.Operation[0].enabled);
  EXPECT_TRUE(form.Operation[1].visible && form.Operation[1].enabled);
  EXPECT_EQ(ctx.rules.g_iHintCount, 0);
  EXPECT_TRUE(RaisedEntries().empty());
  EXPECT_DOUBLE_EQ(form.Time_Img.left, 750);
  EXPECT_DOUBLE_EQ(form.Time_Img.top, 600);
  EXPECT_TRUE(form.Time_Img.visible && form.Number.visible);
  EXPECT_EQ(form.Number.text, u"10");
  EXPECT_TRUE(ctx.session.playClockRunning);
  EXPECT_EQ(ctx.hand.g_iPlayNo, 1);
}

// Each row reopens the hand with the left player leading. The indicator follows the shown suit,
// not the trump suit: twos with shown suit 2 show 2C although spades are trump. A shown suit of 0
// shows both jokers, 17 then 16, and a trump suit above 8, here 9, is stored as 0.
TEST_F(PlayTurnTest, TrumpIndicator) {
  struct Case {
    const char* name;
    std::uint8_t rank, shownSuit, trumpSuit;
    int first, second;  // faces; -1 hidden
  } cases[] = {
      {"a trump suit", 7, 8, 8, FaceCode(Card("7S")), -1},
      {"no trump suit: the two jokers", 7, 0, 9, 17, 16},
      {"twos: the suit shown", 2, 2, 8, FaceCode(Card("2C")), -1},
  };
  for (const Case& c : cases) {
    ctx.rules.g_iTrumpRank = c.rank;
    OpenHand(kLeft, c.trumpSuit, c.shownSuit);
    const auto& indicator = ctx.MainForm.imgXianShiDiPai;
    EXPECT_EQ(indicator[0].pictureId, c.first) << c.name;
    EXPECT_TRUE(indicator[0].visible) << c.name;
    EXPECT_EQ(indicator[1].visible, c.second >= 0) << c.name;
    if (c.second >= 0) {
      EXPECT_EQ(indicator[1].pictureId, c.second) << c.name;
    }
    EXPECT_EQ(ctx.rules.g_iTrumpSuit, c.trumpSuit > 8 ? 0 : c.trumpSuit) << c.name;
  }
}

// A turn with no cards from the top player changes no counts, history or pictures. Only the clock
// moves, to the next player's place at 16.2, 200.
TEST_F(PlayTurnTest, ATurnNoticeWithoutCardsMovesOnlyTheClock) {
  OpenHand(kTop);
  const std::vector<CardValue> before = Hand();
  Turn({.player = kTop, .next = kLeft});
  EXPECT_EQ(VisibleTableCards(), 0);
  EXPECT_EQ(ctx.rules.g_iPlayedRank[27][2], 0);
  EXPECT_EQ(ctx.rules.g_Players[2].CardCount, 12);
  EXPECT_EQ(ctx.hand.g_iCardsOnTable, 0);
  EXPECT_EQ(Hand(), before);
  EXPECT_DOUBLE_EQ(ctx.MainForm.Time_Img.left, 0.2 * 81);
  EXPECT_DOUBLE_EQ(ctx.MainForm.Time_Img.top, 200);
  EXPECT_FALSE(ctx.session.g_bMyTurn || ctx.hand.g_bMayPlay || ctx.hand.g_bPlayButtons);
}

// The left player's 8D leads first, so each row is a diamond follow for a user holding KD, 6D and
// 3D. Status 10 keeps the buttons off, and a hidden table cuts the clock to 1 second.
TEST_F(PlayTurnTest, TheUsersTurnByStatus) {
  struct Case {
    const char* name;
    std::uint8_t status;
    bool hidden;
    bool buttons;
    int seconds;
  } cases[] = {
      {"a follow", 0, false, true, 10},
      {"no buttons", 10, false, false, 10},
      {"hidden table", 0, true, true, 1},
  };
  OpenHand(kLeft);
  Turn({.player = kLeft, .next = kTop, .cards = Cards({"8D"}), .suit = 1});
  for (const Case& c : cases) {
    ctx.session.tableHidden = c.hidden;
    // The button is hidden before each turn, so a previous row's buttons cannot satisfy the check.
    ctx.MainForm.Operation[0].visible = false;
    Turn({.player = kTop, .next = kUser, .status = c.status});
    EXPECT_EQ(ctx.MainForm.Operation[0].visible, c.buttons) << c.name;
    EXPECT_EQ(ctx.hand.g_bPlayButtons, c.buttons) << c.name;
    EXPECT_EQ(ctx.session.g_iCountdown, c.seconds) << c.name;
    EXPECT_TRUE(ctx.session.playClockRunning && ctx.MainForm.Time_Img.visible) << c.name;
    EXPECT_TRUE(ctx.session.g_bMyTurn) << c.name;
    // Only a follow builds hints: three diamonds for a diamond lead.
    EXPECT_EQ(ctx.rules.g_iHintCount, c.status == 0 ? 3 : 0) << c.name;
  }
}

// KS QS from the right drop its count from 12 to 10 and set its play base to 2. The cards use
// 80-wide pictures starting at 774 − 0.61 × 90 = 719.1, with steps of 17.6. The fan shows index
// count − 1, here 9. Lead keys are rank × 256 + suit, so K gives 13 × 256 + 8. The user's three
// spades give three ways to pick two.
TEST_F(PlayTurnTest, OtherPlayersCardsStandAtTheirPlaceAndTheFanShrinks) {
  OpenHand(kRight);
  Turn({.player = kRight, .next = kUser, .cards = Cards({"KS", "QS"}), .suit = 8});
  const MainFormModel& form = ctx.MainForm;
  EXPECT_EQ(NamesOf(OnTable(3)), (Names{"KS", "QS"}));
  EXPECT_EQ(ctx.rules.g_Players[3].CardCount, 10);
  EXPECT_EQ(ctx.table.g_iOppPlayBase[2], 2);
  const double first = 774 - (2 * 0.11 + 0.39) * 90;
  for (int k = 0; k < 2; ++k) {
    const ui::Element& card = form.cardImage3[k];
    EXPECT_DOUBLE_EQ(card.left, first + k * 0.22 * 80);
    EXPECT_DOUBLE_EQ(card.top, 310);
    EXPECT_DOUBLE_EQ(card.width, 80);
    EXPECT_DOUBLE_EQ(card.height, 108);
  }
  EXPECT_EQ(form.shanImage[2].pictureId, ctx.media.pictures.rightFans[9]);
  // The lead: two cards of spades, the hint sized for it.
  EXPECT_EQ(ctx.rules.g_iLeadCount, 2);
  EXPECT_EQ(ctx.rules.g_iHintSize, 2);
  EXPECT_EQ(ctx.rules.g_iLeadSuit, 8);
  EXPECT_FALSE(ctx.rules.g_bLeadIsTrump);
  EXPECT_EQ(ctx.rules.g_iLeadKeys[0], 13 * 256 + 8);
  EXPECT_EQ(ctx.rules.g_iLeadKeys[1], 12 * 256 + 8);
  // Three spades for two cards: three choices, none raised.
  EXPECT_EQ(ctx.rules.g_iHintCount, 3);
  EXPECT_TRUE(RaisedEntries().empty());
}

// Each unit is a count, that many rank-suit pairs, then 0: {1, 14, 1, 0} is the ace of diamonds
// and {2, 9, 1, 9, 1, 0} a pair of nines. The run row puts an extra 2 after its count 4. Byte 17
// carries the card count. Three plays of 2, 2 and 5 cards leave the left player 12 − 9.
TEST_F(PlayTurnTest, UnitLayoutsOfAPlay) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> units;  // from offset 22
    Names cards;
  } cases[] = {
      {"single units", {1, 14, 1, 0, 1, 12, 1, 0}, {"AD", "QD"}},
      {"a pair unit", {2, 9, 1, 9, 1, 0}, {"9D", "9D"}},
      {"a run of two pairs and a single",
       {4, 2, 3, 1, 3, 1, 4, 1, 4, 1, 0, 1, 12, 1, 0},
       {"3D", "3D", "4D", "4D", "QD"}},
  };
  OpenHand(kLeft);
  for (const Case& c : cases) {
    Packet packet = TurnPacket({.player = kLeft, .next = kTop, .suit = 1});
    packet[17] = Byte(c.cards.size());
    packet[18] = 3;
    for (std::size_t i = 0; i < c.units.size(); ++i) packet[22 + i] = c.units[i];
    ReceiveThroughPump(packet);
    ASSERT_FALSE(core.ended()) << core.endReason();
    EXPECT_EQ(NamesOf(OnTable(1)), c.cards) << c.name;
  }
  EXPECT_EQ(ctx.rules.g_Players[1].CardCount, 12 - 9);
}

// KC QC 10C makes the user's JC 9C 5C, the only clubs held, the one exact hint. It is raised at
// once but not sent.
TEST_F(PlayTurnTest, OneWayToFollowIsRaisedAtOnce) {
  OpenHand(kLeft);
  Turn({.player = kLeft,
        .next = kUser,
        .cards = Cards({"KC", "QC", "10C"}),
        .units = true,
        .suit = 2});
  EXPECT_EQ(ctx.rules.g_iHintCount, 1);
  EXPECT_TRUE(ctx.rules.g_bHintExact);
  std::vector<std::string> raised;
  for (const int entry : RaisedEntries())
    raised.push_back(CardName(ctx.rules.g_Players[0].Cards[static_cast<std::size_t>(entry)].Value));
  EXPECT_EQ(raised, (Names{"JC", "9C", "5C"}));
  EXPECT_TRUE(ctx.hand.hintPreRaised);
  EXPECT_EQ(SentPlays(), 0) << "raised, not played";
}

// The hand is cut to the 9C alone with a history count of 11. When the left player's lead reaches
// the user, the card is played at once: the count drops to 0 and the automatic-move flag is set.
// Byte 22 of the sent play is its id, right after the four header bytes at 18.
TEST_F(PlayTurnTest, TheLastCardsArePlayedWithoutWaitingForTheClock) {
  OpenHand(kLeft);
  // Eleven cards played already; the nine of clubs is the last.
  PlayerRecord& me = ctx.rules.g_Players[0];
  const HandEntry last = me.Cards[7];
  ASSERT_EQ(CardName(last.Value), "9C");
  me.Cards[0] = last;
  me.CardCount = 1;
  ctx.rules.g_iPlayedRank[27][0] = 11;
  ctx.rules.g_iPlayedSuit[27][0] = 11;

  Turn({.player = kLeft, .next = kUser, .cards = Cards({"KD"}), .suit = 1});
  EXPECT_EQ(me.CardCount, 0);
  EXPECT_EQ(ctx.rules.playedCount, 1);
  EXPECT_TRUE(ctx.session.g_bAutoMoveDone);
  EXPECT_EQ(SentPlays(), 1);
  const auto sent = SentPackets();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().type(), 7);
  EXPECT_EQ(sent.back()[22], CardId(last.Value));
}

// The clock gives 10 seconds: nothing is sent after 9, and one play is sent by 11. KD, the first
// suggestion, goes out and leaves the hand.
TEST_F(PlayTurnTest, ThePlayClockPlaysTheFirstSuggestionForTheUser) {
  OpenHand(kLeft);
  Turn({.player = kLeft, .next = kUser, .cards = Cards({"8D"}), .suit = 1});
  ASSERT_EQ(ctx.rules.g_iHintCount, 3);
  platform.runFor(9000);
  EXPECT_EQ(SentPlays(), 0) << "ten seconds to choose";
  platform.runFor(2000);
  ASSERT_EQ(SentPlays(), 1);
  // The highest diamond, the first suggestion.
  EXPECT_EQ(SentPackets().back()[22], CardId(Card("KD")));
  EXPECT_EQ(CardNames(Hand()), "QH 3H 2H AS 10S 4S JC 9C 5C 6D 3D");
}

// Between the clock's play for the user and the server's answer, a right click with
// nothing raised must not give the still-running clock a second play.
TEST_F(PlayTurnTest, OneTurnSendsOnePlayWhateverTheUserClicksMeanwhile) {
  OpenHand(kLeft);
  Turn({.player = kLeft, .next = kUser, .cards = Cards({"8D"}), .suit = 1});
  platform.runFor(11000);
  ASSERT_EQ(SentPlays(), 1);
  ASSERT_TRUE(RaisedEntries().empty());
  // A right-button press on Pic1 with nothing raised.
  core.onMouse(
      {MouseEvent::Kind::Down, "MainForm", "Pic1", 0, static_cast<int>(MouseButton::Right), 0, 0});
  platform.runFor(5000);
  EXPECT_EQ(SentPlays(), 1);
  // The hand holds 11 cards: only the clock's card went out.
  EXPECT_EQ(ctx.rules.g_Players[0].CardCount, 11);

  // The server's answer ends the turn; the next turn may play again.
  Turn({.player = kUser, .next = kTop, .cards = Cards({"KD"}), .suit = 1});
  // Status 1 gives the user the lead, as in OpenHand.
  Turn({.player = kLeft, .next = kUser, .status = 1});
  UserPlays(Cards({"AS"}));
  EXPECT_EQ(SentPlays(), 2);
}

// The two ways the user plays by hand in the time-out test.
enum class UserPlay { Button, RightClick };

void PrintTo(UserPlay play, std::ostream* os) {
  *os << (play == UserPlay::Button ? "the play button" : "a right click");
}

class TimeOutsBetweenPlays : public PlayTurnTest, public ::testing::WithParamInterface<UserPlay> {};

// Time-outs with plays of the user between them are not consecutive: auto-play stays off.
TEST_P(TimeOutsBetweenPlays, DoNotSwitchAutoPlayOn) {
  // With a threshold of 3, the count stands at 1 after the loop because the last round stops right
  // after its time-out. The two time-outs after the loop bring it to 3.
  ctx.session.g_iAutoThreshold = 3;
  OpenHand(kUser);
  for (int round = 0; round < 3; ++round) {
    platform.runFor(11000);  // the clock leads for the user
    // Each finished round adds one clock play and one manual play, so 2 × round + 1 plays have
    // been sent after this round's time-out.
    ASSERT_EQ(SentPlays(), 2 * round + 1);
    Turn({.player = kLeft, .next = kUser, .status = 1});
    if (round == 2) break;
    // Raises the first held card by lifting its picture, as UserPlays does.
    ctx.MainForm.cardImage0[ctx.rules.g_Players[0].Cards[0].Slot].top = ctx.table.g_iHandTop - 24;
    if (GetParam() == UserPlay::Button) {
      core.onMouse({MouseEvent::Kind::Click, "MainForm", "Operation", 0, 1, 0, 0});
    } else {
      core.onMouse({MouseEvent::Kind::Down, "MainForm", "Pic1", 0,
                    static_cast<int>(MouseButton::Right), 0, 0});
    }
    ASSERT_EQ(SentPlays(), 2 * round + 2);
    Turn({.player = kLeft, .next = kUser, .status = 1});
  }
  EXPECT_EQ(ctx.session.playTimeouts, 1);
  EXPECT_FALSE(ctx.session.autoPlay);
  EXPECT_FALSE(ctx.MainForm.minimised);

  // Three in a row do switch it on.
  platform.runFor(11000);
  Turn({.player = kLeft, .next = kUser, .status = 1});
  platform.runFor(11000);
  EXPECT_TRUE(ctx.session.autoPlay);
  EXPECT_TRUE(ctx.MainForm.minimised);
}

INSTANTIATE_TEST_SUITE_P(PlayTurn, TimeOutsBetweenPlays,
                         ::testing::Values(UserPlay::Button, UserPlay::RightClick),
                         [](const auto& test) {
                           return test.param == UserPlay::Button ? "PlayButton" : "RightClick";
                         });

// The trick runs AS from the user, 5S from the left and 10H from the top, with hearts trump. The
// right completes it with KS in the tests.
class TrickTest : public PlayTurnTest {
 protected:
  // The user leads the ace of spades; left and top follow.
  void ThreeCardsOfATrick() {
    OpenHand(kUser);
    UserPlays(Cards({"AS"}));
    Turn({.player = kUser, .next = kLeft, .cards = Cards({"AS"}), .suit = 8});
    Turn({.player = kLeft, .next = kTop, .cards = Cards({"5S"}), .suit = 8});
    Turn({.player = kTop, .next = kRight, .cards = Cards({"10H"}), .suit = 4});
  }
  void ExpectWholeTrickOnTable() {
    EXPECT_EQ(NamesOf(OnTable(0)), (Names{"AS"}));
    EXPECT_EQ(NamesOf(OnTable(1)), (Names{"5S"}));
    EXPECT_EQ(NamesOf(OnTable(2)), (Names{"10H"}));
    EXPECT_EQ(NamesOf(OnTable(3)), (Names{"KS"}));
  }
};

// The user's own play stays hidden in its slot until the server's turn echoes it. It then shows
// face up at 415 in the same slot, the history count becomes 1 and playedCount goes back to 0.
TEST_F(TrickTest, TheUsersOwnPlayComesBackFaceUpAtItsPlace) {
  OpenHand(kUser);
  UserPlays(Cards({"AS"}));
  const int slot = ctx.table.g_iPlayedSlots[0];
  EXPECT_FALSE(ctx.MainForm.cardImage0[slot].visible) << "waits for the server";
  Turn({.player = kUser, .next = kLeft, .cards = Cards({"AS"}), .suit = 8});
  const ui::Element& card = ctx.MainForm.cardImage0[slot];
  EXPECT_TRUE(card.visible);
  EXPECT_EQ(card.pictureId, FaceCode(Card("AS")));
  EXPECT_DOUBLE_EQ(card.top, 415);
  EXPECT_EQ(ctx.table.g_iLastTrickSlots[0][0], slot);
  EXPECT_EQ(ctx.rules.g_iPlayedRank[27][0], 1);
  EXPECT_EQ(ctx.rules.playedCount, 0);
  EXPECT_EQ(ctx.hand.g_iCardsOnTable, 1);
  EXPECT_FALSE(ctx.session.g_bMyTurn);
}

// The server's own play clock ran out before the user played: it plays for the user, and
// the client takes those cards out of the hand as if the user had played them.
TEST_F(TrickTest, APlayTheServerMadeForTheUserIsTakenFromTheHand) {
  OpenHand(kUser);
  const int held = ctx.rules.g_Players[0].CardCount;
  // The 10S was never raised or sent, but the turn names the user as player, so it leaves the hand
  // anyway.
  Turn({.player = kUser, .next = kLeft, .cards = Cards({"10S"}), .suit = 8});
  EXPECT_FALSE(core.ended()) << core.endReason();
  EXPECT_EQ(ctx.rules.g_Players[0].CardCount, held - 1);
  const std::vector<CardValue> hand = Hand();
  EXPECT_EQ(std::find(hand.begin(), hand.end(), Card("10S")), hand.end());
  EXPECT_EQ(NamesOf(OnTable(0)), (Names{"10S"}));
  EXPECT_FALSE(ctx.MainForm.Operation[0].visible);
  EXPECT_EQ(ctx.rules.playedCount, 0);
}

// Turn runs on the platform clock. With the user next, the full trick is still up at 600 ms and is
// cleared after at least 1000 ms. The trick becomes the previous one, with one card per position,
// and the last-trick counts go to 0.
TEST_F(TrickTest, CompleteTrickGivingTheTurnToTheUserLeavesAfterOneSecond) {
  ThreeCardsOfATrick();
  bool upDuringTheWait = false;
  const std::int64_t start = platform.now();
  platform.at(start + 600,
              [&] { upDuringTheWait = OnTable(3).size() == 1 && OnTable(0).size() == 1; });
  Turn({.player = kRight, .next = kUser, .status = 1, .cards = Cards({"KS"}), .suit = 8});
  EXPECT_TRUE(upDuringTheWait);
  EXPECT_GE(platform.now() - start, 1000);
  EXPECT_EQ(VisibleTableCards(), 0);
  EXPECT_FALSE(ctx.MainForm.cardImage0[ctx.table.g_iPrevTrickSlots[0][0]].visible);
  EXPECT_EQ(ctx.hand.g_iCardsOnTable, 0);
  // The trick becomes the previous one, for the last-trick view.
  for (std::size_t p = 0; p < 4; ++p) {
    EXPECT_EQ(ctx.table.g_iPrevTrickSlots[27][p], 1) << p;
    EXPECT_EQ(ctx.table.g_iLastTrickSlots[27][p], 0) << p;
  }
  EXPECT_TRUE(ctx.rules.g_bLeadTurn);
  EXPECT_TRUE(ctx.MainForm.Operation[0].visible);
}

// With another player next, the trick stays and the turn returns within a second. The next play
// clears it, and since VisibleTableCards skips position 0, the 1 counted is the 6C.
TEST_F(TrickTest, CompleteTrickGivingTheTurnToAnotherStaysUntilTheNextTurn) {
  ThreeCardsOfATrick();
  const std::int64_t start = platform.now();
  Turn({.player = kRight, .next = kTop, .status = 1, .cards = Cards({"KS"}), .suit = 8});
  EXPECT_LT(platform.now() - start, 1000);
  ExpectWholeTrickOnTable();
  EXPECT_EQ(ctx.hand.g_iCardsOnTable, 4);

  Turn({.player = kTop, .next = kRight, .cards = Cards({"6C"}), .suit = 2});
  EXPECT_EQ(OnTable(0), std::vector<CardValue>{});
  EXPECT_EQ(NamesOf(OnTable(2)), (Names{"6C"}));
  EXPECT_EQ(VisibleTableCards(), 1);
  EXPECT_EQ(ctx.hand.g_iCardsOnTable, 1);
}

// The points byte at 10 is 1 when the trick's points go to the collectors.
struct PointsCase {
  const char* name;
  std::uint8_t points;  // byte 10
  int won, pictures;
};
void PrintTo(const PointsCase& c, std::ostream* os) {
  *os << c.name;
}

class TrickPoints : public TrickTest, public ::testing::WithParamInterface<PointsCase> {};

// The 5S, 10H and KS give 5 + 10 + 10 = 25 and three point pictures. With 0 nothing is counted and
// the score label shows 0.
TEST_P(TrickPoints, CountOnlyWhenTheTrickGoesToThePointCollectors) {
  const PointsCase& c = GetParam();
  ThreeCardsOfATrick();
  Turn({.player = kRight,
        .next = kTop,
        .status = 1,
        .points = c.points,
        .cards = Cards({"KS"}),
        .suit = 8});
  EXPECT_EQ(ctx.rules.g_iPointsWon, c.won);
  EXPECT_EQ(ctx.rules.g_iPointCardCount, c.pictures);
  // Pictures past the count stay hidden.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(ctx.MainForm.imgDeFen[k].visible, k < c.pictures) << k;
  if (c.pictures == 0) {
    EXPECT_EQ(ctx.MainForm.labScore.text, u"总分：0");
    return;
  }
  // The trick's point cards in order of position: the five, the ten, the king.
  EXPECT_EQ(ctx.MainForm.imgDeFen[0].pictureId, FaceCode(Card("5S")));
  EXPECT_EQ(ctx.MainForm.imgDeFen[1].pictureId, FaceCode(Card("10H")));
  EXPECT_EQ(ctx.MainForm.imgDeFen[2].pictureId, FaceCode(Card("KS")));
  EXPECT_EQ(ctx.frmMingXi.lbMingXi[2].text, u"25");
  EXPECT_EQ(ctx.MainForm.labScore.text, u"总分：25");
  EXPECT_TRUE(ctx.MainForm.labScore.visible);
}

INSTANTIATE_TEST_SUITE_P(Tricks, TrickPoints,
                         ::testing::Values(PointsCase{"Collected", 1, 25, 3},
                                           PointsCase{"KeptByTheDealersSide", 0, 0, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

// The user throws AS 10S 4S, and status 2 forces 4S and returns AS 10S. The notice is up at 1.2 s
// and gone afterwards, and the turn takes at least 2 s. The forced card becomes a one-card lead
// with key 4 × 256 + 8, in the first played card's slot. The returned cards go back in hand order,
// flat on the row, spaced 19.8 apart.
TEST_F(PlayTurnTest, TheUsersFailedThrowLeavesTheForcedCardAndReturnsTheRest) {
  OpenHand(kUser);
  const auto thrown = Cards({"AS", "10S", "4S"});
  UserPlays(thrown);
  ASSERT_EQ(ctx.rules.g_Players[0].CardCount, 9);
  const int forcedSlot = ctx.table.g_iPlayedSlots[0];

  bool noticeDuringTheWait = false;
  const std::int64_t start = platform.now();
  platform.at(start + 1200, [&] { noticeDuringTheWait = ctx.frmTishi.visible; });
  Turn({.player = kUser,
        .next = kLeft,
        .status = 2,
        .cards = thrown,
        .units = true,
        .suit = 8,
        .forced = Cards({"4S"}),
        .returned = Cards({"AS", "10S"})});

  EXPECT_TRUE(noticeDuringTheWait);
  EXPECT_EQ(ctx.frmTishi.lbTishi[0].text, u"您甩牌失败，自动出小！");
  EXPECT_FALSE(ctx.frmTishi.lbTishi[1].visible);
  EXPECT_FALSE(ctx.frmTishi.visible);
  EXPECT_GE(platform.now() - start, 2000);

  // The forced card is the lead now.
  EXPECT_EQ(ctx.rules.g_iLeadCount, 1);
  EXPECT_EQ(ctx.rules.g_iHintSize, 1);
  EXPECT_EQ(ctx.rules.g_iLeadKeys[0], 4 * 256 + 8);
  EXPECT_EQ(ctx.rules.g_iLeadKeys[1], 0);
  EXPECT_EQ(ctx.rules.g_iPlayedRank[27][0], 1);
  EXPECT_EQ(ctx.rules.g_iPlayedRank[0][0], 4);
  EXPECT_EQ(NamesOf(OnTable(0)), (Names{"4S"}));
  EXPECT_EQ(ctx.table.g_iTrickSlots[0][0], forcedSlot);
  EXPECT_EQ(ctx.table.g_iLastTrickSlots[27][0], 1);

  // The ace and the ten are back in the hand, in hand order, down on the row.
  EXPECT_EQ(CardNames(Hand()), "QH 3H 2H AS 10S JC 9C 5C KD 6D 3D");
  EXPECT_EQ(Hand()[3], Card("AS"));
  for (const HandEntry& entry : HeldCards(ctx.rules.g_Players[0])) {
    const ui::Element& picture = ctx.MainForm.cardImage0[entry.Slot];
    EXPECT_TRUE(picture.visible);
    EXPECT_EQ(picture.pictureId, FaceCode(entry.Value));
    EXPECT_DOUBLE_EQ(picture.top, ctx.table.g_iHandTop);
  }
  // Each card of the row one step right of the one before.
  const auto hand = HeldCards(ctx.rules.g_Players[0]);
  for (std::size_t i = 1; i < hand.size(); ++i)
    EXPECT_NEAR(
        ctx.MainForm.cardImage0[hand[i].Slot].left - ctx.MainForm.cardImage0[hand[i - 1].Slot].left,
        0.22 * 90, 1e-9);
}

// The left player's three-card throw keeps only the forced 8D. The count falls by one to 11 and
// the play base to 1, the other two pictures stay hidden, and the fan shows index 10.
TEST_F(PlayTurnTest, AnotherPlayersFailedThrowGivesBackTheCount) {
  OpenHand(kLeft);
  Turn({.player = kLeft,
        .next = kTop,
        .status = 2,
        .cards = Cards({"KD", "QD", "8D"}),
        .units = true,
        .suit = 1,
        .forced = Cards({"8D"})});
  EXPECT_EQ(ctx.frmTishi.lbTishi[0].text, u"bob甩牌失败，自动出小！");
  EXPECT_EQ(NamesOf(OnTable(1)), (Names{"8D"}));
  EXPECT_FALSE(ctx.MainForm.cardImage1[1].visible);
  EXPECT_FALSE(ctx.MainForm.cardImage1[2].visible);
  EXPECT_EQ(ctx.rules.g_Players[1].CardCount, 11);
  EXPECT_EQ(ctx.table.g_iOppPlayBase[0], 1);
  EXPECT_EQ(ctx.MainForm.shanImage[0].pictureId, ctx.media.pictures.leftFans[10]);
  EXPECT_EQ(ctx.rules.g_iLeadCount, 1);
  EXPECT_EQ(ctx.rules.g_iPlayedRank[27][1], 1);
}

// The top player's last card is drawn at picture 11, its play base. The fan picture becomes 0 once
// the count reaches 0.
TEST_F(PlayTurnTest, TheFanIsEmptyWhenThePlayerHasNoCardsLeft) {
  OpenHand(kTop);
  ctx.rules.g_Players[2].CardCount = 1;
  ctx.table.g_iOppPlayBase[1] = 11;
  Turn({.player = kTop, .next = kRight, .cards = Cards({"3C"}), .suit = 2});
  EXPECT_EQ(ctx.rules.g_Players[2].CardCount, 0);
  EXPECT_EQ(ctx.MainForm.shanImage[1].pictureId, 0);
  EXPECT_EQ(NamesOf(OnTable(2)), (Names{"3C"}));
  EXPECT_TRUE(ctx.MainForm.cardImage2[11].visible);
}

// The state prepared before the bad turn arrives.
enum class Before { Nothing, LeftHoldsTwo, LeftHistoryFull, UserPlaysTwoSpades };

struct BadPlayCase {
  const char* name;
  Before before;
  TurnFields turn;
};
void PrintTo(const BadPlayCase& c, std::ostream* os) {
  *os << c.name;
}

class PlaysTheTableCannotShow : public PlayTurnTest,
                                public ::testing::WithParamInterface<BadPlayCase> {};

// Each bad turn must end the core and restore the lobby. The play number, the table count and the
// user's hand count stay as they were.
TEST_P(PlaysTheTableCannotShow, EndTheClientBeforeAnythingChanges) {
  const BadPlayCase& c = GetParam();
  OpenHand(kUser);
  switch (c.before) {
    case Before::Nothing: break;
    case Before::LeftHoldsTwo: ctx.rules.g_Players[1].CardCount = 2; break;
    case Before::LeftHistoryFull: ctx.rules.g_iPlayedRank[27][1] = 26; break;
    case Before::UserPlaysTwoSpades: UserPlays(Cards({"AS", "10S"})); break;
  }
  const int handCount = ctx.rules.g_Players[0].CardCount;
  ReceiveThroughPump(TurnPacket(c.turn));
  EXPECT_TRUE(core.ended());
  EXPECT_GT(lobbyRestores(), 0);
  EXPECT_EQ(ctx.hand.g_iPlayNo, 1);
  EXPECT_EQ(ctx.hand.g_iCardsOnTable, 0);
  EXPECT_EQ(ctx.rules.g_Players[0].CardCount, handCount);
}

// The left player holds two cards but plays three, and a history already at 26 gets two more. A
// small joker given suit 2 has no picture, and the user does not hold KS. After AS 10S the server
// hands back 4S, which was never played. The last row's next player is 3.
INSTANTIATE_TEST_SUITE_P(
    Plays, PlaysTheTableCannotShow,
    ::testing::Values(
        BadPlayCase{"MoreCardsThanThePlayerHolds",
                    Before::LeftHoldsTwo,
                    {.player = kLeft, .next = kTop, .cards = Cards({"3C", "4C", "5C"}), .suit = 2}},
        BadPlayCase{"AHistoryPastItsTwentySevenCards",
                    Before::LeftHistoryFull,
                    {.player = kLeft, .next = kTop, .cards = Cards({"3C", "4C"}), .suit = 2}},
        BadPlayCase{"ACardWithoutAPicture",
                    Before::Nothing,
                    {.player = kLeft, .next = kTop, .cards = {MakeCard(2, kSmallJoker, 52)}}},
        BadPlayCase{"APlayForTheUserOfACardTheUserDoesNotHold",
                    Before::Nothing,
                    {.player = kUser, .next = kLeft, .cards = Cards({"KS"}), .suit = 8}},
        BadPlayCase{"AFailedThrowHandingBackACardTheUserDidNotPlay",
                    Before::UserPlaysTwoSpades,
                    {.player = kUser,
                     .next = kLeft,
                     .status = 2,
                     .cards = Cards({"AS", "10S"}),
                     .units = true,
                     .suit = 8,
                     .forced = Cards({"10S"}),
                     .returned = Cards({"4S"})}},
        BadPlayCase{"ANextPlayerWhoIsNoSeat", Before::Nothing, {.player = kLeft, .next = 3}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace quorral::testing
