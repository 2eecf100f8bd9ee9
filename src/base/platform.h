#pragma once
// What the client needs of the machine it runs on. The core talks only to this
// interface; the Qt layer implements it for real and the test support fakes it on a
// virtual clock. Events travel the other way, into ClientCore.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/text.h"
#include "base/timer.h"

namespace quorral {

// Only Connected is ever told apart by the client; the rest is for messages and tests.
enum class SocketState { Closed, Connecting, Connected, Closing, Error };

enum class MessageBoxButtons { Ok, OkCancel, YesNo };
enum class MessageBoxResult { Ok, Cancel, Yes, No };

struct ScreenSize {
  int width = 0;
  int height = 0;
};

// The local time of day, as a clock on the wall shows it.
struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// A top-level window of another program (the lobby), found by its title. 0 = none.
using ForeignWindow = std::uint64_t;

// Window-manager requests the lobby link sends to another program's window.
enum class ForeignWindowCommand { Restore, Minimise };

class Platform : public TimerHost {
 public:
  // --- clock and waiting
  // Milliseconds of a monotonic clock (the only time source of the core).
  virtual std::int64_t nowMs() = 0;
  // Handle the events that are waiting (timers, socket, input); when none is waiting,
  // wait for one at most maxWaitMs. Handlers may run re-entrantly from here.
  virtual void processEvents(int maxWaitMs) = 0;
  // Blocking wait: no event is handled meanwhile.
  virtual void sleepMs(int ms) = 0;
  // The local time of day, for the time stamps of the lines the table shows.
  virtual TimeOfDay timeOfDay() = 0;

  // --- the socket of the table window
  virtual void socketConnect(const std::string& host, std::uint16_t port) = 0;
  virtual void socketClose() = 0;
  virtual SocketState socketState() = 0;
  virtual void socketSend(std::span<const std::uint8_t> bytes) = 0;

  // --- the desktop
  virtual ScreenSize screenSize() = 0;
  virtual MessageBoxResult messageBox(const Text& text, const Text& title,
                                      MessageBoxButtons buttons) = 0;
  // A message box is waiting for the user (the core is inside messageBox).
  virtual bool messageBoxOpen() = 0;
  // True when this is the only running client; the lock is held until the process ends.
  virtual bool acquireSingleInstance() = 0;
  // The command line as the lobby gave it: all arguments joined by single spaces.
  virtual Text commandLine() = 0;
  // Folder of the client's executable; files beside the program live here.
  virtual std::string programFolder() = 0;
  // The user's own folders for files the client writes (the hand records) and for
  // settings kept by hand (the quick phrases): the XDG data and configuration folders.
  // They may not exist yet; whoever writes there creates them.
  virtual std::string userDataFolder() = 0;
  virtual std::string userConfigFolder() = 0;
  // Opens a web page in the desktop's browser. Only http and https addresses are opened;
  // anything else (a local file, a program's scheme) is refused. False when refused or
  // when the desktop could not open it.
  virtual bool openWebAddress(const std::string& address) = 0;

  // --- pictures
  // True when the program holds the picture with this resource id. Lacking one is a
  // defect of the build: the platform reports it (once per id) and the caller keeps the
  // picture it had.
  virtual bool hasPicture(int id) = 0;

  // --- sound: one current sound at a time
  // Opens the default sound output. False when there is none.
  virtual bool soundOpen() = 0;
  // Stops and drops the current sound, then plays the WAV file from its start, once or
  // looped, at full volume as the new current sound. False, with nothing playing, when
  // the output is not open or the file is missing or is not a WAV it can play.
  virtual bool soundPlay(const std::string& path, bool loop) = 0;
  // Stops the current sound and rewinds it to its start; none, nothing to do.
  virtual bool soundStop() = 0;
  // The current sound's volume in hundredths of a decibel, -3000 (30 dB down) to 0
  // (full); none, nothing to do. False when the output fails.
  virtual bool soundSetVolume(int hundredthsOfDb) = 0;
  // The player's two volume levels, each 0 (silent) to 100 (as the file is): one for a
  // looping sound (the background tune), one for a sound played once (the table's
  // events, the spoken phrases). They stay set for every later sound and apply on top of
  // the current sound's own volume.
  virtual void soundSetLevels(int tunePercent, int soundsPercent) = 0;

  // --- the lobby link
  virtual ForeignWindow findWindow(const Text& title) = 0;
  virtual void postMessage(ForeignWindow window, int message) = 0;
  virtual void sendWindowCommand(ForeignWindow window, ForeignWindowCommand command) = 0;
};

}  // namespace quorral
