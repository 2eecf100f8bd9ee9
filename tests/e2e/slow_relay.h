#pragma once
// A TCP relay on loopback between the client and the server, for the faults a real network
// makes: the server's bytes reach the client one byte per write with a random pause between
// writes (a slow link), and may stop for good after a given number of bytes while the
// connection stays open (a peer that sent part of a packet and went silent). The client's
// bytes go to the server at once. It runs on threads of its own with plain sockets, so it
// keeps forwarding while the test waits.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace quorral::testing {

class SlowRelay {
 public:
  struct Options {
    std::uint16_t serverPort = 0;
    int minPauseUs = 1000;  // between two one-byte writes to the client
    int maxPauseUs = 5000;
    // The server's bytes after this many are swallowed; the connection stays open.
    std::optional<std::size_t> stopAfterBytes;
  };

  explicit SlowRelay(const Options& options);
  ~SlowRelay();
  SlowRelay(const SlowRelay&) = delete;
  SlowRelay& operator=(const SlowRelay&) = delete;

  // The port the client should connect to; 0 if listening failed.
  std::uint16_t port() const { return port_; }
  int connections() const { return connections_; }
  // Bytes written to clients, over all connections.
  std::size_t bytesToClients() const { return bytesToClients_; }
  // Whether a client hung up on the relay.
  bool clientHungUp() const { return clientHungUp_; }

 private:
  void accept();
  void forward(int client);

  Options options_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::atomic<std::size_t> bytesToClients_{0};
  std::atomic<bool> clientHungUp_{false};
  std::mutex mutex_;
  std::vector<std::thread> threads_;
  std::thread acceptor_;
};

}  // namespace quorral::testing
