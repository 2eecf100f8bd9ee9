#pragma once
// The page of a signed-in player: who they are (coins, level, wins and losses), every table
// of the club with its stake, seats and state, and the buttons to sit down, refresh the
// list, open the advanced page and sign out. A line at the bottom says what happened last.
#include <QWidget>
#include <functional>
#include <vector>

#include "club/account_store.h"
#include "club_desk.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace quorral::lobby {

class TablesPage : public QWidget {
 public:
  explicit TablesPage(QWidget* parent = nullptr);

  void showAccount(const club::Account& account);
  // Keeps the selected table selected when it is still listed.
  void showTables(const std::vector<TableRow>& rows);
  // Empty: the hint how to sit down.
  void showStatus(const QString& text);

  // A double-click on a table, or 就座 with one selected.
  std::function<void(const QString& tableId)> onSitDown;
  std::function<void()> onRefresh;
  std::function<void()> onAdvanced;
  std::function<void()> onSignOut;

 private:
  QString selectedTable() const;

  QLabel* account_;
  QLabel* record_;
  QTableWidget* tables_;
  QPushButton* sitDown_;
  QLabel* status_;
};

}  // namespace quorral::lobby
