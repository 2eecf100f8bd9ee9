#pragma once
// Passwords are kept only as slow salted hashes (libsodium's crypto_pwhash,
// Argon2id), checked in constant time.

#include <string>
#include <string_view>

namespace quorral::club {

// Throws std::runtime_error when libsodium cannot hash (out of memory).
std::string hashPassword(std::string_view password);
bool passwordMatches(std::string_view hash, std::string_view password);

}  // namespace quorral::club
