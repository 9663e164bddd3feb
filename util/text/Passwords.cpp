/*
 * Makes and checks salted password hashes, and still accepts the older lower-cased clear texts.
 * MakeHash writes prefix, iteration count, salt and hash into one text, and ParseHash takes the
 * same text apart, so the two must change together. CheckPassword derives the hash again from the
 * stored salt and count; text that does not parse as a hash is compared as an older clear
 * password. The iteration count for new hashes is the only shared state.
 */
#include "util/text/Passwords.h"

#include <sys/random.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include <mbedtls/md.h>
#include <mbedtls/pkcs5.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "framework/core/Failures.h"

namespace {

// The two prefixes differ right after sha256, so no text can start with both.
constexpr std::string_view kHashPrefix = "$pbkdf2-sha256$i=";
// A hash made of an older clear password, which was the lower-cased text:
// it is checked against the typed text lower-cased.
constexpr std::string_view kLoweredHashPrefix = "$pbkdf2-sha256-lc$i=";
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;

// Atomic, so that one thread may change the count while another makes a hash.
std::atomic<unsigned long> gIterations{kDefaultPasswordIterations};

std::string ToHex(const unsigned char* bytes, std::size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 0xF];
  }
  return out;
}

// Upper-case digits are refused, since ToHex writes only lower case. Unlike HexToNibble, a wrong
// character is told apart from 0.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Exactly n bytes of lower-case hex.
bool FromHex(std::string_view text, unsigned char* out, std::size_t n) {
  if (text.size() != n * 2) return false;
  for (std::size_t i = 0; i < n; ++i) {
    int hi = HexDigit(text[2 * i]);
    int lo = HexDigit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    out[i] = static_cast<unsigned char>(hi << 4 | lo);
  }
  return true;
}

struct ParsedHash {
  bool ofLoweredText = false;
  unsigned long iterations = 0;
  std::array<unsigned char, kSaltBytes> salt{};
  std::array<unsigned char, kHashBytes> hash{};
};

// Expects the prefix, a decimal count above 0, 32 hex digits of salt and 64 of hash, with a dollar
// sign between the parts. On false, *parsed may be partly filled and must not be used.
bool ParseHash(std::string_view text, ParsedHash* parsed) {
  parsed->ofLoweredText = text.starts_with(kLoweredHashPrefix);
  const std::string_view prefix = parsed->ofLoweredText ? kLoweredHashPrefix : kHashPrefix;
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  std::size_t dollar = text.find('$');
  if (dollar == std::string_view::npos || dollar == 0) return false;
  unsigned long count = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + dollar, count);
  if (ec != std::errc() || end != text.data() + dollar || count == 0) return false;
  text.remove_prefix(dollar + 1);
  std::size_t second = text.find('$');
  if (second == std::string_view::npos) return false;
  if (!FromHex(text.substr(0, second), parsed->salt.data(), kSaltBytes)) return false;
  if (!FromHex(text.substr(second + 1), parsed->hash.data(), kHashBytes)) return false;
  parsed->iterations = count;
  return true;
}

void Derive(const char* password, const unsigned char* salt, unsigned long iterations, unsigned char* out) {
  mbedtls_md_context_t md;
  mbedtls_md_init(&md);
  // The last argument asks for HMAC support, which the PBKDF2 call needs.
  int rc = mbedtls_md_setup(&md, mbedtls_md_info_from_type(MBEDTLS_MD_SHA256), 1);
  if (rc == 0)
    rc = mbedtls_pkcs5_pbkdf2_hmac(&md, reinterpret_cast<const unsigned char*>(password), std::strlen(password),
                                   salt, kSaltBytes, static_cast<unsigned int>(iterations),
                                   static_cast<uint32_t>(kHashBytes), out);
  mbedtls_md_free(&md);
  if (rc != 0) Failure(-108, 0);  // the digest could not be set up: out of memory
}

// Whether the two byte ranges are equal, in a time that depends only on
// their lengths.
bool SameBytes(const unsigned char* a, std::size_t na, const unsigned char* b, std::size_t nb) {
  // Unequal lengths start with a difference, so a common beginning never counts as equal. The
  // volatile keeps the compiler from ending the loop at the first mismatch.
  volatile unsigned char diff = na == nb ? 0 : 1;
  std::size_t n = na < nb ? na : nb;
  for (std::size_t i = 0; i < n; ++i) diff = diff | (a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace

CString DecodePassword(const CString& scrambled) {
  std::string bytes(static_cast<const char*>(scrambled), std::size_t(scrambled.length()));
  for (char& c : bytes) {
    auto b = static_cast<unsigned char>(c);
    // For 0x4A the shifts give 0x4A0 and 0x04, and the mask leaves 0xA4. Doing it twice gives the
    // first byte back.
    c = static_cast<char>((b << 4 | b >> 4) & 0xFF);
  }
  return CString(bytes.data(), long(bytes.size()));
}

void SetPasswordIterations(unsigned long iterations) { gIterations = iterations < 1 ? 1 : iterations; }

unsigned long GetPasswordIterations() { return gIterations; }

namespace {

CString MakeHash(std::string_view prefix, const char* password) {
  if (!password || !*password) return CString();
  std::array<unsigned char, kSaltBytes> salt{};
  std::size_t got = 0;
  // getrandom may be interrupted by a signal or deliver fewer bytes than asked, so the loop goes
  // on until the salt is full.
  while (got < salt.size()) {
    ssize_t n = getrandom(salt.data() + got, salt.size() - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      Failure(static_cast<short>(-errno), 0);
    }
    got += std::size_t(n);
  }
  // Read once, so that the count written into the text is the one the hash was made with, even if
  // the setting changes meanwhile.
  unsigned long iterations = GetPasswordIterations();
  std::array<unsigned char, kHashBytes> hash{};
  Derive(password, salt.data(), iterations, hash.data());
  std::string text(prefix);
  text += std::to_string(iterations);
  text += '$';
  text += ToHex(salt.data(), salt.size());
  text += '$';
  text += ToHex(hash.data(), hash.size());
  return CString(text.c_str());
}

}  // namespace

CString HashPassword(const char* password) { return MakeHash(kHashPrefix, password); }

CString HashLegacyPassword(const char* stored) {
  // Leaving hashes alone lets a conversion run again over data already converted; a hash of a hash
  // would no longer match the typed password.
  if (!stored || IsPasswordHash(stored)) return CString(stored ? stored : "");
  return MakeHash(kLoweredHashPrefix, stored);
}

bool IsPasswordHash(const char* stored) {
  ParsedHash parsed;
  return stored && ParseHash(stored, &parsed);
}

// Null counts as empty text on both sides. A scrambled password must go through DecodePassword
// before it comes here, as this function does not unscramble it.
PasswordResult CheckPassword(const char* stored, const char* typed) {
  if (!stored) stored = "";
  if (!typed) typed = "";
  ParsedHash parsed;
  if (ParseHash(stored, &parsed)) {
    // Must come before Derive, whose running time grows with the count.
    if (parsed.iterations > kMaxPasswordIterations) return PasswordResult::refused;
    std::array<unsigned char, kHashBytes> hash{};
    // Kept in a variable because Derive works on a pointer into it.
    const CString lowered = parsed.ofLoweredText ? LowerCaseText(typed) : CString();
    Derive(parsed.ofLoweredText ? static_cast<const char*>(lowered) : typed, parsed.salt.data(), parsed.iterations,
           hash.data());
    if (!SameBytes(hash.data(), hash.size(), parsed.hash.data(), parsed.hash.size())) return PasswordResult::refused;
    return parsed.ofLoweredText ? PasswordResult::acceptedLegacy : PasswordResult::accepted;
  }
  if (!*stored) return *typed ? PasswordResult::refused : PasswordResult::accepted;
  CString lowered = LowerCaseText(typed);
  // The stored text is compared as it stands and only the typed one is lower-cased, so a stored
  // text with capitals does not match.
  bool same = SameBytes(reinterpret_cast<const unsigned char*>(static_cast<const char*>(lowered)),
                        std::size_t(lowered.length()), reinterpret_cast<const unsigned char*>(stored),
                        std::strlen(stored));
  return same ? PasswordResult::acceptedLegacy : PasswordResult::refused;
}

CString LowerCaseText(const char* text) {
  if (!text) return CString();
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
  u.toLower(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return CString(out.c_str());
}
