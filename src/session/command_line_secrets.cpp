#include "session/command_line_secrets.h"

namespace quorral {

namespace {

// Field numbers on the launch line, counted from 1 as the lobby writes them.
constexpr int kVerificationField = 2;
constexpr int kProxyPasswordField = 10;

}  // namespace

void BlankCommandLineSecrets(int argc, char** argv) {
  // The client joins the arguments with spaces, which hold no '$': a field may run on
  // from one argument into the next.
  int field = 1;
  for (int i = 1; i < argc; ++i) {
    if (argv[i] == nullptr) continue;
    for (char* byte = argv[i]; *byte != '\0'; ++byte) {
      if (*byte == '$')
        ++field;
      else if (field == kVerificationField || field == kProxyPasswordField)
        *byte = 'x';
    }
  }
}

}  // namespace quorral
