// quorral-load: many headless players at once against running servers, for load figures.
// Each speaks the wire protocol as the table client does at its simplest: it logs in,
// says ready, reports every deal shown and says ready again after each settlement; the
// server's clocks call, bury and play for it. At the end it prints what each connection
// went through and exits 1 when a player was lost (its connection closed, a login refused
// or never answered) or received no deal.
//
//   quorral-load --ports 4001,4002 --per-port 4 --clients 8 --seconds 60
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kPacketSize = 272;
using Packet = std::array<std::uint8_t, kPacketSize>;

struct Player {
  int fd = -1;
  std::string name;
  std::vector<std::uint8_t> pending;  // bytes of a packet still arriving
  std::uint8_t seat = 0;
  std::uint8_t tag[2] = {0, 0};
  bool loggedIn = false;
  bool refused = false;
  bool lost = false;
  int deals = 0;
  int settled = 0;
  long packets = 0;
};

bool sendPacket(Player& player, std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes,
                std::string_view text = {}) {
  Packet packet{};
  for (const auto& [offset, value] : bytes) packet[offset] = value;
  std::memcpy(packet.data() + 16, text.data(), std::min<std::size_t>(text.size(), 16));
  if (player.loggedIn) std::memcpy(packet.data() + 260, player.tag, 2);
  return write(player.fd, packet.data(), packet.size()) == static_cast<ssize_t>(packet.size());
}

void handle(Player& player, const Packet& packet) {
  ++player.packets;
  std::memcpy(player.tag, packet.data() + 260, 2);
  switch (packet[3]) {
    case 18:  // the login's answer
      if (packet[15] != 1) {
        player.refused = true;
        return;
      }
      player.loggedIn = true;
      player.seat = packet[6];
      sendPacket(player, {{3, 16}, {6, player.seat}, {15, 1}});  // ready
      break;
    case 1:  // the deal: shown at once
      ++player.deals;
      sendPacket(player, {{3, 2}, {6, player.seat}, {8, 3}});
      break;
    case 9:  // the settlement: ready for the next hand
      ++player.settled;
      sendPacket(player, {{3, 16}, {6, player.seat}, {15, 1}});
      break;
    case 22:  // the table closed
      player.lost = true;
      break;
    default: break;
  }
}

std::vector<int> parsePorts(const char* text) {
  std::vector<int> ports;
  for (const char* p = text; *p != 0;) {
    ports.push_back(std::atoi(p));
    const char* comma = std::strchr(p, ',');
    if (comma == nullptr) break;
    p = comma + 1;
  }
  return ports;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> ports;
  int perPort = 4;
  int clients = 0;
  int seconds = 60;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view option = argv[i];
    if (option == "--ports")
      ports = parsePorts(argv[i + 1]);
    else if (option == "--per-port")
      perPort = std::atoi(argv[i + 1]);
    else if (option == "--clients")
      clients = std::atoi(argv[i + 1]);
    else if (option == "--seconds")
      seconds = std::atoi(argv[i + 1]);
  }
  if (ports.empty() || perPort <= 0 || clients <= 0 ||
      static_cast<std::size_t>(clients) > ports.size() * static_cast<std::size_t>(perPort)) {
    std::fprintf(stderr,
                 "usage: quorral-load --ports P,... --per-port N --clients N --seconds S\n");
    return 2;
  }

  std::vector<Player> players(static_cast<std::size_t>(clients));
  for (int i = 0; i < clients; ++i) {
    Player& player = players[static_cast<std::size_t>(i)];
    player.name = "load" + std::to_string(i);
    player.fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port =
        htons(static_cast<std::uint16_t>(ports[static_cast<std::size_t>(i / perPort)]));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (player.fd < 0 ||
        connect(player.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        !sendPacket(player, {{3, 18}, {32, 'x'}}, player.name)) {
      player.lost = true;
    }
  }

  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  std::vector<pollfd> fds(players.size());
  while (std::chrono::steady_clock::now() < end) {
    for (std::size_t i = 0; i < players.size(); ++i)
      fds[i] = {players[i].lost ? -1 : players[i].fd, POLLIN, 0};
    if (poll(fds.data(), fds.size(), 100) <= 0) continue;
    for (std::size_t i = 0; i < players.size(); ++i) {
      Player& player = players[i];
      if (fds[i].revents == 0) continue;
      std::uint8_t buffer[8192];
      const ssize_t n = read(player.fd, buffer, sizeof buffer);
      if (n <= 0) {
        player.lost = true;
        continue;
      }
      player.pending.insert(player.pending.end(), buffer, buffer + n);
      std::size_t at = 0;
      for (; player.pending.size() - at >= kPacketSize; at += kPacketSize) {
        Packet packet;
        std::memcpy(packet.data(), player.pending.data() + at, kPacketSize);
        handle(player, packet);
      }
      player.pending.erase(player.pending.begin(), player.pending.begin() + static_cast<long>(at));
    }
  }

  int loggedIn = 0, lost = 0, dealt = 0, settled = 0;
  long packets = 0;
  for (const Player& player : players) {
    loggedIn += player.loggedIn;
    lost += player.lost || player.refused || !player.loggedIn;
    dealt += player.deals > 0;
    settled += player.settled;
    packets += player.packets;
    if (player.lost || player.refused || !player.loggedIn || player.deals == 0)
      std::printf("player %s: logged-in=%d refused=%d lost=%d deals=%d packets=%ld\n",
                  player.name.c_str(), player.loggedIn, player.refused, player.lost, player.deals,
                  player.packets);
    close(player.fd);
  }
  std::printf("clients=%d logged-in=%d lost=%d dealt=%d hands-settled=%d packets=%ld seconds=%d\n",
              clients, loggedIn, lost, dealt, settled, packets, seconds);
  return lost == 0 && dealt == clients ? 0 : 1;
}
