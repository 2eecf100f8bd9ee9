// quorral: the table client. The lobby starts it with its `$`-separated command line;
// the core runs the game, the Qt layer below it draws the table and carries the events.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>

#include "core/client_core.h"
#include "lobbylink/lobby_link.h"
#include "qtplatform/client_windows.h"
#include "qtplatform/qt_platform.h"
#include "qtplatform/window_view.h"
#include "session/command_line_secrets.h"
#include "table/help_page.h"

int main(int argc, char** argv) {
  QElapsedTimer sinceMain;
  sinceMain.start();
  // A lobby that goes away must not take the client with it through SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    QApplication app(argc, argv);
    const qint64 applicationMade = sinceMain.nsecsElapsed();
    QFont font = QApplication::font();
    font.setFamilies(quorral::cjkFont().families());
    QApplication::setFont(font);
    // The client ends through the core, never because its last window closed.
    QApplication::setQuitOnLastWindowClosed(false);

    quorral::QtPlatform platform;
    // The lobby's line holds the verification string and the proxy password. The client
    // keeps its own copy of the line and overwrites the secrets in the argument strings at
    // once, so the process list shows them only for the moments of the start.
    platform.setCommandLine(platform.commandLine());
    quorral::BlankCommandLineSecrets(argc, argv);
    quorral::ClientCore core(platform);
    // The operator names the game's information page; without it the default stands.
    if (const QString page = qEnvironmentVariable(quorral::kHelpPageVariable); !page.isEmpty())
      core.context().table.helpPageAddress = page.toStdString();
    core.context().tracing = qEnvironmentVariableIntValue("QUORRAL_TRACE") == 1;
    const qint64 coreMade = sinceMain.nsecsElapsed();
    quorral::ClientWindows windows(platform, core);
    platform.attach(core);
    const qint64 windowsMade = sinceMain.nsecsElapsed();
    qint64 loadStarted = 0;
    qint64 loadEnded = 0;

    // For measuring start-up from outside: the client ends once its first frame is on
    // the screen, and says after how long in main().
    if (qEnvironmentVariableIntValue("QUORRAL_EXIT_AFTER_FIRST_FRAME") == 1) {
      windows.table().onFirstFrame = [&sinceMain, &loadStarted, &loadEnded, applicationMade,
                                      coreMade, windowsMade, shown = windows.table().onFirstFrame] {
        if (shown) shown();
        const qint64 frame = sinceMain.nsecsElapsed();
        std::fprintf(stderr, "quorral: first frame %.1f ms after main()\n",
                     static_cast<double>(frame) / 1e6);
        // Where the time went, for a start measured stage by stage.
        const auto ms = [](qint64 from, qint64 to) { return static_cast<double>(to - from) / 1e6; };
        std::fprintf(stderr,
                     "quorral: stages: application %.1f ms, core %.1f ms, windows %.1f ms, "
                     "to the load %.1f ms, load %.1f ms, to the frame %.1f ms\n",
                     ms(0, applicationMade), ms(applicationMade, coreMade),
                     ms(coreMade, windowsMade), ms(windowsMade, loadStarted),
                     ms(loadStarted, loadEnded), ms(loadEnded, frame));
        // The peak of resident memory up to the frame, before anything that starts after it.
        if (QFile status(QStringLiteral("/proc/self/status")); status.open(QIODevice::ReadOnly)) {
          for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
              std::fprintf(stderr, "quorral: peak memory at the first frame %lld KiB\n",
                           line.mid(6).trimmed().split(' ').value(0).toLongLong());
        }
        // The same moment on the system clock, for a start timed from before the process.
        std::fprintf(stderr, "quorral: first frame at %lld us of the system clock\n",
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                                std::chrono::system_clock::now().time_since_epoch())
                                                .count()));
        QCoreApplication::exit(0);
      };
    }

    quorral::lobbylink::MessageFilter lobbyMessages(
        [&](int message) { platform.deliver([&, message] { core.onLobbyMessage(message); }); });
    app.installNativeEventFilter(&lobbyMessages);

    // The load runs inside the event loop, as every later event does.
    QTimer::singleShot(0, &windows.table(), [&] {
      loadStarted = sinceMain.nsecsElapsed();
      platform.deliver([&] { core.onLoad(); });
      loadEnded = sinceMain.nsecsElapsed();
    });
    const int code = QApplication::exec();
    app.removeNativeEventFilter(&lobbyMessages);
    return code;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quorral: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "quorral: unexpected error\n");
  }
  return 1;
}
