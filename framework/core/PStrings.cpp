/*
 * Copies, joins and compares length-prefixed strings and fills placeholders in messages. The
 * bounded calls turn the caller's maximum into 0 to 255 with Limit, and the joining ones build the
 * whole text in Join before plat::SetPString stores it. Both TCLpstrcmp forms rest on CompareText,
 * and the ReplaceParam forms that change a string in place rest on the one that returns a
 * std::string.
 */
#include "framework/core/PStrings.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/text/Utf8.h"

namespace {

std::string_view View(ConstStringPtr p) { return plat::PStringView(p); }

// A negative maximum has to be caught before the cast, which would turn it into a huge unsigned
// limit.
std::size_t Limit(long max) { return max <= 0 ? 0 : std::min<std::size_t>(std::size_t(max), kMaxPStringLength); }

// Sets dst to `head` followed by as much of `tail` as `limit` allows. The
// pieces are gathered first because `tail` may lie inside dst.
void Join(StringPtr dst, std::string_view head, std::string_view tail, std::size_t limit) {
  std::string joined(head);
  joined.append(tail);
  plat::SetPString(dst, joined, limit);
}

short CompareText(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Plain char may be signed; compared as unsigned, UTF-8 bytes from 0x80 up sort after ASCII.
    const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace

// Moves the length byte and the text together, so dst needs src[0] + 1 bytes.
void CopyPString(ConstStringPtr src, StringPtr dst) { std::memmove(dst, src, std::size_t(src[0]) + 1); }

void TCLpstrcpy(StringPtr dst, ConstStringPtr src) { CopyPString(src, dst); }

void TCLpstrncpy(StringPtr dst, ConstStringPtr src, long max) { Join(dst, View(src), {}, Limit(max)); }

void TCLpstrcat(StringPtr dst, ConstStringPtr src) { Join(dst, View(dst), View(src), kMaxPStringLength); }

// `max` bounds the whole result, not the part added: with 10 bytes in dst and a maximum of 12, at
// most 2 bytes of src are appended, and a maximum of 5 cuts dst itself.
void TCLpstrncat(StringPtr dst, ConstStringPtr src, long max) { Join(dst, View(dst), View(src), Limit(max)); }

void ConcatPStrings(StringPtr dst, ConstStringPtr src) { TCLpstrcat(dst, src); }

// The number goes on last and so is the first to be cut: after 254 bytes of text, 123 leaves only
// its "1".
void TCLpstrcatlong(StringPtr dst, ConstStringPtr src, long n) {
  TCLpstrcat(dst, src);
  Join(dst, View(dst), std::to_string(n), kMaxPStringLength);
}

void TCLctopstrcpy(StringPtr dst, const char* cstr) { plat::SetPString(dst, cstr ? cstr : ""); }

void TCLctopstrncpy(StringPtr dst, const char* cstr, long max) { plat::SetPString(dst, cstr ? cstr : "", Limit(max)); }

void TCLptocstrcpy(char* dst, ConstStringPtr src) {
  std::memmove(dst, src + 1, src[0]);
  dst[src[0]] = '\0';
}

// `max` leaves out the terminating zero, so dst needs max + 1 bytes; a maximum of 0 or less stores
// just the zero.
void TCLptocstrncpy(char* dst, ConstStringPtr src, long max) {
  const std::size_t n = plat::Utf8CutLength(View(src), max <= 0 ? 0 : std::size_t(max));
  std::memmove(dst, src + 1, n);
  dst[n] = '\0';
}

short TCLpstrcmp(ConstStringPtr a, ConstStringPtr b) { return CompareText(View(a), View(b)); }

short TCLpstrcmp(ConstStringPtr a, const char* cstr) { return CompareText(View(a), cstr ? cstr : ""); }

long cstrlen(const char* cstr) { return cstr ? long(std::strlen(cstr)) : 0; }

// A count of 0 or less answers true without reading either block.
bool EqualMem(const void* a, const void* b, long n) { return n <= 0 || std::memcmp(a, b, std::size_t(n)) == 0; }

std::string ReplaceParam(std::string_view text, std::string_view value, unsigned char n) {
  // The room is reckoned for one placeholder: a message that repeats it
  // loses what passes 255 bytes at the end instead.
  std::string_view shown = value;
  // Declared out here because `shown` may point into it until the loop below is done.
  std::string cut;
  // The 2 stands for the placeholder's bytes, which vanish. A text of 250 with a value of 7 just
  // fits (248 + 7 = 255); with a value of 20 the room is 5, so at most 4 bytes and the full stop
  // remain.
  if (text.size() + value.size() > kMaxPStringLength + 2) {
    const std::size_t room = text.size() < kMaxPStringLength ? kMaxPStringLength - text.size() : 0;
    if (room > 0) {
      // The full stop takes the last place the text may fill; a character
      // that would not fit whole before it goes with the rest.
      cut = std::string(plat::Utf8Cut(value, room - 1));
      cut.push_back('.');
    }
    shown = cut;
  }
  const char digit = char('0' + n);
  std::string out;
  // Only the message is scanned, never the inserted value, so a "^1" inside the value stays as it
  // is.
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] == '^' && at + 1 < text.size() && text[at + 1] == digit) {
      out += shown;
      at += 2;
    } else {
      out.push_back(text[at++]);
    }
  }
  return std::string(plat::Utf8Cut(out, kMaxPStringLength));
}

void ReplaceParam(StringPtr text, ConstStringPtr value, unsigned char n) {
  plat::SetPString(text, ReplaceParam(plat::PStringView(text), plat::PStringView(value), n));
}

void ReplaceParam(StringPtr text, long value, unsigned char n) {
  plat::SetPString(text, ReplaceParam(plat::PStringView(text), std::to_string(value), n));
}

void ReplaceParam(StringPtr text, const char* value, unsigned char n) {
  // A null value counts as empty, which removes the placeholder; a string_view must not be built
  // from a null pointer.
  const std::string_view whole = value ? std::string_view(value) : std::string_view();
  plat::SetPString(text, ReplaceParam(plat::PStringView(text), plat::Utf8Cut(whole, kMaxPStringLength), n));
}
