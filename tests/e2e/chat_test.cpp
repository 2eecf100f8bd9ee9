// Two people at one table, each with a client of their own: what alice says reaches bob.
// Alice double-clicks a quick phrase and types a line with Chinese in it; the server relays
// both; bob's client shows the lines, fades in alice's speech bubble and speaks the phrase
// in alice's voice. Bob's sound goes to a PulseAudio of the test's own, whose null sink is
// recorded, so the test hears what bob would hear. Both clients trace what they show and
// play (QUORRAL_TRACE=1) on their lobby's output, which they inherit.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "desktop.h"
#include "private_sound_server.h"
#include "wav_reader.h"

namespace quorral::testing {
namespace {

// The table windows are 1040 wide; bob's stands beside alice's. The screen is too low for
// a table shown larger (995 lines), so both stay at 1:1, where the clicks below aim.
constexpr int kBobLeft = 1120;
constexpr int kScreenWidth = 2200;
constexpr int kScreenHeight = 960;
// 10 ms: the step of the loudness envelopes compared below.
constexpr int kEnvelopeStepsPerSecond = 100;

// Loudness every 10 ms (root mean square of full scale), of channel-interleaved samples.
std::vector<double> Envelope(const std::vector<std::int16_t>& samples, int rate, int channels) {
  const std::size_t step = static_cast<std::size_t>(rate / kEnvelopeStepsPerSecond * channels);
  std::vector<double> envelope;
  for (std::size_t from = 0; from + step <= samples.size(); from += step) {
    double sum = 0;
    for (std::size_t n = from; n < from + step; ++n)
      sum += samples[n] / 32768.0 * samples[n] / 32768.0;
    envelope.push_back(std::sqrt(sum / static_cast<double>(step)));
  }
  return envelope;
}

// Pearson correlation of `pattern` with the stretch of `signal` starting at `at`.
double Correlation(const std::vector<double>& pattern, const std::vector<double>& signal,
                   std::size_t at) {
  const std::size_t n = pattern.size();
  double meanP = 0, meanS = 0;
  for (std::size_t i = 0; i < n; ++i) meanP += pattern[i], meanS += signal[at + i];
  meanP /= static_cast<double>(n);
  meanS /= static_cast<double>(n);
  double cross = 0, varP = 0, varS = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double p = pattern[i] - meanP, s = signal[at + i] - meanS;
    cross += p * s, varP += p * p, varS += s * s;
  }
  return varP > 0 && varS > 0 ? cross / std::sqrt(varP * varS) : 0;
}

class TwoPlayers : public Desktop {
 protected:
  TwoPlayers() {
    screenWidth_ = kScreenWidth;
    screenHeight_ = kScreenHeight;
  }

  // A lobby that starts a client for `user`, with its own lock and data folders.
  QProcess* seat(const QString& user, const QStringList& extra, QProcessEnvironment environment,
                 const QString& port) {
    const QString home = QStringLiteral(QUORRAL_E2E_OUTPUT "/chat-") + user;
    QDir(home).removeRecursively();
    QDir().mkpath(home + QStringLiteral("/runtime"));
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("QUORRAL_TRACE"), QStringLiteral("1"));
    return startLobby(QStringList{QStringLiteral("--autostart"), QStringLiteral("--port"), port,
                                  QStringLiteral("--user"), user, QStringLiteral("--client"),
                                  QStringLiteral(QUORRAL_CLIENT_PATH)} +
                          extra,
                      environment, QProcess::MergedChannels);
  }

  QString windowNamed(const QString& title) {
    return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--name"), QStringLiteral("^%1$").arg(title)})
        .split(u'\n', Qt::SkipEmptyParts)
        .value(0);
  }
};

TEST_F(TwoPlayers, ALineAndAQuickPhraseReachTheOtherPlayerWithBubbleAndVoice) {
  for (const char* program : {"pulseaudio", "parec", "xdotool"})
    if (QStandardPaths::findExecutable(program).isEmpty())
      GTEST_SKIP() << program << " is not installed";
  QTemporaryDir soundFolder;
  ASSERT_TRUE(soundFolder.isValid());
  PrivateSoundServer sound(soundFolder.path());
  ASSERT_TRUE(sound.ready()) << sound.log().toStdString();
  SinkRecorder recorder(sound.address(), soundFolder.path());
  ASSERT_TRUE(recorder.started());

  QProcess* server = nullptr;
  QString log;
  const QString port = startServer(
      {QStringLiteral("--people"), QStringLiteral("2"), QStringLiteral("--computer-chat"),
       QStringLiteral("off"), QStringLiteral("--seed"), QStringLiteral("5")},
      server, log);
  ASSERT_FALSE(port.isEmpty()) << log.toStdString();
  const auto expectLine = [&](const QString& pattern) {
    return waitForLine(server, log, QRegularExpression(pattern)).hasMatch();
  };

  // Alice sits down first, on SDL's silent device; then bob, whose sound is recorded.
  seat(QStringLiteral("alice"), {}, environment_, port);
  ASSERT_TRUE(display_->waitForWindow("Quorral")) << "alice's table never appeared";
  auto bobEnvironment = environment_;
  bobEnvironment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("pulseaudio"));
  bobEnvironment.insert(QStringLiteral("PULSE_SERVER"), sound.address());
  QProcess* bob =
      seat(QStringLiteral("bob"),
           {QStringLiteral("--title"), QStringLiteral("Lakeside"), QStringLiteral("--custom"),
            QStringLiteral("1"), QStringLiteral("--lobby-title"), QStringLiteral("Lakeside"),
            QStringLiteral("--caption"), QStringLiteral("Quorral bob")},
           bobEnvironment, port);
  ASSERT_TRUE(expectLine(QStringLiteral("(?s)(sent conn=2 PlayerInfo.*){4}"))) << log.toStdString();
  ASSERT_TRUE(display_->waitForWindow("Quorral bob")) << "bob's table never appeared";
  QString bobOutput;
  const auto bobSays = [&](const QString& pattern) {
    return waitForLine(bob, bobOutput, QRegularExpression(pattern));
  };
  // Bob's background tune plays from the start.
  ASSERT_TRUE(bobSays(QStringLiteral("quorral trace: sound \\S+/music/\\S+\\.wav")).hasMatch())
      << bobOutput.toStdString();
  ASSERT_TRUE(recorder.until([&](std::size_t w) { return Loudness(recorder.samples, w) > 0.01; },
                             std::chrono::seconds(10)))
      << "bob's tune was never heard";

  // Bob's table beside alice's; alice's in front, to take the clicks.
  const QString bobWindow = windowNamed(QStringLiteral("Quorral bob"));
  const QString aliceWindow = windowNamed(QStringLiteral("Quorral"));
  ASSERT_FALSE(bobWindow.isEmpty());
  ASSERT_FALSE(aliceWindow.isEmpty());
  xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), bobWindow,
           QString::number(kBobLeft), QStringLiteral("0")});
  xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), aliceWindow});

  // Alice opens the first quick-phrase list (短语1) and double-clicks its first phrase.
  bool sent = false;
  for (int attempt = 0; attempt < 5 && !sent; ++attempt) {
    clickAt(676, 686);
    QThread::msleep(500);
    // The first phrase of the window in the upper right of the table.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("626"), QStringLiteral("154"),
             QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
             QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
    sent = waitForLine(server, log,
                       QRegularExpression(QStringLiteral("recv conn=1 ChatLine seat=1 to=0 quick")),
                       2000)
               .hasMatch();
  }
  ASSERT_TRUE(sent) << log.toStdString();
  // The server names the voice: list "a", phrase 1.
  ASSERT_TRUE(expectLine(QStringLiteral("sent conn=2 ChatLine seat=1 to=0 quick voice=\"a\"/1 ")))
      << log.toStdString();

  // Bob's client speaks it in alice's voice: a file of the phrase folder, name built from
  // alice's voice fields and the phrase's list and number.
  const QRegularExpressionMatch voice =
      bobSays(QStringLiteral("quorral trace: sound (\\S+/tianjin/v27\\d{3}\\da1\\.wav)\\n"));
  ASSERT_TRUE(voice.hasMatch()) << bobOutput.toStdString();
  recorder.take();
  const std::size_t voiceStarted = recorder.samples.size();
  EXPECT_TRUE(bobSays(QStringLiteral("quorral trace: chat alice说道： 大家好！")).hasMatch())
      << bobOutput.toStdString();
  const QRegularExpressionMatch bubble =
      bobSays(QStringLiteral("quorral trace: bubble (\\d) 大家好！"));
  ASSERT_TRUE(bubble.hasMatch()) << bobOutput.toStdString();
  EXPECT_NE(bubble.captured(1), QStringLiteral("0")) << "alice's bubble stood at bob's own place";

  // The bubble is a window of its own on bob's screen, within bob's table, while it shows.
  const auto bubblesOnBobsTable = [&] {
    int count = 0;
    for (const QString& id : xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                      QStringLiteral("--name"), QStringLiteral("^speakbox$")})
                                 .split(u'\n', Qt::SkipEmptyParts)) {
      const QRegularExpressionMatch x =
          QRegularExpression(QStringLiteral("X=(\\d+)"))
              .match(xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id}));
      if (x.hasMatch() && x.captured(1).toInt() >= kBobLeft) ++count;
    }
    return count;
  };
  EXPECT_TRUE(waitFor([&] { return bubblesOnBobsTable() == 1; }, 3000))
      << bubblesOnBobsTable() << " bubbles on bob's table";
  screenshot(QStringLiteral("chat-quick-phrase.png"));

  // What the sink played from then on has the voice file's loudness envelope, and after
  // it silence: the phrase stopped the tune, which does not come back by itself.
  const WavSound spoken = ReadWavFile(voice.captured(1).toStdString());
  ASSERT_EQ(spoken.error, "") << voice.captured(1).toStdString();
  const std::vector<double> expected = Envelope(spoken.samples, spoken.sampleRate, spoken.channels);
  ASSERT_GT(expected.size(), 30u) << "the phrase is shorter than 0.3 s";
  recorder.more(std::chrono::milliseconds(static_cast<int>(expected.size()) * 10 + 1500));
  const std::vector<double> heard = Envelope(recorder.samples, kSinkRate, 1);
  const std::size_t from = voiceStarted / (kSinkRate / kEnvelopeStepsPerSecond);
  double best = -1;
  std::size_t bestAt = from;
  // The play starts within a second of the trace line, after the sink's latency.
  for (std::size_t at = from > 30 ? from - 30 : 0;
       at <= from + kEnvelopeStepsPerSecond && at + expected.size() <= heard.size(); ++at) {
    const double c = Correlation(expected, heard, at);
    if (c > best) best = c, bestAt = at;
  }
  EXPECT_GT(best, 0.8) << "the sink did not play the phrase's file";
  RecordProperty("phrase_envelope_correlation", std::to_string(best));
  const std::size_t after = bestAt + expected.size() + 20;
  ASSERT_LT(after + 50, heard.size());
  EXPECT_LT(*std::max_element(heard.begin() + static_cast<std::ptrdiff_t>(after),
                              heard.begin() + static_cast<std::ptrdiff_t>(after + 50)),
            0.001)
      << "something played after the phrase";

  // Alice types a line into her chat box and sends it with Enter; bob reads it with the
  // word list applied.
  clickAt(440, 767);
  // Characters outside the keyboard's map are typed through a key that xdotool maps to
  // each in turn; the slower pace gives the client time to read every new mapping.
  for (const QString& part :
       {QStringLiteral("hello "), QStringLiteral("你好"), QStringLiteral(" shit")})
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("250"), part});
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  ASSERT_TRUE(expectLine(QStringLiteral("recv conn=1 ChatLine seat=1 to=0 text=")))
      << log.toStdString();
  ASSERT_TRUE(expectLine(QStringLiteral("sent conn=2 ChatLine seat=1 to=0 text=\"alice")))
      << log.toStdString();
  const QRegularExpressionMatch line =
      bobSays(QStringLiteral("quorral trace: chat (alice说道： hello 你好[^\\n]*)\\n"));
  ASSERT_TRUE(line.hasMatch()) << bobOutput.toStdString();
  EXPECT_FALSE(line.captured(1).contains(QStringLiteral("shit"))) << line.captured(1).toStdString();
  QThread::msleep(300);  // the line drawn, for the picture only
  screenshot(QStringLiteral("chat-line.png"));
}

}  // namespace
}  // namespace quorral::testing
