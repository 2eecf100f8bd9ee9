// How long the dealing animation takes, from the moment a full deal of twelve cards is
// handled to the moment the client queues its report that the deal is done: on the fake
// platform's virtual clock (the time the design gives the animation: the deal timer, then
// eleven 20 ms steps per card) and on the real Qt platform (offscreen unless
// QT_QPA_PLATFORM says otherwise), where every step also syncs and repaints the window.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "client_fixture.h"
#include "link/messages.h"
#include "rules/card.h"
#include "sample_table.h"
#include "session/dispatcher.h"

namespace {

using quorral::CardValue;
using quorral::Context;
using quorral::MakeCard;
using quorral::Packet;

// Twelve cards to the user at seat 0, sevens played, no dealer known yet.
Packet FullDeal() {
  const std::vector<CardValue> cards = {
      MakeCard(8, 14, 1), MakeCard(2, 9, 2),  MakeCard(4, 3, 3),   MakeCard(1, 13, 4),
      MakeCard(4, 12, 5), MakeCard(2, 5, 6),  MakeCard(8, 10, 7),  MakeCard(1, 3, 8),
      MakeCard(4, 2, 9),  MakeCard(8, 4, 10), MakeCard(2, 11, 11), MakeCard(8, 7, 12)};
  Packet packet = quorral::testing::ServerPacket(1, {{6, 1}, {8, 12}, {12, 7}});
  for (std::size_t i = 0; i < cards.size(); ++i)
    packet.setU32({16 + 4 * i, 4}, static_cast<std::uint32_t>(cards[i]));
  return packet;
}

// Whether the packets queued since the send ring's write index stood at `from` include
// the report that the deal is done (a TrumpCall with byte 8 = 3).
bool DealDoneQueued(const Context& ctx, int from) {
  const auto& ring = ctx.session.SendRing;
  for (int at = from; at != ctx.session.SendWrite;
       at = (at + static_cast<int>(quorral::kPacketSize)) % quorral::kRingSize) {
    const auto type = ring[static_cast<std::size_t>(at + 3)];
    if (type == 2 && ring[static_cast<std::size_t>(at + 8)] == 3) return true;
  }
  return false;
}

// Virtual milliseconds from the deal to the report; the figure is the virtual time.
void BM_DealOnVirtualClock(benchmark::State& state) {
  quorral::testing::LaunchedClient client;
  Context& ctx = client.ctx;
  ctx.rules.g_Players[0].SeatMask = 1;
  const Packet deal = FullDeal();
  std::int64_t totalMs = 0;
  for (auto _ : state) {
    const int from = ctx.session.SendWrite;
    const std::int64_t start = client.platform.now();
    client.core.enter([&] { quorral::DispatchPacket(ctx, deal); });
    while (!DealDoneQueued(ctx, from) && !client.core.ended()) client.platform.runFor(10);
    if (client.core.ended()) {
      state.SkipWithError(client.core.endReason().c_str());
      break;
    }
    const std::int64_t elapsed = client.platform.now() - start;
    totalMs += elapsed;
    state.SetIterationTime(static_cast<double>(elapsed) / 1000.0);
  }
  state.counters["virtual_ms"] =
      benchmark::Counter(static_cast<double>(totalMs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DealOnVirtualClock)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

// Wall time from the deal to the report on the real platform and the real clock.
void BM_DealOnRealClock(benchmark::State& state) {
  quorral::SampleTable table({1280, 1024});
  Context& ctx = table.ctx();
  ctx.rules.g_Players[0].SeatMask = 1;
  const Packet deal = FullDeal();
  for (auto _ : state) {
    const int from = ctx.session.SendWrite;
    table.platform().deliver(
        [&] { table.core().enter([&] { quorral::DispatchPacket(ctx, deal); }); });
    while (!DealDoneQueued(ctx, from) && !table.core().ended()) table.platform().processEvents(10);
    if (table.core().ended()) {
      state.SkipWithError(table.core().endReason().c_str());
      break;
    }
  }
}
BENCHMARK(BM_DealOnRealClock)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
