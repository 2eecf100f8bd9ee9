// quorral-lobby: a small lobby window that starts the table client with its command line
// and is the peer of the client's window messages. It never talks to the server.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTimer>
#include <cstdio>

#include "lobby_window.h"
#include "lobbylink/lobby_link.h"

namespace {

struct Option {
  const char* name;
  const char* description;
  QString quorral::lobby::LaunchFields::*field;
  const char* fallback;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("quorral-lobby"));

  using quorral::lobby::LaunchFields;
  const Option fieldOptions[] = {
      {"server", "Server address.", &LaunchFields::server, "127.0.0.1"},
      {"port", "Server port.", &LaunchFields::port, "24680"},
      {"user", "User name.", &LaunchFields::user, "player"},
      // No default shown in --help: the string is a secret.
      {"verify", "Verification string (else $QUORRAL_VERIFY, else the demo one).",
       &LaunchFields::verification, ""},
      {"room", "Room name.", &LaunchFields::room, "Quorral 1号房"},
      {"proxy-type", "Proxy type: 0 none, 5 SOCKS5.", &LaunchFields::proxyType, "0"},
      {"proxy-host", "Proxy host.", &LaunchFields::proxyHost, ""},
      {"proxy-port", "Proxy port.", &LaunchFields::proxyPort, "0"},
      {"proxy-user", "Proxy user.", &LaunchFields::proxyUser, ""},
      // Like the verification string: no default shown, and the environment preferred.
      {"proxy-password", "Proxy password (else $QUORRAL_PROXY_PASSWORD).",
       &LaunchFields::proxyPassword, ""},
      {"custom", "Custom-lobby flag: 1 makes the client use --lobby-title and --caption.",
       &LaunchFields::customLobby, "0"},
      {"lobby-title", "Title the client finds this lobby by (custom lobby).",
       &LaunchFields::lobbyTitle, ""},
      {"caption", "Caption of the table window (custom lobby).", &LaunchFields::caption, ""},
  };

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("A lobby window that starts the Quorral table."));
  parser.addHelpOption();
  const QCommandLineOption title(QStringLiteral("title"), QStringLiteral("Window title."),
                                 QStringLiteral("T"), QStringLiteral("Harrowmere"));
  const QCommandLineOption spectate(QStringLiteral("spectate"),
                                    QStringLiteral("Watch the table from seat N."),
                                    QStringLiteral("N"));
  const QCommandLineOption client(
      QStringLiteral("client"), QStringLiteral("The table client to start."),
      QStringLiteral("PATH"),
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("quorral")));
  const QCommandLineOption autostart(QStringLiteral("autostart"),
                                     QStringLiteral("Start the client at once."));
  const QCommandLineOption log(QStringLiteral("log"),
                               QStringLiteral("Append each received message to FILE."),
                               QStringLiteral("FILE"));
  parser.addOptions({title, spectate, client, autostart, log});
  std::vector<QCommandLineOption> fieldSwitches;
  for (const Option& option : fieldOptions) {
    fieldSwitches.emplace_back(QString::fromLatin1(option.name),
                               QString::fromLatin1(option.description), QStringLiteral("VALUE"),
                               QString::fromUtf8(option.fallback));
    parser.addOption(fieldSwitches.back());
  }
  parser.process(app);

  quorral::lobby::LobbyOptions options;
  options.title = parser.value(title);
  bool verificationGiven = false;
  bool proxyPasswordGiven = false;
  for (std::size_t i = 0; i < fieldSwitches.size(); ++i) {
    options.fields.*(fieldOptions[i].field) = parser.value(fieldSwitches[i]);
    if (fieldOptions[i].field == &LaunchFields::verification)
      verificationGiven = parser.isSet(fieldSwitches[i]);
    if (fieldOptions[i].field == &LaunchFields::proxyPassword)
      proxyPasswordGiven = parser.isSet(fieldSwitches[i]);
  }
  if (!proxyPasswordGiven)
    options.fields.proxyPassword = qEnvironmentVariable("QUORRAL_PROXY_PASSWORD");
  if (!verificationGiven) {
    // From the environment, which other users cannot read the way they read a command line.
    const QString fromEnvironment = qEnvironmentVariable("QUORRAL_VERIFY");
    options.fields.verification =
        fromEnvironment.isEmpty() ? QStringLiteral("quorral-demo") : fromEnvironment;
  }
  if (parser.isSet(spectate)) options.fields.spectate = parser.value(spectate);
  options.clientPath = parser.value(client);
  options.logPath = parser.value(log);

  quorral::lobby::LobbyWindow window(options);
  quorral::lobbylink::MessageFilter filter([&window](int message) { window.received(message); });
  app.installNativeEventFilter(&filter);
  window.show();
  if (!quorral::lobbylink::hasDisplay())
    std::fprintf(stderr, "quorral-lobby: no X11 display: the table cannot find this window\n");
  if (parser.isSet(autostart)) QTimer::singleShot(0, &window, [&window] { window.startClient(); });
  const int code = QApplication::exec();
  app.removeNativeEventFilter(&filter);
  return code;
}
