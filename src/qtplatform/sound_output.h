#pragma once
// The sound output under the platform interface: one SDL audio device whose callback plays
// one sound, so that a new sound cuts the one before it. A sound that plays once is loaded
// whole before it plays, so a play starts without waiting for the file. A looping sound
// (the background tune, minutes long) is streamed from its file instead: held whole it
// would take several megabytes, and loading it would hold up the table's start. While
// nothing plays, the device is paused and the callback is not called.
//
// Opening the output (SDL's audio start, the sound server's connection) takes from a
// dozen milliseconds to a tenth of a second, which the table's first frame would wait
// for: it runs on a worker thread instead. What is asked for meanwhile is kept — the
// last play with its volume, or a stop — and done as soon as the output is open. A
// missing file is still a failure at once; a failure found later (the output would not
// open, the kept file would not decode) is the answer of the next call.
//
// Ending never waits for the output: an opening still under way, and the closing of an
// open output (SDL lets a closed device drain for two of its buffers first), finish on a
// thread of their own that holds what they touch, so a program that ends right after its
// first frame ends as soon as Qt is down.
#include <memory>
#include <string>

namespace quorral {

class SoundOutput {
 public:
  SoundOutput();
  // Lets go of the output without waiting: see above. A later output in the same process
  // opens once this one is closed.
  ~SoundOutput();
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  // Starts opening the default output of the system's sound server (SDL picks it;
  // SDL_AUDIODRIVER overrides). True while it opens and once it is open; false when
  // the last attempt failed, after which it tries again.
  bool open();
  bool play(const std::string& path, bool loop);
  bool stop();
  bool setVolume(int hundredthsOfDb);
  // The player's levels, 0..100 each (outside, the nearest end): the looping sound's and
  // the single sounds'. They scale the current sound at once and every later one.
  void setLevels(int tunePercent, int soundsPercent);
  // The amplitude a level gives: its square, so that the slider's middle is about 12 dB
  // down and its lower half still spans the quiet end, as the ear hears loudness.
  static float LevelGain(int percent);

  // While held, an opening waits (what is asked for is kept all the same): loading the
  // libraries and starting the device would compete with the program's own start for
  // the processor and for the dynamic loader. Letting go starts an opening that waited.
  void holdOpening();
  void letOpeningGo();

  // Waits until the output is open or has failed; true when open. For tests and for
  // callers that need the device at once (a held opening starts).
  bool waitUntilOpen();

 private:
  struct Device;  // the output's state, shared with the thread that opens or closes it
  std::shared_ptr<Device> device_;
};

}  // namespace quorral
