#pragma once
// The client's windows on screen: a view for the table window and for each auxiliary
// window model, wired to the core. Mouse input, text typed into a text box, window state,
// activation, the table window's keys, the page pane and closing go in as core entries through the
// platform; after each entry, and before each wait, every view is synced to its model.
// Only the table window's view is made at the start; an auxiliary window's view is made
// the first time its model is shown (or its view is asked for) and kept from then on:
// most of them are never shown, and each costs widgets, fonts and pictures before the
// table's first frame.
#include <array>
#include <cstddef>
#include <memory>

#include "qtplatform/accessible_elements.h"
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
  // The table's buttons, cards, clock and lines as a screen reader finds them.
  AccessibleElements& tableAccessible() { return *tableAccessible_; }
  // The views of the auxiliary windows, made now if they were not yet.
  WindowView& illegalPlayNotice() { return view(kNotice); }
  WindowView& exitDialog() { return view(kExitDialog); }
  WindowView& leaveNotice() { return view(kLeaveNotice); }
  WindowView& waitNotice() { return view(kWaitNotice); }
  WindowView& handDetails() { return view(kHandDetails); }
  WindowView& scoreBoard() { return view(kScoreBoard); }
  WindowView& tally() { return view(kTally); }
  WindowView& playerInformation() { return view(kInformation); }
  WindowView& soundSettings() { return view(kSoundSettings); }
  // The speech bubble of a table position (0..3).
  WindowView& speakBox(int position) { return view(kFirstBubble + bubbleIndex(position)); }
  WindowView& chatHistory() { return view(kTalk); }
  WindowView& quickPhrases() { return view(kQuickPhrases); }
  WindowView& replay() { return view(kReplay); }

  // The view of a window model, or null while it has not been made.
  const WindowView* existingView(const ui::WindowModel& model) const;

  void sync();

 private:
  enum : std::size_t {
    kNotice,
    kExitDialog,
    kLeaveNotice,
    kWaitNotice,
    kHandDetails,
    kScoreBoard,
    kTally,
    kInformation,
    kSoundSettings,
    kFirstBubble,
    kTalk = kFirstBubble + 4,
    kQuickPhrases,
    kReplay,
    kAuxiliaryCount
  };
  struct Auxiliary {
    ui::WindowModel* model = nullptr;
    std::unique_ptr<WindowView> view;  // a child of the table's view: destroyed first
  };

  static std::size_t bubbleIndex(int position);
  static bool isBubble(std::size_t which) {
    return which >= kFirstBubble && which < kFirstBubble + 4;
  }
  WindowView& view(std::size_t which);
  void wire(WindowView& view);

  QtPlatform& platform_;
  ClientCore& core_;
  std::unique_ptr<WindowView> table_;
  std::unique_ptr<AccessibleElements> tableAccessible_;  // destroyed before the view
  std::array<Auxiliary, kAuxiliaryCount> auxiliaries_;
  std::unique_ptr<TableKeys> keys_;      // watches the table window: destroyed before it
  std::unique_ptr<TableKeys> talkKeys_;  // the same for the chat history's Alt + C
};

}  // namespace quorral
