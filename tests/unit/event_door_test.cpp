// The event door: whatever escapes a handler ends the client the same way, and a
// failure in one entry never leaves the door unable to handle the next one.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "base/errors.h"
#include "base/input.h"
#include "base/waits.h"
#include "client_fixture.h"

namespace quorral::testing {
namespace {

class EventDoorTest : public ClientTest {};

TEST_F(EventDoorTest, AnyStandardExceptionIsARunTimeError) {
  core.enter([] { (void)std::vector<int>{}.at(3); });
  EXPECT_TRUE(core.ended());
  EXPECT_NE(core.endReason().find("run-time error"), std::string::npos) << core.endReason();
  EXPECT_EQ(lobbyRestores(), 1);
}

TEST_F(EventDoorTest, AnErrorInsideAWaitUnwindsToTheOutermostEntry) {
  // The inner entry runs from the outer handler's wait, as a click during an animation.
  bool outerFinished = false;
  core.enter([&] {
    platform.at(10, [&] { core.enter([] { throw std::logic_error("inner"); }); });
    WaitMs(ctx, 100);
    outerFinished = true;
  });
  EXPECT_FALSE(outerFinished);
  EXPECT_TRUE(core.ended());
  EXPECT_NE(core.endReason().find("inner"), std::string::npos) << core.endReason();
  EXPECT_EQ(lobbyRestores(), 1);
}

TEST_F(EventDoorTest, ANestedEntryThatSucceedsLeavesTheDoorReady) {
  // After a nested entry comes back normally, an error in the outer entry is still the
  // outermost one: it restores the lobby instead of passing out of the door.
  core.enter([&] {
    core.enter([] {});
    throw RunTimeError("after the nested entry");
  });
  EXPECT_TRUE(core.ended());
  EXPECT_EQ(lobbyRestores(), 1);
}

// The windows are synced after an entry only when the count of changes moved: a pump tick
// that only counted leaves it, anything else moves it.
TEST_F(EventDoorTest, APumpTickThatOnlyCountsIsNoChangeAndEveryOtherEntryIs) {
  LaunchAndLogIn();
  platform.runFor(100);
  const int ticksBefore = platform.timerFires[TimerId::TimerBong];
  std::uint64_t changes = core.changes();
  platform.runFor(1000);
  EXPECT_GE(platform.timerFires[TimerId::TimerBong] - ticksBefore, 19);
  EXPECT_EQ(core.changes(), changes) << "a quiet table's pump ticks counted as changes";

  // The arrival is one entry, the tick that dispatches the packet another; the tick
  // between them, with the bytes still settling, only counts.
  platform.serverSends(platform.now() + 10, Bytes(ServerPacket(21)));
  platform.runFor(10);
  EXPECT_EQ(core.changes(), changes + 1);
  changes = core.changes();
  platform.runFor(150);
  EXPECT_EQ(core.changes(), changes + 1) << "the dispatching tick";

  // A running clock: its second's step is a change, the nineteen ticks between are not.
  changes = core.changes();
  ctx.session.g_bLoggedIn = true;  // the clocks step only once logged in
  ctx.session.readyClockRunning = true;
  ctx.session.g_iCountdown = 10;
  platform.runFor(1000);
  EXPECT_EQ(core.changes(), changes + 1);
  EXPECT_EQ(ctx.session.g_iCountdown, 9);

  changes = core.changes();
  core.onMouse(MouseEvent{MouseEvent::Kind::Move, "MainForm", "window", 0, 0, 10, 10});
  EXPECT_EQ(core.changes(), changes + 1) << "a mouse move";
}

}  // namespace
}  // namespace quorral::testing
