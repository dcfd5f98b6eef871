/*
 * Checks password hashing from both sides: what Hash produces, and which pairs of hash and
 * password Verify accepts. Most checks reuse the one hash from SharedHash and vary either the
 * attempt or the stored text around it. Verify has to answer false for unusable text.
 */
#include "platform/sdk/PasswordHash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::PasswordHash;

namespace {

constexpr const char* kPassword = "Tower-7 of Glass";

// One hash for the suite: each one costs a few tenths of a second by design.
const std::string& SharedHash() {
  // The static local is filled on the first call, so whichever test runs first pays for the hash.
  static const std::string hash = PasswordHash::Hash(kPassword);
  return hash;
}

TEST(PasswordHashTest, AHashIsSaltedArgon2idAndHoldsNoClearText) {
  const std::string& first = SharedHash();
  const std::string second = PasswordHash::Hash(kPassword);
  EXPECT_TRUE(first.starts_with("$argon2id$")) << first;
  EXPECT_EQ(first.find(kPassword), std::string::npos);
  EXPECT_NE(first, second) << "each hash takes a fresh salt";
  EXPECT_TRUE(PasswordHash::Verify(first, kPassword));
  EXPECT_TRUE(PasswordHash::Verify(second, kPassword));
}

TEST(PasswordHashTest, OnlyTheExactPasswordVerifies) {
  const std::vector<std::string> wrong{"",
                                       "tower-7 of glass",
                                       "Tower-7 of Glas",
                                       "Tower-7 of Glass ",
                                       " Tower-7 of Glass",
                                       std::string(kPassword) + '\0'};
  // The last attempt is 17 characters long, the 16 of the password plus a zero byte. A comparison
  // that stopped at the zero byte would accept it.
  for (const std::string& attempt : wrong) EXPECT_FALSE(PasswordHash::Verify(SharedHash(), attempt)) << attempt;
}

TEST(PasswordHashTest, EmptyMalformedOrOtherHashesMatchNothing) {
  std::string argon2i = SharedHash();
  // Only the label changes. The rest is still a well-formed argon2id hash of the right password.
  argon2i.replace(0, std::string("$argon2id$").size(), "$argon2i$");
  const std::vector<std::string> hashes{
      "",
      kPassword,  // a password stored in clear must not work as its own hash
      argon2i,
      SharedHash().substr(0, SharedHash().size() - 8),
      SharedHash() + std::string(200, 'A'),
      SharedHash().substr(0, 20) + '\0' + SharedHash().substr(21),
  };
  for (const std::string& hash : hashes) EXPECT_FALSE(PasswordHash::Verify(hash, kPassword)) << hash;
  // The two texts are equal, so this catches a plain comparison used as a fallback.
  EXPECT_FALSE(PasswordHash::Verify("", ""));
}

}  // namespace
