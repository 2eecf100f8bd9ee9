/*
 * Turns the server's command-line arguments into ServerOptions through one table of option specs,
 * which also produces the usage text, so each option's name, value, help and check sit in one row.
 * parseServerOptions walks the arguments, finds each row, takes the value inline after '=' or from
 * the next argument, and lets the row's apply function check and store it; the first problem ends
 * the parse with a single message. Rules that tie several options together are checked only after
 * every argument has been read, so their order on the command line does not matter. Deal files and
 * fault plans are read through their own parsers while the options are applied.
 */
#include "server_options.h"

#include <arpa/inet.h>

#include <charconv>
#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>
#include <variant>

#include "game/deal_file.h"
#include "wire/layout.h"

namespace quorral::server {
namespace {

// Gives nullopt for an empty text, for trailing characters ("12ab") and for a value past the
// type's range, so parseNumber<std::uint16_t>("65536") fails and the type alone bounds the value.
template <typename Number>
std::optional<Number> parseNumber(std::string_view text) {
  // from_chars accepts a leading '-' for signed types only, and no '+' or
  // spaces; the whole text must be digits.
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool isNumericAddress(const std::string& host) {
  in_addr v4{};
  in6_addr v6{};
  return inet_pton(AF_INET, host.c_str(), &v4) == 1 || inet_pton(AF_INET6, host.c_str(), &v6) == 1;
}

// Accepts 1 to kServerNameMaxBytes bytes, each an ASCII letter, digit, '_' or '-'; every byte of a
// non-ASCII character fails the test.
bool isServerName(std::string_view text) {
  if (text.empty() || text.size() > kServerNameMaxBytes) return false;
  for (const char c : text)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
          c == '-'))
      return false;
  return true;
}

// Accepts bytes 0x20 through 0x7e only, so control characters, DEL and non-ASCII bytes fail; a
// text with no bytes passes.
bool isPrintableAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) return false;
  return true;
}

// The single shape of every parse error: the Error outcome plus one message, with whatever options
// were applied so far left in place.
ParsedOptions failure(std::string message) {
  ParsedOptions parsed;
  parsed.outcome = ParsedOptions::Outcome::Error;
  parsed.error = std::move(message);
  return parsed;
}

// The deck of a deal file, or a line for the error message.
std::variant<game::Deck, std::string> loadDealFile(const std::string& path) {
  // The whole file is read in binary mode and handed to game::parseDealText; an unreadable path
  // and a text the parser refuses both come back as a message naming --deal-file and the path.
  std::ifstream file(path, std::ios::binary);
  if (!file) return "--deal-file: cannot read \"" + path + '"';
  std::ostringstream text;
  text << file.rdbuf();
  auto parsed = game::parseDealText(text.str());
  if (auto* problem = std::get_if<std::string>(&parsed))
    return "--deal-file " + path + ": " + *problem;
  return parsed;
}

}  // namespace

bool isLoopbackAddress(std::string_view host) {
  const std::string text(host);
  in_addr v4{};
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) {
    if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
    // In an IPv4-mapped address the IPv4 part fills bytes 12 to 15, so byte 12 is its first octet.
    return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
  }
  return false;
}

namespace {

// An option's value applied to the options: nothing, or the line saying
// what is wrong with it. A flag's value is empty.
using ApplyOption = std::optional<std::string> (*)(std::string_view text, ParsedOptions& parsed);

// One row of the option table: parseServerOptions finds a row by name and calls its apply, and
// serverUsage prints its name, argument and help.
struct OptionSpec {
  std::string_view name;
  // As the usage names it; empty for a flag, which takes no value.
  std::string_view argument;
  // The usage's text, its lines apart by '\n'.
  std::string_view help;
  // Null only for --help.
  ApplyOption apply;
};

// Quotes the offending value in error messages, so spaces at its ends or an empty value stay
// visible.
std::string quotedValue(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// Every option, in the order the usage lists them.
constexpr OptionSpec kOptions[] = {
    {"--host", "ADDR",
     "address to listen on (default 127.0.0.1); a\n"
     "non-loopback address needs --allow-remote",
     [](std::string_view text, ParsedOptions& parsed) -> std::optional<std::string> {
       // "localhost" is the only name accepted, rewritten here so that the numeric and loopback
       // checks after the loop pass it; any other text is stored as given and judged there.
       parsed.options.host = text == "localhost" ? std::string("127.0.0.1") : std::string(text);
       return std::nullopt;
     }},
    {"--allow-remote", "", "allow --host to be a non-loopback address",
     [](std::string_view, ParsedOptions& parsed) -> std::optional<std::string> {
       // Only a flag; its effect comes after the loop, so it may stand before or after --host.
       parsed.options.allowRemote = true;
       return std::nullopt;
     }},
    {"--port", "N",
     "TCP port (default 24680); 0 picks a free port,\n"
     "named in the start-up line",
     [](std::string_view text, ParsedOptions& parsed) -> std::optional<std::string> {
       // uint16_t holds exactly 0 to 65535, so a successful parse is the whole range check; 0 is
       // stored as given.
       const auto port = parseNumber<std::uint16_t>(text);
       if (!port) return "--port must be a number from 0 to 65535, not " + quotedValue(text);
       parsed.options.port = *port;
       return std::nullopt;
     }},
    {"--auto-threshold", "N",
     "play time-outs before the client plays by itself,\n"
     "0 = never (default 3)",
     [](std::string_view text, ParsedOptions& parsed) -> std::optional<std::string> {
       // uint8_t bounds the value to 0 to 255, so "256" fails in parseNumber itself.
       const auto threshold = parseNumber<std::uint8_t>(text);
       if (!threshold)
         return "--auto-threshold must be a number from 0 to 255, not " + quotedValue(text);
       parsed.options.autoThreshold = *threshold;
       return std::nullopt;
     }},
    {"--ad-url", "URL",
     "advertisement page sent at login, at most 99\n"
     "ASCII characters (default none)",
     [](std::string_view text, ParsedOptions& parsed) -> std::optional<std::string> {
       // Length is checked before the characters, so an over-long URL gets the length message even
       // if it also holds a control byte.
       if (text.size() > wire::login_reply::kAdUrlMaxLength)
         return "--ad-url is " + std::to_string(text.size()) +
                " characters long; the login reply holds at most " +
                std::to_string(wire::login_reply::kAdUrlMaxLength);
       if (!isPrintableAscii(text)) return "--ad-url must be printable ASCII";
       parsed.options.adUrl = std::string(text);
       return std::nullopt;
     }},
    {"--refuse", "verify|nogame",
     "test mode: answer every login with \"verification\n"
     "failed\" or \"game could not be started\", then hang up",
     [](std::string_view text, ParsedOptions& parsed) -> std::optional<std::string> {
       if (text == "verify")
         parsed.options.refuse = RefuseMode::Verify;
       else if (text == "nogame")
         parsed.options.refuse = RefuseMode::NoGame;
       else
         return "--refuse takes verify or nogame, not " + quotedValue(text);
       return std::nullopt;
     }},
    {"--seed", "N",
     "seed for session tags, the shuffle and the computer\n"
     "players' profiles and talk (default: from the\n"
     "clock; the seed in use is printed at start-up)",
     [](std::string_view text, ParsedOptions& parsed) -> std::optional<std::string> {
       // seedGiven records that the seed came from the command line, since every uint64_t value, 0
       // included, is a seed that may be given.
       const auto seed = parseNumber<std::uint64_t>(text);
       if (!seed) return "--seed must be a non-negative whole number, not " + quotedValue(text);
       parsed.options.seed = *seed;
       parsed.seedGiven = true;
       return std::nullopt;
     }},
    {"--people", "N",
     "seats for people, 0..4 (default 1); computer\n"
     "players take the others. 0: no network, four\n"
     "computer players play hands at once, one line each",
     [](std::string_view text, ParsedOptions& parsed) -> std::optional<std::string> {
       // Parsed as int and then bounded, so "5" and "-1" get the same message as "x".
       const auto people = parseNumber<int>(text);
       if (!people || *people < 0 || *people > 4)
         return "--people must be a number from 0 to 4, not " + quotedValue(text);
       parsed.options.people = *people;
       return std::nullopt;
     }},
    {"--hands", "N",
     "with --people 0: stop after N hands (default 0,\n"
     "no limit)",
     [](std::string_view text, ParsedOptions& parsed) -> std::optional<std::string> {
       // Any non-negative count parses here; whether it fits the --people value is checked after
       // the loop.
       const auto hands = parseNumber<int>(text);
       if (!hands || *hands < 0)
         return "--hands must be a non-negative whole number, not " + quotedValue(text);
       parsed.options.hands = *hands;
       return std::nullopt;
     }},
    {"--computer-delay-ms", "N", "a computer player's time per move (default 1000)",
     [](std::string_view text, ParsedOptions& parsed) -> std::optional<std::string> {
       // Parsed as int64_t and then bounded to 0 to 60000 milliseconds.
       const auto delay = parseNumber<std::int64_t>(text);
       if (!delay || *delay < 0 || *delay > 60'000)
         return "--computer-delay-ms must be a number from 0 to 60000, not " + quotedValue(text);
       parsed.options.computerDelayMs = *delay;
       return std::nullopt;
     }},
    {"--computer-calls", "judgement|never|first-chance",
     "how computer players call and counter (default\n"
     "judgement)",
     [](std::string_view text, ParsedOptions& parsed) -> std::optional<std::string> {
       // Only these exact spellings match, so "Judgement" or "first_chance" is refused.
       if (text == "judgement")
         parsed.options.computerCalls = computer::CallStyle::Judgement;
       else if (text == "never")
         parsed.options.computerCalls = computer::CallStyle::Never;
       else if (text == "first-chance")
         parsed.options.computerCalls = computer::CallStyle::FirstChance;
       else
         return "--computer-calls takes judgement, never or first-chance, not " + quotedValue(text);
       return std::nullopt;
     }},
    {"--computer-chat", "on|off",
     "computer players now and then say a quick phrase\n"
     "(default on)",
     [](std::string_view text, ParsedOptions& parsed) -> std::optional<std::string> {
       if (text == "on")
         parsed.options.computerChat = true;
       else if (text == "off")
         parsed.options.computerChat = false;
       else
         return "--computer-chat takes on or off, not " + quotedValue(text);
       return std::nullopt;
     }},
    {"--deal-file", "PATH", "deal every hand from this file (see README)",
     [](std::string_view text, ParsedOptions& parsed) -> std::optional<std::string> {
       // The file is read and parsed at once, so a missing or malformed deal file stops option
       // parsing with its message; a later --deal-file replaces both path and deck.
       parsed.options.dealFile = std::string(text);
       auto loaded = loadDealFile(parsed.options.dealFile);
       if (auto* problem = std::get_if<std::string>(&loaded)) return *problem;
       parsed.options.deck = std::get<game::Deck>(loaded);
       return std::nullopt;
     }},
    {"--start-dealer", "SEAT", "start as after a played hand, with this dealer",
     [](std::string_view text, ParsedOptions& parsed) -> std::optional<std::string> {
       // Seats are numbered 0 to 3.
       const auto seat = parseNumber<int>(text);
       if (!seat || *seat < 0 || *seat > 3)
         return "--start-dealer must be a seat from 0 to 3, not " + quotedValue(text);
       parsed.options.startDealer = *seat;
       return std::nullopt;
     }},
    {"--reconnect-grace-s", "N",
     "how long a person who lost the link during a hand\n"
     "may take to reconnect, 0..3600 (default 90)",
     [](std::string_view text, ParsedOptions& parsed) -> std::optional<std::string> {
       // 0 is accepted; the top is kMaxReconnectGraceS.
       const auto seconds = parseNumber<int>(text);
       if (!seconds || *seconds < 0 || *seconds > kMaxReconnectGraceS)
         return "--reconnect-grace-s must be a number from 0 to " +
                std::to_string(kMaxReconnectGraceS) + ", not " + quotedValue(text);
       parsed.options.reconnectGraceS = *seconds;
       return std::nullopt;
     }},
    {"--person-coins", "N", "the coins every person starts with (default 20000)",
     [](std::string_view text, ParsedOptions& parsed) -> std::optional<std::string> {
       // Any non-negative int64_t is accepted; there is no upper bound below the type's own.
       const auto coins = parseNumber<std::int64_t>(text);
       if (!coins || *coins < 0)
         return "--person-coins must be a non-negative whole number, not " + quotedValue(text);
       parsed.options.personCoins = *coins;
       return std::nullopt;
     }},
    {"--fault", "PHASE:KIND[:S]",
     "test mode: once, hurt the first person's connection\n"
     "at deal|calling|kitty|trick|end with close|reset|\n"
     "stall (S seconds, default 10); may be repeated",
     [](std::string_view text, ParsedOptions& parsed) -> std::optional<std::string> {
       // Each --fault adds a plan rather than replacing one, so repeats keep their command-line
       // order.
       auto plan = session::parseFault(text);
       if (auto* problem = std::get_if<std::string>(&plan)) return *problem;
       parsed.options.faults.push_back(std::get<session::FaultPlan>(plan));
       return std::nullopt;
     }},
    {"--refuse-play", "N",
     "test mode: refuse the Nth play a person sends, as\n"
     "if it were illegal (the server then plays for the\n"
     "seat)",
     [](std::string_view text, ParsedOptions& parsed) -> std::optional<std::string> {
       // Plays are counted from 1, so 0 is refused.
       const auto nth = parseNumber<int>(text);
       if (!nth || *nth < 1)
         return "--refuse-play must be a number from 1 up, not " + quotedValue(text);
       parsed.options.refusePlay = *nth;
       return std::nullopt;
     }},
    {"--secret-file", "PATH",
     "club mode: seat only logins whose verification\n"
     "string is a table token signed with the secret in\n"
     "PATH (a file only its owner may read); accounts,\n"
     "coins and tables live in the --db store",
     [](std::string_view text, ParsedOptions& parsed) -> std::optional<std::string> {
       // Only emptiness is checked, as with "--secret-file="; the file is not opened while options
       // are parsed.
       if (text.empty()) return std::string("--secret-file needs a file name");
       parsed.options.secretFile = std::string(text);
       return std::nullopt;
     }},
    {"--db", "LOCATION",
     "club mode: the account store, a SQLite file or a\n"
     "postgresql:// URI (default: accounts.sqlite in the\n"
     "user's data folder)",
     [](std::string_view text, ParsedOptions& parsed) -> std::optional<std::string> {
       // The location is only stored here, not opened.
       if (text.empty()) return std::string("--db needs a file name or a postgresql:// URI");
       parsed.options.db = std::string(text);
       return std::nullopt;
     }},
    {"--server-name", "NAME",
     "club mode: this server's name in the store; its\n"
     "tables are NAME-1, NAME-2, ... (default main)",
     [](std::string_view text, ParsedOptions& parsed) -> std::optional<std::string> {
       if (!isServerName(text))
         return "--server-name must be 1 to " + std::to_string(kServerNameMaxBytes) +
                " letters, digits, '_' or '-', not " + quotedValue(text);
       parsed.options.serverName = std::string(text);
       return std::nullopt;
     }},
    {"--tables", "N",
     "club mode: open N tables at start (default 1); the\n"
     "store may assign this server more, opened when a\n"
     "player arrives",
     [](std::string_view text, ParsedOptions& parsed) -> std::optional<std::string> {
       // 0 tables is accepted; the top is kMaxTables.
       const auto tables = parseNumber<int>(text);
       if (!tables || *tables < 0 || *tables > kMaxTables)
         return "--tables must be a number from 0 to " + std::to_string(kMaxTables) + ", not " +
                quotedValue(text);
       parsed.options.tables = *tables;
       return std::nullopt;
     }},
    {"--public-address", "HOST:PORT",
     "club mode: where players reach this server, as the\n"
     "lobby shows it (default: the listening address)",
     [](std::string_view text, ParsedOptions& parsed) -> std::optional<std::string> {
       // The split is at the last colon, so in "[::1]:24680" the port is "24680"; a colon at 0
       // means an empty host, and an empty or out-of-range port fails parseNumber.
       const std::size_t colon = text.rfind(':');
       if (colon == std::string_view::npos || colon == 0 ||
           !parseNumber<std::uint16_t>(text.substr(colon + 1)) || !isPrintableAscii(text))
         return "--public-address must be HOST:PORT, not " + quotedValue(text);
       parsed.options.publicAddress = std::string(text);
       return std::nullopt;
     }},
    {"--stake", "N", "coins per level won or lost at this server's\ntables (default 100)",
     [](std::string_view text, ParsedOptions& parsed) -> std::optional<std::string> {
       // At least 1 coin per level, at most kMaxStake.
       const auto stake = parseNumber<std::int64_t>(text);
       if (!stake || *stake < 1 || *stake > kMaxStake)
         return "--stake must be a number from 1 to " + std::to_string(kMaxStake) + ", not " +
                quotedValue(text);
       parsed.options.stake = *stake;
       return std::nullopt;
     }},
    {"--crash-in-settlement", "SEED",
     "test mode, club only: die abruptly at a random step\n"
     "of a settlement's transaction (one in 8), drawn\n"
     "from SEED, exit status 86",
     [](std::string_view text, ParsedOptions& parsed) -> std::optional<std::string> {
       // Every uint64_t value, 0 included, is a seed; holding a value at all is what marks the
       // option as given.
       const auto seed = parseNumber<std::uint64_t>(text);
       if (!seed) return "--crash-in-settlement must be a number, not " + quotedValue(text);
       parsed.options.settlementCrashSeed = *seed;
       return std::nullopt;
     }},
    {"--quiet", "", "do not log connections and packets",
     [](std::string_view, ParsedOptions& parsed) -> std::optional<std::string> {
       parsed.options.quiet = true;
       return std::nullopt;
     }},
    {"--dump-login-hex", "", "log the shape of each login (never its secret)",
     [](std::string_view, ParsedOptions& parsed) -> std::optional<std::string> {
       parsed.options.dumpLoginHex = true;
       return std::nullopt;
     }},
    {"--help", "", "show this help", nullptr},
};

// "-h" is the only short name, an alias of --help; the search is linear over the table and gives
// nullptr for an unknown name.
const OptionSpec* findOption(std::string_view name) {
  if (name == "-h") name = "--help";
  for (const OptionSpec& option : kOptions)
    if (option.name == name) return &option;
  return nullptr;
}

}  // namespace

// Arguments are applied in order and the first error or --help ends the walk: "--port x --help" is
// an error, while "--help --port x" is Help.
ParsedOptions parseServerOptions(std::span<const std::string_view> args) {
  ParsedOptions parsed;
  ServerOptions& options = parsed.options;

  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view name = args[i];
    std::optional<std::string_view> inlineValue;
    // Only arguments starting with "--" split at their first '=': "--port=0" gives --port and "0",
    // and "--ad-url=a=b" gives the value "a=b".
    if (const auto equals = name.find('='); name.starts_with("--") && equals != name.npos) {
      inlineValue = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    const OptionSpec* option = findOption(name);
    // --help is recognised by its null apply, before the unknown-option check.
    if (option && !option->apply) {
      parsed.outcome = ParsedOptions::Outcome::Help;
      return parsed;
    }
    // The message shows the argument whole, "=value" included.
    if (!option) return failure("unknown option " + std::string(args[i]));

    std::string_view text;
    // A flag refuses an inline value ("--quiet=1"); an option taking a value uses the inline one
    // even when empty, otherwise the next argument.
    if (option->argument.empty()) {
      if (inlineValue) return failure(std::string(name) + " takes no value");
    } else if (inlineValue) {
      text = *inlineValue;
    } else if (i + 1 < args.size()) {
      // The increment consumes the value so the loop does not read it again as an option name.
      text = args[++i];
    } else {
      return failure(std::string(name) + " needs a value");
    }
    // An option given twice keeps its last value, except --fault, which adds.
    if (std::optional<std::string> problem = option->apply(text, parsed))
      return failure(std::move(*problem));
  }

  // With --people left at its default, "--hands 5" on its own fails here.
  if (options.hands != 0 && options.people != 0)
    return failure("--hands is for the headless table: give --people 0 with it");
  // Outside club mode, a club option counts as given when it differs from its default, so
  // "--tables 1" passes without --secret-file while "--tables 0" fails.
  if (!options.clubMode()) {
    for (const auto& [given, option] :
         {std::pair{!options.db.empty(), "--db"},
          {options.serverName != kDefaultServerName, "--server-name"},
          {options.tables != 1, "--tables"},
          {!options.publicAddress.empty(), "--public-address"},
          {options.settlementCrashSeed.has_value(), "--crash-in-settlement"}})
      if (given)
        return failure(std::string(option) + " is for club mode: give --secret-file with it");
  } else {
    // Club mode rules out the headless table and the refusal test mode.
    if (options.people == 0)
      return failure(
          "--people 0 is the headless table, which has no logins: not with --secret-file");
    if (options.refuse != RefuseMode::None)
      return failure("--refuse is for the practice table, not with --secret-file");
  }
  // Checked after the loop so that --allow-remote may come after --host. A
  // club server checks every login's token, so it may listen anywhere.
  if (!isNumericAddress(options.host))
    return failure("--host must be a numeric IPv4 or IPv6 address or localhost, not \"" +
                   options.host + "\"");
  if (!options.allowRemote && !options.clubMode() && !isLoopbackAddress(options.host))
    return failure("--host " + options.host +
                   " is not a loopback address; give --secret-file (club mode, every login\n"
                   "checked) or --allow-remote to listen on it");
  return parsed;
}

std::uint64_t seedFromClock() {
  // Nanoseconds are fine-grained enough that two servers started together
  // still differ; the seed is printed, so it needs no secrecy.
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

// Builds the help from the option table, in its order, with each help text starting at column 26.
std::string serverUsage() {
  // The help starts in this column; an option too long for it has its own line.
  constexpr std::size_t kHelpColumn = 26;
  std::string usage =
      "Usage: quorral-server [options]\n"
      "Reference game server for the Quorral table client.\n"
      "\n";
  for (const OptionSpec& option : kOptions) {
    std::string line = "  " + std::string(option.name);
    if (!option.argument.empty()) line += " " + std::string(option.argument);
    // At least two spaces must separate the argument from the help: a name and argument ending
    // within 24 characters are padded, a longer one such as --computer-calls with its choices puts
    // the help on the next line.
    if (line.size() + 2 > kHelpColumn)
      line += "\n" + std::string(kHelpColumn, ' ');
    else
      line.resize(kHelpColumn, ' ');
    std::string_view help = option.help;
    // Each '\n' in a help text continues at the help column; the last part is followed by the
    // row's newline.
    for (std::size_t end = help.find('\n'); end != std::string_view::npos; end = help.find('\n')) {
      line += std::string(help.substr(0, end)) + "\n" + std::string(kHelpColumn, ' ');
      help.remove_prefix(end + 1);
    }
    usage += line + std::string(help) + "\n";
  }
  return usage;
}

}  // namespace quorral::server
