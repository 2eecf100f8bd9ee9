#include "session/replay_recorder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "chat/chat_display.h"
#include "rules/seat_position.h"
#include "session/session_context.h"
#include "table/replay_file.h"
#include "table/replay_window.h"

namespace quorral {
namespace {

constexpr int kFullDeal = 12;
constexpr int kTrickPlays = 4;

CardFace FaceOfValue(CardValue value) {
  return CardFace{static_cast<std::uint8_t>(CardRank(value)),
                  static_cast<std::uint8_t>(CardSuit(value))};
}

std::vector<CardFace> Faces(const std::vector<std::uint32_t>& values) {
  std::vector<CardFace> faces;
  for (const std::uint32_t value : values)
    faces.push_back(FaceOfValue(static_cast<CardValue>(value)));
  return faces;
}

bool AllCards(const std::vector<CardFace>& cards) {
  return std::all_of(cards.begin(), cards.end(), IsReplayCard);
}

// A hand the format cannot hold is not kept, rather than kept wrongly.
void Abandon(ReplayState& s) {
  s.recording.reset();
}

std::uint8_t PositionOf(SessionContext& ctx, int seat) {
  return static_cast<std::uint8_t>(ScreenPositionOfSeat(ctx.rules, seat));
}

// The user's cards when the play begins: those held, and those of the user's play in this
// very message, which the hand no longer holds.
void TakePlayHand(SessionContext& ctx, const wire::PlayTurn& message, ReplayHand& hand) {
  ReplayState& s = ctx.replay;
  s.playHandTaken = true;
  for (const HandEntry& entry : HeldCards(ctx.rules.g_Players[0]))
    hand.playHand.push_back(FaceOfValue(entry.Value));
  if (!message.cards.empty() && PositionOf(ctx, message.player) == 0) {
    const auto& played =
        message.status == wire::PlayTurn::kFailedThrow ? message.correction.forced : message.cards;
    hand.playHand.insert(hand.playHand.end(), played.begin(), played.end());
  }
}

// Keeps the settled hand: read the file first if this run has not, add the hand, drop the
// oldest beyond the limit, write. A damaged file is moved aside before the first write, so
// the user can still look at it.
void KeepHand(SessionContext& ctx, ReplayHand hand) {
  ReplayState& s = ctx.replay;
  EnsureReplaysRead(ctx);
  const std::uint32_t last = s.hands.empty() ? 0 : s.hands.back().sequence;
  hand.sequence = last + 1;
  s.sequenceOfHandNo[ctx.media.g_iHandNo] = hand.sequence;
  s.hands.push_back(std::move(hand));
  if (s.hands.size() > static_cast<std::size_t>(kMaxReplayHands)) {
    s.hands.erase(s.hands.begin(), s.hands.end() - kMaxReplayHands);
    if (s.shownHand >= 0) s.shownHand = std::max(-1, s.shownHand - 1);
  }
  const std::string path = ReplayFilePath(ctx);
  if (path.empty()) return;
  if (s.faultyFileOnDisk) {
    std::error_code ignored;  // the new file is written either way
    std::filesystem::rename(path, path + ".bad", ignored);
    s.faultyFileOnDisk = false;
  }
  // A file that cannot be written only loses the replay; the game goes on.
  WriteReplayFile(path, s.hands);
}

}  // namespace

void RecordForReplay(SessionContext& ctx, const wire::Deal& message) {
  ReplayState& s = ctx.replay;
  if (message.cardCount < kFullDeal) return;  // a re-deal of a few cards is the same hand
  EnsureReplaysRead(ctx);
  // No hand settled since the user sat down: the tally's numbers start again.
  if (ctx.media.g_iHandNo == 0) s.sequenceOfHandNo.clear();
  if (!s.fault.empty() && !s.faultNoticed) {
    s.faultNoticed = true;
    ShowInSystemLines(ctx, s.fault);
    AddToChatHistory(ctx, s.fault);
  }
  ReplayHand hand;
  hand.trumpRank = static_cast<std::uint8_t>(std::clamp<int>(message.rankPlayed, 2, 14));
  hand.dealer = message.dealer == 0 ? 4 : PositionOf(ctx, message.dealer);
  for (std::size_t p = 0; p < 4; ++p) hand.names[p] = ctx.seating.profiles[p].displayName;
  hand.dealt = Faces(message.cards);
  if (!AllCards(hand.dealt) || hand.dealt.size() > static_cast<std::size_t>(kMaxReplayCards))
    return Abandon(s);
  s.recording = std::move(hand);
  s.openTrick = {};
  s.playHandTaken = false;
  s.tallyAtDeal = ctx.media.g_curTally;
}

void RecordForReplay(SessionContext& ctx, const wire::TrumpCall& message) {
  ReplayState& s = ctx.replay;
  if (!s.recording) return;
  if (message.subKind != wire::TrumpCall::Call && message.subKind != wire::TrumpCall::Counter &&
      message.subKind != wire::TrumpCall::KittyTrump)
    return;
  std::vector<ReplayEvent>& events = s.recording->events;
  if (events.size() >= static_cast<std::size_t>(kMaxReplayEvents)) return Abandon(s);
  events.push_back(
      {static_cast<ReplayEventKind>(message.subKind), PositionOf(ctx, message.player)});
}

void RecordForReplay(SessionContext& ctx, const wire::Kitty& message) {
  ReplayState& s = ctx.replay;
  if (!s.recording) return;
  std::vector<ReplayEvent>& events = s.recording->events;
  if (events.size() >= static_cast<std::size_t>(kMaxReplayEvents)) return Abandon(s);
  const std::uint8_t taker = PositionOf(ctx, message.taker);
  events.push_back({ReplayEventKind::TookKitty, taker});
  if (taker == 0) {
    s.recording->kitty = Faces(message.cards);
    if (!AllCards(s.recording->kitty) ||
        s.recording->kitty.size() > static_cast<std::size_t>(kMaxReplayKitty))
      return Abandon(s);
  }
}

void RecordForReplay(SessionContext& ctx, const wire::PlayTurn& message) {
  ReplayState& s = ctx.replay;
  if (!s.recording) return;
  ReplayHand& hand = *s.recording;
  if (!s.playHandTaken) {
    TakePlayHand(ctx, message, hand);
    if (hand.playHand.size() > static_cast<std::size_t>(kMaxReplayCards) ||
        !AllCards(hand.playHand))
      return Abandon(s);
  }
  if (message.cards.empty()) return;

  ReplayPlay play;
  play.position = PositionOf(ctx, message.player);
  play.trickPoints = message.trickPoints != 0;
  if (message.status == wire::PlayTurn::kFailedThrow) {
    play.failedThrow = true;
    play.attempted = message.cards;
    play.cards = message.correction.forced;
  } else {
    play.cards = message.cards;
  }
  const auto fits = [](const std::vector<CardFace>& cards) {
    return cards.size() <= static_cast<std::size_t>(kMaxReplayCards) && AllCards(cards);
  };
  if (play.cards.empty() || !fits(play.cards) || !fits(play.attempted)) return Abandon(s);
  s.openTrick.plays.push_back(std::move(play));
  if (static_cast<int>(s.openTrick.plays.size()) < kTrickPlays) return;

  if (hand.tricks.size() >= static_cast<std::size_t>(kMaxReplayTricks)) return Abandon(s);
  s.openTrick.pointsAfter =
      static_cast<std::uint16_t>(std::clamp<int>(ctx.rules.g_iPointsWon, 0, kMaxReplayPoints));
  hand.tricks.push_back(std::move(s.openTrick));
  s.openTrick = {};
}

void RecordForReplay(SessionContext& ctx, const wire::HandResult& message) {
  ReplayState& s = ctx.replay;
  if (!s.recording) return;
  ReplayHand hand = std::move(*s.recording);
  s.recording.reset();
  // A trick the server settled short (the last one cut off) is still shown.
  if (!s.openTrick.plays.empty() &&
      hand.tricks.size() < static_cast<std::size_t>(kMaxReplayTricks)) {
    s.openTrick.pointsAfter =
        static_cast<std::uint16_t>(std::clamp<int>(ctx.rules.g_iPointsWon, 0, kMaxReplayPoints));
    hand.tricks.push_back(std::move(s.openTrick));
  }
  s.openTrick = {};
  if (hand.tricks.empty()) return;
  hand.trumpSuit = ctx.rules.g_bTrumpSuitKnown && IsSeatMask(ctx.rules.g_iTrumpSuit)
                       ? static_cast<std::uint8_t>(ctx.rules.g_iTrumpSuit)
                       : 0;
  hand.totalPoints =
      static_cast<std::uint16_t>(std::clamp<int>(ctx.hand.g_iTotalPoints, 0, kMaxReplayPoints));
  for (std::size_t p = 0; p < 4; ++p) hand.coins[p] = ctx.media.g_curTally[p] - s.tallyAtDeal[p];
  for (const wire::ResultBlock& block : message.players) {
    if (!IsSeatMask(block.seat & 0x0F)) continue;
    hand.outcome[PositionOf(ctx, block.seat & 0x0F)] = block.outcome;
  }
  KeepHand(ctx, std::move(hand));
}

}  // namespace quorral
