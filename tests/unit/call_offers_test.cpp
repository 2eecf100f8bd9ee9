// Which call and counter buttons the user is offered.
#include <gtest/gtest.h>

#include "core/context.h"
#include "rules_fixture.h"
#include "table/call_buttons.h"

namespace quorral::testing {
namespace {

// One row of the table: the hand, the call state written straight into RulesState before
// OfferCalls runs, and the buttons and picture ids expected back. In the rows with no call made,
// kittyPos and callerPos are both 5.
struct OfferCase {
  const char* name;
  std::vector<CardValue> hand;
  bool callMade;
  int kittyPos, callerPos;
  bool kittyTrump;
  std::array<bool, 4> counterHeld;
  std::vector<int> offered;   // buttons, ascending
  // Listed in the same order as offered, so pictures[i] belongs to button offered[i].
  std::vector<int> pictures;  // their picture ids
};
// gtest uses this overload to print a failing parameter, so a failure names the case instead of
// dumping the struct.
void PrintTo(const OfferCase& c, std::ostream* os) {
  *os << c.name;
}

class CallOffers : public RulesTest, public ::testing::WithParamInterface<OfferCase> {};

// Every case runs under the same SetTrump(7, 0, false) before its hand is set, so the cases differ
// only in the hand and the call state copied into RulesState below.
TEST_P(CallOffers, Offered) {
  const OfferCase& c = GetParam();
  SetTrump(7, 0, false);
  SetHand(c.hand);
  RulesState& r = ctx.rules;
  r.g_bCallMade = c.callMade;
  r.g_iKittyPos = static_cast<std::int16_t>(c.kittyPos);
  r.g_iCallerPos = static_cast<std::int16_t>(c.callerPos);
  r.g_bKittyTrump = c.kittyTrump;
  r.g_bMyCounterHeld = c.counterHeld;
  const bool any = OfferCalls(ctx, static_cast<int>(c.hand.size()));

  std::vector<int> offered, pictures;
  // Walks call buttons 0 to 5 in ascending order. Each button's visibility must mirror
  // g_bCallOffered, and every offered one must also be enabled. For example,
  // FirstCallDiamondsAndSpades collects buttons {0, 3} with pictures {55, 7}: spades on button 0,
  // diamonds on button 3.
  for (int b = 0; b < 6; ++b) {
    const ui::Element& button = ctx.MainForm.imgJiaoZhu[b];
    EXPECT_EQ(button.visible, r.g_bCallOffered[static_cast<std::size_t>(b)]) << b;
    if (!r.g_bCallOffered[static_cast<std::size_t>(b)]) continue;
    EXPECT_TRUE(button.enabled);
    offered.push_back(b);
    pictures.push_back(button.pictureId);
  }
  EXPECT_EQ(offered, c.offered);
  EXPECT_EQ(pictures, c.pictures);
  EXPECT_EQ(any, !c.offered.empty());
  // offerCount must agree with the number of visible buttons, not merely with the returned flag.
  EXPECT_EQ(r.offerCount, static_cast<int>(c.offered.size()));
}

// Value-initialised, so all four counter suits read as not yet confirmed held.
constexpr std::array<bool, 4> kNone{};

// Faces: 7 of diamonds 7, 7 of clubs 23, 7 of hearts 39, 7 of spades 55, big joker 17.
INSTANTIATE_TEST_SUITE_P(
    Rules, CallOffers,
    ::testing::Values(
        OfferCase{"FirstCallDiamondsAndSpades",
                  Cards({"7D", "AS", "7S", "BJ"}),
                  false,
                  5,
                  5,
                  false,
                  kNone,
                  {0, 3},
                  {55, 7}},
        OfferCase{
            "JokersNeverCallFirst", Cards({"BJ", "SJ", "AS"}), false, 5, 5, false, kNone, {}, {}},
        OfferCase{"ConfirmedCounterSuitNotAgain",
                  Cards({"7D", "7S"}),
                  false,
                  5,
                  5,
                  false,
                  {false, false, false, true},
                  {3},
                  {7}},
        OfferCase{
            "CounterClubWithBigJokerOnly", Cards({"7C", "BJ"}), true, 2, 1, false, kNone, {}, {}},
        OfferCase{
            "CounterClubWithSmallJoker", Cards({"7C", "SJ"}), true, 2, 1, false, kNone, {2}, {23}},
        OfferCase{
            "CounterHeartWithBigJoker", Cards({"7H", "BJ"}), true, 2, 1, false, kNone, {1}, {39}},
        OfferCase{"JokerPairAndRankCards",
                  Cards({"7D", "7S", "BJ", "SJ"}),
                  true,
                  2,
                  3,
                  false,
                  kNone,
                  {0, 3, 5},
                  {55, 7, 17}},
        OfferCase{"KittyTrumpOnlyTheJokerPair",
                  Cards({"7D", "BJ", "SJ"}),
                  true,
                  2,
                  3,
                  true,
                  kNone,
                  {5},
                  {17}},
        OfferCase{"OwnKittyNoCounter", Cards({"7D", "BJ", "SJ"}), true, 0, 3, false, kNone, {}, {}},
        OfferCase{"OwnCallNoCounter", Cards({"7D", "BJ", "SJ"}), true, 2, 0, false, kNone, {}, {}},
        OfferCase{"ConfirmedCounterNotOfferedAgain",
                  Cards({"7D", "BJ"}),
                  true,
                  2,
                  1,
                  false,
                  {true, false, false, false},
                  {},
                  {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RulesTest, DealtCardAloneIsLookedAtBeforeAnyCall) {
  SetTrump(7, 0, false);
  SetHand(Cards({"7S", "AS", "7D"}));
  // Before any call, only the card at the given index is looked at. The ace at index 1 offers
  // nothing, even though the 7S at index 0 would offer spades.
  EXPECT_FALSE(OfferCallsForCard(ctx, 3, 1));  // the ace: nothing to call with
  EXPECT_FALSE(ctx.MainForm.imgJiaoZhu[0].visible);
  EXPECT_TRUE(OfferCallsForCard(ctx, 3, 2));  // the seven of diamonds
  EXPECT_TRUE(ctx.rules.g_bCallOffered[3]);
  // The 7D at index 2 offers diamonds (button 3) but not spades (button 0), although the 7S is in
  // the same hand.
  EXPECT_FALSE(ctx.rules.g_bCallOffered[0]);
  // Once a call stands, the whole hand is looked at for a counter.
  ctx.rules.g_bCallMade = true;
  // Neither position is 0; OwnKittyNoCounter and OwnCallNoCounter show that a 0 in either one
  // offers no counter.
  ctx.rules.g_iKittyPos = 2;
  ctx.rules.g_iCallerPos = 1;
  SetHand(Cards({"7D", "AS", "BJ"}));
  // Index 1 is the ace again, yet the result is now true because the 7D with the BJ elsewhere in
  // the hand can counter.
  EXPECT_TRUE(OfferCallsForCard(ctx, 3, 1));
}

}  // namespace
}  // namespace quorral::testing
