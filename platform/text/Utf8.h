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

constexpr UInt32 kReplacementCharacter = 0xFFFD;
// Decodes the character that starts at byte `*pos` of `text` and moves
// `*pos` past it. A byte that does not start a valid character (shortest
// form, no surrogate, at most U+10FFFF, complete) answers U+FFFD and moves
// `*pos` by that one byte only, so each bad byte stands for one character.
UInt32 DecodeUtf8(std::string_view text, std::size_t* pos);
// `text` with every byte that is not part of a valid character replaced by
// U+FFFD; valid text comes back as it was.
std::string MakeValidUtf8(std::string_view text);
// `text` with every byte that is not part of a valid character read as
// ISO-8859-1, as peers that do not send UTF-8 (caller-ID name services,
// modems) mean it; valid text comes back as it was.
std::string Utf8OrLatin1(std::string_view text);
// The characters of `text` as the text engine counts them once it holds the
// text: each valid character one, and each byte that is not part of one one
// (it becomes U+FFFD).
std::size_t CountUtf8Chars(std::string_view text);

// Writes `text` into a length-prefixed buffer that holds `capacity` bytes
// of text (255 for Str255, 31 for Str31), cut on a character boundary.
void SetPString(unsigned char* dest, std::string_view text, std::size_t capacity = 255);
std::string_view PStringView(ConstStringPtr p);

}  // namespace plat
