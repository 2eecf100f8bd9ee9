#include "qtplatform/qt_platform.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <stdexcept>

#include "base/errors.h"
#include "base/waits.h"
#include "core/client_core.h"

namespace quorral {
namespace {

// Lets the real event loop run until done() or the limit; true when done.
bool runUntil(QtPlatform& platform, const std::function<bool()>& done, int limitMs = 3000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > limitMs) return false;
    platform.processEvents(10);
  }
  return true;
}

class QtPlatformTest : public ::testing::Test {
 protected:
  QtPlatformTest() {
    platform.attach(core);
    platform.setEndHandler([this](int code) { endCodes.push_back(code); });
  }
  Context& ctx() { return core.context(); }

  QtPlatform platform;
  ClientCore core{platform};
  std::vector<int> endCodes;
};

TEST_F(QtPlatformTest, TimerSwitchedOffBeforeItsIntervalNeverFires) {
  Timer& keepAlive = ctx().timers.TimerKeepAlive;  // a tick queues a keep-alive packet
  keepAlive.setInterval(30);
  keepAlive.setEnabled(true);
  keepAlive.setEnabled(false);
  EXPECT_FALSE(runUntil(
      platform, [&] { return ctx().session.g_bSendPending; }, 300));

  keepAlive.setEnabled(true);
  EXPECT_TRUE(runUntil(platform, [&] { return ctx().session.g_bSendPending; }));
}

TEST_F(QtPlatformTest, IdleWaitSleepsInsteadOfSpinningAndEnds) {
  QElapsedTimer clock;
  clock.start();
  platform.processEvents(50);
  EXPECT_LT(clock.elapsed(), 3000);

  // A busy loop would come back thousands of times in this span.
  int rounds = 0;
  clock.restart();
  while (clock.elapsed() < 200) {
    platform.processEvents(20);
    ++rounds;
  }
  EXPECT_LT(rounds, 100);
}

TEST_F(QtPlatformTest, EndingInsideAWaitUnwindsTheWaitAndEndsTheClient) {
  // The window is closed while a handler waits: the wait stops at once, and the client
  // ends cleanly through the outermost entry.
  QTimer::singleShot(30, [this] { platform.deliver([this] { core.onUnload(); }); });
  QElapsedTimer clock;
  clock.start();
  platform.deliver([this] { core.enter([this] { WaitMs(ctx(), 5000); }); });
  EXPECT_LT(clock.elapsed(), 4000);
  EXPECT_TRUE(core.ended());
  EXPECT_EQ(core.endReason(), "the table window was closed");
  EXPECT_EQ(endCodes, std::vector<int>{0});
  EXPECT_TRUE(platform.finished());

  // Nothing reaches the core after the end.
  bool reached = false;
  platform.deliver([&] { reached = true; });
  EXPECT_FALSE(reached);
}

TEST_F(QtPlatformTest, ExceptionFromANestedEntryComesOutOfProcessEvents) {
  bool laterEntryRan = false;
  QTimer::singleShot(0, [this] { platform.deliver([] { throw ClientEnded("gone"); }); });
  QTimer::singleShot(0, [&] { platform.deliver([&] { laterEntryRan = true; }); });
  EXPECT_THROW(runUntil(
                   platform, [] { return false; }, 500),
               ClientEnded);
  EXPECT_FALSE(laterEntryRan);
  EXPECT_TRUE(endCodes.empty());
}

TEST_F(QtPlatformTest, UnexpectedExceptionAtTheTopEndsWithAnErrorCode) {
  platform.deliver([] { throw std::logic_error("a fault"); });
  EXPECT_EQ(endCodes, std::vector<int>{1});
  EXPECT_TRUE(platform.finished());
}

TEST_F(QtPlatformTest, QuietPumpSleepsAndRunsTheTicksItOwesBeforeTheNextEntry) {
  const SessionState& s = ctx().session;         // sendTicks counts the pump's ticks
  ctx().timers.TimerKeepAlive.setEnabled(true);  // 5 s: it ticks only when told below
  QElapsedTimer clock;
  clock.start();
  ctx().timers.TimerBong.setEnabled(true);

  // Nothing to send, receive or count down: after its first tick the pump sleeps.
  ASSERT_TRUE(runUntil(platform, [&] { return s.sendTicks >= 1; }));
  runUntil(
      platform, [] { return false; }, 400);
  EXPECT_LE(s.sendTicks, 2);

  // The next entry runs first every tick that fell due meanwhile.
  platform.deliver([] {});
  EXPECT_NEAR(s.sendTicks, clock.elapsed() / 50, 2);

  // A packet to send wakes it: out within the pump's next steps, not after its sleep.
  platform.deliver([this] { core.onTimer(TimerId::TimerKeepAlive); });
  ASSERT_TRUE(s.g_bSendPending);
  EXPECT_TRUE(runUntil(
      platform, [&] { return !s.g_bSendPending; }, 400));
}

TEST_F(QtPlatformTest, SocketCarriesBytesBothWaysAndReportsTheRemoteClose) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  ctx().session.HandshakeDone = true;  // bytes go straight into the receive ring

  platform.socketConnect("127.0.0.1", server.serverPort());
  ASSERT_TRUE(runUntil(platform, [&] {
    return server.hasPendingConnections() && platform.socketState() == SocketState::Connected;
  }));
  QTcpSocket* peer = server.nextPendingConnection();

  const std::vector<std::uint8_t> out{1, 2, 3, 250};
  platform.socketSend(out);
  ASSERT_TRUE(runUntil(platform, [&] { return peer->bytesAvailable() >= 4; }));
  EXPECT_EQ(peer->readAll(), QByteArray("\x01\x02\x03\xfa", 4));

  peer->write(QByteArray("\x07\x08\x09", 3));
  ASSERT_TRUE(runUntil(platform, [&] { return ctx().session.RecvWrite == 3; }));
  EXPECT_EQ(ctx().session.RecvRing[0], 7);
  EXPECT_EQ(ctx().session.RecvRing[2], 9);

  peer->disconnectFromHost();
  ASSERT_TRUE(runUntil(platform, [&] { return platform.socketState() == SocketState::Closed; }));
}

TEST_F(QtPlatformTest, RefusedConnectionIsAnError) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  const quint16 port = server.serverPort();
  server.close();

  platform.socketConnect("127.0.0.1", port);
  EXPECT_TRUE(
      runUntil(platform, [&] { return platform.socketState() != SocketState::Connecting; }));
  EXPECT_EQ(platform.socketState(), SocketState::Error);
  // Our own close afterwards does not make it a clean end.
  platform.socketClose();
  EXPECT_EQ(platform.socketState(), SocketState::Error);
}

TEST_F(QtPlatformTest, HostNameIsLookedUpAndALateAnswerIsDropped) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));  // 127.0.0.1 only: ::1 is refused
  platform.socketConnect("localhost", server.serverPort());
  ASSERT_TRUE(
      runUntil(platform, [&] { return platform.socketState() != SocketState::Connecting; }));
  EXPECT_EQ(platform.socketState(), SocketState::Connected);
  ASSERT_TRUE(runUntil(platform, [&] { return server.hasPendingConnections(); }));
  delete server.nextPendingConnection();
  platform.socketClose();

  // A lookup closed, or pointed elsewhere, before its answer came never connects.
  QTcpServer other;
  ASSERT_TRUE(other.listen(QHostAddress::LocalHost));
  platform.socketConnect("localhost", server.serverPort());
  platform.socketClose();
  EXPECT_EQ(platform.socketState(), SocketState::Closed);
  platform.socketConnect("localhost", server.serverPort());
  platform.socketConnect("127.0.0.1", other.serverPort());
  ASSERT_TRUE(runUntil(platform, [&] { return other.hasPendingConnections(); }));
  EXPECT_FALSE(runUntil(
      platform, [&] { return server.hasPendingConnections(); }, 300));
  EXPECT_EQ(platform.socketState(), SocketState::Connected);
}

TEST_F(QtPlatformTest, BytesTheSystemCannotTakeAtOnceStillLeaveInOrder) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  platform.socketConnect("127.0.0.1", server.serverPort());
  ASSERT_TRUE(runUntil(platform, [&] {
    return server.hasPendingConnections() && platform.socketState() == SocketState::Connected;
  }));
  QTcpSocket* peer = server.nextPendingConnection();

  // Far more than the system's buffers hold while the peer reads nothing.
  QByteArray sent;
  std::vector<std::uint8_t> chunk(64 * 1024);
  for (int i = 0; i < 128; ++i) {
    for (std::size_t j = 0; j < chunk.size(); ++j)
      chunk[j] = static_cast<std::uint8_t>((static_cast<std::size_t>(i) * 131 + j) % 251);
    platform.socketSend(chunk);
    sent.append(reinterpret_cast<const char*>(chunk.data()), static_cast<qsizetype>(chunk.size()));
  }
  // And a last packet right before our own close still goes out.
  const std::vector<std::uint8_t> last{42, 43};
  platform.socketSend(last);
  sent.append("\x2a\x2b", 2);

  QByteArray received;
  ASSERT_TRUE(runUntil(
      platform,
      [&] {
        received += peer->readAll();
        return received.size() >= sent.size() - 2;
      },
      10000));
  platform.socketClose();
  ASSERT_TRUE(runUntil(platform, [&] {
    received += peer->readAll();
    return peer->state() == QAbstractSocket::UnconnectedState;
  }));
  received += peer->readAll();
  EXPECT_EQ(received.size(), sent.size());
  EXPECT_TRUE(received == sent);
  EXPECT_EQ(platform.socketState(), SocketState::Closed);
}

TEST_F(QtPlatformTest, APeerThatIsGoneEndsTheLinkAsAClose) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  ctx().session.HandshakeDone = true;
  const auto connectPeer = [&] {
    platform.socketConnect("127.0.0.1", server.serverPort());
    EXPECT_TRUE(runUntil(platform, [&] {
      return server.hasPendingConnections() && platform.socketState() == SocketState::Connected;
    }));
    return server.nextPendingConnection();
  };

  // A reset, seen on reading.
  QTcpSocket* peer = connectPeer();
  ASSERT_NE(peer, nullptr);
  const linger hard{1, 0};
  ASSERT_EQ(::setsockopt(static_cast<int>(peer->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard,
                         sizeof hard),
            0);
  peer->abort();
  ASSERT_TRUE(runUntil(platform, [&] { return platform.socketState() != SocketState::Connected; }));
  EXPECT_EQ(platform.socketState(), SocketState::Closed);

  // Writing on after the peer has gone, before its close is read: the broken pipe must
  // not end the process.
  peer = connectPeer();
  ASSERT_NE(peer, nullptr);
  peer->abort();
  const std::vector<std::uint8_t> packet{1, 2, 3};
  for (int i = 0; i < 1000 && platform.socketState() == SocketState::Connected; ++i)
    platform.socketSend(packet);
  EXPECT_EQ(platform.socketState(), SocketState::Closed);
}

TEST(QtPlatformInstance, OneClientAtATimeButStaleLocksDoNotCount) {
  QTemporaryDir runtime;
  ASSERT_TRUE(runtime.isValid());
  const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());

  // Left behind by a client that died: a process id that is not running.
  QFile stale(runtime.filePath(QStringLiteral("quorral-table.lock")));
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.write("2147483600\nquorral\n");
  stale.close();
  {
    QtPlatform first;
    QtPlatform second;
    EXPECT_TRUE(first.acquireSingleInstance());
    EXPECT_FALSE(second.acquireSingleInstance());
  }
  // Released with its holder.
  QtPlatform third;
  EXPECT_TRUE(third.acquireSingleInstance());
  qputenv("XDG_RUNTIME_DIR", saved);
}

}  // namespace
}  // namespace quorral
