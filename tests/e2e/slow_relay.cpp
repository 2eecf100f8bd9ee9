/*
 * Relays TCP on loopback between a client and one server port. The constructor binds a listener to
 * a kernel-chosen port and starts an acceptor thread, which gives each accepted client its own
 * forwarding thread. Each forwarding thread connects to the server, passes the client's bytes
 * through at once, and queues the server's bytes to write out one at a time. All threads share the
 * atomic counters and stop_, and they check stop_ at least every 50 ms, so the destructor's joins
 * end promptly.
 */
#include "slow_relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <random>

namespace quorral::testing {

namespace {

using Clock = std::chrono::steady_clock;

// Port 0 asks the kernel to pick a free port when binding.
sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace

SlowRelay::SlowRelay(const Options& options) : options_(options) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  // On any failure the constructor returns with port_ still 0 and no acceptor thread.
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return;
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { accept(); });
}

// The acceptor is joined first, so no thread is added to threads_ while they are being joined.
SlowRelay::~SlowRelay() {
  stop_ = true;
  if (acceptor_.joinable()) acceptor_.join();
  std::lock_guard lock(mutex_);
  for (std::thread& thread : threads_) thread.join();
  if (listener_ >= 0) close(listener_);
}

void SlowRelay::accept() {
  while (!stop_) {
    pollfd waiting{listener_, POLLIN, 0};
    if (poll(&waiting, 1, 50) <= 0) continue;
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    ++connections_;
    std::lock_guard lock(mutex_);
    threads_.emplace_back([this, client] { forward(client); });
  }
}

void SlowRelay::forward(int client) {
  const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in address = Loopback(options_.serverPort);
  if (server < 0 || connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address)) {
    close(client);
    if (server >= 0) close(server);
    return;
  }
  // Every one-byte write leaves as a segment of its own.
  const int on = 1;
  setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);

  // The seed comes from the descriptor number, so the pauses are fixed for each descriptor: fd 5
  // seeds 39595.
  std::mt19937 random(static_cast<unsigned>(client) * 7919u);
  std::uniform_int_distribution<int> pause(options_.minPauseUs, options_.maxPauseUs);
  std::deque<std::uint8_t> toClient;
  std::size_t fromServer = 0;
  bool serverOpen = true;
  Clock::time_point nextWrite = Clock::now();
  std::uint8_t buffer[4096];

  while (!stop_) {
    // Once the server has hung up, its socket is no longer polled for input.
    pollfd fds[2] = {{client, POLLIN, 0}, {server, static_cast<short>(serverOpen ? POLLIN : 0), 0}};
    // To the microsecond: a pause shorter than a millisecond is waited for, not spun out.
    const auto untilWrite = std::max<long long>(
        0, std::chrono::duration_cast<std::chrono::nanoseconds>(nextWrite - Clock::now()).count());
    // With nothing queued, the wait is at most 50 ms; otherwise it lasts until the next byte is
    // due (2,500,000 ns gives {0, 2500000}), or zero if that time has passed.
    const timespec timeout = toClient.empty()
                                 ? timespec{0, 50'000'000}
                                 : timespec{static_cast<time_t>(untilWrite / 1'000'000'000),
                                            static_cast<long>(untilWrite % 1'000'000'000)};
    ppoll(fds, 2, &timeout, nullptr);
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      const ssize_t n = read(client, buffer, sizeof buffer);
      if (n <= 0) {
        clientHungUp_ = true;
        break;
      }
      // After the server hangs up, the client's bytes are dropped.
      if (serverOpen) (void)!write(server, buffer, static_cast<std::size_t>(n));
    }
    if (serverOpen && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
      const ssize_t n = read(server, buffer, sizeof buffer);
      if (n <= 0) {
        serverOpen = false;
      } else {
        // Swallowed bytes still count, so with stopAfterBytes at 10, a first read of 16 bytes
        // queues only 10.
        for (ssize_t i = 0; i < n; ++i, ++fromServer)
          if (!options_.stopAfterBytes || fromServer < *options_.stopAfterBytes)
            toClient.push_back(buffer[i]);
      }
    }
    if (!toClient.empty() && Clock::now() >= nextWrite) {
      if (write(client, &toClient.front(), 1) != 1) break;
      toClient.pop_front();
      ++bytesToClients_;
      nextWrite = Clock::now() + std::chrono::microseconds(pause(random));
    }
    // The server hung up and everything it sent has been passed on: so does the relay.
    if (!serverOpen && toClient.empty() && !options_.stopAfterBytes) break;
  }
  close(client);
  close(server);
}

}  // namespace quorral::testing
