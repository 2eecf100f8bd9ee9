#include "qtplatform/qt_platform.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>
#include <QTime>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <utility>

#include "core/client_core.h"
#include "lobbylink/lobby_link.h"
#include "qtplatform/picture_store.h"

namespace quorral {

namespace {

QString toQString(const Text& text) {
  return QString::fromStdU16String(text);
}

std::string describe(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "an exception of unknown type";
  }
}

}  // namespace

QtPlatform::QtPlatform() {
  clock_.start();
  link_.onReadyRead = [this] { onReadyRead(); };
  link_.onDisconnected = [this] {
    // The link may report it from inside a write of the core's; it is an event of its
    // own, and it belongs to this connection only, not to one opened again meanwhile.
    const int connection = connection_;
    QMetaObject::invokeMethod(
        &socketReports_,
        [this, connection] {
          if (connection != connection_) return;
          deliver([this] {
            if (core_ != nullptr) core_->onSocketClosed();
          });
        },
        Qt::QueuedConnection);
  };
}

QtPlatform::~QtPlatform() {
  for (auto& [id, timer] : timers_) timer->stop();
  link_.abort();
}

void QtPlatform::deliver(const std::function<void()>& entry) {
  // Once an entry has thrown inside a wait, the rest of this round of events is dropped:
  // the client is ending and the exception is on its way back to the waiting handler.
  if (finished_ || pending_) return;
  try {
    runOwedPumpTicks();
    entry();
  } catch (...) {
    if (waitDepth_ > 0) {
      pending_ = std::current_exception();
      if (openBox_) openBox_->done(0);
      return;
    }
    // The core's entry catches its own two exceptions; anything reaching this far is a
    // fault of the program. End cleanly rather than let it cross Qt's event loop.
    std::fprintf(stderr, "quorral: internal error: %s\n",
                 describe(std::current_exception()).c_str());
    finish(1);
    return;
  }
  // A pump tick that only counted leaves the windows as they are: no digest of the
  // table's elements twenty times a second at a quiet table.
  if (core_ == nullptr || syncedChanges_ != core_->changes()) sync();
  if (core_ != nullptr && core_->ended()) finish(0);
  if (!finished_) letQuietPumpSleep();
}

// At a quiet table the pump's twenty ticks a second only count, yet each one wakes the
// program. While the core says its ticks can do nothing more until an event arrives, the
// pump's timer sleeps for a second instead, and the ticks that fell due meanwhile run,
// in order, at the start of the next entry: before the packet, the close, the keep-alive,
// the click or the lobby's request that could change what they do. The core sees every
// tick; what goes out on the wire goes out on the same 50 ms steps as before.
void QtPlatform::letQuietPumpSleep() {
  constexpr int kSleepMs = 1000;
  QTimer& pump = timerFor(TimerId::TimerBong);
  const bool quiet = core_ != nullptr && core_->pumpWaitsForAnEvent();
  if (!pumpDueMs_) {
    if (!quiet || !pump.isActive()) return;
    pumpDueMs_ = nowMs() + pump.remainingTime();
    pump.start(kSleepMs);
  } else if (!quiet) {
    // Something to do: the pump steps on from where its sleeping ticks left off.
    const std::int64_t due = *std::exchange(pumpDueMs_, std::nullopt);
    pump.start(static_cast<int>(std::max<std::int64_t>(0, due - nowMs())));
  }
}

void QtPlatform::runOwedPumpTicks() {
  if (!pumpDueMs_ || core_ == nullptr || runningOwedTicks_) return;
  const int interval = core_->context().timers.TimerBong.interval();
  runningOwedTicks_ = true;
  struct Done {
    bool& running;
    ~Done() { running = false; }
  } done{runningOwedTicks_};
  while (pumpDueMs_ && *pumpDueMs_ <= nowMs() && !core_->ended()) {
    *pumpDueMs_ += interval;
    pumpLeftOn_ = true;
    core_->onTimer(TimerId::TimerBong);
    if (!pumpLeftOn_) {
      // The tick ended with the pump off (the client ending): so it stays.
      pumpDueMs_.reset();
      timerFor(TimerId::TimerBong).stop();
      break;
    }
    if (!core_->pumpWaitsForAnEvent()) break;
  }
}

void QtPlatform::rethrowPending() {
  if (pending_) std::rethrow_exception(std::exchange(pending_, nullptr));
}

void QtPlatform::sync() {
  if (core_ != nullptr) syncedChanges_ = core_->changes();
  if (sync_) sync_();
}

void QtPlatform::finish(int exitCode) {
  if (finished_) return;
  finished_ = true;
  for (auto& [id, timer] : timers_) timer->stop();
  link_.abort();
  if (openBox_) openBox_->done(0);
  if (core_ != nullptr && !core_->endReason().empty())
    std::fprintf(stderr, "quorral: %s\n", core_->endReason().c_str());
  if (onEnd_)
    onEnd_(exitCode);
  else
    QCoreApplication::exit(exitCode);
}

// --- clock and waiting

std::int64_t QtPlatform::nowMs() {
  return clock_.elapsed();
}

void QtPlatform::processEvents(int maxWaitMs) {
  sync();
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  if (dispatcher == nullptr || finished_) {
    if (maxWaitMs > 0) QThread::msleep(static_cast<unsigned long>(maxWaitMs));
    return;
  }
  ++waitDepth_;
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{waitDepth_};

  const bool handled = dispatcher->processEvents(QEventLoop::AllEvents);
  if (!handled && !pending_ && !finished_ && maxWaitMs > 0) {
    // Nothing was waiting: sleep in the event loop until something arrives, and let a
    // timer of our own bound the sleep.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(maxWaitMs);
    dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  rethrowPending();
}

void QtPlatform::sleepMs(int ms) {
  if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
}

TimeOfDay QtPlatform::timeOfDay() {
  const QTime now = QTime::currentTime();
  return {now.hour(), now.minute(), now.second()};
}

QTimer& QtPlatform::timerFor(TimerId id) {
  auto& slot = timers_[id];
  if (!slot) {
    slot = std::make_unique<QTimer>();
    slot->setTimerType(Qt::PreciseTimer);
    QObject::connect(slot.get(), &QTimer::timeout, slot.get(), [this, id] {
      // A sleeping pump's wake only runs the ticks it owes, which every entry does first.
      const bool sleepingPump = id == TimerId::TimerBong && pumpDueMs_;
      deliver([this, id, sleepingPump] {
        if (core_ != nullptr && !sleepingPump) core_->onTimer(id);
      });
    });
  }
  return *slot;
}

void QtPlatform::timerChanged(TimerId id, bool enabled, int intervalMs) {
  if (id == TimerId::TimerBong) {
    // An owed tick switches the pump off and on again as every tick does: the sleep goes
    // on. Any other switch is the core's own and ends the sleep.
    if (runningOwedTicks_) {
      pumpLeftOn_ = enabled;
      return;
    }
    pumpDueMs_.reset();
  }
  QTimer& timer = timerFor(id);
  timer.stop();
  // A timer control with interval 0 never ticks.
  if (enabled && intervalMs > 0 && !finished_) timer.start(intervalMs);
}

// --- socket

void QtPlatform::socketConnect(const std::string& host, std::uint16_t port) {
  ++connection_;
  link_.connectTo(host, port);
}

void QtPlatform::socketClose() {
  if (link_.state() == TcpLink::State::Unconnected) return;
  // Whatever the core sent just before closing still leaves: hand it to the system first.
  link_.flush();
  // Our own close is not an event of the table; the link reports none.
  link_.abort();
}

SocketState QtPlatform::socketState() {
  switch (link_.state()) {
    case TcpLink::State::Connected: return SocketState::Connected;
    case TcpLink::State::LookingUp:
    case TcpLink::State::Connecting: return SocketState::Connecting;
    case TcpLink::State::Unconnected: break;
  }
  return link_.failed() ? SocketState::Error : SocketState::Closed;
}

void QtPlatform::socketSend(std::span<const std::uint8_t> bytes) {
  link_.write(bytes);
}

void QtPlatform::onReadyRead() {
  // The link does not report again while a report of it runs, and the core may wait
  // inside one: whatever arrived meanwhile is picked up here before returning.
  while (!finished_ && !pending_ && link_.hasReceived()) {
    const std::vector<std::uint8_t> data = link_.takeReceived();
    deliver([this, &data] {
      if (core_ != nullptr) core_->onSocketData(data);
    });
  }
}

// --- desktop

ScreenSize QtPlatform::screenSize() {
  if (forcedScreen_) return *forcedScreen_;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {};
  const QRect geometry = screen->geometry();
  return {geometry.width(), geometry.height()};
}

MessageBoxResult QtPlatform::messageBox(const Text& text, const Text& title,
                                        MessageBoxButtons buttons) {
  sync();
  QMessageBox box(dialogParent_);
  box.setTextFormat(Qt::PlainText);
  box.setText(toQString(text));
  box.setWindowTitle(toQString(title));
  box.setWindowModality(Qt::ApplicationModal);
  switch (buttons) {
    case MessageBoxButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MessageBoxButtons::OkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    case MessageBoxButtons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
  }
  // The box is one of the core's waits: the table's timers and socket keep running.
  openBox_ = &box;
  ++waitDepth_;
  box.exec();
  --waitDepth_;
  openBox_ = nullptr;
  rethrowPending();

  const auto clicked = box.standardButton(box.clickedButton());
  switch (buttons) {
    case MessageBoxButtons::Ok: return MessageBoxResult::Ok;
    case MessageBoxButtons::OkCancel:
      return clicked == QMessageBox::Ok ? MessageBoxResult::Ok : MessageBoxResult::Cancel;
    case MessageBoxButtons::YesNo:
      return clicked == QMessageBox::Yes ? MessageBoxResult::Yes : MessageBoxResult::No;
  }
  return MessageBoxResult::Cancel;
}

bool QtPlatform::acquireSingleInstance() {
  if (instanceLock_) return true;
  QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::tempPath();
  auto lock = std::make_unique<QLockFile>(folder + QStringLiteral("/quorral-table.lock"));
  // A lock is stale only when its process is gone, however long a live client has run.
  lock->setStaleLockTime(0);
  if (!lock->tryLock(0)) return false;
  instanceLock_ = std::move(lock);
  return true;
}

Text QtPlatform::commandLine() {
  if (forcedCommandLine_) return *forcedCommandLine_;
  QStringList arguments = QCoreApplication::arguments();
  if (!arguments.isEmpty()) arguments.removeFirst();
  return arguments.join(QLatin1Char(' ')).toStdU16String();
}

std::string QtPlatform::programFolder() {
  return QCoreApplication::applicationDirPath().toStdString();
}

std::string QtPlatform::userDataFolder() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (base.isEmpty()) return {};  // no home folder: the client writes no records
  return QDir(base).filePath(QStringLiteral("quorral")).toStdString();
}

std::string QtPlatform::userConfigFolder() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  if (base.isEmpty()) return {};
  return QDir(base).filePath(QStringLiteral("quorral")).toStdString();
}

bool QtPlatform::openWebAddress(const std::string& address) {
  // Strict parsing, and only a web page on a named host: a local file, a mail address or
  // another program's scheme is never handed to the desktop.
  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() ||
      (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    return false;
  return QDesktopServices::openUrl(url);
}

// --- lobby link

bool QtPlatform::hasX11() {
  return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool QtPlatform::hasPicture(int id) {
  return pictures_.contains(id);
}

// --- sound

bool QtPlatform::soundOpen() {
  return sound_.open();
}

void QtPlatform::holdSound(bool held) {
  if (held)
    sound_.holdOpening();
  else
    sound_.letOpeningGo();
}

bool QtPlatform::soundPlay(const std::string& path, bool loop) {
  return sound_.play(path, loop);
}

bool QtPlatform::soundStop() {
  return sound_.stop();
}

bool QtPlatform::soundSetVolume(int hundredthsOfDb) {
  return sound_.setVolume(hundredthsOfDb);
}

void QtPlatform::soundSetLevels(int tunePercent, int soundsPercent) {
  sound_.setLevels(tunePercent, soundsPercent);
}

ForeignWindow QtPlatform::findWindow(const Text& title) {
  if (!hasX11()) return 0;
  return lobbylink::findWindow(toUtf8(title));
}

void QtPlatform::postMessage(ForeignWindow window, int message) {
  if (hasX11()) lobbylink::postMessage(window, message);
}

void QtPlatform::sendWindowCommand(ForeignWindow window, ForeignWindowCommand command) {
  if (!hasX11()) return;
  switch (command) {
    case ForeignWindowCommand::Restore: lobbylink::restoreWindow(window); break;
    case ForeignWindowCommand::Minimise: lobbylink::minimiseWindow(window); break;
  }
}

}  // namespace quorral
