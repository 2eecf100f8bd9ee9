// Whether the user may play the raised cards, and the play message that carries them.
#include "rules/play.h"

#include <gtest/gtest.h>

#include "core/context.h"
#include "rules_fixture.h"
#include "table/play_action.h"

namespace quorral::testing {
namespace {

// One lead to judge: trump rank and suit, where a suit of 0 makes SetTrump treat the trump suit as
// unknown, an optional kitty-trump card by name, the raised cards, and the expected verdict.
struct LegalCase {
  const char* name;
  int trumpRank, trumpSuit;
  const char* kittyTrump;  // "" for none
  std::vector<CardValue> played;
  bool legal;
};
// GoogleTest prints a parameter through a matching PrintTo overload. Printing only the case name
// keeps failure output short.
void PrintTo(const LegalCase& c, std::ostream* os) {
  *os << c.name;
}

class LeadLegality : public RulesTest, public ::testing::WithParamInterface<LegalCase> {};

// The hand is set to exactly the raised cards, so nothing is held back and only the shape of the
// lead decides. The card names go into the failure message.
TEST_P(LeadLegality, Judged) {
  const LegalCase& c = GetParam();
  SetTrump(c.trumpRank, c.trumpSuit, c.trumpSuit != 0);
  ctx.rules.g_lKittyTrumpCard = *c.kittyTrump ? Card(c.kittyTrump) : 0;
  ctx.rules.g_bLeadTurn = true;
  SetHand(c.played);
  EXPECT_EQ(IsLegalPlay(ctx.rules, c.played), c.legal) << CardNames(c.played);
}

// With fives and hearts (suit 4) as trumps, a trump may lead alone or as the joker pair: AH KH and
// BJ 5H are refused, while BJ SJ is allowed. A throw of one plain suit passes, but AS 5S mixes a
// trump-rank card into spades and fails. With suit 0 the fives still count as trumps, so 5S 5D
// fails while AS KS 3S passes. The empty play is refused.
INSTANTIATE_TEST_SUITE_P(
    Rules, LeadLegality,
    ::testing::Values(LegalCase{"SingleCard", 5, 4, "", Cards({"3D"}), true},
                      LegalCase{"SingleKittyTrumpCard", 5, 2, "7C", Cards({"7C"}), true},
                      LegalCase{"KittyTrumpCardInAThrow", 5, 4, "7C", Cards({"KC", "7C"}), false},
                      LegalCase{"PlainThrow", 5, 4, "", Cards({"AS", "KS", "QS"}), true},
                      LegalCase{"JokerPair", 5, 4, "", Cards({"BJ", "SJ"}), true},
                      LegalCase{"TrumpRankWithJoker", 5, 4, "", Cards({"BJ", "5H"}), false},
                      LegalCase{"TwoTrumpSuitCards", 5, 4, "", Cards({"AH", "KH"}), false},
                      LegalCase{"TwoSuitsMixed", 5, 4, "", Cards({"AS", "AD"}), false},
                      LegalCase{"TrumpRankInAPlainThrow", 5, 4, "", Cards({"AS", "5S"}), false},
                      LegalCase{"UnknownTrumpThreePlain", 5, 0, "", Cards({"AS", "KS", "3S"}),
                                true},
                      LegalCase{"UnknownTrumpTwoTrumpRank", 5, 0, "", Cards({"5S", "5D"}), false},
                      LegalCase{"UnknownTrumpJokerPair", 5, 0, "", Cards({"BJ", "SJ"}), true},
                      LegalCase{"Nothing", 5, 4, "", {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// One follow to judge. The raised field lists positions in the hand, so the held-back cards are
// the rest of the hand.
struct FollowCase {
  const char* name;
  int leadCount, leadSuit;
  bool leadIsTrump;
  std::vector<CardValue> hand;
  std::vector<int> raised;  // hand entries
  bool legal;
  bool ownCall = false;  // the last call was the user's, in the led suit
};
void PrintTo(const FollowCase& c, std::ostream* os) {
  *os << c.name;
}

class FollowLegality : public RulesTest, public ::testing::WithParamInterface<FollowCase> {};

// Fives and spades are trumps in every case, so the 5H in these hands is a trump. The lead's
// count, suit and trump flag come from each case.
TEST_P(FollowLegality, Judged) {
  const FollowCase& c = GetParam();
  SetTrump(5, 8, true);  // fives, spades trump
  ctx.rules.g_bLeadTurn = false;
  ctx.rules.g_iLeadCount = static_cast<std::int16_t>(c.leadCount);
  ctx.rules.g_iLeadSuit = static_cast<std::int16_t>(c.leadSuit);
  ctx.rules.g_bLeadIsTrump = c.leadIsTrump;
  // ownCall moves the caller to position 0, the user's, and otherwise to position 2. The call mask
  // is 4 in every case.
  ctx.rules.g_iCallerPos = c.ownCall ? 0 : 2;
  ctx.rules.g_iMyCallMask = 4;
  SetHand(c.hand);
  std::vector<CardValue> played;
  // The played cards are picked out of the full hand, so the judge sees both what is raised and
  // what stays behind.
  for (const int entry : c.raised) played.push_back(c.hand[static_cast<std::size_t>(entry)]);
  EXPECT_EQ(IsLegalPlay(ctx.rules, played), c.legal) << CardNames(played);
}

// A two-card lead in hearts: the 5 of hearts is a trump, not a heart.
const auto kHeartsHand = Cards({"9H", "5H", "KD", "3C", "7D"});

// The entries of kHeartsHand are 0 9H, 1 5H, 2 KD, 3 3C, 4 7D. On a two-heart lead the only true
// heart is 9H, so pairs containing it pass and KD 3C fails; 5H KD with the 9H held back also
// fails. In the spade-lead cases AS is the only trump of AS KD 3C, so it must be raised. With SJ
// 5D 3C 4C, both trumps must go into a three-card trump follow.
INSTANTIATE_TEST_SUITE_P(
    Rules, FollowLegality,
    ::testing::Values(
        FollowCase{"WrongCount", 2, 4, false, kHeartsHand, {0, 2, 3}, false},
        FollowCase{"NineAndAnything", 2, 4, false, kHeartsHand, {0, 3}, true},
        FollowCase{"NineAndTheTrumpFive", 2, 4, false, kHeartsHand, {0, 1}, true},
        FollowCase{"OtherSuitsWhileHoldingTheNine", 2, 4, false, kHeartsHand, {2, 3}, false},
        FollowCase{
            "FiveCountsForItsOwnCaller", 2, 4, false, Cards({"9H", "5H", "KD"}), {1, 2}, false},
        FollowCase{
            "OwnCallFiveAndNine", 2, 4, false, Cards({"9H", "5H", "KD"}), {0, 1}, true, true},
        FollowCase{"NoHeartsLeft", 2, 4, false, Cards({"5H", "KD", "3C"}), {1, 2}, true},
        FollowCase{"TrumpLeadOneTrumpHeld", 2, 8, true, Cards({"AS", "KD", "3C"}), {0, 1}, true},
        FollowCase{"TrumpLeadTrumpKeptBack", 2, 8, true, Cards({"AS", "KD", "3C"}), {1, 2}, false},
        FollowCase{
            "TrumpLeadJokerAndFive", 2, 8, true, Cards({"SJ", "5D", "AS", "3C"}), {0, 1}, true},
        FollowCase{"TrumpLeadAllTrumpsHeldPlayed",
                   3,
                   8,
                   true,
                   Cards({"SJ", "5D", "3C", "4C"}),
                   {0, 1, 2},
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

// The same hand of 7C and KD is judged on two leads. Only the lead fields change between the two
// checks, so the verdicts differ through the lead alone.
TEST_F(RulesTest, KittyTrumpCardFollowsAsATrumpOnly) {
  SetTrump(5, 8, true);
  ctx.rules.g_lKittyTrumpCard = Card("7C");
  ctx.rules.g_bLeadTurn = false;
  ctx.rules.g_iLeadCount = 1;
  // A club lead: the kitty-trump club does not follow clubs, and is not kept back as one.
  ctx.rules.g_iLeadSuit = 2;
  ctx.rules.g_bLeadIsTrump = false;
  SetHand(Cards({"7C", "KD"}));
  EXPECT_TRUE(IsLegalPlay(ctx.rules, Cards({"KD"})));
  // A trump lead: it must be played while held.
  ctx.rules.g_iLeadSuit = 8;
  ctx.rules.g_bLeadIsTrump = true;
  EXPECT_FALSE(IsLegalPlay(ctx.rules, Cards({"KD"})));
  EXPECT_TRUE(IsLegalPlay(ctx.rules, Cards({"7C"})));
}

// GetLeadSuit and GetFollowSuit are checked on the same cards. With hearts (4) trump, all-trump
// plays report 4 both ways and a pure spade pair reports 8. A lead mixing spades with anything
// else reports 9, while the follow answer keeps 8 when the first card is a spade; KS KD gives 9
// both ways. Order matters for follows: the joker pair reports 4 with the big joker first but 0
// with the small joker first.
TEST_F(RulesTest, ReportedSuitsOfLeadsAndFollows) {
  struct Case {
    const char* name;
    int trumpSuit;
    std::vector<CardValue> cards;
    int lead, follow;
  } cases[] = {
      {"plain pair", 4, Cards({"KS", "KS"}), 8, 8},
      {"trump suit", 4, Cards({"AH", "KH"}), 4, 4},
      {"trump rank and trump suit", 4, Cards({"5D", "AH"}), 4, 4},
      {"joker pair big first", 4, Cards({"BJ", "SJ"}), 4, 4},
      {"joker pair small first", 4, Cards({"SJ", "BJ"}), 4, 0},
      {"trump-rank cards only", 4, Cards({"5D", "5C"}), 4, 0},
      {"plain with a trump-rank card", 4, Cards({"KS", "5D"}), 9, 8},
      {"plain with a joker", 4, Cards({"KS", "BJ"}), 9, 8},
      {"two plain suits", 4, Cards({"KS", "KD"}), 9, 9},
      {"no trump suit, trump ranks", 0, Cards({"5D", "5C"}), 0, 0},
  };
  for (const Case& c : cases) {
    // Each row resets the trump, always with rank 5; a suit of 0 leaves the trump suit unknown.
    SetTrump(5, c.trumpSuit, c.trumpSuit != 0);
    EXPECT_EQ(GetLeadSuit(ctx.rules, c.cards), c.lead) << c.name;
    EXPECT_EQ(GetFollowSuit(ctx.rules, c.cards), c.follow) << c.name;
  }
}

// The rows pin the body layout. The first byte is 1 for one card and 3 for several, followed by
// the reported suit, a byte that is 1 in the trump rows, and a byte that is 1 when units follow.
// After that comes either a single id, three-byte units of 1, id, 0 in reverse card order, or bare
// ids. The last row shows that a mixed play that is not a lead goes out as bare ids.
TEST_F(RulesTest, PlayMessageBodies) {
  SetTrump(5, 4, true);
  const CardValue K = Card("KS"), Q = Card("QS"), J = Card("JS");
  struct Case {
    const char* name;
    bool lead;
    std::vector<CardValue> cards;
    std::vector<std::uint8_t> body;
  } cases[] = {
      {"single plain", true, {K}, {1, 8, 0, 0, static_cast<std::uint8_t>(CardId(K))}},
      {"single trump",
       true,
       Cards({"5D"}),
       {1, 1, 1, 0, static_cast<std::uint8_t>(CardId(Card("5D")))}},
      {"K Q J as units, last first",
       true,
       {K, Q, J},
       {3, 8, 0, 1, 1, static_cast<std::uint8_t>(CardId(J)), 0, 1,
        static_cast<std::uint8_t>(CardId(Q)), 0, 1, static_cast<std::uint8_t>(CardId(K)), 0}},
      {"joker pair is trumps", true, Cards({"BJ", "SJ"}), {3, 4, 1, 1, 1, 52, 0, 1, 53, 0}},
      {"mixed follow as bare ids",
       false,
       Cards({"KS", "KD"}),
       {3, 9, 0, 0, 11 + 13 * 0, 11 + 13 * 3}},
  };
  for (const Case& c : cases) {
    ctx.rules.g_bLeadTurn = c.lead;
    EXPECT_EQ(PlayBody(ctx.rules, c.cards), c.body) << c.name;
  }
}

// The whole 272-byte packet is compared. Byte 17 holds the card count 3 and the 13-byte body
// starts at byte 18. The session tag 0x0102 is stored low byte first at 260 and 261, and every
// byte not set here is expected to be zero. After sending, the first button is hidden and the
// second disabled.
TEST_F(RulesTest, KingQueenJackMessageBytes) {
  SetTrump(5, 4, true);
  ctx.rules.g_bLeadTurn = true;
  ctx.rules.g_Players[0].SeatMask = 4;
  ctx.session.SessionTag = 0x0102;
  const auto cards = Cards({"KS", "QS", "JS"});
  SendPlay(ctx, cards);
  const auto& ring = ctx.session.SendRing;
  std::vector<std::uint8_t> expected(272, 0);
  expected[3] = 7;
  expected[6] = 4;
  expected[15] = 2;
  expected[17] = 3;
  const std::vector<std::uint8_t> body = {3, 8, 0, 1, 1, 48, 0, 1, 49, 0, 1, 50, 0};
  std::copy(body.begin(), body.end(), expected.begin() + 18);
  expected[260] = 0x02;
  expected[261] = 0x01;
  EXPECT_EQ(std::vector<std::uint8_t>(ring.begin(), ring.begin() + 272), expected);
  EXPECT_FALSE(ctx.MainForm.Operation[0].visible);
  EXPECT_FALSE(ctx.MainForm.Operation[1].enabled);
}

// The user leads with hearts trump. Pic1 is placed at 8, 20 with size 1024 by 768, so the refusal
// notice's centring can be checked against it.
class PlaySelectedTest : public RulesTest {
 protected:
  void SetUp() override {
    SetTrump(5, 4, true);
    ctx.rules.g_bLeadTurn = true;
    ctx.MainForm.width = 1040;
    ctx.MainForm.Pic1.place(8, 20, 1024, 768);
  }
  // Counts the whole 272-byte packets waiting between the send ring's read and write cursors.
  int queuedPackets() const { return (ctx.session.SendWrite - ctx.session.SendRead) / 272; }
};

// Raising KS and QS from AS KS QS 9D 3D queues one packet and leaves AS 9D 3D in the hand.
TEST_F(PlaySelectedTest, LegalPlayLeavesTheHandForTheTable) {
  SetHand(Cards({"AS", "KS", "QS", "9D", "3D"}));
  Raise({1, 2});
  PlaySelected(ctx);
  EXPECT_EQ(queuedPackets(), 1);
  EXPECT_EQ(CardNames(HandValues()), "AS 9D 3D");
  // The played pictures (slots 1 and 2) wait hidden at the play anchor.
  const double step = 0.22 * 90;
  // Cards are spread around x 500 with a step of 0.22 × 90 = 19.8, and n cards start at 500 − (n ×
  // 0.11 + 0.39) × 90. So the two played cards start at 445.1 and the three held ones at 435.2.
  const double first = 500 - (2 * 0.11 + 0.39) * 90;
  for (int k = 0; k < 2; ++k) {
    const ui::Element& picture = ctx.MainForm.cardImage0[k + 1];
    EXPECT_FALSE(picture.visible);
    EXPECT_DOUBLE_EQ(picture.left, first + k * step);
    EXPECT_EQ(picture.top, 415);
    EXPECT_EQ(ctx.table.g_iPlayedSlots[static_cast<std::size_t>(k)], k + 1);
    EXPECT_EQ(ctx.table.g_iTrickSlots[static_cast<std::size_t>(k)][0], k + 1);
  }
  // Row 27 of the trick tables holds the number of entries for each position. Each earlier row k
  // holds a picture slot, here slot k + 1.
  EXPECT_EQ(ctx.table.g_iTrickSlots[27][0], 2);
  EXPECT_EQ(ctx.table.g_iLastTrickSlots[27][0], 2);
  // The rest is laid out again around the anchor, slots moving with their cards.
  const auto& cards = ctx.rules.g_Players[0].Cards;
  // The remaining cards keep slots 0, 3 and 4 instead of being renumbered, so slots 1 and 2 stay
  // with the played pictures.
  const std::int16_t slots[] = {0, 3, 4};
  for (int f = 0; f < 3; ++f) {
    EXPECT_EQ(cards[static_cast<std::size_t>(f)].Slot, slots[f]);
    const ui::Element& picture = ctx.MainForm.cardImage0[slots[f]];
    EXPECT_TRUE(picture.visible);
    EXPECT_DOUBLE_EQ(picture.left, 500 - (3 * 0.11 + 0.39) * 90 + f * step);
  }
}

// AS with KD mixes two suits on a lead, so nothing is queued, the hand keeps three cards, and the
// first card stays raised above g_iHandTop. The automatic-move flag is still cleared. The notice
// is centred on Pic1, so its left is 8 + (1024 − width) / 2.
TEST_F(PlaySelectedTest, IllegalPlayShowsTheNoticeAndChangesNothing) {
  SetHand(Cards({"AS", "KD", "3D"}));
  Raise({0, 1});
  ctx.session.g_bAutoMoveDone = true;
  PlaySelected(ctx);
  EXPECT_EQ(queuedPackets(), 0);
  EXPECT_EQ(ctx.rules.g_Players[0].CardCount, 3);
  EXPECT_LT(ctx.MainForm.cardImage0[0].top, ctx.table.g_iHandTop);
  EXPECT_FALSE(ctx.session.g_bAutoMoveDone);
  EXPECT_TRUE(ctx.ChuPai.visible);
  EXPECT_TRUE(ctx.ChuPai.topMost);
  EXPECT_EQ(ctx.ChuPai.caption, u"出牌非法");
  EXPECT_EQ(ctx.ChuPai.Label2.text, u"不符合规则！");
  EXPECT_DOUBLE_EQ(ctx.ChuPai.left, 8 + (1024 - ctx.ChuPai.width) / 2);
  EXPECT_DOUBLE_EQ(ctx.ChuPai.top, 20 + (768 - ctx.ChuPai.height) / 2);
  // Reading the reason does nothing; the close label puts the notice away.
  core.onMouse({MouseEvent::Kind::Click, "ChuPai", "Label2", 0, 1, 0, 0});
  EXPECT_TRUE(ctx.ChuPai.visible);
  core.onMouse({MouseEvent::Kind::Click, "ChuPai", "Label1", 0, 1, 0, 0});
  EXPECT_FALSE(ctx.ChuPai.visible);
}

// The refusal names the rule that was broken under "不符合规则！"; the judge's answer is
// the same as IsLegalPlay's.
struct Trick {
  // The lead state installed before judging: whether the user leads, the lead's count, suit and
  // trump flag, and an optional kitty-trump card by name.
  bool lead;
  int leadCount, leadSuit;
  bool leadIsTrump;
  const char* kittyTrump;  // "" for none
};
constexpr Trick kLeading{true, 0, 0, false, ""};
constexpr Trick kLeadingWithKittyTrumpThreeOfClubs{true, 0, 0, false, "3C"};
constexpr Trick kTwoSpadesLed{false, 2, 8, false, ""};
// In this suite hearts (4) are trump, so a lead of suit 4 flagged as trump is a single trump led.
constexpr Trick kOneTrumpLed{false, 1, 4, true, ""};

struct RefusalCase {
  const char* name;
  Trick trick;
  std::vector<CardValue> hand;
  std::vector<int> raised;  // hand entries
  PlayFault fault;
  const char16_t* line;
};
void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name;
}

class IllegalPlayNotice : public PlaySelectedTest,
                          public ::testing::WithParamInterface<RefusalCase> {};

// The caller sits at position 2, not the user's. Each entry is raised by its own call, and then
// JudgePlay and IsLegalPlay must agree. PlaySelected must queue a packet exactly when the fault is
// None; otherwise the notice's Label3 carries the case's rule line.
TEST_P(IllegalPlayNotice, NamesTheBrokenRule) {
  const RefusalCase& c = GetParam();
  SetTrump(5, 4, true);  // fives, hearts trump
  ctx.rules.g_bLeadTurn = c.trick.lead;
  ctx.rules.g_iLeadCount = static_cast<std::int16_t>(c.trick.leadCount);
  ctx.rules.g_iLeadSuit = static_cast<std::int16_t>(c.trick.leadSuit);
  ctx.rules.g_bLeadIsTrump = c.trick.leadIsTrump;
  ctx.rules.g_lKittyTrumpCard = *c.trick.kittyTrump ? Card(c.trick.kittyTrump) : 0;
  ctx.rules.g_iCallerPos = 2;
  SetHand(c.hand);
  for (const int entry : c.raised) Raise({entry});
  std::vector<CardValue> played;
  for (const int entry : c.raised) played.push_back(c.hand[static_cast<std::size_t>(entry)]);
  EXPECT_EQ(JudgePlay(ctx.rules, played), c.fault);
  EXPECT_EQ(IsLegalPlay(ctx.rules, played), c.fault == PlayFault::None);

  PlaySelected(ctx);
  EXPECT_EQ(queuedPackets(), c.fault == PlayFault::None ? 1 : 0);
  EXPECT_EQ(ctx.ChuPai.visible, c.fault != PlayFault::None);
  if (c.fault == PlayFault::None) return;
  EXPECT_EQ(ctx.ChuPai.Label2.text, u"不符合规则！");
  EXPECT_EQ(ctx.ChuPai.Label3.text, std::u16string(c.line));
}

// The entries are 0 AS, 1 KS, 2 5S, 3 9D, 4 3C, 5 AH, 6 KH. With fives and hearts trump, 5S, AH
// and KH are trumps.
const auto kMixedHand = Cards({"AS", "KS", "5S", "9D", "3C", "AH", "KH"});
const auto kClubs = Cards({"AC", "KC", "3C"});
constexpr PlayFault kMixed = PlayFault::MixedLead;

// AS 5S is a mixed lead because the 5S counts as a trump. When one trump is led, raising 9D while
// AH, KH and 5S are held is MustFollowTrumps. When two spades are led, AS 9D while KS is held is
// MustFollowSuit, and AS KS passes with an empty line.
INSTANTIATE_TEST_SUITE_P(
    Rules, IllegalPlayNotice,
    ::testing::Values(
        RefusalCase{"TwoSuitsLed", kLeading, kMixedHand, {0, 3}, kMixed, u"一次出多张须是同一花色"},
        RefusalCase{
            "FiveInAThrow", kLeading, kMixedHand, {0, 2}, kMixed, u"一次出多张须是同一花色"},
        RefusalCase{"TwoTrumpsLed",
                    kLeading,
                    kMixedHand,
                    {5, 6},
                    PlayFault::TrumpLead,
                    u"主牌只能单张出或出对王"},
        RefusalCase{"KittyTrumpCardInAThrow",
                    kLeadingWithKittyTrumpThreeOfClubs,
                    kClubs,
                    {0, 2},
                    PlayFault::KittyTrumpCardInThrow,
                    u"翻出的底牌只能单张出"},
        RefusalCase{"ThreeOnATwoCardLead",
                    kTwoSpadesLed,
                    kMixedHand,
                    {0, 1, 3},
                    PlayFault::WrongCount,
                    u"须出2张牌，与首家相同"},
        RefusalCase{"TrumpHeldBack",
                    kOneTrumpLed,
                    kMixedHand,
                    {3},
                    PlayFault::MustFollowTrumps,
                    u"须跟主牌"},
        RefusalCase{"SuitHeldBack",
                    kTwoSpadesLed,
                    kMixedHand,
                    {0, 3},
                    PlayFault::MustFollowSuit,
                    u"须跟出首家的花色"},
        RefusalCase{"SuitFollowed", kTwoSpadesLed, kMixedHand, {0, 1}, PlayFault::None, u""}),
    [](const auto& info) { return std::string(info.param.name); });

// With no card raised nothing is sent and no notice appears, yet the automatic-move flag is
// cleared all the same.
TEST_F(PlaySelectedTest, NothingRaisedDoesNothing) {
  SetHand(Cards({"AS"}));
  ctx.session.g_bAutoMoveDone = true;
  PlaySelected(ctx);
  EXPECT_EQ(queuedPackets(), 0);
  EXPECT_FALSE(ctx.session.g_bAutoMoveDone);
  EXPECT_FALSE(ctx.ChuPai.visible);
}

TEST_F(PlaySelectedTest, KittyTrumpCardGoesBackToItsNaturalPlace) {
  // Clubs' seven is the kitty-trump card, first in the hand; following a club trick of
  // three with it and two clubs puts the seven among the clubs by rank.
  SetTrump(5, 2, true);
  ctx.rules.g_bKittyTrump = true;
  ctx.rules.g_lKittyTrumpCard = Card("7C");
  ctx.rules.g_bLeadTurn = false;
  ctx.rules.g_iLeadCount = 3;
  ctx.rules.g_bLeadIsTrump = true;
  ctx.rules.g_iLeadSuit = 2;
  SetHand(Cards({"7C", "AC", "3C", "KD"}));
  Raise({0, 1, 2});
  PlaySelected(ctx);
  // ASSERT stops the test when nothing was queued, since the byte reads below would look at an
  // empty ring.
  ASSERT_EQ(queuedPackets(), 1);
  // Units go out last card first: the natural order is A, 7, 3.
  const auto& ring = ctx.session.SendRing;
  // The body starts at byte 18 and its four header bytes end at 21. With three-byte units the ids
  // therefore land at 23, 26 and 29.
  EXPECT_EQ(ring[23], CardId(Card("3C")));
  EXPECT_EQ(ring[26], CardId(Card("7C")));
  EXPECT_EQ(ring[29], CardId(Card("AC")));
  EXPECT_EQ(ctx.table.g_iPlayedSlots[0], 1);  // the ace's picture shows the first card
  EXPECT_EQ(ctx.table.g_iPlayedSlots[1], 0);
}

}  // namespace
}  // namespace quorral::testing
