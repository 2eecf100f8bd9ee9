// The lobby asks the table to leave, between hands and in the middle of one, and sits it
// down again with 22: the real server, lobby and client under their own Xvfb and
// openbox. The lobby's requests are posted from here through the same lobby link.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "child_process.h"
#include "lobbylink/lobby_link.h"
#include "x_display.h"

namespace {

using quorral::testing::XDisplay;

constexpr int kStepLimitMs = 20000;

bool waitFor(const std::function<bool()>& condition, int limitMs = kStepLimitMs) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < limitMs) {
    if (condition()) return true;
    QThread::msleep(50);
  }
  return condition();
}

// The processes of this process's own, by pid.
std::set<pid_t> childrenOfThisProcess() {
  std::set<pid_t> children;
  const QString self = QString::number(getpid());
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool numeric = false;
    pid.toInt(&numeric);
    if (!numeric) continue;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(stat.readAll());
    const QStringList fields = text.mid(text.lastIndexOf(u')') + 1).split(u' ', Qt::SkipEmptyParts);
    if (fields.size() > 1 && fields[1] == self) children.insert(pid.toInt());
  }
  return children;
}

class LeaveAndSitDownAgain : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = XDisplay::missingProgram();
    if (!missing.empty()) GTEST_SKIP() << missing << " is not installed";
    // The client the lobby starts detached is adopted by this process, so the test can
    // end it by its pid.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    QDir().mkpath(QStringLiteral(QUORRAL_E2E_OUTPUT));
    display_ = std::make_unique<XDisplay>(1280, 1024);
    ASSERT_TRUE(display_->ready()) << display_->problem();
    environment_ = QProcessEnvironment::systemEnvironment();
    environment_.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display_->name()));
    environment_.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment_.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    const QString runtimeDir = QStringLiteral(QUORRAL_E2E_OUTPUT "/leave-runtime");
    QDir().mkpath(runtimeDir);
    QFile::setPermissions(runtimeDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    const QString dataHome = QStringLiteral(QUORRAL_E2E_OUTPUT "/leave-data");
    QDir(dataHome).removeRecursively();
    QDir().mkpath(dataHome);
    environment_.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    // This process posts the lobby's requests: its link opens the same display.
    qputenv("DISPLAY", QByteArray::fromStdString(display_->name()));
  }

  void TearDown() override {
    if (lobby_ != nullptr) {
      lobby_->kill();
      lobby_->waitForFinished(3000);
      for (const pid_t pid : childrenOfThisProcess())
        if (!before_.contains(pid)) quorral::testing::endChildProcess(pid);
    }
    if (server_ != nullptr) {
      server_->kill();
      server_->waitForFinished(3000);
    }
    display_.reset();
  }

  // The server's log so far.
  const QString& serverLog() {
    // Without an event loop, the process's output is only read inside a wait.
    server_->waitForReadyRead(10);
    serverLog_ += QString::fromUtf8(server_->readAllStandardOutput());
    return serverLog_;
  }
  bool serverSays(const QString& pattern, int limitMs = kStepLimitMs) {
    const QRegularExpression line(pattern);
    return waitFor([&] { return line.match(serverLog()).hasMatch(); }, limitMs);
  }
  // The messages the lobby received from the table, in order.
  QStringList lobbyHeard() const {
    QFile file(lobbyLog_);
    QStringList messages;
    if (!file.open(QIODevice::ReadOnly)) return messages;
    const QRegularExpression line(QStringLiteral("^\\S+\\s+(\\d+)$"));
    for (const QString& text : QString::fromUtf8(file.readAll()).split(u'\n')) {
      const auto m = line.match(text.trimmed());
      if (m.hasMatch()) messages << m.captured(1);
    }
    return messages;
  }
  // Posts a request to the table and waits for the lobby to hear the next message.
  QString ask(int request) {
    const qsizetype heard = lobbyHeard().size();
    const quorral::lobbylink::WindowId table = quorral::lobbylink::findWindow("Quorral");
    EXPECT_NE(table, 0u) << "no table window";
    EXPECT_TRUE(quorral::lobbylink::postMessage(table, request));
    QStringList now;
    waitFor([&] {
      now = lobbyHeard();
      return now.size() > heard;
    });
    return now.size() > heard ? now[heard] : QString();
  }
  void clickStart() {
    QProcess click;
    click.setProcessEnvironment(environment_);
    click.start(QStringLiteral("xdotool"),
                {QStringLiteral("mousemove"), QStringLiteral("755"), QStringLiteral("733"),
                 QStringLiteral("click"), QStringLiteral("1")});
    click.waitForFinished(5000);
  }
  bool clientRunning() const {
    for (const pid_t pid : childrenOfThisProcess())
      if (!before_.contains(pid)) return true;
    return false;
  }

  std::unique_ptr<XDisplay> display_;
  QProcessEnvironment environment_;
  std::unique_ptr<QProcess> server_;
  std::unique_ptr<QProcess> lobby_;
  QString serverLog_;
  QString lobbyLog_ = QStringLiteral(QUORRAL_E2E_OUTPUT "/leave-lobby-messages.log");
  std::set<pid_t> before_;
};

TEST_F(LeaveAndSitDownAgain, BetweenHandsAndInTheMiddleOfOne) {
  server_ = std::make_unique<QProcess>();
  server_->setProcessEnvironment(environment_);
  server_->start(
      QStringLiteral(QUORRAL_SERVER_PATH),
      {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--computer-delay-ms"),
       QStringLiteral("150"), QStringLiteral("--seed"), QStringLiteral("11")});
  ASSERT_TRUE(server_->waitForStarted(10000));
  ASSERT_TRUE(serverSays(QStringLiteral("listening on 127\\.0\\.0\\.1:\\d+")));
  const QString port = QRegularExpression(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"))
                           .match(serverLog())
                           .captured(1);

  QFile::remove(lobbyLog_);
  before_ = childrenOfThisProcess();
  lobby_ = std::make_unique<QProcess>();
  lobby_->setProcessEnvironment(environment_);
  lobby_->start(QStringLiteral(QUORRAL_LOBBY_PATH),
                {QStringLiteral("--autostart"), QStringLiteral("--log"), lobbyLog_,
                 QStringLiteral("--port"), port, QStringLiteral("--user"), QStringLiteral("alice"),
                 QStringLiteral("--client"), QStringLiteral(QUORRAL_CLIENT_PATH)});
  ASSERT_TRUE(lobby_->waitForStarted(10000));
  before_.insert(static_cast<pid_t>(lobby_->processId()));

  ASSERT_TRUE(serverSays(QStringLiteral("(?s)(sent conn=1 PlayerInfo.*){4}")))
      << serverLog_.toStdString();
  ASSERT_TRUE(display_->waitForWindow("Quorral"));
  // The login's answer has reached the lobby (22, 771, then 771 for the accepted login).
  ASSERT_TRUE(waitFor([&] { return lobbyHeard().size() >= 3; }))
      << lobbyHeard().join(u',').toStdString();

  // Between hands: free, so a leave-when-free request leaves.
  EXPECT_EQ(ask(1125), QStringLiteral("1024"));
  EXPECT_EQ(ask(771), QStringLiteral("1024"));
  EXPECT_TRUE(serverSays(QStringLiteral("recv conn=1 ReadyLeave leave")))
      << serverLog_.toStdString();
  EXPECT_TRUE(serverSays(QStringLiteral("closed conn=1"))) << serverLog_.toStdString();
  EXPECT_TRUE(clientRunning()) << "leaving ended the client";

  // Sitting down again: a new connection logs in with the same name.
  EXPECT_EQ(ask(22), QStringLiteral("22"));
  ASSERT_TRUE(serverSays(QStringLiteral("recv conn=2 Login user=\"alice\"")))
      << serverLog_.toStdString();
  ASSERT_TRUE(serverSays(QStringLiteral("(?s)(sent conn=2 PlayerInfo.*){4}")))
      << serverLog_.toStdString();

  // In the middle of a hand: the lobby is told a hand runs, until it asks to leave now.
  bool ready = false;
  for (int attempt = 0; attempt < 10 && !ready; ++attempt) {
    clickStart();
    ready = serverSays(QStringLiteral("recv conn=2 ReadyLeave ready"), 1000);
  }
  ASSERT_TRUE(ready) << serverLog_.toStdString();
  ASSERT_TRUE(serverSays(QStringLiteral("sent conn=2 Deal"))) << serverLog_.toStdString();
  // The deal's own notice (1127) comes first.
  ASSERT_TRUE(waitFor([&] { return lobbyHeard().contains(QStringLiteral("1127")); }));
  EXPECT_EQ(ask(1125), QStringLiteral("1125"));
  EXPECT_EQ(ask(771), QStringLiteral("1125"));
  EXPECT_FALSE(serverLog().contains(QStringLiteral("recv conn=2 ReadyLeave leave")));
  EXPECT_EQ(ask(1024), QStringLiteral("1024"));
  EXPECT_TRUE(serverSays(QStringLiteral("recv conn=2 ReadyLeave leave")))
      << serverLog_.toStdString();
  EXPECT_TRUE(clientRunning()) << "leaving ended the client";

  // And back again.
  EXPECT_EQ(ask(22), QStringLiteral("22"));
  EXPECT_TRUE(serverSays(QStringLiteral("recv conn=3 Login user=\"alice\"")))
      << serverLog_.toStdString();
  EXPECT_TRUE(clientRunning());
}

}  // namespace
