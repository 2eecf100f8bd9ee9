// Starts the real quorral-server and talks to it over loopback TCP, the way
// the client does. Every wait is bounded by one deadline per step.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "table/session_tags.h"
#include "wire/messages.h"

namespace quorral::server {
namespace {

using Clock = std::chrono::steady_clock;
// One bound per step: each wait on the server's output or on a socket gets 5 seconds from its own
// start.
constexpr auto kStepLimit = std::chrono::seconds(5);

// Waits for fd to become readable until the deadline; false on time-out.
bool waitReadable(int fd, Clock::time_point deadline) {
  // The time left is rounded down to milliseconds; at zero or less no poll is made, so a spent
  // deadline returns false at once.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  if (left.count() <= 0) return false;
  pollfd entry{fd, POLLIN, 0};
  // poll returns 1 when the one fd has an event, 0 on time-out and -1 on error; only 1 counts as
  // ready, and a hang-up then shows as a read of 0.
  return poll(&entry, 1, static_cast<int>(left.count())) == 1;
}

// Forks and execs the server binary with its stdout piped back to the test and its stdin fed from
// a second pipe; lines are read on demand and kept, and the destructor kills and reaps the child.
class ServerProcess {
 public:
  explicit ServerProcess(std::vector<std::string> args) {
    int pipeFds[2];
    int consoleFds[2];
    // If a pipe cannot be made, no child is started and pid_ and both fds stay -1, so
    // lineStartingWith returns nullopt and the callers' asserts fail.
    if (pipe(pipeFds) != 0 || pipe(consoleFds) != 0) return;
    pid_ = fork();
    // In the child, stdout goes to the first pipe and stdin comes from the console pipe; all four
    // original ends are then closed so that only the parent holds the ends it uses.
    if (pid_ == 0) {
      dup2(pipeFds[1], STDOUT_FILENO);
      dup2(consoleFds[0], STDIN_FILENO);
      close(pipeFds[0]);
      close(pipeFds[1]);
      close(consoleFds[0]);
      close(consoleFds[1]);
      // args is a by-value copy, so arg.data() gives the writable char pointers execv takes; the
      // list ends with nullptr.
      std::vector<char*> argv{const_cast<char*>(QUORRAL_SERVER_BINARY)};
      for (std::string& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      // _exit(127) runs only if execv fails, and skips the exit handlers and stdio buffers copied
      // from the test process.
      _exit(127);
    }
    // The parent closes the child's ends, so a read on stdout_ sees EOF once the server exits.
    close(pipeFds[1]);
    close(consoleFds[0]);
    stdout_ = pipeFds[0];
    console_ = consoleFds[1];
  }

  // A line typed on the server's console.
  void type(const std::string& line) {
    const std::string text = line + '\n';
    // A short write fails the test; each line goes with its newline.
    ASSERT_EQ(write(console_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  ~ServerProcess() {
    if (pid_ > 0) {
      // SIGKILL and then waitpid, so the child is gone and reaped before the next test starts.
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (stdout_ >= 0) close(stdout_);
    if (console_ >= 0) close(console_);
  }

  // The next stdout line that starts with prefix, skipping the others.
  std::optional<std::string> lineStartingWith(const std::string& prefix) {
    const auto deadline = Clock::now() + kStepLimit;
    for (;;) {
      // Every complete line in buffer_ is consumed and recorded in lines_, even the skipped ones,
      // so linesSeen shows all output read; a partial line stays in buffer_.
      for (auto end = buffer_.find('\n'); end != std::string::npos; end = buffer_.find('\n')) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        lines_.push_back(line);
        if (line.starts_with(prefix)) return line;
      }
      // One deadline covers the whole search; time-out, EOF or a read error ends it with nullopt.
      if (stdout_ < 0 || !waitReadable(stdout_, deadline)) return std::nullopt;
      char chunk[512];
      const ssize_t got = read(stdout_, chunk, sizeof chunk);
      if (got <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<std::size_t>(got));
    }
  }

  const std::vector<std::string>& linesSeen() const { return lines_; }

 private:
  pid_t pid_ = -1;
  int stdout_ = -1;
  int console_ = -1;
  std::string buffer_;
  std::vector<std::string> lines_;
};

// An IPv4 TCP socket opened when constructed and closed when destroyed.
struct Socket {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  ~Socket() { close(fd); }
};

TEST(ServerProcess, AnswersALoginSentInThreeSegments) {
  const std::string adUrl = "http://ads.example/quorral";
  const std::string secret = "abc123-xyz";
  // Port 0 lets the system pick a port, which the banner then reports; seed 7 fixes the session
  // tag checked below.
  ServerProcess server({"--port", "0", "--auto-threshold", "5", "--ad-url", adUrl, "--seed", "7"});

  const std::string banner = "quorral-server listening on 127.0.0.1:";
  const std::optional<std::string> listening = server.lineStartingWith(banner);
  ASSERT_TRUE(listening) << "no start-up line from " << QUORRAL_SERVER_BINARY;
  // stoi reads the digits after the banner and stops at the first non-digit.
  const int port = std::stoi(listening->substr(banner.size()));
  ASSERT_GT(port, 0);

  Socket client;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(client.fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const int noDelay = 1;
  // TCP_NODELAY turns off Nagle's algorithm, so the three sends below are not held back and merged
  // into one segment.
  setsockopt(client.fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);

  // Separate writes without Nagle usually arrive as separate reads; the
  // assembler's unit tests cover every cut deterministically.
  const wire::Packet login = wire::encodeLogin({"alice", secret});
  const std::uint8_t* bytes = login.bytes().data();
  // The cuts give segments of 5, 195 and 72 bytes, covering bytes 0 to 272 of the login packet.
  for (const auto& [from, to] : {std::pair{0, 5}, std::pair{5, 200}, std::pair{200, 272}})
    ASSERT_EQ(send(client.fd, bytes + from, static_cast<std::size_t>(to - from), 0), to - from);

  std::vector<std::uint8_t> reply;
  const auto deadline = Clock::now() + kStepLimit;
  // The reply can come in pieces; each recv asks only for what is still missing of one packet, so
  // no bytes of a later packet are taken.
  while (reply.size() < wire::kPacketSize) {
    ASSERT_TRUE(waitReadable(client.fd, deadline)) << "no reply within the time limit";
    std::uint8_t chunk[wire::kPacketSize];
    const ssize_t got = recv(client.fd, chunk, wire::kPacketSize - reply.size(), 0);
    ASSERT_GT(got, 0) << "server closed the connection";
    reply.insert(reply.end(), chunk, chunk + got);
  }

  // The same seed gives the same tag sequence, so the first tag from seed 7 is the one the server
  // hands out.
  const std::uint16_t tag = table::SessionTagSource(7).next();
  ASSERT_NE(tag, 0);
  // The expected reply is built byte by byte over zeros; the ad URL is copied from offset 16 as
  // raw characters.
  std::vector<std::uint8_t> expected(wire::kPacketSize, 0);
  expected[3] = 18;
  expected[6] = 1;
  expected[9] = 5;
  expected[15] = 1;
  std::copy(adUrl.begin(), adUrl.end(), expected.begin() + 16);
  // The tag is written low byte first, at offset 260 then 261.
  expected[260] = static_cast<std::uint8_t>(tag & 0xff);
  expected[261] = static_cast<std::uint8_t>(tag >> 8);
  EXPECT_EQ(reply, expected);

  const std::optional<std::string> sent = server.lineStartingWith("sent conn=1 LoginReply");
  ASSERT_TRUE(sent);
  EXPECT_NE(sent->find("result=1 seat=1 tag=" + wire::hexTag(tag)), std::string::npos) << *sent;
  bool sawLogin = false;
  // No log line may contain the secret; the login line shows only its length, 10 bytes.
  for (const std::string& line : server.linesSeen()) {
    EXPECT_EQ(line.find(secret), std::string::npos) << line;
    sawLogin = sawLogin || line == "recv conn=1 Login user=\"alice\" verify=<10 bytes>";
  }
  EXPECT_TRUE(sawLogin);
}

// Every run deals other cards unless a seed is given, and the log names the
// seed in use, after the start-up line, so that a run can be dealt again.
TEST(ServerProcess, SeedsFromTheClockUnlessGivenAndNamesTheSeed) {
  // Each call starts its own server; the seed line must come right after the listening line, so
  // exactly two lines have been read.
  const auto seedLineOf = [](std::vector<std::string> args) {
    ServerProcess server(std::move(args));
    EXPECT_TRUE(server.lineStartingWith("quorral-server listening on "));
    const std::optional<std::string> line = server.lineStartingWith("quorral-server seed ");
    EXPECT_EQ(server.linesSeen().size(), 2u) << "the start-up line stays the first";
    return line.value_or("");
  };
  EXPECT_EQ(seedLineOf({"--port", "0", "--seed", "7"}), "quorral-server seed 7");
  // Two runs without a seed must name different seeds, both taken from the clock.
  const std::string first = seedLineOf({"--port", "0"});
  const std::string second = seedLineOf({"--port", "0"});
  EXPECT_TRUE(first.starts_with("quorral-server seed ")) << first;
  EXPECT_NE(first, second);
}

// A connected, logged-in client of a server started with `args`.
class TablePeer {
 public:
  // Reads the port from the banner, connects and sends a login at once; connected_ stays false if
  // there is no banner or the connect fails.
  explicit TablePeer(ServerProcess& server) {
    const std::string banner = "quorral-server listening on 127.0.0.1:";
    const std::optional<std::string> listening = server.lineStartingWith(banner);
    if (!listening) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port =
        htons(static_cast<std::uint16_t>(std::stoi(listening->substr(banner.size()))));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = connect(socket_.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (connected_) sendPacket(wire::encodeLogin({"alice", "pw"}));
  }

  bool connected() const { return connected_; }

  void sendPacket(const wire::Packet& packet) {
    send(socket_.fd, packet.bytes().data(), packet.bytes().size(), 0);
  }

  // Reads until the server ends the connection or the time is up. The
  // result: 0 for an orderly end (FIN), the errno of a failed read (a
  // reset), or -1 on time-out.
  int readToTheEnd(std::chrono::seconds limit) {
    const auto deadline = Clock::now() + limit;
    for (;;) {
      // Bytes read before the end are kept in bytes_, so packetsOfType can look at them
      // afterwards.
      if (!waitReadable(socket_.fd, deadline)) return -1;
      std::uint8_t chunk[4096];
      const ssize_t got = recv(socket_.fd, chunk, sizeof chunk, 0);
      if (got == 0) return 0;
      if (got < 0) return errno;
      bytes_.insert(bytes_.end(), chunk, chunk + got);
    }
  }

  // The whole packets received so far of a type.
  std::vector<wire::Packet> packetsOfType(std::uint8_t type) const {
    std::vector<wire::Packet> found;
    // bytes_ is cut into consecutive kPacketSize pieces from offset 0; a trailing partial packet
    // is left out.
    for (std::size_t at = 0; at + wire::kPacketSize <= bytes_.size(); at += wire::kPacketSize) {
      const wire::Packet packet(
          std::span<const std::uint8_t, wire::kPacketSize>(bytes_.data() + at, wire::kPacketSize));
      if (packet.type() == type) found.push_back(packet);
    }
    return found;
  }

 private:
  Socket socket_;
  bool connected_ = false;
  std::vector<std::uint8_t> bytes_;
};

// Type 16 with seat mask 1, seat 0 where the only person sits, and byte 15 set to 1, the same
// shape as the "ReadyLeave ready" claim case.
wire::Packet readyPacket() {
  wire::Packet ready;
  ready.setType(16);
  ready.setSeatMask(1);
  ready.setU8(15, 1);
  return ready;
}

// Type 2 with seat mask 1 and byte 8 set to 3.
wire::Packet dealShownPacket() {
  wire::Packet shown;
  shown.setType(2);
  shown.setSeatMask(1);
  shown.setU8(8, 3);
  return shown;
}

TEST(ServerProcess, AFaultResetsOrClosesTheRealSocketAfterTheDeal) {
  // A reset must fail the read with ECONNRESET, and a close must end it with an orderly FIN (0).
  for (const auto& [kind, expected] : {std::pair{"reset", ECONNRESET}, std::pair{"close", 0}}) {
    SCOPED_TRACE(kind);
    ServerProcess server({"--port", "0", "--fault", std::string("deal:") + kind});
    TablePeer peer(server);
    ASSERT_TRUE(peer.connected());
    // Ready goes first, then the deal-shown report that brings the deal phase where the fault
    // fires.
    peer.sendPacket(readyPacket());
    // The deal phase is reached once the client reports the deal shown.
    peer.sendPacket(dealShownPacket());
    EXPECT_EQ(peer.readToTheEnd(kStepLimit), expected);
    if (expected == 0) {
      // Only the close case checks that the deal packet (type 1) came in before the end.
      EXPECT_EQ(peer.packetsOfType(1).size(), 1u) << "the deal arrived before the FIN";
    }
    // The server's log must confirm that the fault fired on connection 1.
    EXPECT_TRUE(server.lineStartingWith(std::string("fault deal:") + kind + " fired conn=1"));
  }
}

TEST(ServerProcess, CloseTableTypedOnTheConsoleReachesTheClient) {
  ServerProcess server({"--port", "0"});
  TablePeer peer(server);
  ASSERT_TRUE(peer.connected());
  // Waiting for the LoginReply line makes sure the command is typed after the login was answered.
  ASSERT_TRUE(server.lineStartingWith("sent conn=1 LoginReply"));
  server.type("close-table 维护中");
  // The allowance is the step limit plus 5 seconds, since the server lingers before it hangs up.
  EXPECT_EQ(peer.readToTheEnd(kStepLimit + std::chrono::seconds(5)), 0)
      << "the server hangs up after its linger";
  const std::vector<wire::Packet> closed = peer.packetsOfType(22);
  ASSERT_EQ(closed.size(), 1u);
  // The text is read from offset 16, up to 200 bytes, and compared with a fixed 6-byte sequence,
  // not with the bytes typed on the console.
  EXPECT_EQ(closed[0].text({16, 200}), "\xce\xac\xbb\xa4\xd6\xd0");
  // The server also logs the admin command it received.
  EXPECT_TRUE(server.lineStartingWith("admin close-table text="));
}

}  // namespace
}  // namespace quorral::server
