#include "event_sounds.h"

namespace quorral::soundgen {
namespace {

// Event sounds stay clear of full scale: they play over nothing else, at full volume.
constexpr double kEventPeak = 0.7;

// A small bell: the inharmonic upper partials of a struck metal bar, dying faster than
// the fundamental, give the ring.
Samples Bell(double frequency, double seconds, double decay = 4.0) {
  return StruckTone(frequency, seconds,
                    {{1.0, 1.0, decay},
                     {2.0, 0.25, decay * 1.8},
                     {2.76, 0.18, decay * 2.6},
                     {5.4, 0.06, decay * 4.0}},
                    0.003);
}

// A soft plucked string for the sadder phrase: only the lower harmonics.
Samples Pluck(double frequency, double seconds) {
  return StruckTone(frequency, seconds, {{1.0, 1.0, 3.0}, {2.0, 0.35, 5.0}, {3.0, 0.12, 8.0}},
                    0.01);
}

Samples Finish(Samples samples, double peak = kEventPeak) {
  NormalisePeak(samples, peak);
  return samples;
}

}  // namespace

Samples CardRaise() {
  Samples out = GlidingBlip(900, 1500, 0.06, 70);
  MixInto(out, ShapedNoise(0.01, 6000, 1500, 0.0005, 600, 20), 0, 0.25);
  return Finish(out, 0.55);
}

Samples CardLower() {
  Samples out = GlidingBlip(1100, 650, 0.06, 70);
  MixInto(out, ShapedNoise(0.01, 5000, 1200, 0.0005, 600, 30), 0, 0.25);
  return Finish(out, 0.5);
}

Samples HintChime() {
  Samples out = Silence(0.7);
  MixInto(out, Bell(NoteFrequency(88), 0.6, 6.0), 0.0, 1.0);   // E6
  MixInto(out, Bell(NoteFrequency(95), 0.6, 6.0), 0.09, 0.8);  // B6
  return Finish(out);
}

Samples PlayThwack() {
  Samples out = ShapedNoise(0.18, 3500, 150, 0.001, 45, 70);
  // The table under the cards: a low thump that drops a little in pitch.
  MixInto(out, GlidingBlip(150, 85, 0.16, 28), 0, 0.8);
  return Finish(out);
}

Samples DealFlick() {
  Samples out = ShapedNoise(0.08, 9000, 2500, 0.012, 70, 10);
  return Finish(out, 0.45);
}

Samples WinJingle() {
  // C major pentatonic upwards, the last note held with its fifth below.
  const double notes[] = {72, 76, 79, 81, 84};
  Samples out = Silence(1.6);
  for (int i = 0; i < 5; ++i)
    MixInto(out, Bell(NoteFrequency(notes[i]), i == 4 ? 1.2 : 0.5, i == 4 ? 3.0 : 6.0), 0.11 * i,
            1.0);
  MixInto(out, Bell(NoteFrequency(79), 1.1, 3.0), 0.44, 0.5);
  return Finish(out);
}

Samples LoseJingle() {
  // G, E flat, D, then a low C: down and into the minor, unhurried.
  const double notes[] = {67, 63, 62, 60};
  Samples out = Silence(1.8);
  for (int i = 0; i < 4; ++i)
    MixInto(out, Pluck(NoteFrequency(notes[i]), i == 3 ? 1.2 : 0.5), 0.2 * i, 1.0);
  MixInto(out, Pluck(NoteFrequency(48), 1.2), 0.6, 0.6);
  return Finish(out, 0.6);
}

Samples CountdownTick() {
  // A woodblock's two strongest modes, both dying within a few hundredths of a second.
  Samples out = StruckTone(1750, 0.08, {{1.0, 1.0, 70}, {1.68, 0.5, 110}}, 0.0008);
  MixInto(out, ShapedNoise(0.004, 8000, 2000, 0.0003, 1200, 40), 0, 0.3);
  return Finish(out, 0.6);
}

}  // namespace quorral::soundgen
