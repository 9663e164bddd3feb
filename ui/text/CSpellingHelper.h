#pragma once
// The spell-checking state of one text: a private copy of the text, how far
// checking has got, and the misspelt words found so far in text order. It
// also runs the small menu from which the user picks a replacement for a
// misspelt word or ignores it. Offsets count characters, as the text panes
// do; the copy is UTF-8.
//
// The checker itself is the platform form's (CSpellingHelper_Mac).

#include <cstdint>
#include <string>

#include "framework/core/CArray.h"
#include "framework/core/CString.h"
#include "framework/core/Toolbox.h"

// A misspelt word's first character and the one after its last, as the
// error ranges hold them.
struct SpellRange {
  int32_t start = 0;
  int32_t end = 0;
};

// The replacement menu: Ignore, Learn (only where words can be learnt) and
// a separator, then the guesses or the disabled line of string list 2030
// item 63.
constexpr short kSpellingMenu = 2101;
constexpr long cmdIgnoreSpelling = 2871;
constexpr long cmdLearnSpelling = 2872;
constexpr short kNoGuessesList = 2030;
constexpr short kNoGuessesIndex = 63;
// Failure 63 (list 2001): there is no spell checker.
constexpr short kErrNoSpellChecker = 63;

// What ChooseErrorReplacement and ChooseFromGuesses answer.
enum : short {
  kSpellChoseNothing = 0,
  kSpellChoseGuess = 1,
  kSpellChoseIgnore = 2,
  kSpellChoseLearn = 3,
};

// The platform's checker is there and its dictionary loaded.
bool HasSpellChecker();

class CSpellingHelper {
 public:
  // Fails with 63 when there is no spell checker.
  CSpellingHelper();
  virtual ~CSpellingHelper();
  CSpellingHelper(const CSpellingHelper&) = delete;
  CSpellingHelper& operator=(const CSpellingHelper&) = delete;

  // Takes a copy of the text (a failure to copy is raised) and starts
  // checking at its beginning; a null or empty text is finished at once.
  // The ranges found before are forgotten.
  virtual void SetTextCopy(char** text);
  // A copy exists and holds exactly these bytes.
  virtual bool MatchesText(char** text);
  // The next misspelt word after the last one found: its range, which is
  // added to the ranges. False when there is none left (checking finished).
  virtual bool GetNextError(long* start, long* end) = 0;
  virtual long GetErrorRangeCount();
  // Index from 1.
  virtual void GetErrorRange(long index, long* start, long* end);
  // The first range that holds the offset, both ends included.
  virtual bool CharIsInErrorRange(long offset, long* start, long* end);
  virtual bool FinishedChecking();
  // Back to the beginning; the ranges found are kept.
  virtual void RestartCheck();
  // Replaces characters start to end of the copy by `text`; the ranges and
  // the check position after `start` move by the change in characters.
  virtual void ReplaceText(long start, long end, const char* text);
  // The menu of guesses for the word of the copy at start to end, shown
  // below `where` (global). Answers one of the kSpellChose values, with
  // the guess or the word in `chosen`.
  virtual short ChooseErrorReplacement(Point where, long start, long end, CString& chosen);
  // `guesses` holds length-prefixed strings (Str255).
  virtual short ChooseFromGuesses(Point where, CArray& guesses, CString& word, CString& chosen);

  // The platform's part of the menu's answers.
  virtual void GetWordGuesses(CArray& guesses, CString& word) = 0;
  virtual void IgnoreWord(const char* word) = 0;
  virtual void AddWordToDictionary(const char* word) = 0;

  bool CanLearn() const { return canLearn; }
  // The copy's bytes, for the platform form and tests.
  std::string TextCopy() const;

 protected:
  // The copy changed in place (ReplaceText).
  virtual void TextCopyChanged() {}

  Handle textCopy = nullptr;  // owned
  long textLength = 0;        // bytes
  long checkPosition = 0;     // characters; -1 when finished or without text
  CArray errorRanges{sizeof(SpellRange), 8};
  bool canLearn = true;
};
