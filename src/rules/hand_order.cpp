#include "rules/hand_order.h"

#include <string>
#include <utility>

#include "core/context.h"
#include "core/errors.h"
#include "media/picture_loader.h"
#include "session/lobby.h"

namespace quorral {

namespace {

ui::Family& CardFamily(Context& ctx, int position) {
  switch (position) {
    case 1: return ctx.MainForm.cardImage1;
    case 2: return ctx.MainForm.cardImage2;
    case 3: return ctx.MainForm.cardImage3;
    default: return ctx.MainForm.cardImage0;
  }
}

ui::Element& HandPicture(Context& ctx, int entry) {
  return ctx.MainForm.cardImage0[ctx.rules.g_Players[0].Cards.at(static_cast<std::size_t>(entry)).Slot];
}

// The trump suit as the sort sees it: an unknown or impossible suit is none.
int EffectiveTrumpSuit(const RulesState& r) {
  return (!r.g_bTrumpSuitKnown || r.g_iTrumpSuit > 9) ? 0 : r.g_iTrumpSuit;
}

// Orders the first n values; a raised card keeps its height, since the pictures'
// top edges are exchanged along with the values.
void SelectionSort(Context& ctx, int n) {
  auto& cards = ctx.rules.g_Players[0].Cards;
  for (int i = 0; i + 1 < n; ++i) {
    int best = i;
    for (int j = i + 1; j < n; ++j)
      if (ComesFirst(ctx, cards[static_cast<std::size_t>(j)].Value,
                     cards[static_cast<std::size_t>(best)].Value))
        best = j;
    if (best == i) continue;
    std::swap(cards[static_cast<std::size_t>(i)].Value, cards[static_cast<std::size_t>(best)].Value);
    std::swap(HandPicture(ctx, i).top, HandPicture(ctx, best).top);
  }
}

bool SameFace(CardValue a, CardValue b) {
  return CardSuit(a) == CardSuit(b) && CardRank(a) == CardRank(b);
}

void Repaint(Context& ctx, int n, bool kittyTrumpFaceDown) {
  RulesState& r = ctx.rules;
  for (int i = 0; i < n; ++i) {
    const HandEntry& entry = r.g_Players[0].Cards[static_cast<std::size_t>(i)];
    const bool faceDown = kittyTrumpFaceDown && SameFace(entry.Value, r.g_lKittyTrumpCard);
    ShowCardFace(ctx, 0, entry.Slot, faceDown ? kCardBackFace : FaceCode(entry.Value));
    ui::Element& picture = HandPicture(ctx, i);
    ctx.MainForm.bringToFront(picture);
    picture.visible = true;
    picture.enabled = true;
  }
  // A long hand reaches under the room strip; keep the strip readable over it.
  if (n >= 10) {
    MainFormModel& form = ctx.MainForm;
    for (ui::Element* element : {&form.imgLocation, &form.Location, &form.imgword1, &form.imgword2})
      form.bringToFront(*element);
  }
}

void SortAndHide(Context& ctx, int n) {
  for (int i = 0; i < n; ++i) HandPicture(ctx, i).visible = false;
  SelectionSort(ctx, n);
}

}  // namespace

bool IsTrump(const Context& ctx, CardValue card) {
  const RulesState& r = ctx.rules;
  const int rank = CardRank(card);
  return rank == r.g_iTrumpRank || IsJoker(card) ||
         (r.g_iTrumpSuit != 0 && CardSuit(card) == r.g_iTrumpSuit);
}

bool ComesFirst(const Context& ctx, CardValue a, CardValue b) {
  const RulesState& r = ctx.rules;
  const int rankA = CardRank(a), rankB = CardRank(b);
  const int suitA = CardSuit(a), suitB = CardSuit(b);
  const int R = r.g_iTrumpRank;

  if (IsJoker(a) || IsJoker(b)) return rankA > rankB;

  if (r.g_bTrumpSuitKnown) {
    const int T = EffectiveTrumpSuit(r);
    const bool aRank = rankA == R, bRank = rankB == R;
    if (!aRank && !bRank) {
      const bool aTrump = T != 0 && suitA == T, bTrump = T != 0 && suitB == T;
      if (aTrump || bTrump) return (aTrump && bTrump) ? rankA > rankB : aTrump;
      return suitA != suitB ? suitA > suitB : rankA > rankB;
    }
    if (aRank != bRank) return aRank;
    const bool aTrump = T != 0 && suitA == T, bTrump = T != 0 && suitB == T;
    if (aTrump != bTrump) return aTrump;
    return suitA > suitB;
  }

  // No trump suit yet: the trump-rank cards, then every suit by its bit.
  const bool aRank = rankA == R, bRank = rankB == R;
  if (aRank != bRank) return aRank;
  if (aRank) return suitA > suitB;
  return suitA != suitB ? suitA > suitB : rankA > rankB;
}

void SortHand(Context& ctx, int n) {
  RulesState& r = ctx.rules;
  if (!r.g_bTrumpSuitKnown || r.g_iTrumpSuit > 9) r.g_iTrumpSuit = 0;
  if (n <= 0) return;
  SortAndHide(ctx, n);
  Repaint(ctx, n, false);
}

void SortHandKittyTrump(Context& ctx, int n) {
  RulesState& r = ctx.rules;
  if (!r.g_bTrumpSuitKnown || r.g_iTrumpSuit > 9) r.g_iTrumpSuit = 0;
  if (n <= 0) return;
  SortAndHide(ctx, n);
  auto& cards = r.g_Players[0].Cards;
  for (int i = 0; i < n; ++i) {
    if (!SameFace(cards[static_cast<std::size_t>(i)].Value, r.g_lKittyTrumpCard)) continue;
    for (int k = i; k > 0; --k)
      cards[static_cast<std::size_t>(k)].Value = cards[static_cast<std::size_t>(k - 1)].Value;
    cards[0].Value = r.g_lKittyTrumpCard;
    break;
  }
  Repaint(ctx, n, true);
  HandPicture(ctx, 0).top = ctx.table.g_iHandTop;
}

void ShowCardFace(Context& ctx, int position, int slot, int faceCode) {
  if (position < 0 || position > 3) return;
  // Every code without a picture is refused alike, also the codes 64 and above that
  // the wire can carry but no table holds.
  if (!FaceCodeHasPicture(faceCode)) {
    ctx.platform.messageBox(u"接受牌错误，牌不存在 " + fromUtf8(std::to_string(faceCode)) +
                                fromUtf8(std::to_string(slot)),
                            u"Quorral", MessageBoxButtons::Ok);
    ctx.MainForm.minimised = true;
    ReturnToLobby(ctx);
    throw ClientEnded("a card without a picture: face " + std::to_string(faceCode));
  }
  LoadPicture(ctx, CardFamily(ctx, position)[slot],
              ctx.media.pictures.cardFaces[static_cast<std::size_t>(faceCode)]);
}

}  // namespace quorral
