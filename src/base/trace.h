#pragma once
// A running account of what the table shows and plays, for whoever watches the client
// from outside: the end-to-end tests, or a player sending a bug report. One line per
// event on stderr, only when the program's environment asks for it (QUORRAL_TRACE=1).
#include <string_view>

namespace quorral {
struct BaseContext;

// Writes "quorral trace: <what> <detail>" when tracing is on.
void Trace(const BaseContext& ctx, std::string_view what, std::string_view detail);
}  // namespace quorral
