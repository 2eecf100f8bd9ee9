// The card value, its face, the trump test and the order of the user's hand.
#include "rules/hand_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/context.h"
#include "rules_fixture.h"
#include "table/card_faces.h"
#include "table/hand_display.h"

namespace quorral::testing {
namespace {

TEST(CardValue, FieldsAndFaceCodes) {
  struct Case {
    CardValue value;
    int suit, rank, id, suitIndex, faceCode;
  } cases[] = {
      {static_cast<CardValue>(0x2A000E08), 8, 14, 42, 3, 62},  // ace of spades
      {static_cast<CardValue>(0x07000201), 1, 2, 7, 0, 15},    // two of diamonds: face 15
      {static_cast<CardValue>(0x35001000), 0, 16, 53, 0, 17},  // big joker
      {static_cast<CardValue>(0x34000F01), 1, 15, 52, 0, 16},  // small joker with suit bit 1
      {static_cast<CardValue>(0x1F000B04), 4, 11, 31, 2, 43},  // jack of hearts
      {static_cast<CardValue>(0x0000F0F2), 2, 0xF0, 0, 1, 16 + 0xF0},  // high suit bits ignored
  };
  // Each value holds the id in its top byte, the rank in its second-lowest byte and the suit in
  // its lowest bits. For example, 0x2A000E08 gives id 0x2A = 42, rank 0x0E = 14 and suit 8, while
  // 0x0000F0F2 still gives suit 2.
  for (const Case& c : cases) {
    EXPECT_EQ(CardSuit(c.value), c.suit) << std::hex << c.value;
    EXPECT_EQ(CardRank(c.value), c.rank) << std::hex << c.value;
    EXPECT_EQ(CardId(c.value), c.id) << std::hex << c.value;
    EXPECT_EQ(SuitIndex(c.value), c.suitIndex) << std::hex << c.value;
    EXPECT_EQ(FaceCode(c.value), c.faceCode) << std::hex << c.value;
  }
  // SeatIndex returns the position of the highest set bit, so 8 and 15 both give 3, 2 and 3 both
  // give 1, and 0 gives 0.
  const std::pair<int, int> seats[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {8, 3}, {15, 3}};
  for (const auto& [mask, index] : seats) EXPECT_EQ(SeatIndex(mask), index) << mask;
}

TEST(CardValue, OnlyCodesWithAPictureAreAccepted) {
  int accepted = 0;
  // The scan runs from -1 to 127 so that codes below and above the table are both tried; the
  // accepted codes are 3..31, 35..47 and 51..63.
  for (int code = -1; code < 128; ++code) {
    const bool expected = (code >= 3 && code <= 18) || (code >= 19 && code <= 31) ||
                          (code >= 35 && code <= 47) || (code >= 51 && code <= 63);
    EXPECT_EQ(FaceCodeHasPicture(code), expected) << code;
    accepted += expected;
  }
  // 3..18 gives 16 codes and each of the other three runs gives 13, for 55 in all.
  EXPECT_EQ(accepted, 16 + 13 * 3);
}

class HandOrderTest : public RulesTest {};

// Twenty shuffles from a fixed seed check that the sorted result does not depend on the dealt
// order. With hearts known as trump, 5H leads the fives and AH joins the trumps. With no suit, 5S
// comes first and AH falls among the plain cards after 2S.
TEST_F(HandOrderTest, EightCardExampleInBothOrders) {
  const auto sortedKnown = Cards({"BJ", "5H", "5S", "5D", "AH", "KS", "2S", "3D"});
  const auto sortedUnknown = Cards({"BJ", "5S", "5H", "5D", "KS", "2S", "AH", "3D"});
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    auto dealt = sortedKnown;
    std::shuffle(dealt.begin(), dealt.end(), random);

    SetTrump(5, 4, true);
    SetHand(dealt);
    SortHand(ctx, 8);
    EXPECT_EQ(CardNames(HandValues()), CardNames(sortedKnown)) << "dealt " << CardNames(dealt);

    SetTrump(5, 0, false);
    SetHand(dealt);
    SortHand(ctx, 8);
    EXPECT_EQ(CardNames(HandValues()), CardNames(sortedUnknown)) << "dealt " << CardNames(dealt);
  }
}

TEST_F(HandOrderTest, FullOrderWithTrumpSuitKnown) {
  SetTrump(2, 2, true);  // twos, clubs trump: the two is the lowest rank only of plain suits
  const auto expected = Cards(
      {"BJ", "SJ", "2C", "2S", "2H", "2D", "AC", "3C", "AS", "QS", "3S", "KH", "4H", "AD", "3D"});
  auto dealt = expected;
  // The hand is dealt in reverse so that a sort which left the hand as given would fail the check.
  std::reverse(dealt.begin(), dealt.end());
  SetHand(dealt);
  SortHand(ctx, static_cast<int>(dealt.size()));
  EXPECT_EQ(CardNames(HandValues()), CardNames(expected));
}

TEST_F(HandOrderTest, RaisedCardStaysRaisedAndFacesFollowTheValues) {
  SetTrump(5, 4, true);
  SetHand(Cards({"3D", "BJ", "AH"}));
  // After the sort the 3D ends up last, so the check below shows that the raised height follows
  // the value and not the slot.
  Raise({0});  // the three of diamonds
  SortHand(ctx, 3);
  const auto& cards = ctx.rules.g_Players[0].Cards;
  for (int i = 0; i < 3; ++i) {
    const ui::Element& picture = ctx.MainForm.cardImage0[cards[static_cast<std::size_t>(i)].Slot];
    EXPECT_EQ(picture.pictureId, FaceCode(cards[static_cast<std::size_t>(i)].Value));
    EXPECT_TRUE(picture.visible);
    EXPECT_EQ(picture.top < ctx.table.g_iHandTop,
              cards[static_cast<std::size_t>(i)].Value == Card("3D"))
        << i;
  }
  // Slots never move: the sort exchanges values only.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(cards[static_cast<std::size_t>(i)].Slot, i);
  // Later cards lie over earlier ones.
  EXPECT_LT(ctx.MainForm.cardImage0[0].z, ctx.MainForm.cardImage0[1].z);
  EXPECT_LT(ctx.MainForm.cardImage0[1].z, ctx.MainForm.cardImage0[2].z);
}

TEST_F(HandOrderTest, ImpossibleTrumpSuitCountsAsNone) {
  for (const int announced : {9, 10, 12}) {
    // A suit of 9 stays stored but still makes no plain card trump, while 10 and 12 are cleared to
    // 0. In every case only the joker and the sevens count as trump, with 7S before 7D.
    SetTrump(7, announced, true);
    SetHand(Cards({"AS", "7D", "KH", "7S", "SJ"}));
    SortHand(ctx, 5);
    EXPECT_EQ(CardNames(HandValues()), "SJ 7S 7D AS KH") << announced;
    EXPECT_FALSE(IsTrump(ctx.rules, Card("AS"))) << announced;
    EXPECT_TRUE(IsTrump(ctx.rules, Card("7D"))) << announced;
    // The sort itself clears a suit that cannot be one.
    EXPECT_EQ(ctx.rules.g_iTrumpSuit, announced > 9 ? 0 : announced);
  }
}

TEST_F(HandOrderTest, LongHandsKeepTheRoomStripOnTop) {
  SetTrump(2, 0, false);
  for (const int n : {9, 10}) {
    SetHand(Cards({"3D", "4D", "5D", "6D", "7D", "8D", "9D", "10D", "JD", "QD"}));
    // With ten cards, the Location and imgLocation elements are placed above the last card; with
    // nine they are not.
    SortHand(ctx, n);
    const int topCard = ctx.MainForm.cardImage0[n - 1].z;
    EXPECT_EQ(ctx.MainForm.Location.z > topCard, n >= 10) << n;
    EXPECT_EQ(ctx.MainForm.imgLocation.z > topCard, n >= 10) << n;
  }
}

TEST_F(HandOrderTest, KittyTrumpCardGoesFirstFaceDownAndLowered) {
  SetTrump(5, 2, true);
  ctx.rules.g_bKittyTrump = true;
  ctx.rules.g_lKittyTrumpCard = Card("7C");
  SetHand(Cards({"AS", "7C", "BJ", "KC", "3D"}));
  // The big joker sorts in front of the seven and is pushed one place right by it: it
  // must take its height along.
  Raise({1, 2});
  SortHandKittyTrump(ctx, 5);
  EXPECT_EQ(CardNames(HandValues()), "7C BJ KC AS 3D");
  const auto& first = ctx.rules.g_Players[0].Cards[0];
  const ui::Element& picture = ctx.MainForm.cardImage0[first.Slot];
  EXPECT_EQ(picture.pictureId, kCardBackFace);
  EXPECT_EQ(picture.top, ctx.table.g_iHandTop);
  const bool raised[] = {false, true, false, false, false};
  for (int i = 1; i < 5; ++i) {
    const ui::Element& card =
        ctx.MainForm.cardImage0[ctx.rules.g_Players[0].Cards[static_cast<std::size_t>(i)].Slot];
    EXPECT_NE(card.pictureId, kCardBackFace);
    EXPECT_EQ(card.top < ctx.table.g_iHandTop, raised[i]) << i;
  }
}

TEST_F(HandOrderTest, CardWithoutAPictureEndsTheClient) {
  struct Case {
    CardValue card;
    const char16_t* code;
  } cases[] = {
      {MakeCard(2, kSmallJoker, 52), u"32"},  // a small joker with the clubs bit
      {MakeCard(8, kBigJoker, 53), u"65"},    // beyond the 64 faces
      {MakeCard(1, 1, 0), u"1"},              // rank 1 has no face
  };
  for (const Case& c : cases) {
    // Each case gets its own client, since the bad face ends the client.
    FakePlatform p;
    ClientCore client(p);
    p.attach(client);
    const ForeignWindow lobbyWindow = p.addWindow(u"Harrowmere");
    client.enter([&] {
      PlayerRecord& me = client.context().rules.g_Players[0];
      me.CardCount = 5;
      for (int i = 0; i < 5; ++i)
        me.Cards[static_cast<std::size_t>(i)] = {Card("3D"), static_cast<std::int16_t>(i)};
      me.Cards[4].Value = c.card;
      // Every code is mapped to its own picture, so only the codes that FaceCodeHasPicture rejects
      // can fail: 32 falls in the gap, 65 is past 63, and 1 is below 3.
      for (int code = 0; code < 64; ++code)
        client.context().media.pictures.cardFaces[static_cast<std::size_t>(code)] = code;
      SortHand(client.context(), 5);
    });
    EXPECT_TRUE(client.ended());
    ASSERT_EQ(p.messageBoxes.size(), 1u);
    // The slot follows the code; where the sort put the card is its business.
    const Text expected = u"接受牌错误，牌不存在 " + Text(c.code);
    // Only the prefix is compared, because the slot number is appended straight after the code.
    EXPECT_EQ(p.messageBoxes[0].text.substr(0, expected.size()), expected);
    EXPECT_TRUE(client.context().MainForm.minimised);
    ASSERT_FALSE(p.windowCommands.empty());
    EXPECT_EQ(p.windowCommands.back().window, lobbyWindow);
  }
}

TEST_F(HandOrderTest, FaceCheckMessageNamesCodeAndSlot) {
  // Code 32 in slot 4 yields the text ending in 324, with no separator between code and slot.
  core.enter([&] { ShowCardFace(ctx, 0, 4, 32); });
  ASSERT_EQ(platform.messageBoxes.size(), 1u);
  EXPECT_EQ(platform.messageBoxes[0].text, u"接受牌错误，牌不存在 324");
  EXPECT_TRUE(core.ended());
}

TEST_F(HandOrderTest, EmptyHandSortsToNothing) {
  SetHand({});
  // With a count of zero, neither sort touches the record or shows a message.
  SortHand(ctx, 0);
  SortHandKittyTrump(ctx, 0);
  EXPECT_EQ(ctx.rules.g_Players[0].CardCount, 0);
  EXPECT_TRUE(platform.messageBoxes.empty());
}

}  // namespace
}  // namespace quorral::testing
