#pragma once
// Codes of new custom property definitions: four bytes made from the clock,
// so that definitions made on different machines rarely meet, then counted
// up past every code in use. No code starts with 0xA4 (the automatic
// definitions' first byte) or '2', and none holds a zero byte, as codes are
// read as zero-terminated texts.

#include <functional>
#include <string>

// The first free code after `seconds` (the clock, in seconds), its four
// bytes taken least significant first; `taken` says whether a live
// definition has a code.
[[nodiscard]] std::string NewPropCode(unsigned long seconds, const std::function<bool(const std::string&)>& taken);
