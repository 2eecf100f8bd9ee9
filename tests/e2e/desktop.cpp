/*
 * Fixture and helpers for the end-to-end tests: SetUp gives each test an X display and a fresh
 * home folder, and builds the environment every started program inherits. Each process started
 * through start is owned by processes_, and lobbies are also listed in lobbies_. Clients that a
 * lobby launches are found through /proc as children this process adopted, so TearDown can end
 * them between killing the lobbies and killing the server. The free wait helpers poll a condition,
 * a process's output or a lobby's message log until a limit runs out.
 */
#include "desktop.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>

#include "child_process.h"
#include "lobbylink/lobby_link.h"

namespace quorral::testing {

// Checks every 50 ms; a condition that never holds costs the whole limit.
bool waitFor(const std::function<bool()>& condition, int limitMs) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < limitMs) {
    if (condition()) return true;
    QThread::msleep(50);
  }
  // One last check after the limit, so a condition that came true during the final sleep still
  // counts.
  return condition();
}

QRegularExpressionMatch waitForLine(QProcess* process, QString& output,
                                    const QRegularExpression& line, int limitMs) {
  QElapsedTimer clock;
  clock.start();
  while (true) {
    // Output accumulates across calls and the pattern is matched against all of it, so a pattern
    // such as "(PlayerInfo.*){4}" can count lines read in earlier calls.
    output += QString::fromUtf8(process->readAllStandardOutput());
    QRegularExpressionMatch match = line.match(output);
    const qint64 left = limitMs - clock.elapsed();
    if (match.hasMatch() || left <= 0) return match;
    // Stops early only when nothing more arrived and the process has ended, since no further
    // output can come then.
    if (!process->waitForReadyRead(static_cast<int>(left)) &&
        process->state() == QProcess::NotRunning)
      return match;
  }
}

QStringList lobbyMessagesIn(const QString& logPath) {
  QStringList messages;
  QFile file(logPath);
  if (!file.open(QIODevice::ReadOnly)) return messages;
  // A trimmed line "12:00:01 771" yields "771"; lines whose last field is not all digits are
  // skipped.
  const QRegularExpression line(QStringLiteral("^\\S+\\s+(\\d+)$"));
  for (const QString& text : QString::fromUtf8(file.readAll()).split(u'\n')) {
    const auto m = line.match(text.trimmed());
    if (m.hasMatch()) messages << m.captured(1);
  }
  return messages;
}

QString askTable(int request, const QString& lobbyLog) {
  // The count is taken before posting, so the reply is the message at index heard, the first one
  // added after it.
  const qsizetype heard = lobbyMessagesIn(lobbyLog).size();
  const lobbylink::WindowId table = lobbylink::findWindow("Quorral");
  EXPECT_NE(table, 0u) << "no table window";
  EXPECT_TRUE(lobbylink::postMessage(table, request));
  QStringList now;
  waitFor([&] {
    now = lobbyMessagesIn(lobbyLog);
    return now.size() > heard;
  });
  // Empty when nothing new arrived within the default limit.
  return now.size() > heard ? now[heard] : QString();
}

// Scans every numeric /proc entry and keeps those whose parent pid equals ours.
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
    // For "123 (a) b) S 456 ...", the text after the last ')' splits into "S", "456", ..., so
    // fields[1] is the parent pid.
    const QStringList fields = text.mid(text.lastIndexOf(u')') + 1).split(u' ', Qt::SkipEmptyParts);
    if (fields.size() > 1 && fields[1] == self) children.insert(pid.toInt());
  }
  return children;
}

void Desktop::SetUp() {
  const std::string missing = XDisplay::missingProgram();
  if (!missing.empty()) GTEST_SKIP() << missing << " is not installed";
  // The lobby starts the client detached, so its parent ends at once and the client is
  // handed to the nearest subreaper: this process. It is then a child of this process,
  // known by its pid, and the test ends it and no other client on the machine.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  // The shared e2e output folder, which holds screenshots and the homes below.
  QDir().mkpath(QStringLiteral(QUORRAL_E2E_OUTPUT));

  display_ = std::make_unique<XDisplay>(screenWidth_, screenHeight_);
  ASSERT_TRUE(display_->ready()) << display_->problem();
  environment_ = QProcessEnvironment::systemEnvironment();
  environment_.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display_->name()));
  environment_.remove(QStringLiteral("QT_QPA_PLATFORM"));
  // The client's sounds go to SDL's silent device: the desk stays quiet, the output opens.
  environment_.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
  // A home of the test's own, emptied first: the client's instance lock, settings and hand
  // records, and what Qt keeps, never meet those of a client on this machine or of another
  // test running beside this one.
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  QString name = QStringLiteral("%1.%2").arg(QString::fromUtf8(test->test_suite_name()),
                                             QString::fromUtf8(test->name()));
  // Parameterized names such as "Runs/DesktopHand" contain slashes, which would otherwise add
  // folder levels.
  name.replace(u'/', u'.');
  homeDir_ = QStringLiteral(QUORRAL_E2E_OUTPUT "/homes/") + name;
  QDir(homeDir_).removeRecursively();
  runtimeDir_ = homeDir_ + QStringLiteral("/runtime");
  for (const QString& folder : {QStringLiteral("/config"), QStringLiteral("/data"),
                                QStringLiteral("/cache"), QStringLiteral("/runtime")})
    QDir().mkpath(homeDir_ + folder);
  // Owner-only access, the mode the XDG base directory rules ask of a runtime directory.
  QFile::setPermissions(runtimeDir_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  environment_.insert(QStringLiteral("HOME"), homeDir_);
  environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), homeDir_ + QStringLiteral("/config"));
  environment_.insert(QStringLiteral("XDG_DATA_HOME"), homeDir_ + QStringLiteral("/data"));
  environment_.insert(QStringLiteral("XDG_CACHE_HOME"), homeDir_ + QStringLiteral("/cache"));
  environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir_);
}

// Valid only after SetUp has set homeDir_.
QString Desktop::outputPath(const QString& name) const {
  return homeDir_ + u'/' + name;
}

void Desktop::TearDown() {
  // The lobbies first, so that they start nothing more; then what they started, which
  // this process adopted; then the rest (the server) in reverse order; the display last.
  for (QProcess* lobby : lobbies_) {
    lobby->kill();
    lobby->waitForFinished(3000);
  }
  // Adopted clients are looked up only when some lobby was started, because the snapshot they are
  // compared with is taken at the first lobby.
  if (!lobbies_.empty()) endAdoptedChildren();
  for (auto it = processes_.rbegin(); it != processes_.rend(); ++it) {
    (*it)->kill();
    (*it)->waitForFinished(3000);
  }
  // The display goes last, after every program that draws on it has ended.
  display_.reset();
}

QProcess* Desktop::start(const QString& program, const QStringList& arguments,
                         const QProcessEnvironment& environment,
                         QProcess::ProcessChannelMode channels) {
  auto process = std::make_unique<QProcess>();
  process->setProcessEnvironment(environment);
  process->setProcessChannelMode(channels);
  process->start(program, arguments);
  // EXPECT rather than ASSERT, so a process that failed to start is still stored and cleaned up in
  // TearDown.
  EXPECT_TRUE(process->waitForStarted(10000)) << program.toStdString();
  processes_.push_back(std::move(process));
  // The pointer stays valid until the fixture is destroyed, since processes_ owns the process.
  return processes_.back().get();
}

QProcess* Desktop::startLobby(const QStringList& arguments, const QProcessEnvironment& environment,
                              QProcess::ProcessChannelMode channels) {
  // Only before the first lobby, so a second lobby does not record the first lobby's client as
  // pre-existing.
  if (lobbies_.empty()) childrenBeforeLobby_ = childrenOfThisProcess();
  QProcess* lobby = start(QStringLiteral(QUORRAL_LOBBY_PATH), arguments, environment, channels);
  lobbies_.push_back(lobby);
  return lobby;
}

QProcess* Desktop::startAlicesLobby(const QString& port, const QString& dataFolder, bool trace,
                                    QProcess::ProcessChannelMode channels) {
  // Unlike outputPath, this folder sits directly under the shared e2e folder, so tests that run
  // side by side must pass different names.
  const QString dataHome = QStringLiteral(QUORRAL_E2E_OUTPUT "/") + dataFolder;
  QDir(dataHome).removeRecursively();
  QDir().mkpath(dataHome);
  auto environment = environment_;
  environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
  if (trace) environment.insert(QStringLiteral("QUORRAL_TRACE"), QStringLiteral("1"));
  return startLobby(
      {QStringLiteral("--autostart"), QStringLiteral("--port"), port, QStringLiteral("--user"),
       QStringLiteral("alice"), QStringLiteral("--client"), QStringLiteral(QUORRAL_CLIENT_PATH)},
      environment, channels);
}

// Children now present that were neither there before the first lobby nor started by start;
// processes that already ended are missing from the list.
std::vector<pid_t> Desktop::adoptedChildren() const {
  std::set<pid_t> ours = childrenBeforeLobby_;
  for (const auto& process : processes_) ours.insert(static_cast<pid_t>(process->processId()));
  std::vector<pid_t> adopted;
  for (const pid_t pid : childrenOfThisProcess())
    if (!ours.contains(pid)) adopted.push_back(pid);
  return adopted;
}

void Desktop::endAdoptedChildren() {
  for (const pid_t pid : adoptedChildren()) endChildProcess(pid);
}

QString Desktop::startServer(QStringList arguments, QProcess*& server, QString& log) {
  // Port 0 makes the server choose a free port, which is then read from its "listening on" line.
  arguments << QStringLiteral("--port") << QStringLiteral("0");
  server = start(QStringLiteral(QUORRAL_SERVER_PATH), arguments, environment_);
  const QRegularExpressionMatch listening = waitForLine(
      server, log,
      QRegularExpression(QStringLiteral("quorral-server listening on 127\\.0\\.0\\.1:(\\d+)")));
  return listening.hasMatch() ? listening.captured(1) : QString();
}

bool Desktop::seatAndPressStart(QProcess* server, QString& log) {
  const auto expectLine = [&](const QString& pattern, int limitMs) {
    return waitForLine(server, log, QRegularExpression(pattern), limitMs).hasMatch();
  };
  // (?s) lets ".*" span newlines, so this needs four PlayerInfo lines sent to connection 1.
  if (!expectLine(QStringLiteral("(?s)(sent conn=1 PlayerInfo.*){4}"), kStepLimitMs)) return false;
  if (!display_->waitForWindow("Quorral")) return false;
  // Up to ten clicks, each followed by a one-second wait for the ready message, because the button
  // may not accept input yet.
  for (int attempt = 0; attempt < 10; ++attempt) {
    clickAt(755, 733);  // the start button
    if (expectLine(QStringLiteral("recv conn=1 ReadyLeave ready"), 1000)) return true;
  }
  return false;
}

void Desktop::screenshot(const QString& name) {
  // Skipped silently when ImageMagick's import is not installed.
  if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty()) return;
  QProcess shot;
  shot.setProcessEnvironment(environment_);
  shot.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                        QStringLiteral(QUORRAL_E2E_OUTPUT "/") + name});
  shot.waitForFinished(15000);
}

QString Desktop::xdotool(const QStringList& arguments) {
  QProcess tool;
  tool.setProcessEnvironment(environment_);
  tool.start(QStringLiteral("xdotool"), arguments);
  // Blocks up to 10 s; the output may be incomplete if the tool takes longer.
  tool.waitForFinished(10000);
  return QString::fromUtf8(tool.readAllStandardOutput());
}

// Moves the pointer to screen coordinates x, y and clicks button 1 there.
void Desktop::clickAt(int x, int y) {
  xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y),
           QStringLiteral("click"), QStringLiteral("1")});
}

}  // namespace quorral::testing
