#pragma once
// Mail text between its transmitted and its plain form: Base64,
// quoted-printable, encoded words in header values, uudecode, and charset
// conversion. The program's own text is UTF-8, and every text a decoder
// answers is valid UTF-8 (a byte that is not part of a character becomes
// U+FFFD). Blocks are handles the caller owns; every call's result is its
// own, so any thread may call these at any time.

#include "framework/core/CString.h"
#include "framework/core/Toolbox.h"

namespace Base64 {
// The Base64 text of the block's bytes, zero-terminated, without line breaks.
Handle encode(char** data);
// The bytes of the text in groups of four; a character outside the
// alphabet counts as 0, and "=" in a group's third or fourth place ends
// the data. Nothing past the text is read.
Handle decode(char** text);
// The character's value in the alphabet; 0 outside it.
int find(char c);
}  // namespace Base64

// The text without CR, LF and spaces.
Handle Base64Preprocess(const char* text);
// The bytes of a transmitted body: its text up to the first zero byte,
// without CR, LF and spaces, decoded as `Base64::decode` does.
Handle Base64DecodeBody(const char* text, long length);
CString Base64EncodeString(const char* text);
CString Base64DecodeString(const char* text);

// Quoted-printable: every byte of the block (zero bytes too), lines of at
// most 76 characters with "=" soft breaks, white space before a line end
// and any CR or LF outside a CR LF pair encoded, hexadecimal in upper case.
CString QuotedEncode(char** data);
// The block form keeps zero bytes; the text form is for header words.
Handle QuotedDecode(const char* text, long length);
CString QuotedDecode(const char* text);
unsigned char IsHex(char c);
unsigned char ValidQuotedChar(char c);

// Every encoded word of a header value decoded; white space between two
// adjacent encoded words goes.
CString EmbeddedEncodingDecode(const char* text);
// One encoded word's payload, decoded and converted from its charset.
CString EmbeddedResolve(const char* charset, const char* encoding, const char* text);
// A header value as UTF-8 B-words of at most 75 characters, never splitting
// a character, folded with CR LF and a space; plain printable ASCII is
// answered unchanged.
CString EmbeddedEncodingEncode(const char* text);

// A text encoding by its internet (IANA) name; UTF-8 for an empty or
// unknown name. Equal encodings have equal numbers.
unsigned long MakeEncoding(const char* name);
constexpr unsigned long kEncodingUTF8 = 0;
// The text converted; the text unchanged when the encodings are equal, it
// is empty, or it cannot be converted whole.
CString ConvertCharsetEncoding(const char* text, unsigned long from, unsigned long to);
CString ConvertCharsetEncoding(const char* text, const char* fromName, const char* toName);

// The bytes of the uuencoded data after the text's "begin" line.
Handle uudecode(const char* text, long length);
// The first `count` (1 to 3) bytes of one four-character group.
void outdec(const char* group, char* out, int count);
