// Worst cases of the card rules on an 18-card hand: the sort, the legality check and the
// hint search.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/client_core.h"
#include "fake_platform.h"
#include "rules/hand_order.h"
#include "rules/hints.h"
#include "rules/play.h"
#include "table/hand_display.h"

namespace {

using namespace quorral;

struct Table {
  testing::FakePlatform platform;
  ClientCore core{platform};
  Context& ctx = core.context();

  Table() {
    for (int code = 0; code < 64; ++code)
      ctx.media.pictures.cardFaces[static_cast<std::size_t>(code)] = code;
    ctx.rules.g_iTrumpRank = 7;
    ctx.rules.g_iTrumpSuit = 4;
    ctx.rules.g_bTrumpSuitKnown = true;
  }
  void SetHand(const std::vector<CardValue>& cards) {
    PlayerRecord& me = ctx.rules.g_Players[0];
    me.CardCount = static_cast<std::int16_t>(cards.size());
    for (std::size_t i = 0; i < cards.size(); ++i)
      me.Cards[i] = {cards[i], static_cast<std::int16_t>(i)};
  }
};

// Eighteen cards in the reverse of hand order: the selection sort exchanges at every step.
std::vector<CardValue> ReversedHand(Table& table) {
  std::vector<CardValue> cards;
  for (int suit : {1, 2, 4, 8})
    for (int rank = 2; rank <= 14 && cards.size() < 16; rank += 3)
      cards.push_back(MakeCard(suit, rank, static_cast<int>(cards.size())));
  cards.push_back(MakeCard(0, kSmallJoker, 52));
  cards.push_back(MakeCard(0, kBigJoker, 53));
  std::sort(cards.begin(), cards.end(),
            [&](CardValue a, CardValue b) { return ComesFirst(table.ctx.rules, b, a); });
  return cards;
}

void BM_SortHand(benchmark::State& state) {
  Table table;
  const auto reversed = ReversedHand(table);
  for (auto _ : state) {
    table.SetHand(reversed);
    SortHand(table.ctx, 18);
    benchmark::DoNotOptimize(table.ctx.rules.g_Players[0].Cards[0].Value);
  }
}
BENCHMARK(BM_SortHand);

// A trump follow of twelve cards that looks at the whole hand.
void BM_IsLegalPlay(benchmark::State& state) {
  Table table;
  const auto hand = ReversedHand(table);
  table.SetHand(hand);
  table.ctx.rules.g_bLeadTurn = false;
  table.ctx.rules.g_iLeadCount = 12;
  table.ctx.rules.g_bLeadIsTrump = true;
  const std::vector<CardValue> played(hand.end() - 12, hand.end());
  for (auto _ : state) benchmark::DoNotOptimize(IsLegalPlay(table.ctx.rules, played));
}
BENCHMARK(BM_IsLegalPlay);

// Twelve candidates for a six-card lead: 924 choices, of which the list keeps 51.
void BM_BuildHints(benchmark::State& state) {
  Table table;
  std::vector<CardValue> hand;
  for (int rank = 2; rank <= 14; ++rank)
    if (rank != 7) hand.push_back(MakeCard(8, rank, rank));
  table.SetHand(hand);
  RulesState& r = table.ctx.rules;
  r.g_iLeadKeys[0] = 9 * 256 + 8;
  r.g_iHintSize = r.g_iLeadCount = 6;
  for (auto _ : state) {
    BuildHints(table.ctx.rules);
    benchmark::DoNotOptimize(r.g_iHintCount);
  }
}
BENCHMARK(BM_BuildHints);

}  // namespace

BENCHMARK_MAIN();
