// quorral-load: many headless players at once against running servers, for load figures.
// Each logs in, sits down and plays its own hands as a quick person would (headless_player.h),
// each move after a think time. At the end it reports what the players went through and
// exits 1 when a player was lost (its connection closed, its login refused or never
// answered, its table closed), a hand stalled, a play was refused, or a player got no deal.
//
//   practice servers, one table each:  quorral-load --ports 4001,4002 --per-port 4 --clients 8
//   one club server with many tables:  quorral-load --port 4001 --tokens FILE
//   both:                               --seconds 60 --think-ms 300 --seed 1
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <queue>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "headless_player.h"
#include "link/messages.h"
#include "link/packet.h"
#include "tokens_file.h"

namespace {

using quorral::kPacketSize;
using quorral::Packet;
using quorral::load::HeadlessPlayer;
using quorral::load::Move;
using Clock = std::chrono::steady_clock;
namespace wire = quorral::wire;

struct Options {
  std::vector<int> ports;  // practice: one table a server
  int perPort = 4;
  int port = 0;  // club: every player to one server
  std::string tokensPath;
  int clients = 0;
  int seconds = 60;
  int thinkMs = 300;
  std::uint64_t seed = 1;
  int perTable = 0;  // players a table, for the table figures; from --per-port, or 4
  int sources = 1;   // loopback source addresses the players are spread over
  int loginsPerSecond = 100;
  int stallSeconds = 30;
  bool perPlayer = false;
};

enum class Lost { No, Closed, Refused, Unanswered, TableClosed };

struct Connection {
  int index = 0;
  int fd = -1;
  int port = 0;
  std::string name;
  std::string token;
  HeadlessPlayer player;
  bool connecting = false;
  bool started = false;
  std::uint32_t watched = 0;  // the events the epoll set waits for on it; 0: not in the set
  Lost lost = Lost::No;
  std::vector<std::uint8_t> pending;   // bytes of a packet still arriving
  std::vector<std::uint8_t> outgoing;  // bytes the socket did not take yet
  Clock::time_point lastPacket{};
  Clock::time_point playSentAt{};
  Clock::time_point loggedInAt{};
  int stalledHands = 0;    // hands under way that went quiet for too long
  int stalledWaiting = 0;  // times it waited too long for a deal
  int stallMarkedAt = -1;  // the deal count when the last stall was counted
  std::mt19937_64 think;

  Connection(int i, std::uint64_t seed)
      : index(i),
        player(seed * 1000003 + static_cast<std::uint64_t>(i)),
        think(seed * 7919 + static_cast<std::uint64_t>(i)) {}
};

struct Due {
  Clock::time_point at;
  int player;
  Move move;
  bool operator>(const Due& other) const { return at > other.at; }
};
using DueQueue = std::priority_queue<Due, std::vector<Due>, std::greater<>>;

std::vector<int> ParsePorts(const char* text) {
  std::vector<int> ports;
  for (const char* p = text; *p != 0;) {
    ports.push_back(std::atoi(p));
    const char* comma = std::strchr(p, ',');
    if (comma == nullptr) break;
    p = comma + 1;
  }
  return ports;
}

const char* kUsage =
    "usage: quorral-load (--ports P,... --per-port N --clients N | --port P --tokens FILE "
    "[--clients N])\n"
    "                    [--seconds S] [--think-ms MS] [--seed N] [--per-table N] [--sources N]\n"
    "                    [--logins-per-second N] [--stall-seconds S] [--per-player]\n";

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--per-player") {
      o.perPlayer = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    if (option == "--ports")
      o.ports = ParsePorts(value);
    else if (option == "--per-port")
      o.perPort = std::atoi(value);
    else if (option == "--port")
      o.port = std::atoi(value);
    else if (option == "--tokens")
      o.tokensPath = value;
    else if (option == "--clients")
      o.clients = std::atoi(value);
    else if (option == "--seconds")
      o.seconds = std::atoi(value);
    else if (option == "--think-ms")
      o.thinkMs = std::atoi(value);
    else if (option == "--seed")
      o.seed = std::strtoull(value, nullptr, 10);
    else if (option == "--per-table")
      o.perTable = std::atoi(value);
    else if (option == "--sources")
      o.sources = std::atoi(value);
    else if (option == "--logins-per-second")
      o.loginsPerSecond = std::atoi(value);
    else if (option == "--stall-seconds")
      o.stallSeconds = std::atoi(value);
    else
      return false;
  }
  const bool practice = !o.ports.empty();
  const bool club = o.port > 0 && !o.tokensPath.empty();
  if (practice == club || o.seconds <= 0 || o.thinkMs < 0 || o.sources <= 0 ||
      o.loginsPerSecond <= 0 || o.stallSeconds <= 0 || o.perTable < 0)
    return false;
  if (practice &&
      (o.perPort <= 0 || o.clients <= 0 ||
       static_cast<std::size_t>(o.clients) > o.ports.size() * static_cast<std::size_t>(o.perPort)))
    return false;
  if (o.perTable == 0) o.perTable = practice ? o.perPort : 4;
  return true;
}

// Player i leaves from 127.0.x.y, one of `sources` loopback addresses (never 127.0.0.1's
// own block), so that a run looks like players at many machines rather than one.
in_addr_t SourceAddress(int index, int sources) {
  const int k = index % sources;
  return htonl((127u << 24) | (static_cast<unsigned>(1 + k / 250) << 8) |
               static_cast<unsigned>(1 + k % 250));
}

void Flush(Connection& c) {
  while (!c.outgoing.empty()) {
    const ssize_t n = send(c.fd, c.outgoing.data(), c.outgoing.size(), MSG_NOSIGNAL);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n <= 0) {
      c.lost = Lost::Closed;
      return;
    }
    c.outgoing.erase(c.outgoing.begin(), c.outgoing.begin() + n);
  }
}

// Keeps the player's place in the epoll set in step with what it waits for: the end of its
// connect, or bytes to read and, while some are held back, room to write; a lost player
// leaves the set.
void Watch(int epollFd, Connection& c) {
  std::uint32_t wanted = 0;
  if (c.lost == Lost::No && c.fd >= 0)
    wanted = c.connecting ? EPOLLOUT : EPOLLIN | (c.outgoing.empty() ? 0u : EPOLLOUT);
  if (wanted == c.watched) return;
  epoll_event event{};
  event.events = wanted;
  event.data.u32 = static_cast<std::uint32_t>(c.index);
  const int operation = wanted == 0      ? EPOLL_CTL_DEL
                        : c.watched == 0 ? EPOLL_CTL_ADD
                                         : EPOLL_CTL_MOD;
  epoll_ctl(epollFd, operation, c.fd, &event);
  c.watched = wanted;
}

void Send(Connection& c, Packet packet, bool withTag = true) {
  // The login's verification string reaches the tag bytes: it goes as it is.
  if (withTag) packet.setU16(quorral::kSessionTag, c.player.sessionTag());
  const auto bytes = packet.bytes();
  c.outgoing.insert(c.outgoing.end(), bytes.begin(), bytes.end());
  Flush(c);
}

void StartConnecting(Connection& c, const Options& o) {
  c.started = true;
  c.fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_in source{};
  source.sin_family = AF_INET;
  source.sin_addr.s_addr = SourceAddress(c.index, o.sources);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(c.port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (c.fd < 0 ||
      (o.sources > 1 && bind(c.fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0)) {
    c.lost = Lost::Closed;
    return;
  }
  if (connect(c.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
      errno != EINPROGRESS) {
    c.lost = Lost::Closed;
    return;
  }
  c.connecting = true;
}

void Connected(Connection& c) {
  int error = 0;
  socklen_t length = sizeof error;
  c.connecting = false;
  if (getsockopt(c.fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
    c.lost = Lost::Closed;
    return;
  }
  c.lastPacket = Clock::now();
  Send(c,
       wire::encodeLogin({c.name.begin(), c.name.end()},
                         c.token.empty()
                             ? std::vector<std::uint8_t>{'x'}
                             : std::vector<std::uint8_t>(c.token.begin(), c.token.end())),
       /*withTag=*/false);
}

void Schedule(Connection& c, const std::vector<Move>& owed, const Options& o, DueQueue& due) {
  const Clock::time_point now = Clock::now();
  for (const Move move : owed) {
    // A quick person: the think time, give or take a half.
    const int ms = o.thinkMs == 0 ? 0
                                  : std::uniform_int_distribution<int>(
                                        o.thinkMs / 2, o.thinkMs + o.thinkMs / 2)(c.think);
    due.push({now + std::chrono::milliseconds(ms), c.index, move});
  }
}

void Read(Connection& c, const Options& o, DueQueue& due, std::vector<double>& echoMs) {
  std::uint8_t buffer[8192];
  const ssize_t n = read(c.fd, buffer, sizeof buffer);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
  if (n <= 0) {
    c.lost = c.player.refused() ? Lost::Refused : Lost::Closed;
    return;
  }
  c.pending.insert(c.pending.end(), buffer, buffer + n);
  std::size_t at = 0;
  std::vector<Move> owed;
  for (; c.pending.size() - at >= kPacketSize; at += kPacketSize) {
    const bool waiting = c.player.playWaiting();
    c.player.receive(Packet({c.pending.data() + at, kPacketSize}), owed);
    c.lastPacket = Clock::now();
    if (waiting && !c.player.playWaiting())
      echoMs.push_back(
          std::chrono::duration<double, std::milli>(c.lastPacket - c.playSentAt).count());
  }
  c.pending.erase(c.pending.begin(), c.pending.begin() + static_cast<long>(at));
  if (c.player.refused()) c.lost = Lost::Refused;
  if (c.player.tableClosed()) c.lost = Lost::TableClosed;
  Schedule(c, owed, o, due);
}

void CheckStall(Connection& c, const Options& o, Clock::time_point now) {
  if (c.lost != Lost::No || !c.player.loggedIn() || c.player.seat() == 0) return;
  if (now - c.lastPacket < std::chrono::seconds(o.stallSeconds)) return;
  const int deals = c.player.counts().deals;
  if (c.stallMarkedAt == deals) return;  // this quiet spell is counted already
  c.stallMarkedAt = deals;
  if (c.player.handUnderWay())
    ++c.stalledHands;
  else
    ++c.stalledWaiting;
}

const char* LostText(Lost lost) {
  switch (lost) {
    case Lost::No: return "no";
    case Lost::Closed: return "connection-closed";
    case Lost::Refused: return "login-refused";
    case Lost::Unanswered: return "login-unanswered";
    case Lost::TableClosed: return "table-closed";
  }
  return "?";
}

double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::ranges::sort(values);
  const auto k = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
  return values[k];
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, o)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::vector<quorral::load::TokenLogin> logins;
  if (!o.tokensPath.empty()) {
    std::string error;
    logins = quorral::load::ReadTokensFile(o.tokensPath, error);
    if (logins.empty()) {
      std::fprintf(stderr, "quorral-load: %s\n", error.c_str());
      return 2;
    }
    if (o.clients <= 0 || static_cast<std::size_t>(o.clients) > logins.size())
      o.clients = static_cast<int>(logins.size());
  }

  std::vector<Connection> players;
  players.reserve(static_cast<std::size_t>(o.clients));
  for (int i = 0; i < o.clients; ++i) {
    Connection& c = players.emplace_back(i, o.seed);
    if (logins.empty()) {
      c.name = "load" + std::to_string(i);
      c.port = o.ports[static_cast<std::size_t>(i / o.perPort)];
    } else {
      c.name = logins[static_cast<std::size_t>(i)].account;
      c.token = logins[static_cast<std::size_t>(i)].token;
      c.port = o.port;
    }
  }

  const Clock::time_point start = Clock::now();
  const Clock::time_point end = start + std::chrono::seconds(o.seconds);
  Clock::time_point lastLogin{};
  Clock::time_point nextStallCheck = start;
  DueQueue due;
  std::vector<double> echoMs;
  // One epoll set for all players: a wake-up costs what is ready, not what is connected.
  const int epollFd = epoll_create1(EPOLL_CLOEXEC);
  std::vector<epoll_event> ready(1024);
  std::size_t started = 0;
  for (Clock::time_point now = start; now < end; now = Clock::now()) {
    // Players arrive at a steady rate rather than all in one instant.
    const auto allowed = static_cast<std::size_t>(
        1 + std::chrono::duration<double>(now - start).count() * o.loginsPerSecond);
    for (; started < players.size() && started < allowed; ++started) {
      StartConnecting(players[started], o);
      Watch(epollFd, players[started]);
    }

    // Rounded up: a move due in under a millisecond is no reason to spin.
    int timeoutMs = 100;
    if (!due.empty())
      timeoutMs = static_cast<int>(std::clamp<long long>(
          std::chrono::ceil<std::chrono::milliseconds>(due.top().at - now).count(), 0, 100));
    const int n = epoll_wait(epollFd, ready.data(), static_cast<int>(ready.size()), timeoutMs);
    for (int k = 0; k < n; ++k) {
      Connection& c = players[ready[static_cast<std::size_t>(k)].data.u32];
      const std::uint32_t events = ready[static_cast<std::size_t>(k)].events;
      if (c.lost != Lost::No) continue;
      if (c.connecting) {
        Connected(c);
      } else {
        if ((events & EPOLLOUT) != 0) Flush(c);
        if ((events & (EPOLLIN | EPOLLHUP | EPOLLERR)) != 0) Read(c, o, due, echoMs);
      }
      Watch(epollFd, c);
      if (c.player.loggedIn() && c.loggedInAt == Clock::time_point{}) {
        c.loggedInAt = c.lastPacket;
        lastLogin = std::max(lastLogin, c.loggedInAt);
      }
    }

    now = Clock::now();
    while (!due.empty() && due.top().at <= now) {
      const Due d = due.top();
      due.pop();
      Connection& c = players[static_cast<std::size_t>(d.player)];
      if (c.lost != Lost::No) continue;
      if (std::optional<Packet> packet = c.player.make(d.move)) {
        if (d.move == Move::Play) c.playSentAt = now;
        Send(c, *packet);
        Watch(epollFd, c);
      }
    }
    if (now >= nextStallCheck) {
      for (Connection& c : players) CheckStall(c, o, now);
      nextStallCheck = now + std::chrono::seconds(1);
    }
  }

  // ---- the report
  int loggedIn = 0, lost = 0, neverDealt = 0, underWay = 0, stalledHands = 0, stalledWaiting = 0;
  int lostBy[5] = {};
  long packets = 0;
  quorral::load::PlayerCounts total;
  std::vector<int> settledPerPlayer;
  const int tables = (o.clients + o.perTable - 1) / o.perTable;
  std::vector<int> tableSettled(static_cast<std::size_t>(tables), 0);
  std::vector<int> tableStalls(static_cast<std::size_t>(tables), 0);
  for (Connection& c : players) {
    if (c.lost == Lost::No && !c.player.loggedIn()) c.lost = Lost::Unanswered;
    const quorral::load::PlayerCounts& n = c.player.counts();
    loggedIn += c.player.loggedIn();
    lost += c.lost != Lost::No;
    ++lostBy[static_cast<int>(c.lost)];
    neverDealt += n.deals == 0;
    underWay += c.lost == Lost::No && c.player.handUnderWay();
    stalledHands += c.stalledHands;
    stalledWaiting += c.stalledWaiting;
    packets += n.packets;
    total.deals += n.deals;
    total.settled += n.settled;
    total.plays += n.plays;
    total.refusedPlays += n.refusedPlays;
    total.clockPlays += n.clockPlays;
    total.unplayable += n.unplayable;
    total.badPackets += n.badPackets;
    settledPerPlayer.push_back(n.settled);
    // Every player at a table sees each of its hands settled.
    // So does each of its stalls, as a silence of the whole table.
    const auto table = static_cast<std::size_t>(c.index / o.perTable);
    tableSettled[table] = std::max(tableSettled[table], n.settled);
    tableStalls[table] = std::max(tableStalls[table], c.stalledHands);
    const bool trouble = c.lost != Lost::No || n.deals == 0 || c.stalledHands > 0 ||
                         c.stalledWaiting > 0 || n.refusedPlays > 0 || n.unplayable > 0 ||
                         n.badPackets > 0;
    if (trouble || o.perPlayer)
      std::printf(
          "player %s: table=%d seat=%d lost=%s deals=%d settled=%d under-way=%d stalled=%d "
          "stalled-waiting=%d plays=%d refused-plays=%d clock-plays=%d unplayable=%d "
          "bad-packets=%d packets=%ld\n",
          c.name.c_str(), c.index / o.perTable + 1, c.player.seat(), LostText(c.lost), n.deals,
          n.settled, c.player.handUnderWay(), c.stalledHands, c.stalledWaiting, n.plays,
          n.refusedPlays, n.clockPlays, n.unplayable, n.badPackets, n.packets);
    if (c.fd >= 0) close(c.fd);
  }
  close(epollFd);
  int tableHands = 0, tableHandsStalled = 0;
  for (const int settled : tableSettled) tableHands += settled;
  for (const int stalls : tableStalls) tableHandsStalled += stalls;
  std::ranges::sort(settledPerPlayer);
  const double mean = o.clients > 0 ? static_cast<double>(total.settled) / o.clients : 0.0;
  double echoMean = 0;
  for (const double ms : echoMs) echoMean += ms / static_cast<double>(echoMs.size());

  std::printf("players=%d tables=%d seconds=%d think-ms=%d seed=%llu\n", o.clients, tables,
              o.seconds, o.thinkMs, static_cast<unsigned long long>(o.seed));
  std::printf(
      "logged-in=%d lost=%d (connection-closed=%d login-refused=%d login-unanswered=%d "
      "table-closed=%d) last-login-after=%.1fs\n",
      loggedIn, lost, lostBy[1], lostBy[2], lostBy[3], lostBy[4],
      lastLogin == Clock::time_point{} ? 0.0
                                       : std::chrono::duration<double>(lastLogin - start).count());
  std::printf(
      "hands-dealt=%d hands-settled=%d settled-per-player=%d/%.1f/%d (min/mean/max) "
      "never-dealt=%d under-way-at-stop=%d stalled=%d stalled-waiting-for-deal=%d\n",
      total.deals, total.settled, settledPerPlayer.empty() ? 0 : settledPerPlayer.front(), mean,
      settledPerPlayer.empty() ? 0 : settledPerPlayer.back(), neverDealt, underWay, stalledHands,
      stalledWaiting);
  std::printf("table-hands-settled=%d table-hands-per-minute=%.1f table-hands-stalled=%d\n",
              tableHands, 60.0 * tableHands / o.seconds, tableHandsStalled);
  std::printf(
      "plays=%d refused-plays=%d clock-plays=%d unplayable=%d bad-packets=%d "
      "play-echo-ms=%.0f/%.0f/%.0f (mean/p99/max) packets=%ld\n",
      total.plays, total.refusedPlays, total.clockPlays, total.unplayable, total.badPackets,
      echoMean, Percentile(echoMs, 0.99), Percentile(echoMs, 1.0), packets);
  // The players' own share of the machine, which they take from the server they load.
  rusage own{};
  getrusage(RUSAGE_SELF, &own);
  const double ownCpu = static_cast<double>(own.ru_utime.tv_sec + own.ru_stime.tv_sec) +
                        static_cast<double>(own.ru_utime.tv_usec + own.ru_stime.tv_usec) / 1e6;
  std::printf("load-client: cpu=%.2fs peak-rss=%ldkB\n", ownCpu, own.ru_maxrss);
  const bool failed = lost > 0 || neverDealt > 0 || stalledHands > 0 || stalledWaiting > 0 ||
                      total.refusedPlays > 0 || total.unplayable > 0 || total.badPackets > 0;
  return failed ? 1 : 0;
}
