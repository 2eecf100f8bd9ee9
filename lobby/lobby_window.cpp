/*
 * Drives the lobby's four stacked pages and the club behind them. Page callbacks route into the
 * window's private steps: signing in or creating an account goes through ClubDesk. enterClub then
 * switches to the tables page and starts a refresh timer, and sitDown asks the desk for launch
 * fields, starts the client through launchTableClient and notes the launch on the advanced page.
 * The store and table secret are opened lazily by openClub on the first club page, so a lobby
 * started on the advanced page touches neither.
 */
#include "lobby_window.h"

#include <QStackedWidget>
#include <QVBoxLayout>
#include <stdexcept>

#include "club/open_store.h"
#include "club/table_secret.h"
#include "launch_page.h"
#include "register_page.h"
#include "sign_in_page.h"
#include "table_messages.h"
#include "tables_page.h"

namespace quorral::lobby {

namespace {

// The tables page is reloaded every five seconds while signed in; each tick also retries a waiting
// autostart seat.
constexpr int kRefreshMs = 5000;
// The title the client looks for when the line's custom-lobby flag is 0.
const QString kDefaultLobbyTitle = QStringLiteral("Harrowmere");

}  // namespace

LobbyWindow::LobbyWindow(const LobbyOptions& options, QWidget* parent)
    : QWidget(parent), options_(options) {
  setWindowTitle(options.title);
  // Created without parents: addWidget reparents each to pages_, and the layout reparents pages_
  // to this window, which then owns them all.
  signIn_ = new SignInPage;
  register_ = new RegisterPage;
  tables_ = new TablesPage;
  launch_ = new LaunchPage(options);
  pages_ = new QStackedWidget;
  for (QWidget* page : {static_cast<QWidget*>(signIn_), static_cast<QWidget*>(register_),
                        static_cast<QWidget*>(tables_), static_cast<QWidget*>(launch_)})
    pages_->addWidget(page);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pages_);

  signIn_->setAccount(options.account);
  signIn_->onSignIn = [this](const QString& name, const QString& password) {
    signIn(name, password);
  };
  signIn_->onRegister = [this] {
    register_->clear();
    pages_->setCurrentWidget(register_);
  };
  signIn_->onAdvanced = [this] { showAdvanced(); };
  register_->onCreate = [this](const QString& name, const QString& password,
                               const QString& confirmation) {
    createAccount(name, password, confirmation);
  };
  register_->onBack = [this] { showSignIn(); };
  tables_->onSitDown = [this](const QString& id) { sitDown(id); };
  tables_->onRefresh = [this] { refresh(); };
  tables_->onAdvanced = [this] { showAdvanced(); };
  tables_->onSignOut = [this] { signOut(); };
  // Goes back to the tables only if the advanced page was opened from there and the player is
  // still signed in; otherwise to sign-in, which also opens the club for a lobby started on the
  // advanced page.
  launch_->onBack = [this] {
    if (beforeAdvanced_ == tables_ && !account_.isEmpty())
      pages_->setCurrentWidget(tables_);
    else
      showSignIn();
  };
  refreshTimer_.setInterval(kRefreshMs);
  connect(&refreshTimer_, &QTimer::timeout, this, [this] { refresh(); });

  // Starting on the advanced page skips showSignIn and so openClub; the store stays unopened until
  // a club page is shown.
  if (options.advanced)
    pages_->setCurrentWidget(launch_);
  else
    showSignIn();
  resize(760, 680);
  // The table looks for this window by its title as soon as it runs.
  winId();
}

LobbyWindow::~LobbyWindow() = default;

void LobbyWindow::start(bool autostart) {
  if (options_.advanced) {
    if (autostart) launch_->startClient();
    return;
  }
  // desk_ is null when the store could not be opened; the sign-in page already shows why, so the
  // password file is left unread.
  if (options_.passwordFile.isEmpty() || !desk_) return;
  std::optional<QString> password = readPasswordFile(options_.passwordFile);
  if (!password) {
    signIn_->showProblem(QStringLiteral("无法读取密码文件 %1").arg(options_.passwordFile));
    return;
  }
  signIn(options_.account, *password);
  // Blanks the local copy of the password once signIn has used it.
  password->fill(QLatin1Char(' '));
  // Autostart seats the player only after a successful sign-in; with no open table yet,
  // sitWhenATableOpens_ makes each refresh try again.
  if (autostart && !account_.isEmpty()) {
    sitWhenATableOpens_ = true;
    sitAtFirstOpenTable();
  }
}

// The body runs once, on the first showSignIn; a failure is not retried, since clubOpened_ is
// already set.
void LobbyWindow::openClub() {
  if (clubOpened_) return;
  clubOpened_ = true;
  QStringList problems;
  try {
    if (options_.storeLocation.isEmpty())
      problems << QStringLiteral("没有账号库：没有主目录可放，请用 --db 指定");
    else
      store_ = club::openStore(options_.storeLocation.toStdString());
  } catch (const std::exception& error) {
    problems << QStringLiteral("账号库打不开：%1").arg(QString::fromUtf8(error.what()));
  }
  // The desk is still built without a secret, with its problem text passed along; only a missing
  // store leaves desk_ null and the sign-in button disabled.
  std::optional<club::TableSecret> secret;
  QString secretProblem;
  try {
    secret = club::TableSecret::fromFile(options_.secretPath.toStdString());
  } catch (const std::exception& error) {
    secretProblem = QString::fromUtf8(error.what());
    problems << QStringLiteral("牌桌密钥不可用，不能入座：%1").arg(secretProblem);
  }
  if (store_) desk_ = std::make_unique<ClubDesk>(*store_, std::move(secret), secretProblem);
  signIn_->showClubProblem(problems.join(QStringLiteral("\n\n")));
  signIn_->setSignInEnabled(desk_ != nullptr);
}

void LobbyWindow::showSignIn() {
  openClub();
  pages_->setCurrentWidget(signIn_);
}

// Remembers the page it came from so the back button can return to the tables.
void LobbyWindow::showAdvanced() {
  beforeAdvanced_ = pages_->currentWidget();
  pages_->setCurrentWidget(launch_);
}

// Shows result.problem whether or not the sign-in succeeded, and enters the club only when an
// account came back.
void LobbyWindow::signIn(const QString& name, const QString& password) {
  if (!desk_) return;
  const SignIn result = desk_->signIn(name, password);
  signIn_->showProblem(result.problem);
  if (result.account) enterClub(*result.account);
}

void LobbyWindow::createAccount(const QString& name, const QString& password,
                                const QString& confirmation) {
  if (!desk_) return;
  const SignIn result = desk_->createAccount(name, password, confirmation);
  register_->showProblem(result.problem);
  if (result.account) enterClub(*result.account);
}

// Clears any old status and loads the tables at once, rather than waiting for the first timer
// tick.
void LobbyWindow::enterClub(const club::Account& account) {
  account_ = QString::fromStdString(account.name);
  signIn_->setAccount(account_);
  tables_->showAccount(account);
  tables_->showStatus({});
  pages_->setCurrentWidget(tables_);
  refresh();
  refreshTimer_.start();
}

// Also drops a pending autostart seat, so a later sign-in does not sit down by itself.
void LobbyWindow::signOut() {
  refreshTimer_.stop();
  sitWhenATableOpens_ = false;
  account_.clear();
  signIn_->showProblem({});
  showSignIn();
}

// A refused reload or a store error while listing leaves the previous table list on screen with
// the problem as status, and skips the autostart retry.
void LobbyWindow::refresh() {
  if (!desk_ || account_.isEmpty()) return;
  const SignIn account = desk_->reload(account_);
  if (!account.account) {
    tables_->showStatus(account.problem);
    return;
  }
  tables_->showAccount(*account.account);
  try {
    tables_->showTables(desk_->tableRows(secondsNow()));
  } catch (const club::StoreError& error) {
    tables_->showStatus(QStringLiteral("账号库出错：%1").arg(QString::fromUtf8(error.what())));
    return;
  }
  if (sitWhenATableOpens_) sitAtFirstOpenTable();
}

void LobbyWindow::sitDown(const QString& tableId) {
  if (!desk_ || account_.isEmpty()) return;
  // The desk builds the launch fields on top of clubLaunchBase; without fields, its refusal is
  // shown instead.
  const Seating seating = desk_->sitDown(account_, tableId, secondsNow(), clubLaunchBase());
  if (!seating.fields) {
    tables_->showStatus(seating.refusal);
    return;
  }
  const ClientLaunch launch = launchTableClient(launch_->clientPath(), *seating.fields);
  launch_->noteLaunch(launch);
  tables_->showStatus(launch.started ? QStringLiteral("正在入座“%1”……").arg(seating.fields->room)
                                     : QStringLiteral("无法启动客户端 %1").arg(launch.program));
}

void LobbyWindow::sitAtFirstOpenTable() {
  const QString table = desk_ ? desk_->firstOpenTableFor(account_, secondsNow()) : QString();
  if (table.isEmpty()) {
    tables_->showStatus(QStringLiteral("暂时没有能入座的牌桌，稍后自动再试"));
    return;
  }
  // Cleared before sitting, so one autostart seats the player at most once, even if the client
  // then fails to start.
  sitWhenATableOpens_ = false;
  sitDown(table);
}

// Example: a lobby titled "Lobby 2" yields customLobby 1 with lobbyTitle "Lobby 2"; one under the
// default title yields 0 with no lobby title or caption.
LaunchFields LobbyWindow::clubLaunchBase() const {
  LaunchFields fields;
  fields.proxyType = QStringLiteral("0");
  fields.proxyPort = QStringLiteral("0");
  // A lobby under another title must tell the client which window to look for.
  const bool ownTitle = windowTitle() != kDefaultLobbyTitle;
  fields.customLobby = ownTitle ? QStringLiteral("1") : QStringLiteral("0");
  if (ownTitle) {
    fields.lobbyTitle = windowTitle();
    fields.caption = QStringLiteral("Quorral");
  }
  return fields;
}

// Every message reaches the launch page's list whichever page shows; the tables page gets a status
// line only while it is current.
void LobbyWindow::received(int message) {
  launch_->received(message);
  if (pages_->currentWidget() == tables_)
    tables_->showStatus(QStringLiteral("牌桌：%1").arg(describeTableMessage(message, 0)));
}

}  // namespace quorral::lobby
