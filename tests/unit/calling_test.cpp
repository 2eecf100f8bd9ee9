// Trump calls and counters: what each announcement of the server changes, who answers
// when, and the exact calls and passes the user's buttons and clock send.
#include <gtest/gtest.h>

#include <algorithm>

#include "hand_fixture.h"
#include "media/dialogs.h"

namespace quorral::testing {
namespace {

// Drives the client only through its inputs: a finished deal, a left click on a MainForm control,
// the call buttons the user can see, and the trump-call packet the user is expected to send.
class CallingTest : public HandTest {
 protected:
  // A dealt hand whose animation has run: the user holds the cards and may call.
  void Dealt(const std::vector<CardValue>& cards, std::int16_t handNumber,
             std::uint8_t dealer = 0) {
    // Set one below handNumber before DealAndShow, so Dealt(cards, 1) goes into the deal with 0 in
    // g_iHandCounter.
    ctx.hand.g_iHandCounter = static_cast<std::int16_t>(handNumber - 1);
    DealAndShow({cards, 7, dealer});
    // Draining here means every later SentTrumpCalls() returns only what the test itself caused.
    SentTrumpCalls();  // the deal's done report
  }
  // Sends a single Click event with button 1 for family[index] on MainForm; no Down or Up precedes
  // it.
  void Click(const std::string& family, int index = 0) {
    MouseEvent click;
    click.kind = MouseEvent::Kind::Click;
    click.window = "MainForm";
    click.family = family;
    click.index = index;
    click.button = 1;
    core.onMouse(click);
  }
  // Reads what the user sees (visibility), not g_bCallOffered. Slots 6 and 7 hold the called-card
  // display and are left out.
  std::vector<int> OfferedButtons() const {
    std::vector<int> offered;
    for (int b = 0; b < 6; ++b)
      if (ctx.MainForm.imgJiaoZhu[b].visible) offered.push_back(b);
    return offered;
  }
  Packet Expected(std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes) const {
    // Offset/value pairs over a kind-2 packet, stamped with the context's session tag so it
    // compares equal to what the client sends.
    return ServerPacket(2, bytes, ctx.session.SessionTag);
  }
};

// The plain hand with its first cards replaced.
std::vector<CardValue> WithCards(const std::vector<CardValue>& first) {
  std::vector<CardValue> cards = PlainHand();
  // first must be no longer than PlainHand(), since the copy starts at the front of that hand.
  std::copy(first.begin(), first.end(), cards.begin());
  return cards;
}

const CardValue kSevenOfSpades = MakeCard(8, 7, 40);
const CardValue kSevenOfHearts = MakeCard(4, 7, 41);
const CardValue kSmallJoker = MakeCard(0, 15, 52);
const CardValue kBigJoker = MakeCard(0, 16, 53);

// ---- the user's calls, counters and passes on the wire

TEST_F(CallingTest, CallButtonDuringTheFirstHandSendsACall) {
  // First hand with the default dealer 0; the 7S at the front is the only card that can call, so
  // only spades is offered.
  Dealt(WithCards({kSevenOfSpades}), 1);
  ASSERT_EQ(OfferedButtons(), std::vector<int>{0});
  Click("imgJiaoZhu", 0);
  // No dealer known yet: the user names itself.
  EXPECT_EQ(SentTrumpCalls(),
            std::vector<Packet>{Expected(
                {{6, kUser}, {8, 1}, {9, 7}, {10, 1}, {12, 8}, {13, kUser}, {14, kUser}})});
  // Spades is suit 3 and bit 8, matching the 8 at offset 12 of the sent packet.
  EXPECT_EQ(ctx.hand.g_iMyCallSuit, 3);
  EXPECT_TRUE(ctx.hand.g_bMyCounterSuit[3]);
  EXPECT_EQ(ctx.hand.g_iMyCallBit, 8);
  // After the call, every call button, the pass picture and imgBaopaiKuang are hidden.
  EXPECT_TRUE(OfferedButtons().empty());
  EXPECT_FALSE(ctx.MainForm.ImageGuo.visible);
  EXPECT_FALSE(ctx.MainForm.imgBaopaiKuang.visible);
}

TEST_F(CallingTest, JokerButtonAfterAnotherCallSendsACounterWithThePair) {
  // A later hand with the user as dealer. The round-over announcement comes first, then a call by
  // the right, so the user's joker pair is the only possible counter.
  Dealt(WithCards({kSmallJoker, kBigJoker}), 2, kUser);
  Receive(TrumpCallPacket({3}));  // the round is over: the dealer may counter
  Receive(TrumpCallPacket({1, kRight, kUser, kRight}));
  ASSERT_TRUE(ctx.hand.g_bPairNeeded);
  ASSERT_EQ(OfferedButtons(), std::vector<int>{5});
  // Drains whatever the two announcements sent, so the comparison below sees only the click's
  // packet.
  SentTrumpCalls();
  Click("imgJiaoZhu", 5);
  // Compared with the spades call above, offsets 8, 9, 10 and 12 carry 2, 16, 2 and 10 for the
  // joker-pair counter.
  EXPECT_EQ(SentTrumpCalls(),
            std::vector<Packet>{Expected(
                {{6, kUser}, {8, 2}, {9, 16}, {10, 2}, {12, 10}, {13, kUser}, {14, kUser}})});
  EXPECT_EQ(ctx.hand.g_iMyCallSuit, 4);
  // A joker counter sets no suit bit, and buttons 4 and 5 are withdrawn once it is sent.
  EXPECT_EQ(ctx.hand.g_iMyCallBit, 0);
  EXPECT_FALSE(ctx.rules.g_bCallOffered[4]);
  EXPECT_FALSE(ctx.rules.g_bCallOffered[5]);
}

TEST_F(CallingTest, PassNamesTheLastCallerAndTheDealer) {
  Dealt(WithCards({kSevenOfSpades}), 2, kTop);
  Receive(TrumpCallPacket({1, kLeft, kTop, kLeft}));
  SentTrumpCalls();
  // The pass picture is shown and enabled by hand before it is clicked.
  ctx.MainForm.ImageGuo.visible = ctx.MainForm.ImageGuo.enabled = true;
  Click("ImageGuo");
  EXPECT_EQ(SentTrumpCalls(),
            std::vector<Packet>{Expected({{6, kUser}, {11, kLeft}, {13, kTop}, {14, kLeft}})});
  EXPECT_FALSE(ctx.MainForm.ImageGuo.visible);
  EXPECT_FALSE(ctx.frmTishi.visible);
}

TEST_F(CallingTest, PassBeforeAnyCallNamesNobody) {
  Dealt(PlainHand(), 2, kRight);
  // PlainHand can neither call nor counter, so the pass goes out without any click; offset 13
  // carries the dealer and no caller is named.
  Receive(TrumpCallPacket({3}));  // nothing to call with: the user passes at once
  EXPECT_EQ(SentTrumpCalls(), std::vector<Packet>{Expected({{6, kUser}, {13, kRight}})});
}

TEST_F(CallingTest, CallButtonsActOnlyWhenOfferedAndOpen) {
  Dealt(WithCards({kSevenOfSpades}), 1);
  ctx.session.callClockRunning = true;
  // Even a button that was not offered stops the call clock and records its suit (hearts, 2), yet
  // sends nothing.
  Click("imgJiaoZhu", 1);  // hearts: not offered
  EXPECT_FALSE(ctx.session.callClockRunning);
  EXPECT_EQ(ctx.hand.g_iMyCallSuit, 2);
  ctx.hand.g_bCallIsCounter = false;  // the user's own call stands
  // Spades was offered here, but with the user's own call standing this click sends nothing
  // either.
  Click("imgJiaoZhu", 0);
  Click("imgJiaoZhu", 6);  // the called-card display is no button
  EXPECT_TRUE(SentTrumpCalls().empty());
}

TEST_F(CallingTest, CallClockRunningOutPassesForTheUser) {
  Dealt(WithCards({kSevenOfSpades}), 1);
  Receive(TrumpCallPacket({3}));  // the round is over; the user may still call
  ASSERT_TRUE(ctx.session.callClockRunning);
  // The user is the one to answer: no notice asks them to wait for a call.
  EXPECT_FALSE(ctx.frmTishi.visible);
  EXPECT_TRUE(SentTrumpCalls().empty());
  // More than the ten seconds the user has; the clock's expiry sends a bare pass carrying only the
  // user's seat at offset 6.
  platform.runFor(11500);
  EXPECT_EQ(SentTrumpCalls(), std::vector<Packet>{Expected({{6, kUser}})});
  EXPECT_FALSE(ctx.session.callClockRunning);
  EXPECT_TRUE(OfferedButtons().empty());
  // The pass also hides the buttons and the clock picture.
  EXPECT_FALSE(ctx.MainForm.Time_Img.visible);
}

TEST_F(CallingTest, ACallInTheAnswerRoundPutsTheWaitNoticeAway) {
  // Else it would still ask the user to wait for a call while the user buries the kitty.
  Dealt(WithCards({kSevenOfSpades}), 1);
  Receive(TrumpCallPacket({3}));
  // The notice is put up directly so the test can check that the call below takes it down.
  ShowWaitNotice(ctx, u"请等待玩家叫牌……", u"");
  Click("imgJiaoZhu", 0);
  EXPECT_EQ(SentTrumpCalls().size(), 1u);
  EXPECT_FALSE(ctx.frmTishi.visible);
}

// ---- who answers when the calling round ends

struct RoundOverCase {
  // One game position at the moment the round-over announcement arrives, with the answer expected
  // from the user.
  const char* name;
  int hand;
  std::uint8_t dealer;
  std::uint8_t caller;  // 0: nobody called
  // Cards put at the front of PlainHand.
  std::vector<CardValue> extra;
  bool passes;     // a pass goes out at once
  bool clockRuns;  // the user has ten seconds to call or counter
  std::vector<int> offered;
};
void PrintTo(const RoundOverCase& c, std::ostream* os) {
  *os << c.name;
}

class RoundOver : public CallingTest, public ::testing::WithParamInterface<RoundOverCase> {};

TEST_P(RoundOver, WhoAnswers) {
  const RoundOverCase& c = GetParam();
  // The deal's own report was drained in Dealt, so anything sent from here on is the user's
  // answer.
  Dealt(WithCards(c.extra), static_cast<std::int16_t>(c.hand), c.dealer);
  // Caller 0 means no call is announced; otherwise the caller is also the seat that showed the
  // card.
  if (c.caller != 0) Receive(TrumpCallPacket({1, c.caller, c.dealer, c.caller}));
  Receive(TrumpCallPacket({3}));
  EXPECT_TRUE(ctx.hand.g_bRoundOver);
  // Any packet sent counts as the immediate pass.
  EXPECT_EQ(!SentTrumpCalls().empty(), c.passes);
  EXPECT_EQ(ctx.session.callClockRunning, c.clockRuns);
  EXPECT_EQ(OfferedButtons(), c.offered);
}

INSTANTIATE_TEST_SUITE_P(
    Calling, RoundOver,
    ::testing::Values(
        RoundOverCase{
            "FirstHandNobodyCalledUserHoldsASeven", 1, 0, 0, {kSevenOfSpades}, false, true, {0}},
        RoundOverCase{"FirstHandNobodyCalledNothingToCall", 1, 0, 0, {}, true, false, {}},
        RoundOverCase{"FirstHandOthersCallStandsUserPassesAtOnce",
                      1,
                      kLeft,
                      kLeft,
                      {kSmallJoker, kBigJoker},
                      true,
                      false,
                      {}},
        RoundOverCase{"FirstHandOwnCallStandsNothingSent",
                      1,
                      kUser,
                      kUser,
                      {kSevenOfSpades},
                      false,
                      false,
                      {}},
        RoundOverCase{"LaterHandDealerMayCounter",
                      2,
                      kUser,
                      kLeft,
                      {kSmallJoker, kBigJoker},
                      false,
                      true,
                      {5}},
        RoundOverCase{"LaterHandNotTheDealerPasses",
                      2,
                      kTop,
                      kLeft,
                      {kSmallJoker, kBigJoker},
                      true,
                      false,
                      {}}),
    [](const auto& test) { return std::string(test.param.name); });

// ---- what each announcement shows

TEST_F(CallingTest, TheWaitNoticeIsNotShownToTheOneWhoAnswers) {
  // A later hand: the dealer answers the calling round, the others wait for the dealer.
  Dealt(WithCards({kSevenOfHearts, kBigJoker}), 2, kUser);
  // The user is dealer in a later hand and holds 7H with BJ against the left's call, so a counter
  // is offered and the clock runs; the notice stays hidden for the seat that must answer.
  Receive(TrumpCallPacket({1, kLeft, kUser, kLeft}));
  Receive(TrumpCallPacket({3}));
  ASSERT_FALSE(OfferedButtons().empty());
  EXPECT_TRUE(ctx.session.callClockRunning);
  EXPECT_FALSE(ctx.frmTishi.visible);
}

TEST_F(CallingTest, CallByTheLeftPlayerShowsACardBackBesideThem) {
  Dealt(PlainHand(), 2, kTop);
  // The fifth field is the count of counters, shown as text in lbMingXi[3].
  Receive(TrumpCallPacket({1, kLeft, kRight, kLeft, /*counters=*/0}));
  const MainFormModel& form = ctx.MainForm;
  EXPECT_TRUE(ctx.rules.g_bCallMade);
  EXPECT_TRUE(ctx.hand.g_bLastWasCall);
  EXPECT_FALSE(ctx.hand.g_bFirstRound);
  EXPECT_FALSE(ctx.hand.g_bDealCallOpen);
  EXPECT_EQ(ctx.hand.g_iCallerSeat, kLeft);
  EXPECT_EQ(ctx.rules.g_iCallerPos, 1);
  EXPECT_EQ(ctx.hand.g_iDealerSeat, kRight);
  EXPECT_EQ(ctx.hand.g_iLastSubKind, 1);
  // The caller gets a speech picture and a card back (picture 18) at left 125. Slot 7 stays hidden
  // because this is a plain call, not a counter.
  EXPECT_TRUE(form.Speak[0].visible);
  EXPECT_EQ(form.Speak[0].pictureId, 451);
  EXPECT_TRUE(form.imgJiaoZhu[6].visible);
  EXPECT_EQ(form.imgJiaoZhu[6].pictureId, 18);
  EXPECT_DOUBLE_EQ(form.imgJiaoZhu[6].left, 125);
  EXPECT_FALSE(form.imgJiaoZhu[7].visible);
  EXPECT_DOUBLE_EQ(form.ImageZhuangJia.left, 900);  // the dealer at the right
  EXPECT_EQ(ctx.frmMingXi.lbMingXi[3].text, u"0");
  EXPECT_EQ(ctx.frmMingXi.lbMingXi[4].text, u"dave");
  EXPECT_EQ(ctx.frmMingXi.lbMingXi[5].text, u"bob");
  EXPECT_TRUE(SentTrumpCalls().empty());  // during the deal nobody answers yet
}

// One echo of the user's own call: subKind 1 is a call and 2 a counter, and button is the control
// clicked first. A nonzero cardBackForCaller (3 here) shows the card back, 18, instead of the
// card's face.
struct OwnCallCase {
  const char* name;
  std::uint8_t subKind;
  int button;
  std::uint8_t cardBackForCaller;
  std::vector<int> faces;  // imgJiaoZhu 6, and 7 for a counter
  int heldSuit;            // suit index the server confirmed as countered; -1 none
};
void PrintTo(const OwnCallCase& c, std::ostream* os) {
  *os << c.name;
}

class OwnCall : public CallingTest, public ::testing::WithParamInterface<OwnCallCase> {};

TEST_P(OwnCall, TheCallerSeesTheCardsItShowed) {
  const OwnCallCase& c = GetParam();
  Dealt(WithCards({kSevenOfSpades, kSevenOfHearts, kSmallJoker, kBigJoker}), 1);
  // Marked offered by hand so that the click sends the call, whatever the deal left on the
  // buttons.
  ctx.rules.g_bCallOffered[static_cast<std::size_t>(c.button)] = true;
  Click("imgJiaoZhu", c.button);
  // The server names the user as caller, dealer and shower, with one counter.
  Receive(TrumpCallPacket({c.subKind, kUser, kUser, kUser, 1, c.cardBackForCaller}));
  const MainFormModel& form = ctx.MainForm;
  EXPECT_FALSE(ctx.hand.g_bCallIsCounter);
  EXPECT_EQ(form.imgJiaoZhu[6].pictureId, c.faces[0]);
  // The user's faces sit at left 170, and a counter's second face at 189.8.
  EXPECT_DOUBLE_EQ(form.imgJiaoZhu[6].left, 170);
  EXPECT_EQ(form.imgJiaoZhu[7].visible, c.faces.size() == 2);
  if (c.faces.size() == 2) {
    EXPECT_EQ(form.imgJiaoZhu[7].pictureId, c.faces[1]);
    EXPECT_DOUBLE_EQ(form.imgJiaoZhu[7].left, 189.8);
  }
  // Only the suit the echo confirms is held; CounterWithBothJokers leaves all four unset.
  for (int s = 0; s < 4; ++s)
    EXPECT_EQ(ctx.rules.g_bMyCounterHeld[static_cast<std::size_t>(s)], s == c.heldSuit) << s;
  // None of the three speech pictures is shown for the user's own call.
  for (int p = 0; p < 3; ++p) EXPECT_FALSE(form.Speak[p].visible);
}

// Faces: 7 of spades 55, 7 of hearts 39, small joker 16, big joker 17, card back 18.
INSTANTIATE_TEST_SUITE_P(
    Calling, OwnCall,
    ::testing::Values(OwnCallCase{"CallWithSpades", 1, 0, 0, {55}, 3},
                      OwnCallCase{"CallKeptFaceDown", 1, 0, 3, {18}, 3},
                      OwnCallCase{"CounterWithHeartsAndTheBigJoker", 2, 1, 0, {39, 17}, 2},
                      OwnCallCase{"CounterWithBothJokers", 2, 5, 0, {16, 17}, -1}),
    [](const auto& test) { return std::string(test.param.name); });

// The trump-rank card of the user's own call suit follows that suit only in the hand of
// the call: the next deal forgets it.
TEST_F(CallingTest, TheUsersCallIsForgottenByTheNextDeal) {
  Dealt(WithCards({kSevenOfSpades}), 2);
  ctx.rules.g_bCallOffered[0] = true;
  Click("imgJiaoZhu", 0);
  Receive(TrumpCallPacket({1, kUser, kUser, kUser}));
  // 8 is the spades bit of the accepted call; the deal of hand 3 resets the mask to 0.
  ASSERT_EQ(ctx.rules.g_iMyCallMask, 8);
  Dealt(PlainHand(), 3);
  EXPECT_EQ(ctx.rules.g_iMyCallMask, 0);
}

TEST_F(CallingTest, SomebodyElsesCallForgetsTheUsersPendingCounter) {
  Dealt(WithCards({kSevenOfSpades}), 1);
  Click("imgJiaoZhu", 0);
  // The top player's call arrives before any echo of the user's spades click, so the pending suit
  // becomes 10 and both spades flags are cleared.
  Receive(TrumpCallPacket({1, kTop, kTop, kTop}));
  EXPECT_EQ(ctx.hand.g_iMyCallSuit, 10);
  EXPECT_FALSE(ctx.hand.g_bMyCounterSuit[3]);
  EXPECT_FALSE(ctx.rules.g_bMyCounterHeld[3]);
}

TEST_F(CallingTest, KittyTrumpModeShowsTheTurnedCardFaceDown) {
  Dealt(PlainHand(), 2, kTop);
  // Shown beforehand so the test can check that the kitty-trump announcement hides it.
  ctx.MainForm.Speak[1].visible = true;
  // SubKind 4 turns the kitty's card. The right player is named caller with two counters; the
  // announcement sets first-round, pair-needed and counter state.
  Receive(TrumpCallPacket({4, kRight, kTop, kRight, /*counters=*/2}));
  const HandState& h = ctx.hand;
  EXPECT_TRUE(ctx.rules.g_bCallMade);
  EXPECT_TRUE(ctx.rules.g_bKittyTrump);
  EXPECT_TRUE(h.g_bFirstRound);
  EXPECT_TRUE(h.g_bPairNeeded);
  EXPECT_TRUE(h.g_bCallIsCounter);
  EXPECT_FALSE(h.g_bDealCallOpen);
  EXPECT_EQ(h.g_iCallerSeat, kRight);
  EXPECT_EQ(ctx.rules.g_iCallerPos, 3);
  EXPECT_FALSE(ctx.MainForm.Speak[1].visible);
  EXPECT_EQ(ctx.MainForm.imgJiaoZhu[6].pictureId, 18);
  // The card back goes to left 820, beside the right player who is named caller.
  EXPECT_DOUBLE_EQ(ctx.MainForm.imgJiaoZhu[6].left, 820);
  EXPECT_TRUE(ctx.MainForm.imgJiaoZhu[6].visible);
  EXPECT_EQ(ctx.frmMingXi.lbMingXi[3].text, u"2");
  EXPECT_EQ(ctx.frmMingXi.lbMingXi[4].text, u"carol");
  EXPECT_EQ(ctx.frmMingXi.lbMingXi[5].text, u"dave");
}

TEST_F(CallingTest, UnknownSubKindChangesNothing) {
  Dealt(PlainHand(), 2, kTop);
  // SubKind 7 is not acted on: the client keeps running and no call is recorded.
  Receive(TrumpCallPacket({7, kLeft, kTop, kLeft}));
  EXPECT_FALSE(core.ended());
  EXPECT_FALSE(ctx.rules.g_bCallMade);
  EXPECT_EQ(ctx.hand.g_iCallerSeat, 0);
}

// A call whose seat fields cannot name one player. Seats are single bits, so 0 names nobody, and
// 3, 12 and 5 each set two bits.
struct BadSeatCase {
  const char* name;
  TrumpCallFields call;
};
void PrintTo(const BadSeatCase& c, std::ostream* os) {
  *os << c.name;
}

class SeatNotAtTheTable : public CallingTest, public ::testing::WithParamInterface<BadSeatCase> {};

TEST_P(SeatNotAtTheTable, EndsTheClient) {
  Dealt(PlainHand(), 2, kTop);
  // Each bad seat ends the client with a run-time error and restores the lobby exactly once.
  Receive(TrumpCallPacket(GetParam().call));
  EXPECT_TRUE(core.ended());
  EXPECT_NE(core.endReason().find("run-time error"), std::string::npos) << core.endReason();
  EXPECT_EQ(lobbyRestores(), 1);
  // g_bCallMade stays false, showing that the seats are checked before any state changes.
  EXPECT_FALSE(ctx.rules.g_bCallMade);  // checked before anything changed
}

INSTANTIATE_TEST_SUITE_P(Calling, SeatNotAtTheTable,
                         ::testing::Values(BadSeatCase{"CallerNone", {1, 0, kTop, kTop}},
                                           BadSeatCase{"CallerTwoSeats", {2, 3, kTop, kTop}},
                                           BadSeatCase{"DealerTwoSeats", {1, kLeft, 12, kLeft}},
                                           BadSeatCase{"ShownByTwoSeats", {1, kLeft, kTop, 5}},
                                           BadSeatCase{"KittyTrumpNamesNoSeat",
                                                       {4, 0, kTop, kTop}}),
                         [](const auto& test) { return std::string(test.param.name); });

// ---- the countering turn after the kitty

TEST_F(CallingTest, FirstHandCounterTurnPassesAtOnce) {
  Dealt(WithCards({kSmallJoker, kBigJoker}), 1);
  Receive(TrumpCallPacket({1, kLeft, kLeft, kLeft}));
  SentTrumpCalls();
  // In the first hand the counter turn after the left takes the kitty gets an immediate single
  // pass and no clock, even though the user holds the joker pair.
  Receive(CounterTurnPacket(kLeft));
  EXPECT_EQ(ctx.rules.g_iKittyPos, 1);
  EXPECT_EQ(SentTrumpCalls().size(), 1u);
  EXPECT_FALSE(ctx.session.callClockRunning);
  EXPECT_TRUE(OfferedButtons().empty());
}

TEST_F(CallingTest, LaterHandCounterTurnOffersTheUsersCounter) {
  // A later hand where the left is both dealer and caller; 7H with BJ makes hearts (button 1) the
  // only counter offered.
  Dealt(WithCards({kSevenOfHearts, kBigJoker}), 2, kLeft);
  Receive(TrumpCallPacket({1, kLeft, kLeft, kLeft}));
  Receive(CounterTurnPacket(kLeft));
  EXPECT_TRUE(ctx.hand.g_bPairNeeded);
  EXPECT_TRUE(ctx.hand.counteringOpen);
  EXPECT_TRUE(ctx.MainForm.ImageGuo.visible);
  EXPECT_TRUE(ctx.session.callClockRunning);
  // The clock is restarted at 10 for the countering turn.
  EXPECT_EQ(ctx.session.g_iCountdown, 10);
  EXPECT_FALSE(ctx.frmTishi.visible);  // the user is the one to counter
  EXPECT_EQ(OfferedButtons(), std::vector<int>{1});
  EXPECT_FALSE(ctx.MainForm.imgKanDiPai.visible);
  SentTrumpCalls();
  Click("imgJiaoZhu", 1);
  EXPECT_EQ(SentTrumpCalls(),
            std::vector<Packet>{Expected(
                {{6, kUser}, {8, 2}, {9, 7}, {10, 2}, {12, 4}, {13, kLeft}, {14, kUser}})});
}

TEST_F(CallingTest, TheKittyHolderDoesNotCounter) {
  Dealt(WithCards({kSmallJoker, kBigJoker}), 2, kUser);
  Receive(TrumpCallPacket({1, kLeft, kUser, kLeft}));
  // The user takes the kitty: the kitty picture appears, no counter is offered, and exactly one
  // packet (the pass) goes out.
  Receive(CounterTurnPacket(kUser));
  EXPECT_TRUE(ctx.MainForm.imgKanDiPai.visible);
  EXPECT_TRUE(OfferedButtons().empty());
  EXPECT_EQ(SentTrumpCalls().size(), 1u);
}

}  // namespace
}  // namespace quorral::testing
