#pragma once
// The spell checker: hunspell with the American English dictionary, words
// found with ICU's word-break rules. Texts are UTF-8; every offset counts
// characters (code points, each byte that is not part of a valid character
// counting as one), as the text engine counts them.
//
// Words the user chose to ignore are ignored by every text until the
// program ends. Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The dictionary loads (once; it is looked for in /usr/share/hunspell).
bool HasSpellChecker();
// Tests point the checker at another dictionary (affix and word files,
// without their extensions), or at none with an empty path; the next call
// loads it. Forgets the ignored words.
void SetSpellingDictionary(const std::string& basePath);

// Every answer below is "correct" or "no guesses" when there is no checker.
bool CheckWordSpelling(std::string_view word);
// The checker's replacements, best first.
std::vector<std::string> WordGuesses(std::string_view word);
void IgnoreWordSpelling(std::string_view word);

// A text being checked: the words are found once, in order, so that going
// on from where the last misspelling ended costs only the words after it.
class SpellText {
 public:
  explicit SpellText(std::string_view utf8);
  ~SpellText();
  SpellText(const SpellText&) = delete;
  SpellText& operator=(const SpellText&) = delete;

  // The first misspelt word that starts at or after character `from`:
  // its first character and the one after its last. False when none is left.
  bool NextMisspelling(long from, long* start, long* end);
  long CharacterCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};

}  // namespace plat
