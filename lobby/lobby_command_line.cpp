/*
 * Turns the lobby's arguments into a LobbyCommandLine. A table of launch-field switches, each
 * bound by a member pointer to its LaunchFields string, is registered on one QCommandLineParser.
 * The lobby's own options and hidden entries for Qt's window-system options are registered on it
 * too, and the parsed values are then copied into LobbyOptions. The verification string and the
 * proxy password fall back to the environment when their switch is absent. Whether any launch
 * field other than the user was given, together with --advanced and --autostart, decides if the
 * lobby opens on its launch page; a password file without --user ends the process with status 1.
 */
#include "lobby_command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "club/open_store.h"
#include "club/table_secret.h"

namespace quorral::lobby {
namespace {

// One launch-field switch: its name and help text, the LaunchFields member its value lands in, and
// its default; an empty fallback gives the switch no default, so its value reads as an empty
// string when absent.
struct FieldOption {
  const char* name;
  const char* description;
  QString LaunchFields::*field;
  const char* fallback;
};

// The options QGuiApplication, QApplication and the X11 platform take out of the command
// line on Linux (X11's -title is the lobby's own --title here). The command line is read
// before they are taken out, so they are accepted here, and not shown in the help.
struct QtOption {
  const char* name;
  bool takesValue;
};
// Entries with takesValue consume the next argument, so "-display :0" parses as one option with
// its value; the others are bare flags.
constexpr QtOption kQtWindowSystemOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"qwindowicon", true},
    {"qwindowtitle", true},
    {"session", true},
    {"display", true},
    {"geometry", true},
    {"icon", true},
    {"name", true},
    {"visual", true},
    {"style", true},
    {"stylesheet", true},
    {"qmljsdebugger", true},
    {"reverse", false},
    {"widgetcount", false},
    {"nograb", false},
    {"dograb", false},
};

}  // namespace

LobbyCommandLine readLobbyCommandLine(const QStringList& arguments) {
  // fieldSwitches is built in this same order and the copy loop pairs the two by index, so a new
  // field needs only an entry here.
  const FieldOption fieldOptions[] = {
      {"server", "Server address.", &LaunchFields::server, "127.0.0.1"},
      {"port", "Server port.", &LaunchFields::port, "24680"},
      {"user", "User name; on the sign-in page, the account.", &LaunchFields::user, "player"},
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
  // Qt's own options are single-dash words (-platform offscreen).
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.addHelpOption();
  // A lobby left under this default title tells the client custom-lobby 0; any other title makes
  // clubLaunchBase pass it along.
  const QCommandLineOption title(QStringLiteral("title"), QStringLiteral("Window title."),
                                 QStringLiteral("T"), QStringLiteral("Harrowmere"));
  const QCommandLineOption spectate(QStringLiteral("spectate"),
                                    QStringLiteral("Watch the table from seat N."),
                                    QStringLiteral("N"));
  // The default client sits next to the lobby's own executable, which is why a QCoreApplication
  // must exist before this runs.
  const QCommandLineOption client(
      QStringLiteral("client"), QStringLiteral("The table client to start."),
      QStringLiteral("PATH"),
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("quorral")));
  const QCommandLineOption autostart(QStringLiteral("autostart"),
                                     QStringLiteral("Start the client at once."));
  const QCommandLineOption log(QStringLiteral("log"),
                               QStringLiteral("Append each received message to FILE."),
                               QStringLiteral("FILE"));
  // defaultStorePath throws when there is no home folder; --db then has no default, storeLocation
  // stays empty, and openClub reports it.
  QString defaultStore;
  try {
    defaultStore = QString::fromStdString(club::defaultStorePath());
  } catch (const club::StoreError&) {
    // No home folder: the sign-in page says that no store was given.
  }
  const QCommandLineOption store(
      QStringLiteral("db"),
      QStringLiteral("The account store: a SQLite file or a postgresql:// address."),
      QStringLiteral("LOCATION"), defaultStore);
  const QCommandLineOption secret(QStringLiteral("secret-file"),
                                  QStringLiteral("The file of the secret that signs table tokens."),
                                  QStringLiteral("PATH"),
                                  QString::fromStdString(club::defaultSecretPath()));
  const QCommandLineOption passwordFile(
      QStringLiteral("password-file"),
      QStringLiteral("Sign --user in with the password on this file's first line."),
      QStringLiteral("FILE"));
  const QCommandLineOption advanced(
      QStringLiteral("advanced"),
      QStringLiteral("Open on the client's launch fields instead of the sign-in page."));
  parser.addOptions(
      {title, spectate, client, autostart, log, store, secret, passwordFile, advanced});
  // Kept so the values can be read after process, indexed in step with fieldOptions.
  std::vector<QCommandLineOption> fieldSwitches;
  for (const FieldOption& option : fieldOptions) {
    fieldSwitches.emplace_back(QString::fromLatin1(option.name),
                               QString::fromLatin1(option.description), QStringLiteral("VALUE"),
                               QString::fromUtf8(option.fallback));
    parser.addOption(fieldSwitches.back());
  }
  // Registered only so Qt's options do not fail the parse as unknown; their values are never read
  // here.
  for (const QtOption& qt : kQtWindowSystemOptions) {
    QCommandLineOption option(QString::fromLatin1(qt.name));
    if (qt.takesValue) option.setValueName(QStringLiteral("VALUE"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  // On --help, an unknown option or a missing value, process prints and exits the process, so
  // nothing below runs.
  parser.process(arguments);

  LobbyCommandLine read;
  LobbyOptions& options = read.options;
  options.title = parser.value(title);
  bool verificationGiven = false;
  bool proxyPasswordGiven = false;
  // --spectate is not in the field table but still counts as a launch field; --user alone does
  // not, since it also names the sign-in account.
  bool launchFieldGiven = parser.isSet(spectate);
  for (std::size_t i = 0; i < fieldSwitches.size(); ++i) {
    // Every field is written, given or not, so an absent switch leaves its fallback, and an absent
    // --verify or --proxy-password leaves an empty string until the environment steps below.
    options.fields.*(fieldOptions[i].field) = parser.value(fieldSwitches[i]);
    if (fieldOptions[i].field != &LaunchFields::user && parser.isSet(fieldSwitches[i]))
      launchFieldGiven = true;
    if (fieldOptions[i].field == &LaunchFields::verification)
      verificationGiven = parser.isSet(fieldSwitches[i]);
    if (fieldOptions[i].field == &LaunchFields::proxyPassword)
      proxyPasswordGiven = parser.isSet(fieldSwitches[i]);
  }
  // An unset variable leaves the proxy password empty.
  if (!proxyPasswordGiven)
    options.fields.proxyPassword = qEnvironmentVariable("QUORRAL_PROXY_PASSWORD");
  if (!verificationGiven) {
    // From the environment, which other users cannot read the way they read a command line.
    const QString fromEnvironment = qEnvironmentVariable("QUORRAL_VERIFY");
    // An empty or unset variable falls back to the built-in demo string.
    options.fields.verification =
        fromEnvironment.isEmpty() ? QStringLiteral("quorral-demo") : fromEnvironment;
  }
  // Overwritten only when given; otherwise fields.spectate keeps whatever LaunchFields starts it
  // with.
  if (parser.isSet(spectate)) options.fields.spectate = parser.value(spectate);
  options.clientPath = parser.value(client);
  options.logPath = parser.value(log);
  read.autostart = parser.isSet(autostart);
  options.storeLocation = parser.value(store);
  options.secretPath = parser.value(secret);
  options.passwordFile = parser.value(passwordFile);
  // Checked by name, because --user has a fallback and its value alone cannot tell given from
  // default.
  const bool userGiven = parser.isSet(QStringLiteral("user"));
  if (!options.passwordFile.isEmpty() && !userGiven) {
    std::fprintf(stderr, "%s: --password-file needs --user\n",
                 qPrintable(QCoreApplication::applicationName()));
    std::exit(1);
  }
  options.advanced = parser.isSet(advanced) || launchFieldGiven ||
                     (read.autostart && options.passwordFile.isEmpty());
  // Without --user the account stays empty, so the sign-in page starts blank instead of showing
  // the fallback user name.
  if (userGiven) options.account = options.fields.user;
  return read;
}

}  // namespace quorral::lobby
