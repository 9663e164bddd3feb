#pragma once
// Message texts of the mail protocols, filled in one pass so that a value
// holding a placeholder (a server's reply quoting "^1") is never filled in
// again, and cut to 255 bytes on a character boundary.

#include <initializer_list>
#include <string>
#include <string_view>

#include "framework/core/Toolbox.h"

namespace protocol_texts {

// Item `index` of string list `list`; empty when there is none.
std::string ListString(short list, short index);
// Each "^n" of `text` replaced by values[n] when there is one.
std::string FillParams(std::string_view text, std::initializer_list<std::string_view> values);
// `text` as a length-prefixed message: valid UTF-8, at most 255 bytes.
void ToMessage(std::string_view text, Str255 message);

}  // namespace protocol_texts
