// The record of the cards gone in the hand: the groups the trump makes and their order,
// what counts as gone (plays, a failed throw as corrected, the user's own kitty while it is
// theirs), what is still out, and the panel on the table that shows it, opened and closed by
// its toggle, following the hand as its messages arrive and empty again at the next deal.
#include "rules/card_record.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <string>
#include <vector>

#include "base/input.h"
#include "hand_fixture.h"
#include "rules_fixture.h"
#include "table/actions.h"
#include "table/card_record_panel.h"
#include "table/play_buttons.h"

namespace quorral::testing {
namespace {

// The gone cards of a row by name, and the count still out.
struct RowWant {
  const char* gone;
  int stillOut;
};

struct RecordCase {
  const char* what;
  int trumpRank, trumpSuit;
  std::vector<CardValue> played, ownKitty, held;
  std::array<RowWant, kRecordGroups> rows;  // trumps, spades, hearts, clubs, diamonds
};

TEST(CardRecord, GroupsOrdersAndCountsAsTheTrumpMakesThem) {
  const RecordCase cases[] = {
      {"single plays: the rank played is a trump in every suit",
       7,
       4,
       Cards({"AS", "3S", "KH", "7C", "QD"}),
       {},
       Cards({"2H", "9S", "8C"}),
       {{{"7C KH", 15}, {"AS 3S", 9}, {"", 0}, {"", 11}, {"QD", 11}}}},
      {"pairs: the jokers, then the trump suit's seven, the other sevens by suit bit",
       7,
       4,
       Cards({"SJ", "BJ", "7S", "7H", "7D", "7C", "4H"}),
       {},
       {},
       {{{"BJ SJ 7H 7S 7C 7D 4H", 11}, {"", 12}, {"", 0}, {"", 12}, {"", 12}}}},
      {"no trump suit: the jokers and the four of the rank played, all equal",
       5,
       0,
       Cards({"5D", "BJ", "5S", "AH", "KH"}),
       {},
       Cards({"SJ", "5H"}),
       {{{"BJ 5S 5D", 1}, {"", 12}, {"AH KH", 10}, {"", 12}, {"", 12}}}},
      {"a suit that is no single bit is no trump suit",
       5,
       9,
       Cards({"AH"}),
       {},
       {},
       {{{"", 6}, {"", 12}, {"AH", 11}, {"", 12}, {"", 12}}}},
      {"the user's kitty counts as gone, the hand as not out",
       2,
       8,
       Cards({"AS"}),
       Cards({"3D", "4D", "5D", "6D", "KC", "2H"}),
       Cards({"KS", "QS", "AD"}),
       {{{"2H AS", 14}, {"", 0}, {"", 12}, {"KC", 11}, {"6D 5D 4D 3D", 7}}}},
      {"a card named twice counts once; a value of no card is left out",
       7,
       4,
       {Card("AS"), Card("AS"), MakeCard(8, 1, 0), MakeCard(3, 9, 0), MakeCard(8, 17, 0)},
       {},
       {},
       {{{"", 18}, {"AS", 11}, {"", 0}, {"", 12}, {"", 12}}}},
      {"before a deal no rank is played: only the jokers are trumps",
       0,
       0,
       Cards({"2S", "SJ"}),
       {},
       {},
       {{{"SJ", 1}, {"2S", 12}, {"", 13}, {"", 13}, {"", 13}}}},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.what);
    const CardRecord record =
        BuildCardRecord({c.trumpRank, c.trumpSuit, c.played, c.ownKitty, c.held});
    int total = 0;
    for (int row = 0; row < kRecordGroups; ++row) {
      SCOPED_TRACE(row);
      const RecordRow& got = record.rows[static_cast<std::size_t>(row)];
      EXPECT_EQ(CardNames(got.gone), c.rows[static_cast<std::size_t>(row)].gone);
      EXPECT_EQ(got.stillOut, c.rows[static_cast<std::size_t>(row)].stillOut);
      total += got.total;
    }
    EXPECT_EQ(total, 54);
  }
}

TEST(CardRecord, ACounterBeforePlayMovesTheSuitBetweenTheRows) {
  // The same cards gone under the first call (spades) and the counter's hearts.
  const std::vector<CardValue> played = Cards({"AH", "9S", "KH"});
  const CardRecord spades = BuildCardRecord({10, 8, played, {}, {}});
  const CardRecord hearts = BuildCardRecord({10, 4, played, {}, {}});
  EXPECT_EQ(CardNames(spades[RecordGroup::Trumps].gone), "9S");
  EXPECT_EQ(CardNames(spades[RecordGroup::Hearts].gone), "AH KH");
  EXPECT_EQ(spades[RecordGroup::Spades].total, 0);
  EXPECT_EQ(CardNames(hearts[RecordGroup::Trumps].gone), "AH KH");
  EXPECT_EQ(CardNames(hearts[RecordGroup::Spades].gone), "9S");
  EXPECT_EQ(hearts[RecordGroup::Hearts].total, 0);
}

TEST(CardRecord, RowTextNamesTheJokersAndTheRankPlayedBySuit) {
  const CardRecord record =
      BuildCardRecord({10, 8, Cards({"BJ", "10H", "10S", "AS", "2S", "QD", "10D"}), {}, {}});
  EXPECT_EQ(RecordRowText(record[RecordGroup::Trumps], RecordGroup::Trumps, 10),
            u"大王  ♠10  ♥10  ♦10  A  2");
  EXPECT_EQ(RecordRowText(record[RecordGroup::Diamonds], RecordGroup::Diamonds, 10), u"Q");
  EXPECT_EQ(RecordRowText(record[RecordGroup::Clubs], RecordGroup::Clubs, 10), u"");
}

// The panel on a client at the table.
class CardRecordPanelTest : public HandTest {
 protected:
  void SetUp() override {
    HandTest::SetUp();
    const std::array<std::uint8_t, 4> seats = {kUser, kLeft, kTop, kRight};
    for (std::size_t p = 0; p < 4; ++p) ctx.rules.g_Players[p].SeatMask = seats[p];
  }
  void Click(MouseButton button = MouseButton::Left) {
    const int code = static_cast<int>(button);
    core.onMouse({MouseEvent::Kind::Down, "MainForm", "labRecordKey", 0, code, 5, 5});
    core.onMouse({MouseEvent::Kind::Up, "MainForm", "labRecordKey", 0, code, 5, 5});
    if (button == MouseButton::Left)
      core.onMouse({MouseEvent::Kind::Click, "MainForm", "labRecordKey", 0, code, 5, 5});
    ASSERT_FALSE(core.ended()) << core.endReason();
  }
  void Play(const TurnFields& turn) {
    ReceiveThroughPump(TurnPacket(turn));
    ASSERT_FALSE(core.ended()) << core.endReason();
  }
  // Deals PlainHand with sevens played, opens play with hearts as trump, the left leading.
  void OpenHand() {
    Receive(DealPacket({PlainHand(), 7, kTop, 7, 4}));
    Play({.player = kLeft,
          .next = kLeft,
          .status = 1,
          .finalTrump = true,
          .shownSuit = 4,
          .trumpSuit = 4});
  }
  bool Open() const { return ctx.MainForm.labRecordBack.visible; }
  Text Gone(RecordGroup group) const {
    return ctx.MainForm.labRecord[3 + 3 * static_cast<int>(group)].text;
  }
  Text Out(RecordGroup group) const {
    return ctx.MainForm.labRecord[4 + 3 * static_cast<int>(group)].text;
  }
};

TEST_F(CardRecordPanelTest, ClosedAtStartTheToggleOpensAndClosesIt) {
  const ui::Element& face = ctx.MainForm.labRecordKey[0];
  const ui::Element& score = ctx.MainForm.imgJishu;
  EXPECT_FALSE(Open());
  ASSERT_TRUE(face.visible);
  // Beside the score picture, on its line, and what the mouse finds there.
  EXPECT_GT(face.left, score.left + score.width);
  EXPECT_EQ(face.top, score.top);
  EXPECT_EQ(ctx.MainForm.hitTest(face.left + face.width / 2, face.top + face.height / 2), &face);

  Click();
  EXPECT_TRUE(Open());
  for (const ui::Element* line : ctx.MainForm.labRecord) {
    EXPECT_TRUE(line->visible) << line->index;
    EXPECT_GT(line->z, ctx.MainForm.labRecordBack.z) << line->index;
  }
  Click();
  EXPECT_FALSE(Open());
  for (const ui::Element* line : ctx.MainForm.labRecord) EXPECT_FALSE(line->visible);
}

TEST_F(CardRecordPanelTest, FollowsThePlaysLiveAndEmptiesAtTheNextDeal) {
  Click();
  OpenHand();
  EXPECT_EQ(Gone(RecordGroup::Trumps), u"");
  EXPECT_EQ(Out(RecordGroup::Trumps), u"15");  // 18 less the user's 3H, QH, 2H
  EXPECT_EQ(Gone(RecordGroup::Hearts), u"已归主");
  EXPECT_EQ(Out(RecordGroup::Hearts), u"");

  Play({.player = kLeft, .next = kTop, .cards = Cards({"KS"})});
  Play({.player = kTop, .next = kRight, .cards = Cards({"7S"})});
  Play({.player = kRight, .next = kUser, .cards = Cards({"3S"})});
  // The user's ace, played for the user by the server, leaves the hand and goes.
  Play({.player = kUser, .next = kUser, .status = 1, .cards = Cards({"AS"})});
  EXPECT_EQ(Gone(RecordGroup::Trumps), u"♠7");
  EXPECT_EQ(Gone(RecordGroup::Spades), u"A  K  3");
  EXPECT_EQ(Out(RecordGroup::Spades), u"7");  // 12 less 3 gone, less the user's 10S and 4S
  EXPECT_EQ(Out(RecordGroup::Trumps), u"14");

  // The joker pair led and followed by a pair of sevens.
  Play({.player = kUser, .next = kLeft, .cards = Cards({"5C"})});
  Play({.player = kLeft, .next = kTop, .cards = Cards({"BJ", "SJ"})});
  Play({.player = kTop, .next = kRight, .cards = Cards({"7H", "7D"})});
  EXPECT_EQ(Gone(RecordGroup::Trumps), u"大王  小王  ♥7  ♠7  ♦7");
  EXPECT_EQ(Gone(RecordGroup::Clubs), u"5");

  // The next deal starts an empty record; the panel stays open.
  Receive(DealPacket({PlainHand(), 9, kTop, 9, 4}));
  EXPECT_TRUE(Open());
  for (const RecordGroup group : {RecordGroup::Trumps, RecordGroup::Spades, RecordGroup::Hearts,
                                  RecordGroup::Clubs, RecordGroup::Diamonds})
    EXPECT_EQ(Gone(group), u"") << static_cast<int>(group);
  EXPECT_EQ(Out(RecordGroup::Spades), u"9");  // 12 less the user's AS, 10S, 4S
}

TEST_F(CardRecordPanelTest, AFailedThrowsReturnedCardsHaveNotGone) {
  Click();
  OpenHand();
  Play({.player = kLeft,
        .next = kTop,
        .status = 2,
        .cards = Cards({"KD", "QD", "8D"}),
        .units = true,
        .suit = 1,
        .forced = Cards({"8D"})});
  EXPECT_EQ(Gone(RecordGroup::Diamonds), u"8");
  EXPECT_EQ(Out(RecordGroup::Diamonds), u"8");  // 12 less 8D, less the user's KD, 3D, 6D

  // The user's own throw refused: the forced four goes, the ace and ten come back.
  Receive(DealPacket({PlainHand(), 7, kTop, 7, 4}));
  Play({.player = kUser,
        .next = kUser,
        .status = 1,
        .finalTrump = true,
        .shownSuit = 4,
        .trumpSuit = 4});
  core.enter([&] {
    for (const HandEntry& entry : HeldCards(ctx.rules.g_Players[0]))
      if (CardSuit(entry.Value) == 8)
        ctx.MainForm.cardImage0[entry.Slot].top = ctx.table.g_iHandTop - 24;  // raised
  });
  core.enter([&] { PressPlayButton(ctx); });
  ASSERT_EQ(ctx.rules.playedCount, 3);
  EXPECT_EQ(Out(RecordGroup::Spades), u"9");  // the cards in flight are not known to have gone
  Play({.player = kUser,
        .next = kLeft,
        .status = 2,
        .cards = Cards({"AS", "10S", "4S"}),
        .units = true,
        .suit = 8,
        .forced = Cards({"4S"}),
        .returned = {PlainHand()[0], PlainHand()[6]}});  // as dealt, ids and all
  EXPECT_EQ(Gone(RecordGroup::Spades), u"4");
  EXPECT_EQ(Out(RecordGroup::Spades), u"9");
}

TEST_F(CardRecordPanelTest, TheKittyCountsOnlyWhileItIsTheUsers) {
  Receive(DealPacket({PlainHand(), 7, kTop, 7, 4}));
  Receive(KittyPacket(kUser, Cards({"AD", "QD", "JD", "10D", "9D", "8D"})));
  Click();
  // In the hand the kitty has not gone: the user holds eighteen cards.
  EXPECT_EQ(Gone(RecordGroup::Diamonds), u"");
  EXPECT_EQ(Out(RecordGroup::Diamonds), u"3");  // 12 less 3 dealt and 6 taken up
  core.enter([&] { AutoBuryKitty(ctx); });
  ASSERT_EQ(ctx.rules.g_Players[0].CardCount, 12);
  const CardRecord buried = CurrentCardRecord(ctx);
  int gone = 0;
  for (const RecordRow& row : buried.rows) gone += static_cast<int>(row.gone.size());
  EXPECT_EQ(gone, 6);
  int out = 0;
  for (const RecordRow& row : buried.rows) out += row.stillOut;
  EXPECT_EQ(out, 54 - 12 - 6);

  // A counter hands the kitty on: the six are somewhere the user cannot see.
  Receive(KittyPacket(kLeft));
  out = 0;
  for (const RecordRow& row : CurrentCardRecord(ctx).rows) {
    EXPECT_TRUE(row.gone.empty());
    out += row.stillOut;
  }
  EXPECT_EQ(out, 54 - 12);
}

TEST_F(CardRecordPanelTest, ACatchUpDealAndItsBurstRebuildTheRecord) {
  Click();
  OpenHand();
  Play({.player = kLeft, .next = kTop, .cards = Cards({"KS"})});
  Play({.player = kTop, .next = kRight, .cards = Cards({"QS"})});
  const Text before = Gone(RecordGroup::Spades);
  ASSERT_EQ(before, u"K  Q");
  // After a reconnection: the seat's twelve cards dealt again, then the hand so far in one
  // burst through the pump.
  const std::vector<Packet> burst = {
      DealPacket({PlainHand(), 7, kTop, 7, 4}),
      TurnPacket({.player = kLeft,
                  .next = kLeft,
                  .status = 1,
                  .finalTrump = true,
                  .shownSuit = 4,
                  .trumpSuit = 4}),
      TurnPacket({.player = kLeft, .next = kTop, .cards = Cards({"KS"})}),
      TurnPacket({.player = kTop, .next = kRight, .cards = Cards({"QS"})}),
      TurnPacket({.player = kRight, .next = kUser, .cards = Cards({"JS"})})};
  ReceiveThroughPump(burst[0]);
  platform.runFor(3200);  // the server sends the rest once the deal has been shown
  for (std::size_t i = 1; i < burst.size(); ++i) ReceiveThroughPump(burst[i]);
  ASSERT_FALSE(core.ended()) << core.endReason();
  EXPECT_EQ(Gone(RecordGroup::Spades), u"K  Q  J");
  EXPECT_EQ(Out(RecordGroup::Spades), u"6");
}

TEST_F(CardRecordPanelTest, KeysAndClicksAtOtherMomentsDoNoHarm) {
  // Before any deal: the rows are empty and count nothing.
  Click();
  ASSERT_TRUE(Open());
  EXPECT_EQ(Gone(RecordGroup::Trumps), u"");
  EXPECT_EQ(Out(RecordGroup::Trumps), u"");
  // A right press on the toggle is no click: it stays open.
  Click(MouseButton::Right);
  EXPECT_TRUE(Open());
  // The panel lets the mouse through to the table (the right button plays from there):
  // nothing of it is found under the mouse.
  const ui::Element& back = ctx.MainForm.labRecordBack;
  for (const double dy : {4.0, back.height / 2, back.height - 4}) {
    const ui::Element* under = ctx.MainForm.hitTest(back.left + back.width / 2, back.top + dy);
    if (under != nullptr) {
      EXPECT_EQ(under->family.rfind("labRecord", 0), std::string::npos);
    }
  }

  // During the deal's animation, the boss key and Esc with the panel open.
  Receive(DealPacket({PlainHand(), 7, kTop, 7, 4}));
  Click();
  Click();
  EXPECT_TRUE(Open());
  platform.runFor(1000);
  core.onTableActivated();
  core.onKey({key::kEscape, 0});
  core.onKey({key::kF1, 0});
  ASSERT_FALSE(core.ended()) << core.endReason();
  EXPECT_TRUE(Open());
  EXPECT_EQ(Out(RecordGroup::Spades), u"9");
}

}  // namespace
}  // namespace quorral::testing
