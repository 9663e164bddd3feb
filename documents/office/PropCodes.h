#pragma once
// Codes of new custom property definitions: four bytes made from the clock,
// so that definitions made on different machines rarely meet, then counted
// up past every code in use. No code starts with 0xA4 (the automatic
// definitions' first byte) or '2', and none holds a zero byte, as codes are
// read as zero-terminated texts.

#include <functional>
#include <string>

// Codes and names of the automatic definitions, codes at odd entries.
constexpr short kAutoPropList = 2075;
// The first byte of every code of a definition built into the program.
constexpr unsigned char kAutoPropFirstByte = 0xA4;

// The first free code after `seconds` (the clock, in seconds), its four
// bytes taken least significant first; `taken` says whether a live
// definition has a code.
[[nodiscard]] std::string NewPropCode(unsigned long seconds, const std::function<bool(const std::string&)>& taken);

// The code at entry `index` of the automatic definitions' list as the four
// bytes a definition stores. The list is UTF-8 text whose letters stand for
// single bytes (Latin-1), so "\u00A4Prt" is A4 50 72 74. Empty when the list
// has no such entry.
[[nodiscard]] std::string AutoPropCode(short index);
// Whether `code` is that of a definition built into the program.
[[nodiscard]] bool IsAutoPropCode(const std::string& code);
