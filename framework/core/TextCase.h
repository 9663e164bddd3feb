#pragma once
// Case changes of UTF-8 text in place. Letters of the ASCII and Latin-1
// ranges change case; other characters are left as they are, so the byte
// length never changes.

#include <string>
#include <string_view>

void ToLower(char* text, long length);
void ToUpper(char* text, long length);

// A lowered copy of `text`.
inline std::string Lowered(std::string_view text) {
  std::string s(text);
  ToLower(s.data(), long(s.size()));
  return s;
}
