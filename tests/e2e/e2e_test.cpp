// The three programs together: the lobby starts the client, which logs in to the
// server. Runs under its own Xvfb and openbox; screenshots go to the build tree for a
// person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <functional>
#include <memory>
#include <vector>

namespace {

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

class Desktop : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "openbox"})
      if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
        GTEST_SKIP() << tool << " is not installed";
    QDir().mkpath(QStringLiteral(QUORRAL_E2E_OUTPUT));

    // Xvfb picks a free display and writes its number to the given descriptor.
    xvfb_ = start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                           QStringLiteral("-screen"), QStringLiteral("0"),
                                           QStringLiteral("1280x1024x24"),
                                           QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    ASSERT_TRUE(waitFor(
        [&] {
          xvfb_->waitForReadyRead(50);
          return xvfb_->canReadLine();
        },
        10000))
        << "Xvfb did not start";
    display_ = QStringLiteral(":") + QString::fromLatin1(xvfb_->readLine()).trimmed();
    environment_ = QProcessEnvironment::systemEnvironment();
    environment_.insert(QStringLiteral("DISPLAY"), display_);
    environment_.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // A lock of its own, so a client running on this machine does not count as a second instance.
    runtimeDir_ = QStringLiteral(QUORRAL_E2E_OUTPUT "/runtime");
    QDir().mkpath(runtimeDir_);
    QFile::setPermissions(runtimeDir_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir_);
    start(QStringLiteral("openbox"), {});
    waitForWindowManager();
  }

  // openbox announces itself on the root window a moment before it manages windows; a
  // window mapped in between would never be shown, so give it that moment too.
  void waitForWindowManager() {
    if (QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty()) return;
    waitFor(
        [&] {
          QProcess xprop;
          xprop.setProcessEnvironment(environment_);
          xprop.start(QStringLiteral("xprop"),
                      {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
          xprop.waitForFinished(3000);
          return xprop.readAllStandardOutput().contains("window id");
        },
        10000);
    QThread::msleep(500);
  }

  void TearDown() override {
    // The client was started by the lobby, not by us: end it by its executable.
    killByExecutable(QStringLiteral(QUORRAL_CLIENT_PATH));
    for (auto it = processes_.rbegin(); it != processes_.rend(); ++it) {
      (*it)->kill();
      (*it)->waitForFinished(3000);
    }
  }

  QProcess* start(const QString& program, const QStringList& arguments) {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment_.isEmpty() ? QProcessEnvironment::systemEnvironment()
                                                          : environment_);
    process->start(program, arguments);
    EXPECT_TRUE(process->waitForStarted(10000)) << program.toStdString();
    processes_.push_back(std::move(process));
    return processes_.back().get();
  }

  void screenshot(const QString& name) {
    if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty()) return;
    QProcess shot;
    shot.setProcessEnvironment(environment_);
    shot.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                          QStringLiteral(QUORRAL_E2E_OUTPUT "/") + name});
    shot.waitForFinished(15000);
  }

  static void killByExecutable(const QString& path) {
    const QString target = QFileInfo(path).canonicalFilePath();
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
      bool numeric = false;
      pid.toInt(&numeric);
      if (!numeric) continue;
      if (QFileInfo(QStringLiteral("/proc/") + pid + QStringLiteral("/exe")).canonicalFilePath() ==
          target)
        QProcess::execute(QStringLiteral("kill"), {pid});
    }
  }

  QProcess* xvfb_ = nullptr;
  QString display_;
  QString runtimeDir_;
  QProcessEnvironment environment_;
  std::vector<std::unique_ptr<QProcess>> processes_;
};

QString readAll(QProcess* process, QString& buffer) {
  buffer += QString::fromUtf8(process->readAllStandardOutput());
  return buffer;
}

TEST_F(Desktop, LobbyStartsTheClientWhichLogsInToTheServer) {
  QProcess* server = start(QStringLiteral(QUORRAL_SERVER_PATH),
                           {QStringLiteral("--port"), QStringLiteral("0"),
                            QStringLiteral("--dump-login-hex")});
  QString serverOutput;
  const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
  QRegularExpressionMatch match;
  ASSERT_TRUE(waitFor([&] {
    server->waitForReadyRead(50);
    match = listening.match(readAll(server, serverOutput));
    return match.hasMatch();
  })) << serverOutput.toStdString();
  const QString port = match.captured(1);

  const QString log = QStringLiteral(QUORRAL_E2E_OUTPUT "/lobby-messages.log");
  QFile::remove(log);
  const QString verification = QStringLiteral("e2e-Verify-0123");
  auto lobbyEnvironment = environment_;
  lobbyEnvironment.insert(QStringLiteral("QUORRAL_VERIFY"), verification);
  auto lobby = std::make_unique<QProcess>();
  lobby->setProcessEnvironment(lobbyEnvironment);
  lobby->start(QStringLiteral(QUORRAL_LOBBY_PATH),
               {QStringLiteral("--autostart"), QStringLiteral("--log"), log,
                QStringLiteral("--port"), port, QStringLiteral("--user"), QStringLiteral("alice"),
                QStringLiteral("--client"), QStringLiteral(QUORRAL_CLIENT_PATH)});
  ASSERT_TRUE(lobby->waitForStarted(10000));
  processes_.push_back(std::move(lobby));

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
  screenshot(QStringLiteral("lobby-and-table.png"));
  ASSERT_TRUE(heardBoth) << "lobby heard: " << messages.join(u',').toStdString();
  EXPECT_EQ(messages.mid(0, 2), (QStringList{QStringLiteral("22"), QStringLiteral("771")}));

  // The server saw the exact login: zeros but the type, the name, the verification
  // string's length, and nothing after it. The string itself is never printed.
  const QRegularExpression loginLine(QStringLiteral("login-bytes conn=\\d+ (.*)"));
  ASSERT_TRUE(waitFor([&] {
    server->waitForReadyRead(50);
    return loginLine.match(readAll(server, serverOutput)).hasMatch();
  })) << serverOutput.toStdString();
  const QString login = loginLine.match(serverOutput).captured(1);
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

}  // namespace
