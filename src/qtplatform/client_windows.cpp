#include "qtplatform/client_windows.h"

#include <QTimer>
#include <stdexcept>

#include "core/client_core.h"
#include "qtplatform/qt_platform.h"
#include "table/key_focus.h"
#include "table/spoken_table.h"

namespace quorral {

namespace {

constexpr int kSoundHoldLimitMs = 2000;

MouseEvent::Kind toKind(WindowView::MouseKind kind) {
  switch (kind) {
    case WindowView::MouseKind::Down: return MouseEvent::Kind::Down;
    case WindowView::MouseKind::Up: return MouseEvent::Kind::Up;
    case WindowView::MouseKind::Move: return MouseEvent::Kind::Move;
    case WindowView::MouseKind::Click: return MouseEvent::Kind::Click;
    case WindowView::MouseKind::DoubleClick: return MouseEvent::Kind::DoubleClick;
    case WindowView::MouseKind::Scroll: return MouseEvent::Kind::Scroll;
  }
  return MouseEvent::Kind::Move;
}

}  // namespace

ClientWindows::ClientWindows(QtPlatform& platform, ClientCore& core)
    : platform_(platform), core_(core) {
  Context& ctx = core.context();
  table_ = std::make_unique<WindowView>(ctx.MainForm, platform.pictures(), WindowView::Role::Table);
  auxiliaries_[kNotice].model = &ctx.ChuPai;
  auxiliaries_[kExitDialog].model = &ctx.frmExit;
  auxiliaries_[kLeaveNotice].model = &ctx.frmOtherExit;
  auxiliaries_[kWaitNotice].model = &ctx.frmTishi;
  auxiliaries_[kHandDetails].model = &ctx.frmMingXi;
  auxiliaries_[kScoreBoard].model = &ctx.Score;
  auxiliaries_[kTally].model = &ctx.Hero;
  auxiliaries_[kInformation].model = &ctx.Information;
  auxiliaries_[kSoundSettings].model = &ctx.VosSet;
  for (std::size_t position = 0; position < 4; ++position)
    auxiliaries_[kFirstBubble + position].model = &ctx.frmSpeakBox[position];
  auxiliaries_[kTalk].model = &ctx.Talk;
  auxiliaries_[kQuickPhrases].model = &ctx.huifu;
  auxiliaries_[kReplay].model = &ctx.Replay;

  wire(*table_);
  WindowView& table = *table_;
  tableAccessible_ =
      std::make_unique<AccessibleElements>(table, [&ctx](const ui::Element& element) {
        // The card the keys act on says so, and takes the screen reader's focus.
        return SpokenElement(ctx, element, FocusedHandEntry(ctx));
      });
  table.onClose = [this] { platform_.deliver([this] { core_.onUnload(); }); };
  table.onStateChanged = [this] { platform_.deliver([this] { core_.onTableResized(); }); };
  table.onActivated = [this] { platform_.deliver([this] { core_.onTableActivated(); }); };
  table.onDeactivated = [this] { platform_.deliver([this] { core_.onTableDeactivated(); }); };
  keys_ = std::make_unique<TableKeys>(table, [this](const KeyEvent& key) {
    bool used = false;
    platform_.deliver([this, &key, &used] { used = core_.onKey(key); });
    return used;
  });
  table.onPageLoaded = [this](const ui::Element&, bool ok) {
    platform_.deliver([this, ok] { core_.onPageLoaded(ok); });
  };

  // The sound output opens once the table is on the screen, or after a while if it is
  // not shown (a program starting minimised still plays its sounds).
  platform.holdSound(true);
  table.onFirstFrame = [this] { platform_.holdSound(false); };
  QTimer::singleShot(kSoundHoldLimitMs, table_.get(), [this] { platform_.holdSound(false); });

  platform.setDialogParent(table_.get());
  platform.setSync([this] { sync(); });
}

ClientWindows::~ClientWindows() {
  platform_.setSync({});
  platform_.setDialogParent(nullptr);
  talkKeys_.reset();
  for (auto it = auxiliaries_.rbegin(); it != auxiliaries_.rend(); ++it) it->view.reset();
  keys_.reset();
  tableAccessible_.reset();
  table_.reset();
}

std::size_t ClientWindows::bubbleIndex(int position) {
  if (position < 0 || position >= 4) throw std::out_of_range("ClientWindows::speakBox");
  return static_cast<std::size_t>(position);
}

WindowView& ClientWindows::view(std::size_t which) {
  Auxiliary& slot = auxiliaries_.at(which);
  if (slot.view) return *slot.view;
  const bool bubble = isBubble(which);
  // Made with its model as it stands: the constructor's sync shows it if it is shown.
  slot.view = std::make_unique<WindowView>(
      *slot.model, platform_.pictures(),
      bubble ? WindowView::Role::Bubble : WindowView::Role::Auxiliary, table_.get());
  WindowView& made = *slot.view;
  wire(made);
  if (which == kTalk) {
    talkKeys_ = std::make_unique<TableKeys>(made, [this](const KeyEvent& key) {
      platform_.deliver([this, &key] { core_.onChatHistoryKey(key); });
      return false;
    });
  }
  return made;
}

const WindowView* ClientWindows::existingView(const ui::WindowModel& model) const {
  if (&model == &table_->model()) return table_.get();
  for (const Auxiliary& slot : auxiliaries_)
    if (slot.model == &model) return slot.view.get();
  return nullptr;
}

void ClientWindows::wire(WindowView& view) {
  view.onElementMouse = [this, &view](const std::string& family, int index, int button,
                                      WindowView::MouseKind kind, double x, double y) {
    const MouseEvent event{toKind(kind), view.model().name(), family, index, button, x, y};
    platform_.deliver([this, &event] { core_.onMouse(event); });
  };
  view.onTextChanged = [this, &view](const ui::Element& element) {
    platform_.deliver(
        [&] { core_.onTextChanged(view.model().name(), element.family, element.index); });
  };
}

void ClientWindows::sync() {
  table_->sync();
  tableAccessible_->update();
  for (std::size_t which = 0; which < auxiliaries_.size(); ++which) {
    Auxiliary& slot = auxiliaries_[which];
    if (slot.view) {
      // A bubble is synced whole: it is shown and hidden with the chat, its text changing.
      if (isBubble(which))
        slot.view->sync();
      else
        slot.view->syncWhileShown();
    } else if (slot.model->visible) {
      view(which);
    } else {
      // What a hidden view does with them: a window not on the screen is neither moved
      // nor raised, and a request must not wait for the window's first showing.
      slot.model->moveRequested = false;
      slot.model->raiseRequested = false;
    }
  }
}

}  // namespace quorral
