// The secrets of the launch line blanked in the process's own argument strings: only the
// verification string and the proxy password, wherever the arguments split the line, and
// the line still reads as before in every other field.
#include "session/command_line_secrets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text.h"
#include "session/launch.h"

namespace quorral::testing {
namespace {

// The arguments as main() gets them: strings of their own, terminated by a NUL.
struct Arguments {
  // The member is initialised from the moved parameter before the loop runs, so each pointer aims
  // into the buffer of a string that `this` owns. BlankCommandLineSecrets then writes through
  // those pointers into the strings in place, as it would into main's own argument memory.
  explicit Arguments(std::vector<std::string> strings) : strings(std::move(strings)) {
    for (std::string& s : this->strings) pointers.push_back(s.data());
  }
  // The count includes the program name at index 0, as main's argc does.
  int argc() const { return static_cast<int>(pointers.size()); }
  char** argv() { return pointers.data(); }

  std::vector<std::string> strings;
  std::vector<char*> pointers;
};

// Each blanked field keeps its byte length, one x per byte. "Vz9secret" has nine bytes and becomes
// nine x's. A secret that the arguments split, "Vz9" and "secret", is blanked in both pieces,
// while the space between the arguments stays outside any string. "密码" is six bytes of UTF-8 and
// so becomes six x's.
TEST(CommandLineSecrets, OnlyTheVerificationAndTheProxyPasswordAreBlanked) {
  const struct {
    const char* what;
    std::vector<std::string> before, after;
  } cases[] = {
      {"the lobby's line as one argument",
       {"/opt/q/quorral", "alice$Vz9secret$127.0.0.1$300$Room$5$proxy$1080$puser$Pw4hidden$0$$$"},
       {"/opt/q/quorral", "alice$xxxxxxxxx$127.0.0.1$300$Room$5$proxy$1080$puser$xxxxxxxxx$0$$$"}},
      {"split at the spaces of a room name and of a secret",
       {"quorral", "alice$Vz9", "secret$127.0.0.1$300$Quorral", "1号房$5$p$1$u$pass", "word$0$$$"},
       {"quorral", "alice$xxx", "xxxxxx$127.0.0.1$300$Quorral", "1号房$5$p$1$u$xxxx", "xxxx$0$$$"}},
      {"a space inside one argument is part of the secret",
       {"quorral", "a$v w$h$1$r$5$p$1$u$p q$0$$$"},
       {"quorral", "a$xxx$h$1$r$5$p$1$u$xxx$0$$$"}},
      {"a password in Chinese loses every byte, and no more",
       {"quorral", "a$v$h$1$r$5$p$1$u$密码$0$$$"},
       {"quorral", "a$x$h$1$r$5$p$1$u$xxxxxx$0$$$"}},
      {"a spectator's line has no proxy fields",
       {"quorral", "bob$Vz9secret$127.0.0.1$300$Room$3"},
       {"quorral", "bob$xxxxxxxxx$127.0.0.1$300$Room$3"}},
      {"empty secrets and a line cut short",
       {"quorral", "alice$$h$1$r$0$$0$$"},
       {"quorral", "alice$$h$1$r$0$$0$$"}},
      {"the program's name is not part of the line",
       {"/tmp/a$b$c/quorral"},
       {"/tmp/a$b$c/quorral"}},
      {"no arguments", {"quorral"}, {"quorral"}},
  };
  // Every case gets its own Arguments, so blanking in one case cannot leak into the next.
  for (const auto& c : cases) {
    Arguments arguments(c.before);
    BlankCommandLineSecrets(arguments.argc(), arguments.argv());
    std::vector<std::string> after;
    // Reading back through the char pointers treats each argument as a C string, so a NUL written
    // into a buffer would shorten what the comparison sees.
    for (const char* s : arguments.pointers) after.emplace_back(s);
    EXPECT_EQ(after, c.after) << c.what;
  }
}

// Arguments 1 and 2 are one line split at the space in the room name "Quorral 1号房".
TEST(CommandLineSecrets, TheBlankedLineReadsAsBeforeButForTheSecrets) {
  Arguments arguments({"quorral", "alice$Vz9secret$127.0.0.1$300$Quorral",
                       "1号房$5$proxy.example$1080$puser$Pw4hidden$1$Lobby$Caption$"});
  // The lambda reads the argument buffers each time it is called, so the second parse sees what
  // the blanking wrote.
  const auto line = [&] {
    // The arguments hold UTF-8 bytes, and the parser takes the decoded text joined with a single
    // space.
    return fromUtf8(std::string(arguments.pointers[1]) + " " + arguments.pointers[2]);
  };
  const ParsedCommandLine before = ParseCommandLine(line());
  BlankCommandLineSecrets(arguments.argc(), arguments.argv());
  const ParsedCommandLine after = ParseCommandLine(line());

  EXPECT_EQ(before.verification, u"Vz9secret");
  EXPECT_EQ(after.verification, u"xxxxxxxxx");
  EXPECT_EQ(before.settings.proxyPassword, "Pw4hidden");
  EXPECT_EQ(after.settings.proxyPassword, "xxxxxxxxx");
  // Each other field is checked against the parse from before the blanking, not against a literal.
  // The x's have the secrets' lengths, so no $ separator moves and every later field parses as
  // before.
  EXPECT_EQ(after.settings.userName, before.settings.userName);
  EXPECT_EQ(after.settings.serverAddress, before.settings.serverAddress);
  EXPECT_EQ(after.settings.serverPort, before.settings.serverPort);
  EXPECT_EQ(after.settings.roomName, before.settings.roomName);
  EXPECT_EQ(after.settings.proxyType, before.settings.proxyType);
  EXPECT_EQ(after.settings.proxyHost, before.settings.proxyHost);
  EXPECT_EQ(after.settings.proxyPort, before.settings.proxyPort);
  EXPECT_EQ(after.settings.proxyUser, before.settings.proxyUser);
  EXPECT_EQ(after.settings.customLobbyFlag, before.settings.customLobbyFlag);
  EXPECT_EQ(after.settings.lobbyTitleField, before.settings.lobbyTitleField);
  EXPECT_EQ(after.settings.captionField, before.settings.captionField);
}

}  // namespace
}  // namespace quorral::testing
