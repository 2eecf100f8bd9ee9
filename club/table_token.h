#pragma once
// The token the lobby gives the table client as its verification string: it
// names the account, the table and an expiry, and is signed with the secret
// the lobby and the servers share (HMAC-SHA256).

#include <cstdint>
#include <string>
#include <string_view>

#include "table_secret.h"

namespace quorral::club {

struct TableToken {
  std::string account;
  std::string tableId;
  // Seconds since the Unix epoch.
  std::int64_t expiresAt = 0;
  // A random one-time id, so that the server takes each token once.
  std::string id;
};

// How long a token the lobby makes stays good: enough for the client to
// start and connect.
inline constexpr std::int64_t kTokenLifetimeS = 120;

// A new token with a fresh random id.
TableToken newToken(std::string account, std::string tableId, std::int64_t now);

// "q1.<payload>.<signature>", base64url without padding: printable ASCII,
// at most kMaxTokenBytes, so that it fits the login packet.
inline constexpr std::size_t kMaxTokenBytes = 200;
std::string signToken(const TableToken& token, const TableSecret& secret);

enum class TokenProblem {
  None,
  // Not a token of ours at all.
  Malformed,
  // Made with another secret or changed on the way.
  BadSignature,
  Expired,
};

struct ReadToken {
  TokenProblem problem = TokenProblem::Malformed;
  // Filled when the signature is right (even when expired).
  TableToken token;
};

// Checks the form, the signature (in constant time) and the expiry. Which
// table and account it is good for, and whether it was used before, are
// the caller's checks.
ReadToken readToken(std::string_view text, const TableSecret& secret, std::int64_t now);

}  // namespace quorral::club
