/*
 * Prints one flushed trace line to stderr, only when the context has tracing on.
 */
#include "base/trace.h"

#include <cstdio>

#include "base/base_context.h"

namespace quorral {

void Trace(const BaseContext& ctx, std::string_view what, std::string_view detail) {
  if (!ctx.tracing) return;
  // The %.*s precision prints each view by its size, since a string_view need not end in a NUL.
  std::fprintf(stderr, "quorral trace: %.*s %.*s\n", static_cast<int>(what.size()), what.data(),
               static_cast<int>(detail.size()), detail.data());
  std::fflush(stderr);
}

}  // namespace quorral
