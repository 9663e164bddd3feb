#pragma once
// UTF-8 cutting and length-prefixed string conversion. Stored names hold at
// most 255 bytes; a cut never splits a character, so stored text stays valid.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace plat {

// The largest prefix length of `text` that is at most `maxBytes` long and
// ends on a character boundary.
std::size_t Utf8CutLength(std::string_view text, std::size_t maxBytes);
std::string_view Utf8Cut(std::string_view text, std::size_t maxBytes);

// Appends the UTF-8 bytes of code point `c`.
void AppendUtf8(std::string& s, UInt32 c);

// Writes `text` into a length-prefixed buffer that holds `capacity` bytes
// of text (255 for Str255, 31 for Str31), cut on a character boundary.
void SetPString(unsigned char* dest, std::string_view text, std::size_t capacity = 255);
std::string_view PStringView(ConstStringPtr p);

}  // namespace plat
