#pragma once
// A platform on a virtual clock. Timers, socket bytes and lobby messages are events
// at virtual times, delivered one at a time in time order (ties in the order they
// were scheduled); waits inside handlers (processEvents) deliver them re-entrantly,
// as the real event loop does. Everything the client sends, posts and shows is kept
// for the test to inspect. Nothing here sleeps.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <queue>
#include <set>
#include <string>
#include <vector>

#include "base/platform.h"
#include "core/client_core.h"

namespace quorral::testing {

class FakePlatform : public Platform {
 public:
  FakePlatform() = default;
  // Removes the program folder, if one was made.
  ~FakePlatform() override;
  // One owner per program folder.
  FakePlatform(const FakePlatform&) = delete;
  FakePlatform& operator=(const FakePlatform&) = delete;

  // --- how the world behaves (set by the test)
  Text commandLineText;
  ScreenSize screen{1280, 1024};
  bool otherInstanceRunning = false;
  MessageBoxResult messageBoxAnswer = MessageBoxResult::Ok;
  enum class ServerMode { Accepts, Refuses, NeverAnswers };
  ServerMode serverMode = ServerMode::Accepts;
  int connectDelayMs = 30;
  // A loaded machine: each firing of a repeating timer comes this much later than its
  // interval after the last, so the 50 ms pump ticks at 51 ms with 1.
  int timerLatenessMs = 0;
  TimeOfDay clockTime{9, 5, 7};  // what timeOfDay answers
  // The program holds every catalogued picture but these.
  std::set<int> missingPictures;

  // --- what the client did
  struct Sent {
    std::int64_t at;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Sent> sent;  // every socketSend, as one entry each
  struct Posted {
    std::int64_t at;
    ForeignWindow window;
    int message;
  };
  std::vector<Posted> posted;
  struct Command {
    ForeignWindow window;
    ForeignWindowCommand command;
  };
  std::vector<Command> windowCommands;
  struct Box {
    Text text, title;
    MessageBoxButtons buttons;
  };
  std::vector<Box> messageBoxes;
  // Called while a message box waits for the user, who answers when it returns: a real
  // box runs the event loop meanwhile, so a test may let time pass here.
  std::function<void(const Box&)> whileMessageBoxWaits;
  std::string connectHost;
  std::uint16_t connectPort = 0;
  int connectCount = 0;
  std::map<TimerId, int> timerFires;  // ticks delivered, by timer
  int closeCount = 0;
  std::vector<int> pictureMisses;  // every hasPicture that answered no, in order
  // Called at every blocking sleep, before the clock moves on: a look at what the client
  // shows while it lets no event in.
  std::function<void(int ms)> duringSleep;
  // Every openWebAddress, in order.
  std::vector<std::string> webAddressRequests;

  // --- sound: every file exists and plays but these (matched by file name, "tishi.wav");
  // a failing device refuses to open, and once open, to play, stop or change the volume.
  std::set<std::string> missingSoundFiles;
  bool soundDeviceFails = false;
  struct SoundPlay {
    std::string path;
    bool loop = false;
  };
  std::vector<SoundPlay> soundPlays;  // every play that started, in order
  int soundStops = 0;                 // stops of a current sound
  std::vector<int> soundVolumes;      // every volume set on a current sound, in order
  struct SoundLevels {
    int tune = 100;
    int sounds = 100;
    friend bool operator==(const SoundLevels&, const SoundLevels&) = default;
  };
  std::vector<SoundLevels> soundLevels;  // every soundSetLevels, in order
  bool soundIsOpen() const { return soundOpen_; }
  // The current sound, while it plays (a single play counts as playing until replaced
  // or stopped: the virtual clock has no sound lengths).
  const SoundPlay* soundPlaying() const { return soundPlaying_ ? &soundPlays.back() : nullptr; }
  // The file names of the plays, in order.
  std::vector<std::string> soundPlayNames() const;

  // --- wiring and driving
  void attach(ClientCore& core) { core_ = &core; }
  // Registers a foreign top-level window, as the lobby would own one.
  ForeignWindow addWindow(const Text& title);
  void removeWindow(const Text& title);
  // Schedules an action at an absolute virtual time.
  void at(std::int64_t time, std::function<void()> action);
  // Bytes from the server, delivered at a virtual time as one data-arrival event.
  void serverSends(std::int64_t time, std::vector<std::uint8_t> bytes);
  // The server closes the connection at a virtual time.
  void serverCloses(std::int64_t time);
  // Delivers every event up to and including the time, then sets the clock to it.
  void runUntil(std::int64_t time);
  void runFor(std::int64_t ms) { runUntil(now_ + ms); }
  std::int64_t now() const { return now_; }
  bool timerEnabled(TimerId id) const;
  // Posted messages only, in order.
  std::vector<int> postedMessages() const;

  // --- Platform
  std::int64_t nowMs() override { return now_; }
  void processEvents(int maxWaitMs) override;
  void sleepMs(int ms) override {
    if (duringSleep) duringSleep(ms);
    now_ += ms;
  }
  TimeOfDay timeOfDay() override { return clockTime; }
  void timerChanged(TimerId id, bool enabled, int intervalMs) override;
  void socketConnect(const std::string& host, std::uint16_t port) override;
  void socketClose() override;
  SocketState socketState() override { return socketState_; }
  void socketSend(std::span<const std::uint8_t> bytes) override;
  ScreenSize screenSize() override { return screen; }
  MessageBoxResult messageBox(const Text& text, const Text& title,
                              MessageBoxButtons buttons) override;
  bool messageBoxOpen() override { return boxesOpen_ > 0; }
  bool acquireSingleInstance() override { return !otherInstanceRunning; }
  Text commandLine() override { return commandLineText; }
  // A new empty folder of this platform's own, made on first use: tests running at the
  // same time never see each other's files.
  std::string programFolder() override;
  // Folders of their own in the same way, each "quorral" inside a new temporary folder,
  // and not made until someone writes there.
  std::string userDataFolder() override;
  std::string userConfigFolder() override;
  // Keeps every address it is asked to open, and refuses, as the real desktop call
  // does, anything but http and https.
  bool openWebAddress(const std::string& address) override;
  bool hasPicture(int id) override;
  bool soundOpen() override;
  bool soundPlay(const std::string& path, bool loop) override;
  bool soundStop() override;
  bool soundSetVolume(int hundredthsOfDb) override;
  void soundSetLevels(int tunePercent, int soundsPercent) override;
  ForeignWindow findWindow(const Text& title) override;
  void postMessage(ForeignWindow window, int message) override;
  void sendWindowCommand(ForeignWindow window, ForeignWindowCommand command) override;

  void setSocketState(SocketState state) { socketState_ = state; }

 private:
  struct Event {
    std::int64_t time;
    std::uint64_t sequence;
    std::function<void()> action;
  };
  struct Later {
    bool operator()(const Event& a, const Event& b) const {
      return a.time != b.time ? a.time > b.time : a.sequence > b.sequence;
    }
  };
  struct TimerSlot {
    bool enabled = false;
    int interval = 0;
    std::uint64_t generation = 0;
  };

  void schedule(std::int64_t time, std::function<void()> action);
  void scheduleTimer(TimerId id, std::int64_t due);
  // Delivers the earliest event if it is due by the given time; false when none is.
  bool deliverNextBy(std::int64_t time);

  ClientCore* core_ = nullptr;
  std::int64_t now_ = 0;
  std::uint64_t nextSequence_ = 0;
  std::priority_queue<Event, std::vector<Event>, Later> events_;
  std::map<TimerId, TimerSlot> timers_;
  SocketState socketState_ = SocketState::Closed;
  std::uint64_t connectAttempt_ = 0;
  int boxesOpen_ = 0;  // message boxes waiting for the user, nested ones counted
  std::map<Text, ForeignWindow> windows_;
  ForeignWindow nextWindow_ = 100;
  std::filesystem::path programFolder_;
  std::filesystem::path userDataRoot_;
  std::filesystem::path userConfigRoot_;
  bool soundOpen_ = false;
  bool soundCurrent_ = false;  // a current sound exists (played, perhaps stopped)
  bool soundPlaying_ = false;
};

}  // namespace quorral::testing
