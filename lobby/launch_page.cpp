/*
 * Shows a test page that edits every launch field, starts the client with them and posts numbered
 * requests to the table window. It lists what is sent and received and can also log received
 * messages to a file. startClient refuses unusable fields before launching. sendToTable finds the
 * table window by the caption the client was given and remembers the last request, which
 * received() passes on when describing replies. currentFields is the one place the widgets'
 * contents become LaunchFields.
 */
#include "launch_page.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>

#include "client_launch.h"
#include "lobbylink/lobby_link.h"
#include "table_messages.h"

namespace quorral::lobby {

namespace {

QString now() {
  // Wall-clock time to the millisecond, put at the front of each listed line.
  return QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"));
}

QLineEdit* field(const QString& text, QLineEdit::EchoMode echo = QLineEdit::Normal) {
  // Made without a parent; adding it to the form reparents it to the page.
  auto* edit = new QLineEdit(text);
  edit->setEchoMode(echo);
  return edit;
}

}  // namespace

LaunchPage::LaunchPage(const LobbyOptions& options, QWidget* parent) : QWidget(parent) {
  const LaunchFields& f = options.fields;

  server_ = field(f.server);
  port_ = field(f.port);
  user_ = field(f.user);
  verification_ = field(f.verification, QLineEdit::Password);
  room_ = field(f.room);
  proxyType_ = field(f.proxyType);
  proxyHost_ = field(f.proxyHost);
  proxyPort_ = field(f.proxyPort);
  proxyUser_ = field(f.proxyUser);
  proxyPassword_ = field(f.proxyPassword, QLineEdit::Password);
  customLobby_ = new QCheckBox(QStringLiteral("使用下面的大厅标题和窗口标题"));
  // Checked only when the field is exactly "1".
  customLobby_->setChecked(f.customLobby == QLatin1String("1"));
  lobbyTitle_ = field(f.lobbyTitle);
  lobbyTitle_->setPlaceholderText(QStringLiteral("空：本窗口的标题"));
  caption_ = field(f.caption);
  caption_->setPlaceholderText(QStringLiteral("Quorral"));
  spectate_ = field(f.spectate.value_or(QString()));
  // Only integers can be typed; leaving it empty means sitting down rather than watching.
  spectate_->setValidator(new QIntValidator(spectate_));
  spectate_->setPlaceholderText(QStringLiteral("空：入座游戏"));
  client_ = field(options.clientPath);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("服务器"), server_);
  form->addRow(QStringLiteral("端口"), port_);
  form->addRow(QStringLiteral("用户名"), user_);
  form->addRow(QStringLiteral("验证串"), verification_);
  form->addRow(QStringLiteral("房间名"), room_);
  form->addRow(QStringLiteral("代理类型"), proxyType_);
  form->addRow(QStringLiteral("代理地址"), proxyHost_);
  form->addRow(QStringLiteral("代理端口"), proxyPort_);
  form->addRow(QStringLiteral("代理用户"), proxyUser_);
  form->addRow(QStringLiteral("代理密码"), proxyPassword_);
  form->addRow(QStringLiteral("自定义大厅"), customLobby_);
  form->addRow(QStringLiteral("大厅标题"), lobbyTitle_);
  form->addRow(QStringLiteral("窗口标题"), caption_);
  form->addRow(QStringLiteral("旁观座位"), spectate_);
  form->addRow(QStringLiteral("客户端"), client_);

  auto* start = new QPushButton(QStringLiteral("开始游戏"));
  start->setDefault(true);
  connect(start, &QPushButton::clicked, this, [this] { startClient(); });

  auto* requests = new QGroupBox(QStringLiteral("发给牌桌"));
  auto* requestRow = new QHBoxLayout(requests);
  const std::pair<int, const char*> kRequests[] = {{kConnectAgain, "重新入座"},
                                                   {kLeaveWhenFree, "空闲时离开"},
                                                   {kLeaveNow, "立即离开"},
                                                   {kAskState, "是否在牌局中"}};
  for (const auto& [number, label] : kRequests) {
    auto* button =
        new QPushButton(QStringLiteral("%1 (%2)").arg(QString::fromUtf8(label)).arg(number));
    // Each button captures its own number by value, so a click sends that button's request.
    connect(button, &QPushButton::clicked, this, [this, n = number] { sendToTable(n); });
    requestRow->addWidget(button);
  }

  messages_ = new QListWidget;
  messages_->setMinimumHeight(160);

  auto* back = new QPushButton(QStringLiteral("返回大厅"));
  connect(back, &QPushButton::clicked, this, [this] {
    if (onBack) onBack();
  });
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("高级：客户端的启动参数，供测试用")), 1);
  top->addWidget(back);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(form);
  layout->addWidget(start);
  layout->addWidget(requests);
  layout->addWidget(new QLabel(QStringLiteral("收到的消息")));
  layout->addWidget(messages_, 1);

  // Logging is optional. If opening fails, the failure is noted and received() simply skips
  // writing.
  if (!options.logPath.isEmpty()) {
    log_.setFileName(options.logPath);
    if (!log_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
      note(QStringLiteral("无法写入日志文件 %1").arg(options.logPath));
  }
}

LaunchFields LaunchPage::currentFields() const {
  LaunchFields f;
  f.user = user_->text();
  f.verification = verification_->text();
  f.server = server_->text();
  f.port = port_->text();
  f.room = room_->text();
  f.proxyType = proxyType_->text();
  f.proxyHost = proxyHost_->text();
  f.proxyPort = proxyPort_->text();
  f.proxyUser = proxyUser_->text();
  f.proxyPassword = proxyPassword_->text();
  // Always "1" or "0" on the line, whatever the original field held.
  f.customLobby = customLobby_->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
  f.lobbyTitle = lobbyTitle_->text();
  f.caption = caption_->text();
  // Defaults are filled in only when the custom titles are used. An empty lobby title becomes this
  // window's current title.
  if (customLobby_->isChecked()) {
    // The table must find this window again: by default, by the title it has.
    if (f.lobbyTitle.isEmpty()) f.lobbyTitle = window()->windowTitle();
    if (f.caption.isEmpty()) f.caption = QStringLiteral("Quorral");
  }
  // An empty spectate box leaves spectate unset, giving the full thirteen-field line.
  if (!spectate_->text().isEmpty()) f.spectate = spectate_->text();
  return f;
}

void LaunchPage::startClient() {
  const LaunchFields fields = currentFields();
  // launchTableClient requires usable fields, so a '$' anywhere is reported here and nothing is
  // started.
  const QString unusable = unusableField(fields);
  if (!unusable.isEmpty()) {
    note(QStringLiteral("%1  字段“%2”不能含有 $").arg(now(), unusable));
    return;
  }
  noteLaunch(launchTableClient(client_->text(), fields));
}

void LaunchPage::noteLaunch(const ClientLaunch& launch) {
  if (!launch.started) {
    note(QStringLiteral("%1  无法启动客户端 %2").arg(now(), launch.program));
    return;
  }
  // Shows the detached process's id from the launch result.
  note(QStringLiteral("%1  已启动客户端（进程 %2）").arg(now()).arg(launch.pid));
}

QString LaunchPage::clientPath() const {
  return client_->text();
}

void LaunchPage::received(int message) {
  const QString time = now();
  // The description also gets the last request posted, so a reply is read in the light of what was
  // asked.
  note(QStringLiteral("%1  收到消息 %2  %3")
           .arg(time)
           .arg(message)
           .arg(describeTableMessage(message, lastRequest_)));
  if (log_.isOpen()) {
    // The log keeps only the time and the message number, one line each, flushed right away.
    log_.write(QStringLiteral("%1 %2\n").arg(time).arg(message).toUtf8());
    log_.flush();
  }
}

void LaunchPage::sendToTable(int message) {
  // The caption the client was started with: the custom caption (with its default filled in) when
  // custom titles are on, otherwise the fixed default.
  const QString caption =
      customLobby_->isChecked() ? currentFields().caption : QStringLiteral("Quorral");
  const lobbylink::WindowId table = lobbylink::findWindow(caption.toStdString());
  // A window id of 0 means no window was found. Either that or a failed post is reported the same
  // way.
  if (table == 0 || !lobbylink::postMessage(table, message)) {
    note(QStringLiteral("%1  找不到牌桌窗口“%2”").arg(now(), caption));
    return;
  }
  // Updated only after a successful post, so failed attempts do not change how replies are
  // described.
  lastRequest_ = message;
  note(QStringLiteral("%1  发出消息 %2").arg(now()).arg(message));
}

void LaunchPage::note(const QString& line) {
  messages_->addItem(line);
  // Keeps the newest line in view.
  messages_->scrollToBottom();
}

}  // namespace quorral::lobby
