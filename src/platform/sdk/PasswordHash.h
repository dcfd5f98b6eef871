#pragma once
#include <string>
#include <string_view>

namespace engine {

// Salted Argon2id password hashes in their encoded form ("$argon2id$v=19$m=...,t=...,p=...$salt$hash"),
// so that a password is kept, shipped and compared only as a hash. Each hash takes a fresh
// random salt and a few tenths of a second; so does each verification.
class PasswordHash {
 public:
  PasswordHash() = delete;

  // Empty when the hash cannot be made (the library did not start, or memory ran out).
  static std::string Hash(std::string_view password);
  // True when `attempt` is the password `hash` was made from. The comparison takes the same time
  // wherever the attempt differs. An empty, malformed or non-Argon2id hash matches nothing.
  static bool Verify(std::string_view hash, std::string_view attempt);
};

}  // namespace engine
