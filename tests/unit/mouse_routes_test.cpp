// The mouse routes are keyed by window and family names: each must name a window of the
// client and, unless it is the window's own background, a family of that window's
// elements; a route that names nothing would leave its element deaf to the mouse.
#include "core/mouse_routes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "client_fixture.h"

namespace quorral::testing {
namespace {

// Every window the client shows, as the platform layer puts them on the screen.
std::vector<const ui::WindowModel*> AllWindows(const Context& ctx) {
  std::vector<const ui::WindowModel*> windows{
      &ctx.MainForm,  &ctx.ChuPai, &ctx.frmExit, &ctx.frmOtherExit, &ctx.frmTishi,
      &ctx.frmMingXi, &ctx.Score,  &ctx.Hero,    &ctx.Information,  &ctx.VosSet,
      &ctx.Talk,      &ctx.huifu,  &ctx.Replay};
  for (const auto& bubble : ctx.frmSpeakBox) windows.push_back(&bubble);
  return windows;
}

class MouseRoutesTest : public ClientTest {};

TEST_F(MouseRoutesTest, EveryRouteNamesAnElementOfItsWindow) {
  // The windows as they stand once the client has started.
  Launch();
  const std::vector<MouseRouteKey> routes = MouseRouteKeys();
  ASSERT_FALSE(routes.empty());
  std::set<std::pair<std::string_view, std::string_view>> seen;
  for (const MouseRouteKey& route : routes) {
    SCOPED_TRACE(std::string(route.window) + " / " + std::string(route.family));
    // Only the first of two rows with one key is ever found.
    EXPECT_TRUE(seen.insert({route.window, route.family}).second) << "a second row for the key";
    const ui::WindowModel* window = nullptr;
    for (const ui::WindowModel* candidate : AllWindows(ctx))
      if (candidate->name() == route.window) window = candidate;
    if (window == nullptr) {
      ADD_FAILURE() << "no window of that name";
      continue;
    }
    if (route.family == "window") continue;
    bool found = false;
    for (const ui::Element& element : window->elements()) found |= element.family == route.family;
    EXPECT_TRUE(found) << "no element of that family in the window";
  }
}

}  // namespace
}  // namespace quorral::testing
