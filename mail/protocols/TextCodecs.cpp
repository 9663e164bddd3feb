/*
 * Turns mail content from its transport forms into bytes or UTF-8 and back: Base64,
 * quoted-printable, encoded header words, charsets and, for decoding only, uuencoded text. The
 * body decoders for Base64 and quoted-printable write straight into a block of the largest
 * possible size and then cut it. Header words go through two stages, payload bytes first, then
 * charset conversion through ICU. A charset is known by a number, the place of its name in one
 * list that threads share under a lock. A conversion that fails leaves the text as it was.
 */
#include "mail/protocols/TextCodecs.h"

#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include "framework/core/ThreadSafe.h"
#include "util/threads/ThreadMemory.h"
#include "platform/text/Utf8.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kHexDigits[] = "0123456789ABCDEF";

Handle BlockOf(std::string_view bytes, bool terminate = false) {
  // With `terminate` the zero byte counts in the block's size, so the size is then one more than
  // the text's length.
  Handle h = NewHandleSafe(long(bytes.size() + (terminate ? 1 : 0)));
  if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  if (terminate) (*h)[bytes.size()] = '\0';
  return h;
}

std::string BytesOf(char** block) {
  // A null or emptied block reads as empty text; otherwise the whole block is taken, zero bytes
  // included.
  if (!block || !*block) return {};
  return std::string(*block, std::size_t(GetHandleSizeSafe(block)));
}

std::string EncodeBase64(std::string_view in) {
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= in.size(); i += 3) {
    // Three bytes make 24 bits, read off as four 6-bit places in the alphabet: "Man" becomes
    // "TWFu".
    const unsigned v = (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8 | (unsigned char)in[i + 2];
    out += kAlphabet[v >> 18 & 63];
    out += kAlphabet[v >> 12 & 63];
    out += kAlphabet[v >> 6 & 63];
    out += kAlphabet[v & 63];
  }
  // One or two bytes left over are filled up with zero bits, and "=" marks each missing byte: "M"
  // gives "TQ==", "Ma" gives "TWE=".
  if (const std::size_t rest = in.size() - i) {
    const unsigned v = (unsigned char)in[i] << 16 | (rest == 2 ? (unsigned char)in[i + 1] << 8 : 0);
    out += kAlphabet[v >> 18 & 63];
    out += kAlphabet[v >> 12 & 63];
    out += rest == 2 ? kAlphabet[v >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

// Each byte's place in the alphabet; 0 outside it (and for a zero byte).
struct Base64Values {
  unsigned char value[256] = {};
  constexpr Base64Values() {
    for (int i = 0; i < 64; ++i) value[static_cast<unsigned char>(kAlphabet[i])] = static_cast<unsigned char>(i);
  }
};
constexpr Base64Values kBase64Values;

int Base64Value(char c) { return kBase64Values.value[static_cast<unsigned char>(c)]; }

// One group of `n` (1 to 4) letters written at `out`; answers the bytes
// written and whether the data goes on after it.
std::size_t DecodeGroup(const char* in, std::size_t n, char* out, bool* goesOn) {
  *goesOn = false;
  const int v1 = Base64Value(in[0]);
  const int v2 = n > 1 ? Base64Value(in[1]) : 0;
  // No mask is needed here: two 6-bit values give at most 252 | 3 = 255. The later bytes shift
  // bits past the eighth and have to be masked.
  out[0] = char(v1 << 2 | v2 >> 4);
  // The count is tested before the letter, so a short group is never read past its end. Leaving
  // here keeps `goesOn` false: padding or a short group ends the data.
  if (n < 3 || in[2] == '=') return 1;
  const int v3 = Base64Value(in[2]);
  out[1] = char((v2 << 4 | v3 >> 2) & 0xFF);
  if (n < 4 || in[3] == '=') return 2;
  out[2] = char((v3 << 6 | Base64Value(in[3])) & 0xFF);
  *goesOn = true;
  return 3;
}

std::string DecodeBase64(std::string_view in) {
  // A group writes at most three bytes, and the extra three cover a last partial group: 5 letters
  // make two groups and get room for 6 bytes.
  std::string out(in.size() / 4 * 3 + 3, '\0');
  std::size_t written = 0;
  for (std::size_t i = 0; i < in.size(); i += 4) {
    bool goesOn = false;
    written += DecodeGroup(in.data() + i, std::min<std::size_t>(4, in.size() - i), out.data() + written, &goesOn);
    if (!goesOn) break;
  }
  out.resize(written);
  return out;
}

// The most bytes a Base64 text of `size` characters decodes to.
std::size_t Base64Room(std::size_t size) { return size / 4 * 3 + 3; }

// The same as decoding the text without CR, LF and spaces, ending at its
// first zero byte, in one pass over a body that may be large, written at
// `out` (Base64Room bytes); answers the bytes written.
std::size_t DecodeBase64Body(std::string_view in, char* out) {
  std::size_t written = 0;
  char group[4];
  std::size_t n = 0;
  bool goesOn = true;
  for (const char c : in) {
    if (c == '\0') break;
    if (c == '\r' || c == '\n' || c == ' ') continue;
    // Letters are gathered across line breaks, so a group may begin on one line and end on the
    // next.
    group[n++] = c;
    if (n < 4) continue;
    written += DecodeGroup(group, 4, out + written, &goesOn);
    n = 0;
    if (!goesOn) break;
  }
  // Letters left over without padding still count: "TWE" gives the same "Ma" as "TWE=". After a
  // padded group nothing more is taken.
  if (goesOn && n > 0) written += DecodeGroup(group, n, out + written, &goesOn);
  return written;
}

std::string WithoutBreaksAndSpaces(std::string_view in) {
  std::string out;
  for (char c : in)
    if (c != '\r' && c != '\n' && c != ' ') out += c;
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The length of the line end at `i`: 2 for CR LF, 1 for a lone CR or LF,
// 0 for none.
std::size_t LineEndAt(std::string_view s, std::size_t i) {
  if (i >= s.size()) return 0;
  if (s[i] == '\r') return i + 1 < s.size() && s[i + 1] == '\n' ? 2 : 1;
  return s[i] == '\n' ? 1 : 0;
}

// Written at `out` (as many bytes as `in` has: decoding only shrinks);
// answers the bytes written.
std::size_t DecodeQuotedInto(std::string_view in, char* out) {
  char* to = out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (c != '=') {
      *to++ = c;
      continue;
    }
    // Both digits must lie inside the text. A "=" cut off at the end, or followed by something
    // that is neither hex nor a line end, is kept as an ordinary character.
    const int high = i + 2 < in.size() ? HexValue(in[i + 1]) : -1;
    const int low = high >= 0 ? HexValue(in[i + 2]) : -1;
    if (low >= 0) {
      *to++ = char(high << 4 | low);
      i += 2;
      continue;
    }
    // A soft break: "=", any white space, then the line end.
    std::size_t j = i + 1;
    while (j < in.size() && (in[j] == ' ' || in[j] == '\t')) ++j;
    if (const std::size_t end = LineEndAt(in, j)) {
      // Stops on the last byte of the line end, since the loop adds one more: in "a= \r\nb" the
      // index goes from 1 to 4, and "b" is read next.
      i = j + end - 1;
      continue;
    }
    *to++ = c;
  }
  return std::size_t(to - out);
}

std::string DecodeQuoted(std::string_view in) {
  std::string out(in.size(), '\0');
  out.resize(DecodeQuotedInto(in, out.data()));
  return out;
}

// A block of at most `room` bytes filled by `decode`, then cut to the
// bytes it wrote: a large body is decoded straight into its block.
template <typename Decode>
Handle DecodedBlock(std::size_t room, Decode decode) {
  // The block starts at the worst-case size because the decoded length is known only once decoding
  // is done.
  Handle h = NewHandleSafe(long(room));
  const std::size_t written = room > 0 ? decode(*h) : 0;
  if (written < room) SetHandleSizeSafe(h, long(written));
  return h;
}

// The bytes of an encoded word's payload, not yet converted.
std::string ResolveRaw(std::string_view encoding, std::string_view payload) {
  if (encoding == "Q" || encoding == "q") {
    // In this form "_" stands for a space. The replacement has to come before the decoding, or a
    // real underscore sent as "=5F" would become a space too.
    std::string text(payload);
    for (char& c : text)
      if (c == '_') c = ' ';
    return DecodeQuoted(text);
  }
  if (encoding == "B" || encoding == "b") return DecodeBase64(WithoutBreaksAndSpaces(payload));
  // With an unknown encoding letter the payload is passed on undecoded.
  return std::string(payload);
}

// --- charsets -------------------------------------------------------------

std::mutex gEncodingsLock;
// Canonical converter names; an encoding's number is its place, 0 UTF-8.
std::vector<std::string>& Encodings() {
  static std::vector<std::string> names{"UTF-8"};
  return names;
}

std::string EncodingName(unsigned long encoding) {
  // The name is returned as a copy made under the lock, because another thread adding an encoding
  // may move the list's strings. A number outside the list counts as UTF-8.
  std::lock_guard lock(gEncodingsLock);
  const auto& names = Encodings();
  return encoding < names.size() ? names[encoding] : names[0];
}

// The converted bytes; false when the text cannot be converted whole.
bool Convert(std::string_view text, const std::string& from, const std::string& to, std::string* out) {
  // The text goes through UTF-16, and each half calls ICU twice: once without a buffer to learn
  // the size, once to write. `out` is set only on success, which lets callers put a fallback in it
  // beforehand.
  UErrorCode status = U_ZERO_ERROR;
  UConverter* source = ucnv_open(from.c_str(), &status);
  if (U_FAILURE(status)) return false;
  // A byte the source charset does not define becomes U+FFFD.
  int32_t units = ucnv_toUChars(source, nullptr, 0, text.data(), int32_t(text.size()), &status);
  // The measuring call reports an overflow by design. The status must be reset, since ICU
  // functions do nothing when handed a failed one.
  if (status == U_BUFFER_OVERFLOW_ERROR) status = U_ZERO_ERROR;
  std::u16string unicode(std::size_t(units) + 1, u'\0');
  if (U_SUCCESS(status))
    units = ucnv_toUChars(source, unicode.data(), int32_t(unicode.size()), text.data(), int32_t(text.size()), &status);
  ucnv_close(source);
  if (U_FAILURE(status)) return false;
  UConverter* target = ucnv_open(to.c_str(), &status);
  if (U_FAILURE(status)) return false;
  // A character the target cannot hold fails the whole conversion.
  ucnv_setFromUCallBack(target, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  int32_t size = ucnv_fromUChars(target, nullptr, 0, unicode.data(), units, &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) status = U_ZERO_ERROR;
  if (U_FAILURE(status)) {
    ucnv_close(target);
    return false;
  }
  // The extra byte is room for ICU's terminating zero; the resize below drops it again.
  std::string converted(std::size_t(size) + 1, '\0');
  size = ucnv_fromUChars(target, converted.data(), int32_t(converted.size()), unicode.data(), units, &status);
  ucnv_close(target);
  if (U_FAILURE(status)) return false;
  converted.resize(std::size_t(size));
  *out = std::move(converted);
  return true;
}

std::string ToUtf8From(std::string_view bytes, std::string_view charset) {
  const unsigned long from = MakeEncoding(std::string(charset).c_str());
  // Starts as the original bytes, so they are what comes back when the charset is UTF-8 or
  // unknown, or when the conversion fails.
  std::string out(bytes);
  if (from != kEncodingUTF8 && !bytes.empty()) Convert(bytes, EncodingName(from), "UTF-8", &out);
  return out;
}

}  // namespace

// --- Base64 ---------------------------------------------------------------

int Base64::find(char c) { return Base64Value(c); }

// The result carries a terminating zero that its size includes; `decode` adds none, as decoded
// bytes may themselves hold zeros.
Handle Base64::encode(char** data) { return BlockOf(EncodeBase64(BytesOf(data)), true); }

// Takes the letters as they stand: a line break would be read as a letter of value 0 and shift the
// groups, so the text must come without breaks.
Handle Base64::decode(char** text) { return BlockOf(DecodeBase64(BytesOf(text))); }

// Needs no preprocessing, as breaks and spaces are skipped while decoding. A null text or a length
// of 0 or less gives an empty block.
Handle Base64DecodeBody(const char* text, long length) {
  const std::string_view in = text && length > 0 ? std::string_view(text, std::size_t(length)) : std::string_view();
  return DecodedBlock(Base64Room(in.size()), [&](char* out) { return DecodeBase64Body(in, out); });
}

Handle Base64Preprocess(const char* text) { return BlockOf(WithoutBreaksAndSpaces(text ? text : ""), true); }

CString Base64EncodeString(const char* text) {
  const std::string out = EncodeBase64(text ? text : "");
  return CString(out.data(), long(out.size()));
}

CString Base64DecodeString(const char* text) {
  const std::string out = DecodeBase64(WithoutBreaksAndSpaces(text ? text : ""));
  return CString(out.data(), long(out.size()));
}

// --- quoted-printable -----------------------------------------------------

unsigned char IsHex(char c) { return HexValue(c) >= 0; }

unsigned char ValidQuotedChar(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  // Among printable ASCII, "+", "=", "\" and "~" are absent from the list and so get encoded; "="
  // must be, being the escape character itself. Zero is ruled out first because strchr would find
  // it as the list's terminator.
  return c != '\0' && std::strchr(" \r\n\"!#$%&'()*,-./:;<>?@[]^_`{|}", c) != nullptr;
}

CString QuotedEncode(char** data) {
  const std::string in = BytesOf(data);
  constexpr std::size_t kMaxLine = 76;
  std::string out;
  std::size_t lineLength = 0;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    // Only a CR LF pair is a line end here. A lone CR or LF is encoded as "=0D" or "=0A", so it
    // survives as data.
    if (c == '\r' && i + 1 < in.size() && in[i + 1] == '\n') {
      out += "\r\n";
      lineLength = 0;
      ++i;
      continue;
    }
    // A space before a line end or the end of the text becomes "=20", since trailing white space
    // can be lost in transport.
    const bool lastOnLine = i + 1 == in.size() || LineEndAt(in, i + 1) == 2;
    std::string token;
    if (ValidQuotedChar(c) && c != '\r' && c != '\n' && !(c == ' ' && lastOnLine)) {
      token = c;
    } else {
      token = '=';
      token += kHexDigits[(unsigned char)c >> 4];
      token += kHexDigits[(unsigned char)c & 15];
    }
    // The soft break's "=" counts towards the line's length, unless the
    // token ends the line.
    if (lineLength + token.size() > kMaxLine - 1 && !(lastOnLine && lineLength + token.size() <= kMaxLine)) {
      out += "=\r\n";
      lineLength = 0;
    }
    out += token;
    lineLength += token.size();
  }
  return CString(out.data(), long(out.size()));
}

Handle QuotedDecode(const char* text, long length) {
  const std::string_view in = text && length > 0 ? std::string_view(text, std::size_t(length)) : std::string_view();
  return DecodedBlock(in.size(), [&](char* out) { return DecodeQuotedInto(in, out); });
}

CString QuotedDecode(const char* text) {
  std::string out = DecodeQuoted(text ? text : "");
  // A text ends at its first zero byte.
  out.resize(std::strlen(out.c_str()));
  return CString(out.data(), long(out.size()));
}

// --- encoded words ----------------------------------------------------------

CString EmbeddedResolve(const char* charset, const char* encoding, const char* text) {
  std::string out = ResolveRaw(encoding ? encoding : "", text ? text : "");
  if (!out.empty() && charset && *charset) out = ToUtf8From(out, charset);
  // The cut at the first zero byte follows the conversion, so a charset whose characters contain
  // zero bytes is converted whole.
  out = plat::MakeValidUtf8(out.substr(0, std::strlen(out.c_str())));
  return CString(out.data(), long(out.size()));
}

CString EmbeddedEncodingDecode(const char* text) {
  const std::string_view s = text ? text : "";
  std::string out;
  // Adjacent words of one charset are joined before conversion, so a
  // character split between them comes back whole.
  std::string pendingBytes, pendingCharset;
  auto flush = [&] {
    if (!pendingBytes.empty()) out += pendingCharset.empty() ? pendingBytes : ToUtf8From(pendingBytes, pendingCharset);
    pendingBytes.clear();
  };
  std::size_t at = 0;
  bool afterWord = false;
  for (;;) {
    const std::size_t start = s.find("=?", at);
    if (start == std::string_view::npos) break;
    const std::size_t q1 = s.find('?', start + 2);
    const std::size_t q2 = q1 == std::string_view::npos ? q1 : s.find('?', q1 + 1);
    // The search starts after the second "?", so a payload that begins with "=", as in
    // "=?UTF-8?Q?=41?=", is not taken for the closing mark.
    const std::size_t end = q2 == std::string_view::npos ? q2 : s.find("?=", q2 + 1);
    // An unfinished word, or one with an empty part, ends the decoding; everything after the last
    // decoded word is then copied unchanged.
    if (end == std::string_view::npos || q1 == start + 2 || q2 == q1 + 1 || end == q2 + 1) break;
    const std::string_view charset = s.substr(start + 2, q1 - start - 2);
    const std::string_view encoding = s.substr(q1 + 1, q2 - q1 - 1);
    const std::string_view payload = s.substr(q2 + 1, end - q2 - 1);
    const std::string_view between = s.substr(at, start - at);
    const bool onlySpace = between.find_first_not_of(" \t\r\n") == std::string_view::npos;
    // White space between two encoded words is only folding and is dropped, so "=?UTF-8?Q?a?=
    // =?UTF-8?Q?b?=" gives "ab". Any other text between is kept, and the held bytes must be
    // flushed first to stay ahead of it.
    if (!(afterWord && onlySpace)) {
      flush();
      out += between;
    } else if (charset != pendingCharset) {
      // Has to run before the charset is replaced below, because the held bytes belong to the
      // previous one.
      flush();
    }
    pendingCharset = charset;
    std::string raw = ResolveRaw(encoding, payload);
    raw.resize(std::strlen(raw.c_str()));
    pendingBytes += raw;
    at = end + 2;
    afterWord = true;
  }
  flush();
  out += s.substr(at);
  out = plat::MakeValidUtf8(out);
  return CString(out.data(), long(out.size()));
}

CString EmbeddedEncodingEncode(const char* text) {
  const std::string in = plat::MakeValidUtf8(text ? text : "");
  // Printable ASCII goes out unchanged unless it contains "=?", which the decoder could take for
  // the start of an encoded word. Control characters, tabs included, also force encoding.
  bool plain = in.find("=?") == std::string::npos;
  for (unsigned char c : in)
    if (c < 0x20 || c >= 0x7F) plain = false;
  if (plain) return CString(in.data(), long(in.size()));
  // "=?UTF-8?B?" and "?=" leave 63 characters: 15 groups of 3 bytes.
  constexpr std::size_t kBytesPerWord = 45;
  std::string out;
  std::string_view rest = in;
  while (!rest.empty()) {
    std::size_t take = plat::Utf8CutLength(rest, kBytesPerWord);
    // Guarantees progress: a cut of 0 would remove nothing from `rest` and the loop would never
    // end.
    if (take == 0) take = std::min(rest.size(), kBytesPerWord);
    // Words are separated by a folded line break, which EmbeddedEncodingDecode drops again. A full
    // word takes 10 + 60 + 2 = 72 characters.
    if (!out.empty()) out += "\r\n ";
    out += "=?UTF-8?B?" + EncodeBase64(rest.substr(0, take)) + "?=";
    rest.remove_prefix(take);
  }
  return CString(out.data(), long(out.size()));
}

// --- charsets -------------------------------------------------------------

unsigned long MakeEncoding(const char* name) {
  // A missing or unknown name, or any ICU failure, counts as UTF-8, so callers get a usable number
  // in every case.
  if (!name || !*name) return kEncodingUTF8;
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(name, &status);
  if (U_FAILURE(status) || !converter) return kEncodingUTF8;
  // ICU's canonical name makes aliases share one number: "latin1" and "ISO-8859-1" are the same
  // entry.
  const std::string canonical = ucnv_getName(converter, &status);
  ucnv_close(converter);
  if (U_FAILURE(status)) return kEncodingUTF8;
  // Search and append share one lock, so two threads cannot enter the same name twice. Entries are
  // only added at the end, which keeps numbers already handed out valid.
  std::lock_guard lock(gEncodingsLock);
  auto& names = Encodings();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == canonical) return i;
  names.push_back(canonical);
  return names.size() - 1;
}

CString ConvertCharsetEncoding(const char* text, unsigned long from, unsigned long to) {
  const std::string_view in = text ? text : "";
  std::string out(in);
  if (from != to && !in.empty()) Convert(in, EncodingName(from), EncodingName(to), &out);
  return CString(out.data(), long(out.size()));
}

CString ConvertCharsetEncoding(const char* text, const char* fromName, const char* toName) {
  const std::string_view in = text ? text : "";
  // The text is returned as it is only when both names are missing; a single missing name stands
  // for UTF-8.
  if (in.empty() || ((!fromName || !*fromName) && (!toName || !*toName))) return CString(text ? text : "");
  return ConvertCharsetEncoding(text, MakeEncoding(fromName), MakeEncoding(toName));
}

// --- uudecode ---------------------------------------------------------------

void outdec(const char* group, char* out, int count) {
  // Each letter is its 6-bit value plus 32, and the mask makes "`" equal to a space, both 0.
  // "0V%T" gives 16, 54, 5 and 52, which pack into "Cat".
  auto v = [&](int i) { return (group[i] - 32) & 63; };
  const int c1 = v(0), c2 = v(1);
  out[0] = char(c1 << 2 | c2 >> 4);
  if (count < 2) return;
  const int c3 = v(2);
  out[1] = char((c2 << 4 | c3 >> 2) & 0xFF);
  if (count < 3) return;
  out[2] = char((c3 << 6 | v(3)) & 0xFF);
}

Handle uudecode(const char* text, long length) {
  const std::string_view s = text ? std::string_view(text, std::size_t(length)) : std::string_view();
  std::string out;
  bool begun = false;
  std::size_t at = 0;
  while (at < s.size()) {
    std::size_t end = at;
    while (end < s.size() && s[end] != '\r' && s[end] != '\n') ++end;
    const std::string_view line = s.substr(at, end - at);
    at = end + std::max<std::size_t>(LineEndAt(s, end), end < s.size() ? 1 : 0);
    if (!begun) {
      // Everything up to and including the "begin" line is skipped; without such a line the result
      // is empty.
      begun = line.substr(0, 5) == "begin";
      continue;
    }
    // Must be tested before the length is read, or the "e" would pass for a count of 5.
    if (line == "end") break;
    if (line.empty()) continue;
    // The first letter tells how many bytes the line holds: "#" is 35 - 32 = 3, so "#0V%T" yields
    // "Cat". A count of 0 ends the data.
    std::size_t count = std::size_t((line[0] - 32) & 63);
    if (count == 0) break;
    // A group needs at least two letters to yield a byte, so a single letter left at the line's
    // end is ignored.
    for (std::size_t i = 1; count > 0 && i + 1 < line.size(); i += 4) {
      // A group cut short by the line's end gives the bytes it covers.
      const std::size_t have = std::min<std::size_t>(4, line.size() - i);
      // The count also limits the last group, whose letters may cover more bytes than the line
      // really has.
      const std::size_t bytes = std::min({count, std::size_t(3), have - 1});
      char group[4] = {' ', ' ', ' ', ' '};
      std::memcpy(group, line.data() + i, have);
      char decoded[3];
      outdec(group, decoded, int(bytes));
      out.append(decoded, bytes);
      count -= bytes;
    }
  }
  return BlockOf(out);
}
