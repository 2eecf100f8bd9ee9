#include "password_hash.h"

#include <sodium.h>

#include <stdexcept>

#include "sodium_ready.h"

namespace quorral::club {

std::string hashPassword(std::string_view password) {
  requireSodium();
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw std::runtime_error("not enough memory to hash a password");
  return hash;
}

bool passwordMatches(std::string_view hash, std::string_view password) {
  if (hash.empty()) return false;
  requireSodium();
  // The hash is read as a C string: give it its terminating zero.
  const std::string terminated(hash);
  return crypto_pwhash_str_verify(terminated.c_str(), password.data(), password.size()) == 0;
}

}  // namespace quorral::club
