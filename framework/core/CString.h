#pragma once
// Text of any length: a heap-allocated, zero-terminated byte string that
// owns its buffer and converts to and from length-prefixed strings. Lengths
// and positions count bytes. Used by value; copying copies the text.

#include <memory>
#include <string>

#include "framework/core/CObject.h"
#include "framework/core/Toolbox.h"

class CString : public CObject {
 public:
  CString();
  // Converts implicitly, so a text literal can stand where a CString is wanted.
  CString(const char* s);
  // `count` bytes of buf; a zero byte among them ends the text early, and a
  // negative count gives an empty text.
  CString(const char* buf, long count);
  explicit CString(const unsigned char* p);
  CString(const CString& other);
  ~CString() override = default;

  CString& operator=(const char* s);
  CString& operator=(const CString& other);
  CString& operator=(const unsigned char* p);
  void CopyStr(const char* s);
  void SetStr(const char* buf, long count);

  void CatStr(const char* buf, long count);
  void CatStr(const char* s);
  CString& operator+=(const char* s);
  CString& operator+=(const CString& other);
  // Appends the length-prefixed text up to any zero byte inside it.
  CString& operator+=(const unsigned char* p);

  virtual operator const char*() const;
  long length() const;
  bool IsEmpty() const;
  // Texts longer than 255 bytes are cut on a character boundary.
  virtual void GetPStr(unsigned char* out) const;
  // Bytes from 0-based `start` up to, not including, `end`. An `end` below
  // `start` or past the text means the end of the text.
  CString Substring(long start, long end) const;

  // Ends the text at n bytes, 0 <= n <= length().
  void SetLength(long n);
  // Drops every line feed: CR LF becomes CR, a lone LF disappears.
  void ConvertToMacLineEnds();
  CString& ToLower();
  CString& ToUpper();

 private:
  // Replaces the text by `count` bytes of buf (which may lie inside the
  // current text). Raises out of memory and keeps the old text on failure.
  void Assign(const char* buf, long count);
  void Append(const char* buf, long count);

  std::unique_ptr<char[]> text;
};

// The zero-terminated s and the length-prefixed p hold the same bytes.
bool pstreq(const char* s, const unsigned char* p);

// The text as a standard string.
inline std::string StdString(const CString& s) { return std::string(static_cast<const char*>(s), std::size_t(s.length())); }
