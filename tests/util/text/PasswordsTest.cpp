#include <gtest/gtest.h>

#include <string>

#include "util/text/Passwords.h"

namespace passwords_test {

// Hashing at the real count would make every case take a fraction of a
// second; the count is a setting, and each hash keeps its own.
class PasswordsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetPasswordIterations(50); }
  void TearDown() override { SetPasswordIterations(kDefaultPasswordIterations); }
};

std::string S(const CString& s) { return std::string(static_cast<const char*>(s), std::size_t(s.length())); }

TEST_F(PasswordsTest, HashFormAndSalt) {
  std::string a = S(HashPassword("Secret"));
  std::string b = S(HashPassword("Secret"));
  EXPECT_EQ(a.rfind("$pbkdf2-sha256$i=50$", 0), 0u) << a;
  // prefix, count, 32 hex digits of salt, 64 of hash
  EXPECT_EQ(a.size(), std::string("$pbkdf2-sha256$i=50$").size() + 32 + 1 + 64);
  EXPECT_NE(a, b) << "every hash has its own salt";
  EXPECT_EQ(a.find("Secret"), std::string::npos);
  EXPECT_EQ(a.find("secret"), std::string::npos);
  EXPECT_TRUE(IsPasswordHash(a.c_str()));
  EXPECT_FALSE(IsPasswordHash("secret"));
  EXPECT_EQ(S(HashPassword("")), "") << "no password stays no password";
}

TEST_F(PasswordsTest, Checks) {
  std::string mixed = S(HashPassword("MiXed Case é"));
  SetPasswordIterations(7);
  std::string otherCount = S(HashPassword("pw"));
  SetPasswordIterations(50);
  struct Case {
    std::string stored;
    const char* typed;
    PasswordResult want;
  };
  const Case cases[] = {
      {mixed, "MiXed Case é", PasswordResult::accepted},
      {mixed, "mixed case é", PasswordResult::refused},  // case is kept
      {mixed, "MiXed Case", PasswordResult::refused},
      {mixed, "", PasswordResult::refused},
      {otherCount, "pw", PasswordResult::accepted},  // a hash keeps its own count
      {otherCount, "pW", PasswordResult::refused},
      // Older files: the plain text, lower-cased when it was set.
      {"secret", "Secret", PasswordResult::acceptedLegacy},
      {"secret", "secret", PasswordResult::acceptedLegacy},
      {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", PasswordResult::acceptedLegacy},
      {"secret", "secre", PasswordResult::refused},
      {"secret", "secrets", PasswordResult::refused},
      {"secret", "", PasswordResult::refused},
      // No password.
      {"", "", PasswordResult::accepted},
      {"", "x", PasswordResult::refused},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckPassword(c.stored.c_str(), c.typed), c.want) << c.stored << " / " << c.typed;
}

TEST_F(PasswordsTest, DamagedHashesAreRefusedNotTrusted) {
  std::string good = S(HashPassword("pw"));
  std::string tail = good.substr(good.find('$', 17));  // "$salt$hash"
  struct Case {
    std::string stored;
  };
  const Case cases[] = {
      {good.substr(0, good.size() - 1)},           // hash cut short: a plain text now
      {"$pbkdf2-sha256$i=0" + tail},                 // no rounds
      {"$pbkdf2-sha256$i=x50" + tail},
      {"$pbkdf2-sha256$i=999999999999" + tail},      // would run for hours
      {"$pbkdf2-sha256$i=50$zz" + tail.substr(3)},  // not hex
  };
  for (const Case& c : cases) EXPECT_NE(CheckPassword(c.stored.c_str(), "pw"), PasswordResult::accepted) << c.stored;
  // A count over the limit is a hash, refused without being computed.
  EXPECT_EQ(CheckPassword(("$pbkdf2-sha256$i=60000000" + tail).c_str(), "pw"), PasswordResult::refused);
}

TEST(PasswordsScrambled, DecodeSwapsHalves) {
  CString s = DecodePassword(CString("\xA4\x16", 2));
  EXPECT_EQ(S(s), std::string("\x4A\x61", 2));
}

}  // namespace passwords_test
