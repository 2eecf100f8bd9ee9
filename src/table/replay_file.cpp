/*
 * Finds, reads and replaces the replay file on disk. ReplayFilePath puts it in the platform's user
 * data folder. ReadReplayFile checks the file's kind and size before handing its bytes to
 * DecodeReplays. WriteReplayFile encodes the hands into a fresh file beside the old one, syncs it
 * and renames it over the old one.
 */
#include "table/replay_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "media/media_context.h"

namespace quorral {
namespace {

constexpr char kFileName[] = "replays.qr";
// 100 hands of the largest size the format allows stay below this.
constexpr std::uintmax_t kMaxFileBytes = 8 * 1024 * 1024;

// Loops because write may take fewer bytes than asked; an interrupted call is retried, and any
// other error gives false.
bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string ReplayFilePath(MediaContext& ctx) {
  const std::string folder = ctx.platform.userDataFolder();
  // An empty path tells callers that no file is kept, and WriteReplayFile refuses it.
  if (folder.empty()) return {};
  return (std::filesystem::path(folder) / kFileName).string();
}

ReplayFileRead ReadReplayFile(const std::string& path) {
  ReplayFileRead result;
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  // A status error or no file at all leaves the default outcome, Missing, with no hands.
  if (error || !std::filesystem::exists(status)) return result;
  // Set before the checks, so every early return below reports Faulty with its reason.
  result.outcome = ReplayFileRead::Outcome::Faulty;
  if (!std::filesystem::is_regular_file(status)) {
    result.why = "not a plain file";
    return result;
  }
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  // An oversized file is refused before any of its bytes are read.
  if (error || size > kMaxFileBytes) {
    result.why = error ? "its size cannot be read" : "larger than any 100 hands";
    return result;
  }
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    result.why = "it cannot be read";
    return result;
  }
  std::optional<std::vector<ReplayHand>> hands = DecodeReplays(bytes, &result.why);
  if (!hands) return result;
  result.outcome = ReplayFileRead::Outcome::Read;
  result.hands = std::move(*hands);
  return result;
}

bool WriteReplayFile(const std::string& path, const std::vector<ReplayHand>& hands) {
  if (path.empty()) return false;
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  if (error) return false;
  // A fresh name made exclusively, so nothing planted beside the file is followed.
  std::string temporary = path + ".XXXXXX";
  // mkostemp replaces the six X in place and opens the name only if it did not exist yet;
  // O_CLOEXEC keeps the descriptor out of child processes.
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  // fsync comes before the rename, so the new bytes are on disk before the name points at them.
  const bool written = WriteAll(fd, EncodeReplays(hands)) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  // On any failure the temporary file is removed and the old file stays as it was.
  if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace quorral
