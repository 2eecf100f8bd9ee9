#pragma once
// When computer players say a quick phrase: after a trick rich in points, at a
// hand's end, in answer to a person's phrase; seeded.

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "chat/phrase_book.h"
#include "game/events.h"

namespace quorral::server::computer {

// When computer players say a quick phrase: now and then after a trick
// rich in points, at a hand's end, and in answer to a person's phrase. The
// choices come from a seeded engine with our own draws (as the shuffle's),
// so a seed gives the same talk for the same game everywhere. At most one
// line waits at a time, so the table never fills with chatter.
class ComputerChat {
 public:
  // A trick worth at least this many points is worth a word.
  static constexpr int kRichTrick = 20;
  // Chances in percent.
  static constexpr int kTrickChance = 50;
  static constexpr int kHandEndChance = 50;
  static constexpr int kReplyChance = 35;

  struct Line {
    int seat = 0;
    const chat::Phrase* phrase = nullptr;
  };

  // Each line is said delayMs after what it answers.
  ComputerChat(std::uint64_t seed, std::int64_t delayMs);

  // Every event of the hands, once each and in order; `computers` are the
  // seats computer players hold now.
  void observe(const game::Event& event, game::SeatSet computers, std::int64_t nowMs);
  // A person at `speaker` said a quick phrase, to `addressee` if to one
  // player.
  void heardPhrase(int speaker, std::optional<int> addressee, game::SeatSet computers,
                   std::int64_t nowMs);
  // The lines due by now, taken out.
  std::vector<Line> due(std::int64_t nowMs);

 private:
  void trickOver(int winner, game::SeatSet computers, std::int64_t nowMs);
  void handOver(const game::HandSettled& settled, game::SeatSet computers, std::int64_t nowMs);
  // With `chance` percent, `seat` says a phrase of `mood` at nowMs + delay.
  void maybeSay(int chance, int seat, chat::Mood mood, std::int64_t nowMs);
  // A computer seat drawn evenly from `seats`; none when it holds none.
  std::optional<int> drawSeat(game::SeatSet seats);
  bool chance(int percent);
  std::uint32_t drawBelow(std::uint32_t bound);

  std::mt19937 engine_;
  std::int64_t delayMs_;
  int trickPoints_ = 0;
  struct Pending {
    std::int64_t dueMs = 0;
    Line line;
  };
  std::optional<Pending> pending_;
};

}  // namespace quorral::server::computer
