#include "net/admin_console.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace quorral::server::net {

namespace {
constexpr int kStdin = 0;
// Longer lines are dropped whole; no command needs this much.
constexpr std::size_t kMaxLine = 4'096;
}  // namespace

AdminConsole::AdminConsole(LineHandler onLine) : onLine_(std::move(onLine)) {
  if (::fcntl(kStdin, F_GETFD) == -1) return;
  notifier_ = std::make_unique<QSocketNotifier>(kStdin, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                   [this] { readAvailable(); });
}

void AdminConsole::readAvailable() {
  // One read per notification: it has bytes (or the end) waiting, so it
  // does not block, and stdin keeps its blocking mode, which it shares
  // with whatever started the server.
  std::array<char, 1'024> buffer{};
  {
    ssize_t count = -1;
    do count = ::read(kStdin, buffer.data(), buffer.size());
    while (count < 0 && errno == EINTR);
    if (count < 0) {
      notifier_->setEnabled(false);
      return;
    }
    if (count == 0) {
      // The end of the input: no more commands.
      notifier_->setEnabled(false);
      return;
    }
    for (ssize_t i = 0; i < count; ++i) {
      const char c = buffer[static_cast<std::size_t>(i)];
      if (c == '\n') {
        if (!skipping_) onLine_(pending_);
        pending_.clear();
        skipping_ = false;
      } else if (!skipping_) {
        pending_ += c;
        if (pending_.size() > kMaxLine) {
          onLine_(pending_);
          pending_.clear();
          skipping_ = true;
        }
      }
    }
  }
}

}  // namespace quorral::server::net
