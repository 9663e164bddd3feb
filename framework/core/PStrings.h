#pragma once
// Length-prefixed strings: a length byte followed by up to 255 bytes of
// UTF-8 text. Every cut to a limit falls on a character boundary, so a cut
// string may come out a few bytes shorter than the limit.

#include <cstddef>
#include <string>
#include <string_view>

#include "framework/core/Toolbox.h"

constexpr std::size_t kMaxPStringLength = 255;

void CopyPString(ConstStringPtr src, StringPtr dst);
void TCLpstrcpy(StringPtr dst, ConstStringPtr src);
void TCLpstrncpy(StringPtr dst, ConstStringPtr src, long max);
void TCLpstrcat(StringPtr dst, ConstStringPtr src);
void TCLpstrncat(StringPtr dst, ConstStringPtr src, long max);
void ConcatPStrings(StringPtr dst, ConstStringPtr src);
// Appends `src`, then `n` in decimal.
void TCLpstrcatlong(StringPtr dst, ConstStringPtr src, long n);
void TCLctopstrcpy(StringPtr dst, const char* cstr);
void TCLctopstrncpy(StringPtr dst, const char* cstr, long max);
void TCLptocstrcpy(char* dst, ConstStringPtr src);
// Copies at most `max` bytes and a terminating zero.
void TCLptocstrncpy(char* dst, ConstStringPtr src, long max);
// -1, 0 or 1, comparing unsigned bytes; a prefix sorts before the longer
// string. A zero-terminated text is compared over its whole length.
short TCLpstrcmp(ConstStringPtr a, ConstStringPtr b);
short TCLpstrcmp(ConstStringPtr a, const char* cstr);
long cstrlen(const char* cstr);
bool EqualMem(const void* a, const void* b, long n);

// Every placeholder "^n" (a caret and the digit n) in a message becomes
// `value`. When the message and the value together would pass 255 bytes
// (the placeholder's own two bytes aside), the value is cut to what fits
// beside the message, cut on a character boundary, and a full stop takes
// its last place; a message of 255 bytes leaves no room and the value is
// dropped. The result keeps within 255 bytes: what would pass them (a
// message repeating the placeholder, a message that is itself longer) is
// cut off at the end.
std::string ReplaceParam(std::string_view text, std::string_view value, unsigned char n);
void ReplaceParam(StringPtr text, ConstStringPtr value, unsigned char n);
// The value in decimal, with a minus sign when negative.
void ReplaceParam(StringPtr text, long value, unsigned char n);
// A zero-terminated value, taken as its first 255 bytes.
void ReplaceParam(StringPtr text, const char* value, unsigned char n);
