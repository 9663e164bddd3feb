#include "util/text/Collation.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace {

struct CollatorCloser {
  void operator()(UCollator* c) const { ucol_close(c); }
};
using CollatorPtr = std::unique_ptr<UCollator, CollatorCloser>;

// One collator a thread: a collator is not shared between threads.
UCollator* Collator(UCollationStrength strength) {
  thread_local CollatorPtr tertiary;
  thread_local CollatorPtr primary;
  CollatorPtr& slot = strength == UCOL_PRIMARY ? primary : tertiary;
  if (!slot) {
    UErrorCode status = U_ZERO_ERROR;
    // A "C" or POSIX environment gives ICU's POSIX locale, whose order is
    // the bytes' own, case first; the root order serves users better.
    const char* locale = uloc_getDefault();
    if (!locale || std::string_view(locale).starts_with("en_US_POSIX")) locale = "";
    slot.reset(ucol_open(locale, &status));
    if (U_FAILURE(status)) {
      slot.reset();
      return nullptr;
    }
    ucol_setStrength(slot.get(), strength);
  }
  return slot.get();
}

int CompareCodePoints(UChar32 a, UChar32 b) {
  if (a == b) return 0;
  UCollator* collator = Collator(UCOL_TERTIARY);
  if (!collator) return a < b ? -1 : 1;
  UChar ua[2];
  UChar ub[2];
  int32_t la = 0;
  int32_t lb = 0;
  U16_APPEND_UNSAFE(ua, la, a);
  U16_APPEND_UNSAFE(ub, lb, b);
  const UCollationResult r = ucol_strcoll(collator, ua, la, ub, lb);
  if (r == UCOL_EQUAL) return a < b ? -1 : 1;  // two characters the collator cannot tell apart
  return r == UCOL_LESS ? -1 : 1;
}

// The collation ranks of the ASCII characters, worked out once: most texts
// compared are ASCII, and a table look-up keeps sorting long lists fast.
const std::array<int, 128>& AsciiRanks() {
  static const std::array<int, 128> ranks = [] {
    std::array<int, 128> order{};
    for (int i = 0; i < 128; ++i) order[std::size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(), [](int x, int y) { return CompareCodePoints(x, y) < 0; });
    std::array<int, 128> r{};
    for (int i = 0; i < 128; ++i) r[std::size_t(order[std::size_t(i)])] = i;
    return r;
  }();
  return ranks;
}

// The next character; an invalid byte comes back as 0x110000 + its value,
// after every character.
UChar32 Next(std::string_view s, int32_t* i) {
  const int32_t start = *i;
  UChar32 c = 0;
  U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), *i, int32_t(s.size()), c);
  if (c < 0) return 0x110000 + static_cast<unsigned char>(s[std::size_t(start)]);
  return c;
}

// The order of two characters that differ, as read (and folded) by Next.
int CompareDifferent(UChar32 ca, UChar32 cb) {
  if (ca < 128 && cb < 128) {
    const auto& ranks = AsciiRanks();
    return ranks[std::size_t(ca)] < ranks[std::size_t(cb)] ? -1 : 1;
  }
  if (ca >= 0x110000 || cb >= 0x110000) return ca < cb ? -1 : 1;
  return CompareCodePoints(ca, cb);
}

UChar32 Folded(UChar32 c, bool ignoreCase) {
  if (!ignoreCase) return c;
  // Only A to Z change among the ASCII characters; the look-up in the
  // Unicode tables is kept for the others.
  if (c < 128) return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
  return c < 0x110000 ? u_tolower(c) : c;
}

}  // namespace

int CollateCharacters(std::string_view a, std::string_view b, bool ignoreCase) {
  int32_t i = 0;
  int32_t j = 0;
  const int32_t na = int32_t(a.size());
  const int32_t nb = int32_t(b.size());
  while (i < na && j < nb) {
    const UChar32 ca = Folded(Next(a, &i), ignoreCase);
    const UChar32 cb = Folded(Next(b, &j), ignoreCase);
    if (ca == cb) continue;
    return CompareDifferent(ca, cb);
  }
  if (i < na) return 1;
  if (j < nb) return -1;
  return 0;
}

std::u32string CollationCharacters(std::string_view text, bool ignoreCase) {
  std::u32string out;
  out.reserve(text.size());
  AppendCollationCharacters(text, ignoreCase, &out);
  return out;
}

void AppendCollationCharacters(std::string_view text, bool ignoreCase, std::u32string* out) {
  int32_t i = 0;
  while (i < int32_t(text.size())) out->push_back(char32_t(Folded(Next(text, &i), ignoreCase)));
}

int CollatePrepared(std::u32string_view a, std::u32string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t k = 0; k < n; ++k)
    if (a[k] != b[k]) return CompareDifferent(UChar32(a[k]), UChar32(b[k]));
  if (a.size() > n) return 1;
  if (b.size() > n) return -1;
  return 0;
}

char32_t RankPrepared(const std::vector<std::u32string*>& texts) {
  // The characters held: ASCII in a table, the few others gathered apart
  // (a sort of every character of a long list would cost more than the
  // comparisons it saves).
  std::array<char32_t, 128> ascii{};
  std::vector<char32_t> others;
  for (const std::u32string* text : texts)
    for (const char32_t c : *text) {
      if (c < 128) ascii[c] = 1;
      else if (others.empty() || others.back() != c) others.push_back(c);
    }
  std::sort(others.begin(), others.end());
  others.erase(std::unique(others.begin(), others.end()), others.end());
  std::vector<char32_t> ordered = others;
  for (char32_t c = 0; c < 128; ++c)
    if (ascii[c]) ordered.push_back(c);
  // The characters are all different, so CompareDifferent orders them all.
  std::sort(ordered.begin(), ordered.end(),
            [](char32_t a, char32_t b) { return CompareDifferent(UChar32(a), UChar32(b)) < 0; });
  // `others` stays in code order beside each one's rank, for a binary search.
  std::vector<char32_t> rankOf(others.size());
  for (std::size_t r = 0; r < ordered.size(); ++r) {
    const char32_t c = ordered[r];
    if (c < 128) ascii[c] = char32_t(r + 1);
    else rankOf[std::size_t(std::lower_bound(others.begin(), others.end(), c) - others.begin())] = char32_t(r + 1);
  }
  for (std::u32string* text : texts)
    for (char32_t& c : *text)
      c = c < 128 ? ascii[c] : rankOf[std::size_t(std::lower_bound(others.begin(), others.end(), c) - others.begin())];
  return char32_t(ordered.size());
}

bool EqualIgnoringCaseAndMarks(std::string_view a, std::string_view b) {
  UCollator* collator = Collator(UCOL_PRIMARY);
  if (!collator) return a == b;
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult r =
      ucol_strcollUTF8(collator, a.data(), int32_t(a.size()), b.data(), int32_t(b.size()), &status);
  return U_SUCCESS(status) && r == UCOL_EQUAL;
}

bool SameBeginningIgnoringCase(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty()) return false;
  int32_t i = 0;
  int32_t j = 0;
  while (i < int32_t(a.size()) && j < int32_t(b.size())) {
    UChar32 ca = Next(a, &i);
    UChar32 cb = Next(b, &j);
    if (ca < 0x110000) ca = u_tolower(ca);
    if (cb < 0x110000) cb = u_tolower(cb);
    if (ca != cb) return false;
  }
  return true;
}
