/*
 * Implements the fake platform on a queue of events ordered by time and then by scheduling
 * sequence. deliverNextBy pops one event at a time and only ever moves the clock forward. Timer
 * ticks, server data, server closes and connection completions are all such events. Generation and
 * attempt counters make an event that was scheduled before a later change do nothing when it comes
 * due. Sound calls keep three flags and record every play, stop and volume. Temporary folders are
 * made on first use and removed by the destructor.
 */
#include "fake_platform.h"

#include <stdlib.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "media/picture_catalogue.h"

namespace quorral::testing {

namespace {
std::filesystem::path MakeTemporaryFolder() {
  // mkdtemp fills in the XXXXXX in place, so afterwards `pattern` names the folder it made. A
  // failure throws with errno.
  std::string pattern = (std::filesystem::temp_directory_path() / "quorral-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
  return pattern;
}

// The user's folders sit one level below a temporary folder of their own and are not
// made, as a real user's may not exist yet.
std::string UserFolder(std::filesystem::path& root) {
  // The root is made on the first call and reused after that. The "quorral" folder under it is
  // never made here.
  if (root.empty()) root = MakeTemporaryFolder();
  return (root / "quorral").string();
}
}  // namespace

FakePlatform::~FakePlatform() {
  // Only folders that were made are removed; removing a user root takes its "quorral" folder with
  // it.
  for (const std::filesystem::path* folder : {&programFolder_, &userDataRoot_, &userConfigRoot_}) {
    if (folder->empty()) continue;
    std::error_code ignored;  // a destructor has nowhere to report a folder it could not remove
    std::filesystem::remove_all(*folder, ignored);
  }
}

std::string FakePlatform::programFolder() {
  if (programFolder_.empty()) programFolder_ = MakeTemporaryFolder();
  return programFolder_.string();
}

std::string FakePlatform::userDataFolder() {
  return UserFolder(userDataRoot_);
}
std::string FakePlatform::userConfigFolder() {
  return UserFolder(userConfigRoot_);
}

bool FakePlatform::openWebAddress(const std::string& address) {
  // The address is recorded even when it is refused.
  webAddressRequests.push_back(address);
  return address.starts_with("http://") || address.starts_with("https://");
}

ForeignWindow FakePlatform::addWindow(const Text& title) {
  const ForeignWindow window = nextWindow_++;
  // A title added again maps to the new handle, so findWindow no longer returns the old one.
  windows_[title] = window;
  return window;
}

bool FakePlatform::hasPicture(int id) {
  // A picture outside the catalogue and one listed in missingPictures both count as misses and are
  // recorded.
  if (FindPictureRange(id) != nullptr && !missingPictures.contains(id)) return true;
  pictureMisses.push_back(id);
  return false;
}

bool FakePlatform::soundOpen() {
  soundOpen_ = !soundDeviceFails;
  return soundOpen_;
}

bool FakePlatform::soundPlay(const std::string& path, bool loop) {
  // Each attempt first clears the current sound. After a failed play, stop and volume succeed as
  // no-ops.
  soundCurrent_ = soundPlaying_ = false;
  if (!soundOpen_ || soundDeviceFails) return false;
  if (missingSoundFiles.contains(std::filesystem::path(path).filename().string())) return false;
  soundPlays.push_back(SoundPlay{path, loop});
  soundCurrent_ = soundPlaying_ = true;
  return true;
}

bool FakePlatform::soundStop() {
  // With no current sound, stop succeeds even on a failing device. Stopping a sound that is
  // already stopped succeeds but is not counted.
  if (!soundCurrent_) return true;
  if (soundDeviceFails) return false;
  if (soundPlaying_) ++soundStops;
  soundPlaying_ = false;
  return true;
}

bool FakePlatform::soundSetVolume(int hundredthsOfDb) {
  if (!soundCurrent_) return true;
  if (soundDeviceFails) return false;
  soundVolumes.push_back(hundredthsOfDb);
  return true;
}

void FakePlatform::soundSetLevels(int tunePercent, int soundsPercent) {
  soundLevels.push_back({tunePercent, soundsPercent});
}

std::vector<std::string> FakePlatform::soundPlayNames() const {
  std::vector<std::string> names;
  for (const SoundPlay& play : soundPlays)
    names.push_back(std::filesystem::path(play.path).filename().string());
  return names;
}

void FakePlatform::removeWindow(const Text& title) {
  windows_.erase(title);
}

void FakePlatform::schedule(std::int64_t time, std::function<void()> action) {
  // The sequence number breaks ties, so events due at the same time run in the order they were
  // scheduled.
  events_.push(Event{time, nextSequence_++, std::move(action)});
}

void FakePlatform::at(std::int64_t time, std::function<void()> action) {
  schedule(time, std::move(action));
}

void FakePlatform::serverSends(std::int64_t time, std::vector<std::uint8_t> bytes) {
  schedule(time, [this, bytes = std::move(bytes)] {
    // Whether the socket is connected is checked at delivery time, not when the bytes are
    // scheduled.
    if (socketState_ == SocketState::Connected && core_ != nullptr) core_->onSocketData(bytes);
  });
}

void FakePlatform::serverCloses(std::int64_t time) {
  schedule(time, [this] {
    if (socketState_ != SocketState::Connected) return;
    socketState_ = SocketState::Closing;
    if (core_ != nullptr) core_->onSocketClosed();
  });
}

void FakePlatform::scheduleTimer(TimerId id, std::int64_t due) {
  // timerChanged bumps the generation, which turns every tick scheduled before the change into a
  // no-op.
  const std::uint64_t generation = timers_[id].generation;
  schedule(due, [this, id, generation, due] {
    TimerSlot& slot = timers_[id];
    if (!slot.enabled || slot.generation != generation) return;
    // The next tick is queued before onTimer runs, so a handler that changes the timer cancels it.
    // It counts from `due`, not from now: with a 50 ms interval and 1 ms lateness the ticks come
    // at 51, 102, 153.
    scheduleTimer(id, due + slot.interval + timerLatenessMs);
    ++timerFires[id];
    if (core_ != nullptr) core_->onTimer(id);
  });
}

void FakePlatform::timerChanged(TimerId id, bool enabled, int intervalMs) {
  TimerSlot& slot = timers_[id];
  slot.enabled = enabled;
  slot.interval = intervalMs;
  ++slot.generation;
  // A disabled timer or a zero interval schedules nothing, yet the generation bump still cancels
  // pending ticks.
  if (enabled && intervalMs > 0) scheduleTimer(id, now_ + intervalMs + timerLatenessMs);
}

bool FakePlatform::timerEnabled(TimerId id) const {
  const auto it = timers_.find(id);
  return it != timers_.end() && it->second.enabled;
}

bool FakePlatform::deliverNextBy(std::int64_t time) {
  if (events_.empty() || events_.top().time > time) return false;
  Event event = events_.top();
  events_.pop();
  // An event due in the past runs at the current time; the clock never goes back.
  if (event.time > now_) now_ = event.time;
  event.action();
  return true;
}

void FakePlatform::runUntil(std::int64_t time) {
  // Once the core has ended, delivery stops and later events stay queued, but the clock still
  // moves to `time`.
  while (deliverNextBy(time)) {
    if (core_ != nullptr && core_->ended()) break;
  }
  if (now_ < time) now_ = time;
}

// Can be called from inside handlers. With nothing due it waits: from now 100 with a 50 ms wait,
// an event at 130 moves the clock to 130 and runs everything due then; with no event before 150,
// the clock jumps to 150.
void FakePlatform::processEvents(int maxWaitMs) {
  bool delivered = false;
  while (deliverNextBy(now_)) delivered = true;
  if (delivered) return;
  // Nothing was waiting: sleep until the next event, but no longer than asked.
  const std::int64_t until = now_ + maxWaitMs;
  if (deliverNextBy(until)) {
    while (deliverNextBy(now_)) {
    }
  } else {
    now_ = until;
  }
}

void FakePlatform::socketConnect(const std::string& host, std::uint16_t port) {
  connectHost = host;
  connectPort = port;
  ++connectCount;
  socketState_ = SocketState::Connecting;
  // A close or a later connect changes the attempt, so a completion scheduled earlier does
  // nothing.
  const std::uint64_t attempt = ++connectAttempt_;
  if (serverMode == ServerMode::NeverAnswers) return;
  schedule(now_ + connectDelayMs, [this, attempt] {
    if (attempt != connectAttempt_ || socketState_ != SocketState::Connecting) return;
    socketState_ = serverMode == ServerMode::Accepts ? SocketState::Connected : SocketState::Error;
  });
}

void FakePlatform::socketClose() {
  ++closeCount;
  ++connectAttempt_;
  socketState_ = SocketState::Closed;
}

void FakePlatform::socketSend(std::span<const std::uint8_t> bytes) {
  sent.push_back(Sent{now_, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
}

MessageBoxResult FakePlatform::messageBox(const Text& text, const Text& title,
                                          MessageBoxButtons buttons) {
  messageBoxes.push_back(Box{text, title, buttons});
  ++boxesOpen_;
  // The guard lowers the open count on every way out, so messageBoxOpen is true only while
  // whileMessageBoxWaits runs.
  struct Closed {
    int& open;
    ~Closed() { --open; }
  } closed{boxesOpen_};
  if (whileMessageBoxWaits) whileMessageBoxWaits(messageBoxes.back());
  return messageBoxAnswer;
}

ForeignWindow FakePlatform::findWindow(const Text& title) {
  const auto it = windows_.find(title);
  // Handles start at 100, so 0 never names a registered window.
  return it == windows_.end() ? 0 : it->second;
}

void FakePlatform::postMessage(ForeignWindow window, int message) {
  posted.push_back(Posted{now_, window, message});
}

void FakePlatform::sendWindowCommand(ForeignWindow window, ForeignWindowCommand command) {
  windowCommands.push_back(Command{window, command});
}

std::vector<int> FakePlatform::postedMessages() const {
  std::vector<int> messages;
  for (const Posted& p : posted) messages.push_back(p.message);
  return messages;
}

}  // namespace quorral::testing
