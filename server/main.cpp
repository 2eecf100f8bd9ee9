#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkInterface>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "club/open_store.h"
#include "club/settlement_crash.h"
#include "club/table_secret.h"
#include "hall/table_hall.h"
#include "match/headless_table.h"
#include "net/admin_console.h"
#include "net/tcp_front_end.h"
#include "server_options.h"

namespace {

using namespace quorral::server;

// Test harnesses read stdout line by line while the server runs, so every
// line is flushed at once.
void printLine(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

std::string hostForDisplay(const std::string& host) {
  return host.find(':') == std::string::npos ? host : '[' + host + ']';
}

// Four computer players and no network: hands as fast as they are played,
// one line each.
int runHeadless(const ServerOptions& options) {
  game::DealSource deals = options.deck ? game::DealSource::scripted({*options.deck})
                                        : game::DealSource::seeded(options.seed);
  game::HeadlessTable table(std::move(deals), options.computerCalls);
  for (int hand = 0; options.hands == 0 || hand < options.hands; ++hand)
    printLine(game::describe(table.playHand()));
  return 0;
}

std::int64_t unixSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool isWildcard(const std::string& host) {
  return host == "0.0.0.0" || host == "::";
}

// Where players reach a server listening on every address: the machine's
// first IPv4 address on a network, else loopback. The lobby hands it to the
// client, whose server field is a dotted IPv4 address.
std::string reachableHost(const std::string& host) {
  if (!isWildcard(host)) return hostForDisplay(host);
  for (const QHostAddress& address : QNetworkInterface::allAddresses())
    if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
      return address.toString().toStdString();
  return "127.0.0.1";
}

// The store a club server uses: --db, else the default SQLite file.
std::string storeLocation(const ServerOptions& options) {
  return options.db.empty() ? quorral::club::defaultStorePath() : options.db;
}

// The club's store and secret, or a line saying why the server cannot run.
std::optional<hall::ClubSetup> openClub(const ServerOptions& options, std::uint16_t port,
                                        std::string& error) {
  try {
    hall::ClubSetup setup{
        nullptr, quorral::club::TableSecret::fromFile(options.secretFile), unixSeconds,
        options.publicAddress.empty() ? reachableHost(options.host) + ':' + std::to_string(port)
                                      : options.publicAddress};
    setup.store = quorral::club::openStore(storeLocation(options));
    return setup;
  } catch (const std::exception& failure) {
    error = failure.what();
    return std::nullopt;
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const ParsedOptions parsed = parseServerOptions(args);
  switch (parsed.outcome) {
    case ParsedOptions::Outcome::Help: std::fputs(serverUsage().c_str(), stdout); return 0;
    case ParsedOptions::Outcome::Error:
      std::fprintf(stderr, "quorral-server: %s\nTry 'quorral-server --help'.\n",
                   parsed.error.c_str());
      return 2;
    case ParsedOptions::Outcome::Run: break;
  }
  ServerOptions options = parsed.options;
  if (!parsed.seedGiven) options.seed = seedFromClock();
  // Named in the log, so that a hand seen in this run can be dealt again.
  const std::string seedLine = "quorral-server seed " + std::to_string(options.seed);

  // A harness that stops reading our stdout must not kill the server
  // through SIGPIPE; a failed log write is harmless.
  std::signal(SIGPIPE, SIG_IGN);

  if (options.people == 0) {
    // stdout holds one line per hand and nothing else.
    std::fprintf(stderr, "%s\n", seedLine.c_str());
    return runHeadless(options);
  }

  QCoreApplication app(argc, argv);
  net::TcpFrontEnd frontEnd(printLine);

  std::string error;
  if (!frontEnd.listen(options.host, options.port, error)) {
    std::fprintf(stderr, "quorral-server: cannot listen on %s:%u: %s\n",
                 hostForDisplay(options.host).c_str(), static_cast<unsigned>(options.port),
                 error.c_str());
    return 1;
  }
  std::unique_ptr<hall::TableHall> hall;
  if (options.settlementCrashSeed)
    quorral::club::armSettlementCrash(*options.settlementCrashSeed, 8);
  if (options.clubMode()) {
    std::optional<hall::ClubSetup> club = openClub(options, frontEnd.port(), error);
    if (!club) {
      std::fprintf(stderr, "quorral-server: %s\n", error.c_str());
      return 1;
    }
    try {
      hall = std::make_unique<hall::TableHall>(options, printLine, std::move(*club));
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "quorral-server: the account store failed: %s\n", failure.what());
      return 1;
    }
  } else {
    hall = std::make_unique<hall::TableHall>(options, printLine);
  }
  printLine("quorral-server listening on " + hostForDisplay(options.host) + ':' +
            std::to_string(frontEnd.port()));
  // After the start-up line, which harnesses take to be the first.
  printLine(seedLine);
  if (options.clubMode())
    printLine("quorral-server club server " + options.serverName + " run " +
              std::to_string(hall->run()) + ": " + std::to_string(hall->tableCount()) +
              " tables, store " + quorral::club::locationForDisplay(storeLocation(options)));
  frontEnd.serve(*hall);
  net::AdminConsole console([&frontEnd](const std::string& line) { frontEnd.runAdmin(line); });
  return app.exec();
}
