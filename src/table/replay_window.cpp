/*
 * Builds and drives the replay window. The ReplayModel constructor places every element once.
 * After that, all drawing is done by ShowReplayStep, which clears the trick area and redraws it
 * from ctx.replay's shownHand and shownTricks. OpenReplay reads the file on first use, fills the
 * hand chooser and picks the hand to show. The step functions and ChooseReplayHand only change
 * those two numbers and redraw, leaving the range checks to ShowReplayStep's clamp, and
 * OnReplayMouse routes clicks to them.
 */
#include "table/replay_window.h"

#include <algorithm>
#include <string>

#include "media/picture_catalogue.h"
#include "media/picture_loader.h"
#include "media/result_windows.h"
#include "media/window_conventions.h"
#include "rules/card.h"
#include "table/rank_text.h"
#include "table/replay_file.h"
#include "table/table_context.h"

namespace quorral {

using ui::ElementKind;

namespace {

// The window shares the score board's size and ground; the trick area is right of the
// hand chooser, its middle at kAreaMiddle.
constexpr double kWidth = 660, kHeight = 480;
// kAreaMiddle is 410, the x on which the user's and the partner's plays and the hand row are
// centred.
constexpr double kAreaLeft = 176, kAreaRight = 644, kAreaMiddle = (kAreaLeft + kAreaRight) / 2;
constexpr double kPlayWidth = 45, kPlayHeight = 60, kPlayStep = 14;
constexpr double kHandWidth = 40, kHandHeight = 53, kHandStep = 17;
// The top of each position's play row, by screen position: the user, left, across, right.
constexpr double kPlayTops[4] = {238, 150, 62, 150};
constexpr double kHandTop = 328;
constexpr ui::Rgb kButtonFace{238, 226, 196};
// Names and notes on the felt.
constexpr ui::Rgb kFeltInk{255, 244, 200};
// A step button with nowhere to go.
constexpr ui::Rgb kGreyInk{160, 150, 140};
constexpr ui::Rgb kThrowInk{255, 190, 60};

Text Decimal(long long number) {
  return fromUtf8(std::to_string(number));
}

int FaceOf(const CardFace& card) {
  return FaceCode(MakeCard(card.suit, card.rank, 0));
}

void ShowCard(TableContext& ctx, ui::Element& picture, const CardFace& card) {
  picture.stretch = true;
  LoadPicture(ctx, picture, At(ctx.media.pictures.cardFaces, FaceOf(card), "the card faces"));
  picture.visible = true;
}

// A row of cards from `left`, each over the one before.
void LayCards(TableContext& ctx, const ui::Family& family, const std::vector<CardFace>& cards,
              double left, double top, double width, double height, double step) {
  // With more cards than pictures, the row is cut at the picture count. Pictures past the cards
  // are hidden, so no part of a longer earlier row stays on screen.
  const int shown = std::min<int>(static_cast<int>(cards.size()), family.size());
  for (int k = 0; k < family.size(); ++k) {
    ui::Element& picture = family[k];
    if (k >= shown) {
      picture.visible = false;
      continue;
    }
    picture.place(left + k * step, top, width, height);
    // z rises with k, so each card lies over the one before it.
    picture.z = k;
    ShowCard(ctx, picture, cards[static_cast<std::size_t>(k)]);
  }
}

double RowWidth(std::size_t count, double width, double step) {
  // Example: three play cards give 2 × 14 + 45 = 73.
  return count == 0 ? 0 : (static_cast<double>(count) - 1) * step + width;
}

// Where a position's play starts: the user and the partner centred, left and right at
// the area's edges, as on the table.
double PlayLeft(int position, std::size_t count) {
  // With three cards (a row of 73), the user or partner starts at 410 − 36.5 = 373.5, the left
  // position at 184, and the right at 644 − 8 − 73 = 563.
  const double row = RowWidth(count, kPlayWidth, kPlayStep);
  switch (position) {
    case 1: return kAreaLeft + 8;
    case 3: return kAreaRight - 8 - row;
    default: return kAreaMiddle - row / 2;
  }
}

Text HandRow(const ReplayHand& hand) {
  return u"#" + Decimal(hand.sequence) + u"  打" + RankText(hand.trumpRank) + u"  " +
         Decimal(hand.totalPoints) + u"分";
}

Text TrumpText(const ReplayHand& hand) {
  static const char16_t* const kSuitNames[4] = {u"方块", u"梅花", u"红桃", u"黑桃"};
  Text text = u"打" + RankText(hand.trumpRank) + u"  主：";
  if (hand.trumpSuit == 0) return text + u"无主";
  // SeatIndex turns the suit bit into an index that picks one of the four names.
  return text + kSuitNames[SeatIndex(hand.trumpSuit)];
}

Text CoinText(std::int64_t coins) {
  // Only positive amounts get a plus: to_string gives negatives their minus and 0 gets no sign, so
  // -30 shows as "-30金币".
  return (coins > 0 ? u"+" : u"") + Decimal(coins) + u"金币";
}

void ClearTrickArea(ReplayModel& window) {
  // Everything a step draws is hidden or emptied first, so nothing of an earlier hand or trick
  // stays.
  for (int p = 0; p < 4; ++p) {
    for (ui::Element* card : window.plays(p)) card->visible = false;
    window.lbThrow[p].visible = false;
    window.lbName[p].text.clear();
  }
  for (ui::Element* card : window.handCard) card->visible = false;
  window.lbTrick.text.clear();
  window.lbPoints.text.clear();
  window.lbTrump.text.clear();
  window.lbResult.text.clear();
  // The step buttons stay disabled unless a hand is shown.
  for (ui::Element* button : window.cmdStep) button->enabled = false;
}

// Draws the hand and trick the state names.
void ShowReplayStep(TableContext& ctx) {
  ReplayModel& window = ctx.Replay;
  ReplayState& s = ctx.replay;
  ClearTrickArea(window);
  // With no hand to show, the felt says why: a file that was ignored, or no hand yet.
  const bool noHand = s.shownHand < 0 || s.shownHand >= static_cast<int>(s.hands.size());
  window.lbNotice.visible = noHand;
  // The notice text is set either way, but it is shown only when there is no hand.
  window.lbNotice.text = s.fault.empty() ? Text(u"还没有可回放的牌局。") : s.fault;
  if (noHand) return;
  const ReplayHand& hand = s.hands[static_cast<std::size_t>(s.shownHand)];
  const int tricks = static_cast<int>(hand.tricks.size());
  // Clamps steps that ran past either end. With 13 tricks, ReplayToEnd's 40 becomes 13, and a step
  // back from 1 gives 0, which is raised to 1. A hand without tricks gives 0.
  s.shownTricks = std::clamp(s.shownTricks, std::min(1, tricks), tricks);
  window.lstHands.selected = s.shownHand;

  for (int p = 0; p < 4; ++p)
    window.lbName[p].text = hand.names[static_cast<std::size_t>(p)].empty()
                                ? Text(u"-")
                                : hand.names[static_cast<std::size_t>(p)];
  window.lbTrump.text = TrumpText(hand);

  // 0-based; it is -1 only for a hand without tricks, and then no trick is drawn.
  const int trick = s.shownTricks - 1;
  if (trick >= 0) {
    const ReplayTrick& shown = hand.tricks[static_cast<std::size_t>(trick)];
    for (const ReplayPlay& play : shown.plays) {
      // Each play goes into its own position's picture family at that position's row top.
      LayCards(ctx, window.plays(play.position), play.cards,
               PlayLeft(play.position, play.cards.size()), kPlayTops[play.position], kPlayWidth,
               kPlayHeight, kPlayStep);
      if (play.failedThrow) window.lbThrow[play.position].visible = true;
    }
    window.lbTrick.text = u"第 " + Decimal(s.shownTricks) + u" / " + Decimal(tricks) + u" 墩";
    window.lbPoints.text = u"得分：" + Decimal(shown.pointsAfter);
  }
  // The hand as it stood when the shown trick opened; for a hand without tricks, the whole hand at
  // the start of the play.
  const std::vector<CardFace> held = UsersHandAtTrick(hand, std::max(trick, 0));
  LayCards(ctx, window.handCard, held,
           kAreaMiddle - RowWidth(held.size(), kHandWidth, kHandStep) / 2, kHandTop, kHandWidth,
           kHandHeight, kHandStep);

  // The result shows only at the last trick, and at once for a hand without tricks; coins[0] is
  // the user's line.
  if (s.shownTricks == tricks)
    window.lbResult.text =
        u"总分：" + Decimal(hand.totalPoints) + u"    本局：" + CoinText(hand.coins[0]);
  // Back needs a trick before the shown one; forward and to-end need one after it.
  window.cmdStep[0].enabled = s.shownTricks > 1;
  window.cmdStep[1].enabled = s.shownTricks < tricks;
  window.cmdStep[2].enabled = s.shownTricks < tricks;
  // Disabled buttons are greyed, matching OnReplayMouse, which ignores them.
  for (ui::Element* button : window.cmdStep)
    button->foreColor = button->enabled ? kResultInk : kGreyInk;
}

void FillChooser(TableContext& ctx) {
  ui::Element& list = ctx.Replay.lstHands;
  list.clearRows();
  for (const ReplayHand& hand : ctx.replay.hands) list.addRow(HandRow(hand));
}

int IndexOfSequence(const ReplayState& s, std::uint32_t sequence) {
  // Returns the first hand with that sequence, or -1 when none has it.
  for (std::size_t i = 0; i < s.hands.size(); ++i)
    if (s.hands[i].sequence == sequence) return static_cast<int>(i);
  return -1;
}

}  // namespace

ReplayModel::ReplayModel()
    : WindowModel("Replay"),
      lstHands(add("lstHands", 0, ElementKind::ListBox)),
      lbName(addFamily("lbName", 4, ElementKind::Label)),
      cardPlay0(addFamily("cardPlay0", kReplayPlayCards, ElementKind::Picture)),
      cardPlay1(addFamily("cardPlay1", kReplayPlayCards, ElementKind::Picture)),
      cardPlay2(addFamily("cardPlay2", kReplayPlayCards, ElementKind::Picture)),
      cardPlay3(addFamily("cardPlay3", kReplayPlayCards, ElementKind::Picture)),
      lbThrow(addFamily("lbThrow", 4, ElementKind::Label)),
      handCard(addFamily("handCard", kMaxReplayCards, ElementKind::Picture)),
      lbTrick(add("lbTrick", 0, ElementKind::Label)),
      lbPoints(add("lbPoints", 0, ElementKind::Label)),
      lbTrump(add("lbTrump", 0, ElementKind::Label)),
      lbResult(add("lbResult", 0, ElementKind::Label)),
      lbNotice(add("lbNotice", 0, ElementKind::Label)),
      cmdStep(addFamily("cmdStep", 3, ElementKind::Label)),
      Image1(addFamily("Image1", 2, ElementKind::Picture)) {
  caption = u"回放";
  width = kWidth;
  height = kHeight;
  background = design::kReplayWindow;
  // Every element starts visible in the result ink; those that must start hidden or in another
  // colour are changed below.
  for (ui::Element& element : elements()) {
    element.foreColor = kResultInk;
    element.visible = true;
  }
  lstHands.place(10, 40, 156, 424);
  lstHands.transparentBack = false;
  lstHands.backColor = ui::Rgb{252, 246, 232};
  // Names under (the user) or over each play.
  const double nameLefts[4] = {kAreaMiddle - 60, kAreaLeft + 8, kAreaMiddle - 60, kAreaRight - 128};
  const double nameTops[4] = {302, 128, 40, 128};
  for (int p = 0; p < 4; ++p) {
    lbName[p].place(nameLefts[p], nameTops[p], 120, 18);
    lbName[p].foreColor = kFeltInk;
    // The throw mark sits on the far side of the play from the name: above the user's cards, below
    // the others' cards.
    lbThrow[p].place(nameLefts[p], nameTops[p] + (p == 0 ? -82 : 82), 120, 18);
    lbThrow[p].text = u"甩牌失败";
    lbThrow[p].foreColor = kThrowInk;
    lbThrow[p].bold = true;
    lbThrow[p].visible = false;
  }
  for (int p = 0; p < 4; ++p)
    for (ui::Element* card : plays(p)) card->visible = false;
  for (ui::Element* card : handCard) card->visible = false;
  lbTrick.place(kAreaLeft, 392, 140, 20);
  lbPoints.place(kAreaLeft + 150, 392, 120, 20);
  lbTrump.place(kAreaLeft + 280, 392, 180, 20);
  lbResult.place(kAreaLeft, 452, 460, 20);
  // In the middle of the felt: shown only while there is no hand to show.
  lbNotice.place(kAreaLeft + 16, 170, kAreaRight - kAreaLeft - 32, 60);
  lbNotice.foreColor = kFeltInk;
  const char16_t* const stepTexts[3] = {u"  上一墩", u"  下一墩", u"  到最后"};
  for (int i = 0; i < 3; ++i) {
    ui::Element& button = cmdStep[i];
    // The buttons sit at x 270, 370 and 470, each 80 wide.
    button.place(kAreaMiddle - 140 + i * 100, 420, 80, 20);
    button.text = stepTexts[i];
    button.transparentBack = false;
    button.backColor = kButtonFace;
    button.enabled = false;
  }
  // The score board's ground draws the bar and the cross in these corners.
  Image1[0].place(592, 8, 25, 25);
  Image1[1].place(616, 8, 25, 25);
}

const ui::Family& ReplayModel::plays(int position) const {
  // Any position other than 0, 1 or 2 gives the right-hand family.
  switch (position) {
    case 0: return cardPlay0;
    case 1: return cardPlay1;
    case 2: return cardPlay2;
    default: return cardPlay3;
  }
}

void EnsureReplaysRead(TableContext& ctx) {
  ReplayState& s = ctx.replay;
  if (s.fileRead) return;
  // Marked as read before reading, so a missing, unreadable or faulty file is tried only once per
  // run.
  s.fileRead = true;
  const std::string path = ReplayFilePath(ctx);
  if (path.empty()) return;
  ReplayFileRead read = ReadReplayFile(path);
  switch (read.outcome) {
    case ReplayFileRead::Outcome::Missing: return;
    case ReplayFileRead::Outcome::Read: s.hands = std::move(read.hands); return;
    case ReplayFileRead::Outcome::Faulty:
      s.fault = u"回放文件 " + fromUtf8(path) + u" 已损坏或不是回放文件（" + fromUtf8(read.why) +
                u"），未使用。";
      // The file is left on disk and its hands are not used; the notice names its path and the
      // reason.
      s.faultyFileOnDisk = true;
      return;
  }
}

void OpenReplay(TableContext& ctx, int handNo) {
  ReplayModel& window = ctx.Replay;
  ReplayState& s = ctx.replay;
  EnsureReplaysRead(ctx);
  // Opaque, unlike the result windows: the cards of the table must not show through the
  // cards of the replay.
  FillChooser(ctx);
  const auto found = s.sequenceOfHandNo.find(handNo);
  const int index = found == s.sequenceOfHandNo.end() ? -1 : IndexOfSequence(s, found->second);
  // A hand of the tally that was not recorded, or is no longer in the file, falls back to the
  // newest hand, or to -1 when the file holds none.
  s.shownHand = index >= 0 ? index : static_cast<int>(s.hands.size()) - 1;
  s.shownTricks = 1;
  // Scrolls the chooser so that the shown hand sits at most ten rows below the top.
  window.lstHands.topRow = std::max(0, s.shownHand - 10);
  ShowReplayStep(ctx);
  CentreOverTable(ctx, window);
  window.visible = true;
}

void HideReplay(TableContext& ctx) {
  ctx.Replay.visible = false;
}

void ReplayStepBack(TableContext& ctx) {
  // No bound is checked here; ShowReplayStep clamps the count.
  --ctx.replay.shownTricks;
  ShowReplayStep(ctx);
}

void ReplayStepForward(TableContext& ctx) {
  ++ctx.replay.shownTricks;
  ShowReplayStep(ctx);
}

void ReplayToEnd(TableContext& ctx) {
  // ShowReplayStep lowers this to the hand's trick count when the hand has fewer tricks.
  ctx.replay.shownTricks = kMaxReplayTricks;
  ShowReplayStep(ctx);
}

void ChooseReplayHand(TableContext& ctx, int index) {
  // Out-of-range indices are ignored, and the shown hand stays as it is.
  if (index < 0 || index >= static_cast<int>(ctx.replay.hands.size())) return;
  ctx.replay.shownHand = index;
  ctx.replay.shownTricks = 1;
  ShowReplayStep(ctx);
}

void OnReplayMouse(TableContext& ctx, const MouseEvent& event) {
  ReplayModel& window = ctx.Replay;
  if (event.family == "window") {
    // A press on the background starts a drag; other background events do nothing.
    if (event.kind == MouseEvent::Kind::Down) DragByBackground(window, event.button);
    return;
  }
  if (event.family == "lstHands") {
    // The chooser's selected row is read when the click arrives.
    if (event.kind == MouseEvent::Kind::Click) ChooseReplayHand(ctx, window.lstHands.selected);
    return;
  }
  if (event.kind != MouseEvent::Kind::Click) return;
  if (event.family == "Image1") {
    HideReplay(ctx);
  } else if (event.family == "cmdStep") {
    // A greyed step button does nothing.
    if (!window.cmdStep[event.index].enabled) return;
    switch (event.index) {
      case 0: ReplayStepBack(ctx); return;
      case 1: ReplayStepForward(ctx); return;
      default: ReplayToEnd(ctx); return;
    }
  }
}

}  // namespace quorral
