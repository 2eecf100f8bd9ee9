// The kitty: the others wait for its taker; the taker holds 18 cards in hand order and
// buries against the kitty clock.
#include <gtest/gtest.h>

#include <algorithm>

#include "hand_fixture.h"
#include "rules/hand_order.h"
#include "rules_fixture.h"
#include "table/hand_display.h"

namespace quorral::testing {
namespace {

const std::vector<CardValue> kKitty = {MakeCard(1, 14, 30), MakeCard(8, 2, 31),
                                       MakeCard(0, 16, 53), MakeCard(2, 7, 32),
                                       MakeCard(4, 9, 33),  MakeCard(2, 13, 34)};

class KittyTest : public HandTest {
 protected:
  void SetUp() override {
    HandTest::SetUp();
    DealAndShow({PlainHand(), 7, kTop});
  }
  std::vector<CardValue> Hand() const {
    std::vector<CardValue> values;
    for (const HandEntry& entry : HeldCards(ctx.rules.g_Players[0])) values.push_back(entry.Value);
    return values;
  }
  bool Raised(const HandEntry& entry) const {
    return ctx.MainForm.cardImage0[entry.Slot].top < ctx.table.g_iHandTop;
  }
  // Entries from..end stand in hand order.
  void ExpectInHandOrder(std::size_t from) const {
    const std::vector<CardValue> hand = Hand();
    for (std::size_t i = from + 1; i < hand.size(); ++i)
      EXPECT_FALSE(ComesFirst(ctx.rules, hand[i], hand[i - 1]))
          << CardName(hand[i - 1]) << " before " << CardName(hand[i]);
  }
};

struct TakerCase {
  const char* name;
  std::uint8_t taker;
  int marker;  // picture of the taker's side marker
  double clockLeft, clockTop, dealerLeft, dealerTop;
};
void PrintTo(const TakerCase& c, std::ostream* os) {
  *os << c.name;
}

class OthersTakeTheKitty : public KittyTest, public ::testing::WithParamInterface<TakerCase> {};

TEST_P(OthersTakeTheKitty, TheUserWaitsWithAClockAtTheTaker) {
  const TakerCase& c = GetParam();
  const std::vector<CardValue> before = Hand();
  ctx.MainForm.imgJiaoZhu[2].visible = true;
  ctx.rules.g_bCallOffered[2] = true;
  Receive(KittyPacket(c.taker));
  ASSERT_FALSE(core.ended()) << core.endReason();

  const MainFormModel& form = ctx.MainForm;
  const int side = ctx.rules.g_iKittyPos;
  EXPECT_EQ(side, SeatIndex(c.taker));
  EXPECT_TRUE(ctx.frmTishi.visible);
  EXPECT_EQ(ctx.frmTishi.lbTishi[0].text, u"请等待玩家盖底牌……");
  EXPECT_EQ(form.shanImage[side - 1].pictureId, c.marker);
  EXPECT_TRUE(form.shanImage[side - 1].visible);
  EXPECT_DOUBLE_EQ(form.Time_Img.left, c.clockLeft);
  EXPECT_DOUBLE_EQ(form.Time_Img.top, c.clockTop);
  EXPECT_TRUE(form.Time_Img.visible);
  EXPECT_EQ(ctx.session.g_iCountdown, 15);
  EXPECT_DOUBLE_EQ(form.ImageZhuangJia.left, c.dealerLeft);
  EXPECT_DOUBLE_EQ(form.ImageZhuangJia.top, c.dealerTop);
  EXPECT_TRUE(ctx.session.kittyClockRunning);
  EXPECT_FALSE(ctx.session.callClockRunning);
  EXPECT_FALSE(ctx.hand.g_bUserBuries);
  EXPECT_FALSE(ctx.hand.g_bBuryMode);
  EXPECT_FALSE(form.ImageGaiPai.visible);
  EXPECT_FALSE(form.imgJiaoZhu[2].visible);
  EXPECT_FALSE(ctx.rules.g_bCallOffered[2]);
  EXPECT_EQ(ctx.hand.g_iKittyCount, 1);
  EXPECT_EQ(ctx.frmMingXi.lbMingXi[4].text,
            ctx.rules.g_Players[static_cast<std::size_t>(side)].Name);
  EXPECT_EQ(Hand(), before);
}

INSTANTIATE_TEST_SUITE_P(Kitty, OthersTakeTheKitty,
                         ::testing::Values(TakerCase{"Left", kLeft, 400, 0.2 * 81, 200, 70, 400},
                                           TakerCase{"Top", kTop, 410, 575, 90, 330, 80},
                                           TakerCase{"Right", kRight, 420, 1024 - 1.2 * 81, 200,
                                                     900, 400}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(KittyTest, ASecondKittyLeavesTheDealerWhereTheFirstPutIt) {
  Receive(KittyPacket(kTop));
  Receive(KittyPacket(kRight));  // after a counter
  EXPECT_EQ(ctx.hand.g_iKittyCount, 2);
  EXPECT_DOUBLE_EQ(ctx.MainForm.ImageZhuangJia.left, 330);
  EXPECT_EQ(ctx.frmMingXi.lbMingXi[4].text, u"carol");
  EXPECT_DOUBLE_EQ(ctx.MainForm.Time_Img.left, 1024 - 1.2 * 81);
}

// The fourth kitty card, the one that turns up the trump when nobody calls, sorts far to
// the right of the joker and the seven: putting it in front moves seven cards.
const std::vector<CardValue> kKittyTurningANine = {MakeCard(1, 14, 30), MakeCard(8, 2, 31),
                                                   MakeCard(0, 16, 53), MakeCard(4, 9, 33),
                                                   MakeCard(2, 7, 32),  MakeCard(2, 13, 34)};

struct TakingCase {
  const char* name;
  bool kittyTrump;
};
void PrintTo(const TakingCase& c, std::ostream* os) {
  *os << c.name;
}

class UserTakesTheKitty : public KittyTest, public ::testing::WithParamInterface<TakingCase> {};

// Whatever the trump mode, the six cards that came with the kitty are the ones standing
// raised, so that burying at once gives the kitty back.
TEST_P(UserTakesTheKitty, EighteenCardsInOrderWithExactlyTheKittyRaised) {
  const bool kittyTrump = GetParam().kittyTrump;
  if (kittyTrump) Receive(TrumpCallPacket({4, kUser, kUser, kUser}));
  ctx.MainForm.cardImage0[3].top = ctx.table.g_iHandTop - 24;  // a card the user had picked
  ctx.hand.g_bLastWasCall = true;
  Receive(KittyPacket(kUser, kKittyTurningANine));
  ASSERT_FALSE(core.ended()) << core.endReason();

  const MainFormModel& form = ctx.MainForm;
  const PlayerRecord& me = ctx.rules.g_Players[0];
  ASSERT_EQ(me.CardCount, 18);
  const CardValue turned = kKittyTurningANine[3];
  if (kittyTrump) {
    EXPECT_EQ(ctx.rules.g_lKittyTrumpCard, turned);
    EXPECT_EQ(me.Cards[0].Value, turned);
  }
  ExpectInHandOrder(kittyTrump ? 1 : 0);
  std::vector<CardValue> raised;
  for (const HandEntry& entry : HeldCards(me)) {
    const ui::Element& picture = form.cardImage0[entry.Slot];
    EXPECT_TRUE(picture.visible);
    // Only the turned-up kitty card lies face down, and only in kitty-trump mode.
    const bool faceDown = kittyTrump && entry.Value == turned;
    EXPECT_EQ(picture.pictureId, faceDown ? kCardBackFace : FaceCode(entry.Value))
        << CardName(entry.Value);
    EXPECT_DOUBLE_EQ(picture.left, HandRowLeft(ctx, entry.Slot));
    if (Raised(entry)) raised.push_back(entry.Value);
  }
  std::vector<CardValue> kitty = kKittyTurningANine;
  std::sort(kitty.begin(), kitty.end());
  std::sort(raised.begin(), raised.end());
  EXPECT_EQ(raised, kitty);

  EXPECT_TRUE(ctx.hand.g_bBuryMode);
  EXPECT_TRUE(ctx.hand.g_bUserBuries);
  EXPECT_FALSE(ctx.hand.g_bLastWasCall);
  EXPECT_TRUE(form.ImageGaiPai.visible && form.ImageGaiPai.enabled);
  EXPECT_DOUBLE_EQ(form.Time_Img.left, 845);  // clear of the table buttons beside it
  EXPECT_DOUBLE_EQ(form.Time_Img.top, 550);
  EXPECT_TRUE(form.Time_Img.visible && form.Number.visible);
  EXPECT_EQ(form.Number.text, u"15");
  EXPECT_EQ(ctx.session.g_iCountdown, 15);
  EXPECT_TRUE(ctx.session.kittyClockRunning);
  EXPECT_DOUBLE_EQ(form.ImageZhuangJia.left, 250);
  EXPECT_EQ(ctx.frmMingXi.lbMingXi[4].text, u"alice");
  EXPECT_FALSE(ctx.frmTishi.visible);

  // The bury button pressed at once buries the kitty as it came.
  core.onMouse({MouseEvent::Kind::Click, "MainForm", "ImageGaiPai", 0, 1, 0, 0});
  platform.runFor(500);
  std::vector<int> buried, kittyIds;
  for (const Packet& packet : SentPackets())
    if (packet[3] == 4)
      for (std::size_t k = 16; k < 22; ++k) buried.push_back(packet[k]);
  for (const CardValue card : kKittyTurningANine) kittyIds.push_back(CardId(card));
  std::sort(buried.begin(), buried.end());
  std::sort(kittyIds.begin(), kittyIds.end());
  EXPECT_EQ(buried, kittyIds);
  EXPECT_EQ(ctx.rules.g_Players[0].CardCount, 12);
}

INSTANTIATE_TEST_SUITE_P(Kitty, UserTakesTheKitty,
                         ::testing::Values(TakingCase{"AfterACall", false},
                                           TakingCase{"KittyTrump", true}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(KittyTest, OnlyTheFirstTakingKeepsTheKittyTrumpCard) {
  Receive(TrumpCallPacket({4, kUser, kUser, kUser}));
  const CardValue turned = kKitty[3];  // the seven of clubs, the fourth kitty card
  Receive(KittyPacket(kUser, kKitty));
  ASSERT_FALSE(core.ended()) << core.endReason();
  EXPECT_EQ(ctx.rules.g_lKittyTrumpCard, turned);
  EXPECT_EQ(ctx.rules.g_Players[0].Cards[0].Value, turned);

  // A counter gives the kitty back to the user: the turned card decides nothing any more.
  ctx.rules.g_Players[0].CardCount = 12;  // as the burial leaves the hand
  Receive(KittyPacket(kUser, {MakeCard(1, 4, 35), MakeCard(1, 5, 36), MakeCard(8, 6, 37),
                              MakeCard(8, 8, 38), MakeCard(4, 11, 39), MakeCard(2, 12, 42)}));
  EXPECT_FALSE(ctx.rules.g_bKittyTrump);
  EXPECT_EQ(ctx.hand.g_iKittyCount, 2);
  ExpectInHandOrder(0);
  for (const HandEntry& entry : HeldCards(ctx.rules.g_Players[0]))
    EXPECT_EQ(ctx.MainForm.cardImage0[entry.Slot].pictureId, FaceCode(entry.Value));
}

TEST_F(KittyTest, AKittyCardWithoutAPictureEndsTheClient) {
  std::vector<CardValue> kitty = kKitty;
  kitty[1] = MakeCard(2, 15, 52);  // a small joker with a suit bit: face 32
  Receive(KittyPacket(kUser, kitty));
  EXPECT_TRUE(core.ended());
  ASSERT_FALSE(platform.messageBoxes.empty());
  EXPECT_EQ(platform.messageBoxes.back().text, u"接受牌错误，牌不存在 3213");
  EXPECT_EQ(lobbyRestores(), 1);
}

TEST_F(KittyTest, AKittyTakerNotAtTheTableEndsTheClient) {
  Receive(KittyPacket(0));
  EXPECT_TRUE(core.ended());
  EXPECT_EQ(lobbyRestores(), 1);
}

}  // namespace
}  // namespace quorral::testing
