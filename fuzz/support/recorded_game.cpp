/*
 * Plays one hand between a client on the fake platform and an in-process ServerPeer, records it,
 * then checks that a fresh client fed the recording writes the same bytes. Record moves the
 * virtual clock in kStepMs steps. Each step it passes the client's new writes to the server,
 * advances the server, joins the server's sends for this client into one delivery and reads packet
 * types to time the phases. It presses start once four seats are filled. Replay relaunches a
 * client and hands over the deliveries at the same steps. TheRecordedGame records and checks once,
 * and ReplayTo uses that result to bring a client to a phase.
 */
#include "recorded_game.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "link/packet.h"
#include "server_peer.h"
#include "session/start_button.h"

namespace quorral::fuzz {

namespace {

// Recording and replay launch with this same '$'-separated line; if it differed, the client could
// write otherwise and CheckReplay would abort.
const Text kPlayerLine = u"alice$s3cret-token$127.0.0.1$24680$Quorral 1号房$0$$0$$$0$$$";
// Virtual-clock limit: if the hand has not ended by then, Record aborts instead of looping.
constexpr std::int64_t kLimitMs = 400'000;

// Record and Replay both start the client through here, with the window and command line set on
// the platform before onLoad runs.
void Launch(testing::FakePlatform& platform, ClientCore& core) {
  platform.attach(core);
  platform.addWindow(u"Harrowmere");
  platform.commandLineText = kPlayerLine;
  core.onLoad();
}

void PressStart(ClientCore& core) {
  // Both runs press through core.enter, so the press reaches the client the same way in recording
  // and replay.
  core.enter([&core] { PressStartButton(core.context()); });
}

// Aborts rather than returning, so a bad recording stops the harness before any run starts from
// it.
[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "recorded game: %s\n", what);
  std::abort();
}

RecordedGame Record() {
  testing::FakePlatform platform;
  ClientCore core(platform);
  // Only one seat is a person's, for this client. The fixed seed gives the same deal each time.
  ServerPeer server(/*people=*/1, /*seed=*/1, /*computerDelayMs=*/100);
  RecordedGame game;
  // First moments at which packet types 1, 3 and 9 reached the client; turns counts every type-6
  // packet.
  std::optional<std::int64_t> dealAt, kittyAt, resultAt;
  int turns = 0;
  // The client's connection on the server, opened only once the fake socket reports Connected.
  std::optional<std::uint32_t> link;
  // Index of the first entry in platform.sent not yet handled, so each client write is recorded
  // and forwarded once.
  std::size_t forwarded = 0;
  bool pressed = false;

  Launch(platform, core);
  // Runs on until one second of virtual time after the result packet, which covers the hand-end
  // moment of resultAt + 10 steps.
  while (!resultAt || platform.now() < *resultAt + 1000) {
    if (core.ended()) Fail(core.endReason().c_str());
    if (platform.now() > kLimitMs) Fail("the hand did not end");
    platform.runFor(kStepMs);
    const std::int64_t now = platform.now();
    if (!link && platform.socketState() == SocketState::Connected) link = server.open();
    ServerPeer::Output out;
    // Collects only the sends; hang-ups from the server are not acted on here.
    auto take = [&out](ServerPeer::Output more) {
      for (auto& send : more.sends) out.sends.push_back(std::move(send));
    };
    for (; forwarded < platform.sent.size(); ++forwarded) {
      // Each write is recorded at the step it was seen, including writes made before the link
      // exists, which the server never receives.
      game.clientSends.push_back({now, platform.sent[forwarded].bytes});
      if (link) take(server.receive(*link, platform.sent[forwarded].bytes));
    }
    // Advancing after receiving lets the server's timers run at this step with the client's writes
    // already applied.
    take(server.advance(now));
    TimedBytes delivery{now, {}};
    // Only sends addressed to this client's connection are joined, in order, into the step's
    // single delivery.
    for (const auto& [to, bytes] : out.sends)
      if (link && to == *link)
        delivery.bytes.insert(delivery.bytes.end(), bytes.begin(), bytes.end());
    if (!delivery.bytes.empty()) {
      for (const std::uint8_t type : PacketTypes(delivery.bytes)) {
        if (type == 1 && !dealAt) dealAt = now;
        if (type == 3 && !kittyAt) kittyAt = now;
        if (type == 6) ++turns;
        // The sixth type-6 packet marks the mid-trick moment two steps (100 ms) later. For
        // example, at now = 30000 the moment is 30100.
        if (type == 6 && turns == 6) game.phaseAt[kMidTrick] = now + 2 * kStepMs;
        if (type == 9 && !resultAt) resultAt = now;
      }
      // Delivered 1 ms after the step, as Replay does, so both clients see the bytes at the same
      // virtual time.
      platform.serverSends(now + 1, delivery.bytes);
      game.deliveries.push_back(std::move(delivery));
    }
    // The seated moment falls 8 steps after the table fills and the press 10 steps after. For
    // example, filled at 4000 gives seated 4400 and press 4500.
    if (!pressed && core.context().session.seatedCount == 4) {
      // A moment of the full table before the hand, then the user starts it.
      pressed = true;
      game.startPressAt = now + 10 * kStepMs;
      game.phaseAt[kSeated] = now + 8 * kStepMs;
    }
    // The clock moves in whole steps from the same start, so now reaches startPressAt exactly
    // once.
    if (pressed && now == game.startPressAt) PressStart(core);
  }
  // resultAt is always set once the loop exits, so only the other phases need checking.
  if (!dealAt || !kittyAt || turns < 6) Fail("the hand missed a phase");
  game.phaseAt[kDealing] = *dealAt + 12 * kStepMs;
  // Calling is 70 steps after the deal but at least one step before the kitty. For example, deal
  // 5000 and kitty 7000 gives min(8500, 6950) = 6950.
  game.phaseAt[kCalling] = std::min(*dealAt + 70 * kStepMs, *kittyAt - kStepMs);
  game.phaseAt[kKitty] = *kittyAt + 4 * kStepMs;
  // 500 ms after the result, inside the second the loop recorded past it, so every recorded
  // delivery before this moment exists.
  game.phaseAt[kHandEnd] = *resultAt + 10 * kStepMs;
  return game;
}

// Deliveries must be ordered by `at`; one is sent only when now equals its step, which holds
// because the launch and steps match Record's.
void Replay(testing::FakePlatform& platform, ClientCore& core, const RecordedGame& game,
            std::int64_t until) {
  Launch(platform, core);
  std::size_t next = 0;
  while (platform.now() < until) {
    platform.runFor(kStepMs);
    const std::int64_t now = platform.now();
    // Walks the deliveries in order; several deliveries never share a step, since Record makes at
    // most one per step.
    for (; next < game.deliveries.size() && game.deliveries[next].at == now; ++next)
      platform.serverSends(now + 1, game.deliveries[next].bytes);
    if (now == game.startPressAt) PressStart(core);
  }
}

// The replay must write what the recorded client wrote, at the same steps.
void CheckReplay(const RecordedGame& game) {
  testing::FakePlatform platform;
  ClientCore core(platform);
  // Replays to the hand-end moment, the latest phase any harness starts from.
  Replay(platform, core, game, game.phaseAt[kHandEnd]);
  if (core.ended()) Fail("the replay ended the client");
  std::size_t seen = 0;
  // Each recorded write up to hand end must appear at the same position in the replay's writes,
  // byte for byte.
  for (const TimedBytes& sent : game.clientSends) {
    if (sent.at > game.phaseAt[kHandEnd]) break;
    if (seen >= platform.sent.size() || platform.sent[seen].bytes != sent.bytes)
      Fail("the replay wrote otherwise than the recorded client");
    ++seen;
  }
}

}  // namespace

const char* PhaseName(int phase) {
  // Indexed by Phase, so the order must match the enum's.
  static const char* const kNames[kPhaseCount] = {"seated", "dealing",   "calling",
                                                  "kitty",  "mid-trick", "hand-end"};
  return kNames[phase];
}

std::vector<std::uint8_t> PacketTypes(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> types;
  // A packet's type is its byte at offset 3. A trailing partial packet is skipped, so 2.5 packets'
  // worth of bytes gives two types.
  for (std::size_t at = 0; at + kPacketSize <= bytes.size(); at += kPacketSize)
    types.push_back(bytes[at + 3]);
  return types;
}

const RecordedGame& TheRecordedGame() {
  // A function-local static: the game is recorded and checked only on the first call, and C++
  // makes that initialisation happen once even across threads.
  static const RecordedGame game = [] {
    RecordedGame recorded = Record();
    CheckReplay(recorded);
    return recorded;
  }();
  return game;
}

void ReplayTo(testing::FakePlatform& platform, ClientCore& core, int phase) {
  const RecordedGame& game = TheRecordedGame();
  // phase must be a Phase below kPhaseCount; it indexes phaseAt directly.
  Replay(platform, core, game, game.phaseAt[static_cast<std::size_t>(phase)]);
}

}  // namespace quorral::fuzz
