#include "server_options.h"

#include "wire/layout.h"

#include <arpa/inet.h>

#include <charconv>
#include <optional>

namespace quorral::server {
namespace {

template <typename Number>
std::optional<Number> parseNumber(std::string_view text)
{
    // from_chars accepts a leading '-' for signed types only, and no '+' or
    // spaces; the whole text must be digits.
    Number value{};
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

bool isPrintableAscii(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            return false;
    return true;
}

ParsedOptions failure(std::string message)
{
    ParsedOptions parsed;
    parsed.outcome = ParsedOptions::Outcome::Error;
    parsed.error = std::move(message);
    return parsed;
}

} // namespace

bool isLoopbackAddress(std::string_view host)
{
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

ParsedOptions parseServerOptions(std::span<const std::string_view> args)
{
    ParsedOptions parsed;
    ServerOptions& options = parsed.options;

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view name = args[i];
        std::optional<std::string_view> inlineValue;
        if (const auto equals = name.find('='); name.starts_with("--") && equals != name.npos) {
            inlineValue = name.substr(equals + 1);
            name = name.substr(0, equals);
        }

        // Fetches the option's value from "=value" or the next argument.
        const auto value = [&]() -> std::optional<std::string_view> {
            if (inlineValue)
                return inlineValue;
            if (i + 1 < args.size())
                return args[++i];
            return std::nullopt;
        };
        const std::string optionName(name);

        if (name == "--help" || name == "-h") {
            parsed.outcome = ParsedOptions::Outcome::Help;
            return parsed;
        }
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

        const bool known = name == "--host" || name == "--port" || name == "--auto-threshold"
                           || name == "--ad-url" || name == "--refuse" || name == "--seed";
        if (!known)
            return failure("unknown option " + std::string(args[i]));
        const std::optional<std::string_view> text = value();
        if (!text)
            return failure(optionName + " needs a value");

        if (name == "--host") {
            options.host = *text == "localhost" ? std::string("127.0.0.1") : std::string(*text);
        } else if (name == "--port") {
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
        }
    }

    // Checked after the loop so that --allow-remote may come after --host.
    if (!isNumericAddress(options.host))
        return failure("--host must be a numeric IPv4 or IPv6 address or localhost, not \""
                       + options.host + "\"");
    if (!options.allowRemote && !isLoopbackAddress(options.host))
        return failure("--host " + options.host
                       + " is not a loopback address; add --allow-remote to listen on it");
    return parsed;
}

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
           "  --seed N                seed for session tags (default 1)\n"
           "  --quiet                 do not log connections and packets\n"
           "  --dump-login-hex        log the shape of each login (never its secret)\n"
           "  --help                  show this help\n";
}

} // namespace quorral::server
