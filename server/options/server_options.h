#pragma once
// The command line: what the server is started with, parsed from its
// arguments.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "computer/computer_player.h"
#include "fault_plan.h"
#include "game/deck.h"

namespace quorral::server {

// Test modes that answer every login with one refusal and hang up, so the
// client's refusal paths can be driven end to end.
enum class RefuseMode { None, Verify, NoGame };

inline constexpr std::uint16_t kDefaultPort = 24680;
inline constexpr std::uint64_t kDefaultSeed = 1;
inline constexpr int kMaxReconnectGraceS = 3600;
inline constexpr std::string_view kDefaultServerName = "main";
// Table ids are "NAME-N" and at most 24 bytes.
inline constexpr std::size_t kServerNameMaxBytes = 16;
inline constexpr int kMaxTables = 1000;
inline constexpr std::int64_t kMaxStake = 1'000'000;

struct ServerOptions {
  std::string host = "127.0.0.1";
  bool allowRemote = false;
  // 0 asks the system for a free port; the start-up line names it.
  std::uint16_t port = kDefaultPort;
  std::uint8_t autoThreshold = 3;
  std::string adUrl;
  RefuseMode refuse = RefuseMode::None;
  bool quiet = false;
  // Seed of the session tags, the shuffle and the computer players' profiles
  // and talk. The program takes one from the clock when --seed is not given
  // (see ParsedOptions::seedGiven); in-process tests keep this fixed one.
  std::uint64_t seed = kDefaultSeed;
  bool dumpLoginHex = false;

  // Seats 0..people-1 are for people; computer players take the others.
  // 0: the headless table, with no network.
  int people = 1;
  // With people 0: how many hands to play; 0 plays on until killed.
  int hands = 0;
  // How long a computer player takes for each move.
  std::int64_t computerDelayMs = 1000;
  computer::CallStyle computerCalls = computer::CallStyle::Judgement;
  // Computer players now and then say a quick phrase.
  bool computerChat = true;
  // The deal of every hand, read from --deal-file; else the seeded shuffle.
  std::optional<game::Deck> deck;
  std::string dealFile;
  // Start as if a hand had been played already, with this dealer: the
  // first hand then has a dealer from the start and a counter round.
  std::optional<int> startDealer;

  // How long a person whose connection dropped during a hand may take to
  // come back with a reconnect request before it counts as a quit. The
  // client retries for about 66 s after it notices the loss.
  int reconnectGraceS = 90;
  // The coins every person starts with at the practice table (a club
  // table takes them from the account store).
  std::int64_t personCoins = 20'000;
  // Coins per level won or lost.
  std::int64_t stake = 100;

  // Club mode, on with --secret-file: every login's verification string
  // must be a table token signed with the secret in this file, naming the
  // login's account and one of this server's tables; accounts and tables
  // live in the store at `db` (empty: the default SQLite file). Without it
  // the server runs the practice table: one table, nothing checked, on
  // loopback unless --allow-remote.
  std::string secretFile;
  std::string db;
  std::string serverName = std::string(kDefaultServerName);
  // Tables opened at start, "NAME-1" .. "NAME-N".
  int tables = 1;
  // Where players reach this server, for the lobby; empty: the listening
  // address.
  std::string publicAddress;
  bool clubMode() const { return !secretFile.empty(); }
  // Test mode, club only: die at a random step of a settlement's
  // transaction, drawn from this seed (the crash tests of the settlements).
  std::optional<std::uint64_t> settlementCrashSeed;
  // Fault injection for tests, each fired once.
  std::vector<session::FaultPlan> faults;
  // Test mode: the Nth play a person sends (counted from 1 over the server's
  // life) is refused whatever it is, as if the judge had found it illegal.
  int refusePlay = 0;
};

struct ParsedOptions {
  enum class Outcome { Run, Help, Error };

  Outcome outcome = Outcome::Run;
  ServerOptions options;
  // --seed was given. Without it every session would deal the same cards,
  // so the program seeds from the clock and names the seed in its log.
  bool seedGiven = false;
  // For Outcome::Error: one line saying what is wrong, naming the option.
  std::string error;
};

// The arguments without the program name. Accepts "--name value" and
// "--name=value".
ParsedOptions parseServerOptions(std::span<const std::string_view> args);

std::string serverUsage();

// A seed for a run that was given none: different from run to run, and
// printed so that the run's deals can be had again with --seed.
std::uint64_t seedFromClock();

// Loopback only: 127.0.0.0/8, ::1 and ::ffff:127.x.y.z. The server holds no
// real accounts, so it is not put on a network by accident.
bool isLoopbackAddress(std::string_view host);

}  // namespace quorral::server
