#pragma once
// The texts of a caller-ID device definition and the search through what
// the modem sent. A definition's texts carry escapes so that control bytes
// can be typed: "x" and two hexadecimal digits, and after a backslash "\",
// "x", "t", "r", "n", up to four decimal digits (the byte of that value,
// modulo 256) or any other character (a 0 byte).

#include <string>
#include <string_view>

// The bytes `text` stands for; empty for an empty text. "x" not followed by
// two hexadecimal digits, and a backslash at the very end, stand for
// themselves.
std::string ConvertPortStringPtr(std::string_view text);

// The first position at or after `start` where `marker` lies whole within
// `received`, or -1 (also for an empty marker). A "%" in the marker also
// matches any byte that is not a digit and follows a digit.
long StringContainsWhere(std::string_view received, long start, std::string_view marker);

// The received bytes from `start` up to `end`, at most 255, within what
// was received.
std::string ExtractStringPart(std::string_view received, long start, long end);
