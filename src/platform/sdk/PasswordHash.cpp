/*
 * Makes and checks password hashes through libsodium, and both ways give up at once when the
 * library has not started.
 */
#include "platform/sdk/PasswordHash.h"

#include <sodium.h>

#include <array>
#include <string_view>

namespace engine {

namespace {
constexpr std::string_view kArgon2idPrefix = crypto_pwhash_argon2id_STRPREFIX;

bool Started() {
  // sodium_init returns 1 when it already ran, which counts as started; the result is kept, so a
  // failed start is not retried.
  static const bool started = sodium_init() >= 0;
  return started;
}
}  // namespace

std::string PasswordHash::Hash(std::string_view password) {
  if (!Started()) return {};
  std::array<char, crypto_pwhash_STRBYTES> encoded{};
  if (crypto_pwhash_str(encoded.data(), password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return {};
  return std::string(encoded.data());
}

bool PasswordHash::Verify(std::string_view hash, std::string_view attempt) {
  if (!Started() || !hash.starts_with(kArgon2idPrefix)) return false;
  // The library reads the hash as a terminated string of bounded length.
  std::array<char, crypto_pwhash_STRBYTES> encoded{};
  // A hash as long as the array would leave no room for the terminator, and an embedded zero would
  // hide whatever follows it.
  if (hash.size() >= encoded.size() || hash.find('\0') != std::string_view::npos) return false;
  hash.copy(encoded.data(), hash.size());
  return crypto_pwhash_str_verify(encoded.data(), attempt.data(), attempt.size()) == 0;
}

}  // namespace engine
