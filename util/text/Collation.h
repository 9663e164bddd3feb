#pragma once
// Texts in the system's collation order (ICU, the default locale), compared
// character by character: each pair of characters in collation order, the
// first difference deciding, a text that is the beginning of the other
// sorting first. So "é" sorts with "e", before "f", where plain bytes would
// put it after "z".

#include <string_view>

// -1, 0 or +1 for a against b. With ignoreCase each character is lower-cased
// first. Invalid UTF-8 bytes compare by their value, after every character.
int CollateCharacters(std::string_view a, std::string_view b, bool ignoreCase);
// The texts are the same when case and accents (diacritical marks) are not
// looked at.
bool EqualIgnoringCaseAndMarks(std::string_view a, std::string_view b);
// Both are non-empty and, lower-cased character by character, agree until
// either ends.
bool SameBeginningIgnoringCase(std::string_view a, std::string_view b);
