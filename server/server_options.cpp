/*
 * Turns the server's command-line arguments into a ServerOptions value, a help request, or one
 * error line for the user. parseServerOptions walks the arguments once. Each option takes its
 * value from an inline "=value" or from the next argument, and its range is checked as it is read;
 * a --deal-file is read and parsed at that moment. The checks that tie options together (--hands
 * with --people 0, a numeric host, loopback unless --allow-remote) run only after every argument
 * has been read, so the order of the arguments does not matter to them. seedFromClock supplies a
 * clock-based seed, and serverUsage the help text.
 */
#include "server_options.h"

#include "game/deal_file.h"
#include "wire/layout.h"

#include <arpa/inet.h>

#include <charconv>
#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <variant>

namespace quorral::server {
namespace {

// Parses the whole text as a base-10 Number. Text that overflows the type, has trailing characters
// or is empty gives nullopt. For example, "65536" as uint16_t makes from_chars report
// result_out_of_range, and "12x" stops at 'x', so end falls short of the text's end.
template <typename Number>
std::optional<Number> parseNumber(std::string_view text)
{
    // from_chars accepts a leading '-' for signed types only, and no '+' or
    // spaces; the whole text must be digits.
    Number value{};
    // end points just past the last character consumed; error stays errc{} only when at least one
    // digit was read and the value fits, so "300" for uint8_t fails here.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool isNumericAddress(const std::string& host)
{
    in_addr v4{};
    in6_addr v6{};
    return inet_pton(AF_INET, host.c_str(), &v4) == 1
           || inet_pton(AF_INET6, host.c_str(), &v6) == 1;
}

// Refuses control bytes below 0x20, DEL (0x7f) and every byte with the high bit set, so any
// non-ASCII UTF-8 fails; empty text passes. The cast makes bytes above 0x7f, negative as a signed
// char, compare as 128..255.
bool isPrintableAscii(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            return false;
    return true;
}

// The options in an Error result are left at their defaults, so callers go by outcome and error
// only.
ParsedOptions failure(std::string message)
{
    ParsedOptions parsed;
    parsed.outcome = ParsedOptions::Outcome::Error;
    parsed.error = std::move(message);
    return parsed;
}

// The deck of a deal file, or a line for the error message.
std::variant<game::Deck, std::string> loadDealFile(const std::string& path)
{
    // Opened in binary mode so parseDealText gets the file byte for byte, with no newline
    // translation.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return "--deal-file: cannot read \"" + path + '"';
    // Streaming rdbuf into a string stream reads the whole file in one step.
    std::ostringstream text;
    text << file.rdbuf();
    auto parsed = game::parseDealText(text.str());
    // parseDealText's own message gets the option name and path in front, so the user can tell
    // which file failed.
    if (auto* problem = std::get_if<std::string>(&parsed))
        return "--deal-file " + path + ": " + *problem;
    return parsed;
}

} // namespace

bool isLoopbackAddress(std::string_view host)
{
    // Copied into a std::string because inet_pton needs a null-terminated string, which a
    // string_view need not be.
    const std::string text(host);
    in_addr v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) {
        if (IN6_IS_ADDR_LOOPBACK(&v6))
            return true;
        return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
    }
    return false;
}

// Options not given keep ServerOptions' defaults. The first unknown option, bad value or --help
// ends the parse at once, and later arguments are never looked at. A repeated option overwrites
// its earlier value, except --fault, which appends to a list.
ParsedOptions parseServerOptions(std::span<const std::string_view> args)
{
    ParsedOptions parsed;
    ServerOptions& options = parsed.options;

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view name = args[i];
        std::optional<std::string_view> inlineValue;
        // Only names starting with "--" are split at '='. A value may be empty: "--port=" gives an
        // empty inline value, which parseNumber then refuses.
        if (const auto equals = name.find('='); name.starts_with("--") && equals != name.npos) {
            inlineValue = name.substr(equals + 1);
            name = name.substr(0, equals);
        }

        // Fetches the option's value from "=value" or the next argument.
        const auto value = [&]() -> std::optional<std::string_view> {
            if (inlineValue)
                return inlineValue;
            // Taking the next argument advances i, so the loop does not read it again as an
            // option. Any text is taken, even one starting with "--": "--host --port" makes
            // "--port" the host, which then fails the numeric check.
            if (i + 1 < args.size())
                return args[++i];
            return std::nullopt;
        };
        // A std::string copy of the name, for building error messages by concatenation.
        const std::string optionName(name);

        // --help overrides problems in later arguments but not in earlier ones, since the parse
        // returns at the first problem.
        if (name == "--help" || name == "-h") {
            parsed.outcome = ParsedOptions::Outcome::Help;
            return parsed;
        }
        // These three flags never take the next argument as a value; an inline "=..." is refused.
        if (name == "--allow-remote" || name == "--quiet" || name == "--dump-login-hex") {
            if (inlineValue)
                return failure(optionName + " takes no value");
            if (name == "--allow-remote")
                options.allowRemote = true;
            else if (name == "--quiet")
                options.quiet = true;
            else
                options.dumpLoginHex = true;
            continue;
        }

        // Each name listed here has its own branch below. A new option needs both, or its value
        // would be read and then dropped.
        const bool known = name == "--host" || name == "--port" || name == "--auto-threshold"
                           || name == "--ad-url" || name == "--refuse" || name == "--seed"
                           || name == "--people" || name == "--computer-delay-ms"
                           || name == "--computer-calls" || name == "--computer-chat"
                           || name == "--deal-file"
                           || name == "--start-dealer" || name == "--hands"
                           || name == "--reconnect-grace-s" || name == "--person-coins"
                           || name == "--fault" || name == "--refuse-play";
        // The message quotes the whole argument, including any "=value" part.
        if (!known)
            return failure("unknown option " + std::string(args[i]));
        // This may advance i past the value it consumed.
        const std::optional<std::string_view> text = value();
        if (!text)
            return failure(optionName + " needs a value");

        if (name == "--host") {
            // "localhost" is the only host name accepted. It is rewritten to the IPv4 loopback
            // address so that the checks after the loop pass.
            options.host = *text == "localhost" ? std::string("127.0.0.1") : std::string(*text);
        } else if (name == "--port") {
            // 0 is accepted; the usage text says it picks a free port.
            const auto port = parseNumber<std::uint16_t>(*text);
            if (!port)
                return failure("--port must be a number from 0 to 65535, not \"" + std::string(*text)
                               + "\"");
            options.port = *port;
        } else if (name == "--auto-threshold") {
            const auto threshold = parseNumber<std::uint8_t>(*text);
            if (!threshold)
                return failure("--auto-threshold must be a number from 0 to 255, not \""
                               + std::string(*text) + "\"");
            options.autoThreshold = *threshold;
        } else if (name == "--ad-url") {
            // The length is compared in bytes with the limit of the login reply's field, before
            // the character check.
            if (text->size() > wire::login_reply::kAdUrlMaxLength)
                return failure("--ad-url is " + std::to_string(text->size())
                               + " characters long; the login reply holds at most "
                               + std::to_string(wire::login_reply::kAdUrlMaxLength));
            if (!isPrintableAscii(*text))
                return failure("--ad-url must be printable ASCII");
            options.adUrl = std::string(*text);
        } else if (name == "--refuse") {
            if (*text == "verify")
                options.refuse = RefuseMode::Verify;
            else if (*text == "nogame")
                options.refuse = RefuseMode::NoGame;
            else
                return failure("--refuse takes verify or nogame, not \"" + std::string(*text) + "\"");
        } else if (name == "--seed") {
            const auto seed = parseNumber<std::uint64_t>(*text);
            if (!seed)
                return failure("--seed must be a non-negative whole number, not \""
                               + std::string(*text) + "\"");
            options.seed = *seed;
            // seedGiven tells an explicit "--seed 0" apart from no seed, since 0 is itself a valid
            // seed.
            parsed.seedGiven = true;
        } else if (name == "--people") {
            const auto people = parseNumber<int>(*text);
            if (!people || *people < 0 || *people > 4)
                return failure("--people must be a number from 0 to 4, not \"" + std::string(*text)
                               + "\"");
            options.people = *people;
        } else if (name == "--computer-delay-ms") {
            const auto delay = parseNumber<std::int64_t>(*text);
            // The upper bound of 60000 ms is one minute per move.
            if (!delay || *delay < 0 || *delay > 60'000)
                return failure("--computer-delay-ms must be a number from 0 to 60000, not \""
                               + std::string(*text) + "\"");
            options.computerDelayMs = *delay;
        } else if (name == "--computer-calls") {
            if (*text == "judgement")
                options.computerCalls = computer::CallStyle::Judgement;
            else if (*text == "never")
                options.computerCalls = computer::CallStyle::Never;
            else if (*text == "first-chance")
                options.computerCalls = computer::CallStyle::FirstChance;
            else
                return failure("--computer-calls takes judgement, never or first-chance, not \""
                               + std::string(*text) + "\"");
        } else if (name == "--computer-chat") {
            if (*text == "on")
                options.computerChat = true;
            else if (*text == "off")
                options.computerChat = false;
            else
                return failure("--computer-chat takes on or off, not \"" + std::string(*text) + "\"");
        } else if (name == "--hands") {
            const auto hands = parseNumber<int>(*text);
            // 0 is allowed; the usage text reads it as no limit.
            if (!hands || *hands < 0)
                return failure("--hands must be a non-negative whole number, not \""
                               + std::string(*text) + "\"");
            options.hands = *hands;
        } else if (name == "--start-dealer") {
            const auto seat = parseNumber<int>(*text);
            if (!seat || *seat < 0 || *seat > 3)
                return failure("--start-dealer must be a seat from 0 to 3, not \""
                               + std::string(*text) + "\"");
            options.startDealer = *seat;
        } else if (name == "--reconnect-grace-s") {
            const auto seconds = parseNumber<int>(*text);
            // The upper bound comes from kMaxReconnectGraceS, which is also quoted in the error
            // text.
            if (!seconds || *seconds < 0 || *seconds > kMaxReconnectGraceS)
                return failure("--reconnect-grace-s must be a number from 0 to "
                               + std::to_string(kMaxReconnectGraceS) + ", not \""
                               + std::string(*text) + "\"");
            options.reconnectGraceS = *seconds;
        } else if (name == "--person-coins") {
            const auto coins = parseNumber<std::int64_t>(*text);
            if (!coins || *coins < 0)
                return failure("--person-coins must be a non-negative whole number, not \""
                               + std::string(*text) + "\"");
            options.personCoins = *coins;
        } else if (name == "--refuse-play") {
            const auto nth = parseNumber<int>(*text);
            // A count starting at 1, so "--refuse-play 1" refuses the first play.
            if (!nth || *nth < 1)
                return failure("--refuse-play must be a number from 1 up, not \""
                               + std::string(*text) + "\"");
            options.refusePlay = *nth;
        } else if (name == "--fault") {
            // parseFault's error text is passed on unchanged, without the option name in front.
            // Each --fault appends a plan, so several can be given.
            auto plan = session::parseFault(*text);
            if (auto* problem = std::get_if<std::string>(&plan))
                return failure(*problem);
            options.faults.push_back(std::get<session::FaultPlan>(plan));
        } else if (name == "--deal-file") {
            options.dealFile = std::string(*text);
            // The file is read during the parse, so an unreadable or malformed deal file stops
            // start-up. dealFile keeps the path exactly as given.
            auto loaded = loadDealFile(options.dealFile);
            if (auto* problem = std::get_if<std::string>(&loaded))
                return failure(*problem);
            options.deck = std::get<game::Deck>(loaded);
        }
    }

    // A nonzero --hands is accepted only together with --people 0, in either order on the command
    // line.
    if (options.hands != 0 && options.people != 0)
        return failure("--hands is for the headless table: give --people 0 with it");
    // Checked after the loop so that --allow-remote may come after --host.
    if (!isNumericAddress(options.host))
        return failure("--host must be a numeric IPv4 or IPv6 address or localhost, not \""
                       + options.host + "\"");
    // This also checks the default host when --host was never given. A "localhost" host passes
    // because it was rewritten earlier.
    if (!options.allowRemote && !isLoopbackAddress(options.host))
        return failure("--host " + options.host
                       + " is not a loopback address; add --allow-remote to listen on it");
    return parsed;
}

// Nanoseconds since the system clock's epoch, as an unsigned 64-bit number.
std::uint64_t seedFromClock()
{
    // Nanoseconds are fine-grained enough that two servers started together
    // still differ; the seed is printed, so it needs no secrecy.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // duration_cast truncates to whole nanoseconds. The signed count then converts to unsigned
    // modulo 2^64.
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

// One fixed literal. The defaults it names are plain text, not read from ServerOptions, so a
// default changed in code must also be changed here.
std::string serverUsage()
{
    return "Usage: quorral-server [options]\n"
           "Reference game server for the Quorral table client.\n"
           "\n"
           "  --host ADDR             address to listen on (default 127.0.0.1); a\n"
           "                          non-loopback address needs --allow-remote\n"
           "  --allow-remote          allow --host to be a non-loopback address\n"
           "  --port N                TCP port (default 24680); 0 picks a free port,\n"
           "                          named in the start-up line\n"
           "  --auto-threshold N      play time-outs before the client plays by itself,\n"
           "                          0 = never (default 3)\n"
           "  --ad-url URL            advertisement page sent at login, at most 99\n"
           "                          ASCII characters (default none)\n"
           "  --refuse verify|nogame  test mode: answer every login with \"verification\n"
           "                          failed\" or \"game could not be started\", then hang up\n"
           "  --seed N                seed for session tags, the shuffle and the computer\n"
           "                          players' profiles and talk (default: from the\n"
           "                          clock; the seed in use is printed at start-up)\n"
           "  --people N              seats for people, 0..4 (default 1); computer\n"
           "                          players take the others. 0: no network, four\n"
           "                          computer players play hands at once, one line each\n"
           "  --hands N               with --people 0: stop after N hands (default 0,\n"
           "                          no limit)\n"
           "  --computer-delay-ms N   a computer player's time per move (default 1000)\n"
           "  --computer-calls judgement|never|first-chance\n"
           "                          how computer players call and counter (default\n"
           "                          judgement)\n"
           "  --computer-chat on|off  computer players now and then say a quick phrase\n"
           "                          (default on)\n"
           "  --deal-file PATH        deal every hand from this file (see README)\n"
           "  --start-dealer SEAT     start as after a played hand, with this dealer\n"
           "  --reconnect-grace-s N   how long a person who lost the link during a hand\n"
           "                          may take to reconnect, 0..3600 (default 90)\n"
           "  --person-coins N        the coins every person starts with (default 20000)\n"
           "  --fault PHASE:KIND[:S]  test mode: once, hurt the first person's connection\n"
           "                          at deal|calling|kitty|trick|end with close|reset|\n"
           "                          stall (S seconds, default 10); may be repeated\n"
           "  --refuse-play N         test mode: refuse the Nth play a person sends, as\n"
           "                          if it were illegal (the server then plays for the\n"
           "                          seat)\n"
           "  --quiet                 do not log connections and packets\n"
           "  --dump-login-hex        log the shape of each login (never its secret)\n"
           "  --help                  show this help\n";
}

} // namespace quorral::server
