/*
 * Answers spelling questions from one hunspell checker loaded on first use, and walks a text's
 * words with an ICU break iterator. The checker, its path and the tried flag are shared by the
 * whole process without a lock; a new path drops the checker with its ignored words, and the next
 * question loads again. SpellText decodes its text once and keeps the start of each character, so
 * ICU's positions can be turned into character offsets and then into the bytes hunspell is given.
 */
#include "platform/spelling/Spelling.h"

#include <hunspell/hunspell.hxx>
#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/text/Utf8.h"

namespace plat {

namespace {

struct Checker {
  std::unique_ptr<Hunspell> hunspell;
  std::set<std::string, std::less<>> ignored;
};

std::string gDictionary = "/usr/share/hunspell/en_US";
std::unique_ptr<Checker> gChecker;
bool gTried = false;

Checker* SharedChecker() {
  if (gTried) return gChecker.get();
  // Set before the attempt, so a failed load is remembered too and the files are not looked for
  // again at each word.
  gTried = true;
  const std::string aff = gDictionary + ".aff";
  const std::string dic = gDictionary + ".dic";
  std::error_code ec;
  if (gDictionary.empty() || !std::filesystem::is_regular_file(aff, ec) || !std::filesystem::is_regular_file(dic, ec))
    return nullptr;
  auto checker = std::make_unique<Checker>();
  checker->hunspell = std::make_unique<Hunspell>(aff.c_str(), dic.c_str());
  // A dictionary that knows no common word did not load.
  if (!checker->hunspell->spell(std::string("the"))) return nullptr;
  gChecker = std::move(checker);
  return gChecker.get();
}

bool IsCorrect(Checker* checker, std::string_view word) {
  // Compared byte for byte: ignoring "Foo" leaves "foo" to hunspell.
  if (checker->ignored.find(word) != checker->ignored.end()) return true;
  return checker->hunspell->spell(std::string(word));
}

}  // namespace

bool HasSpellChecker() { return SharedChecker() != nullptr; }

void SetSpellingDictionary(const std::string& basePath) {
  gDictionary = basePath;
  gChecker.reset();
  gTried = false;
}

bool CheckWordSpelling(std::string_view word) {
  Checker* checker = SharedChecker();
  return !checker || IsCorrect(checker, word);
}

std::vector<std::string> WordGuesses(std::string_view word) {
  Checker* checker = SharedChecker();
  if (!checker || word.empty()) return {};
  return checker->hunspell->suggest(std::string(word));
}

void IgnoreWordSpelling(std::string_view word) {
  if (Checker* checker = SharedChecker(); checker && !word.empty()) checker->ignored.emplace(word);
}

struct SpellText::Impl {
  std::string utf8;
  // For character n: where it starts in the UTF-8 bytes and in the UTF-16
  // units ICU works in; one more entry for the end of the text.
  std::vector<std::size_t> byteStart;
  std::vector<int32_t> unitStart;
  icu::UnicodeString units;
  std::unique_ptr<icu::BreakIterator> words;

  // Turns an ICU position back into a character index. For "a", an emoji and "b" the unit starts
  // are 0, 1, 3 and 4, so unit 3 is character 2.
  long CharacterAtUnit(int32_t unit) const {
    return long(std::lower_bound(unitStart.begin(), unitStart.end(), unit) - unitStart.begin());
  }
};

SpellText::SpellText(std::string_view text) : impl(std::make_unique<Impl>()) {
  impl->utf8.assign(text);
  std::size_t pos = 0;
  while (pos < text.size()) {
    impl->byteStart.push_back(pos);
    impl->unitStart.push_back(impl->units.length());
    // Bad bytes become one replacement character each, as the engine counts them.
    impl->units.append(UChar32(DecodeUtf8(text, &pos)));
  }
  impl->byteStart.push_back(text.size());
  impl->unitStart.push_back(impl->units.length());
  UErrorCode status = U_ZERO_ERROR;
  impl->words.reset(icu::BreakIterator::createWordInstance(icu::Locale::getUS(), status));
  if (U_FAILURE(status)) impl->words.reset();
  if (impl->words) impl->words->setText(impl->units);
}

SpellText::~SpellText() = default;

long SpellText::CharacterCount() const { return long(impl->byteStart.size()) - 1; }

bool SpellText::NextMisspelling(long from, long* start, long* end) {
  Checker* checker = SharedChecker();
  icu::BreakIterator* words = impl->words.get();
  if (!checker || !words || from < 0 || from >= CharacterCount()) return false;
  const int32_t unit = impl->unitStart[std::size_t(from)];
  // isBoundary leaves the iterator at `unit` when that is a boundary, otherwise at the next one,
  // so a start inside a word skips the rest of it: in "helo wrld" from 2, the search begins at the
  // space.
  int32_t wordStart = words->isBoundary(unit) ? unit : words->current();
  for (int32_t wordEnd = words->next(); wordEnd != icu::BreakIterator::DONE; wordStart = wordEnd, wordEnd = words->next()) {
    const int32_t status = words->getRuleStatus();
    // The rule status describes the piece just passed; spaces, punctuation and numbers lie outside
    // the letter range.
    if (status < UBRK_WORD_LETTER || status >= UBRK_WORD_LETTER_LIMIT) continue;
    const long first = impl->CharacterAtUnit(wordStart);
    const long last = impl->CharacterAtUnit(wordEnd);
    const std::size_t b0 = impl->byteStart[std::size_t(first)];
    const std::size_t b1 = impl->byteStart[std::size_t(last)];
    if (IsCorrect(checker, std::string_view(impl->utf8).substr(b0, b1 - b0))) continue;
    *start = first;
    *end = last;
    return true;
  }
  return false;
}

}  // namespace plat
