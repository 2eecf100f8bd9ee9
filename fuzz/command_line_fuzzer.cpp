// The lobby's `$`-separated command line, as the client takes it at launch. The first
// byte chooses how the rest becomes the line: even, as UTF-8; odd, as raw UTF-16 units
// (lone surrogates included). The line is parsed; when the first byte is 0xFF,
// the client is also launched with it on the fake platform (the connection, the proxy or
// not, the login) for a short while: a whole client costs a thousand times the parse, so
// only a marked input takes that path, and most of the run goes to the parser. A refused line ends
// in a run-time error, which is a correct end.
#include <cstddef>
#include <cstdint>

#include "base/errors.h"
#include "base/text.h"
#include "core/client_core.h"
#include "fake_platform.h"
#include "session/launch.h"

namespace {

quorral::Text LineOf(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return {};
  if (data[0] % 2 == 0)
    return quorral::fromUtf8(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  quorral::Text line;
  for (std::size_t at = 1; at + 1 < size; at += 2)
    line.push_back(static_cast<char16_t>(data[at] | data[at + 1] << 8));
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const quorral::Text line = LineOf(data, size);
  try {
    quorral::ParseCommandLine(line);
  } catch (const quorral::RunTimeError&) {
    // A line the client refuses.
  }
  if (size == 0 || data[0] != 0xFF) return 0;
  quorral::testing::FakePlatform platform;
  quorral::ClientCore core(platform);
  platform.attach(core);
  platform.addWindow(u"Harrowmere");
  platform.commandLineText = line;
  core.onLoad();
  platform.runFor(400);
  return 0;
}
