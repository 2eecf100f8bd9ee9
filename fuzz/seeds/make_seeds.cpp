// Writes the seed corpora of fuzz/corpus/ into the folder named on the command line:
// the client's from the recorded hand (what the server sent next at each phase's
// moment, and the table messages a hand may bring), the server's from what the client
// wrote in that hand, and the proxy's, command line's and INI reader's from the inputs
// of the unit tests. Run by hand when the harnesses' input layouts change:
//   build-fuzz/bin/fuzz-seeds fuzz/corpus
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/gbk.h"
#include "link/packet.h"
#include "recorded_game.h"
#include "server_input.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;
using namespace quorral::fuzz;

// Set once by main before any seed is written.
fs::path gOut;

// Each harness gets its own subfolder under gOut; a seed with the same name is written over.
void Write(const std::string& harness, const std::string& name, const Bytes& bytes) {
  const fs::path folder = gOut / harness;
  fs::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Copies the characters as bytes with no conversion, so a UTF-8 literal keeps its UTF-8 bytes.
Bytes Text8(const std::string& text) {
  return {text.begin(), text.end()};
}

void Append(Bytes& to, const Bytes& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// A server packet of the recorded session: its tag, a type, bytes set.
Bytes ServerPacket(std::uint8_t type,
                   std::initializer_list<std::pair<std::size_t, std::uint8_t>> set,
                   const Bytes& tagFrom) {
  // A zero-filled packet with the type at byte 3; bytes 260 and 261 are copied from a recorded
  // packet so the tag matches the session.
  Bytes packet(quorral::kPacketSize, 0);
  packet[3] = type;
  for (const auto& [offset, value] : set) packet[offset] = value;
  packet[260] = tagFrom[260];
  packet[261] = tagFrom[261];
  return packet;
}

void ClientSeeds(const RecordedGame& game) {
  for (int phase = 0; phase < kPhaseCount; ++phase) {
    // The recorded time at which this phase begins.
    const std::int64_t cut = game.phaseAt[static_cast<std::size_t>(phase)];
    // Stops at the first delivery later than the cut, counting from the start.
    std::size_t next = 0;
    while (next < game.deliveries.size() && game.deliveries[next].at <= cut) ++next;
    // What the server sent next, as it came, and once in reads that cut its packets.
    for (const std::uint8_t split : {0, 13}) {
      // The low three bits carry the phase; split 13 sets the high bits to 13, so the client
      // harness's first read is 272 - 13 * 8 = 168 bytes, and packets straddle reads.
      Bytes seed{static_cast<std::uint8_t>(phase | split << 3)};
      // Takes at most three deliveries after the cut.
      for (std::size_t i = next; i < game.deliveries.size() && i < next + 3; ++i)
        Append(seed, game.deliveries[i].bytes);
      Write("client_session", std::string(PhaseName(phase)) + (split ? "-split" : ""), seed);
    }
  }
  // Table messages a hand may bring, each at the mid-trick moment.
  const Bytes& tag = game.deliveries.front().bytes;
  Bytes chat = ServerPacket(19, {{6, 4}}, tag);
  const std::vector<std::uint8_t> text = quorral::gbk::encode(u"你好，出牌快点");
  // The GBK text goes in at offset 16, after the header bytes.
  std::copy(text.begin(), text.end(), chat.begin() + 16);
  Bytes quick = ServerPacket(19, {{5, 1}, {6, 8}, {9, 1}, {13, 1}, {15, 10}}, tag);
  const std::vector<std::pair<std::string, Bytes>> table = {
      {"chat-line", chat},
      {"quick-phrase", quick},
      {"player-quit", ServerPacket(16, {{6, 1}, {8, 1}, {10, 4}}, tag)},
      {"player-left", ServerPacket(21, {{16, 'c'}, {17, 'o'}, {18, '1'}}, tag)},
      {"table-closed", ServerPacket(22, {{16, 'x'}}, tag)},
      {"reconnect-reply", ServerPacket(29, {{15, 1}}, tag)},
  };
  for (const auto& [name, packet] : table) {
    // A split of 0 keeps the first read at the full 272 bytes.
    Bytes seed{static_cast<std::uint8_t>(kMidTrick)};
    Append(seed, packet);
    Write("client_session", name, seed);
  }
}

// The client's writes of the recorded hand after its login and ready step, as the
// server harness's steps on the first person's connection, with the time between them.
void ServerSeeds(const RecordedGame& game) {
  using namespace server_input;
  std::vector<TimedBytes> actions;
  // Only whole packets of each write are taken; a shorter remainder is skipped.
  for (const TimedBytes& sent : game.clientSends)
    for (std::size_t at = 0; at + quorral::kPacketSize <= sent.bytes.size();
         at += quorral::kPacketSize) {
      const std::uint8_t type = sent.bytes[at + 3];
      if (type == 18 || type == 16) continue;  // the harness logged in and readied already
      actions.push_back(
          {sent.at, Bytes(sent.bytes.begin() + static_cast<std::ptrdiff_t>(at),
                          sent.bytes.begin() + static_cast<std::ptrdiff_t>(at + kPacketBytes))});
    }
  // Builds one seed from the actions in [from, to), each as a wait step followed by a packet step.
  auto steps = [&](std::size_t from, std::size_t to) {
    Bytes seed;
    // Starting at the first action's own time means the first packet gets no wait.
    std::int64_t last = actions.empty() ? 0 : actions[from].at;
    for (std::size_t i = from; i < to && i < actions.size(); ++i) {
      // The gap is counted in kWaitUnitMs units and written as wait steps of at most 255 units
      // each; a gap of 300 units becomes 255 and then 45.
      for (std::int64_t wait = (actions[i].at - last) / kWaitUnitMs; wait > 0; wait -= 255)
        Append(seed, {kWait, static_cast<std::uint8_t>(std::min<std::int64_t>(wait, 255))});
      last = actions[i].at;
      // A packet step with connection index 0, which is the first person's connection.
      seed.push_back(kPacket);
      Append(seed, actions[i].bytes);
    }
    return seed;
  };
  Write("server_session", "whole-hand", steps(0, actions.size()));
  // Each part holds at most eight actions: part-0 holds 0..7 and part-1 holds 8..15.
  for (std::size_t from = 0; from < actions.size(); from += 8)
    Write("server_session", "part-" + std::to_string(from / 8), steps(from, from + 8));
  // The unlogged connection: a login, a reconnect for seat 0's tag, a chat line; and a
  // person hanging up and a new connection.
  if (!actions.empty()) {
    Bytes login(kPacketBytes, 0);
    login[3] = 18;
    Append(login, {});
    const Bytes name = Text8("p9");
    std::copy(name.begin(), name.end(), login.begin() + 16);
    // Connection index 2 is the third one the server harness opens, the one without a login.
    Bytes seed{static_cast<std::uint8_t>(kPacket | 2 << 2)};
    Append(seed, login);
    // A copy of the login with type 28, name "p0" and the first action's tag bytes.
    Bytes reconnect = login;
    reconnect[3] = 28;
    reconnect[16] = 'p';
    reconnect[17] = '0';
    reconnect[260] = actions.front().bytes[260];
    reconnect[261] = actions.front().bytes[261];
    // An even value after the shift means a hang-up, and the zero bits above it choose open_[0],
    // seat 0's connection.
    seed.push_back(kLink | 0 << 2);  // the first person hangs up
    // With the first connection erased, index 1 now names the connection that was third, the one
    // without a login.
    seed.push_back(kPacket | 1 << 2);
    Append(seed, reconnect);
    Bytes chat(kPacketBytes, 0);
    chat[3] = 19;
    const Bytes said = Text8("hello there");
    std::copy(said.begin(), said.end(), chat.begin() + 16);
    // Index 0 now names seat 1's connection, as long as nothing else has closed.
    seed.push_back(kPacket | 0 << 2);
    Append(seed, chat);
    // An odd value after the shift opens a new connection; then comes a wait of 200 units.
    Append(seed, {kLink | 1 << 2, kWait, 200});
    Write("server_session", "links", seed);
    Bytes pieces;
    // Pieces of 63 bytes, the largest the harness allows, since it takes the length byte modulo
    // 64.
    for (std::size_t at = 0; at < kPacketBytes; at += 63) {
      const std::size_t length = std::min<std::size_t>(63, kPacketBytes - at);
      Append(pieces, {kPiece, static_cast<std::uint8_t>(length)});
      pieces.insert(pieces.end(), actions.front().bytes.begin() + static_cast<std::ptrdiff_t>(at),
                    actions.front().bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
    }
    Write("server_session", "pieces", pieces);
  }
}

// A proxy's replies in pieces: a length byte (one less than the piece's) and the bytes.
Bytes ProxyReplies(std::uint8_t choice, const std::vector<Bytes>& pieces) {
  // The low bit chooses the proxy: 0 uses a user name and password, 1 uses none.
  Bytes seed{choice};
  for (const Bytes& piece : pieces) {
    seed.push_back(static_cast<std::uint8_t>(piece.size() - 1));
    Append(seed, piece);
  }
  return seed;
}

void ProxySeeds(const RecordedGame& game) {
  // SOCKS5 method choices (0x02 user name and password, 0x00 none) and a sub-negotiation reply of
  // version 1 with status 0.
  const Bytes choosePassword{0x05, 0x02}, chooseNone{0x05, 0x00}, authOk{0x01, 0x00};
  // A success reply: version, status, reserved, address type 1 (IPv4), four address bytes, then
  // the two port bytes.
  const Bytes connectOk{0x05, 0x00, 0x00, 0x01, 127, 0, 0, 1, 0x9C, 0x40};
  // Address type 3 is a domain name, preceded by its length of 9, the number of characters in
  // "localhost".
  const Bytes connectName{0x05, 0x00, 0x00, 0x03, 9,   'l', 'o',  'c',
                          'a',  'l',  'h',  'o',  's', 't', 0x9C, 0x40};
  // Address type 4 is followed by 16 address bytes and 2 port bytes, all zero.
  Bytes connectSix{0x05, 0x00, 0x00, 0x04};
  connectSix.resize(4 + 16 + 2, 0);
  Write("proxy_handshake", "password", ProxyReplies(0, {choosePassword, authOk, connectOk}));
  // The password replies in pieces of one to three bytes, so every field is cut across reads.
  Write("proxy_handshake", "password-in-bytes",
        ProxyReplies(0, {{0x05},
                         {0x02},
                         {0x01},
                         {0x00},
                         {0x05, 0x00, 0x00},
                         {0x01, 127, 0, 0},
                         {1, 0x9C, 0x40}}));
  Write("proxy_handshake", "no-auth", ProxyReplies(1, {chooseNone, connectOk}));
  Write("proxy_handshake", "host-name-reply", ProxyReplies(1, {chooseNone, connectName}));
  // The cut at 11 splits the IPv6 address across two pieces.
  Write("proxy_handshake", "ipv6-reply",
        ProxyReplies(1, {chooseNone,
                         {connectSix.begin(), connectSix.begin() + 11},
                         {connectSix.begin() + 11, connectSix.end()}}));
  // 0xFF is the SOCKS5 answer meaning that no offered method is acceptable.
  Write("proxy_handshake", "refused-method", ProxyReplies(0, {{0x05, 0xFF}}));
  // A non-zero status refuses the user name and password.
  Write("proxy_handshake", "refused-auth", ProxyReplies(0, {choosePassword, {0x01, 0x01}}));
  Write("proxy_handshake", "refused-connect",
        ProxyReplies(1, {chooseNone, {0x05, 0x05, 0x00, 0x01, 0, 0, 0, 0, 0, 0}}));
  // The tunnel, then the server's first packets behind the CONNECT reply.
  std::vector<Bytes> tunnel{chooseNone, connectOk};
  // Up to 272 bytes of the first recorded delivery follow the tunnel, in 16-byte pieces, the
  // largest the harness takes.
  const Bytes& first = game.deliveries.front().bytes;
  for (std::size_t at = 0; at < first.size() && at < 272; at += 16)
    tunnel.emplace_back(
        first.begin() + static_cast<std::ptrdiff_t>(at),
        first.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(at + 16, first.size())));
  Write("proxy_handshake", "tunnel-then-login-reply", ProxyReplies(1, tunnel));
}

void CommandLineSeeds() {
  const std::vector<std::pair<std::string, std::string>> lines = {
      {"player", "alice$s3cret-token$127.0.0.1$24680$Quorral 1号房$0$$0$$$0$$$"},
      {"spectator", "bob$pw$10.1.2.3$3000$看台$42"},
      {"proxy", "u$v$1.2.3.4$5$room$5$proxy.local$1080$puser$ppass$1$Lobby$Caption$"},
      {"custom-lobby", "alice$pw$127.0.0.1$24680$room$0$$0$$$1$Other Lobby$My Table$"},
      {"unknown-proxy-type", "alice$pw$127.0.0.1$24680$room$3$$0$$$0$$$"},
      {"port-too-large", "alice$pw$127.0.0.1$70000$room$0$$0$$$0$$$"},
      {"flag-not-a-number", "alice$pw$127.0.0.1$24680$room$0$$0$$$x$$$"},
      {"spectator-tail", "alice$pw$127.0.0.1$24680$room$12a"},
      {"name-beyond-a-byte", "阿丽$pw$127.0.0.1$24680$room$0$$0$$$0$$$"},
      {"empty", ""},
  };
  for (const auto& [name, line] : lines) {
    // A first byte of 0 is even, so the harness reads the line as UTF-8; because it is not 0xFF,
    // the harness only parses it.
    Bytes seed{0};
    Append(seed, Text8(line));
    Write("command_line", name, seed);
  }
  // The player's line as UTF-16 units.
  Bytes wide{1};
  // Each unit is written low byte first, matching the harness's data[at] | data[at + 1] << 8; the
  // leading 1 is odd, which selects UTF-16.
  for (const char16_t unit : std::u16string(u"alice$pw$127.0.0.1$24680$房$0$$0$$$0$$$"))
    Append(wide, {static_cast<std::uint8_t>(unit & 0xFF), static_cast<std::uint8_t>(unit >> 8)});
  Write("command_line", "utf16-player", wide);
}

void IniSeeds() {
  auto gbk = [](const std::u16string& text) { return quorral::gbk::encode(text); };
  auto seed = [](const std::string& section, const std::string& key, Bytes file) {
    // The harness takes each length modulo 16, so every name must stay under 16 bytes; "count( 0
    // )( 0 )" is 15.
    Bytes out{static_cast<std::uint8_t>(section.size()), static_cast<std::uint8_t>(key.size())};
    Append(out, Text8(section));
    Append(out, Text8(key));
    Append(out, file);
    return out;
  };
  Write("ini_file", "chat", seed("chat", "num", Text8("[Chat]\r\nNum=3\r\n[chat1]\r\nnum=5\r\n")));
  Write("ini_file", "comments", seed("a", "x", Text8("; made by hand\n[a]\nx=1\n\n[b]\ny=2\n")));
  Write("ini_file", "repeated", seed("A", "X", Text8("[a]\nx=1\nx=2\n[a]\nx=3\ny=4\n")));
  Write("ini_file", "spaced",
        seed("chat", "spaced", Text8("[chat]\nnum=3\nempty=\nspaced =  two words  \n; num=9\n")));
  Write("ini_file", "lone-cr", seed("b", "x", Text8("[a]\rx=1\r[b]\rx=2\r")));
  Write("ini_file", "cut-header", seed("juNu", "x", Text8("[a]\nx=1\n[juNu")));
  // A value in GBK after an ASCII section and key.
  Bytes record = Text8("[juNum:1]\r\ncount( 0 )=2\r\ncount( 0 )( 0 )=");
  Append(record, gbk(u"甲乙"));
  Append(record, Text8("\r\n"));
  Write("ini_file", "hand-record", seed("juNum:1", "count( 0 )( 0 )", record));
  Bytes damaged = Text8("[a]\nx=");
  // Bytes placed around the value so that GBK sequences are cut short or invalid.
  Append(damaged, {0x81, 0x20, 0xFF, 0xD6, '\n', 'y', '=', 0xD6});
  Write("ini_file", "damaged-gbk", seed("a", "y", damaged));
  // An empty file, so the key is written into a file with no sections.
  Write("ini_file", "no-file", seed("new", "key", {}));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz-seeds CORPUS-FOLDER\n");
    return 2;
  }
  gOut = argv[1];
  const RecordedGame& game = TheRecordedGame();
  ClientSeeds(game);
  ServerSeeds(game);
  ProxySeeds(game);
  CommandLineSeeds();
  IniSeeds();
  // Prints each phase's moment and the counts as a check on the recording.
  for (int phase = 0; phase < kPhaseCount; ++phase)
    std::printf("%-10s at %lld ms\n", PhaseName(phase),
                static_cast<long long>(game.phaseAt[static_cast<std::size_t>(phase)]));
  std::printf("%zu deliveries, %zu client writes\n", game.deliveries.size(),
              game.clientSends.size());
  return 0;
}
