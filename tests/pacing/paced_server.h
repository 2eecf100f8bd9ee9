#pragma once
// The reference server's session layer (its connections, table, computer players and
// paced send queues) behind a byte-level door, so that a test can put the real client
// core and the real server on one virtual clock. This header includes neither
// program's headers: the two keep their own include roots and meet here only as bytes.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace quorral::pacing {

struct ServerOutput {
  struct Bytes {
    std::uint32_t connection = 0;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Bytes> sends;            // in order
  std::vector<std::uint32_t> hangUps;  // after the sends: closes and resets alike
};

class PacedServer {
 public:
  // The server's command-line options, e.g. {"--auto-threshold", "1"}.
  explicit PacedServer(const std::vector<std::string>& options);
  ~PacedServer();

  std::uint32_t open();
  // A connection from the given peer ("address:port"); open() is from 127.0.0.1.
  std::uint32_t open(const std::string& peer);
  ServerOutput receive(std::uint32_t connection, std::span<const std::uint8_t> bytes);
  ServerOutput advance(std::int64_t nowMs);
  void close(std::uint32_t connection);

  int handsSettled() const;
  // The ids of the cards the seat holds in the hand being played (or the last one).
  std::vector<int> heldCardIds(int seat) const;
  int gamesWon() const;
  const std::vector<std::string>& log() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The server's pacing rule on its own (one connection's send queue), for a test that feeds
// it packets faster than any table would.
class PaceRule {
 public:
  PaceRule();
  ~PaceRule();
  // One event's packets, as the server queues them.
  void queue(const std::vector<std::vector<std::uint8_t>>& packets);
  // The next burst when its time has come, else nothing.
  std::vector<std::vector<std::uint8_t>> release(std::int64_t nowMs);
  bool idle() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A chat line as the server sends it; seat mask 0 is a line of the server's own.
std::vector<std::uint8_t> ChatLineBytes(std::uint8_t seatMask, const std::string& gbkText,
                                        std::uint16_t sessionTag);

}  // namespace quorral::pacing
