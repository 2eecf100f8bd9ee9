// The three programs together: the lobby starts the client, which logs in to the
// server. Runs under its own Xvfb and openbox; screenshots go to the build tree for a
// person to look at.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "child_process.h"
#include "x_display.h"

namespace {

using namespace std::chrono_literals;
using quorral::testing::XDisplay;

constexpr int kStepLimitMs = 20000;

// Polls until the condition holds or the limit passes; the processes run meanwhile.
bool waitFor(const std::function<bool()>& condition, int limitMs = kStepLimitMs) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < limitMs) {
    if (condition()) return true;
    QThread::msleep(50);
  }
  return condition();
}

// Reads the process's output into `output` until a line matches, at most the limit.
QRegularExpressionMatch waitForLine(QProcess* process, QString& output,
                                    const QRegularExpression& line, int limitMs = kStepLimitMs) {
  QElapsedTimer clock;
  clock.start();
  while (true) {
    output += QString::fromUtf8(process->readAllStandardOutput());
    QRegularExpressionMatch match = line.match(output);
    const qint64 left = limitMs - clock.elapsed();
    if (match.hasMatch() || left <= 0) return match;
    if (!process->waitForReadyRead(static_cast<int>(left)) &&
        process->state() == QProcess::NotRunning)
      return match;
  }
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
    if (!stat.open(QIODevice::ReadOnly)) continue;  // ended meanwhile
    // "pid (name) state ppid ...": the name may hold spaces and parentheses,
    // so the fields are counted from the last ')'.
    const QString text = QString::fromUtf8(stat.readAll());
    const QStringList fields = text.mid(text.lastIndexOf(u')') + 1).split(u' ', Qt::SkipEmptyParts);
    if (fields.size() > 1 && fields[1] == self) children.insert(pid.toInt());
  }
  return children;
}

class Desktop : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = XDisplay::missingProgram();
    if (!missing.empty()) GTEST_SKIP() << missing << " is not installed";
    // The lobby starts the client detached, so its parent ends at once and the client is
    // handed to the nearest subreaper: this process. It is then a child of this process,
    // known by its pid, and the test ends it and no other client on the machine.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    QDir().mkpath(QStringLiteral(QUORRAL_E2E_OUTPUT));

    display_ = std::make_unique<XDisplay>(1280, 1024);
    ASSERT_TRUE(display_->ready()) << display_->problem();
    environment_ = QProcessEnvironment::systemEnvironment();
    environment_.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display_->name()));
    environment_.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // A lock of its own, so a client running on this machine does not count as a second instance.
    runtimeDir_ = QStringLiteral(QUORRAL_E2E_OUTPUT "/runtime");
    QDir().mkpath(runtimeDir_);
    QFile::setPermissions(runtimeDir_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir_);
  }

  void TearDown() override {
    // The lobby first, so that it starts nothing more; then what it started, which this
    // process adopted; then the server; the display last.
    for (auto it = processes_.rbegin(); it != processes_.rend(); ++it) {
      (*it)->kill();
      (*it)->waitForFinished(3000);
      if (it->get() == lobby_) endAdoptedChildren();
    }
    display_.reset();
  }

  QProcess* start(const QString& program, const QStringList& arguments,
                  const QProcessEnvironment& environment) {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->start(program, arguments);
    EXPECT_TRUE(process->waitForStarted(10000)) << program.toStdString();
    processes_.push_back(std::move(process));
    return processes_.back().get();
  }

  // Starts the lobby, noting first which children this process has: any child beyond
  // those and the lobby came from the lobby.
  QProcess* startLobby(const QStringList& arguments, const QProcessEnvironment& environment) {
    childrenBeforeLobby_ = childrenOfThisProcess();
    lobby_ = start(QStringLiteral(QUORRAL_LOBBY_PATH), arguments, environment);
    childrenBeforeLobby_.insert(static_cast<pid_t>(lobby_->processId()));
    return lobby_;
  }

  std::vector<pid_t> adoptedChildren() const {
    std::vector<pid_t> adopted;
    for (const pid_t pid : childrenOfThisProcess())
      if (!childrenBeforeLobby_.contains(pid)) adopted.push_back(pid);
    return adopted;
  }

  void endAdoptedChildren() {
    for (const pid_t pid : adoptedChildren()) quorral::testing::endChildProcess(pid);
  }

  void screenshot(const QString& name) {
    if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty()) return;
    QProcess shot;
    shot.setProcessEnvironment(environment_);
    shot.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                          QStringLiteral(QUORRAL_E2E_OUTPUT "/") + name});
    shot.waitForFinished(15000);
  }

  std::unique_ptr<XDisplay> display_;
  QString runtimeDir_;
  QProcessEnvironment environment_;
  std::vector<std::unique_ptr<QProcess>> processes_;
  QProcess* lobby_ = nullptr;
  std::set<pid_t> childrenBeforeLobby_;
};

TEST_F(Desktop, LobbyStartsTheClientWhichLogsInToTheServer) {
  QProcess* server =
      start(QStringLiteral(QUORRAL_SERVER_PATH),
            {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--dump-login-hex")},
            environment_);
  QString serverOutput;
  const QRegularExpressionMatch listening = waitForLine(
      server, serverOutput,
      QRegularExpression(QStringLiteral("quorral-server listening on 127\\.0\\.0\\.1:(\\d+)")));
  ASSERT_TRUE(listening.hasMatch()) << serverOutput.toStdString();
  const QString port = listening.captured(1);

  const QString log = QStringLiteral(QUORRAL_E2E_OUTPUT "/lobby-messages.log");
  QFile::remove(log);
  const QString verification = QStringLiteral("e2e-Verify-0123");
  auto lobbyEnvironment = environment_;
  lobbyEnvironment.insert(QStringLiteral("QUORRAL_VERIFY"), verification);
  startLobby({QStringLiteral("--autostart"), QStringLiteral("--log"), log, QStringLiteral("--port"),
              port, QStringLiteral("--user"), QStringLiteral("alice"), QStringLiteral("--client"),
              QStringLiteral(QUORRAL_CLIENT_PATH)},
             lobbyEnvironment);

  // The lobby hears 22 (about to wait for the connection), then 771 (connected).
  QStringList messages;
  const bool heardBoth = waitFor([&] {
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly)) return false;
    messages.clear();
    const QRegularExpression line(QStringLiteral("^\\S+\\s+(\\d+)\\s*$"));
    for (const QString& text : QString::fromUtf8(file.readAll()).split(u'\n')) {
      const auto m = line.match(text.trimmed());
      if (m.hasMatch()) messages << m.captured(1);
    }
    return messages.size() >= 2;
  });
  // Both windows on the screen before the picture is taken.
  EXPECT_TRUE(display_->waitForWindow("Harrowmere")) << "the lobby window never appeared";
  EXPECT_TRUE(display_->waitForWindow("Quorral")) << "the table window never appeared";
  screenshot(QStringLiteral("lobby-and-table.png"));
  ASSERT_TRUE(heardBoth) << "lobby heard: " << messages.join(u',').toStdString();
  // Else the end of the test could not end the client by its pid.
  EXPECT_EQ(adoptedChildren().size(), 1u) << "the client is not a child of this test";
  EXPECT_EQ(messages.mid(0, 2), (QStringList{QStringLiteral("22"), QStringLiteral("771")}));

  // The server saw the exact login: zeros but the type, the name, the verification
  // string's length, and nothing after it. The string itself is never printed.
  const QRegularExpressionMatch loginLine = waitForLine(
      server, serverOutput, QRegularExpression(QStringLiteral("login-bytes conn=\\d+ (.*)")));
  ASSERT_TRUE(loginLine.hasMatch()) << serverOutput.toStdString();
  const QString login = loginLine.captured(1);
  EXPECT_TRUE(login.contains(QStringLiteral("len=272"))) << login.toStdString();
  EXPECT_TRUE(login.contains(QStringLiteral("type=18"))) << login.toStdString();
  EXPECT_TRUE(login.contains(QStringLiteral("user-hex=616c696365") + QString(22, u'0')))
      << login.toStdString();
  EXPECT_TRUE(login.contains(QStringLiteral("verify-len=%1").arg(verification.size())))
      << login.toStdString();
  EXPECT_TRUE(login.contains(QStringLiteral("tail-zero=yes"))) << login.toStdString();
  EXPECT_TRUE(login.contains(QStringLiteral("head-hex=00000012") + QString(24, u'0')))
      << login.toStdString();
  EXPECT_FALSE(serverOutput.contains(verification)) << "the secret reached the server's log";
}

// A hand up to the first lead with three computer players: the user presses start, the
// cards are dealt and animated, a computer player calls, the kitty is taken and buried —
// by the user's kitty clock when the user deals, by a computer player otherwise — and
// play begins. Every step is read off the server's log.
struct HandRun {
  const char* name;
  bool userDeals;
};

class DesktopHand : public Desktop, public ::testing::WithParamInterface<HandRun> {};

TEST_P(DesktopHand, IsDealtCalledAndBuriedUpToTheFirstLead) {
  const HandRun& run = GetParam();
  QStringList serverArguments{QStringLiteral("--port"),
                              QStringLiteral("0"),
                              QStringLiteral("--computer-delay-ms"),
                              QStringLiteral("300"),
                              QStringLiteral("--computer-calls"),
                              QStringLiteral("first-chance")};
  if (run.userDeals) serverArguments << QStringLiteral("--start-dealer") << QStringLiteral("0");
  QProcess* server = start(QStringLiteral(QUORRAL_SERVER_PATH), serverArguments, environment_);
  QString log;
  const QRegularExpressionMatch listening = waitForLine(
      server, log,
      QRegularExpression(QStringLiteral("quorral-server listening on 127\\.0\\.0\\.1:(\\d+)")));
  ASSERT_TRUE(listening.hasMatch()) << log.toStdString();

  startLobby({QStringLiteral("--autostart"), QStringLiteral("--port"), listening.captured(1),
              QStringLiteral("--user"), QStringLiteral("alice"), QStringLiteral("--client"),
              QStringLiteral(QUORRAL_CLIENT_PATH)},
             environment_);
  auto expectLine = [&](const QString& pattern, int limitMs) {
    return waitForLine(server, log, QRegularExpression(pattern), limitMs).hasMatch();
  };
  // All four seated: the user's own description and the three computer players'.
  ASSERT_TRUE(expectLine(QStringLiteral("(?s)(sent conn=1 PlayerInfo.*){4}"), kStepLimitMs))
      << log.toStdString();
  ASSERT_TRUE(display_->waitForWindow("Quorral")) << "the table window never appeared";

  // The start button (开始) of the table window, which stands at the screen's top left
  // corner on a 1280 x 1024 screen; pressed until the server hears the user is ready.
  const auto pressStart = [&] {
    QProcess click;
    click.setProcessEnvironment(environment_);
    click.start(QStringLiteral("xdotool"),
                {QStringLiteral("mousemove"), QStringLiteral("755"), QStringLiteral("733"),
                 QStringLiteral("click"), QStringLiteral("1")});
    click.waitForFinished(5000);
  };
  bool ready = false;
  for (int attempt = 0; attempt < 10 && !ready; ++attempt) {
    pressStart();
    ready = expectLine(QStringLiteral("recv conn=1 ReadyLeave ready"), 1000);
  }
  ASSERT_TRUE(ready) << log.toStdString();

  ASSERT_TRUE(expectLine(QStringLiteral("sent conn=1 Deal seat=1 n=12"), kStepLimitMs))
      << log.toStdString();
  QThread::msleep(1500);  // halfway through the animation, for the picture only
  screenshot(QStringLiteral("hand-%1-dealing.png").arg(QString::fromUtf8(run.name)));
  // The animation ends and the client says so; a computer player calls.
  ASSERT_TRUE(expectLine(QStringLiteral("recv conn=1 TrumpCall deal-shown seat=1"), kStepLimitMs))
      << log.toStdString();
  ASSERT_TRUE(expectLine(QStringLiteral("sent conn=1 TrumpCall called seat=[248]"), kStepLimitMs))
      << log.toStdString();

  if (run.userDeals) {
    ASSERT_TRUE(expectLine(QStringLiteral("sent conn=1 Kitty taker=1 n=6"), kStepLimitMs))
        << log.toStdString();
    QThread::msleep(1000);  // the kitty laid into the hand, for the picture only
    screenshot(QStringLiteral("hand-%1-kitty.png").arg(QString::fromUtf8(run.name)));
    // Nobody presses bury: the kitty clock (15 s) buries the last six cards.
    ASSERT_TRUE(expectLine(QStringLiteral("recv conn=1 BuryKitty seat=1 ids="), 30000))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("refused conn=1 bury"))) << log.toStdString();
  } else {
    ASSERT_TRUE(expectLine(QStringLiteral("sent conn=1 Kitty taker=[248] n=0"), kStepLimitMs))
        << log.toStdString();
  }
  ASSERT_TRUE(expectLine(QStringLiteral("sent conn=1 CounterTurn"), kStepLimitMs))
      << log.toStdString();
  // After a counter round (not in a game's first hand) the first lead is announced.
  ASSERT_TRUE(expectLine(
      QStringLiteral("sent conn=1 PlayTurn seat=[1248] next=[1248] status=1 cards=0 trump-given=1"),
      40000))
      << log.toStdString();
  screenshot(QStringLiteral("hand-%1-first-lead.png").arg(QString::fromUtf8(run.name)));
}

INSTANTIATE_TEST_SUITE_P(Runs, DesktopHand,
                         ::testing::Values(HandRun{"user-buries", true},
                                           HandRun{"computer-buries", false}),
                         [](const ::testing::TestParamInfo<HandRun>& info) {
                           return info.param.userDeals ? std::string("UserBuries")
                                                       : std::string("ComputerBuries");
                         });

}  // namespace
