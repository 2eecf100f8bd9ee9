// The Qt platform's sound output on a real sound server. A PulseAudio of the test's own
// runs with a null sink (no sound card needed, as root in a container too); the test
// records the sink's monitor with parec and listens for the tones it plays: a sound is
// heard, a second sound cuts the first, the volume lowers it by the decibels asked, a stop
// silences it, and a missing file is a failure.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "private_sound_server.h"
#include "qtplatform/qt_platform.h"
#include "qtplatform/sound_output.h"

namespace quorral {
namespace {

using testing::kSinkRate;
using testing::Loudness;
using testing::PrivateSoundServer;
using Recorder = testing::SinkRecorder;
constexpr int kRate = kSinkRate;
constexpr int kWindow = testing::kSinkWindow;  // the unit the recording is judged in
constexpr double kLoud = 0.5;                  // of full scale
constexpr int kFirstTone = 440;
constexpr int kSecondTone = 1000;

// A mono 16-bit WAV of a sine tone (amplitude 0: silence).
QByteArray ToneWave(int frequency, double seconds, double amplitude) {
  const auto frames = static_cast<std::uint32_t>(seconds * kRate);
  QByteArray data;
  const auto u32 = [&data](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) data.append(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  const auto u16 = [&data](std::uint16_t v) {
    data.append(static_cast<char>(v & 0xFF));
    data.append(static_cast<char>(v >> 8));
  };
  data.append("RIFF");
  u32(36 + frames * 2);
  data.append("WAVEfmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  data.append("data");
  u32(frames * 2);
  for (std::uint32_t n = 0; n < frames; ++n) {
    const double x = amplitude * std::sin(2 * std::numbers::pi * frequency * n / kRate);
    u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(x * 32767))));
  }
  return data;
}

// Amplitude (of full scale) of one frequency in a stretch of samples (Goertzel).
double ToneLevel(const std::vector<std::int16_t>& samples, std::size_t from, int frequency) {
  const double w = 2 * std::numbers::pi * frequency / kRate;
  const double coefficient = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (std::size_t n = from; n < from + kWindow; ++n) {
    const double s0 = samples[n] / 32768.0 + coefficient * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
  return 2 * std::sqrt(std::max(power, 0.0)) / kWindow;
}

class RealSound : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {"pulseaudio", "parec"})
      if (QStandardPaths::findExecutable(program).isEmpty())
        GTEST_SKIP() << program << " is not installed";
    ASSERT_TRUE(folder.isValid());
    server.emplace(folder.path());
    ASSERT_TRUE(server->ready()) << server->log().toStdString();
    // SDL asks this server for its default output, the null sink.
    qputenv("PULSE_SERVER", server->address().toUtf8());
    qputenv("SDL_AUDIODRIVER", "pulseaudio");
    recorder.emplace(server->address(), folder.path());
    ASSERT_TRUE(recorder->started());
  }

  std::string Wave(const char* name, int frequency, double seconds, double amplitude) {
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ToneWave(frequency, seconds, amplitude));
    return path.toStdString();
  }
  double Level(std::size_t window, int frequency) const {
    return ToneLevel(recorder->samples, window, frequency);
  }

  QTemporaryDir folder;
  std::optional<PrivateSoundServer> server;
  std::optional<Recorder> recorder;
};

TEST_F(RealSound, ASecondSoundCutsTheFirstTheVolumeLowersItAndAStopSilencesIt) {
  const std::string first = Wave("first.wav", kFirstTone, 8, kLoud);
  const std::string second = Wave("second.wav", kSecondTone, 8, kLoud);
  QtPlatform platform;
  ASSERT_TRUE(platform.soundOpen());
  Recorder& rec = *recorder;

  ASSERT_TRUE(platform.soundPlay(first, false));
  ASSERT_TRUE(rec.until([&](std::size_t w) { return Level(w, kFirstTone) > kLoud / 2; }))
      << "the first tone was never heard";

  ASSERT_TRUE(platform.soundPlay(second, false));
  const std::optional<std::size_t> cut =
      rec.until([&](std::size_t w) { return Level(w, kSecondTone) > kLoud / 2; });
  ASSERT_TRUE(cut) << "the second tone was never heard";
  rec.more(std::chrono::milliseconds(500));
  // From the window after the one the second tone began in: the second tone alone.
  const std::size_t settled = *cut + kWindow;
  for (std::size_t w = settled; w + kWindow <= rec.samples.size(); w += kWindow) {
    EXPECT_LT(Level(w, kFirstTone), 0.005) << "the first tone still sounds at sample " << w;
    EXPECT_GT(Level(w, kSecondTone), kLoud / 2) << "at sample " << w;
  }

  // 20 dB down is a tenth of the amplitude.
  const double full = Level(rec.samples.size() - kWindow, kSecondTone);
  ASSERT_TRUE(platform.soundSetVolume(-2000));
  const std::optional<std::size_t> lowered =
      rec.until([&](std::size_t w) { return Level(w, kSecondTone) < full / 3; });
  ASSERT_TRUE(lowered) << "the volume did not change";
  rec.more(std::chrono::milliseconds(200));
  EXPECT_NEAR(Level(rec.samples.size() - kWindow, kSecondTone) / full, 0.1, 0.02);

  ASSERT_TRUE(platform.soundStop());
  const std::optional<std::size_t> silent =
      rec.until([&](std::size_t w) { return Loudness(rec.samples, w) < 0.001; });
  ASSERT_TRUE(silent) << "the stop did not silence the output";
  rec.more(std::chrono::milliseconds(300));
  for (std::size_t w = *silent; w + kWindow <= rec.samples.size(); w += kWindow)
    EXPECT_LT(Loudness(rec.samples, w), 0.001) << "sound after the stop at sample " << w;
}

TEST_F(RealSound, ALoopedSoundRepeatsAndAMissingFileFailsAndSilencesTheOutput) {
  const std::string shortTone = Wave("short.wav", kFirstTone, 0.3, kLoud);
  QtPlatform platform;
  ASSERT_TRUE(platform.soundOpen());
  Recorder& rec = *recorder;

  ASSERT_TRUE(platform.soundPlay(shortTone, true));
  const auto heard = [&](std::size_t w) { return Level(w, kFirstTone) > kLoud / 2; };
  ASSERT_TRUE(rec.until(heard));
  rec.more(std::chrono::milliseconds(900));  // three times the file's length
  const std::size_t end = rec.samples.size() - kWindow;
  EXPECT_GT(Level(end, kFirstTone), kLoud / 2) << "the loop did not repeat";

  EXPECT_FALSE(platform.soundPlay(folder.filePath("missing.wav").toStdString(), false));
  const QString notWave = folder.filePath("text.wav");
  QFile text(notWave);
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a sound");
  text.close();
  EXPECT_FALSE(platform.soundPlay(notWave.toStdString(), false));
  EXPECT_TRUE(rec.until([&](std::size_t w) { return Loudness(rec.samples, w) < 0.001; }))
      << "the sound before the failed play went on";
  EXPECT_TRUE(platform.soundSetVolume(-1000));  // no current sound: nothing to do
}

// The output opens on a worker thread; what is asked for in the meantime is kept. Each
// step follows the open at once, so it usually lands while the output still opens (and
// otherwise takes the direct way, with the same result).
TEST_F(RealSound, WhatIsAskedForWhileTheOutputOpensIsDoneOnceItIsOpen) {
  const std::string tone = Wave("tone.wav", kFirstTone, 8, kLoud);
  Recorder& rec = *recorder;
  {
    // A play and a stop: nothing sounds.
    SoundOutput output;
    ASSERT_TRUE(output.open());
    ASSERT_TRUE(output.play(tone, false));
    ASSERT_TRUE(output.stop());
    ASSERT_TRUE(output.waitUntilOpen());
    rec.more(std::chrono::milliseconds(600));
    for (std::size_t w = 0; w + kWindow <= rec.samples.size(); w += kWindow)
      EXPECT_LT(Loudness(rec.samples, w), 0.001) << "a stopped sound at sample " << w;
  }
  {
    // A play and a volume 20 dB down: the tone at a tenth of its amplitude.
    SoundOutput output;
    ASSERT_TRUE(output.open());
    ASSERT_TRUE(output.play(tone, false));
    ASSERT_TRUE(output.setVolume(-2000));
    ASSERT_TRUE(rec.until([&](std::size_t w) { return Level(w, kFirstTone) > kLoud / 20; }))
        << "the kept play was never heard";
    rec.more(std::chrono::milliseconds(300));
    EXPECT_NEAR(Level(rec.samples.size() - kWindow, kFirstTone), kLoud / 10, kLoud / 50);
  }
  {
    // A held opening waits, the play kept; let go, the output opens and the play sounds.
    SoundOutput output;
    output.holdOpening();
    ASSERT_TRUE(output.open());
    ASSERT_TRUE(output.play(tone, false));
    // From the end of the last block's tone, which the recording still carries.
    const std::optional<std::size_t> quiet =
        rec.until([&](std::size_t w) { return Loudness(rec.samples, w) < 0.001; });
    ASSERT_TRUE(quiet);
    rec.more(std::chrono::milliseconds(500));
    for (std::size_t w = *quiet; w + kWindow <= rec.samples.size(); w += kWindow)
      EXPECT_LT(Loudness(rec.samples, w), 0.001) << "a held output sounded at sample " << w;
    output.letOpeningGo();
    EXPECT_TRUE(rec.until([&](std::size_t w) { return Level(w, kFirstTone) > kLoud / 2; }))
        << "the play kept while held was never heard";
  }
  {
    // A file that is there but is no sound fails, at the latest at the next call.
    const QString notWave = folder.filePath("text.wav");
    QFile text(notWave);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a sound");
    text.close();
    SoundOutput output;
    ASSERT_TRUE(output.open());
    const bool played = output.play(notWave.toStdString(), false);
    output.waitUntilOpen();
    EXPECT_FALSE(played && output.stop()) << "the failure was never told";
    EXPECT_TRUE(output.stop()) << "a failure is told once";
    EXPECT_FALSE(output.play(folder.filePath("missing.wav").toStdString(), false));
  }
}

// Letting go of an output waits for none of its work: an open one closes on a thread of
// its own, an opening one closes once its opener is done. Either way the sound stops, and
// the next output of the process opens after it and is heard.
TEST_F(RealSound, AnOutputLetGoOfFallsSilentAndTheNextOneOpensAfterIt) {
  const std::string first = Wave("first.wav", kFirstTone, 8, kLoud);
  const std::string second = Wave("second.wav", kSecondTone, 8, kLoud);
  Recorder& rec = *recorder;
  const auto firstHeard = [&](std::size_t w) { return Level(w, kFirstTone) > kLoud / 2; };
  {
    auto output = std::make_unique<SoundOutput>();
    ASSERT_TRUE(output->open());
    ASSERT_TRUE(output->waitUntilOpen());
    ASSERT_TRUE(output->play(first, true));
    ASSERT_TRUE(rec.until(firstHeard)) << "the looped tone was never heard";
    output.reset();
    const std::optional<std::size_t> silent =
        rec.until([&](std::size_t w) { return Loudness(rec.samples, w) < 0.001; });
    ASSERT_TRUE(silent) << "the output let go of kept sounding";
  }
  {
    // Let go of while it opens, with a play kept: nothing sounds.
    auto opening = std::make_unique<SoundOutput>();
    ASSERT_TRUE(opening->open());
    ASSERT_TRUE(opening->play(first, true));
    opening.reset();
  }
  SoundOutput next;
  ASSERT_TRUE(next.open());
  ASSERT_TRUE(next.play(second, false));
  ASSERT_TRUE(rec.until([&](std::size_t w) { return Level(w, kSecondTone) > kLoud / 2; }))
      << "the next output was never heard";
  rec.more(std::chrono::milliseconds(300));
  EXPECT_LT(Level(rec.samples.size() - kWindow, kFirstTone), 0.005)
      << "the output let go of while opening sounded";
}

}  // namespace
}  // namespace quorral

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
