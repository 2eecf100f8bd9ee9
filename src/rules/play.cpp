#include "rules/play.h"

#include <algorithm>
#include <utility>

#include "core/context.h"
#include "media/notices.h"
#include "rules/hand_order.h"
#include "session/messages.h"
#include "session/transport.h"

namespace quorral {

namespace {

struct Selected {
  CardValue value;
  std::int16_t slot;
};

constexpr double kCardSpread = 0.22;  // of a card's width between neighbouring cards
constexpr double kCardWidth = 90;

// Left edge of card k of n laid out around an anchor.
double RowLeft(const Context& ctx, int anchor, int n, int k) {
  const double scale = ctx.table.g_fScaleX;
  return anchor - (n * 0.11 + 0.39) * kCardWidth * scale + k * kCardSpread * kCardWidth * scale;
}

// Trumps in the sense of following: the trump test plus the kitty-trump card.
bool CountsAsTrump(const Context& ctx, CardValue card) {
  return IsTrump(ctx, card) || card == ctx.rules.g_lKittyTrumpCard;
}

std::span<const HandEntry> Hand(const Context& ctx) {
  const PlayerRecord& me = ctx.rules.g_Players[0];
  return std::span<const HandEntry>(me.Cards).first(
      static_cast<std::size_t>(std::clamp<int>(me.CardCount, 0, kMaxHand)));
}

// The first card that is neither of the trump rank nor a joker, if any.
const CardValue* FirstPlainCard(const Context& ctx, std::span<const CardValue> cards) {
  for (const CardValue& card : cards)
    if (CardRank(card) != ctx.rules.g_iTrumpRank && !IsJoker(card)) return &card;
  return nullptr;
}

// Puts a selection that starts with the kitty-trump card back into natural order: the
// card goes right past the higher suits, and its suit is ordered by rank again.
void RestoreKittyTrumpOrder(std::vector<Selected>& cards) {
  const int h = CardSuit(cards[0].value);
  int p = 0;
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
      std::swap(cards[static_cast<std::size_t>(p)], cards[i]);
      p = static_cast<int>(i);
    }
  }
  for (std::size_t m = 0; m < cards.size(); ++m) {
    if (CardSuit(cards[m].value) != h) continue;
    for (std::size_t j = m + 1; j < cards.size(); ++j)
      if (CardSuit(cards[j].value) == h && CardRank(cards[j].value) > CardRank(cards[m].value))
        std::swap(cards[m], cards[j]);
  }
}

}  // namespace

int GetLeadSuit(const Context& ctx, std::span<const CardValue> cards) {
  const RulesState& r = ctx.rules;
  const CardValue* plain = FirstPlainCard(ctx, cards);
  const int s = plain != nullptr ? CardSuit(*plain) : r.g_iTrumpSuit;
  for (const CardValue card : cards) {
    const bool fits = s == r.g_iTrumpSuit
                          ? (CardRank(card) == r.g_iTrumpRank || IsJoker(card) || CardSuit(card) == s)
                          : (CardSuit(card) == s && CardRank(card) != r.g_iTrumpRank);
    if (!fits) return kMixedSuit;
  }
  return s;
}

int GetFollowSuit(const Context& ctx, std::span<const CardValue> cards) {
  const RulesState& r = ctx.rules;
  if (cards.size() == 2 && CardRank(cards[0]) == kBigJoker && CardRank(cards[1]) == kSmallJoker)
    return r.g_iTrumpSuit;
  const int b = GetLeadSuit(ctx, cards);
  const CardValue* plain = FirstPlainCard(ctx, cards);
  const int c = plain != nullptr ? CardSuit(*plain) : 0;
  const auto m = std::count_if(cards.begin(), cards.end(), [&](CardValue card) {
    return CardSuit(card) == c || CardRank(card) == r.g_iTrumpRank || IsJoker(card);
  });
  return static_cast<std::size_t>(m) == cards.size() ? c : b;
}

bool IsLegalPlay(const Context& ctx, std::span<const CardValue> cards) {
  const RulesState& r = ctx.rules;
  const int n = static_cast<int>(cards.size());
  if (n == 0) return false;
  const CardValue kc = r.g_lKittyTrumpCard;

  if (r.g_bLeadTurn) {
    if (n == 1) return true;
    const int s = GetLeadSuit(ctx, cards);
    if (s == kMixedSuit) return false;
    if (s != r.g_iTrumpSuit)  // a throw in a plain suit; the kitty-trump card may not join it
      return std::find(cards.begin(), cards.end(), kc) == cards.end();
    return n == 2 && IsJoker(cards[0]) && IsJoker(cards[1]);
  }

  if (n != r.g_iLeadCount) return false;
  const auto hand = Hand(ctx);

  if (r.g_bLeadIsTrump) {
    const auto a = std::count_if(cards.begin(), cards.end(),
                                 [&](CardValue card) { return CountsAsTrump(ctx, card); });
    if (a >= n) return true;
    const auto held = std::count_if(hand.begin(), hand.end(),
                                    [&](const HandEntry& e) { return CountsAsTrump(ctx, e.Value); });
    return held <= a;
  }

  // A plain lead: the trump-rank card of the suit the user called last counts as that
  // suit for its caller only.
  const int L = r.g_iLeadSuit;
  const bool ownCallSuit = r.g_iCallerPos == 0 && L == r.g_iMyCallMask;
  const auto a = std::count_if(cards.begin(), cards.end(), [&](CardValue card) {
    return CardSuit(card) == L && card != kc && (ownCallSuit || CardRank(card) != r.g_iTrumpRank);
  });
  if (a >= n) return true;
  const auto held = std::count_if(hand.begin(), hand.end(), [&](const HandEntry& e) {
    return CardSuit(e.Value) == L && CardRank(e.Value) != r.g_iTrumpRank && e.Value != kc;
  });
  return held <= a;
}

std::vector<std::uint8_t> PlayBody(const Context& ctx, std::span<const CardValue> cards) {
  const RulesState& r = ctx.rules;
  std::vector<std::uint8_t> body;  // from offset 18
  if (cards.size() == 1) {
    const CardValue card = cards[0];
    body = {1, static_cast<std::uint8_t>(CardSuit(card)),
            static_cast<std::uint8_t>(IsTrump(ctx, card) ? 1 : 0), 0,
            static_cast<std::uint8_t>(CardId(card))};
    return body;
  }
  const int s = r.g_bLeadTurn ? GetLeadSuit(ctx, cards) : GetFollowSuit(ctx, cards);
  const bool mixed = s == kMixedSuit;
  const bool trump = !mixed && (s == r.g_iTrumpSuit || s == 0);
  body = {3, static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(trump ? 1 : 0),
          static_cast<std::uint8_t>(mixed ? 0 : 1)};
  // The last selected card goes first.
  for (auto it = cards.rbegin(); it != cards.rend(); ++it) {
    const auto id = static_cast<std::uint8_t>(CardId(*it));
    if (mixed) {
      body.push_back(id);
    } else {
      body.insert(body.end(), {1, id, 0});
    }
  }
  return body;
}

void SendPlay(Context& ctx, std::span<const CardValue> cards) {
  wire::PlayCardsOut play;
  play.seatMask = ctx.rules.g_Players[0].SeatMask;
  play.kind = ctx.rules.g_bLeadTurn ? wire::PlayCardsOut::Lead : wire::PlayCardsOut::Follow;
  play.cardCount = static_cast<std::uint8_t>(cards.size());
  play.body = PlayBody(ctx, cards);
  SendPacket(ctx, play.encode());
  for (int i = 0; i < 2; ++i) {
    ctx.MainForm.Operation[i].enabled = false;
    ctx.MainForm.Operation[i].visible = false;
  }
}

void PlaySelected(Context& ctx) {
  RulesState& r = ctx.rules;
  PlayerRecord& me = r.g_Players[0];
  MainFormModel& form = ctx.MainForm;
  const double handTop = ctx.table.g_iHandTop;
  auto raised = [&](int entry) {
    return form.cardImage0[me.Cards[static_cast<std::size_t>(entry)].Slot].top < handTop;
  };

  std::vector<Selected> selection;
  for (int i = 0; i < me.CardCount; ++i)
    if (raised(i)) selection.push_back({me.Cards[static_cast<std::size_t>(i)].Value,
                                        me.Cards[static_cast<std::size_t>(i)].Slot});
  if (selection.empty()) {
    ctx.session.g_bAutoMoveDone = false;
    return;
  }
  if (r.g_bKittyTrump && selection[0].value == r.g_lKittyTrumpCard) RestoreKittyTrumpOrder(selection);

  std::vector<CardValue> values;
  for (const Selected& s : selection) values.push_back(s.value);
  if (!IsLegalPlay(ctx, values)) {
    ctx.session.g_bAutoMoveDone = false;
    ShowIllegalPlayNotice(ctx);
    return;
  }

  SendPlay(ctx, values);
  const int n = static_cast<int>(selection.size());
  const ui::Element& handCard = form.cardImage0[0];
  for (int k = 0; k < n; ++k) {
    ui::Element& picture = form.cardImage0[selection[static_cast<std::size_t>(k)].slot];
    picture.visible = false;
    picture.width = handCard.width;
    picture.height = handCard.height;
    picture.top = me.PlayY;
    picture.left = RowLeft(ctx, me.PlayX, n, k);
    r.g_iPlayedSlots[static_cast<std::size_t>(k)] = selection[static_cast<std::size_t>(k)].slot;
    r.g_iTrickSlots[static_cast<std::size_t>(k)][0] = selection[static_cast<std::size_t>(k)].slot;
    r.g_iLastTrickSlots[static_cast<std::size_t>(k)][0] = selection[static_cast<std::size_t>(k)].slot;
  }
  r.g_iTrickSlots[kTrickListRows - 1][0] = static_cast<std::int16_t>(n);
  r.g_iLastTrickSlots[kTrickListRows - 1][0] = static_cast<std::int16_t>(n);

  // The played cards now stand above the hand row: take them out, closing the gaps.
  for (int i = 0; i < me.CardCount;) {
    if (!raised(i)) {
      ++i;
      continue;
    }
    for (int k = i; k + 1 < me.CardCount; ++k)
      me.Cards[static_cast<std::size_t>(k)] = me.Cards[static_cast<std::size_t>(k + 1)];
    --me.CardCount;
  }

  const int c = me.CardCount;
  for (int f = 0; f < c; ++f) {
    ui::Element& picture = form.cardImage0[me.Cards[static_cast<std::size_t>(f)].Slot];
    picture.visible = false;
    picture.left = RowLeft(ctx, me.PlayX, c, f);
    picture.visible = true;
  }
}

}  // namespace quorral
