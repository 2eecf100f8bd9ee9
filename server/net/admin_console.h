#pragma once
// Qt: the console's command lines from standard input.

#include <QSocketNotifier>
#include <functional>
#include <memory>
#include <string>

namespace quorral::server::net {

// The operator's console: lines typed on the server's standard input, each
// handed over whole ("close-table TEXT"). Reading stops at the end of the
// input; a server started without a console (stdin closed or /dev/null)
// simply has none.
class AdminConsole {
 public:
  using LineHandler = std::function<void(const std::string& line)>;

  explicit AdminConsole(LineHandler onLine);

 private:
  void readAvailable();

  LineHandler onLine_;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::string pending_;
  // Bytes of an over-long line being skipped up to its end.
  bool skipping_ = false;
};

}  // namespace quorral::server::net
