#pragma once
// Copying and joining length-prefixed and zero-terminated strings, and case
// changes. A length-prefixed string holds at most 255 bytes of UTF-8; every
// function here that builds one stops at 255 on a character boundary, so a
// cut string may come out a few bytes short of the limit.

#include "framework/core/TextCase.h"  // ToUpper and ToLower of a buffer
#include "framework/core/Toolbox.h"

// Copies the zero-terminated `src` into `dst`.
void Pstrcpy(StringPtr dst, const char* src);
void PstrPcpy(StringPtr dst, ConstStringPtr src);
// Append what fits; answer the new length.
long PstrPcat(StringPtr dst, ConstStringPtr src);
long Pstrcat(StringPtr dst, const char* src);
// Puts `text` in front of dst's characters. The caller keeps the sum within
// 255; should it not, the end of the joined text is cut off.
void PstrPtac(StringPtr dst, ConstStringPtr text);
// The caller gives room for the characters and the terminating 0.
void strPcpy(char* dst, ConstStringPtr src);
void strPcat(char* dst, ConstStringPtr src);
// In place, answering the same buffer. ToPstr takes at most 255 bytes.
char* ToCstr(StringPtr p);
StringPtr ToPstr(char* s);

inline long min(long a, long b) { return a < b ? a : b; }

// One byte: only ASCII letters can change case without changing length.
char ToUpperChar(char c);
char ToLowerChar(char c);
