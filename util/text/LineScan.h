#pragma once
// Scanning texts by lines and by separated items. Positions are pointers
// into a zero-terminated text. A line ends with a CR; where a function says
// so, also with an LF or the pair CR LF.
//
// The functions answering `const CString&` write into strings this module
// owns: the result stays valid until the next call of the same kind, so the
// caller copies it at once. They are for the main thread only; a worker
// thread uses GetItemStrSafe with a string of its own.

#include "framework/core/CString.h"

// The two line-break characters.
constexpr char CR = '\r';
constexpr char LF = '\n';

// Always empty; answered where there is nothing.
extern const CString gEmptyString;

// Just after the next CR (and an LF that follows it), or the terminating 0.
// An LF alone does not end a line here.
const char* ScanToNextLine(const char* p);
// From the start of a line back to the start of the line before it (lines
// ended by LF, CR or CR LF); never before `start`.
const char* ScanToPrevLine(const char* p, const char* start);
// Line n (from 1) of lines ended by CR; n of 1 or less gives the start, a
// line past the end the terminating 0.
const char* ScanToLineStart(const char* text, long n);
// Just after the (n-1)-th separator, or the terminating 0.
const char* ScanToItemStart(const char* text, char separator, long n);
// The first position that is not space, tab, CR or LF.
const char* ScanToNonSpace(const char* p);
// Just after the first `c`, or the terminating 0.
const char* ScanToChar(const char* p, char c);

// The length of the first line; *breakLength is 2 for CR LF, 1 for CR or
// LF alone, 0 when the text ends without a break.
long FindEndOfLine(const char* text, short* breakLength);
// Moves *offset past the line starting there and its break; false when
// there is no text or the offset is at its end.
bool GetNextLineStart(const char* text, long* offset);
// 0 for an empty text, else 1 plus the number of CRs.
long CountLines(const char* text);
// 0 for an empty text, else 1 plus the number of separators.
long CountStrItems(const char* text, char separator);

// Line n, ended by CR LF, LF or CR, without its break.
const CString& GetLineString(const char* text, long n);
// From the start of line `first` up to the start of line last + 1, the
// break of line `last` included.
const CString& GetLineSpanString(const char* text, long first, long last);
// The whole text from the start of line n.
const CString& GetRemainingLines(const char* text, long n);
// Some non-empty line of the text (ended by CR, LF or CR LF) equals `line`.
bool ContainsLine(const char* line, const char* text, bool ignoreCase);

// Item n (from 1) of the first line of `text`, items split by `separator`.
// A CR ends the line unless it is the separator itself. A missing item is
// empty. A negative limit returns the item whole, however long; a limit of
// 0 or more returns at most that many bytes (cut on a character boundary)
// but never nothing of an item that has something.
//
// Ten results are kept in turn, so up to ten may be held at once; the
// eleventh call overwrites the first.
const CString& GetItemStr(long n, const char* text, char separator, long limit = -1);
void GetItemStrSafe(CString& out, long n, const char* text, char separator, long limit = -1);

// The first word of the first line: leading spaces skipped, ended by a
// space, a semicolon, a comma or the end of the line.
CString ExtractNextWord(const char* text);
