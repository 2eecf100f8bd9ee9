#pragma once
// The building blocks of our sounds: mono sample buffers at one rate, struck tones made of
// decaying partials, shaped noise, and mixing. Everything is plain arithmetic, so the
// same program always writes the same files.
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace quorral::soundgen {

inline constexpr int kSampleRate = 44100;

// Samples in -1..1; a buffer is one sound from its first sample to its last.
using Samples = std::vector<float>;

Samples Silence(double seconds);
double Seconds(const Samples& samples);

// The frequency of a MIDI note number (69 = A4 = 440 Hz).
double NoteFrequency(double midiNote);

// One partial of a struck tone: its frequency as a multiple of the tone's, its share of
// the loudness and how many times per second its level falls by e.
struct Partial {
  double ratio;
  double amplitude;
  double decayPerSecond;
};

// A tone that is struck and rings out: a short rise (no click at its start), then each
// partial dies away at its own rate. The last few milliseconds fade to zero.
Samples StruckTone(double frequency, double seconds, std::initializer_list<Partial> partials,
                   double attackSeconds = 0.004);

// A sine whose pitch glides exponentially from one frequency to another while it dies away.
Samples GlidingBlip(double fromHz, double toHz, double seconds, double decayPerSecond);

// White noise from a fixed seed through a two-pole low-pass (cutoff in Hz, 0 = none) and a
// one-pole high-pass (0 = none), shaped by a linear rise and an exponential fall.
Samples ShapedNoise(double seconds, double lowPassHz, double highPassHz, double riseSeconds,
                    double decayPerSecond, std::uint32_t seed);

// Adds source, times gain, into target from the given time on. Samples that run past the
// end are dropped, or, with wrap, continue at the start: a buffer mixed that way is one
// period of a sound that repeats without a seam.
void MixInto(Samples& target, const Samples& source, double atSeconds, double gain,
             bool wrap = false);

// A feedback echo on a looping buffer: what echoes past the end comes back at the start,
// as it would while the loop plays on.
void LoopingEcho(Samples& samples, double delaySeconds, double feedback);

// Scales the buffer so that its largest magnitude is the given peak (a silent buffer
// stays silent).
void NormalisePeak(Samples& samples, double peak);

// Linear fades over the first and the last few samples.
void FadeEdges(Samples& samples, double fadeInSeconds, double fadeOutSeconds);

double Peak(const Samples& samples);
double RootMeanSquare(const Samples& samples);

}  // namespace quorral::soundgen
