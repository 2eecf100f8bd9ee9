/*
 * Loads and creates the table secret file with POSIX calls and libsodium. fromFile opens the path
 * without blocking and uses fstat on that descriptor to require a regular file owned by the
 * effective user with no group or other permission bits. It then reads the whole file, trims
 * trailing whitespace and enforces a minimum length. create makes missing parent folders at 0700,
 * creates the file exclusively, and writes 32 random bytes as 64 hex digits and a newline; if
 * anything fails after the file exists, it removes the file. FileDescriptor closes each descriptor
 * on return or throw, and several buffers that held secret bytes are wiped with sodium_memzero.
 */
#include "table_secret.h"

#include <fcntl.h>
#include <pwd.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "sodium_ready.h"

namespace quorral::club {

namespace {

// Counted after trailing whitespace is trimmed, so a file holding 31 characters and a newline is
// refused.
constexpr std::size_t kMinSecretCharacters = 32;
// Hex doubles this: create writes 64 digits and a newline, 65 bytes in all.
constexpr std::size_t kSecretRandomBytes = 32;

// Each message starts with the path, so the operator can tell which file failed.
std::runtime_error fileError(const std::string& path, const std::string& what) {
  return std::runtime_error("table secret " + path + ": " + what);
}

std::string systemError(int error) {
  return std::strerror(error);
}

// Keeps only the permission and special bits as four octal digits: mode 0100644 prints as 0644.
std::string octalMode(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// Closes the descriptor however the function is left.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    // A negative descriptor from a failed open is skipped, so the wrapper can be built before the
    // open result is checked.
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// The file must be the reader's own and closed to everyone else: a secret
// others can read lets them sign tokens for any account.
void checkOwnership(const std::string& path, const struct stat& info) {
  if (!S_ISREG(info.st_mode))
    throw fileError(path,
                    "is not a regular file: point at the file quorral-club init-secret wrote");
  if (info.st_uid != ::geteuid())
    throw fileError(path, "belongs to uid " + std::to_string(info.st_uid) +
                              ", not to this user (uid " + std::to_string(::geteuid()) +
                              "): chown it to the user who runs this");
  // Only the group and other bits are tested, and any one of them fails. For mode 0640 this is
  // 040, which has a read bit, so the message says readable; for 0620 it is 020, and the message
  // says open to others.
  const mode_t open = info.st_mode & 077;
  if (open != 0) {
    const char* what = (open & 044) != 0 ? "is readable by others" : "is open to others";
    throw fileError(
        path, std::string(what) + " (mode " + octalMode(info.st_mode) + "): chmod 600 " + path);
  }
}

std::string readAll(const std::string& path, int fd) {
  std::string content;
  std::array<char, 4096> chunk{};
  for (;;) {
    const ssize_t got = ::read(fd, chunk.data(), chunk.size());
    // An interrupted read is retried instead of being treated as a failure.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // The partial content is wiped before the exception discards it.
      sodium_memzero(content.data(), content.size());
      throw fileError(path, "cannot be read: " + systemError(errno));
    }
    if (got == 0) break;
    content.append(chunk.data(), static_cast<std::size_t>(got));
  }
  // The last read left secret bytes in the chunk buffer.
  sodium_memzero(chunk.data(), chunk.size());
  return content;
}

// Creates the missing folders of PATH's parent, each closed to others; folders
// that exist are left as they are.
void makeParentFolders(const std::string& path) {
  // Starts at index 1 so a leading slash gives no empty folder name: for /a/b/secret it makes /a,
  // then /a/b, and never the file itself.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
      throw fileError(path, "cannot create the folder " + folder + ": " + systemError(errno));
  }
}

void writeAll(const std::string& path, int fd, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    // A short write continues from where the previous one stopped.
    const ssize_t put = ::write(fd, text.data() + written, text.size() - written);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) throw fileError(path, "cannot be written: " + systemError(errno));
    written += static_cast<std::size_t>(put);
  }
  // The secret is on disk before create reports success.
  if (::fsync(fd) != 0) throw fileError(path, "cannot be written: " + systemError(errno));
}

}  // namespace

TableSecret TableSecret::fromFile(const std::string& path) {
  // Non-blocking, so that a FIFO put in the secret's place does not hang the
  // server; it is refused below as not a regular file.
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.get() < 0) {
    // errno is saved at once, because the later calls that build the message may change it.
    const int error = errno;
    std::string what = "cannot be opened: " + systemError(error);
    if (error == ENOENT) what += " (quorral-club init-secret writes one)";
    throw fileError(path, what);
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0)
    throw fileError(path, "cannot be examined: " + systemError(errno));
  // The checks run on the open descriptor's fstat result, so the file checked is the one read
  // next, even if the path is swapped in between.
  checkOwnership(path, info);

  std::string key = readAll(path, file.get());
  // Only trailing spaces, tabs, CRs and LFs are dropped; leading and inner whitespace stays part
  // of the key.
  std::size_t end = key.size();
  while (end > 0 && (key[end - 1] == ' ' || key[end - 1] == '\t' || key[end - 1] == '\r' ||
                     key[end - 1] == '\n'))
    --end;
  if (end < kMinSecretCharacters) {
    sodium_memzero(key.data(), key.size());
    throw fileError(
        path, "holds " + std::to_string(end) + " characters; a table secret needs at least " +
                  std::to_string(kMinSecretCharacters) + " (quorral-club init-secret writes one)");
  }
  // A 65-byte file written by create becomes a 64-character key.
  key.resize(end);
  return TableSecret(std::move(key));
}

TableSecret TableSecret::fromText(std::string text) {
  return TableSecret(std::move(text));
}

void TableSecret::create(const std::string& path) {
  requireSodium();
  makeParentFolders(path);
  const FileDescriptor file(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
  // With O_CREAT and O_EXCL, open fails with EEXIST when anything is at the path, including a
  // dangling symlink.
  if (file.get() < 0) {
    if (errno == EEXIST)
      throw fileError(path,
                      "already exists and is never replaced: the lobby and the servers may be "
                      "using it; remove it yourself first if you mean to");
    throw fileError(path, "cannot be created: " + systemError(errno));
  }
  std::array<unsigned char, kSecretRandomBytes> random{};
  randombytes_buf(random.data(), random.size());
  // Sized 2 * 32 + 1 = 65: sodium_bin2hex fills 64 digits and a terminating zero, and that zero is
  // then replaced by the newline.
  std::string text(2 * random.size() + 1, '\0');
  sodium_bin2hex(text.data(), text.size(), random.data(), random.size());
  sodium_memzero(random.data(), random.size());
  text.back() = '\n';
  try {
    // The creation mode passes through the umask; the file is made exactly 0600.
    if (::fchmod(file.get(), 0600) != 0)
      throw fileError(path, "cannot be made private: " + systemError(errno));
    writeAll(path, file.get(), text);
  } catch (...) {
    sodium_memzero(text.data(), text.size());
    ::unlink(path.c_str());
    throw;
  }
  sodium_memzero(text.data(), text.size());
}

std::string defaultSecretPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // The XDG rules ignore a relative setting.
  if (config != nullptr && config[0] == '/') return std::string(config) + "/quorral/table-secret";
  const char* home = std::getenv("HOME");
  std::string base;
  // An empty HOME counts as unset. When the password database also gives no folder, base stays
  // empty and the path starts at the root.
  if (home != nullptr && home[0] != '\0') {
    base = home;
  } else if (const passwd* user = ::getpwuid(::geteuid());
             user != nullptr && user->pw_dir != nullptr) {
    base = user->pw_dir;
  }
  return base + "/.config/quorral/table-secret";
}

}  // namespace quorral::club
