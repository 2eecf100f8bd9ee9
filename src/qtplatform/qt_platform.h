#pragma once
// The platform interface on Qt: clock, waits, timers, the table socket, the desktop and
// the lobby link. Events from Qt reach the core through deliver(), which keeps every
// exception on this side of Qt's event loop: an entry reached from inside one of the
// core's waits that ends the client leaves its exception here, and processEvents()
// throws it again once Qt has returned, so the wait unwinds to the outermost entry.
#include <QElapsedTimer>
#include <QLockFile>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "base/platform.h"
#include "qtplatform/picture_store.h"
#include "qtplatform/sound_output.h"
#include "qtplatform/tcp_link.h"

class QMessageBox;

namespace quorral {

class ClientCore;

class QtPlatform final : public Platform {
 public:
  QtPlatform();
  ~QtPlatform() override;
  QtPlatform(const QtPlatform&) = delete;
  QtPlatform& operator=(const QtPlatform&) = delete;

  // The core that receives the timer and socket events. Until attached they are dropped.
  void attach(ClientCore& core) { core_ = &core; }
  // Copies the window models to the widgets; run after every event and before every wait.
  void setSync(std::function<void()> sync) { sync_ = std::move(sync); }
  // The window message boxes are centred on and modal to.
  void setDialogParent(QWidget* parent) { dialogParent_ = parent; }
  // What to do once the client has ended; the default quits the application's event
  // loop with the code (0: the client ended; 1: an error the core did not expect).
  void setEndHandler(std::function<void(int exitCode)> handler) { onEnd_ = std::move(handler); }

  // A fixed screen size and command line in place of the real ones, for programs that
  // draw the table without a desktop or a lobby (the snapshot tool, the view tests). The
  // client itself fixes the line it was started with, as its own copy, before it blanks
  // the secrets in its argument strings.
  void setScreenSize(ScreenSize size) { forcedScreen_ = size; }
  void setCommandLine(const Text& line) { forcedCommandLine_ = line; }

  // Runs one entry into the core (a call of a ClientCore handler) from a Qt slot.
  void deliver(const std::function<void()>& entry);
  // True once the client has ended: no call reaches the core any more.
  bool finished() const { return finished_; }

  // --- Platform
  std::int64_t nowMs() override;
  void processEvents(int maxWaitMs) override;
  void sleepMs(int ms) override;
  TimeOfDay timeOfDay() override;
  void timerChanged(TimerId id, bool enabled, int intervalMs) override;

  void socketConnect(const std::string& host, std::uint16_t port) override;
  void socketClose() override;
  SocketState socketState() override;
  void socketSend(std::span<const std::uint8_t> bytes) override;

  ScreenSize screenSize() override;
  MessageBoxResult messageBox(const Text& text, const Text& title,
                              MessageBoxButtons buttons) override;
  bool messageBoxOpen() override { return !openBox_.isNull(); }
  bool acquireSingleInstance() override;
  Text commandLine() override;
  std::string programFolder() override;
  // The generic XDG folders (QStandardPaths) with "quorral" below them, whatever the
  // application object is called.
  std::string userDataFolder() override;
  std::string userConfigFolder() override;
  // Hands an http or https address to the desktop's browser (QDesktopServices).
  bool openWebAddress(const std::string& address) override;

  bool hasPicture(int id) override;
  // The pictures compiled into the program, decoded as the windows draw them: one store
  // for the platform and every window view of the client, gone with the platform.
  PictureStore& pictures() { return pictures_; }

  // One SDL audio device playing one sound (qtplatform/sound_output.h).
  bool soundOpen() override;
  bool soundPlay(const std::string& path, bool loop) override;
  bool soundStop() override;
  bool soundSetVolume(int hundredthsOfDb) override;
  void soundSetLevels(int tunePercent, int soundsPercent) override;
  // Holds the sound output's opening back until the table's first frame is shown (see
  // SoundOutput::holdOpening); what the core plays meanwhile starts once it is open.
  void holdSound(bool held);

  ForeignWindow findWindow(const Text& title) override;
  void postMessage(ForeignWindow window, int message) override;
  void sendWindowCommand(ForeignWindow window, ForeignWindowCommand command) override;

 private:
  QTimer& timerFor(TimerId id);
  void runOwedPumpTicks();
  void letQuietPumpSleep();
  void onReadyRead();
  void sync();
  void rethrowPending();
  void finish(int exitCode);
  static bool hasX11();

  ClientCore* core_ = nullptr;
  std::function<void()> sync_;
  // The core's count of changes when the windows were last synced; none yet at first.
  std::optional<std::uint64_t> syncedChanges_;
  std::function<void(int)> onEnd_;
  QPointer<QWidget> dialogParent_;
  QPointer<QMessageBox> openBox_;

  std::optional<ScreenSize> forcedScreen_;
  std::optional<Text> forcedCommandLine_;

  QElapsedTimer clock_;
  std::map<TimerId, std::unique_ptr<QTimer>> timers_;
  // A pump whose ticks can only count sleeps (see letQuietPumpSleep): the moment its next
  // tick falls due, while it sleeps, and whether the ticks it owes are being run.
  std::optional<std::int64_t> pumpDueMs_;
  bool runningOwedTicks_ = false;
  bool pumpLeftOn_ = true;  // how the owed tick being run left the pump's switch
  QObject socketReports_;   // the context of the socket's reports queued for later
  TcpLink link_;
  int connection_ = 0;  // counts the connections opened
  std::unique_ptr<QLockFile> instanceLock_;
  SoundOutput sound_;  // opens nothing until the core asks
  PictureStore pictures_;

  int waitDepth_ = 0;  // > 0 while the core waits in processEvents or a message box
  std::exception_ptr pending_;
  bool finished_ = false;
};

}  // namespace quorral
