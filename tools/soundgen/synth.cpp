/*
 * Builds mono float buffers at kSampleRate from formulas evaluated sample by sample: struck tones
 * summed from decaying sine partials, sines gliding in pitch, and filtered white noise from a
 * seeded generator, each ending in a short fade-out. Buffers are then combined with MixInto, which
 * can wrap round for loops, given a circular echo, scaled to a peak, and measured by peak and RMS.
 * Every length in seconds becomes a sample count through SampleCount, which treats negative times
 * as zero.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace quorral::soundgen {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

std::size_t SampleCount(double seconds) {
  // Rounds to the nearest sample, so 0.004 s is 176.4 samples and gives 176.
  return static_cast<std::size_t>(std::lround(std::max(0.0, seconds) * kSampleRate));
}

// The coefficient of a one-pole filter with the given cutoff.
double OnePole(double cutoffHz) {
  // The factor a in y = (1 - a) x + a y: a higher cutoff gives a smaller a, so the output follows
  // its input more closely; callers use 0 instead when the cutoff is 0, which passes the input
  // straight through.
  return std::exp(-kTwoPi * cutoffHz / kSampleRate);
}

}  // namespace

Samples Silence(double seconds) {
  return Samples(SampleCount(seconds), 0.0f);
}

double Seconds(const Samples& samples) {
  return static_cast<double>(samples.size()) / kSampleRate;
}

double NoteFrequency(double midiNote) {
  // Twelve notes per octave: note 81 gives (81 - 69) / 12 = 1 octave up, 880 Hz.
  return 440.0 * std::pow(2.0, (midiNote - 69) / 12);
}

Samples StruckTone(double frequency, double seconds, std::initializer_list<Partial> partials,
                   double attackSeconds) {
  Samples out = Silence(seconds);
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Time counts from the first sample, so every partial starts its decay at the start of the
    // buffer.
    const double t = static_cast<double>(i) / kSampleRate;
    double value = 0;
    for (const Partial& partial : partials) {
      // Partials above what the rate can carry would fold back as harsh tones.
      if (frequency * partial.ratio >= kSampleRate / 2.0) continue;
      value += partial.amplitude * std::exp(-partial.decayPerSecond * t) *
               std::sin(kTwoPi * frequency * partial.ratio * t);
    }
    // A linear ramp over attackSeconds; an attack of zero starts the tone at full level.
    const double rise = attackSeconds > 0 ? std::min(1.0, t / attackSeconds) : 1.0;
    out[i] = static_cast<float>(value * rise);
  }
  FadeEdges(out, 0, 0.005);
  return out;
}

Samples GlidingBlip(double fromHz, double toHz, double seconds, double decayPerSecond) {
  Samples out = Silence(seconds);
  double phase = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    // Exponential glide: fromHz at t = 0 and toHz at t = seconds; halfway from 400 to 800 Hz it is
    // about 566 Hz.
    const double frequency = fromHz * std::pow(toHz / fromHz, t / seconds);
    // The phase is accumulated rather than computed as frequency times t, so the changing pitch
    // leaves no jumps in the wave.
    phase += kTwoPi * frequency / kSampleRate;
    const double rise = std::min(1.0, t / 0.002);
    out[i] = static_cast<float>(rise * std::exp(-decayPerSecond * t) * std::sin(phase));
  }
  FadeEdges(out, 0, 0.004);
  return out;
}

Samples ShapedNoise(double seconds, double lowPassHz, double highPassHz, double riseSeconds,
                    double decayPerSecond, std::uint32_t seed) {
  Samples out = Silence(seconds);
  std::minstd_rand random(seed);
  std::uniform_real_distribution<double> white(-1.0, 1.0);
  // A cutoff of 0 gives a coefficient of 0, which passes the input through unfiltered.
  const double low = lowPassHz > 0 ? OnePole(lowPassHz) : 0.0;
  const double high = highPassHz > 0 ? OnePole(highPassHz) : 0.0;
  double lowFirst = 0;
  double lowState = 0;
  double highState = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    // Two poles: a single one leaves the hiss of the top octaves.
    lowFirst = (1 - low) * white(random) + low * lowFirst;
    lowState = (1 - low) * lowFirst + low * lowState;
    // The high-pass is the low-passed signal minus a further smoothed copy of it, which leaves
    // what lies above highPassHz.
    highState = (1 - high) * lowState + high * highState;
    const double value = highPassHz > 0 ? lowState - highState : lowState;
    const double rise = riseSeconds > 0 ? std::min(1.0, t / riseSeconds) : 1.0;
    // The decay only begins once the rise is complete, so the loudest point falls at riseSeconds.
    const double fall = t > riseSeconds ? std::exp(-decayPerSecond * (t - riseSeconds)) : 1.0;
    out[i] = static_cast<float>(value * rise * fall);
  }
  FadeEdges(out, 0, 0.004);
  return out;
}

void MixInto(Samples& target, const Samples& source, double atSeconds, double gain, bool wrap) {
  // An empty target would make the modulo below divide by zero.
  if (target.empty()) return;
  const std::size_t start = SampleCount(atSeconds);
  for (std::size_t i = 0; i < source.size(); ++i) {
    std::size_t at = start + i;
    if (at >= target.size()) {
      if (!wrap) break;
      // A source longer than the target wraps more than once and overlaps itself.
      at %= target.size();
    }
    target[at] += static_cast<float>(gain * source[i]);
  }
}

void LoopingEcho(Samples& samples, double delaySeconds, double feedback) {
  const std::size_t delay = SampleCount(delaySeconds);
  // No delay, or a delay as long as the whole buffer or longer, leaves the buffer unchanged.
  if (samples.empty() || delay == 0 || delay >= samples.size()) return;
  // The dry copy is added back on every round, so echoes build up only through the fed-back
  // samples.
  const Samples dry = samples;
  // Each round around the loop adds the echoes of the round before; with feedback below
  // one the sum settles, and a few rounds leave less than a 16-bit step to add.
  for (int round = 0; round < 8; ++round) {
    for (std::size_t i = 0; i < samples.size(); ++i) {
      // Reads delay samples back, wrapping round: with 100 samples and a delay of 30, sample 10
      // takes sample 80. Since the buffer is updated in place, a source earlier in the buffer
      // already holds this round's value.
      const std::size_t from = (i + samples.size() - delay) % samples.size();
      samples[i] = static_cast<float>(dry[i] + feedback * samples[from]);
    }
  }
}

void NormalisePeak(Samples& samples, double peak) {
  const double current = Peak(samples);
  // A silent buffer is returned as it is rather than divided by zero.
  if (current <= 0) return;
  const double scale = peak / current;
  for (float& sample : samples) sample = static_cast<float>(sample * scale);
}

void FadeEdges(Samples& samples, double fadeInSeconds, double fadeOutSeconds) {
  // Each fade is capped at the buffer's length.
  const std::size_t in = std::min(samples.size(), SampleCount(fadeInSeconds));
  const std::size_t out = std::min(samples.size(), SampleCount(fadeOutSeconds));
  for (std::size_t i = 0; i < in; ++i)
    samples[i] = static_cast<float>(samples[i] * static_cast<double>(i) / in);
  for (std::size_t i = 0; i < out; ++i)
    samples[samples.size() - 1 - i] =
        static_cast<float>(samples[samples.size() - 1 - i] * static_cast<double>(i) / out);
}

double Peak(const Samples& samples) {
  double peak = 0;
  // Compares magnitudes, so a negative excursion counts as fully as a positive one.
  for (const float sample : samples) peak = std::max(peak, std::abs(static_cast<double>(sample)));
  return peak;
}

double RootMeanSquare(const Samples& samples) {
  if (samples.empty()) return 0;
  double sum = 0;
  for (const float sample : samples) sum += static_cast<double>(sample) * sample;
  return std::sqrt(sum / static_cast<double>(samples.size()));
}

}  // namespace quorral::soundgen
