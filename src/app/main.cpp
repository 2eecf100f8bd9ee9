// quorral: the table client. The lobby starts it with its `$`-separated command line;
// the core runs the game, the Qt layer below it draws the table and carries the events.
#include <QApplication>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <exception>

#include "core/client_core.h"
#include "lobbylink/lobby_link.h"
#include "qtplatform/qt_platform.h"
#include "qtplatform/window_view.h"

int main(int argc, char** argv) {
  // A lobby that goes away must not take the client with it through SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    QApplication app(argc, argv);
    QFont font = QApplication::font();
    font.setFamilies(quorral::cjkFont().families());
    QApplication::setFont(font);
    // The client ends through the core, never because its last window closed.
    QApplication::setQuitOnLastWindowClosed(false);

    quorral::QtPlatform platform;
    quorral::ClientCore core(platform);
    quorral::WindowView table(core.context().MainForm);
    platform.attach(core);
    platform.setDialogParent(&table);
    platform.setSync([&table] { table.sync(); });
    table.onClose = [&] { platform.deliver([&] { core.onUnload(); }); };

    quorral::lobbylink::MessageFilter lobbyMessages(
        [&](int message) { platform.deliver([&, message] { core.onLobbyMessage(message); }); });
    app.installNativeEventFilter(&lobbyMessages);

    // The load runs inside the event loop, as every later event does.
    QTimer::singleShot(0, &table, [&] { platform.deliver([&] { core.onLoad(); }); });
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
