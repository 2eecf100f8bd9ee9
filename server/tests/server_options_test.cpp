/*
 * Tests parseServerOptions, which turns command-line words into a ParsedOptions carrying an
 * outcome (Run, Error or Help), the ServerOptions read, an error text and whether a seed was
 * given. Options are read both as a separate value word and as --name=value. The cases cover the
 * defaults, a host check that keeps listening to loopback unless --allow-remote or a secret file
 * is given, club options that need --secret-file, fault plans, and a deal file written to a
 * temporary path. Error cases check only that the message contains a telling fragment.
 */
#include "server_options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace quorral::server {
namespace {

// A thin wrapper, so cases can pass braced lists of string_view straight in.
ParsedOptions parse(const std::vector<std::string_view>& args) {
  return parseServerOptions(args);
}

// Joins the words for failure messages; the trailing space separates them from the "-> " printed
// after.
std::string joined(const std::vector<std::string_view>& args) {
  std::string out;
  for (std::string_view a : args) out += std::string(a) + ' ';
  return out;
}

TEST(ServerOptions, DefaultsListenOnLoopback) {
  const ParsedOptions parsed = parse({});
  ASSERT_EQ(parsed.outcome, ParsedOptions::Outcome::Run);
  EXPECT_EQ(parsed.options.host, "127.0.0.1");
  EXPECT_EQ(parsed.options.port, 24680);
  EXPECT_EQ(parsed.options.autoThreshold, 3);
  // The ad URL is empty unless one is given.
  EXPECT_EQ(parsed.options.adUrl, "");
  EXPECT_EQ(parsed.options.refuse, RefuseMode::None);
  EXPECT_FALSE(parsed.options.quiet);
  EXPECT_FALSE(parsed.options.dumpLoginHex);
  // Without --seed, seedGiven stays false and seed is not to be read.
  EXPECT_FALSE(parsed.seedGiven) << "the program then seeds from the clock";
}

TEST(ServerOptions, ReadsEveryOption) {
  // A 19-character prefix plus 80 letters gives 99 characters, the longest ad URL accepted; the
  // 100-character one in ErrorsNameTheProblem is refused.
  const std::string longestUrl = "http://ads.example/" + std::string(80, 'a');
  // Separate-word and --name=value forms are mixed; port 0 and threshold 0 are at the bottom of
  // their ranges, and 256 for the threshold is refused below.
  const ParsedOptions parsed = parse({"--host", "::1", "--port=0", "--auto-threshold", "0",
                                      "--ad-url", longestUrl, "--refuse", "nogame", "--quiet",
                                      "--seed", "18446744073709551615", "--dump-login-hex"});
  ASSERT_EQ(parsed.outcome, ParsedOptions::Outcome::Run) << parsed.error;
  EXPECT_EQ(parsed.options.host, "::1");
  EXPECT_EQ(parsed.options.port, 0);
  EXPECT_EQ(parsed.options.autoThreshold, 0);
  EXPECT_EQ(parsed.options.adUrl, longestUrl);
  EXPECT_EQ(parsed.options.refuse, RefuseMode::NoGame);
  EXPECT_TRUE(parsed.options.quiet);
  // The seed is 2^64 - 1, the largest uint64, and must be read without overflow.
  EXPECT_EQ(parsed.options.seed, 18446744073709551615ull);
  EXPECT_TRUE(parsed.seedGiven);
  EXPECT_TRUE(parsed.options.dumpLoginHex);
}

TEST(ServerOptions, ReadsTheClubOptions) {
  const ParsedOptions defaults = parse({});
  // Club mode follows from a secret file being given; without one the defaults stay on the
  // practice table.
  EXPECT_FALSE(defaults.options.clubMode()) << "the practice table unless a secret is given";
  EXPECT_EQ(defaults.options.stake, 100);

  // --people 4 is accepted with a secret file, while --people 0 with one is refused among the
  // error cases.
  const ParsedOptions parsed =
      parse({"--secret-file", "/etc/quorral/table-secret", "--db", "postgresql:///club",
             "--server-name", "east", "--tables", "250", "--public-address", "10.0.0.5:24680",
             "--stake", "500", "--people", "4"});
  ASSERT_EQ(parsed.outcome, ParsedOptions::Outcome::Run) << parsed.error;
  EXPECT_TRUE(parsed.options.clubMode());
  EXPECT_EQ(parsed.options.secretFile, "/etc/quorral/table-secret");
  EXPECT_EQ(parsed.options.db, "postgresql:///club");
  EXPECT_EQ(parsed.options.serverName, "east");
  EXPECT_EQ(parsed.options.tables, 250);
  EXPECT_EQ(parsed.options.publicAddress, "10.0.0.5:24680");
  EXPECT_EQ(parsed.options.stake, 500);
}

TEST(ServerOptions, ReadsTheLeavingAndFaultOptions) {
  const ParsedOptions defaults = parse({});
  // The reconnect grace defaults to 90 seconds, and 0 is accepted to turn it off.
  EXPECT_EQ(defaults.options.reconnectGraceS, 90) << "the client retries for about 66 s";
  EXPECT_EQ(defaults.options.personCoins, 20'000);
  EXPECT_TRUE(defaults.options.faults.empty());

  // Faults come in both forms and keep their given order; a stall without a number and any close
  // or reset get 10 seconds in the plan.
  const ParsedOptions parsed =
      parse({"--reconnect-grace-s", "0", "--person-coins", "1199", "--fault", "trick:reset",
             "--fault=kitty:stall:25", "--fault", "end:close", "--fault", "calling:stall"});
  ASSERT_EQ(parsed.outcome, ParsedOptions::Outcome::Run) << parsed.error;
  EXPECT_EQ(parsed.options.reconnectGraceS, 0);
  EXPECT_EQ(parsed.options.personCoins, 1199);
  using session::FaultKind;
  using session::FaultPhase;
  // The third field is the seconds; only the stall given 25 differs from the 10 every other plan
  // gets.
  const std::vector<session::FaultPlan> expected{
      {FaultPhase::Trick, FaultKind::Reset, 10},
      {FaultPhase::Kitty, FaultKind::Stall, 25},
      {FaultPhase::End, FaultKind::Close, 10},
      {FaultPhase::Calling, FaultKind::Stall, 10},
  };
  EXPECT_EQ(parsed.options.faults, expected);
}

TEST(ServerOptions, HostChecks) {
  struct Case {
    std::vector<std::string_view> args;
    bool accepted;
  };
  // Loopback forms are accepted alone: 127/8, localhost and the IPv4-mapped loopback. Other hosts
  // need --allow-remote, in either order, which still refuses a name other than localhost. With
  // --secret-file any address passes.
  const std::vector<Case> cases{
      {{"--host", "127.0.0.1"}, true},
      {{"--host", "127.45.6.7"}, true},
      {{"--host", "localhost"}, true},
      {{"--host", "::ffff:127.0.0.1"}, true},
      {{"--host", "10.0.0.1"}, false},
      {{"--host", "0.0.0.0"}, false},
      {{"--host", "::"}, false},
      {{"--host", "128.0.0.1"}, false},
      {{"--host", "example.com"}, false},
      {{"--host", "0.0.0.0", "--allow-remote"}, true},
      {{"--allow-remote", "--host", "192.168.1.4"}, true},
      {{"--allow-remote", "--host", "example.com"}, false},
      // A club server checks every login's token.
      {{"--secret-file", "s", "--host", "0.0.0.0"}, true},
  };
  for (const Case& c : cases) {
    const ParsedOptions parsed = parse(c.args);
    EXPECT_EQ(parsed.outcome == ParsedOptions::Outcome::Run, c.accepted)
        << joined(c.args) << "-> " << parsed.error;
  }
}

TEST(ServerOptions, ErrorsNameTheProblem) {
  struct Case {
    std::vector<std::string_view> args;
    std::string errorPart;
  };
  const std::string longUrl(100, 'u');
  // The port must be 0 to 65535 written in plain digits, with no sign, no trailing text and no
  // empty value; a missing value gets its own message.
  const std::vector<Case> cases{
      {{"--port", "abc"}, "--port"},
      {{"--port", "65536"}, "--port"},
      {{"--port", "-1"}, "--port"},
      {{"--port", "+5"}, "--port"},
      {{"--port", "80x"}, "--port"},
      {{"--port="}, "--port"},
      {{"--port"}, "--port needs a value"},
      {{"--auto-threshold", "256"}, "--auto-threshold"},
      {{"--host", "10.1.2.3"}, "--allow-remote"},
      {{"--ad-url", longUrl}, "at most 99"},
      {{"--ad-url", "http://x/\xe4\xb8\xad"}, "ASCII"},
      {{"--refuse", "maybe"}, "verify or nogame"},
      {{"--seed", "-3"}, "--seed"},
      {{"--quiet=yes"}, "takes no value"},
      {{"--verbose"}, "unknown option --verbose"},
      {{"stray"}, "unknown option stray"},
      {{"--people", "5"}, "--people must be a number from 0 to 4"},
      {{"--computer-delay-ms", "-1"}, "--computer-delay-ms"},
      {{"--computer-calls", "always"}, "judgement, never or first-chance"},
      {{"--computer-chat", "yes"}, "--computer-chat takes on or off"},
      {{"--start-dealer", "4"}, "--start-dealer must be a seat"},
      {{"--hands", "3"}, "give --people 0 with it"},
      {{"--people", "0", "--hands", "-1"}, "--hands must be a non-negative"},
      {{"--deal-file", "/nonexistent/deal.txt"}, "cannot read \"/nonexistent/deal.txt\""},
      {{"--reconnect-grace-s", "3601"}, "--reconnect-grace-s must be a number from 0 to 3600"},
      {{"--person-coins", "-5"}, "--person-coins must be a non-negative"},
      {{"--fault", "lunch:close"}, "the phase must be deal, calling, kitty, trick or end"},
      {{"--fault", "deal:explode"}, "the kind must be close, reset or stall"},
      {{"--fault", "deal"}, "the kind must be"},
      {{"--fault", "deal:close:5"}, "only a stall takes seconds"},
      {{"--fault", "deal:stall:0"}, "a stall lasts 1 to 600 seconds"},
      {{"--fault", "deal:stall:x"}, "a stall lasts 1 to 600 seconds"},
      {{"--fault", "deal:stall:"}, "a stall lasts"},
      {{"--fault", "deal:close:"}, "only a stall takes seconds"},
      {{"--db", "x.sqlite"}, "--db is for club mode: give --secret-file"},
      {{"--tables", "3"}, "--tables is for club mode"},
      {{"--server-name", "east"}, "--server-name is for club mode"},
      {{"--public-address", "h:1"}, "--public-address is for club mode"},
      {{"--secret-file", "s", "--people", "0"}, "not with --secret-file"},
      {{"--secret-file", "s", "--refuse", "verify"}, "--refuse is for the practice table"},
      {{"--secret-file", "s", "--tables", "1001"}, "--tables must be a number from 0 to 1000"},
      {{"--secret-file", "s", "--server-name", "east wing"}, "--server-name must be 1 to 16"},
      {{"--secret-file", "s", "--server-name", "aaaaaaaaaaaaaaaaa"}, "--server-name must be"},
      {{"--secret-file", "s", "--public-address", "host"}, "--public-address must be HOST:PORT"},
      {{"--secret-file", "s", "--public-address", "host:99999"}, "HOST:PORT"},
      {{"--stake", "0"}, "--stake must be a number from 1"},
  };
  // Each case must end in Error and its message must contain errorPart.
  for (const Case& c : cases) {
    const ParsedOptions parsed = parse(c.args);
    EXPECT_EQ(parsed.outcome, ParsedOptions::Outcome::Error) << joined(c.args);
    EXPECT_NE(parsed.error.find(c.errorPart), std::string::npos)
        << joined(c.args) << "-> " << parsed.error;
  }
}

TEST(ServerOptions, ReadsTheTableScriptOptions) {
  // TempDir gives a writable directory; the file is written twice and removed at the end.
  const std::string path = testing::TempDir() + "quorral-deal.txt";
  const auto write = [&](const std::string& text) { std::ofstream(path, std::ios::trunc) << text; };
  // Four seat lines of 12 cards and a kitty of 6 make 54 cards in all.
  write(
      "seat0: 2h SJ BJ 3s 4s 5s 6s 7s 8s 9s 10s Js\n"
      "seat1: 2d 3d 4d 5d 6d 7d 8d 9d 10d Jd Qd Kd\n"
      "seat2: 2c 3c 4c 5c 6c 8c 9c 10c Jc Qc Kc Ac\n"
      "seat3: 2s Qs Ks As 3h 4h 5h 6h 7h 8h 9h 10h\n"
      "kitty: Ad Jh Qh 7c Kh Ah\n");
  const ParsedOptions parsed =
      parse({"--people", "2", "--computer-delay-ms=0", "--computer-calls", "first-chance",
             "--computer-chat=off", "--start-dealer", "3", "--deal-file", path});
  ASSERT_EQ(parsed.outcome, ParsedOptions::Outcome::Run) << parsed.error;
  EXPECT_EQ(parsed.options.people, 2);
  EXPECT_EQ(parsed.options.computerDelayMs, 0);
  EXPECT_EQ(parsed.options.computerCalls, computer::CallStyle::FirstChance);
  EXPECT_FALSE(parsed.options.computerChat);
  EXPECT_EQ(parsed.options.startDealer, 3);
  ASSERT_TRUE(parsed.options.deck);
  // The deck keeps the file's order, so its first entry is seat0's first card.
  EXPECT_EQ((*parsed.options.deck)[0], 26) << "the 2 of hearts is dealt first";

  // --hands is only accepted together with --people 0, as an error case shows.
  const ParsedOptions headless = parse({"--hands", "7", "--people", "0"});
  ASSERT_EQ(headless.outcome, ParsedOptions::Outcome::Run) << headless.error;
  EXPECT_EQ(headless.options.hands, 7);

  const ParsedOptions defaults = parse({});
  EXPECT_EQ(defaults.options.people, 1);
  EXPECT_EQ(defaults.options.hands, 0);
  EXPECT_EQ(defaults.options.computerCalls, computer::CallStyle::Judgement);
  EXPECT_TRUE(defaults.options.computerChat);
  EXPECT_FALSE(defaults.options.deck);

  // A seat line with one card is refused; the message names the option, the path, the file line
  // and the seat's card count.
  write("seat0: 2h\n");
  const ParsedOptions broken = parse({"--deal-file", path});
  EXPECT_EQ(broken.outcome, ParsedOptions::Outcome::Error);
  EXPECT_NE(broken.error.find("--deal-file " + path + ": deal file line 1: seat0 has 1 cards"),
            std::string::npos)
      << broken.error;
  std::remove(path.c_str());
}

TEST(ServerOptions, HelpWinsOverLaterMistakes) {
  // --help gives Help even though a bad --port value follows it.
  EXPECT_EQ(parse({"--help", "--port", "x"}).outcome, ParsedOptions::Outcome::Help);
}

}  // namespace
}  // namespace quorral::server
