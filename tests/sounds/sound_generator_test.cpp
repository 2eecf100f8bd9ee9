// The sound generator's files: what the WAV writer puts in a file reads back as 16-bit PCM
// with the samples that went in, every sound of the catalogue is audible and unclipped,
// and the background tune loops without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "sound_catalogue.h"
#include "wav_file.h"
#include "wav_reader.h"

namespace quorral::testing {
namespace {

using soundgen::Samples;

TEST(WavFile, SamplesComeBackAsWrittenAndOutOfRangeOnesAreClipped) {
  const Samples written = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.7f, -3.0f};
  const WavSound sound = ReadWav(soundgen::EncodeWav(written));
  ASSERT_EQ(sound.error, "");
  EXPECT_EQ(sound.channels, 1);
  EXPECT_EQ(sound.sampleRate, soundgen::kSampleRate);
  EXPECT_EQ(sound.samples,
            (std::vector<std::int16_t>{0, 16384, -16384, 32767, -32767, 32767, -32767}));
}

TEST(WavFile, AnEmptySoundIsAValidFileWithoutSamples) {
  const WavSound sound = ReadWav(soundgen::EncodeWav({}));
  EXPECT_EQ(sound.error, "");
  EXPECT_TRUE(sound.samples.empty());
}

TEST(SoundCatalogue, EverySoundIsAudibleUnclippedAndOfItsLength) {
  for (const soundgen::SoundFile& file : soundgen::SoundCatalogue()) {
    SCOPED_TRACE(file.path);
    const WavSound sound = ReadWav(soundgen::EncodeWav(file.make()));
    ASSERT_EQ(sound.error, "");
    // Loud enough to hear at full volume (above -20 dBFS), with room left below full scale.
    EXPECT_GT(sound.PeakMagnitude(), 3277);
    EXPECT_LT(sound.PeakMagnitude(), 32000);
    if (file.loops) {
      EXPECT_GE(sound.Seconds(), 20.0);
      EXPECT_LE(sound.Seconds(), 30.0);
    } else {
      // A new sound cuts off the one playing: an event sound is over before the next event.
      EXPECT_GT(sound.Seconds(), 0.02);
      EXPECT_LE(sound.Seconds(), 2.0);
    }
  }
}

TEST(SoundCatalogue, TheLoopRunsOnFromItsLastSampleIntoItsFirst) {
  for (const soundgen::SoundFile& file : soundgen::SoundCatalogue()) {
    if (!file.loops) continue;
    SCOPED_TRACE(file.path);
    const std::vector<std::int16_t> s = ReadWav(soundgen::EncodeWav(file.make())).samples;
    ASSERT_GT(s.size(), 400u);
    // A click is a jump at the seam well above the steps the sound takes around it.
    int largestStepNearby = 0;
    for (std::size_t i = 0; i < 100; ++i) {
      largestStepNearby = std::max(largestStepNearby, std::abs(s[i + 1] - s[i]));
      const std::size_t end = s.size() - 2 - i;
      largestStepNearby = std::max(largestStepNearby, std::abs(s[end + 1] - s[end]));
    }
    EXPECT_LE(std::abs(s.front() - s.back()), largestStepNearby);
  }
}

}  // namespace
}  // namespace quorral::testing
