// How long the client takes over the two messages a hand is made of: one play of the
// trick (PlayTurn) and the hand's settlement (HandResult). Each iteration is one whole
// entry into the client, as the pump makes it: the dispatcher, the handler and every
// change to the window models, on the fake platform. The state a message changes is put
// back between iterations with the clock paused.
#include <benchmark/benchmark.h>

#include <vector>

#include "hand_fixture.h"
#include "link/messages.h"
#include "rules/card.h"
#include "session/dispatcher.h"

namespace quorral::testing {
namespace {

using Byte = std::uint8_t;

// A launched, logged-in client at seat 0 with a dealt hand and the trump known: the
// test fixture, driven by hand.
class BenchHand : public HandTest {
 public:
  void TestBody() override {}
  void Start() {
    SetUp();
    // Eight clubs: a four-card club lead leaves the user many ways to follow.
    DealAndShow({{MakeCard(2, 5, 1), MakeCard(2, 6, 2), MakeCard(2, 8, 3), MakeCard(2, 9, 4),
                  MakeCard(2, 11, 5), MakeCard(2, 12, 6), MakeCard(2, 13, 7), MakeCard(2, 14, 8),
                  MakeCard(8, 3, 9), MakeCard(8, 4, 10), MakeCard(1, 6, 11), MakeCard(1, 9, 12)},
                 7,
                 kTop});
    // The hand's first PlayTurn: hearts are trumps, the left player leads.
    Receive(ServerPacket(6, {{6, kLeft}, {8, kLeft}, {15, 1}, {253, 1}, {254, 4}, {255, 4}}));
  }
  Context& context() { return ctx; }
  void Enter(const Packet& packet) { Receive(packet); }
  bool Ended() const { return core.ended(); }
  std::string EndReason() const { return core.endReason(); }
};

// The left player leads four clubs as two pairs (3 3 4 4, one unit of two pairs); the
// turn passes to `next`.
Packet FourCardLead(Byte next) {
  Packet packet = ServerPacket(6, {{6, kLeft}, {8, next}, {15, 0}, {17, 4}, {18, 3}, {19, 2}});
  const Byte unit[] = {4, 2, 3, 2, 3, 2, 4, 2, 4, 2, 0};
  for (std::size_t i = 0; i < sizeof unit; ++i) packet[22 + i] = unit[i];
  return packet;
}

// Puts back what one lead changes: the leader's cards, its history and the trick.
void UndoLead(Context& ctx) {
  RulesState& r = ctx.rules;
  r.g_Players[1].CardCount = 12;
  ctx.table.g_iOppPlayBase[0] = 0;
  r.g_iPlayedRank[27][1] = r.g_iPlayedSuit[27][1] = 0;
  ctx.hand.g_iCardsOnTable = 0;
  ctx.hand.g_iPlayNo = 1;
}

void RunPlayTurn(benchmark::State& state, Byte next) {
  BenchHand hand;
  hand.Start();
  Context& ctx = hand.context();
  const Packet lead = FourCardLead(next);
  for (auto _ : state) {
    state.PauseTiming();
    UndoLead(ctx);
    state.ResumeTiming();
    hand.Enter(lead);
  }
  if (hand.Ended()) {
    state.SkipWithError(hand.EndReason().c_str());
  } else if (ctx.rules.g_Players[1].CardCount != 8 || ctx.hand.g_iCardsOnTable != 1) {
    state.SkipWithError("the lead did not reach the table");
  } else if (next == kUser && !ctx.session.playClockRunning) {
    state.SkipWithError("the user's turn did not start");
  }
  state.counters["hints"] = ctx.rules.g_iHintCount;
}

// The turn passes to the player across: the cards go on the table, nothing more.
void BM_PlayTurnFourCards(benchmark::State& state) {
  RunPlayTurn(state, kTop);
}
BENCHMARK(BM_PlayTurnFourCards)->Unit(benchmark::kMicrosecond);

// The turn passes to the user, who must follow: play buttons, the play clock and the
// hints for a four-card follow are built as well.
void BM_PlayTurnFourCardsToTheUser(benchmark::State& state) {
  RunPlayTurn(state, kUser);
}
BENCHMARK(BM_PlayTurnFourCardsToTheUser)->Unit(benchmark::kMicrosecond);

// The settlement of a hand the user's team won: the stake, the tax, the kitty and the four
// blocks as the server sends them.
Packet Settlement() {
  Packet packet = ServerPacket(9, {{13, 0}, {15, 1}, {16, 6}});
  packet[11] = 100;  // the stake, most significant byte first
  const Byte kitty[] = {5, 1, 10, 2, 13, 4, 3, 8, 9, 1, 14, 2};
  for (std::size_t i = 0; i < sizeof kitty; ++i) packet[20 + i] = kitty[i];
  for (std::size_t m = 0; m < 4; ++m) {
    const std::size_t at = 36 + 30 * m;
    const bool won = m % 2 == 0;
    packet[at + 0] = 55;  // points on the table
    packet[at + 1] = 10;  // kitty points
    packet[at + 2] = 2;   // multiplier
    packet[at + 4] = 75;  // total points
    packet[at + 6] = m == 0 ? 1 : m == 1 ? 4 : 0;
    packet[at + 8] = 100;  // coins, least significant byte first
    packet[at + 16] = won ? 1 : 0;
    packet[at + 17] = won ? 1 : 0;
    packet[at + 18] = won ? 97 : 100;  // after the tax
    packet[at + 27] = static_cast<Byte>(1 << m);
  }
  return packet;
}

// The whole settlement: the board's eight lists, the kitty, the tally row, the profiles,
// the ready clock, and the board written into the hand-record file (a real file in the
// fake platform's data folder).
void BM_HandResult(benchmark::State& state) {
  BenchHand hand;
  hand.Start();
  Context& ctx = hand.context();
  // The four names on the table, as the players' descriptions put them there.
  for (int p = 0; p < 4; ++p) ctx.MainForm.Nid[p].text = u"player";
  const Packet result = Settlement();
  for (auto _ : state) {
    state.PauseTiming();
    // The same record section is rewritten each time, and the tally keeps one row.
    ctx.media.g_iHandNo = 0;
    ctx.Hero.Num.clearRows();
    for (ui::Element* list : ctx.Hero.Grade) list->clearRows();
    ctx.session.g_bHandActive = true;
    state.ResumeTiming();
    hand.Enter(result);
  }
  if (hand.Ended()) {
    state.SkipWithError(hand.EndReason().c_str());
  } else if (ctx.media.g_iHandNo != 1 || !ctx.session.readyClockRunning) {
    state.SkipWithError("the settlement did not run to its end");
  }
}
BENCHMARK(BM_HandResult)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorral::testing
