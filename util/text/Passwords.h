#pragma once
// Passwords. A password is kept only as a salted PBKDF2-HMAC-SHA256 hash in
// one text (store/FORMATS.md, "Password hashes"); the typed text is never
// lower-cased, kept, logged or shown. Every check of a typed password goes
// through CheckPassword, which compares in constant time.
//
// Earlier versions kept passwords as plain text, lower-cased, or in a
// scrambled form: the high and low four bits of every byte exchanged (0x4A
// stored as 0xA4). Those forms hide nothing, so they are only ever read, to
// accept a password once and replace it by a hash; a new password is never
// written that way.

#include "framework/core/CString.h"

// The plain text of a scrambled password; the same length.
CString DecodePassword(const CString& scrambled);

// The iteration count given to new hashes; a setting of the program, 600,000
// unless changed. Counts below 1 become 1. Stored hashes keep their own count.
constexpr unsigned long kDefaultPasswordIterations = 600000;
void SetPasswordIterations(unsigned long iterations);
unsigned long GetPasswordIterations();

// A stored hash with a count above this is refused rather than computed, so
// that a damaged or hostile file cannot make a check run for hours.
constexpr unsigned long kMaxPasswordIterations = 50000000;

// The stored form of a new hash of `password` (as typed, every byte counts),
// with 16 fresh random bytes of salt from the system. An empty password
// gives the empty text: no password.
[[nodiscard]] CString HashPassword(const char* password);

// A hash in place of a password an older version kept in the clear (the
// lower-cased text, as stored): it is checked as the clear text was, against
// the typed text lower-cased, and answers acceptedLegacy so that the typed
// text's own hash replaces it at the next login. A hash or the empty text
// is answered as it is.
[[nodiscard]] CString HashLegacyPassword(const char* stored);

// Whether `stored` has the form of a hash, of either kind (otherwise it is
// an older plain text, or empty for no password).
[[nodiscard]] bool IsPasswordHash(const char* stored);

enum class PasswordResult {
  refused,
  accepted,
  // Accepted against an older plain form or a hash of one: the caller
  // stores HashPassword(typed) in its place.
  acceptedLegacy,
};

// Checks a typed password against a stored one. A hash is checked by
// computing it again with its own salt and count. Any other non-empty text is
// an older plain form, checked against the typed text lower-cased as those
// versions did. An empty stored text is no password: only the empty text is
// accepted. Comparisons take the same time wherever the texts differ.
[[nodiscard]] PasswordResult CheckPassword(const char* stored, const char* typed);

// Lower case of UTF-8 text for every script (login names and older
// passwords are kept that way).
[[nodiscard]] CString LowerCaseText(const char* text);
