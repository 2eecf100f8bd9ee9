#pragma once
// The lobby's advanced page, for tests and for starting the client by hand: the fields of
// the client's command line, a start button, buttons that send the lobby's requests to the
// table (sit down again, leave when free, leave now, is a hand running), and the list of
// messages sent and received, each with its meaning.
#include <QFile>
#include <QWidget>
#include <functional>

#include "client_command_line.h"
#include "client_launch.h"
#include "lobby_options.h"

class QCheckBox;
class QLineEdit;
class QListWidget;

namespace quorral::lobby {

class LaunchPage : public QWidget {
 public:
  explicit LaunchPage(const LobbyOptions& options, QWidget* parent = nullptr);

  // Starts the table client with the command line of the fields.
  void startClient();
  // A message the table posted to the lobby window, whichever page it shows.
  void received(int message);
  // Lists a start of the client, from this page or another.
  void noteLaunch(const ClientLaunch& launch);
  QString clientPath() const;

  // The 返回大厅 button.
  std::function<void()> onBack;

 private:
  LaunchFields currentFields() const;
  void sendToTable(int message);
  void note(const QString& line);

  QLineEdit* server_;
  QLineEdit* port_;
  QLineEdit* user_;
  QLineEdit* verification_;
  QLineEdit* room_;
  QLineEdit* proxyType_;
  QLineEdit* proxyHost_;
  QLineEdit* proxyPort_;
  QLineEdit* proxyUser_;
  QLineEdit* proxyPassword_;
  QCheckBox* customLobby_;
  QLineEdit* lobbyTitle_;
  QLineEdit* caption_;
  QLineEdit* spectate_;
  QLineEdit* client_;
  QListWidget* messages_;
  int lastRequest_ = 0;  // the last request sent to the table, to read its answer by
  QFile log_;
};

}  // namespace quorral::lobby
