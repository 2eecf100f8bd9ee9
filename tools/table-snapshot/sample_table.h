#pragma once
// A client on the Qt platform, launched with a sample command line that opens no
// connection, on a screen of a given size, and then dealt a sample hand in the middle of
// play: the table as a player sees it. Shared by the snapshot tool, the benchmarks and
// the view tests (which use the launched client without the hand).
#include <QApplication>
#include <QTemporaryDir>

#include "core/client_core.h"
#include "qtplatform/client_windows.h"
#include "qtplatform/qt_platform.h"

namespace quorral {

// The Qt application of the tools that draw the sample table: Qt's offscreen platform
// unless QT_QPA_PLATFORM names another, and the table's CJK font, so that the pictures
// come out the same on every machine with the same fonts. It takes no Qt arguments.
class SampleApplication {
 public:
  explicit SampleApplication(char* program);

 private:
  static int offscreenUnlessTold();
  int argc_ = offscreenUnlessTold();
  char* argv_[2];
  QApplication app_;
};

class SampleTable {
 public:
  // Launches the client (the load entry, as the real program runs it) on the screen.
  explicit SampleTable(ScreenSize screen);
  ~SampleTable();
  SampleTable(const SampleTable&) = delete;
  SampleTable& operator=(const SampleTable&) = delete;

  Context& ctx() { return core_.context(); }
  QtPlatform& platform() { return platform_; }
  ClientCore& core() { return core_; }
  WindowView& table() { return windows_.table(); }
  ClientWindows& windows() { return windows_; }

  // Deals the sample hand (see DealSampleHand) and syncs the windows.
  void deal();

 private:
  QTemporaryDir runtime_;  // the single-instance lock of this client alone
  QByteArray savedRuntime_;
  // The user's own preferences (the deck, the volumes) stay out of the sample table, and
  // its choices out of the user's configuration: its configuration folder is its own.
  QByteArray savedConfig_;
  QtPlatform platform_;
  ClientCore core_{platform_};
  ClientWindows windows_{platform_, core_};
};

// The four players' names, coins, titles and portraits, by screen position.
void SeatSamplePlayers(Context& ctx);

// Twelve cards in the user's hand on the hand row with one raised, a full trick of four
// played cards at the four play anchors, the other players' face-down fans, the play clock
// at the user, the dealer marker, the trump indicator, the status panel (team levels,
// dealer's team, trump, points), names, coins, titles, portraits and the play buttons,
// all put there by the core's own procedures where it has them.
void DealSampleHand(Context& ctx);

}  // namespace quorral
