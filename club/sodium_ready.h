#pragma once
// libsodium must be initialised once before its random numbers and hashes are
// used; every club function that uses it calls this first.

namespace quorral::club {

// Throws std::runtime_error when libsodium cannot start (no random source).
void requireSodium();

}  // namespace quorral::club
