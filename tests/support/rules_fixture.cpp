/*
 * Turns short names into cards and back, and sets up RulesTest, a client context ready for the
 * rules code. The constructor attaches the platform, opens a window, fills the card face table and
 * puts the user at seat mask 1 with a play position and a card picture size. SetHand writes the
 * cards into seat 0's record and lowers their pictures to the hand row. Raise lifts chosen entries
 * 24 pixels above that row. SetTrump sets the trump rank, suit and whether the suit is known.
 */
#include "rules_fixture.h"

#include "core/context.h"

namespace quorral::testing {

// Any other letter gives 0.
int SuitBit(char suit) {
  switch (suit) {
    case 'D': return 1;
    case 'C': return 2;
    case 'H': return 4;
    case 'S': return 8;
    default: return 0;
  }
}

CardValue Card(const std::string& name) {
  // Ids follow the pack order, so every distinct card has its own id.
  if (name == "SJ") return MakeCard(0, kSmallJoker, 52);
  if (name == "BJ") return MakeCard(0, kBigJoker, 53);
  // The rank is everything but the last character: "10S" gives "10". A text that is not a number
  // makes std::stoi throw.
  const std::string rankText = name.substr(0, name.size() - 1);
  int rank = 0;
  if (rankText == "J")
    rank = 11;
  else if (rankText == "Q")
    rank = 12;
  else if (rankText == "K")
    rank = 13;
  else if (rankText == "A")
    rank = 14;
  else
    rank = std::stoi(rankText);
  const int suit = SuitBit(name.back());
  // Within a suit, 2 gets offset 0 and A gets 12, added to 13 times SeatIndex of the suit bit.
  return MakeCard(suit, rank, SeatIndex(suit) * 13 + (rank - 2));
}

std::vector<CardValue> Cards(std::initializer_list<const char*> names) {
  std::vector<CardValue> cards;
  for (const char* name : names) cards.push_back(Card(name));
  return cards;
}

std::string CardName(CardValue card) {
  const int rank = CardRank(card);
  if (rank == kSmallJoker) return "SJ";
  if (rank == kBigJoker) return "BJ";
  static const char* ranks[] = {"",  "",  "2",  "3", "4", "5", "6", "7",
                                "8", "9", "10", "J", "Q", "K", "A"};
  static const char suits[] = {'D', 'C', 'H', 'S'};
  // A rank above 14 that is not a joker prints as "?". The suit letter comes from SuitIndex,
  // masked to 0 to 3.
  return std::string(rank <= 14 ? ranks[rank] : "?") + suits[SuitIndex(card) & 3];
}

std::string CardNames(const std::vector<CardValue>& cards) {
  std::string out;
  // Names are separated by single spaces, with none before the first.
  for (const CardValue card : cards) out += (out.empty() ? "" : " ") + CardName(card);
  return out;
}

RulesTest::RulesTest() {
  platform.attach(core);
  platform.addWindow(u"Harrowmere");
  // Identity card faces, as the full-scale table has them.
  for (int code = 0; code < 64; ++code)
    ctx.media.pictures.cardFaces[static_cast<std::size_t>(code)] =
        FaceCodeHasPicture(code) ? code : 0;
  // Seat 0 gets mask 1, a play position of (500, 415) and a 90 x 120 card picture.
  ctx.rules.g_Players[0].SeatMask = 1;
  ctx.rules.g_Players[0].PlayX = 500;
  ctx.rules.g_Players[0].PlayY = 415;
  ctx.MainForm.cardImage0[0].width = 90;
  ctx.MainForm.cardImage0[0].height = 120;
}

void RulesTest::SetHand(const std::vector<CardValue>& cards) {
  PlayerRecord& me = ctx.rules.g_Players[0];
  me.CardCount = static_cast<std::int16_t>(cards.size());
  for (std::size_t i = 0; i < cards.size(); ++i) {
    me.Cards[i] = {cards[i], static_cast<std::int16_t>(i)};
    // A top equal to g_iHandTop counts as lowered; Raise sets it 24 pixels less.
    ctx.MainForm.cardImage0[static_cast<int>(i)].top = ctx.table.g_iHandTop;
    ctx.MainForm.cardImage0[static_cast<int>(i)].visible = true;
  }
}

std::vector<CardValue> RulesTest::HandValues() const {
  const PlayerRecord& me = ctx.rules.g_Players[0];
  std::vector<CardValue> values;
  for (int i = 0; i < me.CardCount; ++i)
    values.push_back(me.Cards[static_cast<std::size_t>(i)].Value);
  return values;
}

// Entries are mapped to pictures through their Slot, so the right picture is lifted even when
// entries and slots differ.
void RulesTest::Raise(std::initializer_list<int> entries) {
  for (const int entry : entries)
    ctx.MainForm.cardImage0[ctx.rules.g_Players[0].Cards[static_cast<std::size_t>(entry)].Slot]
        .top = ctx.table.g_iHandTop - 24;
}

void RulesTest::SetTrump(int rank, int suitBit, bool suitKnown) {
  ctx.rules.g_iTrumpRank = static_cast<std::int16_t>(rank);
  ctx.rules.g_iTrumpSuit = static_cast<std::int16_t>(suitBit);
  ctx.rules.g_bTrumpSuitKnown = suitKnown;
}

}  // namespace quorral::testing
