/*
 * Keeps a UTF-8 copy of a text with the misspelt ranges found in it, and runs the menu that offers
 * replacements. SetTextCopy starts a check, a derived class's GetNextError advances
 * `checkPosition` and adds ranges, and ReplaceText keeps copy, ranges and position in step after a
 * correction. Offsets passed in and stored count characters, so they are turned into byte offsets
 * before the copy is touched.
 */
#include "ui/text/CSpellingHelper.h"

#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "framework/app/CApplication.h"
#include "framework/core/Failures.h"
#include "framework/core/GUIScale.h"
#include "framework/menus/CBartender.h"
#include "platform/cursors/Cursors.h"
#include "platform/draw/GrafPort.h"
#include "platform/memory/Memory.h"
#include "platform/resources/Resources.h"
#include "platform/spelling/Spelling.h"
#include "platform/text/Utf8.h"
#include "ui/controls/CPopupMenu.h"

namespace {

// The popup shows below the click, clear of the word.
constexpr short kMenuOffset = 12;
constexpr short kMenuFont = 3;
constexpr short kMenuSize = 9;

// The byte offset of character `n` of the text (its length past the end).
long ByteOffset(std::string_view text, long n) {
  // Characters may take several bytes: in "né a", character 2 begins at byte 3.
  std::size_t pos = 0;
  for (long i = 0; i < n && pos < text.size(); ++i) plat::DecodeUtf8(text, &pos);
  return long(pos);
}

long CharacterCount(std::string_view text) { return long(plat::CountUtf8Chars(text)); }

// Puts the port's text font back however the menu ends.
class SavedPortFont {
 public:
  SavedPortFont()
      : port(plat::GetPort()),
        font(port ? plat::GetPortTextFont(port) : short(0)),
        size(port ? plat::GetPortTextSize(port) : short(0)) {}
  // Another port may be current by now, so the saved one is made current for the restore and the
  // other is then put back.
  ~SavedPortFont() {
    if (!port) return;
    plat::GrafPtr now = plat::GetPort();
    plat::SetPort(port);
    plat::TextFont(font);
    plat::TextSize(size);
    plat::SetPort(now);
  }
  // A copy would restore the font a second time, at a moment nobody intended.
  SavedPortFont(const SavedPortFont&) = delete;
  SavedPortFont& operator=(const SavedPortFont&) = delete;

 private:
  plat::GrafPtr port;
  short font;
  short size;
};

}  // namespace

bool HasSpellChecker() { return plat::HasSpellChecker(); }

CSpellingHelper::CSpellingHelper() {
  if (!HasSpellChecker()) Failure(kErrNoSpellChecker, SpecifyMsg(kDataErrorList, kErrNoSpellChecker));
}

CSpellingHelper::~CSpellingHelper() {
  if (textCopy) plat::DisposeHandle(textCopy);
}

std::string CSpellingHelper::TextCopy() const {
  return textCopy ? std::string(*textCopy, std::size_t(textLength)) : std::string();
}

// `text` must not be the helper's own copy, which is disposed of first. The fields are emptied
// before the new copy is made, so a failure in PtrToHand leaves no pointer to the freed handle.
void CSpellingHelper::SetTextCopy(char** text) {
  if (textCopy) plat::DisposeHandle(textCopy);
  textCopy = nullptr;
  textLength = 0;
  errorRanges.DeleteItems();
  const long size = text ? long(plat::GetHandleSize(text)) : 0;
  if (size <= 0) {
    checkPosition = -1;
    return;
  }
  Handle copy = nullptr;
  FailOSErr(plat::PtrToHand(*text, &copy, size));
  textCopy = copy;
  textLength = size;
  checkPosition = 0;
}

bool CSpellingHelper::MatchesText(char** text) {
  if (!textCopy || !text) return false;
  // The sizes are compared first, so memcmp never reads past the shorter block. An empty text has
  // no copy and so never matches; copying it again costs next to nothing.
  return long(plat::GetHandleSize(text)) == textLength && std::memcmp(*text, *textCopy, std::size_t(textLength)) == 0;
}

long CSpellingHelper::GetErrorRangeCount() { return errorRanges.GetNumItems(); }

void CSpellingHelper::GetErrorRange(long index, long* start, long* end) {
  SpellRange range;
  errorRanges.GetArrayItem(&range, index);
  *start = range.start;
  *end = range.end;
}

bool CSpellingHelper::CharIsInErrorRange(long offset, long* start, long* end) {
  for (long i = 1, n = errorRanges.GetNumItems(); i <= n; ++i) {
    SpellRange range;
    errorRanges.GetArrayItem(&range, i);
    // The ranges are in text order, so nothing later can hold the offset. With a range 4 to 9,
    // offset 3 stops here, while 4 and 9 are both inside.
    if (range.start > offset) return false;
    if (range.end >= offset) {
      *start = range.start;
      *end = range.end;
      return true;
    }
  }
  return false;
}

bool CSpellingHelper::FinishedChecking() { return checkPosition < 0; }

void CSpellingHelper::RestartCheck() { checkPosition = 0; }

void CSpellingHelper::ReplaceText(long start, long end, const char* text) {
  if (!textCopy || start < 0 || end < start) return;
  // The old bytes are kept apart because the handle is changed in place, and the replaced word is
  // still needed to count its characters.
  const std::string old = TextCopy();
  const long from = ByteOffset(old, start);
  const long to = ByteOffset(old, end);
  const std::string_view replacement = text ? text : "";
  const long newLength = textLength - (to - from) + long(replacement.size());
  // Grown before the tail moves, shrunk after it.
  if (newLength > textLength) {
    // A failure to grow is raised before any byte has moved, with `textLength` still right. The
    // block may move when resized, so the code below reads `*textCopy` afresh.
    plat::SetHandleSize(textCopy, newLength);
    FailMemError();
  }
  std::memmove(*textCopy + from + replacement.size(), *textCopy + to, std::size_t(textLength - to));
  std::memcpy(*textCopy + from, replacement.data(), replacement.size());
  if (newLength < textLength) plat::SetHandleSize(textCopy, newLength);
  textLength = newLength;

  const std::string_view replaced = std::string_view(old).substr(std::size_t(from), std::size_t(to - from));
  // Counted in characters, unlike `newLength`: "cafe" replaced by "café" adds one byte to the copy
  // but shifts no range.
  const long change = CharacterCount(replacement) - CharacterCount(replaced);
  if (change != 0) {
    for (long i = 1, n = errorRanges.GetNumItems(); i <= n; ++i) {
      SpellRange range;
      errorRanges.GetArrayItem(&range, i);
      // Only ranges after the replaced word move. With `start` 10 and a change of 2, a range 20 to
      // 25 becomes 22 to 27. A finished check has position -1, which is never above `start`, so it
      // stays finished.
      if (range.start <= start) continue;
      range.start = int32_t(range.start + change);
      range.end = int32_t(range.end + change);
      errorRanges.SetArrayItem(&range, i);
    }
    // Checking goes on after the same word it had reached.
    if (checkPosition > start) checkPosition += change;
  }
  // Called last, when bytes, length and ranges agree, because a derived class may rebuild its
  // checker from them here.
  TextCopyChanged();
}

// The word is cut from the copy, not from the pane, because the ranges describe the copy.
short CSpellingHelper::ChooseErrorReplacement(Point where, long start, long end, CString& chosen) {
  const std::string copy = TextCopy();
  const long from = ByteOffset(copy, start);
  const long to = ByteOffset(copy, end);
  CString word(copy.data() + from, to - from);
  CArray guesses(sizeof(Str255), 8);
  GetWordGuesses(guesses, word);
  return ChooseFromGuesses(where, guesses, word, chosen);
}

short CSpellingHelper::ChooseFromGuesses(Point where, CArray& guesses, CString& word, CString& chosen) {
  // Deleted however the choice ends, a failure included.
  auto menu = std::make_unique<CPopupMenu>(kSpellingMenu, gApplication, false, false);
  plat::MenuRef macMenu = menu->GetMacMenu();
  if (!canLearn) gBartender->RemoveMenuCmd(cmdLearnSpelling);
  // Counts the items before the guesses: Ignore, Learn and the separator, or one fewer when Learn
  // has been removed. Everything beyond them is deleted before the guesses go in.
  const short fixed = canLearn ? 3 : 2;
  while (plat::CountMenuItems(macMenu) > fixed) plat::DeleteMenuItem(macMenu, plat::CountMenuItems(macMenu));
  const long count = guesses.GetNumItems();
  if (count > 0) {
    for (long i = 1; i <= count; ++i) {
      Str255 guess;
      guesses.GetArrayItem(guess, i);
      // The last argument is the item to insert after. With `fixed` at 2 the first guess follows
      // item 2 and becomes item 3, which the index arithmetic below undoes.
      plat::InsertMenuItemText(macMenu, plat::PStringView(guess), short(fixed + i - 1));
    }
  } else {
    std::string none;
    plat::GetIndString(none, kNoGuessesList, kNoGuessesIndex);
    plat::InsertMenuItemText(macMenu, none, fixed);
    plat::DisableMenuItem(macMenu, short(fixed + 1));
  }

  long command = 0;
  {
    // The inner block ends before the answer is handled, so the port has its own font back by
    // then.
    SavedPortFont saved;
    if (plat::GetPort()) {
      plat::TextFont(kMenuFont);
      GUITextSize(kMenuSize);
    }
    plat::SetCursorID(0);
    command = menu->PopupSelect(Point{short(where.v + kMenuOffset), where.h}, 0);
  }
  if (command == cmdIgnoreSpelling) {
    IgnoreWord(word);
    chosen = word;
    return kSpellChoseIgnore;
  }
  if (command == cmdLearnSpelling && canLearn) {
    AddWordToDictionary(word);
    chosen = word;
    return kSpellChoseLearn;
  }
  // The guesses carry no command of their own: the bartender answers their
  // menu and item, negated.
  if (command < 0) {
    // Negated as unsigned, which cannot overflow. The low 16 bits are the item number: with
    // `fixed` at 2, item 4 gives index 2, the second guess.
    const unsigned long position = 0UL - static_cast<unsigned long>(command);
    const short menuID = short(position >> CBartender::kMenuShift);
    const long index = long(position & 0xFFFF) - fixed;
    // Rejects other menus and out-of-range items; with no guesses `count` is 0, so the placeholder
    // line can never be taken for one.
    if (menuID == kSpellingMenu && index >= 1 && index <= count) {
      Str255 guess;
      guesses.GetArrayItem(guess, index);
      chosen = CString(guess);
      return kSpellChoseGuess;
    }
  }
  return kSpellChoseNothing;
}
