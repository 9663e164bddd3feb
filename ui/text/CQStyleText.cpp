/*
 * Runs a styled text pane that spell-checks while the user is idle, applies font and colour menu
 * changes as tasks, and converts its content to and from a stored object. Dawdle drives
 * IdleCheckSpelling, which gives the helper in `spelling` a copy of the text and colours each word
 * the helper returns. The marks are ordinary text colour, set and removed by selecting a range and
 * restyling it, and the helper's error ranges record where they are. So marks have to be cleared
 * before those ranges are dropped, and where possible before the text shifts under them.
 */
#include "ui/text/CQStyleText.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "framework/app/CApplication.h"
#include "framework/app/CSwitchboard.h"
#include "framework/core/EventHelpers.h"
#include "framework/core/Failures.h"
#include "framework/menus/CBartender.h"
#include "framework/core/CTask.h"
#include "platform/clock/Ticks.h"
#include "platform/memory/Memory.h"
#include "platform/text/Utf8.h"
#include "ui/text/CDBStyledText.h"
#include "ui/text/CQTextStyleTask.h"
#include "ui/text/CSpellingHelper_Mac.h"

namespace {

constexpr RGBColor kBlack{0, 0, 0};
constexpr short kPrimaryButton = 0;


bool SameRun(const TextStyle& a, const TextStyle& b) {
  return a.tsFont == b.tsFont && a.tsFace == b.tsFace && a.tsSize == b.tsSize && a.tsColor == b.tsColor;
}

}  // namespace

CQStyleText::CQStyleText(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                         SizingOption hSizing, SizingOption vSizing, short lineWidth, bool hScroll, bool vScroll,
                         bool singleLine)
    : CStyleText(enclosure, supervisor, width, height, h, v, hSizing, vSizing, lineWidth, hScroll, vScroll,
                 singleLine) {}

CQStyleText::~CQStyleText() = default;

std::unique_ptr<CSpellingHelper> CQStyleText::NewSpellingHelper() { return std::make_unique<CSpellingHelper_Mac>(); }

// The old helper is dropped first, so switching on again starts with no copy and no ranges.
// HasSpellChecker is asked beforehand because the helper's constructor raises a failure when there
// is no checker.
void CQStyleText::UseSpellChecker(bool on) {
  spelling.reset();
  if (on && HasSpellChecker()) spelling = NewSpellingHelper();
}

// ---- marks

bool CQStyleText::UniformColour(long start, long end, RGBColor* colour) {
  // The range stays selected on return. SetSelectionColour relies on that, and callers must put
  // the user's selection back themselves.
  SetSelection(start, end, false);
  short mode = doColor;
  TextStyle style;
  GetTextStyle(&mode, &style);
  *colour = style.tsColor;
  // GetTextStyle leaves doColor set in `mode` only when one colour covers the whole selection;
  // otherwise `colour` must not be used.
  return (mode & doColor) != 0;
}

void CQStyleText::SetSelectionColour(const RGBColor& colour) {
  TextStyle style;
  style.tsColor = colour;
  SetStyle(doColor, &style, true, true);
}

void CQStyleText::MarkMisspeltText(long start, long end) {
  // Tells IdleCheckSpelling that there may be red to clear before it takes a new copy.
  marksCleared = false;
  long selStart = 0, selEnd = 0;
  GetSelection(&selStart, &selEnd);
  RGBColor colour;
  // A word the user coloured keeps the user's colour.
  if (!UniformColour(start, end, &colour) || colour == kBlack) SetSelectionColour(kMisspeltColour);
  SetSelection(selStart, selEnd, false);
}

// Recolours only a range that is the marking red from end to end, so a word the user coloured
// otherwise is left alone. With `keepSelection` false the range stays selected, which lets a
// caller that clears many ranges restore the selection once.
void CQStyleText::ClearMisspeltText(long start, long end, bool keepSelection) {
  long selStart = 0, selEnd = 0;
  if (keepSelection) GetSelection(&selStart, &selEnd);
  RGBColor colour;
  if (UniformColour(start, end, &colour) && colour == kMisspeltColour) SetSelectionColour(kBlack);
  if (keepSelection) SetSelection(selStart, selEnd, false);
}

void CQStyleText::ClearAllMisspeltText() {
  marksCleared = true;
  if (!spelling) return;
  long selStart = 0, selEnd = 0;
  GetSelection(&selStart, &selEnd);
  const long length = GetLength();
  for (long i = 1, n = spelling->GetErrorRangeCount(); i <= n; ++i) {
    long start = 0, end = 0;
    spelling->GetErrorRange(i, &start, &end);
    // IdleCheckSpelling calls this when the text no longer matches the copy, so a range may lie
    // past the present end. With 40 characters left, a range 38 to 45 is cut to 38 to 40, and one
    // at 50 to 55 becomes empty and is skipped.
    start = std::clamp(start, 0L, length);
    end = std::clamp(end, 0L, length);
    if (start < end) ClearMisspeltText(start, end, false);
  }
  SetSelection(selStart, selEnd, false);
}

void CQStyleText::UserChangedText(bool /*changed*/) {
  if (!spelling) return;
  // The marks go first because SetTextCopy forgets the ranges that locate them. With no copy left,
  // MatchesText answers false and the next idle check starts afresh.
  ClearAllMisspeltText();
  spelling->SetTextCopy(nullptr);
}

void CQStyleText::ReplaceMisspeltText(long start, long end, const char* text) {
  if (!text) text = "";
  long selStart = 0, selEnd = 0;
  GetSelection(&selStart, &selEnd);
  SetSelection(start, end, false);
  // The insertion is measured in bytes, while the offsets here count characters; that is why
  // `newEnd` is worked out from CountUtf8Chars.
  InsertTextPtr(text, long(std::strlen(text)), true);
  const long newEnd = start + long(plat::CountUtf8Chars(text));
  // The new text may have taken on the red of the word it replaces.
  if (newEnd > start) ClearMisspeltText(start, newEnd, false);
  const long change = newEnd - end;
  // Keeps a selection further on over the same characters. Replacing 10 to 13 by a five-letter
  // word gives `newEnd` 15 and a change of 2, so a caret at 20 moves to 22.
  if (change != 0 && start < selStart) {
    selStart += change;
    selEnd += change;
  }
  SetSelection(selStart, selEnd, true);
  // The replacement is a change the window must save.
  SetChanged(true);
}

// ---- idle checking

void CQStyleText::IdleCheckSpelling() {
  if (!spelling) return;
  const plat::UInt32 now = plat::TickCount();
  if (now - gLastUserActionTicks <= kIdleTicksBeforeCheck) return;
  Handle text = GetTextHandle();
  // Also catches text changes that did not pass through UserChangedText, such as an import. The
  // red is cleared before SetTextCopy, which empties the ranges.
  if (!spelling->MatchesText(text)) {
    if (!marksCleared) ClearAllMisspeltText();
    spelling->SetTextCopy(text);
  }
  const plat::UInt32 sliceStart = plat::TickCount();
  // The time is looked at between words, so a slice can overrun by as long as one GetNextError
  // call takes. The position is kept in the helper, and the next idle turn carries on from there.
  while (!spelling->FinishedChecking() && plat::TickCount() - sliceStart < kCheckSliceTicks) {
    long start = 0, end = 0;
    if (!spelling->GetNextError(&start, &end)) break;
    MarkMisspeltText(start, end);
  }
}

void CQStyleText::Dawdle(long* sleep) {
  CStyleText::Dawdle(sleep);
  IdleCheckSpelling();
  if (!spelling) return;
  // Wake up when the user has been idle long enough, and keep coming back
  // while a check is under way.
  const plat::UInt32 idle = plat::TickCount() - gLastUserActionTicks;
  long wait = 1;
  // The check needs more than 59 idle ticks: after 20 the wait is 40, and after 59 it is 1. Once
  // the check has finished, `sleep` is left as the base class set it.
  if (idle <= kIdleTicksBeforeCheck) wait = long(kIdleTicksBeforeCheck + 1 - idle);
  else if (spelling->FinishedChecking()) return;
  *sleep = std::min(*sleep, wait);
}

// ---- the user's changes and clicks

void CQStyleText::TypeChar(char c, short modifiers) {
  // Done before the base class inserts the character, while the error ranges still fit the text.
  UserChangedText(true);
  CStyleText::TypeChar(c, modifiers);
}

void CQStyleText::PerformEditCommand(long command) {
  // Copy is not listed because it leaves the text as it is, so the marks and the check's progress
  // can stay.
  if (command == cmdCut || command == cmdPaste || command == cmdClear) UserChangedText(true);
  CStyleText::PerformEditCommand(command);
}

// A primary click in a misspelt word opens the replacement menu in place of the normal mouse-down.
// The base class is skipped even when nothing is chosen, and `clickTaken` makes DoClick swallow
// the click that follows.
void CQStyleText::DoMouseDown(EventRef event, Point where) {
  clickTaken = false;
  if (spelling && GetEventMouseButton(event) == kPrimaryButton) {
    LongPt inFrame;
    QDToFrame(where, &inFrame);
    const long offset = GetCharOffset(&inFrame);
    long start = 0, end = 0;
    if (offset >= 0 && spelling->CharIsInErrorRange(offset, &start, &end)) {
      clickTaken = true;
      // A one-pixel rectangle carries the click point through FrameToGlobalR; its top left corner
      // is then where the menu is placed.
      LongRect r{inFrame.v, inFrame.h, inFrame.v + 1, inFrame.h + 1};
      Rect global;
      FrameToGlobalR(&r, &global);
      CString chosen;
      const short choice = spelling->ChooseErrorReplacement(Point{global.top, global.left}, start, end, chosen);
      if (choice == kSpellChoseGuess) {
        ReplaceMisspeltText(start, end, chosen);
        // The helper's copy gets the same replacement as the pane, so MatchesText still holds and
        // the check goes on from where it was instead of starting over.
        spelling->ReplaceText(start, end, chosen);
      } else if (choice == kSpellChoseIgnore || choice == kSpellChoseLearn) {
        // The word may occur elsewhere in the text, so all marks are removed and the check runs
        // again from the start of the same copy.
        ClearAllMisspeltText();
        spelling->RestartCheck();
      }
      return;
    }
  }
  CStyleText::DoMouseDown(event, where);
}

void CQStyleText::DoClick(EventRef event, Point where, short modifiers, long when) {
  if (clickTaken) {
    clickTaken = false;
    return;
  }
  CStyleText::DoClick(event, where, modifiers, when);
}

// ---- stored styled text

std::unique_ptr<CDBStyledText> CQStyleText::ExportDBStyleObject() {
  // Keeps the marking red out of the stored runs. Afterwards the copy must be dropped too: it
  // would still match the text, and a finished check would never mark the words again.
  ClearAllMisspeltText();
  auto styled = std::make_unique<CDBStyledText>();
  const long length = GetLength();
  if (length > 0) {
    Handle text = GetTextHandle();
    styled->SetText(CString(*text, long(plat::GetHandleSize(text))));
    const std::vector<plat::TextStyleRun> runs = GetTextObject()->GetStyleRuns(0, plat::TextOffset(length));
    // The inner loop moves `i` on, so each pass begins at the first run that differs. Runs 0 to 5
    // and 5 to 9 in one style and 9 to 12 in another are stored as 0 to 9 and 9 to 12.
    std::size_t i = 0;
    while (i < runs.size()) {
      TextStyle style = runs[i].style;
      const long start = runs[i].start;
      long end = runs[i].end;
      while (++i < runs.size() && SameRun(runs[i].style, style)) end = runs[i].end;
      styled->AddStyleRange(&style, start, end);
    }
  }
  // The marks come back at the next idle check, from a fresh copy.
  if (spelling) spelling->SetTextCopy(nullptr);
  return styled;
}

void CQStyleText::ImportDBStyleObject(CDBStyledText* styled) {
  FailNIL(styled);
  const CString text = styled->GetText();
  // The text goes in before its length is read, because the ranges are cut to the new text.
  SetTextPtr(text, text.length());
  const long length = GetLength();
  for (long i = 1, n = styled->GetStyleRangeCount(); i <= n; ++i) {
    TextStyle style;
    long start = 0, end = 0;
    styled->GetStyleRange(i, &style, &start, &end);
    start = std::clamp(start, 0L, length);
    end = std::clamp(end, 0L, length);
    if (start >= end) continue;
    SetSelection(start, end, false);
    // Neither redrawn nor laid out for each range; the calls after the loop do both once for the
    // whole text.
    SetStyle(doAll, &style, false, true);
  }
  // Laid out once, after the last range.
  CalcTERects();
  SetSpacingCmd(GetSpacingCmd());
  AdjustBounds();
  SetSelection(0, 0, true);
  Refresh();
}

void CQStyleText::SetTextCString(const char* text) {
  if (!text) text = "";
  SetTextPtr(text, long(std::strlen(text)));
}

CString CQStyleText::GetTextCString() {
  if (GetLength() == 0) return CString();
  Handle text = GetTextHandle();
  return CString(*text, long(plat::GetHandleSize(text)));
}

// ---- format menus

void CQStyleText::GetFontFormatDefaults(MenuFontFormat* format) {
  // Bits of `valid` other than these four, such as kCommand, are not carried over and are gone on
  // return.
  short mode = 0;
  if (format->valid & MenuFontFormat::kFamily) mode |= doFont;
  if (format->valid & MenuFontFormat::kSize) mode |= doSize;
  if (format->valid & MenuFontFormat::kStyle) mode |= doFace;
  if (format->valid & MenuFontFormat::kColour) mode |= doColor;
  TextStyle style;
  GetTextStyle(&mode, &style);
  // Rebuilt from the bits GetTextStyle left in `mode`. If font and size were asked for and the
  // selection mixes two sizes, only kFamily comes back and `size` is not written.
  format->valid = 0;
  if (mode & doFont) {
    format->fontFamily = static_cast<unsigned short>(style.tsFont);
    format->valid |= MenuFontFormat::kFamily;
  }
  if (mode & doSize) {
    format->size = static_cast<unsigned short>(style.tsSize);
    format->valid |= MenuFontFormat::kSize;
  }
  if (mode & doFace) {
    format->style = static_cast<unsigned char>(style.tsFace);
    format->valid |= MenuFontFormat::kStyle;
  }
  if (mode & doColor) {
    format->colour = style.tsColor;
    format->valid |= MenuFontFormat::kColour;
  }
}

CTask* CQStyleText::MakeQStyleTask(long command, MenuFontFormat* format) {
  // The task copies the format, so the caller's may be a local variable.
  return new CQTextStyleTask(this, command, *format, kStyleTaskIndex);
}

void CQStyleText::DoCommand(long command) {
  MenuFontFormat format;
  const bool needsFormat = NeedFontMenuCommandInfo(command, &format);
  // The selection's present attributes are filled in before DoFontMenuCommand sees the format.
  if (needsFormat) GetFontFormatDefaults(&format);
  if (IsStylable() && DoFontMenuCommand(command, &format)) {
    typingTask = nullptr;
    CTask* task = MakeQStyleTask(command, &format);
    lastTask = task;
    // The task is handed up before it is done and is used again afterwards, so it must still exist
    // when Notify returns.
    if (supervisor) supervisor->Notify(task);
    task->Do();
    return;
  }
  // A cancelled size or colour dialog changes nothing.
  if (needsFormat) return;
  CStyleText::DoCommand(command);
}

void CQStyleText::UpdateMenus() {
  CStyleText::UpdateMenus();
  if (!gBartender) return;
  if (!IsStylable()) {
    gBartender->DisableMenu(kColourMenu);
    gBartender->DisableMenu(kFontSizeMenu);
    return;
  }
  MenuFontFormat format;
  format.valid = MenuFontFormat::kFamily | MenuFontFormat::kSize | MenuFontFormat::kStyle |
                 MenuFontFormat::kCommand | MenuFontFormat::kColour;
  // Leaves only what is uniform over the selection, so UpdateFontMenu gets no value for a mixed
  // attribute.
  GetFontFormatDefaults(&format);
  UpdateFontMenu(&format, true);
}
