#pragma once
// The spelling state checked with the platform's checker (hunspell here;
// the name is the one the panes have always used). Words cannot be added
// to the dictionary, so the menu offers no Learn; ignored words stay
// ignored while the program runs.

#include <memory>

#include "platform/spelling/Spelling.h"
#include "ui/text/CSpellingHelper.h"

class CSpellingHelper_Mac : public CSpellingHelper {
 public:
  CSpellingHelper_Mac();
  ~CSpellingHelper_Mac() override;

  void SetTextCopy(char** text) override;
  bool GetNextError(long* start, long* end) override;
  void GetWordGuesses(CArray& guesses, CString& word) override;
  void IgnoreWord(const char* word) override;
  void AddWordToDictionary(const char* word) override;

 protected:
  void TextCopyChanged() override;

 private:
  void MakeSpellText();

  std::unique_ptr<plat::SpellText> spellText;
};
