// The replay window (回放) as a window of its own: drawn from its model over a launched
// client, opaque, its cards on the felt, and its step buttons and corner answering clicks
// through the core.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>

#include "media/picture_catalogue.h"
#include "qtplatform/client_windows.h"
#include "qtplatform/picture_store.h"
#include "sample_table.h"
#include "table/replay_window.h"

namespace quorral {
namespace {

// The replay file goes to a data folder of this test's own.
struct DataHome {
  DataHome() : saved(qgetenv("XDG_DATA_HOME")) { qputenv("XDG_DATA_HOME", dir.path().toUtf8()); }
  ~DataHome() {
    if (saved.isEmpty())
      qunsetenv("XDG_DATA_HOME");
    else
      qputenv("XDG_DATA_HOME", saved);
  }
  QTemporaryDir dir;
  QByteArray saved;
};

// Two tricks: the user's ace of spades, then the left player's king of clubs.
ReplayHand TwoTricks() {
  ReplayHand hand;
  hand.sequence = 1;
  hand.names = {u"alice", u"bob", u"carol", u"dave"};
  hand.playHand = {{14, 8}, {13, 2}, {5, 4}};
  const auto play = [](std::uint8_t position, CardFace card) {
    ReplayPlay p;
    p.position = position;
    p.cards = {card};
    return p;
  };
  hand.tricks.push_back({{play(0, {14, 8}), play(1, {3, 8}), play(2, {4, 8}), play(3, {6, 8})}, 0});
  hand.tricks.push_back(
      {{play(1, {13, 2}), play(2, {7, 2}), play(3, {9, 2}), play(0, {5, 4})}, 15});
  return hand;
}

class ReplayViewTest : public ::testing::Test {
 protected:
  Context& ctx() { return client.ctx(); }
  WindowView& view() { return client.windows().replay(); }
  void enter(const std::function<void()>& work) {
    client.platform().deliver([&] { client.core().enter(work); });
    ASSERT_FALSE(client.core().ended()) << client.core().endReason();
  }
  static void send(WindowView& view, QEvent::Type type, QPointF at, Qt::MouseButtons held) {
    QMouseEvent event(type, at, view.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &event);
  }
  static void click(WindowView& view, QPointF at) {
    send(view, QEvent::MouseButtonPress, at, Qt::LeftButton);
    send(view, QEvent::MouseButtonRelease, at, Qt::NoButton);
  }
  // Pixels of the window's shot that differ from its background picture, in an area.
  int Drawn(const QRect& area) {
    const QImage shot = view().grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage picture = client.platform()
                               .pictures()
                               .image(design::kReplayWindow)
                               .convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (shot.pixel(x, y) != picture.pixel(x, y)) ++differing;
    return differing;
  }

  DataHome dataHome;
  SampleTable client{{1280, 1024}};
};

TEST_F(ReplayViewTest, AnOpaqueWindowOfItsOwnSteppedByItsButtons) {
  enter([&] {
    ctx().replay.fileRead = true;
    ctx().replay.hands = {TwoTricks()};
    OpenReplay(ctx(), 0);
  });
  client.windows().sync();
  WindowView& window = view();
  ASSERT_TRUE(window.isVisible());
  EXPECT_TRUE(window.isWindow());
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_DOUBLE_EQ(window.windowOpacity(), 1.0);

  // The user's ace on the felt, and nothing where the left player's card goes next.
  const ReplayModel& model = ctx().Replay;
  const QRect userPlay = window.windowRect(model.cardPlay0[0]).toRect();
  EXPECT_GT(Drawn(userPlay), 100);
  EXPECT_TRUE(model.cardPlay1[0].visible);

  click(window, window.windowRect(model.cmdStep[1]).center());  // 下一墩
  EXPECT_EQ(model.lbTrick.text, u"第 2 / 2 墩");
  EXPECT_EQ(model.lbPoints.text, u"得分：15");
  client.windows().sync();
  const QRect leftPlay = window.windowRect(model.cardPlay1[0]).toRect();
  EXPECT_GT(Drawn(leftPlay), 100);

  click(window, window.windowRect(model.Image1[1]).center());
  EXPECT_FALSE(model.visible);
  client.windows().sync();
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace quorral
