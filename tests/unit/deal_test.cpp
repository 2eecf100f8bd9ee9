// The deal: the table made ready for a hand, the cards stored, and their animation card by
// card with the calls offered while it runs.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "hand_fixture.h"
#include "rules/hand_order.h"
#include "table/hand_display.h"
#include "table/hand_result_board.h"
#include "table/reset.h"

namespace quorral::testing {
namespace {

using DealTest = HandTest;

TEST_F(DealTest, FullDealOfALaterHandPreparesTheTable) {
  ctx.hand.g_iHandCounter = 1;
  ctx.session.readyClockRunning = ctx.session.playClockRunning = true;
  ctx.timers.TimerKeepAlive.setEnabled(true);
  ctx.frmExit.visible = true;
  for (int p = 0; p < 4; ++p) ctx.MainForm.OK[p].visible = true;
  const std::vector<CardValue> cards = PlainHand();

  Receive(DealPacket({cards, /*rank=*/12, /*dealer=*/kTop, /*ownLevel=*/11, /*otherLevel=*/14}));
  ASSERT_FALSE(core.ended()) << core.endReason();

  const MainFormModel& form = ctx.MainForm;
  EXPECT_EQ(ctx.hand.g_iHandCounter, 2);
  EXPECT_EQ(ctx.frmMingXi.lbMingXi[0].text, u"J");
  EXPECT_EQ(ctx.frmMingXi.lbMingXi[1].text, u"A");
  EXPECT_EQ(ctx.frmMingXi.lbMingXi[3].text, u"0");
  EXPECT_EQ(ctx.frmMingXi.lbMingXi[4].text, u"carol");
  EXPECT_TRUE(form.ImageZhuangJia.visible);
  EXPECT_DOUBLE_EQ(form.ImageZhuangJia.left, 350);  // the dealer across the table
  EXPECT_DOUBLE_EQ(form.ImageZhuangJia.top, 100);
  EXPECT_EQ(platform.postedMessages().back(), 1127);
  EXPECT_FALSE(ctx.timers.TimerKeepAlive.enabled());
  EXPECT_FALSE(ctx.frmExit.visible);
  EXPECT_FALSE(ctx.session.readyClockRunning);
  EXPECT_FALSE(ctx.session.playClockRunning);
  EXPECT_TRUE(ctx.table.g_bButtonPressed[2]);
  EXPECT_EQ(form.AnNiu[2].pictureId, ctx.media.pictures.buttons[6]);
  for (int p = 0; p < 4; ++p) EXPECT_FALSE(form.OK[p].visible) << p;
  EXPECT_EQ(ctx.rules.g_iTrumpRank, 12);
  EXPECT_EQ(ctx.hand.g_iDealerSeat, kTop);
  EXPECT_TRUE(ctx.hand.g_bDealCallOpen);
  EXPECT_TRUE(ctx.session.g_bHandActive);
  EXPECT_TRUE(ctx.hand.lastTrickAllowed);
  EXPECT_TRUE(form.labScore.visible);
  EXPECT_TRUE(form.Operation[3].visible && form.Operation[3].enabled);
  EXPECT_TRUE(form.Operation[4].visible && form.Operation[4].enabled);
  EXPECT_FALSE(form.imgKanDiPai.visible);
  EXPECT_TRUE(form.imgBaopai.visible);
  EXPECT_EQ(form.lab_JiShu.text, u"Q");
  EXPECT_TRUE(form.lab_JiShu.visible);
  EXPECT_TRUE(form.imgBaopaiKuang.visible);
  EXPECT_TRUE(ctx.timers.tmrJiePai.enabled());

  // The cards as dealt, slot i for entry i in every record; the others hold as many.
  const PlayerRecord& me = ctx.rules.g_Players[0];
  ASSERT_EQ(me.CardCount, 12);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(me.Cards[static_cast<std::size_t>(i)].Value, cards[static_cast<std::size_t>(i)]);
    for (const PlayerRecord& player : ctx.rules.g_Players)
      EXPECT_EQ(player.Cards[static_cast<std::size_t>(i)].Slot, i);
  }
  for (std::size_t p = 1; p < 4; ++p) EXPECT_EQ(ctx.rules.g_Players[p].CardCount, 12);
}

TEST_F(DealTest, FirstHandShowsLevelTwoAndNoDealer) {
  Receive(DealPacket({PlainHand(), /*rank=*/2, /*dealer=*/0, /*ownLevel=*/0, /*otherLevel=*/0}));
  EXPECT_EQ(ctx.hand.g_iHandCounter, 1);
  EXPECT_EQ(ctx.frmMingXi.lbMingXi[0].text, u"2");
  EXPECT_EQ(ctx.frmMingXi.lbMingXi[1].text, u"2");
  EXPECT_EQ(ctx.frmMingXi.lbMingXi[4].text, u"-");
  EXPECT_FALSE(ctx.MainForm.ImageZhuangJia.visible);
  EXPECT_EQ(ctx.MainForm.lab_JiShu.text, u"2");
}

// The last hand's score board stays up through the ready step, and the next deal puts it
// away: it would cover the dealt cards, the call buttons and the kitty.
TEST_F(DealTest, TheNextDealPutsTheLastHandsScoreBoardAway) {
  ctx.hand.g_iHandCounter = 1;
  ctx.Score.visible = true;
  Receive(DealPacket({PlainHand()}));
  ASSERT_FALSE(core.ended()) << core.endReason();
  EXPECT_FALSE(ctx.Score.visible);
}

TEST_F(DealTest, TheNextDealTakesTheNextHandsAnnouncementFromTheSystemLines) {
  ctx.hand.g_iHandCounter = 1;
  // As the settlement left them, with a player's line after the announcement.
  ui::Family& lines = ctx.MainForm.Sysmsg;
  for (ui::Element* line : lines) line->clearRows();
  lines[0].addRow(kNextHandSoonLine);
  lines[1].addRow(u"老周说道： 再来一把");
  ctx.Talk.Text1.addRow(u"老周说道： 再来一把");
  Receive(DealPacket({PlainHand()}));
  ASSERT_FALSE(core.ended()) << core.endReason();
  EXPECT_TRUE(lines[0].rows.empty());
  EXPECT_EQ(lines[1].rows, std::vector<Text>{u"老周说道： 再来一把"});
  EXPECT_EQ(ctx.Talk.Text1.rows, std::vector<Text>{u"老周说道： 再来一把"});

  // The announcement in the second line goes as well; any other line stays.
  lines[0].clearRows();
  lines[0].addRow(u"林小燕说道： 好");
  lines[1].clearRows();
  lines[1].addRow(kNextHandSoonLine);
  Receive(DealPacket({PlainHand()}));
  EXPECT_EQ(lines[0].rows, std::vector<Text>{u"林小燕说道： 好"});
  EXPECT_TRUE(lines[1].rows.empty());
}

TEST_F(DealTest, ReDealOfFewerCardsNeitherResetsNorCounts) {
  ctx.hand.g_iHandCounter = 3;
  ctx.MainForm.Speak[0].visible = true;  // a table reset would hide it
  Receive(DealPacket({{MakeCard(8, 14, 1), MakeCard(2, 9, 2)}}));
  EXPECT_EQ(ctx.hand.g_iHandCounter, 3);
  EXPECT_TRUE(ctx.MainForm.Speak[0].visible);
  EXPECT_EQ(ctx.rules.g_Players[0].CardCount, 2);
}

// A seat mask that names no seat, in the dealer's byte.
TEST_F(DealTest, DealerSeatNotAtTheTableEndsTheClient) {
  Receive(DealPacket({PlainHand(), 7, /*dealer=*/3}));
  EXPECT_TRUE(core.ended());
  EXPECT_NE(core.endReason().find("names no seat"), std::string::npos) << core.endReason();
  EXPECT_EQ(lobbyRestores(), 1);
}

// What the animation shows while card k slides in, looked at in the middle of its slide.
struct Glance {
  int dealtShown;
  bool sliding;    // card k's picture is on its way, visible, not yet at its place
  int fanPicture;  // the left player's fan
  bool spadesOffered;
  bool dealing;
};

class DealAnimationTest : public HandTest {
 protected:
  // Deals at the current time and looks at the table halfway through each card's slide:
  // the deal timer fires after 350 ms, and each card takes 11 steps of 20 ms.
  std::vector<Glance> DealAndWatch(const std::vector<CardValue>& cards,
                                   const std::function<void()>& midway = {}) {
    const std::int64_t start = platform.now();
    std::vector<Glance> glances;
    for (std::size_t k = 0; k < cards.size(); ++k) {
      platform.at(start + 350 + 220 * static_cast<std::int64_t>(k) + 110, [this, k, &glances] {
        const ui::Element& card = ctx.MainForm.cardImage0[static_cast<int>(k)];
        const double target = std::nearbyint(HandRowLeft(ctx, static_cast<int>(k)));
        glances.push_back({ctx.hand.g_iDealtShown,
                           card.visible && card.left > target && card.left < ctx.table.g_iDealFromX,
                           ctx.MainForm.shanImage[0].pictureId, ctx.rules.g_bCallOffered[0],
                           ctx.hand.g_bDealing});
      });
    }
    if (midway) platform.at(start + 350 + 220 * 5 + 30, midway);
    Receive(DealPacket({cards}));
    platform.runFor(3200);
    return glances;
  }
};

TEST_F(DealAnimationTest, CardsArriveOneByOneAndTheDoneReportFollowsTheLast) {
  std::vector<CardValue> cards = PlainHand();
  cards[4] = MakeCard(8, 7, 40);  // the seven of spades, the rank played, as the fifth card
  const std::vector<Glance> glances = DealAndWatch(cards);
  ASSERT_EQ(glances.size(), 12u);
  for (int k = 0; k < 12; ++k) {
    const Glance& g = glances[static_cast<std::size_t>(k)];
    EXPECT_EQ(g.dealtShown, k) << k;
    EXPECT_TRUE(g.sliding) << k;
    EXPECT_TRUE(g.dealing) << k;
    // The other hands grow with the user's: k cards dealt so far, entry k - 1 of the fans.
    if (k > 0) {
      EXPECT_EQ(g.fanPicture, ctx.media.pictures.leftFans[static_cast<std::size_t>(k - 1)]) << k;
    }
    // The spades call is offered as soon as the seven has arrived, before the deal ends.
    EXPECT_EQ(g.spadesOffered, k >= 5) << k;
  }
  EXPECT_TRUE(ctx.MainForm.imgJiaoZhu[0].visible);
  EXPECT_EQ(ctx.MainForm.imgJiaoZhu[0].pictureId, FaceCode(cards[4]));

  EXPECT_FALSE(ctx.hand.g_bDealing);
  EXPECT_EQ(ctx.hand.g_iDealtShown, 12);
  for (std::size_t p = 1; p < 4; ++p) EXPECT_EQ(ctx.rules.g_Players[p].CardCount, 12);
  // The hand ends in hand order, every card shown on the row.
  std::vector<CardValue> shown;
  for (const HandEntry& entry : HeldCards(ctx.rules.g_Players[0])) {
    shown.push_back(entry.Value);
    EXPECT_TRUE(ctx.MainForm.cardImage0[entry.Slot].visible);
  }
  for (std::size_t i = 1; i < shown.size(); ++i)
    EXPECT_FALSE(ComesFirst(ctx.rules, shown[i], shown[i - 1])) << i;
  const std::vector<Packet> calls = SentTrumpCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], ServerPacket(2, {{6, kUser}, {8, 3}}, ctx.session.SessionTag));
}

TEST_F(DealAnimationTest, ACallByAnotherPlayerClosesTheOffersForTheRestOfTheDeal) {
  std::vector<CardValue> cards = PlainHand();
  cards[8] = MakeCard(8, 7, 40);  // a seven after the other player's call
  DealAndWatch(cards, [this] { Receive(TrumpCallPacket({1, kLeft, 0, kLeft})); });
  EXPECT_FALSE(ctx.hand.g_bDealCallOpen);
  for (int b = 0; b < 6; ++b) EXPECT_FALSE(ctx.MainForm.imgJiaoZhu[b].visible) << b;
}

TEST_F(DealAnimationTest, ATableResetStopsTheAnimation) {
  const auto glances =
      DealAndWatch(PlainHand(), [this] { core.enter([this] { ResetTable(ctx); }); });
  // Cards 0..5 were seen; the reset came during card 5; nothing was shown after it.
  ASSERT_EQ(glances.size(), 12u);
  for (std::size_t k = 6; k < 12; ++k) EXPECT_FALSE(glances[k].sliding) << k;
  EXPECT_EQ(ctx.hand.g_iDealtShown, 0);
  for (int i = 0; i < 12; ++i) EXPECT_FALSE(ctx.MainForm.cardImage0[i].visible) << i;
  EXPECT_TRUE(SentTrumpCalls().empty());
}

// A deal of more than twelve cards is shown whole, but it is no hand's full deal: no
// report that the deal is done, and the animation stays marked as running.
TEST_F(DealAnimationTest, MoreThanTwelveCardsAreShownWithoutTheDoneReport) {
  std::vector<CardValue> cards = PlainHand();
  cards.push_back(MakeCard(1, 9, 20));
  cards.push_back(MakeCard(4, 10, 21));
  const std::int16_t handsBefore = ctx.hand.g_iHandCounter;
  Receive(DealPacket({cards}));
  platform.runFor(350 + 14 * 220 + 200);
  ASSERT_FALSE(core.ended()) << core.endReason();
  EXPECT_EQ(ctx.hand.g_iHandCounter, handsBefore);
  EXPECT_EQ(ctx.hand.g_iDealtShown, 14);
  EXPECT_EQ(ctx.rules.g_Players[0].CardCount, 14);
  for (int i = 0; i < 14; ++i) EXPECT_TRUE(ctx.MainForm.cardImage0[i].visible) << i;
  for (std::size_t p = 1; p < 4; ++p) EXPECT_EQ(ctx.rules.g_Players[p].CardCount, 12);
  EXPECT_TRUE(ctx.hand.g_bDealing);
  EXPECT_TRUE(SentTrumpCalls().empty());
}

struct RowCase {
  ScreenSize screen;
  double step;  // of a card's width between neighbours
};

std::string ScreenName(const ScreenSize& screen) {
  return std::to_string(screen.width) + "x" + std::to_string(screen.height);
}

void PrintTo(const RowCase& c, std::ostream* os) {
  *os << ScreenName(c.screen) << ", step " << c.step;
}

class DealRowTest : public HandTest, public ::testing::WithParamInterface<RowCase> {
 protected:
  void SetUp() override {
    platform.screen = GetParam().screen;
    HandTest::SetUp();
  }
};

TEST_P(DealRowTest, DealtCardsStandAtWholePixelsAlongTheRow) {
  DealAndShow({PlainHand()});
  const double width = ctx.MainForm.cardImage0[0].width;
  for (int i = 0; i < 12; ++i)
    EXPECT_DOUBLE_EQ(ctx.MainForm.cardImage0[i].left,
                     std::nearbyint(ctx.table.g_iHandLeft + i * GetParam().step * width))
        << i;
}

INSTANTIATE_TEST_SUITE_P(Screens, DealRowTest,
                         ::testing::Values(RowCase{{1280, 1024}, 0.22}, RowCase{{800, 600}, 0.19}),
                         [](const auto& test) { return ScreenName(test.param.screen); });

}  // namespace
}  // namespace quorral::testing
