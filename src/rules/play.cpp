/*
 * Judges and encodes the user's play from the shared RulesState, which these functions only read.
 * JudgePlay distinguishes two cases. A lead must be one card, a one-suit plain throw without the
 * kitty-trump card, or the two jokers. A follow must match the lead's count, then follow trumps or
 * the lead suit as far as the hand allows. JudgePlay returns the first broken rule, which
 * PlayFaultText turns into a message. GetLeadSuit and GetFollowSuit give the suit a play reports,
 * and PlayBody writes it into the message bytes. RestoreKittyTrumpOrder reorders a selection on
 * its own.
 */
#include "rules/play.h"

#include <algorithm>
#include <string>
#include <utility>

#include "rules/hand_order.h"
#include "rules/rules_state.h"

namespace quorral {

namespace {

// Trumps in the sense of following: the trump test plus the kitty-trump card.
bool CountsAsTrump(const RulesState& r, CardValue card) {
  // The kitty-trump card is compared by full value, id included.
  return IsTrump(r, card) || card == r.g_lKittyTrumpCard;
}

// The first card that is neither of the trump rank nor a joker, if any.
const CardValue* FirstPlainCard(const RulesState& r, std::span<const CardValue> cards) {
  for (const CardValue& card : cards)
    if (CardRank(card) != r.g_iTrumpRank && !IsJoker(card)) return &card;
  return nullptr;
}

}  // namespace

int GetLeadSuit(const RulesState& r, std::span<const CardValue> cards) {
  const CardValue* plain = FirstPlainCard(r, cards);
  // With no plain card, as with a joker and a trump-rank card, the reported suit is the trump
  // suit.
  const int s = plain != nullptr ? CardSuit(*plain) : r.g_iTrumpSuit;
  for (const CardValue card : cards) {
    const bool fits =
        s == r.g_iTrumpSuit
            ? (CardRank(card) == r.g_iTrumpRank || IsJoker(card) || CardSuit(card) == s)
            : (CardSuit(card) == s && CardRank(card) != r.g_iTrumpRank);
    // A single card that does not fit makes the whole play mixed (9).
    if (!fits) return kMixedSuit;
  }
  return s;
}

int GetFollowSuit(const RulesState& r, std::span<const CardValue> cards) {
  // Only big-then-small reports the trump suit here; small-then-big goes through the general path.
  if (cards.size() == 2 && CardRank(cards[0]) == kBigJoker && CardRank(cards[1]) == kSmallJoker)
    return r.g_iTrumpSuit;
  const int b = GetLeadSuit(r, cards);
  const CardValue* plain = FirstPlainCard(r, cards);
  const int c = plain != nullptr ? CardSuit(*plain) : 0;
  const auto m = std::count_if(cards.begin(), cards.end(), [&](CardValue card) {
    return CardSuit(card) == c || CardRank(card) == r.g_iTrumpRank || IsJoker(card);
  });
  // For example, with trump rank 5, a follow of [5 with suit 8, 9 with suit 2] gives c = 2 and
  // both cards count, so 2 is reported. GetLeadSuit would say 9, since the 5 does not fit plain
  // suit 2.
  return static_cast<std::size_t>(m) == cards.size() ? c : b;
}

PlayFault JudgePlay(const RulesState& r, std::span<const CardValue> cards) {
  const int n = static_cast<int>(cards.size());
  if (n == 0) return PlayFault::NothingChosen;
  const CardValue kc = r.g_lKittyTrumpCard;

  if (r.g_bLeadTurn) {
    // A single card may always be led.
    if (n == 1) return PlayFault::None;
    const int s = GetLeadSuit(r, cards);
    if (s == kMixedSuit) return PlayFault::MixedLead;
    if (s != r.g_iTrumpSuit)  // a throw in a plain suit; the kitty-trump card may not join it
      return std::find(cards.begin(), cards.end(), kc) == cards.end()
                 ? PlayFault::None
                 : PlayFault::KittyTrumpCardInThrow;
    // Several trumps may be led only as a pair of jokers.
    return n == 2 && IsJoker(cards[0]) && IsJoker(cards[1]) ? PlayFault::None
                                                            : PlayFault::TrumpLead;
  }

  if (n != r.g_iLeadCount) return PlayFault::WrongCount;
  const auto hand = HeldCards(r.g_Players[0]);

  if (r.g_bLeadIsTrump) {
    const auto a = std::count_if(cards.begin(), cards.end(),
                                 [&](CardValue card) { return CountsAsTrump(r, card); });
    // The whole hand is counted, selected cards included. For example, if trumps are led and the
    // user plays 1 trump with 2 other cards while holding 2 trumps, then held is 2 and a is 1, so
    // the play is refused. Holding exactly 1 trump allows it.
    if (a >= n) return PlayFault::None;
    const auto held = std::count_if(hand.begin(), hand.end(),
                                    [&](const HandEntry& e) { return CountsAsTrump(r, e.Value); });
    return held <= a ? PlayFault::None : PlayFault::MustFollowTrumps;
  }

  // A plain lead: the trump-rank card of the suit the user called last counts as that
  // suit for its caller only.
  const int L = r.g_iLeadSuit;
  const bool ownCallSuit = r.g_iCallerPos == 0 && L == r.g_iMyCallMask;
  const auto a = std::count_if(cards.begin(), cards.end(), [&](CardValue card) {
    return CardSuit(card) == L && card != kc && (ownCallSuit || CardRank(card) != r.g_iTrumpRank);
  });
  if (a >= n) return PlayFault::None;
  const auto held = std::count_if(hand.begin(), hand.end(), [&](const HandEntry& e) {
    // The hand count leaves out trump-rank cards even for the caller, so playing the called card
    // never forces more cards of the suit.
    return CardSuit(e.Value) == L && CardRank(e.Value) != r.g_iTrumpRank && e.Value != kc;
  });
  return held <= a ? PlayFault::None : PlayFault::MustFollowSuit;
}

bool IsLegalPlay(const RulesState& r, std::span<const CardValue> cards) {
  return JudgePlay(r, cards) == PlayFault::None;
}

Text PlayFaultText(const RulesState& r, PlayFault fault) {
  switch (fault) {
    case PlayFault::None: return {};
    case PlayFault::NothingChosen: return u"请先选出要出的牌";
    case PlayFault::MixedLead: return u"一次出多张须是同一花色";
    case PlayFault::TrumpLead: return u"主牌只能单张出或出对王";
    case PlayFault::KittyTrumpCardInThrow: return u"翻出的底牌只能单张出";
    case PlayFault::WrongCount:
      return u"须出" + fromUtf8(std::to_string(r.g_iLeadCount)) + u"张牌，与首家相同";
    case PlayFault::MustFollowTrumps: return u"须跟主牌";
    case PlayFault::MustFollowSuit: return u"须跟出首家的花色";
  }
  return {};
}

std::vector<std::uint8_t> PlayBody(const RulesState& r, std::span<const CardValue> cards) {
  std::vector<std::uint8_t> body;  // from offset 18
  if (cards.size() == 1) {
    const CardValue card = cards[0];
    // Single card: count byte 1, suit, trump flag, 0, id.
    body = {1, static_cast<std::uint8_t>(CardSuit(card)),
            static_cast<std::uint8_t>(IsTrump(r, card) ? 1 : 0), 0,
            static_cast<std::uint8_t>(CardId(card))};
    return body;
  }
  const int s = r.g_bLeadTurn ? GetLeadSuit(r, cards) : GetFollowSuit(r, cards);
  const bool mixed = s == kMixedSuit;
  // A reported suit of 0 is flagged as trump, as is the trump suit.
  const bool trump = !mixed && (s == r.g_iTrumpSuit || s == 0);
  // Several cards: marker 3, suit, trump flag, and 1 when the play is of one suit, else 0.
  body = {3, static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(trump ? 1 : 0),
          static_cast<std::uint8_t>(mixed ? 0 : 1)};
  // The last selected card goes first.
  for (auto it = cards.rbegin(); it != cards.rend(); ++it) {
    const auto id = static_cast<std::uint8_t>(CardId(*it));
    if (mixed) {
      // A mixed play adds 1 byte per card; a one-suit play adds 3 bytes per card: 1, id, 0.
      body.push_back(id);
    } else {
      body.insert(body.end(), {1, id, 0});
    }
  }
  return body;
}

void RestoreKittyTrumpOrder(std::vector<SelectedCard>& cards) {
  if (cards.empty()) return;
  // h is the suit of the first card, the one being moved.
  const int h = CardSuit(cards[0].value);
  int p = 0;
  // When the second card has suit 0, the first card moves behind it, and behind the third too if
  // there is one; p follows the moved card. With no such card and h equal to 0, nothing moves.
  if (cards.size() >= 2 && CardSuit(cards[1].value) == 0) {
    std::swap(cards[0], cards[1]);
    p = 1;
    if (cards.size() > 2) {
      std::swap(cards[1], cards[2]);
      p = 2;
    }
  } else if (h == 0) {
    return;
  }
  for (std::size_t i = static_cast<std::size_t>(p) + 1; i < cards.size(); ++i) {
    if (CardSuit(cards[i].value) > h) {
      // Each swap carries the moved card forward past a later card of higher suit bit; p tracks
      // where it now stands.
      std::swap(cards[static_cast<std::size_t>(p)], cards[i]);
      p = static_cast<int>(i);
    }
  }
  for (std::size_t m = 0; m < cards.size(); ++m) {
    if (CardSuit(cards[m].value) != h) continue;
    // Cards of suit h are then exchange-sorted among their own positions by descending rank.
    for (std::size_t j = m + 1; j < cards.size(); ++j)
      if (CardSuit(cards[j].value) == h && CardRank(cards[j].value) > CardRank(cards[m].value))
        std::swap(cards[m], cards[j]);
  }
}

}  // namespace quorral
