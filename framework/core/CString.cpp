/*
 * Keeps a text in one heap buffer that ends in a zero byte, with no stored length: every length()
 * call counts the bytes again. Each constructor goes through Assign, so text is not null
 * afterwards and the other methods read it without a check. Assign and Append fill a complete new
 * buffer before letting go of the old one, while ConvertToMacLineEnds and the case changes work in
 * place.
 */
#include "framework/core/CString.h"

#include <cstring>
#include <new>

#include "framework/core/Failures.h"
#include "framework/core/TextCase.h"
#include "platform/text/Utf8.h"

namespace {

constexpr char kLineFeed = 10;

// The non-throwing new lets FailNIL turn a lack of memory into the framework's own failure instead
// of std::bad_alloc.
std::unique_ptr<char[]> NewBuffer(long bytes) {
  std::unique_ptr<char[]> b(new (std::nothrow) char[std::size_t(bytes)]);
  FailNIL(b.get());
  return b;
}

// Searches no more than count bytes, so buf needs no terminator: the five bytes a, b, 0, c, d give
// 2.
long BoundedLength(const char* buf, long count) {
  if (!buf || count <= 0) return 0;
  const void* zero = std::memchr(buf, 0, std::size_t(count));
  return zero ? static_cast<const char*>(zero) - buf : count;
}

}  // namespace

CString::CString() { Assign("", 0); }

CString::CString(const char* s) { Assign(s, s ? long(std::strlen(s)) : 0); }

CString::CString(const char* buf, long count) { Assign(buf, BoundedLength(buf, count)); }

CString::CString(const unsigned char* p) {
  Assign(p ? reinterpret_cast<const char*>(p + 1) : "", p ? long(p[0]) : 0);
}

CString::CString(const CString& other) : CObject(other) { Assign(other.text.get(), other.length()); }

CString& CString::operator=(const char* s) {
  CopyStr(s);
  return *this;
}

CString& CString::operator=(const CString& other) {
  if (this != &other) CopyStr(other.text.get());
  return *this;
}

CString& CString::operator=(const unsigned char* p) {
  Assign(p ? reinterpret_cast<const char*>(p + 1) : "", p ? long(p[0]) : 0);
  return *this;
}

void CString::CopyStr(const char* s) {
  const long n = s ? long(std::strlen(s)) : 0;
  if (n == 0 && IsEmpty()) return;
  Assign(s, n);
}

void CString::SetStr(const char* buf, long count) {
  if (count < 0 || (count == 0 && IsEmpty())) return;
  Assign(buf, BoundedLength(buf, count));
}

void CString::CatStr(const char* buf, long count) {
  if (count <= 0 || !buf || buf[0] == '\0') return;
  Append(buf, BoundedLength(buf, count));
}

void CString::CatStr(const char* s) {
  if (s) CatStr(s, long(std::strlen(s)));
}

CString& CString::operator+=(const char* s) {
  CatStr(s);
  return *this;
}

CString& CString::operator+=(const CString& other) {
  CatStr(other.text.get());
  return *this;
}

CString& CString::operator+=(const unsigned char* p) {
  if (p) CatStr(reinterpret_cast<const char*>(p + 1), long(p[0]));
  return *this;
}

CString::operator const char*() const { return text.get(); }

long CString::length() const { return long(std::strlen(text.get())); }

bool CString::IsEmpty() const { return text[0] == '\0'; }

void CString::GetPStr(unsigned char* out) const { plat::SetPString(out, text.get()); }

// A reversed range is settled before start is clamped: in "hello", 1 to 3 gives "el" and 3 to 1
// gives "lo".
CString CString::Substring(long start, long end) const {
  const long n = length();
  if (end < start || end > n) end = n;
  if (start < 0) start = 0;
  if (start >= n) return CString();
  return CString(text.get() + start, end - start);
}

void CString::SetLength(long n) {
  if (n < 0 || n > length()) return;  // outside the text: nothing to cut
  text[n] = '\0';
  if (n > 0) Assign(text.get(), n);
}

// out never runs ahead of in, so the bytes can be closed up within the same buffer.
void CString::ConvertToMacLineEnds() {
  char* out = text.get();
  for (const char* in = text.get(); *in; ++in)
    if (*in != kLineFeed) *out++ = *in;
  *out = '\0';
}

CString& CString::ToLower() {
  ::ToLower(text.get(), length());
  return *this;
}

CString& CString::ToUpper() {
  ::ToUpper(text.get(), length());
  return *this;
}

void CString::Assign(const char* buf, long count) {
  auto fresh = NewBuffer(count + 1);
  if (count > 0) std::memcpy(fresh.get(), buf, std::size_t(count));
  fresh[count] = '\0';
  text = std::move(fresh);
}

// Both copies finish before the old buffer goes, so buf may lie inside the text and s += s works.
// Adding 3 bytes to 2 allocates 6, one for the final zero.
void CString::Append(const char* buf, long count) {
  const long old = length();
  auto fresh = NewBuffer(old + count + 1);
  std::memcpy(fresh.get(), text.get(), std::size_t(old));
  std::memcpy(fresh.get() + old, buf, std::size_t(count));
  fresh[old + count] = '\0';
  text = std::move(fresh);
}

// Comparing lengths first keeps memcmp inside p; a null p matches nothing.
bool pstreq(const char* s, const unsigned char* p) {
  const std::size_t n = s ? std::strlen(s) : 0;
  return p && n == p[0] && std::memcmp(s, p + 1, n) == 0;
}
