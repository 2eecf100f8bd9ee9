// The sound output sample by sample: SDL's disk driver writes what the output plays into a
// file (16-bit mono at 44.1 kHz, the output's own format), so a test reads back exactly
// what would have been heard. The driver waits a millisecond a buffer instead of a
// buffer's length, so seconds of sound are written in a fraction of a second.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "qtplatform/sound_output.h"

namespace quorral {
namespace {

namespace fs = std::filesystem;
constexpr int kRate = 44100;

struct WavShape {
  int channels = 1;
  int rate = kRate;
  bool chunksAround = false;   // an odd-sized chunk before "fmt " and "data", one after
  bool lengthUnknown = false;  // "data" says 0xFFFFFFFF, as a recorder that never finished
};

std::string WavFile(const WavShape& shape, const std::vector<std::int16_t>& samples) {
  std::string bytes;
  const auto u32 = [&bytes](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  const auto u16 = [&bytes](std::uint32_t v) {
    bytes.push_back(static_cast<char>(v & 0xFF));
    bytes.push_back(static_cast<char>((v >> 8) & 0xFF));
  };
  bytes += "RIFF????WAVE";
  if (shape.chunksAround) {
    bytes += "LIST";
    u32(5);
    bytes += std::string("INFOx") + '\0';  // five bytes and the pad
  }
  bytes += "fmt ";
  u32(16);
  u16(1);
  u16(shape.channels);
  u32(shape.rate);
  u32(shape.rate * shape.channels * 2);
  u16(shape.channels * 2);
  u16(16);
  bytes += "data";
  u32(shape.lengthUnknown ? 0xFFFFFFFFu : samples.size() * 2);
  for (const std::int16_t s : samples) u16(static_cast<std::uint16_t>(s));
  if (shape.chunksAround) {
    bytes += "note";
    u32(4);
    bytes += "\x7f\x7f\x7f\x7f";  // loud if it were taken for samples
  }
  const std::uint32_t riffSize = bytes.size() - 8;
  for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>((riffSize >> (8 * i)) & 0xFF);
  return bytes;
}

// A sine tone, the same in every channel unless `onlyFirst`.
std::vector<std::int16_t> Tone(int frequency, double seconds, int rate, int channels,
                               bool onlyFirst = false) {
  std::vector<std::int16_t> samples;
  const auto frames = static_cast<int>(seconds * rate);
  for (int n = 0; n < frames; ++n) {
    const auto s = static_cast<std::int16_t>(
        std::lround(0.5 * 32767 * std::sin(2 * std::numbers::pi * frequency * n / rate)));
    for (int c = 0; c < channels; ++c) samples.push_back(c == 0 || !onlyFirst ? s : 0);
  }
  return samples;
}

// Samples that are never 0 and never repeat within a buffer, so that where a sound starts
// and what follows can be told exactly.
std::vector<std::int16_t> Pattern(int frames, int seed) {
  std::vector<std::int16_t> samples;
  for (int n = 0; n < frames; ++n)
    samples.push_back(static_cast<std::int16_t>(100 + (n * 37 + seed) % 20000));
  return samples;
}

// Amplitude (of full scale) of one frequency over `length` samples (Goertzel).
double ToneLevel(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t length,
                 int frequency) {
  const double coefficient = 2 * std::cos(2 * std::numbers::pi * frequency / kRate);
  double s1 = 0, s2 = 0;
  for (std::size_t n = from; n < from + length; ++n) {
    const double s0 = samples[n] / 32768.0 + coefficient * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return 2 * std::sqrt(std::max(s1 * s1 + s2 * s2 - coefficient * s1 * s2, 0.0)) / length;
}

std::optional<std::size_t> FirstSound(const std::vector<std::int16_t>& samples,
                                      std::size_t from = 0) {
  for (std::size_t n = from; n < samples.size(); ++n)
    if (samples[n] != 0) return n;
  return std::nullopt;
}

class DiskOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() /
             ("quorral-disk-output-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder);
    written = (folder / "written.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", written.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    output.emplace();
    ASSERT_TRUE(output->open());
    ASSERT_TRUE(output->waitUntilOpen());
  }
  void TearDown() override {
    output.reset();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }

  std::string Wave(const std::string& name, const WavShape& shape,
                   const std::vector<std::int16_t>& content) {
    const std::string path = (folder / name).string();
    std::ofstream(path, std::ios::binary) << WavFile(shape, content);
    return path;
  }

  // Reads what the driver has written until `enough` holds of it, or 10 s pass.
  bool Until(const std::function<bool(const std::vector<std::int16_t>&)>& enough) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
      std::ifstream file(written, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(file)), {});
      samples.assign(reinterpret_cast<const std::int16_t*>(bytes.data()),
                     reinterpret_cast<const std::int16_t*>(bytes.data()) + bytes.size() / 2);
      if (enough(samples)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < limit);
    return false;
  }
  // Until `count` samples have been written from the first that sounds.
  bool UntilSounded(std::size_t count) {
    return Until([count](const std::vector<std::int16_t>& s) {
      const std::optional<std::size_t> start = FirstSound(s);
      return start && s.size() >= *start + count;
    });
  }

  // Until the last buffer written after `from` is silent: what played has ended or stopped.
  bool UntilSilentAfter(std::size_t from) {
    return Until([from](const std::vector<std::int16_t>& s) {
      return s.size() >= from + 2 * 2048 &&
             FirstSound(std::vector<std::int16_t>(s.end() - 2048, s.end())) == std::nullopt;
    });
  }

  fs::path folder;
  std::string written;
  std::optional<SoundOutput> output;
  std::vector<std::int16_t> samples;
};

// The tune is read block by block from its file: what plays is its data over and over,
// sample for sample across the seam (3001 frames, so the seam falls inside a buffer), and
// nothing of the chunks around the data.
TEST_F(DiskOutput, AStreamedTunePlaysItsDataOverAndOver) {
  constexpr int kFrames = 3001;
  const std::vector<std::int16_t> tune = Pattern(kFrames, 0);
  const std::vector<WavShape> shapes = {{}, {1, kRate, true, false}, {1, kRate, false, true}};
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    SCOPED_TRACE("file shape " + std::to_string(i));
    const std::size_t before = samples.size();
    ASSERT_TRUE(output->play(Wave("tune" + std::to_string(i) + ".wav", shapes[i], tune), true));
    ASSERT_TRUE(Until([&](const std::vector<std::int16_t>& s) {
      const std::optional<std::size_t> start = FirstSound(s, before);
      return start && s.size() >= *start + 4 * kFrames;
    }));
    const std::size_t start = *FirstSound(samples, before);
    for (std::size_t k = 0; k < 4 * kFrames; ++k)
      ASSERT_EQ(samples[start + k], tune[k % kFrames]) << "at sample " << k << " of the loop";
    ASSERT_TRUE(output->stop());
    ASSERT_TRUE(UntilSilentAfter(start + 4 * kFrames)) << "the tune went on after the stop";
  }
}

// A sound that has ended pauses the device; the next play starts it again, from the next
// sound's first sample.
TEST_F(DiskOutput, ASoundAfterOneThatEndedPlaysWhole) {
  const std::vector<std::int16_t> first = Pattern(3000, 1);
  const std::vector<std::int16_t> second = Pattern(5000, 2);
  ASSERT_TRUE(output->play(Wave("first.wav", {}, first), false));
  ASSERT_TRUE(UntilSounded(first.size() + 3 * 2048));  // over, and buffers of silence after
  const std::size_t start = *FirstSound(samples);
  for (std::size_t k = 0; k < first.size(); ++k) ASSERT_EQ(samples[start + k], first[k]);
  const std::size_t after = start + first.size();
  ASSERT_EQ(FirstSound(samples, after), std::nullopt) << "sound after the first ended";

  ASSERT_TRUE(output->play(Wave("second.wav", {}, second), false));
  ASSERT_TRUE(Until([&](const std::vector<std::int16_t>& s) {
    const std::optional<std::size_t> next = FirstSound(s, after);
    return next && s.size() >= *next + second.size() + 2048;
  }));
  const std::size_t next = *FirstSound(samples, after);
  for (std::size_t k = 0; k < second.size(); ++k) ASSERT_EQ(samples[next + k], second[k]);
  EXPECT_EQ(FirstSound(samples, next + second.size()), std::nullopt);
}

// A file in another format than the output's is converted, played once or streamed: the
// tone keeps its pitch and its length, and a stereo file is mixed down to one channel.
TEST_F(DiskOutput, AFileInAnotherFormatKeepsItsPitchAndLength) {
  struct Case {
    const char* name;
    WavShape shape;
    bool loop;
    bool onlyLeft;  // the right channel silent: the mix is half as loud
  };
  const Case cases[] = {
      {"stereo", {2, kRate}, false, true},
      {"22 kHz", {1, 22050}, false, false},
      {"stereo 22 kHz looped", {2, 22050}, true, false},
  };
  constexpr int kTone = 440;
  constexpr double kSeconds = 0.25;  // 110 whole periods: the loop's seam is seamless
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = samples.size();
    const std::string path =
        Wave(std::string(c.name) + ".wav", c.shape,
             Tone(kTone, kSeconds, c.shape.rate, c.shape.channels, c.onlyLeft));
    ASSERT_TRUE(output->play(path, c.loop));
    const std::size_t length = static_cast<std::size_t>(kSeconds * kRate);
    const std::size_t heard = c.loop ? 3 * length : length + 3 * 2048;
    ASSERT_TRUE(Until([&](const std::vector<std::int16_t>& s) {
      const std::optional<std::size_t> start = FirstSound(s, before);
      return start && s.size() >= *start + heard;
    }));
    const std::size_t start = *FirstSound(samples, before);
    const double expected = c.onlyLeft ? 0.25 : 0.5;
    constexpr std::size_t kWindow = 2205;  // 50 ms
    const std::size_t played = c.loop ? heard : length;
    for (std::size_t w = start + kWindow / 2; w + kWindow <= start + played - kWindow / 2;
         w += kWindow) {
      EXPECT_NEAR(ToneLevel(samples, w, kWindow, kTone), expected, 0.03) << "at sample " << w;
      EXPECT_LT(ToneLevel(samples, w, kWindow, kTone * 2), 0.01) << "at sample " << w;
      EXPECT_LT(ToneLevel(samples, w, kWindow, kTone / 2), 0.01) << "at sample " << w;
    }
    if (c.loop) {
      ASSERT_TRUE(output->stop());
    } else {
      // The last sound within a few samples of the tone's length (the resampler's edge).
      std::size_t last = start;
      for (std::size_t n = start; n < samples.size(); ++n)
        if (samples[n] != 0) last = n;
      EXPECT_NEAR(static_cast<double>(last + 1 - start), static_cast<double>(length), 64.0);
    }
    ASSERT_TRUE(UntilSilentAfter(start + heard));
  }
}

// The player's two levels scale the looping tune and a sound played once apart, on top of
// the sound's own volume; a level set while the tune plays applies to it at once, and the
// next sound of the other kind takes its own level.
TEST_F(DiskOutput, TheTwoLevelsScaleTheTuneAndTheSingleSoundsApart) {
  constexpr int kTone = 440;
  constexpr double kSeconds = 0.25;
  constexpr std::size_t kWindow = 2205;
  const std::vector<std::int16_t> tone = Tone(kTone, kSeconds, kRate, 1, false);  // 0.5 of full
  // The level of the tone over the last window written, once `from` samples have passed.
  const auto levelAfter = [&](std::size_t from) {
    EXPECT_TRUE(Until([&](const std::vector<std::int16_t>& s) {
      const std::optional<std::size_t> start = FirstSound(s, from);
      return start && s.size() >= *start + 3 * kWindow;
    }));
    const std::size_t start = *FirstSound(samples, from);
    return ToneLevel(samples, start + kWindow, kWindow, kTone);
  };

  // Where the written file ends now: every buffer filled after a call made before this
  // starts at most one buffer later.
  const auto mark = [&] {
    Until([](const std::vector<std::int16_t>&) { return true; });
    return samples.size() + 2048;
  };

  output->setLevels(50, 100);
  ASSERT_TRUE(output->play(Wave("tune.wav", {}, tone), true));
  EXPECT_NEAR(levelAfter(0), 0.5 * 0.25, 0.01);  // 50 is a quarter of the amplitude
  ASSERT_TRUE(output->setVolume(-602));          // the sound's own volume: half again
  output->setLevels(100, 0);                     // the tune's level up, while it plays
  EXPECT_NEAR(levelAfter(mark()), 0.5 * 0.5, 0.01);
  ASSERT_TRUE(output->stop());
  ASSERT_TRUE(UntilSilentAfter(mark()));

  output->setLevels(100, 80);
  const std::size_t silent = samples.size();
  ASSERT_TRUE(output->play(Wave("once.wav", {}, tone), false));  // full volume, level 80
  EXPECT_NEAR(levelAfter(silent), 0.5 * 0.64, 0.01);

  EXPECT_FLOAT_EQ(SoundOutput::LevelGain(0), 0.0f);
  EXPECT_FLOAT_EQ(SoundOutput::LevelGain(-5), 0.0f);
  EXPECT_FLOAT_EQ(SoundOutput::LevelGain(100), 1.0f);
  EXPECT_FLOAT_EQ(SoundOutput::LevelGain(250), 1.0f);
}

}  // namespace
}  // namespace quorral
