/*
 * Sets up the client's RulesState from a TurnView the way the client's message handlers would,
 * then answers legality, hint and play-message questions through the client's own rules functions.
 * The constructor fills the trump, kitty-trump, caller and hand fields, sorts the hand, and
 * records the trick's lead from the server's PlayTurn bytes when there is one. Every later query
 * reads that state without changing it: hints() works on a copy, and Selection is the step that
 * allows and playMessage share to turn wire cards into hand entries.
 */
#include "client_rules.h"

#include <algorithm>
#include <stdexcept>

#include "link/messages.h"
#include "link/packet.h"
#include "rules/hand_order.h"
#include "rules/hints.h"
#include "rules/play.h"
#include "rules/rules_state.h"

namespace quorral::agreement {

namespace {

Packet PacketOf(const PacketBytes& bytes) {
  return Packet(std::span<const std::uint8_t>(bytes));
}

// True only for one of the four single suit bits; 0, a joker-pair value or a mix of bits all fail.
bool IsSuitBit(int value) {
  return value == 1 || value == 2 || value == 4 || value == 8;
}

// As the play display records the lead of a trick from its PlayTurn: the cards left on
// the table (the forced unit of a failed throw), the suit and trump flag reported with
// them, and each card's rank and suit for the hints.
void RecordLead(RulesState& r, const wire::PlayTurn& turn) {
  // On a failed throw the table keeps only the forced unit, so its cards, forcedSuit and
  // forcedIsTrump stand in for the played ones.
  const bool failed = turn.status == wire::PlayTurn::kFailedThrow;
  const std::vector<wire::CardFace>& cards = failed ? turn.correction.forced : turn.cards;
  r.g_iLeadCount = r.g_iHintSize = static_cast<std::int16_t>(cards.size());
  r.g_iLeadSuit = static_cast<std::int16_t>(failed ? turn.forcedSuit : turn.suit);
  r.g_bLeadIsTrump = (failed ? turn.forcedIsTrump : turn.isTrump) == 1;
  r.g_iLeadKeys.fill(0);
  // Key is rank * 256 + suit, so rank 12 in suit 4 gives 3076; cards past the key array's size get
  // no key, though the counts keep the full size.
  for (std::size_t k = 0; k < cards.size() && k < r.g_iLeadKeys.size(); ++k)
    r.g_iLeadKeys[k] = static_cast<std::int16_t>(cards[k].rank * 256 + cards[k].suit);
  // A lead in the known trump suit counts as trump whatever flag the turn carried.
  if (r.g_bTrumpSuitKnown && r.g_iLeadSuit == r.g_iTrumpSuit) r.g_bLeadIsTrump = true;
}

}  // namespace

struct ClientRules::State {
  RulesState rules;
  int seatMask = 0;

  // The selection the play button collects for these cards: raised entries in hand
  // order, the kitty-trump card put back in place.
  std::vector<CardValue> Selection(const std::vector<WireCard>& cards) const {
    const std::span<const HandEntry> held = HeldCards(rules.g_Players[0]);
    std::vector<SelectedCard> selection;
    for (const HandEntry& entry : held)
      if (std::find(cards.begin(), cards.end(), static_cast<WireCard>(entry.Value)) != cards.end())
        selection.push_back({entry.Value, entry.Slot});
    // A card not held, or one named twice, leaves the selection shorter than the list, so the call
    // throws.
    if (selection.size() != cards.size()) throw std::invalid_argument("cards not in the hand");
    // Only a selection whose first card is the kitty-trump card is reordered.
    if (rules.g_bKittyTrump && !selection.empty() && selection[0].value == rules.g_lKittyTrumpCard)
      RestoreKittyTrumpOrder(selection);
    std::vector<CardValue> values;
    for (const SelectedCard& card : selection) values.push_back(card.value);
    return values;
  }
};

ClientRules::ClientRules(const TurnView& view) : state_(std::make_unique<State>()) {
  RulesState& r = state_->rules;
  // One bit per seat: seat 2 gives 4.
  state_->seatMask = 1 << view.seat;
  r.g_iTrumpRank = static_cast<std::int16_t>(view.rankPlayed);
  const wire::PlayTurn trump = wire::PlayTurn::decode(PacketOf(view.trumpTurn));
  if (trump.hasFinalTrump != 1) throw std::invalid_argument("no final trump in the first turn");
  // Any value that is not a single suit bit, such as the joker pair's, becomes trump suit 0.
  r.g_iTrumpSuit = static_cast<std::int16_t>(IsSuitBit(trump.trumpSuit) ? trump.trumpSuit : 0);
  r.g_bTrumpSuitKnown = true;
  // Sub-kind 4 sets the kitty-trump flag; taking the kitty up after a counter clears it.
  // The card itself is kept from the first taking for the rest of the hand.
  r.g_bKittyTrump = view.kittyTrumpAnnounced && !view.tookKittyAgain;
  r.g_lKittyTrumpCard = static_cast<CardValue>(view.kittyTrumpCard);
  r.g_iCallerPos = static_cast<std::int16_t>(view.lastNamedPosition);
  r.g_iMyCallMask = static_cast<std::int16_t>(view.ownCallSuit);

  PlayerRecord& me = r.g_Players[0];
  me.SeatMask = static_cast<std::uint8_t>(state_->seatMask);
  // Checked before writing, since Cards is a fixed array.
  if (view.hand.size() > me.Cards.size()) throw std::invalid_argument("too many cards");
  for (std::size_t i = 0; i < view.hand.size(); ++i)
    me.Cards[i] = {static_cast<CardValue>(view.hand[i]), static_cast<std::int16_t>(i)};
  me.CardCount = static_cast<std::int16_t>(view.hand.size());
  NormaliseTrumpSuit(r);
  SortHandEntries(r, me.CardCount);
  // hand_ is read after the sort, so it follows the client's display order.
  for (const HandEntry& entry : HeldCards(me)) hand_.push_back(static_cast<WireCard>(entry.Value));

  // No lead bytes means this seat leads the trick.
  r.g_bLeadTurn = !view.leadTurn;
  if (view.leadTurn) RecordLead(r, wire::PlayTurn::decode(PacketOf(*view.leadTurn)));
}

ClientRules::~ClientRules() = default;

bool ClientRules::leads() const {
  return state_->rules.g_bLeadTurn;
}

int ClientRules::leadCount() const {
  return leads() ? 0 : state_->rules.g_iLeadCount;
}

bool ClientRules::allows(const std::vector<WireCard>& cards) const {
  return IsLegalPlay(state_->rules, state_->Selection(cards));
}

std::vector<std::vector<WireCard>> ClientRules::hints() const {
  if (leads()) return {};
  // BuildHints writes hint fields, so it runs on a copy to leave the stored state as the
  // constructor set it.
  RulesState r = state_->rules;
  BuildHints(r);
  std::vector<std::vector<WireCard>> suggestions;
  for (int k = 0; k < r.g_iHintCount; ++k) {
    std::vector<WireCard> cards;
    for (int m = 0; m < r.g_iHintSize; ++m) {
      // The hint list is indexed by card within the hint, then by hint; each entry is an index
      // into the user's Cards array.
      const int entry = r.g_iHintList[static_cast<std::size_t>(m)][static_cast<std::size_t>(k)];
      cards.push_back(
          static_cast<WireCard>(r.g_Players[0].Cards.at(static_cast<std::size_t>(entry)).Value));
    }
    suggestions.push_back(cards);
  }
  return suggestions;
}

PacketBytes ClientRules::playMessage(const std::vector<WireCard>& cards) const {
  const RulesState& r = state_->rules;
  const std::vector<CardValue> values = state_->Selection(cards);
  wire::PlayCardsOut play;
  play.seatMask = static_cast<std::uint8_t>(state_->seatMask);
  // Lead or follow is taken from the state, not from the cards given.
  play.kind = r.g_bLeadTurn ? wire::PlayCardsOut::Lead : wire::PlayCardsOut::Follow;
  play.cardCount = static_cast<std::uint8_t>(values.size());
  play.body = PlayBody(r, values);
  const Packet packet = play.encode();
  PacketBytes bytes;
  std::copy(packet.bytes().begin(), packet.bytes().end(), bytes.begin());
  return bytes;
}

}  // namespace quorral::agreement
