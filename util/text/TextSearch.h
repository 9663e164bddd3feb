#pragma once
// Searching and replacing in texts. Where case is ignored, letters of the
// ASCII and Latin-1 ranges compare without case; offsets count bytes.

#include "framework/core/CString.h"
#include "framework/core/Toolbox.h"

// Where `pattern` first occurs in `text`, or -1 (also when either is empty).
long StringOffset(const char* pattern, const char* text, bool ignoreCase);
// Both are non-empty and agree over the shorter one's length, so either may
// be the beginning of the other.
bool StringStartsWith(const char* text, const char* other, bool ignoreCase);
// `text` ends with `end`; false when either is empty.
bool StringEndswith(const char* end, const char* text, bool ignoreCase);
// The exact-case offset of `pattern`, or -1 (also for an empty text).
long FindTextOffset(const char* text, const char* pattern);

// Every `from` becomes `to`, in place.
void ReplaceChar(StringPtr p, char from, char to);
void ReplaceChar(char* s, char from, char to);
// The text with `length` bytes at `start` replaced; a range that passes the
// end of the text leaves the text as it is.
CString ReplaceString(const char* text, long start, long length, const char* replacement);
// Every occurrence of `search` (only the first, with firstOnly) replaced.
// An empty text or search gives a copy of the text.
CString SearchReplace(const char* text, const char* search, const char* replacement, bool firstOnly,
                      bool caseSensitive);
// Removes one leading and one trailing double quote where present.
void DropQuotes(StringPtr p);
