#include "table/show_play.h"

#include <array>
#include <string>
#include <vector>

#include "base/checked_index.h"
#include "base/errors.h"
#include "base/waits.h"
#include "link/messages.h"
#include "media/dialogs.h"
#include "media/picture_loader.h"
#include "media/sound.h"
#include "rules/card.h"
#include "rules/seat_position.h"
#include "table/card_faces.h"
#include "table/hand_display.h"
#include "table/play_action.h"
#include "table/status_panel.h"
#include "table/table_context.h"
#include "table/trick_lists.h"

namespace quorral {

namespace {

constexpr int kHistoryCards = kTrickListRows - 1;  // the last row holds the count
constexpr int kLeadPlay = 2;                       // the PlayTurn of a trick that carries its lead
constexpr int kFailedThrowNoticeMs = 2000;
constexpr double kCardWidth = 90, kCardHeight = 120;
constexpr double kOtherCardWidth = 80, kOtherCardHeight = 108;
constexpr double kOtherCardSpread = 0.22;  // of a card's width between neighbouring cards

CardValue ValueOf(const wire::CardFace& face) {
  return MakeCard(face.suit, face.rank, 0);
}
int FaceOf(const wire::CardFace& face) {
  return FaceCode(ValueOf(face));
}

void CheckFaces(const std::vector<wire::CardFace>& cards) {
  for (const wire::CardFace& card : cards)
    if (!FaceCodeHasPicture(FaceOf(card)))
      throw RunTimeError("a played card has no picture: rank " + std::to_string(card.rank) +
                         ", suit " + std::to_string(card.suit));
}

// The same card: id, rank and suit. Byte 2 of a value is the server's own.
bool SameCard(CardValue a, CardValue b) {
  constexpr std::uint32_t kNamed = 0xFF00FF0F;
  return (static_cast<std::uint32_t>(a) & kNamed) == (static_cast<std::uint32_t>(b) & kNamed);
}

// For each card a failed throw hands back, the index of the card of the user's play it
// is, each played card used once; a card the user did not play is a run-time error.
std::vector<int> MatchReturnedCards(std::span<const CardValue> played,
                                    const std::vector<std::uint32_t>& returned) {
  std::vector<bool> used(played.size(), false);
  std::vector<int> matches;
  for (const std::uint32_t code : returned) {
    const auto value = static_cast<CardValue>(code);
    int found = -1;
    for (std::size_t k = 0; k < played.size() && found < 0; ++k)
      if (!used[k] && SameCard(played[k], value)) found = static_cast<int>(k);
    if (found < 0)
      throw RunTimeError("a failed throw hands back a card the user did not play: id " +
                         std::to_string(CardId(value)));
    used[static_cast<std::size_t>(found)] = true;
    matches.push_back(found);
  }
  return matches;
}

std::span<const CardValue> RecordedPlay(const RulesState& r) {
  return First(r.playedCards, r.playedCount, "the user's played cards");
}

// Whether the cards are the user's play waiting for its echo: the same faces, each once.
bool IsRecordedPlay(const RulesState& r, const std::vector<wire::CardFace>& cards) {
  const std::span<const CardValue> played = RecordedPlay(r);
  if (cards.size() != played.size()) return false;
  std::vector<bool> used(played.size(), false);
  for (const wire::CardFace& card : cards) {
    std::size_t k = 0;
    while (k < played.size() &&
           (used[k] || CardRank(played[k]) != card.rank || CardSuit(played[k]) != card.suit))
      ++k;
    if (k == played.size()) return false;
    used[k] = true;
  }
  return true;
}

// The hand as it stands with the user's waiting play back in it, on the pictures that play
// took to the table.
std::vector<HandEntry> HandWithRecordedPlay(const RulesState& r, const TableState& t) {
  const std::span<const HandEntry> held = HeldCards(r.g_Players[0]);
  std::vector<HandEntry> hand(held.begin(), held.end());
  const std::span<const CardValue> played = RecordedPlay(r);
  for (std::size_t k = 0; k < played.size(); ++k) hand.push_back({played[k], t.g_iPlayedSlots[k]});
  CheckedCount(static_cast<long long>(hand.size()), kMaxHand, "the cards of a hand");
  return hand;
}

// A play the server made for the user (its own play clock ran out first): the hand
// entries of the cards it names, each entry used once; a card the user does not hold is a
// run-time error.
std::vector<SelectedCard> FindInHand(std::span<const HandEntry> hand,
                                     const std::vector<wire::CardFace>& cards) {
  std::vector<bool> used(hand.size(), false);
  std::vector<SelectedCard> selection;
  for (const wire::CardFace& card : cards) {
    bool found = false;
    for (std::size_t i = 0; i < hand.size() && !found; ++i) {
      const CardValue value = hand[i].Value;
      if (used[i] || CardRank(value) != card.rank || CardSuit(value) != card.suit) continue;
      used[i] = found = true;
      selection.push_back({value, hand[i].Slot});
    }
    if (!found)
      throw RunTimeError("the server plays a card the user does not hold: rank " +
                         std::to_string(card.rank) + ", suit " + std::to_string(card.suit));
  }
  return selection;
}

int HistoryCount(const RulesState& r, int position) {
  return TrickCount(r.g_iPlayedRank, position);
}

void SetHistoryCount(RulesState& r, int position, int count) {
  SetTrickCount(r.g_iPlayedRank, position, count);
  SetTrickCount(r.g_iPlayedSuit, position, count);
}

void AppendToHistory(RulesState& r, int position, const wire::CardFace& card) {
  const int count = HistoryCount(r, position);
  const std::size_t row = CheckedIndex(count, kHistoryCards, "a position's played cards");
  const auto p = static_cast<std::size_t>(position);
  r.g_iPlayedRank[row][p] = card.rank;
  r.g_iPlayedSuit[row][p] = card.suit;
  SetHistoryCount(r, position, count + 1);
}

void SetLead(RulesState& r, int count, int suit, bool trump) {
  r.g_iLeadCount = r.g_iHintSize = static_cast<std::int16_t>(count);
  r.g_iLeadSuit = static_cast<std::int16_t>(suit);
  r.g_bLeadIsTrump = trump;
}

void SetLeadKeys(RulesState& r, const std::vector<wire::CardFace>& cards) {
  r.g_iLeadKeys.fill(0);
  for (std::size_t k = 0; k < cards.size() && k < r.g_iLeadKeys.size(); ++k)
    r.g_iLeadKeys[k] = static_cast<std::int16_t>(cards[k].rank * 256 + cards[k].suit);
}

Text NameAt(const TableContext& ctx, int position) {
  if (position == 0) return u"您";
  // The name the table shows; a seat described without one shows its account name.
  const PlayerProfile& profile = At(ctx.seating.profiles, position, "the table positions");
  if (!profile.displayName.empty()) return profile.displayName;
  return At(ctx.rules.g_Players, position, "the table positions").Name;
}

// The face-down fan of the cards a player at position 1..3 still holds.
void ShowFan(TableContext& ctx, int position) {
  const PictureTables& pictures = ctx.media.pictures;
  const std::array<const std::array<int, 21>*, 3> fans = {&pictures.leftFans, &pictures.topFans,
                                                          &pictures.rightFans};
  const int held = ctx.rules.g_Players[static_cast<std::size_t>(position)].CardCount;
  ui::Element& fan = ctx.MainForm.shanImage[position - 1];
  if (held == 0) {
    fan.pictureId = 0;
    return;
  }
  LoadPicture(ctx, fan,
              At(*fans[static_cast<std::size_t>(position - 1)], held - 1, "the fan pictures"));
}

void RecordInTrick(TableState& t, int position, int k, int slot) {
  const auto row = static_cast<std::size_t>(k);
  const auto p = static_cast<std::size_t>(position);
  t.g_iTrickSlots[row][p] = t.g_iLastTrickSlots[row][p] = static_cast<std::int16_t>(slot);
}

void SetTrickCounts(TableState& t, int position, int count) {
  SetTrickCount(t.g_iTrickSlots, position, count);
  SetTrickCount(t.g_iLastTrickSlots, position, count);
}

// The user's own play comes back: the pictures waiting at the user's place show the
// cards as the server names them.
void ShowUsersCards(TableContext& ctx, const std::vector<wire::CardFace>& cards) {
  TableState& t = ctx.table;
  const double sx = ctx.table.g_fScaleX, sy = ctx.table.g_fScaleY;
  for (std::size_t k = 0; k < cards.size(); ++k) {
    const int slot = t.g_iPlayedSlots[k];
    ShowCardFace(ctx, 0, slot, FaceOf(cards[k]));
    ui::Element& picture = ctx.MainForm.cardImage0[slot];
    picture.width = kCardWidth * sx;
    picture.height = kCardHeight * sy;
    picture.visible = true;
    ctx.MainForm.bringToFront(picture);
    RecordInTrick(t, 0, static_cast<int>(k), slot);
  }
  SetTrickCounts(t, 0, static_cast<int>(cards.size()));
}

// Another player's cards: the pictures of the next unused entries of that position, face
// up in a row around its play anchor.
void ShowOthersCards(TableContext& ctx, int position, const std::vector<wire::CardFace>& cards) {
  RulesState& r = ctx.rules;
  PlayerRecord& player = r.g_Players[static_cast<std::size_t>(position)];
  std::int16_t& base = ctx.table.g_iOppPlayBase[static_cast<std::size_t>(position - 1)];
  const int first = base;
  const int n = static_cast<int>(cards.size());
  player.CardCount = static_cast<std::int16_t>(player.CardCount - n);
  base = static_cast<std::int16_t>(base + n);

  const double sx = ctx.table.g_fScaleX, sy = ctx.table.g_fScaleY;
  ui::Family& family = ctx.MainForm.cardImagesAt(position);
  const double rowLeft = player.PlayX - (n * 0.11 + 0.39) * kCardWidth * sx;
  const double step = kOtherCardSpread * family[0].width * sx;
  for (int k = 0; k < n; ++k) {
    const int slot = At(player.Cards, first + k, "the cards of a hand").Slot;
    ShowCardFace(ctx, position, slot, FaceOf(cards[static_cast<std::size_t>(k)]));
    ui::Element& picture = family[slot];
    picture.width = kOtherCardWidth * sx;
    picture.height = kOtherCardHeight * sy;
    picture.moveTo(rowLeft + k * step, player.PlayY);
    picture.visible = true;
    ctx.MainForm.bringToFront(picture);
    RecordInTrick(ctx.table, position, k, slot);
  }
  SetTrickCounts(ctx.table, position, n);
  ShowFan(ctx, position);
}

void PutOnTable(TableContext& ctx, int position, const std::vector<wire::CardFace>& cards) {
  if (position == 0) {
    ShowUsersCards(ctx, cards);
  } else {
    ShowOthersCards(ctx, position, cards);
  }
}

// The cards of the trick from the history row `from` on, at every position, count for the
// side that collects points: fives 5, tens and kings 10, each shown in the points row.
void CountTrickPoints(TableContext& ctx, int from) {
  RulesState& r = ctx.rules;
  MainFormModel& form = ctx.MainForm;
  for (int q = 0; q < 4; ++q) {
    for (int i = from; i < HistoryCount(r, q); ++i) {
      const auto row = static_cast<std::size_t>(i);
      const auto p = static_cast<std::size_t>(q);
      const CardValue card = MakeCard(r.g_iPlayedSuit[row][p], r.g_iPlayedRank[row][p], 0);
      const int worth = CardPoints(card);
      if (worth == 0) continue;
      ui::Element& picture = form.imgDeFen[r.g_iPointCardCount];
      LoadPicture(ctx, picture, At(ctx.media.pictures.cardFaces, FaceCode(card), "the card faces"));
      picture.visible = true;
      form.bringToFront(picture);
      ++r.g_iPointCardCount;
      r.g_iPointsWon = static_cast<std::int16_t>(r.g_iPointsWon + worth);
    }
  }
  const Text points = fromUtf8(std::to_string(r.g_iPointsWon));
  ctx.frmMingXi.lbMingXi[2].text = points;
  form.labScore.text = u"总分：" + points;
  form.labScore.visible = true;
  form.bringToFront(form.labScore);
  ShowTableStatus(ctx);
}

// The hand row laid out again centred on the user's play anchor, and sorted.
void LayOutAndSortHand(TableContext& ctx) {
  RulesState& r = ctx.rules;
  const PlayerRecord& me = r.g_Players[0];
  const int c = me.CardCount;
  for (int f = 0; f < c; ++f)
    ctx.MainForm.cardImage0[me.Cards[static_cast<std::size_t>(f)].Slot].left =
        PlayRowLeft(ctx, me.PlayX, c, f);
  if (r.g_bKittyTrump) {
    SortHandKittyTrump(ctx, c);
  } else {
    SortHand(ctx, c);
  }
}

// The returned cards of the user's failed throw go back into the hand, on the pictures the
// throw left on the table, and the hand is laid out and sorted again.
void ReturnToHand(TableContext& ctx, const wire::PlayTurn& turn) {
  RulesState& r = ctx.rules;
  PlayerRecord& me = r.g_Players[0];
  const std::vector<int> matches = MatchReturnedCards(RecordedPlay(r), turn.correction.returned);
  const std::size_t kept = turn.correction.forced.size();
  for (std::size_t m = 0; m < matches.size(); ++m) {
    const int slot = ctx.table.g_iPlayedSlots[kept + m];
    HandEntry& entry = At(me.Cards, me.CardCount, "the cards of a hand");
    entry.Value = r.playedCards[static_cast<std::size_t>(matches[m])];
    entry.Slot = static_cast<std::int16_t>(slot);
    ++me.CardCount;
    ctx.MainForm.cardImage0[slot].top = ctx.table.g_iHandTop;
  }
  LayOutAndSortHand(ctx);
}

// The server played other cards for the user than the user's waiting play (it did not
// take that play, and played for the user as its clock would): those cards go back into
// the hand, lowered, on the pictures they took to the table; the server's cards then leave
// the hand as any play the server makes for the user.
void TakeBackRecordedPlay(TableContext& ctx) {
  RulesState& r = ctx.rules;
  PlayerRecord& me = r.g_Players[0];
  const std::vector<HandEntry> hand = HandWithRecordedPlay(r, ctx.table);
  for (std::size_t i = static_cast<std::size_t>(me.CardCount); i < hand.size(); ++i) {
    me.Cards[i] = hand[i];
    ctx.MainForm.cardImage0[hand[i].Slot].top = ctx.table.g_iHandTop;
  }
  me.CardCount = static_cast<std::int16_t>(hand.size());
  r.playedCount = 0;
  SetTrickCounts(ctx.table, 0, 0);
  LayOutAndSortHand(ctx);
}

// The server refused a throw: everybody reads so for two seconds, then only the forced
// cards stay on the table, as the trick's lead when the throw led it.
void ReplaceFailedThrow(TableContext& ctx, int position, const wire::PlayTurn& turn,
                        int historyBefore) {
  RulesState& r = ctx.rules;
  ShowWaitNotice(ctx, NameAt(ctx, position) + u"甩牌失败，自动出小！", u"");
  WaitMs(ctx, kFailedThrowNoticeMs);
  HideWaitNotice(ctx);

  const std::vector<wire::CardFace>& forced = turn.correction.forced;
  const int kept = static_cast<int>(forced.size());
  const int n = static_cast<int>(turn.cards.size());
  if (ctx.hand.g_iPlayNo == kLeadPlay) {
    SetLead(r, kept, turn.forcedSuit, turn.forcedIsTrump == 1);
    SetLeadKeys(r, forced);
  }

  SetHistoryCount(r, position, historyBefore);
  for (const wire::CardFace& card : forced) AppendToHistory(r, position, card);

  ui::Family& family = ctx.MainForm.cardImagesAt(position);
  const auto p = static_cast<std::size_t>(position);
  for (int k = 0; k < n; ++k) {
    const int slot = ctx.table.g_iTrickSlots[static_cast<std::size_t>(k)][p];
    if (k < kept) {
      ShowCardFace(ctx, position, slot, FaceOf(forced[static_cast<std::size_t>(k)]));
    } else {
      family[slot].visible = false;
    }
  }
  SetTrickCounts(ctx.table, position, kept);

  if (position == 0) {
    ReturnToHand(ctx, turn);
    return;
  }
  PlayerRecord& player = r.g_Players[p];
  std::int16_t& base = ctx.table.g_iOppPlayBase[p - 1];
  player.CardCount = static_cast<std::int16_t>(player.CardCount + (n - kept));
  base = static_cast<std::int16_t>(base - (n - kept));
  ShowFan(ctx, position);
}

}  // namespace

bool ReplacesUsersPlay(const TableContext& ctx, const wire::PlayTurn& turn) {
  const RulesState& r = ctx.rules;
  return !turn.cards.empty() && ScreenPositionOfSeat(r, turn.player) == 0 && r.playedCount > 0 &&
         !IsRecordedPlay(r, turn.cards);
}

void CheckPlay(const TableContext& ctx, const wire::PlayTurn& turn) {
  const RulesState& r = ctx.rules;
  const int position = ScreenPositionOfSeat(r, turn.player);
  const int n = static_cast<int>(turn.cards.size());
  if (n == 0) return;
  CheckFaces(turn.cards);
  CheckFaces(turn.correction.forced);
  CheckedCount(HistoryCount(r, position) + n, kHistoryCards, "a position's played cards");
  const bool failedThrow = turn.status == wire::PlayTurn::kFailedThrow;
  if (position == 0) {
    // The server shows the user's play back: the cards the user sent, no more, no fewer;
    // or, with no play sent, the cards it played for the user, which the hand must hold.
    // Other cards than a play waiting for its echo: the server did not take that play and
    // played for the user instead, from the hand with the waiting play back in it.
    std::vector<CardValue> played(RecordedPlay(r).begin(), RecordedPlay(r).end());
    if (r.playedCount == 0 || !IsRecordedPlay(r, turn.cards)) {
      played.clear();
      for (const SelectedCard& card : FindInHand(HandWithRecordedPlay(r, ctx.table), turn.cards))
        played.push_back(card.value);
    }
    if (failedThrow) {
      MatchReturnedCards(played, turn.correction.returned);
      CheckedCount(
          r.g_Players[0].CardCount + static_cast<long long>(turn.correction.returned.size()),
          kMaxHand, "the cards of a hand");
    }
    return;
  }
  const PlayerRecord& player = r.g_Players[static_cast<std::size_t>(position)];
  if (n > static_cast<int>(HeldCards(player).size()))
    throw RunTimeError("a play of " + std::to_string(n) + " cards by a player who holds " +
                       std::to_string(player.CardCount));
  CheckedCount(ctx.table.g_iOppPlayBase[static_cast<std::size_t>(position - 1)] + n, kMaxHand,
               "the cards of a hand");
}

void ShowPlay(TableContext& ctx, const wire::PlayTurn& turn) {
  CheckPlay(ctx, turn);
  RulesState& r = ctx.rules;
  const int position = ScreenPositionOfSeat(r, turn.player);
  const bool leadPlay = ctx.hand.g_iPlayNo == kLeadPlay;
  if (ReplacesUsersPlay(ctx, turn)) TakeBackRecordedPlay(ctx);
  if (position == 0 && r.playedCount == 0) {
    TakePlayFromHand(ctx, FindInHand(HeldCards(r.g_Players[0]), turn.cards));
    for (int i = 0; i < 2; ++i) {  // as the user's own play puts them away
      ctx.MainForm.Operation[i].enabled = false;
      ctx.MainForm.Operation[i].visible = false;
    }
  }

  if (leadPlay) SetLead(r, static_cast<int>(turn.cards.size()), turn.suit, turn.isTrump == 1);
  if (r.g_bTrumpSuitKnown && r.g_iLeadSuit == r.g_iTrumpSuit) r.g_bLeadIsTrump = true;
  PlayWave(ctx, "pk/sys070.wav");

  const int historyBefore = HistoryCount(r, position);
  for (const wire::CardFace& card : turn.cards) AppendToHistory(r, position, card);
  if (leadPlay) SetLeadKeys(r, turn.cards);
  PutOnTable(ctx, position, turn.cards);

  if (turn.status == wire::PlayTurn::kFailedThrow) {
    ReplaceFailedThrow(ctx, position, turn, historyBefore);
  } else if (turn.trickPoints != 0) {
    CountTrickPoints(ctx, historyBefore);
  }
  // The user's play has come back; the next one starts a new record.
  if (position == 0) r.playedCount = 0;
}

}  // namespace quorral
