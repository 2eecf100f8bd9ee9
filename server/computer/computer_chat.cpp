/*
 * Decides which computer seat says a quick phrase and when, from game events and people's phrases.
 * observe and heardPhrase pick a seat and a mood and, by chance, store one delayed line; due hands
 * that line out once its time has come. Every random choice comes from one engine in call order,
 * so the same seed and the same calls give the same talk.
 */
#include "computer/computer_chat.h"

#include <type_traits>

#include "rules/card.h"

namespace quorral::server::computer {

namespace {

// Kept apart from the shuffle's engine, which takes the same seed.
constexpr std::uint64_t kStreamSalt = 0x9e3779b97f4a7c15;

// Seats of the same parity sit together: 0 with 2, 1 with 3.
bool partners(int a, int b) {
  return a % 2 == b % 2;
}

}  // namespace

ComputerChat::ComputerChat(std::uint64_t seed, std::int64_t delayMs) : delayMs_(delayMs) {
  const std::uint64_t mixed = seed ^ kStreamSalt;
  // mt19937 takes a 32-bit seed, so the high half is folded into the low one rather than dropped.
  engine_.seed(static_cast<std::uint32_t>(mixed ^ (mixed >> 32)));
}

void ComputerChat::observe(const game::Event& event, game::SeatSet computers, std::int64_t nowMs) {
  std::visit(
      [&](const auto& each) {
        using Kind = std::decay_t<decltype(each)>;
        if constexpr (std::is_same_v<Kind, game::Played>) {
          trickPoints_ += rules::pointsOf(each.cards);
          // The trick's points are judged before being reset, so the last play's points count.
          if (each.trickComplete && each.winner) trickOver(*each.winner, computers, nowMs);
          if (each.trickComplete) trickPoints_ = 0;
        } else if constexpr (std::is_same_v<Kind, game::PlayStarted>) {
          trickPoints_ = 0;
        } else if constexpr (std::is_same_v<Kind, game::HandSettled>) {
          handOver(each, computers, nowMs);
        }
      },
      event);
}

void ComputerChat::trickOver(int winner, game::SeatSet computers, std::int64_t nowMs) {
  if (trickPoints_ < kRichTrick) return;
  const std::optional<int> seat = drawSeat(computers);
  if (!seat) return;
  // With winner 1: drawn seat 1 boasts, seat 3 praises, and seat 0 or 2 regrets.
  const chat::Mood mood =
      *seat == winner ? chat::Boast : (partners(*seat, winner) ? chat::Praise : chat::Regret);
  maybeSay(kTrickChance, *seat, mood, nowMs);
}

void ComputerChat::handOver(const game::HandSettled& settled, game::SeatSet computers,
                            std::int64_t nowMs) {
  const std::optional<int> seat = drawSeat(computers);
  if (!seat) return;
  // The team that deals next is the hand's winner.
  maybeSay(kHandEndChance, *seat,
           partners(*seat, settled.nextDealer) ? chat::HandWon : chat::HandLost, nowMs);
}

void ComputerChat::heardPhrase(int speaker, std::optional<int> addressee, game::SeatSet computers,
                               std::int64_t nowMs) {
  std::optional<int> seat;
  // A phrase to a computer is answered by that computer. One to a person is answered by nobody.
  // One to everyone is answered by a computer other than the speaker.
  if (addressee && (computers & game::onlySeat(*addressee)))
    seat = addressee;
  else if (!addressee)
    seat = drawSeat(static_cast<game::SeatSet>(computers & game::allBut(speaker)));
  if (seat) maybeSay(kReplyChance, *seat, chat::Reply, nowMs);
}

void ComputerChat::maybeSay(int percent, int seat, chat::Mood mood, std::int64_t nowMs) {
  // While a line waits, no draw is made at all, so the engine's sequence follows only the lines
  // actually queued.
  if (pending_ || !chance(percent)) return;
  std::vector<const chat::Phrase*> fitting;
  for (const chat::Phrase& phrase : chat::phraseBook())
    if (phrase.moods & mood) fitting.push_back(&phrase);
  if (fitting.empty()) return;
  const chat::Phrase* phrase = fitting[drawBelow(static_cast<std::uint32_t>(fitting.size()))];
  pending_ = Pending{nowMs + delayMs_, Line{seat, phrase}};
}

std::vector<ComputerChat::Line> ComputerChat::due(std::int64_t nowMs) {
  if (!pending_ || pending_->dueMs > nowMs) return {};
  const Line line = pending_->line;
  pending_.reset();
  return {line};
}

std::optional<int> ComputerChat::drawSeat(game::SeatSet seats) {
  std::vector<int> candidates;
  for (int seat = 0; seat < 4; ++seat)
    if (seats & game::onlySeat(seat)) candidates.push_back(seat);
  if (candidates.empty()) return std::nullopt;
  return candidates[drawBelow(static_cast<std::uint32_t>(candidates.size()))];
}

bool ComputerChat::chance(int percent) {
  return static_cast<int>(drawBelow(100)) < percent;
}

std::uint32_t ComputerChat::drawBelow(std::uint32_t bound) {
  const std::uint64_t range = std::uint64_t{1} << 32;
  // Rejection sampling: limit is the largest multiple of bound within 2^32, so every remainder is
  // equally likely. For bound 100, 2^32 % 100 is 96, and draws of 4294967200 and up are drawn
  // again.
  const std::uint64_t limit = range - range % bound;
  for (;;) {
    const std::uint64_t draw = engine_();
    if (draw < limit) return static_cast<std::uint32_t>(draw % bound);
  }
}

}  // namespace quorral::server::computer
