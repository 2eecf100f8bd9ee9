#pragma once
// The client's windows on screen: a view for the table window and for each auxiliary
// window model, wired to the core. Mouse input, text typed into a text box, window state,
// activation, the table window's keys, the page pane and closing go in as core entries through the
// platform; after each entry, and before each wait, every view is synced to its model.
#include <array>
#include <memory>

#include "qtplatform/table_keys.h"
#include "qtplatform/window_view.h"

namespace quorral {

class ClientCore;
class QtPlatform;

class ClientWindows {
 public:
  ClientWindows(QtPlatform& platform, ClientCore& core);
  ~ClientWindows();
  ClientWindows(const ClientWindows&) = delete;
  ClientWindows& operator=(const ClientWindows&) = delete;

  WindowView& table() { return *table_; }
  WindowView& illegalPlayNotice() { return *notice_; }
  WindowView& exitDialog() { return *exitDialog_; }
  WindowView& leaveNotice() { return *leaveNotice_; }
  WindowView& waitNotice() { return *waitNotice_; }
  WindowView& handDetails() { return *handDetails_; }
  WindowView& scoreBoard() { return *scoreBoard_; }
  WindowView& tally() { return *tally_; }
  WindowView& playerInformation() { return *information_; }
  WindowView& soundSettings() { return *soundSettings_; }
  // The speech bubble of a table position (0..3).
  WindowView& speakBox(int position) { return *speakBoxes_.at(static_cast<std::size_t>(position)); }
  WindowView& chatHistory() { return *talk_; }
  WindowView& quickPhrases() { return *huifu_; }

  void sync();

 private:
  void wire(WindowView& view);
  std::array<WindowView*, 11> auxiliaries() const;

  QtPlatform& platform_;
  ClientCore& core_;
  std::unique_ptr<WindowView> table_;
  // The auxiliary windows, children of the table's window: destroyed first.
  std::unique_ptr<WindowView> notice_;
  std::unique_ptr<WindowView> exitDialog_;
  std::unique_ptr<WindowView> leaveNotice_;
  std::unique_ptr<WindowView> waitNotice_;
  std::unique_ptr<WindowView> handDetails_;
  std::unique_ptr<WindowView> scoreBoard_;
  std::unique_ptr<WindowView> tally_;
  std::unique_ptr<WindowView> information_;
  std::unique_ptr<WindowView> soundSettings_;
  std::array<std::unique_ptr<WindowView>, 4> speakBoxes_;
  std::unique_ptr<WindowView> talk_;
  std::unique_ptr<WindowView> huifu_;
  std::unique_ptr<TableKeys> keys_;      // watches the table window: destroyed before it
  std::unique_ptr<TableKeys> talkKeys_;  // the same for the chat history's Alt + C
};

}  // namespace quorral
