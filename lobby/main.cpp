// quorral-lobby: the club's lobby window. Players sign in, see the tables and sit down; the
// lobby starts the table client with its command line and a signed token, and is the peer
// of the client's window messages. It never talks to the servers, only to the club's store.
#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "lobby_command_line.h"
#include "lobby_window.h"
#include "lobbylink/lobby_link.h"

int main(int argc, char** argv) {
  quorral::lobby::LobbyCommandLine commandLine;
  {
    // QApplication opens the display at once and aborts without one, so the command line
    // is read first, under an application object that opens none.
    QCoreApplication reader(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorral-lobby"));
    commandLine = quorral::lobby::readLobbyCommandLine(QCoreApplication::arguments());
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("quorral-lobby"));
  quorral::lobby::LobbyWindow window(commandLine.options);
  quorral::lobbylink::MessageFilter filter([&window](int message) { window.received(message); });
  app.installNativeEventFilter(&filter);
  window.show();
  if (!quorral::lobbylink::hasDisplay())
    std::fprintf(stderr, "quorral-lobby: no X11 display: the table cannot find this window\n");
  QTimer::singleShot(0, &window,
                     [&window, autostart = commandLine.autostart] { window.start(autostart); });
  const int code = QApplication::exec();
  app.removeNativeEventFilter(&filter);
  return code;
}
