#pragma once
// The lobby window: signing in (or opening an account), the club's tables, and the advanced
// page of the client's launch fields, one page at a time. It is the table client's peer on
// the lobby link under every page: its title is the one the client looks for.
#include <QTimer>
#include <QWidget>
#include <memory>

#include "club/account_store.h"
#include "club_desk.h"
#include "lobby_options.h"

class QStackedWidget;

namespace quorral::lobby {

class LaunchPage;
class RegisterPage;
class SignInPage;
class TablesPage;

class LobbyWindow : public QWidget {
 public:
  explicit LobbyWindow(const LobbyOptions& options, QWidget* parent = nullptr);
  ~LobbyWindow() override;

  // Called once the event loop runs. On the advanced page, with autostart, starts the client
  // with the fields as they are; on the club's pages, signs in with the password file when
  // there is one, and with autostart then sits at the first table that will take the player.
  void start(bool autostart);
  // A message the table posted to this window.
  void received(int message);

 private:
  void openClub();
  void showSignIn();
  void showAdvanced();
  void signIn(const QString& name, const QString& password);
  void createAccount(const QString& name, const QString& password, const QString& confirmation);
  void enterClub(const club::Account& account);
  void signOut();
  void refresh();
  void sitDown(const QString& tableId);
  void sitAtFirstOpenTable();
  LaunchFields clubLaunchBase() const;

  LobbyOptions options_;
  QStackedWidget* pages_;
  SignInPage* signIn_;
  RegisterPage* register_;
  TablesPage* tables_;
  LaunchPage* launch_;
  QWidget* beforeAdvanced_ = nullptr;  // the page 返回大厅 goes back to

  // Opened the first time a club page is shown, so that the advanced page alone touches
  // no store.
  bool clubOpened_ = false;
  std::unique_ptr<club::AccountStore> store_;
  std::unique_ptr<ClubDesk> desk_;
  QString account_;  // signed in; empty on the sign-in pages
  QTimer refreshTimer_;
  bool sitWhenATableOpens_ = false;  // autostart waits for a table that will take the player
};

}  // namespace quorral::lobby
