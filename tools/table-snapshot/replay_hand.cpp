/*
 * Plays one short hand through the client's own packet handlers so the replay window has a
 * recorded hand to open. PlaySampleReplayHand seats the players, dispatches a deal and waits for
 * its animation, then sends the trump call, the kitty and the first turn. Each trick is built from
 * UserPlays for the user's card and PlayPacket for the other seats, and ResultPacket settles the
 * hand. Every packet goes through Dispatch, so each step runs as one platform delivery and throws
 * if the client has ended. The replay is then opened and stepped, and the run fails if no hand was
 * recorded.
 */
#include "replay_hand.h"

#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "link/messages.h"
#include "link/packet.h"
#include "rules/card.h"
#include "sample_entries.h"
#include "session/dispatcher.h"
#include "table/play_buttons.h"
#include "table/replay_window.h"

namespace quorral {

namespace {

// Seat masks: the user at seat 1; the play goes user, left, across, right.
constexpr std::uint8_t kUser = 1, kLeft = 2, kTop = 4, kRight = 8;
constexpr int kDiamonds = 1, kClubs = 2, kHearts = 4, kSpades = 8;
constexpr int kRankPlayed = 2;

const std::array<CardValue, 12> kHand = {
    MakeCard(kSpades, 14, 1), MakeCard(kClubs, 9, 2),     MakeCard(kHearts, 12, 3),
    MakeCard(kSpades, 13, 4), MakeCard(kDiamonds, 13, 5), MakeCard(kHearts, 9, 6),
    MakeCard(kClubs, 5, 7),   MakeCard(kSpades, 4, 8),    MakeCard(kDiamonds, 3, 9),
    MakeCard(kHearts, 3, 10), MakeCard(kDiamonds, 6, 11), MakeCard(kClubs, 11, 12)};

// Upper bound, in milliseconds, on the wait for the deal animation.
constexpr int kLimitMs = 10000;

// One turn as the server reports it: who played, whose turn is next, and the cards. `cards` must
// not be empty, since PlayPacket reads its front for the suit byte.
struct Play {
  std::uint8_t player, next;
  std::vector<CardValue> cards;
  std::uint8_t status = 0;  // 1: a new trick next
  // Sent as byte 10, 1 when set; the file sets it only on the last play of each trick.
  bool points = false;
  std::vector<CardValue> forced{};  // a failed throw: the card played instead
};

// Builds a PlayTurn packet from the header bytes, then writes each card as a rank and suit pair
// from offset 22. A non-empty `forced` puts kFailedThrow in the status byte and adds a second card
// list from offset 144.
Packet PlayPacket(const Context& ctx, const Play& play) {
  const bool failed = !play.forced.empty();
  Packet packet = ServerPacket(ctx, wire::Received::PlayTurn,
                               {{6, play.player},
                                {8, play.next},
                                {10, Byte(play.points ? 1 : 0)},
                                {15, failed ? wire::PlayTurn::kFailedThrow : play.status},
                                {17, Byte(play.cards.size())},
                                {18, 1},
                                {19, Byte(CardSuit(play.cards.front()))}});
  // Card k takes bytes 22+2k and 23+2k, so two cards fill 22 to 25.
  for (std::size_t k = 0; k < play.cards.size(); ++k) {
    packet[22 + 2 * k] = Byte(CardRank(play.cards[k]));
    packet[23 + 2 * k] = Byte(CardSuit(play.cards[k]));
  }
  if (failed) {
    packet[144] = Byte(play.forced.size());
    packet[145] = 1;
    packet[146] = Byte(CardSuit(play.forced.front()));
    for (std::size_t k = 0; k < play.forced.size(); ++k) {
      packet[148 + 2 * k] = Byte(CardRank(play.forced[k]));
      packet[149 + 2 * k] = Byte(CardSuit(play.forced[k]));
    }
    // The thrown cards that are not in `forced` follow in four-byte steps, each written two past
    // `at`. With one forced card `at` is 151, so the ace of the failed throw lands at 153 and 154.
    std::size_t at = 149 + 2 * play.forced.size();
    for (const CardValue card : play.cards) {
      if (std::find(play.forced.begin(), play.forced.end(), card) != play.forced.end()) continue;
      packet[at + 2] = Byte(CardRank(card));
      packet[at + 3] = Byte(CardSuit(card));
      at += 4;
    }
  }
  return packet;
}

// The settlement: the user's side keeps the dealer's place, 60 points to the others.
Packet ResultPacket(const Context& ctx) {
  // Each of the four seats then fills its own 30-byte block starting at offset 36.
  Packet packet = ServerPacket(ctx, wire::Received::HandResult, {{13, 1}, {15, 1}, {11, 100}});
  const std::uint8_t seats[4] = {kUser, kLeft, kTop, kRight};
  for (std::size_t m = 0; m < 4; ++m) {
    const std::size_t at = 36 + 30 * m;
    // Even m are the user and the top seat, the user's side. For m = 1 the block starts at 66:
    // bytes 66 and 70 get 60, and bytes 82 and 83 get 0.
    const bool won = m % 2 == 0;
    packet[at + 0] = won ? 0 : 60;
    packet[at + 4] = won ? 0 : 60;
    packet[at + 8] = 80;
    packet[at + 16] = won ? 1 : 0;
    packet[at + 17] = won ? 1 : 0;
    packet[at + 18] = 80;
    packet[at + 27] = seats[m];
  }
  return packet;
}

// The user raises the card and presses the play button; the server's echo follows.
void UserPlays(SampleTable& table, CardValue card, std::uint8_t next, std::uint8_t status = 0,
               bool points = false) {
  Context& ctx = table.ctx();
  Enter(table, [&] {
    // Only the held entry whose value equals `card` is raised, a fifth of its height above the
    // hand row, as a selected card stands.
    for (const HandEntry& entry : HeldCards(ctx.rules.g_Players[0])) {
      if (entry.Value != card) continue;
      ui::Element& picture = ctx.MainForm.cardImage0[entry.Slot];
      picture.top = ctx.table.g_iHandTop - picture.height / 5;
    }
    PressPlayButton(ctx);
  });
  // The press must have played exactly one card; the echo is only sent after the client has
  // played.
  if (ctx.rules.playedCount != 1) throw std::runtime_error("the client did not play the card");
  // The echo names the user as the player and carries the same card.
  Dispatch(table, PlayPacket(ctx, {kUser, next, {card}, status, points}));
}

}  // namespace

void PlaySampleReplayHand(SampleTable& table) {
  // The replay file of this run, not the user's.
  static QTemporaryDir dataHome;
  // Static, so the directory outlives this call while the environment variable still points at it.
  qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());

  Context& ctx = table.ctx();
  Enter(table, [&] {
    SeatSamplePlayers(ctx);
    ctx.session.g_bLoggedIn = true;
    ctx.rules.g_Players[0].SeatMask = kUser;
    // Each profile's display name is copied from the name label that SeatSamplePlayers has just
    // set.
    for (std::size_t p = 0; p < 4; ++p)
      ctx.seating.profiles[p].displayName = ctx.MainForm.Nid[static_cast<int>(p)].text;
  });
  Packet deal = ServerPacket(ctx, wire::Received::Deal,
                             {{6, kUser},
                              {8, Byte(kHand.size())},
                              {10, kRankPlayed},
                              {11, kRankPlayed},
                              {12, kRankPlayed},
                              {13, kTop}});
  // Each card is a 32-bit value in its own 4-byte field from offset 16, so twelve cards fill 16 to
  // 63.
  for (std::size_t i = 0; i < kHand.size(); ++i)
    deal.setU32({16 + 4 * i, 4}, static_cast<std::uint32_t>(kHand[i]));
  Dispatch(table, deal);
  // Play cannot begin until all twelve cards are shown and the dealing has stopped; the wait runs
  // Qt's event loop, and with it the client's timers.
  RunEventsUntil(
      table,
      [&] {
        return ctx.hand.g_iDealtShown == static_cast<int>(kHand.size()) && !ctx.hand.g_bDealing;
      },
      kLimitMs, "the deal animation did not finish");
  Dispatch(table, ServerPacket(ctx, wire::Received::TrumpCall,
                               {{6, kTop}, {8, 1}, {13, kTop}, {14, kTop}}));
  Dispatch(table, ServerPacket(ctx, wire::Received::Kitty, {{6, kTop}, {8, 6}}));
  // The first PlayTurn names the user as both the player and the next seat, with status 1, so the
  // user leads the first trick.
  Dispatch(table, ServerPacket(
                      ctx, wire::Received::PlayTurn,
                      {{6, kUser}, {8, kUser}, {15, 1}, {253, 1}, {254, kHearts}, {255, kHearts}}));

  // The ace of spades takes the first trick: the five and the king, 15 points.
  UserPlays(table, kHand[0], kLeft);
  Dispatch(table, PlayPacket(ctx, {kLeft, kTop, {MakeCard(kSpades, 5, 20)}}));
  Dispatch(table, PlayPacket(ctx, {kTop, kRight, {MakeCard(kSpades, 13, 21)}}));
  // The last play of a trick sets status 1 and the points flag.
  Dispatch(table, PlayPacket(ctx, {kRight, kUser, {MakeCard(kSpades, 3, 22)}, 1, true}));
  // The king of diamonds falls to the right player's ace: with the ten, 20 more.
  UserPlays(table, kHand[4], kLeft);
  Dispatch(table, PlayPacket(ctx, {kLeft, kTop, {MakeCard(kDiamonds, 10, 23)}}));
  Dispatch(table, PlayPacket(ctx, {kTop, kRight, {MakeCard(kDiamonds, 4, 24)}}));
  // The right player wins this trick, so it is named next and leads the third trick.
  Dispatch(table, PlayPacket(ctx, {kRight, kRight, {MakeCard(kDiamonds, 14, 25)}, 1, true}));
  // The right player throws the ace and king of clubs; the throw fails, the king is played:
  // with the five and the ten, 25 more.
  Dispatch(table, PlayPacket(ctx, {kRight,
                                   kUser,
                                   {MakeCard(kClubs, 14, 26), MakeCard(kClubs, 13, 27)},
                                   0,
                                   false,
                                   {MakeCard(kClubs, 13, 27)}}));
  // After the failed throw the user follows with the five of clubs.
  UserPlays(table, kHand[6], kLeft);
  Dispatch(table, PlayPacket(ctx, {kLeft, kTop, {MakeCard(kClubs, 7, 28)}}));
  Dispatch(table, PlayPacket(ctx, {kTop, kRight, {MakeCard(kClubs, 10, 29)}, 1, true}));
  // The hand is settled only after all three tricks have been played.
  Dispatch(table, ResultPacket(ctx));

  // Hiding the scoreboard, opening the replay of the current hand and stepping forward twice all
  // run as one entry.
  Enter(table, [&] {
    HideScoreBoard(ctx);
    OpenReplay(ctx, ctx.media.g_iHandNo);
    ReplayStepForward(ctx);
    ReplayStepForward(ctx);
  });
  // An empty replay list means the hand was never recorded, and nothing else here would show it.
  if (ctx.replay.hands.empty()) throw std::runtime_error("the hand was not recorded");
}

}  // namespace quorral
