#pragma once
// A PulseAudio daemon of a test's own with a null sink (no sound card needed, as root in
// a container too), and a recorder of that sink's monitor. Programs given the daemon's
// address in PULSE_SERVER play into the sink; the recorder hears what they played.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace quorral::testing {

inline constexpr int kSinkRate = 44100;
// The stretch the recording is judged in: 50 ms.
inline constexpr int kSinkWindow = kSinkRate / 20;

class PrivateSoundServer {
 public:
  // Starts the daemon with its socket and configuration in `folder`; ready() tells whether
  // it came up. Should the test die, the daemon ends by itself once no client has been
  // connected for a while.
  explicit PrivateSoundServer(const QString& folder);
  ~PrivateSoundServer();
  PrivateSoundServer(const PrivateSoundServer&) = delete;
  PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

  bool ready() const { return ready_; }
  // The value for PULSE_SERVER.
  QString address() const { return QStringLiteral("unix:") + socket_; }
  QString log() const { return QString::fromUtf8(log_); }
  static const char* sinkName();

 private:
  QString socket_;
  QProcess daemon_;
  QByteArray log_;
  bool ready_ = false;
};

// The sink's monitor, mono 16-bit at kSinkRate, as it arrives. parec writes into a file
// in `folder`, never into a pipe that a busy test would leave full: the recording keeps
// pace with the clock whenever the test reads it.
class SinkRecorder {
 public:
  SinkRecorder(const QString& serverAddress, const QString& folder);
  ~SinkRecorder();
  SinkRecorder(const SinkRecorder&) = delete;
  SinkRecorder& operator=(const SinkRecorder&) = delete;

  bool started();
  // Records until a 50 ms window satisfies the test, or the limit passes: the position of
  // that window, or nothing.
  std::optional<std::size_t> until(const std::function<bool(std::size_t window)>& heard,
                                   std::chrono::milliseconds limit = std::chrono::seconds(5));
  // Records at least this much more.
  void more(std::chrono::milliseconds length);
  // Takes what has arrived, without waiting.
  void take();

  std::vector<std::int16_t> samples;

 private:
  QProcess parec_;
  QFile file_;
  QByteArray pending_;
};

// Root mean square of a 50 ms window, of full scale.
double Loudness(const std::vector<std::int16_t>& samples, std::size_t from);

}  // namespace quorral::testing
