/*
 * Implements one part of a date or time field. Typed digits, arrow keys and step commands end in
 * TryValue, which stores the new value, has the field validate the parts together and restores the
 * old value on refusal. SetValue skips that check, so that the field can fill several parts one
 * after another. Changes to the value or the focus redraw an active, visible part at once through
 * DrawNow.
 */
#include "ui/controls/CTimeBasePane.h"

#include <cctype>

#include "framework/core/EventHelpers.h"
#include "framework/core/GUIScale.h"
#include "framework/views/ViewGlobals.h"
#include "platform/cursors/Cursors.h"
#include "platform/draw/Draw.h"
#include "platform/events/Events.h"
#include "ui/KeyChars.h"
#include "ui/controls/CTimeBaseMgr.h"
#include "ui/controls/CTimeMgrEnvirons.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/dialogs/DialogFields.h"

namespace {
constexpr long kPartHeight = 13;
constexpr long kDatePartWidth = 15;
constexpr long kAmPmWidth = 24;
constexpr short kLastPartValue = 99;
}  // namespace

CTimeBasePane::CTimeBasePane(CTimeBaseMgr* field, long width, long h, long v)
    : CPane(field, field, width, kPartHeight, h, v, sizFIXEDLEFT, sizFIXEDTOP) {
  wantsClicks = true;
  canBeGopher = true;
}

void* CTimeBasePane::GetBasedOn(short classId) {
  if (classId == kClassCTimeBasePane) return this;
  return CPane::GetBasedOn(classId);
}

// The cast relies on the constructor having passed the field as supervisor.
CTimeBaseMgr* CTimeBasePane::Field() const { return static_cast<CTimeBaseMgr*>(GetSupervisor()); }

void CTimeBasePane::DrawNow() {
  if (!ReallyVisible()) return;
  Prepare();
  LongRect f;
  GetFrame(&f);
  Rect r;
  FrameToQDR(&f, &r);
  // Sets up the text font and colour that Draw relies on. The erase is needed because Draw doesn't
  // clear the old text unless the part is focused.
  RestoreEnvironment();
  plat::EraseRect(&r);
  Draw(&r);
  PutBackEnvironment();
}

void CTimeBasePane::SetValue(short v) {
  value = v;
  if (!ReallyVisible()) return;
  if (IsActive())
    DrawNow();
  else
    Refresh();
}

// An unchanged value succeeds without a new broadcast. A new one is stored before Validate, since
// the field reads its parts to check them.
bool CTimeBasePane::TryValue(long v) {
  if (v == value) return true;
  const short old = value;
  value = short(v);
  if (Field()->Validate()) {
    DrawNow();
    return true;
  }
  value = old;
  return false;
}

void CTimeBasePane::SetShowValues(bool show) {
  showValues = show;
  DrawNow();
}

void CTimeBasePane::DoKeyDown(char charCode, unsigned char keyCode, EventRef event) {
  if (keyCode == kDownArrowKey || keyCode == kUpArrowKey) {
    DoCommand(keyCode == kUpArrowKey ? cmdStepUp : cmdStepDown);
    return;
  }
  const char sep = Field()->GetSeparator();
  if ((sep != 0 && charCode == sep) || keyCode == kRightArrowKey || keyCode == kLeftArrowKey) {
    // The next part to the right, or with Shift the one to the left, as
    // Tab moves.
    plat::Event tab = event ? *event : plat::Event{};
    tab.character = kTabChar;
    // Shift is cleared as well as set, so a held Shift doesn't turn the right arrow around.
    SetEventHasShiftKeyDown(&tab, keyCode == kLeftArrowKey);
    CPane::DoKeyDown(kTabChar, 0x30, &tab);
    return;
  }
  CPane::DoKeyDown(charCode, keyCode, event);
}

void CTimeBasePane::DoCommand(long command) {
  if (command != cmdStepDown && command != cmdStepUp) {
    CPane::DoCommand(command);
    return;
  }
  const short step = command == cmdStepUp ? 1 : -1;
  auto wrap = [](long v) { return v > kLastPartValue ? 0 : v < 0 ? kLastPartValue : v; };
  // Tries value after value until one is accepted: from hour 23 on a 24-hour clock, a step up has
  // 24 to 99 refused, wraps to 0 and stops there. Back at the start, nothing has changed.
  for (long v = wrap(value + step); v != value; v = wrap(v + step))
    if (TryValue(v)) return;
}

bool CTimeBasePane::BecomeGopher(bool become) {
  const bool was = gGopher == this;
  const bool ok = CPane::BecomeGopher(become);
  // The highlight in Draw depends on gGopher, so the part is redrawn when that really changed.
  if (ok && was != (gGopher == this)) DrawNow();
  return ok;
}

// Keeps the focus away from a part that takes no clicks, such as one with hidden values.
bool CTimeBasePane::CanBeGopher() { return wantsClicks && CPane::CanBeGopher(); }

void CTimeBasePane::SetWantsClicks(bool wants) {
  CPane::SetWantsClicks(wants);
  if (!wants && gGopher == this) Field()->BecomeGopher(true);
}

void CTimeBasePane::AdjustCursor(Point where, plat::RgnHandle mouseRgn) {
  if (wantsClicks)
    plat::SetCursorID(plat::kIBeamCursor);
  else
    CPane::AdjustCursor(where, mouseRgn);
}

void CTimeBasePane::Draw(Rect* /*area*/) {
  LongRect f;
  GetFrame(&f);
  Rect r;
  FrameToQDR(&f, &r);
  const std::string text = ShownText();
  // The focused part stands out in the highlight colour, its digits drawn
  // over it as a selected text's are.
  const bool focused = gGopher == this && showValues;
  if (focused) {
    // Has to precede the erase, which then fills the part with the highlight colour.
    SetHiliteTextMode(this);
    plat::EraseRect(&r);
  }
  plat::MoveTo(short(flushLeft ? r.left : r.right - plat::TextWidth(text)), short(r.bottom - 2));
  plat::DrawText(text);
  if (focused) ReSetHiliteMode();
}

CDatePane::CDatePane(CTimeBaseMgr* field, long h, long v, bool leadingZero)
    : CTimeBasePane(field, kDatePartWidth, h, v), leadingZero(leadingZero) {}

std::string CDatePane::TextVal() {
  const std::string digits = std::to_string(value);
  if (digits.size() == 1) return (leadingZero ? "0" : " ") + digits;
  return digits.substr(0, 2);
}

void CDatePane::DoKeyDown(char charCode, unsigned char keyCode, EventRef event) {
  if (charCode >= '0' && charCode <= '9') {
    const std::string shown = TextVal();
    const char last = shown.empty() ? ' ' : shown.back();
    // With 12 shown in a 24-hour field, typing 5 tries 2 * 10 + 5 = 25, which is refused, and then
    // 5. A digit ends here even when both are refused.
    const int shifted = (last == ' ' ? 0 : last - '0') * 10 + (charCode - '0');
    if (!TryValue(shifted)) TryValue(charCode - '0');
    return;
  }
  CTimeBasePane::DoKeyDown(charCode, keyCode, event);
}

CAmPmPane::CAmPmPane(CTimeBaseMgr* field, long h, long v, std::string morning, std::string evening)
    : CTimeBasePane(field, kAmPmWidth, h, v), morning(std::move(morning)), evening(std::move(evening)) {
  placeholder.clear();
}

void CAmPmPane::DoKeyDown(char charCode, unsigned char keyCode, EventRef event) {
  auto first = [](const std::string& s) -> int {
    for (char c : s)
      if (c != ' ') return std::tolower(static_cast<unsigned char>(c));
    return -1;
  };
  const int m = first(morning), e = first(evening);
  const int key = std::tolower(static_cast<unsigned char>(charCode));
  // If either text is blank, no letter chooses. If both begin with the same letter, that letter
  // chooses the morning.
  if (m >= 0 && e >= 0 && (key == m || key == e)) {
    TryValue(key == m ? 0 : 1);
    return;
  }
  CTimeBasePane::DoKeyDown(charCode, keyCode, event);
}
