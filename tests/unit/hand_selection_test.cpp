// Choosing cards of the hand with the mouse, the hint and clear operations, and the right
// button as the play button.
#include <gtest/gtest.h>

#include "table/actions.h"
#include "table_fixture.h"

namespace quorral::testing {
namespace {

class HandSelectionTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    ctx.session.g_bHandActive = true;
    SetTrump(14, SuitBit('H'));
    SetHand(Cards({"AS", "KS", "QS", "9S", "7S", "3D"}));
  }
  void SetTrump(int rank, int suit) {
    ctx.rules.g_iTrumpRank = static_cast<std::int16_t>(rank);
    ctx.rules.g_iTrumpSuit = static_cast<std::int16_t>(suit);
    ctx.rules.g_bTrumpSuitKnown = true;
  }
  // Suggestion k of the hint list names these hand entries.
  void SetSuggestions(const std::vector<std::vector<int>>& suggestions) {
    RulesState& r = ctx.rules;
    r.g_iHintCount = static_cast<std::int16_t>(suggestions.size());
    r.g_iHintSize = static_cast<std::int16_t>(suggestions[0].size());
    r.g_iHintCursor = 0;
    for (std::size_t k = 0; k < suggestions.size(); ++k)
      for (std::size_t m = 0; m < suggestions[k].size(); ++m)
        r.g_iHintList[m][k] = static_cast<std::int16_t>(suggestions[k][m]);
  }
};

TEST_F(HandSelectionTest, LeftPressRaisesAndLowersCardsOfTheHandOnly) {
  const double rest = ctx.table.g_iHandTop;
  Press("cardImage0", 2);
  EXPECT_DOUBLE_EQ(ctx.MainForm.cardImage0[2].top, rest - 24);  // a fifth of 120
  Press("cardImage0", 4);
  EXPECT_EQ(RaisedEntries(), (std::vector<int>{2, 4}));
  Press("cardImage0", 2);
  EXPECT_DOUBLE_EQ(ctx.MainForm.cardImage0[2].top, rest);
  EXPECT_EQ(RaisedEntries(), (std::vector<int>{4}));

  // A card the user has put on the table shares the family but is no longer in the hand.
  ui::Element& played = ctx.MainForm.cardImage0[20];
  played.visible = true;
  played.top = 415;
  Press("cardImage0", 20);
  EXPECT_DOUBLE_EQ(played.top, 415);
  // Nor is a picture beyond the hand's count, after a play has shortened it.
  ctx.rules.g_Players[0].CardCount = 3;
  Press("cardImage0", 4);
  EXPECT_TRUE(Raised(4));
}

TEST_F(HandSelectionTest, LeftPressWorksOnTheReducedTable) {
  LaunchedClient small({800, 600});
  Context& c = small.core.context();
  small.core.onTableActivated();
  PlayerRecord& me = c.rules.g_Players[0];
  me.CardCount = 1;
  me.Cards[0] = {Card("AS"), 0};
  c.MainForm.cardImage0[0].top = c.table.g_iHandTop;
  small.core.onMouse({MouseEvent::Kind::Down, "MainForm", "cardImage0", 0, 1, 0, 0});
  EXPECT_EQ(c.table.g_iHandTop, 441);  // 565 on the reduced table
  EXPECT_NEAR(c.MainForm.cardImage0[0].top, 441 - 120 * 0.78125 / 5, 1e-9);
  // The row: each card shows 0.19 of its width, the first at 346 scaled.
  EXPECT_NEAR(HandRowLeft(c, 17), 270 + 17 * 0.19 * 90 * 0.78125, 1e-9);
  EXPECT_NEAR(HandRowLeft(ctx, 17) + 90, 772.6, 1e-9);
}

struct RightClickCase {
  const char* name;
  const char* family;
  bool loggedIn, mayPlay, playButtons;
  bool plays;
};

TEST_F(HandSelectionTest, RightButtonPlaysOnlyOnTheUsersTurn) {
  const RightClickCase cases[] = {
      {"on a card, the user's turn", "cardImage0", true, true, true, true},
      {"on the table, the user's turn", "Pic1", true, true, true, true},
      {"on the reduced background", "Pic2", true, true, true, true},
      {"not the user's turn", "Pic1", true, false, true, false},
      {"no play buttons this turn", "cardImage0", true, true, false, false},
      {"not logged in", "cardImage0", false, true, true, false},
  };
  for (const RightClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = Sent(7).size();
    SetHand(Cards({"AS", "KS", "3D"}));
    ctx.rules.g_bLeadTurn = true;
    RaiseEntries({2});
    ctx.session.g_bLoggedIn = c.loggedIn;
    ctx.hand.g_bMayPlay = c.mayPlay;
    ctx.hand.g_bPlayButtons = c.playButtons;
    ctx.session.playTimeouts = 2;
    ctx.hand.hintPreRaised = true;
    ctx.ChuPai.visible = true;

    Press(c.family, 0, MouseButton::Right);
    ctx.session.g_bLoggedIn = true;
    EXPECT_EQ(Sent(7).size(), before + (c.plays ? 1 : 0));
    EXPECT_EQ(ctx.rules.g_Players[0].CardCount, c.plays ? 2 : 3);
    EXPECT_EQ(ctx.session.playTimeouts, c.plays ? 0 : 2);
    EXPECT_EQ(ctx.hand.hintPreRaised, !c.plays);
    if (c.plays) {
      EXPECT_TRUE(ctx.session.g_bAutoMoveDone);
    }
    // A press on the table closes the pop-ups first, the user's turn or not.
    if (std::string(c.family) == "Pic1") {
      EXPECT_FALSE(ctx.ChuPai.visible);
    }
  }
}

TEST_F(HandSelectionTest, HintPressesCycleThroughTheSuggestions) {
  SetSuggestions({{0, 1}, {0, 2}, {1, 3}});
  RaiseEntries({5});  // the user's own choice goes down at the first press
  std::vector<std::vector<int>> shown;
  for (int press = 0; press < 4; ++press) {
    Click("Operation", 1);
    shown.push_back(RaisedEntries());
  }
  EXPECT_EQ(shown, (std::vector<std::vector<int>>{{0, 1}, {0, 2}, {1, 3}, {0, 1}}));
  EXPECT_EQ(ctx.rules.g_iHintCursor, 1);
}

TEST_F(HandSelectionTest, HintOnALeadRaisesTheLastCardWhateverTheList) {
  SetSuggestions({{0, 1}});
  ctx.rules.g_bLeadTurn = true;
  RaiseEntries({0, 2});
  PressHintButton(ctx);  // as the play clock presses it
  EXPECT_EQ(RaisedEntries(), std::vector<int>{5});
  EXPECT_EQ(ctx.rules.g_iHintCursor, 0);
}

TEST_F(HandSelectionTest, HintWithAnEmptyListOnlyLowers) {
  ctx.rules.g_iHintCount = 0;
  RaiseEntries({1});
  Click("Operation", 1);
  EXPECT_TRUE(RaisedEntries().empty());
}

TEST_F(HandSelectionTest, ClearLowersTheHandDuringAHandOnly) {
  RaiseEntries({0, 3});
  ctx.session.g_bHandActive = false;
  Click("Operation", 4);
  EXPECT_EQ(RaisedEntries(), (std::vector<int>{0, 3}));
  ctx.session.g_bHandActive = true;
  Click("Operation", 4);
  EXPECT_TRUE(RaisedEntries().empty());
}

TEST_F(HandSelectionTest, PlayButtonsDoNothingUntilLoggedIn) {
  ctx.session.g_bLoggedIn = false;
  SetSuggestions({{0, 1}});
  Click("Operation", 1);
  EXPECT_TRUE(RaisedEntries().empty());
}

}  // namespace
}  // namespace quorral::testing
