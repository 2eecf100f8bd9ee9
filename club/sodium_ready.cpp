#include "sodium_ready.h"

#include <sodium.h>

#include <stdexcept>

namespace quorral::club {

void requireSodium() {
  // sodium_init is itself safe to call again and from several threads; the
  // static only spares the call on every token.
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw std::runtime_error("libsodium could not be initialised");
}

}  // namespace quorral::club
