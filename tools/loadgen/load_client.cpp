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

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "link/messages.h"
#include "link/packet.h"

namespace {

using quorral::kPacketSize;
using quorral::Packet;
namespace wire = quorral::wire;

struct Player {
  int fd = -1;
  std::string name;
  std::vector<std::uint8_t> pending;  // bytes of a packet still arriving
  std::uint8_t seat = 0;
  std::uint16_t tag = 0;
  bool loggedIn = false;
  bool refused = false;
  bool lost = false;
  int deals = 0;
  int settled = 0;
  long packets = 0;
};

// The packets come from the client's own message table, so the offsets are the client's.
bool sendPacket(Player& player, Packet packet) {
  packet.setU16(quorral::kSessionTag, player.tag);
  const auto bytes = packet.bytes();
  return write(player.fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

bool sendReady(Player& player) {
  return sendPacket(player, wire::ReadyLeaveOut{.seatMask = player.seat, .ready = true}.encode());
}

bool sendLogin(Player& player) {
  return sendPacket(player, wire::encodeLogin({player.name.begin(), player.name.end()}, {'x'}));
}

void handle(Player& player, const Packet& packet) {
  ++player.packets;
  player.tag = packet.u16(quorral::kSessionTag);
  switch (static_cast<wire::Received>(packet.type())) {
    case wire::Received::LoginReply:
      if (wire::LoginReply::decode(packet).result != wire::LoginReply::Accepted) {
        player.refused = true;
        return;
      }
      player.loggedIn = true;
      break;
    case wire::Received::PlayerInfo:
      // The first one names the player's own seat, as it does for the table client; ready
      // goes once that is known.
      if (player.seat != 0) break;
      player.seat = wire::PlayerInfo::decode(packet).receiver;
      sendReady(player);
      break;
    case wire::Received::Deal:  // shown at once
      ++player.deals;
      sendPacket(player,
                 wire::TrumpCallOut{.seatMask = player.seat, .subKind = wire::TrumpCall::RoundOver}
                     .encode());
      break;
    case wire::Received::HandResult:  // ready for the next hand
      ++player.settled;
      sendReady(player);
      break;
    case wire::Received::TableClosed: player.lost = true; break;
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
        !sendLogin(player)) {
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
        handle(player, Packet({player.pending.data() + at, kPacketSize}));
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
