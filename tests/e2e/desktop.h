#pragma once
// The fixture of the end-to-end tests: an Xvfb with openbox and a home folder of the
// test's own (so that tests run side by side), the real server, lobby and client started
// as processes, and the small helpers that wait for
// their output and drive the screen with xdotool. The lobby starts the client detached;
// this process is their subreaper, so the test ends the clients it caused and no other.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "x_display.h"

namespace quorral::testing {

inline constexpr int kStepLimitMs = 20000;

// Polls until the condition holds or the limit passes; the processes run meanwhile.
bool waitFor(const std::function<bool()>& condition, int limitMs = kStepLimitMs);

// Reads the process's output into `output` until a line matches, at most the limit.
QRegularExpressionMatch waitForLine(QProcess* process, QString& output,
                                    const QRegularExpression& line, int limitMs = kStepLimitMs);

// The message numbers a lobby started with --log FILE has received from the table, in
// order (each line of the file is "time number"); empty while the file does not exist.
QStringList lobbyMessagesIn(const QString& logPath);
// Posts a request to the table window ("Quorral") and waits for the lobby that keeps
// its log at lobbyLog to hear the next message; that message, or empty.
QString askTable(int request, const QString& lobbyLog);

// The processes of this process's own, by pid.
std::set<pid_t> childrenOfThisProcess();

class Desktop : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The screen's size; a fixture for two table windows side by side asks for more.
  int screenWidth_ = 1280;
  int screenHeight_ = 1024;

  QProcess* start(const QString& program, const QStringList& arguments,
                  const QProcessEnvironment& environment,
                  QProcess::ProcessChannelMode channels = QProcess::SeparateChannels);
  // Starts a lobby. Every child of this process that is neither one it started itself
  // nor there before the first lobby came from a lobby: a client. A lobby's output
  // channels hold its client's too, which inherits them.
  QProcess* startLobby(const QStringList& arguments, const QProcessEnvironment& environment,
                       QProcess::ProcessChannelMode channels = QProcess::SeparateChannels);
  // Starts alice's lobby on the server's port with its own data folder (emptied first, under
  // the build tree's e2e folder), so that the client's hand records and settings of one test
  // never meet another's; with trace, the client traces what it shows on the lobby's output.
  QProcess* startAlicesLobby(const QString& port, const QString& dataFolder, bool trace = false,
                             QProcess::ProcessChannelMode channels = QProcess::SeparateChannels);
  std::vector<pid_t> adoptedChildren() const;
  void endAdoptedChildren();
  // Starts the server with these options and a free port; the port, or empty when it
  // never said it listens (the log then holds why).
  QString startServer(QStringList arguments, QProcess*& server, QString& log);

  // Waits until the server has described the four players to the first connection and
  // the table window is up, then presses the start button (at the screen's top left
  // corner on a 1280 x 1024 screen) until the server hears the user is ready. False when
  // a step did not come; the log then says how far it got.
  bool seatAndPressStart(QProcess* server, QString& log);

  // A picture of the whole screen into the build tree's e2e folder.
  void screenshot(const QString& name);
  // Runs xdotool on the test's display; its output.
  QString xdotool(const QStringList& arguments);
  void clickAt(int x, int y);

  // A file or folder of this test's own, in its home folder under the build tree's e2e
  // folder (homes/Suite.Test), for logs that no other test may write at the same time.
  QString outputPath(const QString& name) const;

  std::unique_ptr<XDisplay> display_;
  QString homeDir_;
  QString runtimeDir_;
  QProcessEnvironment environment_;
  std::vector<std::unique_ptr<QProcess>> processes_;
  std::vector<QProcess*> lobbies_;
  std::set<pid_t> childrenBeforeLobby_;
};

}  // namespace quorral::testing
