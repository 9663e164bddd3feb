#include "ui/text/CSpellingHelper_Mac.h"

#include <string>
#include <vector>

#include "platform/text/Utf8.h"

CSpellingHelper_Mac::CSpellingHelper_Mac() { canLearn = false; }

CSpellingHelper_Mac::~CSpellingHelper_Mac() = default;

void CSpellingHelper_Mac::MakeSpellText() {
  spellText.reset();
  if (textCopy) spellText = std::make_unique<plat::SpellText>(std::string_view(*textCopy, std::size_t(textLength)));
}

void CSpellingHelper_Mac::SetTextCopy(char** text) {
  spellText.reset();
  CSpellingHelper::SetTextCopy(text);
  MakeSpellText();
}

// The checker reads the copy as it now stands, so that words found after a
// replacement have the copy's offsets.
void CSpellingHelper_Mac::TextCopyChanged() { MakeSpellText(); }

bool CSpellingHelper_Mac::GetNextError(long* start, long* end) {
  if (!spellText || checkPosition < 0) return false;
  long first = 0, last = 0;
  if (!spellText->NextMisspelling(checkPosition, &first, &last) || first < checkPosition) {
    checkPosition = -1;
    return false;
  }
  SpellRange range{int32_t(first), int32_t(last)};
  errorRanges.Add(&range);
  checkPosition = last;
  *start = first;
  *end = last;
  return true;
}

void CSpellingHelper_Mac::GetWordGuesses(CArray& guesses, CString& word) {
  const std::string_view text(static_cast<const char*>(word), std::size_t(word.length()));
  for (const std::string& guess : plat::WordGuesses(text)) {
    Str255 item;
    plat::SetPString(item, guess);
    guesses.Add(item);
  }
}

void CSpellingHelper_Mac::IgnoreWord(const char* word) { plat::IgnoreWordSpelling(word ? word : ""); }

// Words cannot be learnt here; the menu never offers it.
void CSpellingHelper_Mac::AddWordToDictionary(const char*) {}
