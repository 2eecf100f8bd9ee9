/*
 * Tests ComputerChat by feeding it game events, or a person's phrase, at one instant and reading
 * what falls due after the configured pause. Helpers build a full four-card trick or a settled
 * hand. linesAfter also checks that nothing is due one millisecond early. Whether a computer
 * speaks is drawn under a seed, so most checks run many seeds. They assert how often a seat
 * speaks, which seats speak, which moods their phrases carry, and that one seed always repeats the
 * same talk.
 */
#include "computer/computer_chat.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "rules/card.h"

namespace quorral::server::computer {
namespace {

// The pause between an event and the line it provokes, so linesAfter reads at kNow + 799 and then
// at kNow + 800.
constexpr std::int64_t kDelayMs = 800;
constexpr std::int64_t kNow = 1'000;
// Seats 1, 2 and 3; seat 0 is a person.
constexpr game::SeatSet kComputers = 0b1110;

// One trick of the ids given, led by seat 0 and won by `winner`.
std::vector<game::Event> trick(std::vector<int> ids, int winner) {
  std::vector<game::Event> events;
  for (int seat = 0; seat < 4; ++seat) {
    game::Played played;
    played.seat = seat;
    played.cards = {rules::cardFromId(ids[static_cast<std::size_t>(seat)])};
    // Only the fourth card closes the trick, so the winner is set on seat 3's event alone; ids
    // needs at least four entries, taken in seat order 0 to 3.
    played.trickComplete = seat == 3;
    if (played.trickComplete) played.winner = winner;
    events.push_back(played);
  }
  return events;
}

// Suit 1: the 2 is id 0, the 5 id 3, the 10 id 8, the K id 11.
const std::vector<int> kRichTrick{11, 8, 3, 0};  // 25 points
const std::vector<int> kPoorTrick{8, 3, 0, 1};   // 15 points

std::vector<ComputerChat::Line> linesAfter(std::uint64_t seed,
                                           const std::vector<game::Event>& events) {
  ComputerChat chat(seed, kDelayMs);
  for (const game::Event& event : events) chat.observe(event, kComputers, kNow);
  EXPECT_TRUE(chat.due(kNow + kDelayMs - 1).empty()) << "said only after the pause";
  return chat.due(kNow + kDelayMs);
}

// Only nextDealer is set; the case using this helper treats a next dealer of 2 as the hand won by
// team 0.
game::HandSettled settledWithNextDealer(int nextDealer) {
  game::HandSettled settled;
  settled.nextDealer = nextDealer;
  return settled;
}

TEST(ComputerChat, SpeaksNowAndThenInTheMoodOfItsSide) {
  struct Case {
    const char* name;
    std::vector<game::Event> events;
    // The mood a computer seat speaks in; 0: it never speaks.
    std::function<std::uint8_t(int seat)> mood;
  };
  const std::vector<Case> cases = {
      {"rich trick won by seat 1", trick(kRichTrick, 1),
       [](int seat) -> std::uint8_t {
         // Seat 1 won, seat 3 shares its parity and seat 2 does not; seat 0 is the person and must
         // never be the speaker.
         return seat == 1 ? chat::Boast : seat == 3 ? chat::Praise : chat::Regret;
       }},
      {"poor trick", trick(kPoorTrick, 1), [](int) -> std::uint8_t { return 0; }},
      {"hand won by team 0",
       {settledWithNextDealer(2)},
       [](int seat) -> std::uint8_t { return seat % 2 == 0 ? chat::HandWon : chat::HandLost; }},
  };
  for (const Case& c : cases) {
    int spoke = 0;
    std::set<int> speakers;
    // Each seed builds a fresh chat, so the 200 seeds give 200 separate draws of the same
    // situation.
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
      const std::vector<ComputerChat::Line> lines = linesAfter(seed, c.events);
      ASSERT_LE(lines.size(), 1u) << c.name;
      if (lines.empty()) continue;
      ++spoke;
      const ComputerChat::Line& line = lines[0];
      speakers.insert(line.seat);
      EXPECT_TRUE(kComputers & game::onlySeat(line.seat)) << c.name << " seat " << line.seat;
      EXPECT_NE(c.mood(line.seat), 0) << c.name;
      EXPECT_TRUE(line.phrase->moods & c.mood(line.seat))
          << c.name << " seat " << line.seat << " phrase " << line.phrase->group
          << int(line.phrase->number);
    }
    // Seat 1 stands for the whole case: only the poor trick gives it mood 0, and then no seat may
    // speak on any seed.
    if (c.mood(1) == 0) {
      EXPECT_EQ(spoke, 0) << c.name;
    } else {
      // Half the time, give or take what 200 draws give.
      EXPECT_GT(spoke, 60) << c.name;
      EXPECT_LT(spoke, 140) << c.name;
      // Every computer seat must be picked at least once over the 200 seeds, so the speaker is not
      // fixed.
      EXPECT_EQ(speakers, (std::set<int>{1, 2, 3})) << c.name;
    }
  }
}

TEST(ComputerChat, AnswersAPhraseOnlyFromAComputerItConcerns) {
  // People at seats 0 and 2; seat 0 speaks.
  constexpr game::SeatSet computers = 0b1010;
  struct Case {
    std::optional<int> addressee;
    std::set<int> answering;
  };
  // With no addressee, both computers may answer. Naming seat 3 leaves only it. Naming seat 2, a
  // person, leaves nobody. The union over 100 seeds must match exactly, so each listed seat
  // answers at least once.
  const std::vector<Case> cases = {{std::nullopt, {1, 3}}, {3, {3}}, {2, {}}};
  for (const Case& c : cases) {
    std::set<int> answered;
    for (std::uint64_t seed = 1; seed <= 100; ++seed) {
      ComputerChat chat(seed, kDelayMs);
      chat.heardPhrase(0, c.addressee, computers, kNow);
      for (const ComputerChat::Line& line : chat.due(kNow + kDelayMs)) {
        answered.insert(line.seat);
        EXPECT_TRUE(line.phrase->moods & chat::Reply);
      }
    }
    EXPECT_EQ(answered, c.answering) << "addressee " << c.addressee.value_or(-1);
  }
}

TEST(ComputerChat, OneLineWaitsAtATime) {
  std::vector<game::Event> events;
  // Ten rich tricks at the same instant, each able on its own to make a seat speak, still leave a
  // single line due.
  for (int i = 0; i < 10; ++i)
    for (const game::Event& event : trick(kRichTrick, 1)) events.push_back(event);
  for (std::uint64_t seed = 1; seed <= 20; ++seed)
    EXPECT_EQ(linesAfter(seed, events).size(), 1u) << seed;
}

TEST(ComputerChat, ASeedGivesTheSameTalk) {
  const auto talk = [](std::uint64_t seed) {
    ComputerChat chat(seed, kDelayMs);
    std::vector<std::pair<int, const chat::Phrase*>> said;
    std::int64_t now = 0;
    // Each round moves the clock 2'000, well past the 800 pause. Rounds alternate poor and rich
    // tricks, with the winner cycling through seats 0 to 3, and seat 0 speaks every fifth round.
    for (int round = 0; round < 40; ++round, now += 2'000) {
      for (const game::Event& event : trick(round % 2 ? kRichTrick : kPoorTrick, round % 4))
        chat.observe(event, kComputers, now);
      if (round % 5 == 0) chat.heardPhrase(0, std::nullopt, kComputers, now);
      for (const ComputerChat::Line& line : chat.due(now + kDelayMs))
        said.emplace_back(line.seat, line.phrase);
    }
    return said;
  };
  EXPECT_FALSE(talk(7).empty());
  EXPECT_EQ(talk(7), talk(7));
  // A different seed must change at least one speaker or phrase across the 40 rounds.
  EXPECT_NE(talk(7), talk(8));
}

}  // namespace
}  // namespace quorral::server::computer
