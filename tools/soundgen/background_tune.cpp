#include "background_tune.h"

#include <array>
#include <vector>

namespace quorral::soundgen {
namespace {

constexpr double kBeatSeconds = 0.75;  // 80 beats a minute
constexpr int kBeatsPerBar = 4;
constexpr int kBars = 8;

// The tune sits well below full scale: it plays for minutes behind the table.
constexpr double kTunePeak = 0.4;

struct Note {
  double beat;   // within the bar
  double beats;  // how long it sounds before it is let go
  int midi;
};

// C D E G A: the major pentatonic, which has no semitone and so never clashes.
const std::array<std::vector<Note>, kBars> kMelody = {{
    {{0, 1, 76}, {1, 1, 79}, {2, 0.5, 81}, {2.5, 0.5, 79}, {3, 1, 76}},
    {{0, 1.5, 72}, {1.5, 0.5, 74}, {2, 2, 76}},
    {{0, 1, 81}, {1, 1, 84}, {2, 1, 81}, {3, 1, 79}},
    {{0, 1, 74}, {1, 0.5, 76}, {1.5, 0.5, 74}, {2, 2, 67}},
    {{0, 1, 76}, {1, 1, 79}, {2, 1, 84}, {3, 1, 81}},
    {{0, 1, 79}, {1, 1, 76}, {2, 1, 69}, {3, 1, 72}},
    {{0, 1.5, 74}, {1.5, 0.5, 76}, {2, 1, 79}, {3, 1, 81}},
    // Ends on D, a step above the C the loop starts from, so the turn leads home.
    {{0, 1.5, 79}, {1.5, 0.5, 76}, {2, 2, 74}},
}};

// The chord of each bar by its root and whether it is minor: C, Am, F, G, C, Am, F, G.
struct Chord {
  int root;
  bool minor;
};
const std::array<Chord, kBars> kChords = {{{48, false},
                                           {45, true},
                                           {41, false},
                                           {43, false},
                                           {48, false},
                                           {45, true},
                                           {41, false},
                                           {43, false}}};

// A plucked, zither-like voice for the melody: bright at the start, mellow as it rings.
Samples MelodyNote(double frequency, double seconds) {
  return StruckTone(frequency, seconds + 0.8,
                    {{1.0, 1.0, 2.2}, {2.0, 0.35, 4.0}, {3.0, 0.15, 7.0}, {4.0, 0.06, 10.0}},
                    0.012);
}

Samples BassNote(double frequency, double seconds) {
  return StruckTone(frequency, seconds + 0.4, {{1.0, 1.0, 1.6}, {2.0, 0.3, 3.0}}, 0.02);
}

Samples ChordNote(double frequency) {
  return StruckTone(frequency, 1.0, {{1.0, 1.0, 4.0}, {2.0, 0.2, 7.0}}, 0.008);
}

}  // namespace

Samples BackgroundTune() {
  Samples tune = Silence(kBars * kBeatsPerBar * kBeatSeconds);
  for (int bar = 0; bar < kBars; ++bar) {
    const double barStart = bar * kBeatsPerBar * kBeatSeconds;
    for (const Note& note : kMelody[bar])
      MixInto(tune, MelodyNote(NoteFrequency(note.midi), note.beats * kBeatSeconds),
              barStart + note.beat * kBeatSeconds, 0.55, true);

    const Chord chord = kChords[bar];
    // Bass: the root on the first beat, the fifth on the third.
    MixInto(tune, BassNote(NoteFrequency(chord.root), 2 * kBeatSeconds), barStart, 0.6, true);
    MixInto(tune, BassNote(NoteFrequency(chord.root + 7), 2 * kBeatSeconds),
            barStart + 2 * kBeatSeconds, 0.45, true);

    // A broken chord on the off-beats, an octave above the bass.
    const int third = chord.minor ? 3 : 4;
    const int offBeatNotes[kBeatsPerBar] = {chord.root + 12 + third, chord.root + 19,
                                            chord.root + 24, chord.root + 19};
    for (int beat = 0; beat < kBeatsPerBar; ++beat)
      MixInto(tune, ChordNote(NoteFrequency(offBeatNotes[beat])),
              barStart + (beat + 0.5) * kBeatSeconds, 0.16, true);
  }
  // A dotted-eighth echo gives the room some air.
  LoopingEcho(tune, 0.75 * kBeatSeconds, 0.22);
  NormalisePeak(tune, kTunePeak);
  return tune;
}

}  // namespace quorral::soundgen
