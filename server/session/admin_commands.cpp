/*
 * Carries out operator console lines against the shared SessionState. run trims a line, checks its
 * length and splits it into a command word and the rest. It accepts only close-table, converting
 * the optional text from UTF-8 to GBK before closeTable uses it. closeTable tells and hangs up the
 * seated clients, abandons any running hand, has the CoinKeeper remember each seat's coins, and
 * resets the table with computer players in the seats beyond the people's. Each refusal is logged
 * and returns false before anything changes.
 */
#include "session/admin_commands.h"

#include "wire/gbk_text.h"
#include "wire/table_messages.h"

namespace quorral::server::session {

namespace {

// GBK for "本桌已被管理员关闭！": the text of a close-table without one.
constexpr std::string_view kDefaultClosedText =
    "\xb1\xbe\xd7\xc0\xd2\xd1\xb1\xbb\xb9\xdc\xc0\xed\xd4\xb1\xb9\xd8\xb1\xd5\xa3\xa1";
// Console lines longer than this are refused unread.
constexpr std::size_t kMaxAdminLine = 1'000;

}  // namespace

bool AdminCommands::run(std::string_view line) {
  // A trailing '\r' is stripped too, so a line ending in CRLF is read like one ending in LF.
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
    line.remove_suffix(1);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  if (line.empty()) return false;
  // The length is tested after trimming, so surrounding spaces do not count toward the limit.
  if (line.size() > kMaxAdminLine) {
    state_.log.always("admin refused: a line of " + std::to_string(line.size()) +
                      " bytes (at most " + std::to_string(kMaxAdminLine) + ")");
    return false;
  }
  // The command ends at the first space or tab. With neither, the whole line is the command and
  // the rest is empty.
  const std::size_t space = line.find_first_of(" \t");
  const std::string_view command = line.substr(0, space);
  std::string_view rest =
      space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  // The command is compared exactly, so "Close-Table" or "close-table:" is refused.
  if (command != "close-table") {
    state_.log.always("admin refused: unknown command " + wire::quoted(command) +
                      " (known: close-table [TEXT])");
    return false;
  }
  if (rest.empty()) {
    // With no text, the built-in closing message is sent.
    closeTable(std::string(kDefaultClosedText));
  } else if (const std::optional<std::string> gbk = wire::gbkFromUtf8(rest)) {
    closeTable(*gbk);
  } else {
    state_.log.always("admin refused close-table: the text is not UTF-8 that GBK can hold");
    return false;
  }
  return true;
}

void AdminCommands::closeTable(const std::string& gbkText) {
  // Counts the clients told, for the log line.
  int told = 0;
  for (auto& [id, connection] : state_.connections) {
    // Connections without a seat, and those already closing, get no message.
    if (!connection.seat || connection.closing) continue;
    // Each connection gets the message with its own session tag.
    state_.send(id, wire::encodeTableClosed(gbkText, connection.tag));
    connection.hangUpAfterLinger();
    connection.seat.reset();
    ++told;
  }
  // Read before abandonHand so the log can say whether a hand was cut short.
  const bool handAbandoned = state_.match.handRunning();
  state_.match.abandonHand();
  state_.handLog.clear();
  // The game ends with the table; the coins are the people's.
  for (int seat = 0; seat < table::kSeatCount; ++seat) coins_.rememberCoins(seat);
  state_.persons = {};
  // A new table: computer players in their seats, a new game.
  state_.table = table::GameTable{};
  // Seats from options.people up are the computer's. With people = 1, seats 1 to 3 get computer
  // players and only seat 0's profile is cleared.
  for (int seat = state_.options.people; seat < table::kSeatCount; ++seat)
    state_.table.seatComputer(seat);
  for (int seat = 0; seat < state_.options.people; ++seat)
    state_.profiles[static_cast<std::size_t>(seat)] = {};
  state_.log.always("admin close-table text=" + wire::quoted(gbkText) +
                    " told=" + std::to_string(told) + (handAbandoned ? " hand-abandoned" : "") +
                    ": connections hang up in " + seconds(kHangUpLingerMs) +
                    "; the table starts a new game");
}

}  // namespace quorral::server::session
