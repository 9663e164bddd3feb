#pragma once
// Text comparison for scripts: names and "whose" tests ignore case and the
// diacritical marks of the Latin letters, as a user typing a name expects.

#include <string>
#include <string_view>

// The text as code points with case and Latin diacritics folded away;
// combining marks are dropped. Bytes that are not UTF-8 stand for themselves.
std::u32string FoldForCompare(std::string_view utf8);
// -1, 0 or 1, comparing the folded texts.
int CompareFolded(std::string_view a, std::string_view b);
bool EqualFolded(std::string_view a, std::string_view b);
