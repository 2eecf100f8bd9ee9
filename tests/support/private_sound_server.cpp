/*
 * Runs a private PulseAudio daemon whose null sink and unix socket live in a test folder. HOME and
 * the XDG folders are pointed at that folder and PULSE_SERVER is removed, so the daemon keeps away
 * from the user's own sound setup. The constructor waits until the daemon's merged output
 * announces startup. SinkRecorder runs parec on the sink's monitor, writing raw mono s16le into a
 * file. take() turns that file's new bytes into samples, and until() and more() call it in 20 ms
 * steps. Loudness gives the RMS of one window, as a fraction of full scale.
 */
#include "private_sound_server.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QThread>
#include <cmath>

namespace quorral::testing {

namespace {
using Clock = std::chrono::steady_clock;
}

const char* PrivateSoundServer::sinkName() {
  return "quorral_test";
}

PrivateSoundServer::PrivateSoundServer(const QString& folder) : socket_(folder + "/native") {
  QFile script(folder + "/server.pa");
  script.open(QIODevice::WriteOnly);
  // QString::arg fills every %1, so the sink name appears both in the sink definition and in
  // set-default-sink.
  script.write(QStringLiteral("load-module module-null-sink sink_name=%1 rate=%2 channels=2\n"
                              "set-default-sink %1\n"
                              "load-module module-native-protocol-unix socket=%3 "
                              "auth-anonymous=1\n")
                   .arg(QString::fromLatin1(sinkName()))
                   .arg(kSinkRate)
                   .arg(socket_)
                   .toUtf8());
  script.close();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME"})
    environment.insert(name, folder);
  environment.remove("PULSE_SERVER");
  daemon_.setProcessEnvironment(environment);
  // The log goes to stderr, and merging the channels lets readAll collect it for the startup check
  // and for log().
  daemon_.setProcessChannelMode(QProcess::MergedChannels);
  // --system=false and no pid file: a root user in a container runs it like anyone.
  daemon_.start("pulseaudio", {"-n", "--daemonize=no", "--system=false", "--use-pid-file=false",
                               "--exit-idle-time=20", "--log-target=stderr", "--log-level=info",
                               "-F", script.fileName()});
  // Ready when the daemon says so.
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
  // The loop stops on the startup line, at the 20 s deadline, or when the daemon exits. Each turn
  // waits up to 200 ms for output.
  while (!log_.contains("Daemon startup complete") && Clock::now() < deadline &&
         daemon_.state() != QProcess::NotRunning) {
    daemon_.waitForReadyRead(200);
    log_ += daemon_.readAll();
  }
  // Only the startup line sets ready. A timeout or an early exit leaves it false, and log() then
  // shows what the daemon printed.
  ready_ = log_.contains("Daemon startup complete");
}

PrivateSoundServer::~PrivateSoundServer() {
  daemon_.terminate();
  // The second waitForFinished reaps the process after a kill.
  if (!daemon_.waitForFinished(5000)) daemon_.kill();
  daemon_.waitForFinished(5000);
}

SinkRecorder::SinkRecorder(const QString& serverAddress, const QString& folder)
    : file_(folder + "/monitor.raw") {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("PULSE_SERVER", serverAddress);
  parec_.setProcessEnvironment(environment);
  parec_.setStandardOutputFile(file_.fileName());
  parec_.start("parec", {QStringLiteral("--device=%1.monitor")
                             .arg(QString::fromLatin1(PrivateSoundServer::sinkName())),
                         "--raw", "--format=s16le", QStringLiteral("--rate=%1").arg(kSinkRate),
                         "--channels=1", "--latency-msec=20"});
}

SinkRecorder::~SinkRecorder() {
  parec_.terminate();
  if (!parec_.waitForFinished(5000)) parec_.kill();
  parec_.waitForFinished(5000);
}

bool SinkRecorder::started() {
  // Unbuffered makes each readAll go to the file, so bytes parec has just written are seen.
  return parec_.waitForStarted(5000) && file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

std::optional<std::size_t> SinkRecorder::until(const std::function<bool(std::size_t window)>& heard,
                                               std::chrono::milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  // Only samples that arrive after the call are judged, one 2205-sample window at a time. With
  // 5000 samples already held, the first window judged is the one at 5000, once 7205 samples
  // exist.
  std::size_t judged = samples.size();
  while (Clock::now() < deadline) {
    take();
    for (; judged + kSinkWindow <= samples.size(); judged += kSinkWindow)
      if (heard(judged)) return judged;
    QThread::msleep(20);
  }
  return std::nullopt;
}

void SinkRecorder::more(std::chrono::milliseconds length) {
  // 100 ms at 44100 Hz asks for 4410 more samples. The wait ends early if parec stops running.
  const std::size_t wanted = samples.size() + length.count() * kSinkRate / 1000;
  while (samples.size() < wanted && parec_.state() == QProcess::Running) {
    QThread::msleep(20);
    take();
  }
}

void SinkRecorder::take() {
  if (file_.isOpen()) pending_ += file_.readAll();
  // An odd trailing byte stays in pending_ for the next call: 5 bytes give 2 samples and keep 1.
  const qsizetype whole = pending_.size() / 2 * 2;
  for (qsizetype i = 0; i < whole; i += 2)
    samples.push_back(static_cast<std::int16_t>(static_cast<std::uint8_t>(pending_[i]) |
                                                (static_cast<std::uint8_t>(pending_[i + 1]) << 8)));
  pending_.remove(0, whole);
}

double Loudness(const std::vector<std::int16_t>& samples, std::size_t from) {
  double sum = 0;
  for (std::size_t n = from; n < from + kSinkWindow; ++n)
    sum += (samples[n] / 32768.0) * samples[n] / 32768.0;
  // A square wave at full scale gives about 1.0, and silence gives 0.
  return std::sqrt(sum / kSinkWindow);
}

}  // namespace quorral::testing
