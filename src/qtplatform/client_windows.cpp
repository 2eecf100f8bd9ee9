#include "qtplatform/client_windows.h"

#include <QTimer>

#include "core/client_core.h"
#include "qtplatform/qt_platform.h"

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
  table_ = std::make_unique<WindowView>(ctx.MainForm, WindowView::Role::Table);
  const auto auxiliary = [&](ui::WindowModel& model) {
    return std::make_unique<WindowView>(model, WindowView::Role::Auxiliary, table_.get());
  };
  notice_ = auxiliary(ctx.ChuPai);
  exitDialog_ = auxiliary(ctx.frmExit);
  leaveNotice_ = auxiliary(ctx.frmOtherExit);
  waitNotice_ = auxiliary(ctx.frmTishi);
  handDetails_ = auxiliary(ctx.frmMingXi);
  scoreBoard_ = auxiliary(ctx.Score);
  tally_ = auxiliary(ctx.Hero);
  information_ = auxiliary(ctx.Information);
  soundSettings_ = auxiliary(ctx.VosSet);
  // The bubbles only show: they take neither the keys nor the mouse, so a click on the
  // bubble goes to the table beneath and the chat line keeps the keys.
  for (std::size_t position = 0; position < speakBoxes_.size(); ++position) {
    auto& bubble = speakBoxes_[position] = auxiliary(ctx.frmSpeakBox[position]);
    bubble->setAttribute(Qt::WA_ShowWithoutActivating);
    bubble->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    bubble->setWindowFlag(Qt::WindowTransparentForInput);
  }
  talk_ = auxiliary(ctx.Talk);
  huifu_ = auxiliary(ctx.huifu);

  wire(*table_);
  for (WindowView* view : auxiliaries()) wire(*view);
  WindowView& table = *table_;
  table.onClose = [this] { platform_.deliver([this] { core_.onUnload(); }); };
  table.onStateChanged = [this] { platform_.deliver([this] { core_.onTableResized(); }); };
  table.onActivated = [this] { platform_.deliver([this] { core_.onTableActivated(); }); };
  table.onDeactivated = [this] { platform_.deliver([this] { core_.onTableDeactivated(); }); };
  keys_ = std::make_unique<TableKeys>(table, [this](const KeyEvent& key) {
    bool used = false;
    platform_.deliver([this, &key, &used] { used = core_.onKey(key); });
    return used;
  });
  talkKeys_ = std::make_unique<TableKeys>(*talk_, [this](const KeyEvent& key) {
    platform_.deliver([this, &key] { core_.onChatHistoryKey(key); });
    return false;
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
  soundSettings_.reset();
  for (auto& bubble : speakBoxes_) bubble.reset();
  talkKeys_.reset();
  huifu_.reset();
  talk_.reset();
  information_.reset();
  tally_.reset();
  scoreBoard_.reset();
  handDetails_.reset();
  waitNotice_.reset();
  leaveNotice_.reset();
  exitDialog_.reset();
  keys_.reset();
  notice_.reset();
  table_.reset();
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
  for (WindowView* view : auxiliaries()) view->syncWhileShown();
  for (auto& bubble : speakBoxes_) bubble->sync();
}

std::array<WindowView*, 11> ClientWindows::auxiliaries() const {
  return {notice_.get(),        exitDialog_.get(), leaveNotice_.get(), waitNotice_.get(),
          handDetails_.get(),   scoreBoard_.get(), tally_.get(),       information_.get(),
          soundSettings_.get(), talk_.get(),       huifu_.get()};
}

}  // namespace quorral
