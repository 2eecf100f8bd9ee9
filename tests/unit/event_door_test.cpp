// The event door: whatever escapes a handler ends the client the same way, and a
// failure in one entry never leaves the door unable to handle the next one.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "base/errors.h"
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

}  // namespace
}  // namespace quorral::testing
