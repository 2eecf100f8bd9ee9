// The hand's status panel on the table: both team levels and the dealer's team from the
// deal, the dealer a call names, the trump once play announces it, the attackers' points
// trick by trick and at the settlement, and nothing of it left after the table reset.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "core/context.h"
#include "hand_fixture.h"
#include "rules/card.h"
#include "rules_fixture.h"
#include "table/markers.h"
#include "table/rank_text.h"
#include "table/reset.h"

namespace quorral::testing {
namespace {

// A settlement in which every block carries the attackers' total and nobody's coins move.
Packet ResultPacket(std::uint16_t attackerTotal) {
  Packet packet = ServerPacket(9, {{13, 1}, {15, 1}, {16, 0}});
  const std::array<std::uint8_t, 4> seats = {kUser, kLeft, kTop, kRight};
  for (std::size_t m = 0; m < 4; ++m) {
    const std::size_t at = 36 + 30 * m;
    packet[at + 3] = Byte(attackerTotal >> 8);
    packet[at + 4] = Byte(attackerTotal & 0xFF);
    packet[at + 16] = 2;  // neither won nor lost: the coins stay
    packet[at + 27] = seats[m];
  }
  return packet;
}

class StatusPanelTest : public HandTest {
 protected:
  void SetUp() override {
    HandTest::SetUp();
    const std::array<std::uint8_t, 4> seats = {kUser, kLeft, kTop, kRight};
    for (std::size_t p = 0; p < 4; ++p) {
      ctx.rules.g_Players[p].SeatMask = seats[p];
      ctx.MainForm.Nid[static_cast<int>(p)].text = ctx.rules.g_Players[p].Name;  // seated
    }
  }
  void Deal(const DealFields& deal) {
    Receive(DealPacket(deal));
    ASSERT_FALSE(core.ended()) << core.endReason();
  }
  void Play(const TurnFields& turn) {
    ReceiveThroughPump(TurnPacket(turn));
    ASSERT_FALSE(core.ended()) << core.endReason();
  }
  std::array<Text, 4> Lines() const {
    std::array<Text, 4> lines;
    for (int i = 0; i < 4; ++i) lines[static_cast<std::size_t>(i)] = ctx.MainForm.labStatus[i].text;
    return lines;
  }
  // The panel and its four lines stand in front of the felt, or are all hidden.
  void ExpectShown(bool shown) {
    EXPECT_EQ(ctx.MainForm.labStatusBack.visible, shown);
    for (const ui::Element* line : ctx.MainForm.labStatus) {
      EXPECT_EQ(line->visible, shown) << line->index;
      if (shown) EXPECT_GT(line->z, ctx.MainForm.labStatusBack.z) << line->index;
    }
  }
};

struct DealCase {
  std::uint8_t dealer, ownLevel, otherLevel;
  const char16_t* levels;
  const char16_t* dealerTeam;
};

TEST_F(StatusPanelTest, ADealShowsBothLevelsAndTheDealersTeam) {
  const DealCase cases[] = {
      {0, 2, 2, u"我方 2级 · 对方 2级", u"庄家：未定"},  // the first hand names no dealer
      {kUser, 7, 4, u"我方 7级 · 对方 4级", u"庄家：我方"},
      {kTop, 11, 0, u"我方 J级 · 对方 2级", u"庄家：我方"},
      {kLeft, 14, 13, u"我方 A级 · 对方 K级", u"庄家：对方"},
      {kRight, 3, 10, u"我方 3级 · 对方 10级", u"庄家：对方"},
  };
  for (const DealCase& c : cases) {
    SCOPED_TRACE(int{c.dealer});
    Deal({PlainHand(), 7, c.dealer, c.ownLevel, c.otherLevel});
    EXPECT_EQ(Lines(),
              (std::array<Text, 4>{c.levels, c.dealerTeam, u"主牌：未定", u"闲家得分：0"}));
    ExpectShown(true);
  }
}

TEST_F(StatusPanelTest, ACallOrTheKittyTrumpNamesTheDealerTheDealLeftOpen) {
  Deal({PlainHand(), 2, 0, 2, 2});
  EXPECT_EQ(ctx.MainForm.labStatus[1].text, u"庄家：未定");
  Receive(TrumpCallPacket({.subKind = 1, .player = kLeft, .dealer = kLeft, .shownBy = kLeft}));
  EXPECT_EQ(ctx.MainForm.labStatus[1].text, u"庄家：对方");

  Deal({PlainHand(), 2, 0, 2, 2});
  Receive(TrumpCallPacket({.subKind = 4, .player = kTop, .dealer = kTop, .shownBy = kTop}));
  EXPECT_EQ(ctx.MainForm.labStatus[1].text, u"庄家：我方");
  EXPECT_EQ(ctx.MainForm.labStatus[2].text, u"主牌：未定");
  ASSERT_FALSE(core.ended()) << core.endReason();
}

TEST_F(StatusPanelTest, PlayShowsTheTrumpOnceAnnounced) {
  struct TrumpCase {
    std::uint8_t rank, suit;
    const char16_t* line;
  };
  const TrumpCase cases[] = {{7, 4, u"主牌：红桃7"},
                             {12, 8, u"主牌：黑桃Q"},
                             {2, 1, u"主牌：方块2"},
                             {14, 2, u"主牌：梅花A"},
                             {5, 9, u"主牌：无主5"}};  // no suit: jokers and fives
  for (const TrumpCase& c : cases) {
    SCOPED_TRACE(int{c.suit});
    Deal({PlainHand(), c.rank, kTop, c.rank, 3});
    Play({.player = kLeft,
          .next = kLeft,
          .status = 1,
          .finalTrump = true,
          .shownSuit = c.suit,
          .trumpSuit = c.suit});
    EXPECT_EQ(ctx.MainForm.labStatus[2].text, c.line);
    EXPECT_EQ(ctx.MainForm.labStatus[0].text, u"我方 " + RankText(c.rank) + u"级 · 对方 3级");
    ExpectShown(true);
  }
}

TEST_F(StatusPanelTest, PointsFollowTheTricksAndTheSettlementUntilTheReset) {
  Deal({PlainHand(), 7, kTop, 7, 4});
  Play({.player = kLeft,
        .next = kLeft,
        .status = 1,
        .finalTrump = true,
        .shownSuit = 4,
        .trumpSuit = 4});
  // A trick that does not go to the attackers leaves their points alone.
  Play({.player = kLeft, .next = kTop, .cards = Cards({"5S"})});
  Play({.player = kTop, .next = kRight, .cards = Cards({"10H"})});
  EXPECT_EQ(ctx.MainForm.labStatus[3].text, u"闲家得分：0");
  Play({.player = kRight, .next = kTop, .status = 1, .points = 1, .cards = Cards({"KS"})});
  EXPECT_EQ(ctx.MainForm.labStatus[3].text, u"闲家得分：25");
  EXPECT_EQ(ctx.MainForm.labScore.text, u"总分：25");

  // The settlement adds the kitty: the panel and the score label agree on the total.
  Receive(ResultPacket(65));
  ASSERT_FALSE(core.ended()) << core.endReason();
  EXPECT_EQ(ctx.MainForm.labStatus[3].text, u"闲家得分：65");
  EXPECT_EQ(ctx.MainForm.labScore.text, u"总分：65");
  EXPECT_EQ(ctx.MainForm.labStatus[2].text, u"主牌：红桃7");
  ExpectShown(true);

  // The ready step clears the table: nothing of the last hand stays, not even its levels.
  core.enter([&] { ResetTable(ctx); });
  ExpectShown(false);
  EXPECT_EQ(Lines(), (std::array<Text, 4>{}));
  EXPECT_FALSE(ctx.table.teamLevelsDealt);
  // A message of the hand without a deal before it brings back no stale panel.
  Receive(TrumpCallPacket({.subKind = 1, .player = kLeft, .dealer = kLeft, .shownBy = kLeft}));
  ASSERT_FALSE(core.ended()) << core.endReason();
  ExpectShown(false);

  // The next hand's deal brings the panel back with that hand's levels and dealer.
  Deal({PlainHand(), 8, kRight, 7, 8});
  EXPECT_EQ(Lines(), (std::array<Text, 4>{u"我方 7级 · 对方 8级", u"庄家：对方", u"主牌：未定",
                                          u"闲家得分：0"}));
  ExpectShown(true);
}

// The panel's place: no seat control, button or list of the table, and none of the markers
// a hand moves from player to player (clock, dealer marker, called card, speech) at any of
// their places, covers it, at full scale and reduced; its lines stand inside it.
TEST(StatusPanelPlace, ClearOfEverythingElseOnTheTableAtBothScales) {
  for (const ScreenSize screen : {ScreenSize{1280, 1024}, ScreenSize{800, 600}}) {
    SCOPED_TRACE(screen.width);
    LaunchedClient launched(screen);
    TableContext& ctx = launched.ctx;
    MainFormModel& form = ctx.MainForm;
    const ui::Element& panel = form.labStatusBack;
    for (const ui::Element* line : form.labStatus) {
      EXPECT_GE(line->left, panel.left);
      EXPECT_GE(line->top, panel.top);
      EXPECT_LE(line->left + line->width, panel.left + panel.width);
      EXPECT_LE(line->top + line->height, panel.top + panel.height);
    }
    // Cards are laid out by the hand (rows and play anchors well below the panel) and the
    // kitty display in the middle each time it is shown; the pictures held for the
    // background and the frame are not on the table.
    const std::set<std::string> elsewhere = {
        "labStatusBack", "labStatus", "cardImage0", "cardImage1", "cardImage2", "cardImage3",
        "imgDiPai",      "Pic1",      "Pic2",       "pic3",       "pic4",       "Skin"};
    const auto expectClear = [&](const std::string& when) {
      for (const ui::Element& e : form.elements()) {
        if (e.onWindow || elsewhere.count(e.family) != 0) continue;
        const bool apart = e.left + e.width <= panel.left || panel.left + panel.width <= e.left ||
                           e.top + e.height <= panel.top || panel.top + panel.height <= e.top;
        EXPECT_TRUE(apart) << e.family << "(" << e.index << ") at (" << e.left << ", " << e.top
                           << ") " << e.width << " x " << e.height << " " << when;
      }
    };
    expectClear("after the start");
    for (int p = 0; p < 4; ++p) {
      const std::string at = " for position " + std::to_string(p);
      for (const ClockPhase phase : {ClockPhase::Calling, ClockPhase::Kitty, ClockPhase::Play}) {
        PlaceClock(ctx, phase, p);
        expectClear("clock phase " + std::to_string(static_cast<int>(phase)) + at);
      }
      for (const bool firstKitty : {false, true}) {
        PlaceDealerMarker(ctx, p, firstKitty);
        expectClear("dealer marker" + at);
      }
      PlaceCalledCard(ctx, p, /*pair=*/true);
      expectClear("called cards" + at);
      if (p > 0) {
        PlaceSpeech(ctx, p);
        expectClear("speech" + at);
      }
    }
  }
}

}  // namespace
}  // namespace quorral::testing
