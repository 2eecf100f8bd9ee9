// Every play of a trick and whose turn is next: the final trump with the first of them,
// the finished trick leaving the table, the played cards, and the user's turn with its
// buttons, hint and play clock.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "base/checked_index.h"
#include "base/trace.h"
#include "base/waits.h"
#include "chat/chat_display.h"
#include "media/dialogs.h"
#include "media/picture_loader.h"
#include "rules/card.h"
#include "rules/hints.h"
#include "rules/seat_position.h"
#include "session/calling.h"
#include "session/handlers.h"
#include "session/session_context.h"
#include "table/actions.h"
#include "table/hand_display.h"
#include "table/hand_selection.h"
#include "table/markers.h"
#include "table/play_action.h"
#include "table/show_play.h"
#include "table/status_panel.h"
#include "table/trick_lists.h"
#include "table/turn_marks.h"

namespace quorral {

namespace {

constexpr std::uint8_t kNewTrick = 1;
constexpr std::uint8_t kFollow = 0;
constexpr std::uint8_t kFirstWithoutButtons = 10;
constexpr int kTrickCards = 4;  // plays in a complete trick
constexpr int kTrickStaysMs = 1000;
constexpr int kCardsPerHand = 12;  // what each player plays in a hand
constexpr int kPlaySeconds = 10;
constexpr ui::Rgb kGreen{0, 255, 0};
const Text kPlayReplacedLine = u"您的出牌未被服务器接受，已由系统代您出牌。";

constexpr bool IsSuitBit(int value) {
  return value == 1 || value == 2 || value == 4 || value == 8;
}

void ShowIndicatorFace(SessionContext& ctx, ui::Element& element, int faceCode) {
  if (!FaceCodeHasPicture(faceCode))
    throw RunTimeError("the trump indicator has no picture: face " + std::to_string(faceCode));
  LoadPicture(ctx, element, At(ctx.media.pictures.cardFaces, faceCode, "the card faces"));
  element.visible = true;
}

// The calling and the kitty are over once the tricks begin.
void CloseEarlierPhases(SessionContext& ctx) {
  ctx.hand.g_bMayPlay = false;
  ctx.session.g_bMyTurn = false;
  ctx.hand.g_bPlayButtons = false;
  ctx.session.callClockRunning = false;
  ctx.session.kittyClockRunning = false;
}

// The final trump: the hand sorted for it, and the indicator on the trump panel showing
// the trump card of the rank played, or the two jokers when no suit is trump.
// The ids of the cards the user holds, lowest first, for a trace line.
void TraceHand(const SessionContext& ctx, std::string_view what) {
  std::vector<int> ids;
  for (const HandEntry& entry : HeldCards(ctx.rules.g_Players[0]))
    ids.push_back(CardId(entry.Value));
  std::sort(ids.begin(), ids.end());
  std::string text = "ids=";
  for (std::size_t i = 0; i < ids.size(); ++i) text += (i ? "," : "") + std::to_string(ids[i]);
  Trace(ctx, what, text);
}

void ShowFinalTrump(SessionContext& ctx, const wire::PlayTurn& turn) {
  RulesState& r = ctx.rules;
  MainFormModel& form = ctx.MainForm;
  // Only a single suit bit names a suit; anything else leaves the jokers and the rank.
  r.g_iTrumpSuit = static_cast<std::int16_t>(IsSuitBit(turn.trumpSuit) ? turn.trumpSuit : 0);
  r.g_bTrumpSuitKnown = true;
  SortHand(ctx, r.g_Players[0].CardCount);

  ui::Element& first = form.imgXianShiDiPai[0];
  ui::Element& second = form.imgXianShiDiPai[1];
  if (r.g_iTrumpSuit != 0) {
    const int pictureSuit = r.g_iTrumpRank == 2 ? turn.shownTrumpSuit : r.g_iTrumpSuit;
    ShowIndicatorFace(ctx, first, FaceCode(MakeCard(pictureSuit, r.g_iTrumpRank, 0)));
    second.visible = false;
  } else {
    // In hand order: the big joker, then the small one over it.
    ShowIndicatorFace(ctx, first, FaceCode(MakeCard(0, kBigJoker, 0)));
    ShowIndicatorFace(ctx, second, FaceCode(MakeCard(0, kSmallJoker, 0)));
  }
  for (ui::Element* call : form.imgJiaoZhu) {
    call->visible = false;
    call->enabled = false;
  }
  for (ui::Element* speech : form.Speak) speech->visible = false;
  form.lab_JiShu.text = RankText(r.g_iTrumpRank);
  ShowTableStatus(ctx);
}

void StartPlayClock(SessionContext& ctx) {
  SessionState& s = ctx.session;
  s.g_iCountdown = static_cast<std::int16_t>(s.autoPlay || s.tableHidden ? 1 : kPlaySeconds);
  s.playClockRunning = true;
  s.playTicks = 0;
  ctx.MainForm.Number.text = fromUtf8(std::to_string(s.g_iCountdown));
  ctx.MainForm.Number.foreColor = kGreen;
  ShowClock(ctx);
}

void StartUsersTurn(SessionContext& ctx, const wire::PlayTurn& turn) {
  HandState& h = ctx.hand;
  RulesState& r = ctx.rules;
  SessionState& s = ctx.session;

  // The trick this play completed stays up for a moment before the user leads the next.
  if (h.g_iCardsOnTable >= kTrickCards) {
    WaitMs(ctx, kTrickStaysMs);
    ClearTableLists(ctx);
  }
  if (turn.status < kFirstWithoutButtons) {
    for (int i = 0; i < 2; ++i) {
      ctx.MainForm.Operation[i].visible = true;
      ctx.MainForm.Operation[i].enabled = true;
    }
    h.g_bPlayButtons = true;
    s.g_bAutoMoveDone = false;
  }
  r.g_iHintCount = 0;
  r.g_iHintCursor = 0;
  r.g_bHintExact = false;

  if (turn.status == kFollow || turn.status == wire::PlayTurn::kFailedThrow) {
    BuildHints(r);
    if (r.g_iHintCount == 1 && r.g_bHintExact) {
      // The only way to follow stands raised at once.
      LowerHand(ctx);
      RaiseSuggestion(ctx, 0);
      h.hintPreRaised = true;
    }
    if (TrickCount(r.g_iPlayedRank, 0) + r.g_iHintSize == kCardsPerHand) {
      // The user's last cards: nothing is left to choose.
      PressHintButton(ctx);
      s.g_bAutoMoveDone = true;
      PlaySelected(ctx);
    }
  }
  StartPlayClock(ctx);
}

}  // namespace

void OnPlayTurn(SessionContext& ctx, const wire::PlayTurn& turn) {
  HandState& h = ctx.hand;
  RulesState& r = ctx.rules;
  // The seats and the cards are checked before anything changes.
  const int next = ScreenPositionOfSeat(r, turn.next);
  CheckPlay(ctx, turn);

  CloseEarlierPhases(ctx);
  r.g_bLeadTurn = false;
  ctx.ChuPai.visible = false;

  if (turn.status == kNewTrick) {
    r.g_bLeadTurn = true;
    h.g_iPlayNo = 0;
    r.g_iHintSize = 0;
    r.g_iLeadKeys.fill(0);
  }
  HideWaitNotice(ctx);
  ++h.g_iPlayNo;

  if (turn.hasFinalTrump == 1) ShowFinalTrump(ctx, turn);

  PlaceClock(ctx, ClockPhase::Play, next);
  if (next == 0) {
    ctx.session.g_bMyTurn = true;
    h.g_bMayPlay = true;
  }

  // A last-trick view still up ends, with its winner's mark; a complete trick leaves the
  // table.
  HideTrickCards(ctx, ctx.table.g_iOlderTrickSlots);
  HideTrickCards(ctx, ctx.table.g_iPrevTrickSlots);
  ClearTrickWinnerMark(ctx);
  if (h.g_iCardsOnTable >= kTrickCards) ClearTableLists(ctx);

  if (!turn.cards.empty()) {
    const bool replaced = ReplacesUsersPlay(ctx, turn);
    ShowPlay(ctx, turn);
    if (replaced) {
      // The user's cards are back in the hand; say why the table shows others.
      ShowInSystemLines(ctx, kPlayReplacedLine);
      AddToChatHistory(ctx, kPlayReplacedLine);
      TraceHand(ctx, "play replaced; holds");
    }
    ++h.g_iCardsOnTable;
    // The fourth play: the server names the trick's winner as the one to lead next.
    if (turn.status == kNewTrick && h.g_iCardsOnTable >= kTrickCards) {
      ctx.table.trickWinner = static_cast<std::int16_t>(next);
      MarkTrickWinner(ctx, ctx.table.g_iLastTrickSlots, next);
    }
  }

  if (next == 0) StartUsersTurn(ctx, turn);
}

}  // namespace quorral
