// A hand count past the 18 entries a player record holds (a bad packet, or state it left
// behind) ends the client as a run-time error, the lobby restored, wherever the count is
// used: it never reads or writes past the hand. A full hand of 18 is played as always.
#include <gtest/gtest.h>

#include <functional>

#include "core/context.h"
#include "rules/hand_order.h"
#include "rules/hints.h"
#include "rules/play.h"
#include "rules_fixture.h"
#include "session/transport.h"
#include "table/play_action.h"

namespace quorral::testing {
namespace {

struct HandCountCase {
  const char* name;
  // What the client does with a hand of `count` entries.
  std::function<void(Context& ctx, int count)> use;
};
void PrintTo(const HandCountCase& c, std::ostream* os) {
  *os << c.name;
}

struct Outcome {
  bool ended = false;
  std::string reason;
  int lobbyRestores = 0;
};

// A fresh client whose hand claims `count` entries (18 are real: hearts and spades), used
// by the case inside the event door.
Outcome UseHandOf(const HandCountCase& c, int count) {
  FakePlatform platform;
  ClientCore core(platform);
  platform.attach(core);
  const ForeignWindow lobby = platform.addWindow(u"Harrowmere");
  Context& ctx = core.context();
  for (int code = 0; code < 64; ++code)
    ctx.media.pictures.cardFaces[static_cast<std::size_t>(code)] =
        FaceCodeHasPicture(code) ? code : 0;
  PlayerRecord& me = ctx.rules.g_Players[0];
  me.SeatMask = 1;
  for (int i = 0; i < kMaxHand; ++i) {
    me.Cards[static_cast<std::size_t>(i)] = {MakeCard(i < 9 ? 4 : 8, 3 + i % 9, i),
                                             static_cast<std::int16_t>(i)};
    ctx.MainForm.cardImage0[i].top = ctx.table.g_iHandTop;
  }
  me.CardCount = static_cast<std::int16_t>(count);
  ctx.rules.g_iTrumpRank = 2;

  core.enter([&] { c.use(ctx, count); });
  Outcome outcome{core.ended(), core.endReason(), 0};
  for (const auto& command : platform.windowCommands)
    if (command.window == lobby && command.command == ForeignWindowCommand::Restore)
      ++outcome.lobbyRestores;
  return outcome;
}

// Following a single heart.
void FollowAHeart(RulesState& r) {
  r.g_bLeadTurn = false;
  r.g_iLeadKeys[0] = 9 * 256 + 4;
  r.g_iLeadCount = r.g_iHintSize = 1;
  r.g_iLeadSuit = 4;
}

class HandCountPastTheRecord : public ::testing::TestWithParam<HandCountCase> {};

TEST_P(HandCountPastTheRecord, EndsTheClientAsARunTimeError) {
  const Outcome full = UseHandOf(GetParam(), kMaxHand);
  EXPECT_FALSE(full.ended) << full.reason;

  for (const int count : {kMaxHand + 1, 255}) {
    const Outcome past = UseHandOf(GetParam(), count);
    EXPECT_TRUE(past.ended) << "count " << count;
    EXPECT_NE(past.reason.find("run-time error"), std::string::npos) << past.reason;
    EXPECT_EQ(past.lobbyRestores, 1) << "count " << count;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, HandCountPastTheRecord,
    ::testing::Values(HandCountCase{"HintSearch",
                                    [](Context& ctx, int) {
                                      FollowAHeart(ctx.rules);
                                      BuildHints(ctx.rules);
                                    }},
                      HandCountCase{"FollowLegality",
                                    [](Context& ctx, int) {
                                      FollowAHeart(ctx.rules);
                                      const CardValue spade = ctx.rules.g_Players[0].Cards[9].Value;
                                      IsLegalPlay(ctx.rules, std::vector<CardValue>{spade});
                                    }},
                      HandCountCase{"PlayOfARaisedCard",
                                    [](Context& ctx, int) {
                                      ctx.rules.g_bLeadTurn = true;
                                      ctx.MainForm.cardImage0[0].top = ctx.table.g_iHandTop - 24;
                                      PlaySelected(ctx);
                                    }},
                      HandCountCase{"PlayClockRunningOut",
                                    [](Context& ctx, int) {
                                      SessionState& s = ctx.session;
                                      s.g_bLoggedIn = s.playClockRunning = s.g_bMyTurn = true;
                                      s.g_iCountdown = 0;
                                      s.playTicks =
                                          19;  // the pump's next tick is the clock's second
                                      TimerBong_Timer(ctx);
                                    }},
                      HandCountCase{
                          "HandSort",
                          [](Context& ctx, int count) { SortHandEntries(ctx.rules, count); }},
                      HandCountCase{"KittyTrumpToTheFront",
                                    [](Context& ctx, int count) {
                                      ctx.rules.g_lKittyTrumpCard = MakeCard(1, 2, 40);  // not held
                                      MoveKittyTrumpToFront(ctx.rules, count);
                                    }}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace quorral::testing
