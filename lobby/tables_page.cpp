/*
 * Builds the signed-in page: an account header, a read-only table of the club's tables, sit-down
 * and refresh buttons, and a status line. Each row keeps its table id on the name cell, so
 * selection, double-clicks and the sit-down button report ids, never displayed names. showTables
 * rebuilds every row and restores the selection by id. The sit-down button is enabled only while a
 * row is selected, and the other buttons just call optional callbacks.
 */
#include "tables_page.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "club/ranks.h"

namespace quorral::lobby {

namespace {

// kFirstSeat is 2, so the four seat columns are 2 to 5, kState is 6 and kColumns is 7, one for
// each header label below.
enum Column { kName, kStake, kFirstSeat, kState = kFirstSeat + 4, kColumns };

// Stored on the kName cell only; selectedTable and the double-click handler read it from there.
constexpr int kTableIdRole = Qt::UserRole;

QTableWidgetItem* cell(const QString& text, Qt::Alignment alignment = Qt::AlignCenter) {
  auto* item = new QTableWidgetItem(text);
  // No Qt::ItemIsEditable flag, so cells cannot be edited even apart from the view's
  // NoEditTriggers.
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  item->setTextAlignment(alignment | Qt::AlignVCenter);
  return item;
}

}  // namespace

TablesPage::TablesPage(QWidget* parent) : QWidget(parent) {
  account_ = new QLabel;
  QFont big = account_->font();
  big.setPointSizeF(big.pointSizeF() * 1.4);
  big.setBold(true);
  account_->setFont(big);
  account_->setTextFormat(Qt::PlainText);
  record_ = new QLabel;
  record_->setTextFormat(Qt::PlainText);
  auto* signOut = new QPushButton(QStringLiteral("退出登录"));
  auto* advanced = new QPushButton(QStringLiteral("高级"));

  auto* top = new QHBoxLayout;
  auto* who = new QVBoxLayout;
  who->addWidget(account_);
  who->addWidget(record_);
  top->addLayout(who, 1);
  top->addWidget(advanced, 0, Qt::AlignTop);
  top->addWidget(signOut, 0, Qt::AlignTop);

  tables_ = new QTableWidget(0, kColumns);
  tables_->setHorizontalHeaderLabels({QStringLiteral("牌桌"), QStringLiteral("底注"),
                                      QStringLiteral("一号座"), QStringLiteral("二号座"),
                                      QStringLiteral("三号座"), QStringLiteral("四号座"),
                                      QStringLiteral("状态")});
  tables_->setSelectionBehavior(QAbstractItemView::SelectRows);
  tables_->setSelectionMode(QAbstractItemView::SingleSelection);
  tables_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tables_->verticalHeader()->hide();
  tables_->setAlternatingRowColors(true);
  // Seats hold names of up to 16 characters: room enough for most at a glance.
  QHeaderView* header = tables_->horizontalHeader();
  // Only the name column stretches; the others keep the fixed widths set below.
  header->setSectionResizeMode(QHeaderView::Fixed);
  header->setSectionResizeMode(kName, QHeaderView::Stretch);
  header->resizeSection(kStake, 70);
  for (int seat = 0; seat < 4; ++seat) header->resizeSection(kFirstSeat + seat, 96);
  header->resizeSection(kState, 100);

  auto* refresh = new QPushButton(QStringLiteral("刷新"));
  sitDown_ = new QPushButton(QStringLiteral("就座"));
  sitDown_->setDefault(true);
  sitDown_->setEnabled(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(refresh);
  buttons->addWidget(sitDown_);

  status_ = new QLabel;
  status_->setTextFormat(Qt::PlainText);
  status_->setWordWrap(true);
  // An empty text shows the sit-down hint from the start.
  showStatus({});

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(tables_, 1);
  layout->addLayout(buttons);
  layout->addWidget(status_);

  connect(tables_, &QTableWidget::itemSelectionChanged, this,
          [this] { sitDown_->setEnabled(!selectedTable().isEmpty()); });
  // Whatever cell is double-clicked, the id comes from that row's name cell; rows shown greyed are
  // passed on too.
  connect(tables_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
    const QTableWidgetItem* item = tables_->item(row, kName);
    if (item && onSitDown) onSitDown(item->data(kTableIdRole).toString());
  });
  connect(sitDown_, &QPushButton::clicked, this, [this] {
    if (const QString id = selectedTable(); !id.isEmpty() && onSitDown) onSitDown(id);
  });
  connect(refresh, &QPushButton::clicked, this, [this] {
    if (onRefresh) onRefresh();
  });
  connect(advanced, &QPushButton::clicked, this, [this] {
    if (onAdvanced) onAdvanced();
  });
  connect(signOut, &QPushButton::clicked, this, [this] {
    if (onSignOut) onSignOut();
  });
}

void TablesPage::showAccount(const club::Account& account) {
  // With the Chinese locale the coins get group separators, so 1234567 reads 1,234,567. The first
  // arg fills %1 and %2 at once, and the two later ones fill %3 and %4.
  const QLocale locale(QLocale::Chinese, QLocale::China);
  account_->setText(QString::fromStdString(account.name));
  record_->setText(QStringLiteral("金币 %1    等级 %2    %3 胜 %4 负")
                       .arg(locale.toString(static_cast<qlonglong>(account.coins)),
                            QString::fromStdString(club::levelTitleFor(account.score)))
                       .arg(account.wins)
                       .arg(account.losses));
}

void TablesPage::showTables(const std::vector<TableRow>& rows) {
  // Read before the rows are rebuilt, so the selection can be matched again by id afterwards.
  const QString selected = selectedTable();
  tables_->setRowCount(static_cast<int>(rows.size()));
  int rowToSelect = -1;
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const TableRow& row = rows[r];
    QTableWidgetItem* name = cell(row.name, Qt::AlignLeft);
    name->setData(kTableIdRole, row.id);
    tables_->setItem(r, kName, name);
    tables_->setItem(r, kStake, cell(QString::number(row.stake)));
    for (int seat = 0; seat < 4; ++seat)
      tables_->setItem(r, kFirstSeat + seat, cell(row.seats.value(seat)));
    tables_->setItem(r, kState, cell(describeTableState(row.state)));
    // Tables that are not open are greyed with the palette's disabled text brush but stay
    // selectable.
    if (row.state != TableState::Open)
      for (int column = 0; column < kColumns; ++column)
        tables_->item(r, column)->setForeground(
            palette().brush(QPalette::Disabled, QPalette::Text));
    if (row.id == selected) rowToSelect = r;
  }
  // If the selected id is no longer listed, nothing stays selected.
  if (rowToSelect >= 0)
    tables_->selectRow(rowToSelect);
  else
    tables_->clearSelection();
  sitDown_->setEnabled(!selectedTable().isEmpty());
}

void TablesPage::showStatus(const QString& text) {
  status_->setText(text.isEmpty() ? QStringLiteral("双击一张牌桌入座，或选中后按“就座”") : text);
}

// With whole-row selection the selected items include the row's name cell. The result is empty
// when nothing is selected.
QString TablesPage::selectedTable() const {
  const QList<QTableWidgetItem*> items = tables_->selectedItems();
  for (const QTableWidgetItem* item : items)
    if (item->column() == kName) return item->data(kTableIdRole).toString();
  return {};
}

}  // namespace quorral::lobby
