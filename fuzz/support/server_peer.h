#pragma once
// The reference server's session in-process, seen only as bytes in and out, so that a
// client on the fake platform can play a real hand against it. This header names no
// server type: the server's headers and the client's share names (rules/card.h, ...),
// so only server_peer.cpp sees the server.
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace quorral::fuzz {

class ServerPeer {
 public:
  // One table with a person at each of the first `people` seats and computer players at
  // the others, dealt from the seeded shuffle; each computer move takes `computerDelayMs`.
  ServerPeer(int people, std::uint64_t seed, int computerDelayMs);
  ~ServerPeer();
  ServerPeer(const ServerPeer&) = delete;
  ServerPeer& operator=(const ServerPeer&) = delete;

  struct Output {
    std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> sends;  // to, bytes
    std::vector<std::uint32_t> hangUps;
  };
  std::uint32_t open();
  Output receive(std::uint32_t connection, std::span<const std::uint8_t> bytes);
  Output advance(std::int64_t nowMs);
  void close(std::uint32_t connection);

 private:
  struct Host;
  std::unique_ptr<Host> host_;
};

}  // namespace quorral::fuzz
