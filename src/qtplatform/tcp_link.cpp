#include "qtplatform/tcp_link.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

namespace quorral {

// A name being looked up. The thread holds it as long as it runs and rings wakeFd when
// done; the link lets go of it to drop a result it no longer wants.
struct TcpLink::Lookup {
  Lookup() : wakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
  ~Lookup() {
    if (wakeFd >= 0) ::close(wakeFd);
  }
  Lookup(const Lookup&) = delete;
  Lookup& operator=(const Lookup&) = delete;

  const int wakeFd;
  std::mutex mutex;
  std::vector<Address> addresses;  // empty: the name was not found
};

namespace {

// The stream addresses of a host, in the order the resolver prefers them. Numeric only:
// nothing that could wait on the network.
std::vector<TcpLink::Address> resolve(const std::string& host, const std::string& service,
                                      bool numericOnly) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  // Every family the resolver knows, configured or not: an address that cannot be reached
  // fails at once and the next is tried, where filtering them could leave a machine with
  // loopback alone without "localhost".
  hints.ai_flags = AI_NUMERICSERV | (numericOnly ? AI_NUMERICHOST : 0);
  addrinfo* found = nullptr;
  std::vector<TcpLink::Address> addresses;
  if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0) return addresses;
  for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
    if ((a->ai_family != AF_INET && a->ai_family != AF_INET6) ||
        a->ai_addrlen > sizeof(sockaddr_storage))
      continue;
    TcpLink::Address address;
    std::memcpy(&address.storage, a->ai_addr, a->ai_addrlen);
    address.length = a->ai_addrlen;
    address.family = a->ai_family;
    addresses.push_back(address);
  }
  ::freeaddrinfo(found);
  return addresses;
}

}  // namespace

TcpLink::TcpLink() {
  connectTimer_.setSingleShot(true);
  QObject::connect(&connectTimer_, &QTimer::timeout, &connectTimer_, [this] {
    if (state_ != State::Connecting) return;
    closeSocket();
    connectNext();
  });
  QObject::connect(&lookupNotifier_, &QSocketNotifier::activated, &lookupNotifier_,
                   [this] { onLookupDone(); });
  QObject::connect(&readNotifier_, &QSocketNotifier::activated, &readNotifier_,
                   [this] { onReadable(); });
  QObject::connect(&writeNotifier_, &QSocketNotifier::activated, &writeNotifier_,
                   [this] { onWritable(); });
}

TcpLink::~TcpLink() {
  abort();
}

void TcpLink::connectTo(const std::string& host, std::uint16_t port) {
  abort();
  failed_ = false;
  service_ = std::to_string(port);
  if (std::vector<Address> numeric = resolve(host, service_, /*numericOnly=*/true);
      !numeric.empty()) {
    startConnecting(std::move(numeric));
    return;
  }

  auto lookup = std::make_shared<Lookup>();
  if (lookup->wakeFd < 0) {
    failed_ = true;
    return;
  }
  try {
    std::thread([lookup, host, service = service_] {
      std::vector<Address> found = resolve(host, service, /*numericOnly=*/false);
      {
        const std::lock_guard<std::mutex> lock(lookup->mutex);
        lookup->addresses = std::move(found);
      }
      const std::uint64_t one = 1;
      [[maybe_unused]] const ssize_t written = ::write(lookup->wakeFd, &one, sizeof one);
    }).detach();
  } catch (const std::system_error&) {
    failed_ = true;  // no thread to look the name up on: as a name not found
    return;
  }
  lookup_ = std::move(lookup);
  state_ = State::LookingUp;
  lookupNotifier_.setSocket(lookup_->wakeFd);
  lookupNotifier_.setEnabled(true);
}

void TcpLink::onLookupDone() {
  lookupNotifier_.setEnabled(false);
  if (!lookup_ || state_ != State::LookingUp) return;
  std::vector<Address> found;
  {
    const std::lock_guard<std::mutex> lock(lookup_->mutex);
    found = std::move(lookup_->addresses);
  }
  lookup_.reset();
  if (found.empty()) {
    state_ = State::Unconnected;
    failed_ = true;
    return;
  }
  startConnecting(std::move(found));
}

void TcpLink::cancelLookup() {
  // The thread cannot be stopped; its result is left to it and dropped with the lookup.
  lookupNotifier_.setEnabled(false);
  lookup_.reset();
}

void TcpLink::startConnecting(std::vector<Address> addresses) {
  addresses_ = std::move(addresses);
  nextAddress_ = 0;
  state_ = State::Connecting;
  connectNext();
}

void TcpLink::connectNext() {
  while (nextAddress_ < addresses_.size()) {
    const Address& address = addresses_[nextAddress_++];
    const int fd =
        ::socket(address.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) continue;
    int result;
    do {
      result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address.storage), address.length);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
      fd_ = fd;
      established();
      return;
    }
    if (errno == EINPROGRESS) {
      fd_ = fd;
      writeNotifier_.setSocket(fd);
      writeNotifier_.setEnabled(true);
      connectTimer_.start(kConnectTimeoutMs);
      return;
    }
    ::close(fd);
  }
  state_ = State::Unconnected;
  failed_ = true;
}

void TcpLink::established() {
  connectTimer_.stop();
  state_ = State::Connected;
  // The game sends one small packet at a time; waiting to fill a segment only adds lag.
  const int on = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  writeNotifier_.setEnabled(false);
  writeNotifier_.setSocket(fd_);
  readNotifier_.setSocket(fd_);
  readNotifier_.setEnabled(true);
  addresses_.clear();
}

void TcpLink::onWritable() {
  if (state_ == State::Connected) {
    flush();
    return;
  }
  writeNotifier_.setEnabled(false);
  if (state_ != State::Connecting || fd_ < 0) return;
  int error = 0;
  socklen_t length = sizeof error;
  if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
  if (error == 0) {
    established();
    return;
  }
  connectTimer_.stop();
  closeSocket();
  connectNext();
}

void TcpLink::onReadable() {
  if (state_ != State::Connected) return;
  const std::size_t before = received_.size();
  bool closed = false;
  bool failed = false;
  for (;;) {
    std::uint8_t chunk[65536];
    const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n > 0) {
      received_.insert(received_.end(), chunk, chunk + n);
      if (static_cast<std::size_t>(n) < sizeof chunk) break;
      continue;
    }
    if (n == 0) {
      closed = true;
      break;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) break;
    closed = true;
    failed = errno != ECONNRESET;
    break;
  }
  // The bytes that came before a close are still handed on; the close is reported first
  // (the platform reports it to the core later, from the event loop).
  if (closed) goDown(failed);
  if (received_.size() == before || reporting_ || !onReadyRead) return;
  reporting_ = true;
  struct Leave {
    bool& flag;
    ~Leave() { flag = false; }
  } leave{reporting_};
  onReadyRead();
}

void TcpLink::write(std::span<const std::uint8_t> bytes) {
  if (state_ != State::Connected || bytes.empty()) return;
  unsent_.insert(unsent_.end(), bytes.begin(), bytes.end());
  flush();
}

void TcpLink::flush() {
  std::size_t sent = 0;
  while (state_ == State::Connected && sent < unsent_.size()) {
    // A peer that has gone must not end the process with SIGPIPE.
    const ssize_t n = ::send(fd_, unsent_.data() + sent, unsent_.size() - sent, MSG_NOSIGNAL);
    if (n >= 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      unsent_.erase(unsent_.begin(), unsent_.begin() + static_cast<std::ptrdiff_t>(sent));
      writeNotifier_.setEnabled(true);
      return;
    }
    // A reset or a broken pipe is the peer's close, as on reading.
    goDown(errno != EPIPE && errno != ECONNRESET);
    return;
  }
  if (state_ != State::Connected) return;
  unsent_.clear();
  writeNotifier_.setEnabled(false);
}

std::vector<std::uint8_t> TcpLink::takeReceived() {
  return std::exchange(received_, {});
}

void TcpLink::goDown(bool failed) {
  failed_ = failed;
  closeSocket();
  unsent_.clear();
  state_ = State::Unconnected;
  if (onDisconnected) onDisconnected();
}

void TcpLink::closeSocket() {
  readNotifier_.setEnabled(false);
  writeNotifier_.setEnabled(false);
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void TcpLink::abort() {
  cancelLookup();
  connectTimer_.stop();
  closeSocket();
  addresses_.clear();
  received_.clear();
  unsent_.clear();
  state_ = State::Unconnected;
}

}  // namespace quorral
