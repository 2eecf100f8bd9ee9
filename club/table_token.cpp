/*
 * Issues and checks signed table tokens. A token is the prefix, then the unpadded URL-safe Base64
 * of four newline-separated fields (account, table id, expiry, hex id), a dot, and the Base64 of
 * an HMAC-SHA256 over the prefix and encoded payload, keyed with the table secret. newToken fills
 * the fields with a fresh random id; signToken validates them, encodes and signs, and refuses
 * results longer than kMaxTokenBytes. readToken reverses these steps: malformed text gets the
 * default result, the MAC is compared in constant time, and only after that match are the token
 * and its expiry reported.
 */
#include "table_token.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <stdexcept>
#include <vector>

#include "account_store.h"
#include "sodium_ready.h"

namespace quorral::club {

namespace {

constexpr std::string_view kPrefix = "q1.";
// The alphabet is URL-safe with no '=' padding, and fromBase64 refuses padding.
constexpr int kBase64Variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
constexpr std::size_t kIdRandomBytes = 16;
// The id as newToken makes it: lowercase hex, at most 32 digits, which keeps the
// longest token (16-byte account, 24-byte table, 19-digit expiry) within
// kMaxTokenBytes.
constexpr std::size_t kIdMaxDigits = 2 * kIdRandomBytes;
// The longest decimal int64 has 19 digits.
constexpr std::size_t kExpiryMaxDigits = 19;

using Mac = std::array<unsigned char, crypto_auth_hmacsha256_BYTES>;

bool isTokenId(std::string_view id) {
  // Uppercase hex is refused, so a token whose id has been re-cased does not parse.
  return !id.empty() && id.size() <= kIdMaxDigits && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
  });
}

std::string toHex(const unsigned char* bytes, std::size_t size) {
  // The extra byte holds the terminator sodium_bin2hex writes, which pop_back removes: 16 bytes
  // give 32 digits.
  std::string hex(2 * size + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), bytes, size);
  hex.pop_back();
  return hex;
}

std::string toBase64(const unsigned char* bytes, std::size_t size) {
  // For a 32-byte MAC this is 43 characters plus the terminator.
  std::string text(sodium_base64_ENCODED_LEN(size, kBase64Variant), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes, size, kBase64Variant);
  text.resize(text.size() - 1);  // the terminating zero
  return text;
}

// Decodes the whole of TEXT or nothing: any character outside the alphabet,
// padding or a non-zero leftover bit fails.
bool fromBase64(std::string_view text, std::vector<unsigned char>& out) {
  // Four characters decode to at most three bytes, and the +1 covers a final short group: a
  // 43-character MAC reserves 33 bytes and decodes to 32.
  out.resize(text.size() * 3 / 4 + 1);
  std::size_t size = 0;
  const char* end = nullptr;
  // With a null ignore set, any stray character stops decoding, and the end check catches a stop
  // before the end of the text.
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &size, &end,
                        kBase64Variant) != 0 ||
      end != text.data() + text.size())
    return false;
  out.resize(size);
  return true;
}

// The MAC covers the encoded text rather than the decoded fields, so a different encoding of the
// same fields fails verification.
Mac macOf(std::string_view signedPart, const TableSecret& secret) {
  const std::string& key = secret.key();
  crypto_auth_hmacsha256_state state;
  crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(key.data()),
                              key.size());
  crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(signedPart.data()),
                                signedPart.size());
  Mac mac{};
  crypto_auth_hmacsha256_final(&state, mac.data());
  // The state holds material derived from the key.
  sodium_memzero(&state, sizeof state);
  return mac;
}

// Splits at every newline: "a\nb\n" gives three fields, the last one empty, and parsePayload needs
// exactly four.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t end = text.find('\n');
    fields.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return fields;
    text.remove_prefix(end + 1);
  }
}

bool parseExpiry(std::string_view text, std::int64_t& expiresAt) {
  // Allowing digits only rejects signs and spaces before from_chars runs; a 19-digit value above
  // the int64 maximum, such as 9999999999999999999, still fails as out of range.
  if (text.empty() || text.size() > kExpiryMaxDigits ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), expiresAt);
  return error == std::errc() && end == text.data() + text.size();
}

// The token's fields from its payload, or false when they are not a token's.
bool parsePayload(std::string_view payload, TableToken& token) {
  const std::vector<std::string_view> fields = splitLines(payload);
  if (fields.size() != 4 || !isValidAccountName(fields[0]) || !isValidTableId(fields[1]) ||
      !parseExpiry(fields[2], token.expiresAt) || !isTokenId(fields[3]))
    return false;
  token.account = fields[0];
  token.tableId = fields[1];
  token.id = fields[3];
  return true;
}

}  // namespace

TableToken newToken(std::string account, std::string tableId, std::int64_t now) {
  requireSodium();
  std::array<unsigned char, kIdRandomBytes> random{};
  randombytes_buf(random.data(), random.size());
  // now comes from the caller, and the expiry is now plus the fixed lifetime.
  return TableToken{std::move(account), std::move(tableId), now + kTokenLifetimeS,
                    toHex(random.data(), random.size())};
}

std::string signToken(const TableToken& token, const TableSecret& secret) {
  // These checks match what parsePayload accepts, since a non-negative expiry prints as digits
  // only, so a token that signs also parses.
  if (!isValidAccountName(token.account))
    throw std::invalid_argument("a token needs an account name of 1 to 16 letters, digits, _ or -");
  if (!isValidTableId(token.tableId))
    throw std::invalid_argument("a token needs a table id of 1 to 24 letters, digits, _ or -");
  if (token.expiresAt < 0) throw std::invalid_argument("a token's expiry cannot be negative");
  if (!isTokenId(token.id))
    throw std::invalid_argument("a token's id is 1 to 32 lowercase hex digits");
  requireSodium();

  // For account ann, table t1, expiry 100 and id ab, the payload is "ann\nt1\n100\nab".
  const std::string payload = token.account + '\n' + token.tableId + '\n' +
                              std::to_string(token.expiresAt) + '\n' + token.id;
  std::string text(kPrefix);
  text += toBase64(reinterpret_cast<const unsigned char*>(payload.data()), payload.size());
  const Mac mac = macOf(text, secret);
  text += '.';
  text += toBase64(mac.data(), mac.size());
  if (text.size() > kMaxTokenBytes)
    throw std::invalid_argument("the token would not fit the login packet");
  return text;
}

ReadToken readToken(std::string_view text, const TableSecret& secret, std::int64_t now) {
  requireSodium();
  ReadToken result;
  // Oversized or unprefixed text is turned away before any decoding or MAC work.
  if (text.size() > kMaxTokenBytes || !text.starts_with(kPrefix)) return result;
  // Base64 here has no dots, so the first dot after the prefix ends the payload; any later dot
  // falls in the MAC part and fails decoding.
  const std::size_t dot = text.find('.', kPrefix.size());
  if (dot == std::string_view::npos) return result;
  const std::string_view signedPart = text.substr(0, dot);
  const std::string_view encodedPayload = signedPart.substr(kPrefix.size());
  const std::string_view encodedMac = text.substr(dot + 1);

  std::vector<unsigned char> payload;
  std::vector<unsigned char> mac;
  TableToken token;
  // A malformed token returns the default result, not BadSignature, so only a well-formed token
  // with the wrong MAC is reported as a bad signature.
  if (!fromBase64(encodedPayload, payload) || !fromBase64(encodedMac, mac) ||
      mac.size() != crypto_auth_hmacsha256_BYTES ||
      !parsePayload(std::string_view(reinterpret_cast<const char*>(payload.data()), payload.size()),
                    token))
    return result;

  const Mac expected = macOf(signedPart, secret);
  // crypto_verify_32 compares in constant time; the check above already confirmed the decoded MAC
  // is 32 bytes.
  if (crypto_verify_32(expected.data(), mac.data()) != 0) {
    result.problem = TokenProblem::BadSignature;
    return result;
  }
  result.token = std::move(token);
  // A token counts as expired at the very second it names: expiresAt 100 with now 100 gives
  // Expired. The token is returned either way.
  result.problem = now >= result.token.expiresAt ? TokenProblem::Expired : TokenProblem::None;
  return result;
}

}  // namespace quorral::club
