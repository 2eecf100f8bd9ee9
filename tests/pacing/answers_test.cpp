// Calls, counters and passes over whole games: real client cores (one person with three
// computer players, or four people) against the reference server's session layer on one
// virtual clock. The clients answer every calling step as they do at a real table, and a
// person takes every call and counter the client offers. The server must take all of it:
// no answer a client sends in the normal course may be refused, across a game's end and
// the next game's first hands, and a counter the client offers must stand.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client_fixture.h"
#include "link/session_state.h"
#include "paced_server.h"
#include "session/calling.h"
#include "session/handlers.h"
#include "session/start_button.h"

namespace quorral::testing {
namespace {

constexpr int kStepMs = 10;
constexpr int kCallButtons = 6;
// A person needs this long to see an offer and press it; an offer the next message takes
// back sooner (a counter answered just before the kitty goes to the counterer) is missed.
constexpr int kReactionMs = 300;

Text LineFor(const std::u16string& name) {
  return name + u"$s3cret-token$127.0.0.1$24680$Quorral 1号房$0$$0$$$0$$$";
}

// One person's client, with what it was offered and what the server confirmed.
struct Person {
  explicit Person(const std::u16string& name) : client({1280, 1024}, LineFor(name)) {
    SessionContext& ctx = client.ctx;
    ctx.handlers.Deal = [this, inner = ctx.handlers.Deal](SessionContext& c,
                                                          const wire::Deal& deal) {
      if (deal.cardCount == 12) ++deals;
      inner(c, deal);
    };
    ctx.handlers.TrumpCall = [this, inner = ctx.handlers.TrumpCall](SessionContext& c,
                                                                    const wire::TrumpCall& call) {
      if (call.subKind == wire::TrumpCall::Counter && call.player == c.rules.g_Players[0].SeatMask)
        ++countersStood;
      inner(c, call);
    };
  }

  LaunchedClient client;
  std::optional<std::uint32_t> connection;
  std::size_t sentSeen = 0;
  int deals = 0;            // full deals handled
  int countersPressed = 0;  // counter buttons the person pressed
  int countersStood = 0;    // the server's word that the person's counter stands
  int callsPressed = 0;
  std::optional<std::int64_t> offeredSince;  // when the buttons now offered came up
};

class AnswersOverWholeGames : public ::testing::TestWithParam<int> {
 protected:
  void Start(int people) {
    server_ = std::make_unique<pacing::PacedServer>(std::vector<std::string>{
        "--people", std::to_string(people), "--auto-threshold", "1", "--seed", "5",
        "--computer-delay-ms", "150", "--computer-calls", "first-chance"});
    const std::array<std::u16string, 4> names = {u"alice", u"bob", u"cara", u"dan"};
    for (int i = 0; i < people; ++i)
      persons_.push_back(std::make_unique<Person>(names[static_cast<std::size_t>(i)]));
  }

  // One step of the shared clock: every client runs to it, what each wrote reaches the
  // server, and the server's released bursts reach the clients' sockets.
  void Step() {
    now_ += kStepMs;
    for (auto& person : persons_) {
      FakePlatform& platform = person->client.platform;
      if (platform.now() < now_) platform.runUntil(now_);
      if (!person->connection && platform.socketState() == SocketState::Connected)
        person->connection = server_->open();
      for (; person->sentSeen < platform.sent.size(); ++person->sentSeen)
        Apply(server_->receive(*person->connection, platform.sent[person->sentSeen].bytes));
      PressWhatIsOffered(*person, now_);
    }
    Apply(server_->advance(now_));
  }

  void Apply(const pacing::ServerOutput& output) {
    for (const auto& send : output.sends)
      for (auto& person : persons_)
        if (person->connection == send.connection)
          person->client.platform.serverSends(std::max(now_, person->client.platform.now()),
                                              send.bytes);
  }

  // A person who is offered a call or a counter takes it as soon as they can.
  static void PressWhatIsOffered(Person& person, std::int64_t now) {
    SessionContext& ctx = person.client.ctx;
    if (person.client.core.ended()) return;
    int offered = -1;
    for (int button = 0; button < kCallButtons && offered < 0; ++button) {
      const ui::Element& picture = ctx.MainForm.imgJiaoZhu[button];
      if (ctx.rules.g_bCallOffered[static_cast<std::size_t>(button)] && picture.visible &&
          picture.enabled)
        offered = button;
    }
    if (offered < 0) {
      person.offeredSince.reset();
      return;
    }
    if (!person.offeredSince) person.offeredSince = now;
    if (now - *person.offeredSince < kReactionMs) return;
    person.offeredSince.reset();
    (ctx.rules.g_bCallMade ? person.countersPressed : person.callsPressed)++;
    OnCallButtonClick(ctx, offered);
  }

  void RunUntil(const std::function<bool()>& done, std::int64_t limitMs) {
    const std::int64_t end = now_ + limitMs;
    while (!done() && now_ < end && !AnyEnded()) Step();
  }

  bool AnyEnded() const {
    return std::any_of(persons_.begin(), persons_.end(),
                       [](const auto& person) { return person->client.core.ended(); });
  }

  void SitDownAndStart() {
    RunUntil(
        [&] {
          return std::all_of(persons_.begin(), persons_.end(), [](const auto& person) {
            return person->client.ctx.session.seatedCount == 4;
          });
        },
        20'000);
    RunUntil([] { return false; }, 1'000);
    for (auto& person : persons_) PressStartButton(person->client.ctx);
  }

  // The server's refusals of calls, counters and passes.
  std::vector<std::string> RefusedAnswers() const {
    std::vector<std::string> refused;
    for (const std::string& line : server_->log())
      if (line.starts_with("refused") &&
          (line.find(" pass") != std::string::npos || line.find(" call") != std::string::npos ||
           line.find(" counter") != std::string::npos))
        refused.push_back(line);
    return refused;
  }

  std::unique_ptr<pacing::PacedServer> server_;
  std::vector<std::unique_ptr<Person>> persons_;
  std::int64_t now_ = 0;
};

// Through a whole game and two hands of the next one: the game's end does not make the
// clients and the server disagree on whether a hand has countering.
TEST_P(AnswersOverWholeGames, NoAnswerIsRefusedAndOfferedCountersStand) {
  Start(GetParam());
  SitDownAndStart();
  int handsAtGameEnd = -1;
  RunUntil(
      [&] {
        if (handsAtGameEnd < 0 && server_->gamesWon() >= 1)
          handsAtGameEnd = server_->handsSettled();
        return handsAtGameEnd >= 0 && server_->handsSettled() >= handsAtGameEnd + 2;
      },
      6 * 3600'000);
  for (const auto& person : persons_)
    ASSERT_FALSE(person->client.core.ended()) << person->client.core.endReason();
  ASSERT_GE(handsAtGameEnd, 0) << "hands settled: " << server_->handsSettled();
  ASSERT_GE(server_->handsSettled(), handsAtGameEnd + 2);

  const std::vector<std::string> refused = RefusedAnswers();
  EXPECT_TRUE(refused.empty()) << refused.size() << " refused, the first: " << refused.front();
  if (!refused.empty()) {
    // What led to the first one.
    const auto& log = server_->log();
    const auto at = std::find(log.begin(), log.end(), refused.front());
    for (auto it = at - std::min<std::ptrdiff_t>(40, at - log.begin()); it != at + 1; ++it)
      if (!it->starts_with("sent") || it->find("PlayTurn") == std::string::npos)
        std::cout << *it << '\n';
  }
  int pressed = 0, stood = 0;
  for (const auto& person : persons_) {
    // Every deal counted: the ready marks between hands do not set the count back.
    EXPECT_EQ(person->client.ctx.hand.g_iHandCounter, person->deals);
    pressed += person->countersPressed;
    stood += person->countersStood;
  }
  EXPECT_GT(pressed, 0) << "a counter was offered to a person";
  EXPECT_EQ(stood, pressed) << "every counter a person made stood";
  const auto ignored =
      std::count_if(server_->log().begin(), server_->log().end(),
                    [](const std::string& line) { return line.starts_with("ignored"); });
  std::cout << GetParam() << " people: " << server_->handsSettled() << " hands in " << now_ / 1000
            << " s, the game won after " << handsAtGameEnd << "; " << pressed
            << " counters made by people, " << stood << " stood; " << ignored
            << " answers taken without effect\n";
}

INSTANTIATE_TEST_SUITE_P(People, AnswersOverWholeGames, ::testing::Values(1, 4),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return param.param == 1 ? std::string("OnePerson")
                                                   : std::string("FourPeople");
                         });

}  // namespace
}  // namespace quorral::testing
