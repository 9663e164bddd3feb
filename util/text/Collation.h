#pragma once
// Texts in the system's collation order (ICU, the default locale), compared
// character by character: each pair of characters in collation order, the
// first difference deciding, a text that is the beginning of the other
// sorting first. So "é" sorts with "e", before "f", where plain bytes would
// put it after "z".

#include <string>
#include <string_view>
#include <vector>

// -1, 0 or +1 for a against b. With ignoreCase each character is lower-cased
// first. Invalid UTF-8 bytes compare by their value, after every character.
int CollateCharacters(std::string_view a, std::string_view b, bool ignoreCase);
// A text's characters decoded, and with ignoreCase lower-cased, once: a
// sort compares each text many times. An invalid byte becomes 0x110000 +
// its value, as CollateCharacters reads it.
std::u32string CollationCharacters(std::string_view text, bool ignoreCase);
// The same characters added at the end of `out`: many texts prepared into
// one string take one heap block rather than one each.
void AppendCollationCharacters(std::string_view text, bool ignoreCase, std::u32string* out);
// CollateCharacters of the two texts CollationCharacters prepared (both
// with the same ignoreCase): the same answer.
int CollatePrepared(std::u32string_view a, std::u32string_view b);
// Puts in place of each character of the prepared texts its rank among all
// the characters they hold (1 the first), so that two of them compared
// code by code, the shorter first where one begins the other, stand in
// CollatePrepared's order: a long sort then compares plain numbers. Answers
// the highest rank given (0 when the texts are empty).
char32_t RankPrepared(const std::vector<std::u32string*>& texts);
// The texts are the same when case and accents (diacritical marks) are not
// looked at.
bool EqualIgnoringCaseAndMarks(std::string_view a, std::string_view b);
// Both are non-empty and, lower-cased character by character, agree until
// either ends.
bool SameBeginningIgnoringCase(std::string_view a, std::string_view b);
