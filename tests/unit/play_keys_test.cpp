// Playing by keyboard: Tab takes the keys from the chat line to the hand and the call
// buttons, the arrows move the focus, Space raises, Enter and H press the same buttons a
// click presses; and what those keys do at moments when there is nothing to play.
#include <gtest/gtest.h>

#include "hand_fixture.h"
#include "table/key_focus.h"
#include "table_fixture.h"

namespace quorral::testing {
namespace {

class PlayKeysTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    ctx.session.g_bHandActive = true;
    ctx.rules.g_iTrumpRank = 14;
    ctx.rules.g_iTrumpSuit = static_cast<std::int16_t>(SuitBit('H'));
    ctx.rules.g_bTrumpSuitKnown = true;
    SetHand(Cards({"AS", "KS", "QS", "9S", "7S", "3D"}));
  }
  // The user leads: the play and hint buttons are up.
  void UsersTurn() {
    ctx.rules.g_bLeadTurn = true;
    ctx.hand.g_bMayPlay = ctx.hand.g_bPlayButtons = true;
    for (const int b : {0, 1})
      ctx.MainForm.Operation[b].visible = ctx.MainForm.Operation[b].enabled = true;
  }
  const ui::Element* CardPicture(int entry) const {
    return &ctx.MainForm
                .cardImage0[ctx.rules.g_Players[0].Cards[static_cast<std::size_t>(entry)].Slot];
  }
  bool ChatHasKeys() const { return ctx.MainForm.focus == &ctx.MainForm.Chat; }
};

TEST_F(PlayKeysTest, TabTakesTheKeysToTheHandWhereTheArrowsSpaceAndEnterPlay) {
  UsersTurn();
  ASSERT_TRUE(ChatHasKeys());
  EXPECT_EQ(FocusedHandEntry(ctx), -1);

  EXPECT_TRUE(Key(key::kTab));
  EXPECT_EQ(ctx.table.keyRow, KeyRow::Hand);
  EXPECT_EQ(FocusedHandEntry(ctx), 0);
  EXPECT_EQ(ctx.MainForm.focus, CardPicture(0));

  // Along the row, stopping at its ends.
  Key(key::kLeft);
  EXPECT_EQ(FocusedHandEntry(ctx), 0);
  for (int i = 0; i < 8; ++i) Key(key::kRight);
  EXPECT_EQ(FocusedHandEntry(ctx), 5);
  EXPECT_EQ(ctx.MainForm.focus, CardPicture(5));
  Key(key::kLeft);
  Key(key::kLeft);
  EXPECT_EQ(FocusedHandEntry(ctx), 3);

  // Space is a press on the card: up, down, up.
  EXPECT_TRUE(Key(key::kSpace));
  EXPECT_EQ(RaisedEntries(), std::vector<int>{3});
  Key(key::kSpace);
  EXPECT_TRUE(RaisedEntries().empty());
  Key(key::kRight);
  Key(key::kRight);
  Key(key::kSpace);
  EXPECT_EQ(RaisedEntries(), std::vector<int>{5});

  // Enter is the play button: the raised three of diamonds goes, and the focus, on the
  // last card, stays on the last card of the shorter hand.
  ctx.session.playTimeouts = 2;
  EXPECT_TRUE(Key(key::kEnter));
  EXPECT_EQ(Sent(7).size(), 1u);
  EXPECT_EQ(ctx.rules.g_Players[0].CardCount, 5);
  EXPECT_TRUE(ctx.session.g_bAutoMoveDone);
  EXPECT_EQ(ctx.session.playTimeouts, 0);
  EXPECT_EQ(FocusedHandEntry(ctx), 4);
  EXPECT_EQ(ctx.MainForm.focus, CardPicture(4));

  // Tab goes on round to the chat line, which has its Enter again.
  EXPECT_TRUE(Key(key::kTab));
  EXPECT_TRUE(ChatHasKeys());
  EXPECT_EQ(FocusedHandEntry(ctx), -1);
  EXPECT_EQ(ctx.table.handKeyFocus, 4);  // where the hand's focus comes back to
  Key(key::kTab, modifier::kShift);      // and backwards
  EXPECT_EQ(FocusedHandEntry(ctx), 4);
}

TEST_F(PlayKeysTest, HIsTheHintButton) {
  UsersTurn();
  Key(key::kTab);
  Key(key::kRight);
  Key(key::kSpace);
  EXPECT_TRUE(Key(key::kH));
  EXPECT_EQ(RaisedEntries(), std::vector<int>{5});  // on a lead: the last card
}

TEST_F(PlayKeysTest, EnterBuriesWhileTheKittyIsToBeBuried) {
  std::vector<CardValue> hand;
  for (int i = 0; i < 18; ++i) hand.push_back(MakeCard(SuitBit('S'), 3 + i % 11, i + 1));
  SetHand(hand);
  ctx.hand.g_bBuryMode = true;
  ctx.MainForm.ImageGaiPai.visible = ctx.MainForm.ImageGaiPai.enabled = true;
  UsersTurn();  // the play button up too: the bury button goes first
  Key(key::kTab);
  for (int i = 0; i < 5; ++i) {
    Key(key::kSpace);
    Key(key::kRight);
  }
  // Five raised: the bury button's own refusal, nothing sent, the hand kept.
  Key(key::kEnter);
  EXPECT_TRUE(Sent(4).empty());
  EXPECT_EQ(ctx.rules.g_Players[0].CardCount, 18);
  Key(key::kSpace);
  Key(key::kEnter);
  EXPECT_EQ(Sent(4).size(), 1u);
  EXPECT_TRUE(Sent(7).empty());
  EXPECT_EQ(ctx.rules.g_Players[0].CardCount, 12);
  EXPECT_EQ(FocusedHandEntry(ctx), 5);
  EXPECT_EQ(ctx.MainForm.focus, CardPicture(5));
}

struct WrongMoment {
  const char* name;
  void (*set)(Context&);
  std::vector<int> raised;  // Space is a press on the card: it raises whenever a click would
};

// The hand had the keys; then comes a moment when the matching click would do nothing, or
// when the keys are meant for something else. Right, Space, Enter and H send nothing.
TEST_F(PlayKeysTest, KeysAtTheWrongMomentPlayNothing) {
  const WrongMoment moments[] = {
      {"not the user's turn: no play or hint button",
       [](Context& c) {
         for (const int b : {0, 1}) c.MainForm.Operation[b].visible = false;
       },
       {1}},
      {"no cards", [](Context& c) { c.rules.g_Players[0].CardCount = 0; }, {}},
      {"a hand being dealt", [](Context& c) { c.hand.g_bDealing = true; }, {}},
      {"the exit dialog open", [](Context& c) { c.frmExit.visible = true; }, {}},
      // As the view reports a click into the line.
      {"the chat line focused", [](Context& c) { c.MainForm.focus = &c.MainForm.Chat; }, {}},
  };
  for (const WrongMoment& m : moments) {
    SCOPED_TRACE(m.name);
    SetHand(Cards({"AS", "KS", "3D"}));
    UsersTurn();
    ctx.frmExit.visible = ctx.hand.g_bDealing = false;
    ctx.MainForm.focus = &ctx.MainForm.Chat;
    ctx.table.handKeyFocus = -1;
    Key(key::kTab);
    ASSERT_EQ(FocusedHandEntry(ctx), 0);
    core.enter([&] { m.set(ctx); });

    for (const int k : {key::kRight, key::kSpace, key::kEnter, key::kH}) Key(k);
    EXPECT_TRUE(Sent(7).empty());
    EXPECT_EQ(RaisedEntries(), m.raised);
    EXPECT_EQ(ctx.rules.g_iHintCursor, 0);
  }
}

TEST_F(PlayKeysTest, TheFocusLeavesTheHandWhileItHasNoCardsAndComesBackOnTheFirst) {
  Key(key::kTab);
  Key(key::kRight);
  Key(key::kRight);
  // A new deal: while the cards come in there is nothing to focus, and typing goes nowhere.
  core.enter([&] { ctx.hand.g_bDealing = true; });
  EXPECT_EQ(ctx.MainForm.focus, nullptr);
  EXPECT_EQ(ctx.table.handKeyFocus, -1);
  EXPECT_EQ(ctx.table.keyRow, KeyRow::Hand);
  core.enter([&] { ctx.hand.g_bDealing = false; });
  EXPECT_EQ(FocusedHandEntry(ctx), 0);
  EXPECT_EQ(ctx.MainForm.focus, CardPicture(0));
}

TEST_F(PlayKeysTest, TheTablesOwnKeysKeepTheirMeaningWhileTheHandHasTheKeys) {
  Key(key::kTab);
  EXPECT_TRUE(Key(key::kEscape));
  EXPECT_TRUE(ctx.frmExit.visible);
  Key(key::kEscape);
  Key(key::kAlt, modifier::kAlt);
  EXPECT_TRUE(Key(key::kC, modifier::kAlt));
  EXPECT_TRUE(ctx.Talk.visible);
  // Alt + H is no hint; Ctrl + arrows are not the hand's.
  EXPECT_FALSE(Key(key::kLeft, modifier::kControl));
  EXPECT_TRUE(Key(key::kF1));
  EXPECT_TRUE(ctx.MainForm.minimised);
}

TEST_F(PlayKeysTest, KeysRestWhileAMessageBoxWaitsForTheUser) {
  UsersTurn();
  Key(key::kTab);
  Key(key::kSpace);
  bool used = false;
  platform.whileMessageBoxWaits = [&](const FakePlatform::Box&) {
    for (const int k : {key::kRight, key::kSpace, key::kEnter, key::kH}) used = Key(k) || used;
  };
  core.enter([&] { ctx.platform.messageBox(u"?", u"Quorral", MessageBoxButtons::Ok); });
  EXPECT_TRUE(used);  // taken, so no other widget acts on them
  EXPECT_TRUE(Sent(7).empty());
  EXPECT_EQ(RaisedEntries(), std::vector<int>{0});
  EXPECT_EQ(FocusedHandEntry(ctx), 0);
}

// The call and pass buttons over the hand, offered by a real deal.
class OfferKeysTest : public HandTest {
 protected:
  void SetUp() override {
    HandTest::SetUp();
    core.onTableActivated();
  }
  bool Key(int code, int modifiers = 0) { return core.onKey({code, modifiers}); }
};

TEST_F(OfferKeysTest, UpReachesTheCallButtonsAndEnterCallsTheFocusedOne) {
  std::vector<CardValue> cards = PlainHand();
  cards[0] = MakeCard(8, 7, 40);  // the seven of spades and of hearts: two calls on offer
  cards[1] = MakeCard(4, 7, 41);
  ctx.hand.g_iHandCounter = 0;
  DealAndShow({cards, 7, 0});
  SentTrumpCalls();
  ASSERT_TRUE(ctx.MainForm.imgJiaoZhu[0].visible && ctx.MainForm.imgJiaoZhu[1].visible);

  Key(key::kTab);
  EXPECT_EQ(ctx.table.keyRow, KeyRow::Hand);
  EXPECT_TRUE(Key(key::kUp));
  EXPECT_EQ(ctx.table.keyRow, KeyRow::Offers);
  EXPECT_EQ(FocusedHandEntry(ctx), -1);
  // Left to right as they stand: spades, then hearts.
  EXPECT_EQ(FocusedOffer(ctx), &ctx.MainForm.imgJiaoZhu[0]);
  Key(key::kRight);
  EXPECT_EQ(FocusedOffer(ctx), &ctx.MainForm.imgJiaoZhu[1]);
  Key(key::kDown);
  EXPECT_EQ(ctx.table.keyRow, KeyRow::Hand);
  Key(key::kUp);
  Key(key::kRight);
  EXPECT_EQ(FocusedOffer(ctx), &ctx.MainForm.imgJiaoZhu[1]);

  // Enter is the click on the hearts button: a call of hearts, and the buttons go.
  EXPECT_TRUE(Key(key::kEnter));
  const std::vector<Packet> calls = SentTrumpCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0][12], 4);
  EXPECT_EQ(ctx.hand.g_iMyCallBit, 4);
  // With the offers gone, the keys are back on the hand.
  EXPECT_EQ(FocusedOffer(ctx), nullptr);
  EXPECT_EQ(ctx.table.keyRow, KeyRow::Hand);
  EXPECT_GE(FocusedHandEntry(ctx), 0);
}

TEST_F(OfferKeysTest, WhileTheCardsAreDealtOnlyTheOffersTakeTheKeys) {
  std::vector<CardValue> cards = PlainHand();
  cards[0] = MakeCard(8, 7, 40);
  ctx.hand.g_iHandCounter = 0;
  // Keys pressed while the first cards are in and the rest on their way.
  bool dealing = false, offered = false, tabUsed = false;
  const ui::Element *afterTab = nullptr, *afterDown = nullptr;
  int handFocus = 0;
  std::size_t calls = 0;
  platform.at(platform.now() + 1200, [&] {
    dealing = ctx.hand.g_bDealing;
    offered = ctx.MainForm.imgJiaoZhu[0].visible;
    tabUsed = Key(key::kTab);  // the hand cannot take the keys yet: they go to the offers
    afterTab = FocusedOffer(ctx);
    Key(key::kDown);
    afterDown = FocusedOffer(ctx);
    handFocus = ctx.table.handKeyFocus;
    Key(key::kEnter);
    calls = SentTrumpCalls().size();
  });
  Receive(DealPacket({cards, 7, 0}));
  platform.runFor(3200);
  ASSERT_TRUE(dealing);
  ASSERT_TRUE(offered);
  EXPECT_TRUE(tabUsed);
  EXPECT_EQ(afterTab, &ctx.MainForm.imgJiaoZhu[0]);
  EXPECT_EQ(afterDown, &ctx.MainForm.imgJiaoZhu[0]);
  EXPECT_EQ(handFocus, -1);
  EXPECT_EQ(calls, 1u);
  EXPECT_FALSE(core.ended()) << core.endReason();
  EXPECT_EQ(ctx.table.keyRow, KeyRow::Hand);
  EXPECT_EQ(FocusedHandEntry(ctx), 0);
}

}  // namespace
}  // namespace quorral::testing
