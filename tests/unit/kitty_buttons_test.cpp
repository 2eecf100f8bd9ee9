// Burying the kitty with the bury button or by the kitty clock, and viewing what was buried.
#include <gtest/gtest.h>

#include "rules/hand_order.h"
#include "table_fixture.h"

namespace quorral::testing {
namespace {

// Each test starts from an 18-card hand in bury mode, with hearts as the known trump suit and rank
// 2 as trump, and then drives the bury and view-kitty buttons or the kitty clock.
class KittyButtonsTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    ctx.session.g_bHandActive = true;
    ctx.rules.g_iTrumpRank = 2;
    ctx.rules.g_iTrumpSuit = static_cast<std::int16_t>(SuitBit('H'));
    ctx.rules.g_bTrumpSuitKnown = true;
    // Twelve dealt cards and the six of the kitty, ids 1..18 in this order.
    const char* names[] = {"AS", "KS", "QS", "5S", "10D", "9D", "8D", "7C",  "6C",
                           "4C", "3C", "KH", "KD", "5D",  "3D", "JC", "10C", "9C"};
    std::vector<CardValue> hand;
    for (int i = 0; i < 18; ++i) {
      const CardValue card = Card(names[i]);
      // Entry i gets card id i + 1, which is why Burial adds one to each entry it writes.
      hand.push_back(MakeCard(CardSuit(card), CardRank(card), i + 1));
    }
    SetHand(hand);
    ctx.hand.g_bBuryMode = true;
    ctx.MainForm.ImageGaiPai.visible = true;
    ctx.MainForm.ImageGuo.visible = true;
  }
  // What the server receives for a burial of these entries.
  Packet Burial(std::initializer_list<int> entries, int points) {
    // The packet holds 4 at byte 3, which is the value Sent(4) filters on, the user's seat at byte
    // 6 and the points at byte 12. From byte 16 it holds one id per entry, so entries 12..17
    // become bytes 13..18.
    Packet bury;
    bury[3] = 4;
    bury[6] = kSeat;
    bury[12] = static_cast<std::uint8_t>(points);
    std::size_t at = 16;
    for (const int entry : entries) bury[at++] = static_cast<std::uint8_t>(entry + 1);
    return bury;
  }
};

TEST_F(KittyButtonsTest, SixRaisedCardsAreSentInHandOrderAndTheRestIsTheSortedHand) {
  const std::vector<CardValue> before = HandValues();
  RaiseEntries({17, 1, 12, 3, 13, 4});  // two kings, two fives and a ten among them
  Click("ImageGaiPai");

  // The cards are raised out of order but sent in ascending entry order. The points are KS 10, 5S
  // 5, 10D 10, KD 10, 5D 5 and 9C 0, which makes 40.
  EXPECT_EQ(Sent(4), std::vector<Packet>{Burial({1, 3, 4, 12, 13, 17}, 10 + 5 + 10 + 10 + 5)});
  EXPECT_FALSE(ctx.hand.g_bBuryMode);
  EXPECT_EQ(ctx.rules.g_Players[0].CardCount, 12);
  EXPECT_TRUE(RaisedEntries().empty());
  EXPECT_FALSE(ctx.MainForm.ImageGaiPai.visible);
  EXPECT_FALSE(ctx.MainForm.ImageGuo.visible);
  // After the burial only the first twelve card pictures stay shown, and each kept card sits in
  // the slot that matches its place.
  for (int slot = 0; slot < 18; ++slot) EXPECT_EQ(ctx.MainForm.cardImage0[slot].visible, slot < 12);
  for (int m = 0; m < 12; ++m)
    EXPECT_EQ(ctx.rules.g_Players[0].Cards[static_cast<std::size_t>(m)].Slot, m);

  // The twelve kept, in the hand's order; the six buried, kept for the view-kitty button.
  std::vector<CardValue> kept = HandValues();
  std::vector<CardValue> expected;
  // These are the twelve entries that were not raised. Once sorted by ComesFirst, they must equal
  // the hand that is left.
  for (int i : {0, 2, 5, 6, 7, 8, 9, 10, 11, 14, 15, 16})
    expected.push_back(before[static_cast<std::size_t>(i)]);
  std::sort(expected.begin(), expected.end(),
            [&](CardValue a, CardValue b) { return ComesFirst(ctx.rules, a, b); });
  EXPECT_EQ(kept, expected);
  const std::array<CardValue, 6> record = {before[1],  before[3],  before[4],
                                           before[12], before[13], before[17]};
  EXPECT_EQ(ctx.table.kittyRecord, record);
}

// Entries 1, 11 and 3 are KS, KH and 5S, giving 10 + 10 + 5. The clubs 7, 6 and 4 add nothing.
TEST_F(KittyButtonsTest, TwoKingsAndAFiveCountTwentyFive) {
  RaiseEntries({1, 11, 3, 7, 8, 9});  // KS, KH, 5S and three clubs without points
  Click("ImageGaiPai");
  const std::vector<Packet> sent = Sent(4);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][12], 25);
}

// Five or seven raised cards are both refused. The check at 1000 ms sees the notice shown, and by
// 1500 ms the click has returned with the notice closed.
TEST_F(KittyButtonsTest, AnyOtherNumberOfRaisedCardsIsRefusedWithANotice) {
  for (const auto& raised :
       {std::vector<int>{12, 13, 14, 15, 16}, std::vector<int>{11, 12, 13, 14, 15, 16, 17}}) {
    SCOPED_TRACE(raised.size());
    SetHand(HandValues());
    for (const int entry : raised) RaiseEntries({entry});
    const std::int64_t start = platform.now();
    bool shownMeanwhile = false;
    // This callback runs while Click is still waiting, so it is the only point where the shown
    // notice can be observed.
    platform.at(start + 1000, [&] {
      shownMeanwhile =
          ctx.frmTishi.visible && ctx.frmTishi.lbTishi[0].text == u"您埋的底牌不是6张!";
    });
    Click("ImageGaiPai");
    EXPECT_TRUE(shownMeanwhile);
    EXPECT_GE(platform.now(), start + 1500);
    EXPECT_FALSE(ctx.frmTishi.visible);
    EXPECT_TRUE(ctx.hand.g_bBuryMode);
    EXPECT_EQ(ctx.rules.g_Players[0].CardCount, 18);
    EXPECT_EQ(RaisedEntries(), raised);
  }
  EXPECT_TRUE(Sent(4).empty());
}

// Without bury mode the click sends nothing and keeps all 18 cards, but it still hides the pass
// button.
TEST_F(KittyButtonsTest, OutsideBuryModeTheButtonOnlyPutsThePassButtonAway) {
  ctx.hand.g_bBuryMode = false;
  RaiseEntries({12, 13, 14, 15, 16, 17});
  Click("ImageGaiPai");
  EXPECT_FALSE(ctx.MainForm.ImageGuo.visible);
  EXPECT_EQ(ctx.rules.g_Players[0].CardCount, 18);
  EXPECT_TRUE(Sent(4).empty());
}

TEST_F(KittyButtonsTest, BuryButtonShowsItsPressedPicture) {
  Mouse(MouseEvent::Kind::Down, "ImageGaiPai", 0, 1);
  EXPECT_EQ(ctx.MainForm.ImageGaiPai.pictureId, 501);
  Mouse(MouseEvent::Kind::Up, "ImageGaiPai", 0, 1);
  EXPECT_EQ(ctx.MainForm.ImageGaiPai.pictureId, 500);
}

// In the first pass the user does not bury, so the clock stops and the hand stays at 18 cards. In
// the second pass places 12..17 are buried even though entries 0 and 1 were raised.
TEST_F(KittyButtonsTest, KittyClockBuriesTheLastSixPlacesWhateverWasRaised) {
  for (const bool userBuries : {false, true}) {
    SCOPED_TRACE(userBuries);
    ctx.hand.g_bUserBuries = userBuries;
    RaiseEntries({0, 1});
    ctx.session.kittyClockRunning = true;
    ctx.session.g_iCountdown = 1;
    ctx.session.callKittyTicks = 0;
    platform.runFor(2100);
    EXPECT_FALSE(ctx.session.kittyClockRunning);
    EXPECT_EQ(ctx.rules.g_Players[0].CardCount, userBuries ? 12 : 18);
  }
  // Exactly one packet comes out of both passes. KD 10, 5D 5 and 10C 10 give the 25.
  EXPECT_EQ(Sent(4), std::vector<Packet>{Burial({12, 13, 14, 15, 16, 17}, 10 + 5 + 10)});
}

TEST_F(KittyButtonsTest, ViewKittyShowsTheBuriedCardsForThreeSeconds) {
  RaiseEntries({12, 13, 14, 15, 16, 17});
  Click("ImageGaiPai");
  ctx.MainForm.imgKanDiPai.visible = ctx.MainForm.imgKanDiPai.enabled = true;
  bool shownMeanwhile = true;
  double lefts[6] = {};
  // At 2000 ms the click has not yet returned, so the six kitty pictures should still be visible.
  platform.at(platform.now() + 2000, [&] {
    for (int k = 0; k < 6; ++k) {
      shownMeanwhile = shownMeanwhile && ctx.MainForm.imgDiPai[k].visible;
      lefts[k] = ctx.MainForm.imgDiPai[k].left;
    }
  });
  Click("imgKanDiPai");
  EXPECT_TRUE(shownMeanwhile);
  for (int k = 0; k < 6; ++k) {
    // Pictures are spaced 0.22 × 90 = 19.8 apart, so k = 5 sits at 499.
    EXPECT_DOUBLE_EQ(lefts[k], 400 + 0.22 * 90 * k);
    EXPECT_EQ(ctx.MainForm.imgDiPai[k].pictureId,
              ctx.media.pictures.cardFaces[static_cast<std::size_t>(
                  FaceCode(ctx.table.kittyRecord[static_cast<std::size_t>(k)]))]);
    EXPECT_FALSE(ctx.MainForm.imgDiPai[k].visible);
  }
}

}  // namespace
}  // namespace quorral::testing
