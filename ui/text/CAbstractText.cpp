/*
 * Turns the keys and menu commands that reach a text pane into tasks, while a derived engine
 * stores, measures and draws the text behind the pure virtual calls. Typed characters collect in
 * typingTask; an Edit or style command ends that run, makes a task of its own, tells the
 * supervisor and then calls Do. typingTask and lastTask are not owned, so ForgetTask clears them
 * when a task dies and the destructor detaches tasks that outlive the pane. The flags decide which
 * input is accepted. Framing, scrolling and paging work from the line heights the engine reports.
 */
#include "ui/text/CAbstractText.h"

#include <algorithm>
#include <string>

#include "framework/app/CApplication.h"
#include "framework/core/Failures.h"
#include "framework/documents/CClipboard.h"
#include "framework/documents/CPrinter.h"
#include "framework/menus/CBartender.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/clipboard/Scrap.h"
#include "platform/cursors/Cursors.h"
#include "platform/draw/Fonts.h"
#include "platform/memory/Memory.h"
#include "platform/sound/Beep.h"
#include "platform/text/Utf8.h"
#include "ui/text/CTextEditTask.h"
#include "ui/text/CTextStyleTask.h"
#include "ui/text/TextClassIds.h"

namespace {
constexpr plat::UInt32 kCommandKey = plat::cmdKey;
const short kStyleMenus[] = {kFontMenuID, kSizeMenuID, kStyleMenuID};
}  // namespace

CAbstractText::CAbstractText() { SetDefaults(); }

CAbstractText::CAbstractText(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                             SizingOption hSizing, SizingOption vSizing, short lineWidth, bool hScroll, bool vScroll) {
  IAbstractText(enclosure, supervisor, width, height, h, v, hSizing, vSizing, lineWidth, hScroll, vScroll);
}

CAbstractText::~CAbstractText() {
  // The application's undo slot may still hold a task of this pane; it must
  // not reach back into a pane that is gone.
  if (typingTask) typingTask->DetachPane();
  // lastTask is a plain CTask, so GetBasedOn picks out which kind it is before the cast to the
  // class whose DetachPane is called.
  if (lastTask) {
    if (auto* edit = static_cast<CTextEditTask*>(lastTask->GetBasedOn(kClassCTextEditTask))) edit->DetachPane();
    if (auto* style = static_cast<CTextStyleTask*>(lastTask->GetBasedOn(kClassCTextStyleTask))) style->DetachPane();
  }
}

void CAbstractText::IAbstractText(CView* anEnclosure, CBureaucrat* aSupervisor, long aWidth, long aHeight, long h,
                                  long v, SizingOption aHSizing, SizingOption aVSizing, short aLineWidth, bool hScroll,
                                  bool vScroll) {
  IPanorama(anEnclosure, aSupervisor, aWidth, aHeight, h, v, aHSizing, aVSizing);
  // Overwrites all the flags, so the scroll bits have to be added after this call.
  SetDefaults();
  lineWidth = aLineWidth;
  if (hScroll) flags |= kHScroll;
  if (vScroll) flags |= kVScroll;
}

void CAbstractText::SetDefaults() {
  flags = kUniformLines | kEditable | kStylable;
  typingTask = nullptr;
  lastTask = nullptr;
  cachedFontNum = -32768;
  cachedFontCmd = 0;
  cachedSize = 0;
  cachedSizeCmd = 0;
  SetWantsClicks(true);
  SetCanBeGopher(true);
}

void* CAbstractText::GetBasedOn(short classId) {
  return classId == kClassCAbstractText ? this : CPanorama::GetBasedOn(classId);
}

// Compares before clearing, so an old task that is destroyed late does not wipe the pointer to a
// newer one.
void CAbstractText::ForgetTask(CTask* task) {
  if (!task) return;
  if (typingTask == task) typingTask = nullptr;
  if (lastTask == task) lastTask = nullptr;
}

// ---- text

void CAbstractText::SetTextString(ConstStringPtr text) {
  // The first byte of a Pascal string is its length and the text follows it, so this path carries
  // at most 255 bytes.
  SetTextPtr(reinterpret_cast<const char*>(text + 1), text[0]);
}

void CAbstractText::SetTextHandle(Handle text) {
  if (!text) {
    SetTextPtr("", 0);
    return;
  }
  // The lock keeps *text from moving while the engine allocates. It is undone only if it was taken
  // here, on the throwing path too, so a handle the caller had locked stays locked.
  const bool wasLocked = plat::HIsLocked(text);
  plat::HLock(text);
  try {
    SetTextPtr(*text, plat::GetHandleSize(text));
  } catch (...) {
    if (!wasLocked) plat::HUnlock(text);
    throw;
  }
  if (!wasLocked) plat::HUnlock(text);
}

void CAbstractText::InsertTextHandle(Handle text, bool redraw) {
  // Null inserts nothing and leaves the selection alone, whereas SetTextHandle takes null as empty
  // text.
  if (!text) return;
  const bool wasLocked = plat::HIsLocked(text);
  plat::HLock(text);
  try {
    InsertTextPtr(*text, plat::GetHandleSize(text), redraw);
  } catch (...) {
    if (!wasLocked) plat::HUnlock(text);
    throw;
  }
  if (!wasLocked) plat::HUnlock(text);
}

// ---- editable, selectable, stylable

void CAbstractText::Specify(bool editable, bool selectable, bool stylable) {
  if (!selectable) editable = stylable = false;
  flags = editable ? flags | kEditable : flags & ~kEditable;
  // Being selectable has no flag bit: it is kept as the wants-clicks setting, which
  // GetSpecification, UpdateMenus and AdjustCursor read back.
  SetWantsClicks(selectable);
  flags = stylable ? flags | kStylable : flags & ~kStylable;
  SetCanBeGopher(selectable);
}

void CAbstractText::GetSpecification(bool* editable, bool* selectable, bool* stylable) {
  *editable = flags & kEditable;
  *selectable = GetWantsClicks();
  *stylable = flags & kStylable;
}

void CAbstractText::SetFontName(ConstStringPtr name) {
  plat::SInt16 family = 0;
  if (!plat::FindFontFamily(plat::PStringView(name), &family) || family < 0) return;
  SetFontNumber(family);
}

void CAbstractText::SetHorizontalScroll(bool horizontal) {
  flags = horizontal ? flags | kHScroll : flags & ~kHScroll;
}

short CAbstractText::Get1Height(long line) { return short(GetHeight(line, line)); }

// ---- characters

void CAbstractText::GetCharBefore(long* offset, unsigned char* buffer) {
  buffer[0] = 0;
  if (*offset <= 0 || GetLength() == 0) return;
  Handle h = CopyTextRange(*offset - 1, *offset);
  const long size = h ? plat::GetHandleSize(h) : 0;
  // One character is 1 to 4 bytes of UTF-8, so the buffer needs room for 5. For U+00E9 it gets 2,
  // C3, A9. The offset moves only when a character was really copied.
  if (size > 0 && size <= 4) {
    --*offset;
    buffer[0] = static_cast<unsigned char>(size);
    std::copy(*h, *h + size, buffer + 1);
  }
  plat::DisposeHandle(h);
}

// Leaves *offset where it is, unlike GetCharBefore; a caller walking forward adds one itself.
void CAbstractText::GetCharAfter(long* offset, unsigned char* buffer) {
  buffer[0] = 0;
  if (GetLength() == 0 || *offset < 0 || *offset >= GetLength()) return;
  Handle h = CopyTextRange(*offset, *offset + 1);
  const long size = h ? plat::GetHandleSize(h) : 0;
  if (size > 0 && size <= 4) {
    buffer[0] = static_cast<unsigned char>(size);
    std::copy(*h, *h + size, buffer + 1);
  }
  plat::DisposeHandle(h);
}

// ---- selection

void CAbstractText::SelectionChanged() {
  BroadcastChange(kTextSelectionChanged, nullptr);
  if (typingTask) typingTask->SelectionChanged();
}

void CAbstractText::SelectAll(bool redraw) { SetSelection(0, GetLength(), redraw); }

CTextEditTask* CAbstractText::MakeEditTask(long command) {
  return new CTextEditTask(this, command, cFirstTaskIndex);
}

CTask* CAbstractText::MakeStyleTask(long command) {
  // The five edit names start at cFirstTaskIndex, so with 1 they take 1 to 5 and the style task
  // gets 6.
  return new CTextStyleTask(this, command, cFirstTaskIndex > 0 ? short(cFirstTaskIndex + 5) : 0);
}

// ---- keys and commands

void CAbstractText::DoKeyDown(char charCode, unsigned char keyCode, EventRef event) {
  const plat::UInt32 modifiers = event ? event->modifiers : 0;
  // Scrolling keys, Help and command-key combinations go to the panorama before any check for
  // editing, so they work in read-only text too.
  if ((modifiers & kCommandKey) || keyCode == kHelpKey || keyCode == kHomeKey || keyCode == kPageUpKey ||
      keyCode == kPageDownKey) {
    CPanorama::DoKeyDown(charCode, keyCode, event);
    return;
  }
  if (keyCode == kEndKey) {
    if (!scrollPane) return;
    long hExtent = 0, vExtent = 0, hSpan = 0, vSpan = 0;
    GetExtent(&hExtent, &vExtent);
    scrollPane->GetSpans(&hSpan, &vSpan);
    // Stops where the last span of the text fills the pane: an extent of 100 with a span of 30
    // scrolls to 70, and text shorter than the span to 0. The horizontal position returns to 0.
    LongPt end{std::int32_t(std::max(0L, vExtent - vSpan)), 0};
    ScrollTo(&end, true);
    scrollPane->Calibrate();
    return;
  }
  // The range test relies on the arrow codes being consecutive, from left to up. Arrows go
  // straight to the engine without a task, so moving the insertion point makes no undo entry;
  // SelectionChanged lets the typing task know of the move.
  if (keyCode >= kLeftArrowKey && keyCode <= kUpArrowKey) {
    if (!IsEditable()) return;
    TypeChar(charCode, short(modifiers));
    SelectionChanged();
    return;
  }
  if (!IsEditable()) return;
  // A typing task that can take no more is closed with a null notice and both pointers are
  // dropped, so the code below starts a fresh task for this key.
  if (typingTask && !typingTask->CanStillType()) {
    if (supervisor) supervisor->Notify(nullptr);
    typingTask = nullptr;
    lastTask = nullptr;
  }
  if (!typingTask) {
    // Command 0 makes a typing task. Later keys reuse it for as long as CanStillType agrees, so a
    // run of typing is one task.
    CTextEditTask* task = MakeEditTask(0);
    lastTask = task;
    if (supervisor) supervisor->Notify(task);
    typingTask = task;
  }
  typingTask->DoTyping(charCode, keyCode, event);
}

void CAbstractText::DoAutoKey(char charCode, unsigned char keyCode, EventRef event) {
  // Repeats are dropped while the command key is down; otherwise a held key acts as if pressed
  // again.
  if (event && (event->modifiers & kCommandKey)) return;
  DoKeyDown(charCode, keyCode, event);
}

void CAbstractText::DoCommand(long command) {
  switch (command) {
    case cmdCut:
    case cmdPaste:
    case cmdClear:
      // Copy is a separate case below this test, so it still works in text that may not be edited.
      if (!IsEditable()) {
        plat::SysBeep(3);
        return;
      }
      [[fallthrough]];
    case cmdCopy: {
      // Ends the typing run, so the next key typed after this command starts a new task.
      typingTask = nullptr;
      CTextEditTask* task = MakeEditTask(command);
      lastTask = task;
      if (supervisor) {
        // Copy does not alter the text, so it is reported through NotifyClean and not as a change.
        if (command == cmdCopy) supervisor->NotifyClean(task);
        else supervisor->Notify(task);
      }
      task->Do();
      return;
    }
    case cmdSelectAll:
      Prepare();
      SelectAll(true);
      SelectionChanged();
      return;
    default:
      break;
  }
  short menuID = 0, item = 0;
  // Faces, alignments and spacings are known by their command ranges. Font and size choices are
  // known by the menu their command belongs to, and menuID is looked at only once
  // MenuItemOfCommand has succeeded.
  const bool styleCommand = (command >= cmdPlain && command <= cmdExtend) ||
                            (command >= cmdAlignRight && command <= cmdAlignCenter) ||
                            (command >= cmdSingleSpace && command <= cmdDoubleSpace) ||
                            (MenuItemOfCommand(command, &menuID, &item) &&
                             (menuID == kFontMenuID || menuID == kSizeMenuID));
  if (!styleCommand) {
    CPanorama::DoCommand(command);
    return;
  }
  // In a pane that is not stylable the command ends here; it is not passed on to CPanorama.
  if (!IsStylable()) return;
  typingTask = nullptr;
  CTask* task = MakeStyleTask(command);
  lastTask = task;
  if (supervisor) supervisor->Notify(task);
  task->Do();
}

void CAbstractText::UpdateMenus() {
  CPanorama::UpdateMenus();
  if (!gBartender) return;
  if (GetWantsClicks()) gBartender->EnableCmd(cmdSelectAll);
  long start = 0, end = 0;
  GetSelection(&start, &end);
  // Copy, Cut and Clear need a selection that is not empty; Paste below needs only an editable
  // pane and text on the clipboard.
  if (start != end) {
    gBartender->EnableCmd(cmdCopy);
    if (IsEditable()) {
      gBartender->EnableCmd(cmdCut);
      gBartender->EnableCmd(cmdClear);
    }
  }
  if (!IsEditable() && !IsStylable()) return;
  if (IsEditable() && gClipboard && gClipboard->DataSize(plat::kScrapFlavorTypeText) > 0) gBartender->EnableCmd(cmdPaste);
  if (!IsStylable()) return;
  CheckStyleMenus();
}

// Uses gBartender without a test, so the caller has to check it first, as UpdateMenus does. A
// selection with mixed fonts, sizes or faces comes back with that bit cleared in mode, and then no
// item of that kind is marked.
void CAbstractText::CheckStyleMenus() {
  short mode = doFont | doFace | doSize;
  TextStyle style;
  GetTextStyle(&mode, &style);
  if (mode & doFont) {
    // Searches the menu only when the font differs from last time. A font that is not in the menu
    // is remembered as command 0, so it is not searched for again on each update.
    if (style.tsFont != cachedFontNum) {
      cachedFontNum = style.tsFont;
      const short item = gBartender->FindItemText(kFontMenuID, plat::FontFamilyName(style.tsFont));
      cachedFontCmd = item > 0 ? gBartender->FindCmdNumber(kFontMenuID, item) : 0;
    }
    if (cachedFontCmd) gBartender->CheckMarkCmd(cachedFontCmd, true);
  }
  if (mode & doSize) {
    const short size = style.tsSize == 0 ? plat::kSystemFontSize : style.tsSize;
    // Unlike the font, a size without a menu item is looked up again every time, because command 0
    // also forces the search.
    if (size != cachedSize || !cachedSizeCmd) {
      cachedSize = size;
      const short item = gBartender->FindItemText(kSizeMenuID, std::to_string(size));
      cachedSizeCmd = item > 0 ? gBartender->FindCmdNumber(kSizeMenuID, item) : 0;
    }
    if (cachedSizeCmd) gBartender->CheckMarkCmd(cachedSizeCmd, true);
  }
  if (mode & doFace) {
    if (style.tsFace == 0) gBartender->CheckMarkCmd(cmdPlain, true);
    // Relies on the face commands following cmdBold in the order of the style bits: a face of 5
    // has bits 0 and 2 set and marks cmdBold and cmdBold + 2.
    for (int bit = 0; bit < 7; ++bit)
      if (style.tsFace & (1 << bit)) gBartender->CheckMarkCmd(cmdBold + bit, true);
  }
  if (const long align = GetAlignCmd()) gBartender->CheckMarkCmd(align, true);
  if (const long spacing = GetSpacingCmd()) gBartender->CheckMarkCmd(spacing, true);
}

bool CAbstractText::BecomeGopher(bool become) {
  // When the panorama refuses the change, neither the activation nor the menus are touched.
  if (!CPanorama::BecomeGopher(become)) return false;
  if (become) Activate();
  else Deactivate();
  if (IsStylable() && gBartender) {
    for (short menu : kStyleMenus) {
      if (gBartender->FindMenuIndex(menu) < 0) continue;
      if (become) {
        // The items stay usable while the pane has the menus; only the
        // check marks follow each update.
        gBartender->SetDimOption(menu, kDimNone);
        gBartender->SetUnchecking(menu, true);
        gBartender->EnableMenu(menu);
      } else {
        gBartender->DisableMenu(menu);
      }
    }
  }
  return true;
}

void CAbstractText::AdjustCursor(Point where, plat::RgnHandle mouseRgn) {
  if (GetWantsClicks()) plat::SetCursorID(plat::kIBeamCursor);
  else CPanorama::AdjustCursor(where, mouseRgn);
}

// ---- framing, scrolling, printing

void CAbstractText::SetWholeLines(bool whole) {
  flags = whole ? flags | kWholeLines : flags & ~kWholeLines;
  // Starts again from the full height, so repeated calls do not shrink the frame step by step and
  // turning the option off gives the whole frame back.
  frame.bottom = std::int32_t(frame.top + height);
  if (whole) {
    if (flags & kUniformLines) {
      const long h = Get1Height(1);
      // A height of 100 with lines of 16 gives 96. The frame keeps at least one line, even where
      // that is taller than the pane.
      if (h > 0) frame.bottom = std::int32_t(frame.top + std::max(h, height / h * h));
    } else {
      // Lines of differing height depend on what is in view, so the first and last are found by
      // probing one pixel inside the frame's top and bottom left corners.
      LongPt corner{frame.top + 1, frame.left + 1};
      const long first = FindLine(GetCharOffset(&corner));
      corner = LongPt{frame.bottom - 1, frame.left + 1};
      const long lastOffset = GetCharOffset(&corner);
      // No character under the lower corner means the text ends above it, so the last line of the
      // text is used.
      const long last = lastOffset < 1 ? GetNumLines() : FindLine(lastOffset);
      if (last > first) {
        const long frameHeight = frame.bottom - frame.top;
        long h = GetHeight(first, last + 1);
        if (h > frameHeight) {
          // Drops lines from the bottom until the rest fit: lines of 20, 30, 25 and 40 make 115 in
          // a frame of 100, so the last goes and the frame becomes 75. If the loop stops before
          // they fit, the test below leaves the frame at full height.
          for (long k = last;; --k) {
            h = GetHeight(first, k);
            if (h <= frameHeight || k - 1 <= first) break;
          }
        }
        if (h > 0 && h < frameHeight) frame.bottom = std::int32_t(frame.top + h);
      }
    }
  }
  CalcAperture();
}

bool CAbstractText::GetWholeLines() { return flags & kWholeLines; }

void CAbstractText::ResizeFrame(Rect* delta) {
  CPanorama::ResizeFrame(delta);
  // The panorama has just changed the frame, so it has to be cut to whole lines again.
  SetWholeLines(flags & kWholeLines);
}

void CAbstractText::ScrollToSelection() {
  long selStart = 0, selEnd = 0;
  GetSelection(&selStart, &selEnd);
  const long startLine = FindLine(selStart);
  const long endLine = selStart == selEnd ? startLine : FindLine(selEnd);
  const long startBottom = GetHeight(0, startLine + 1);
  const long endTop = endLine > 0 ? GetHeight(0, endLine) : 0;
  const long frameHeight = frame.bottom - frame.top;
  const long frameWidth = frame.right - frame.left;
  const long vPos = long(position.v) * vScale;
  // With a frame of 100, a startBottom of 240 seen from position 0 scrolls down to 140, which puts
  // it on the frame's lower edge. Otherwise the view moves up to endTop if that lies above the
  // current top, or stays put.
  const long vTargetPixels = startBottom >= vPos + frameHeight ? startBottom - frameHeight : std::min(endTop, vPos);
  long hTarget = position.h;
  if (flags & kHScroll) {
    LongPt pt;
    GetCharPoint(vTargetPixels == endTop ? selEnd : selStart, &pt);
    // Brings the point to the frame's right edge: at 500 in a frame 300 wide with a scale of 10
    // the target is 20. A point within the first 300 pixels gives 0.
    hTarget = std::max(0L, (pt.h - frameWidth) / hScale);
  }
  LongPt target{std::int32_t(vTargetPixels / vScale), std::int32_t(hTarget)};
  if (target == position) return;
  // The highlight is hidden for the length of the scroll and drawn again at the new position.
  HideSelection(true, true);
  ScrollTo(&target, true);
  HideSelection(false, true);
}

void CAbstractText::Paginate(CPrinter* printer, short pageWidth, short pageHeight) {
  if (!printer || pageWidth <= 0 || pageHeight <= 0) return;
  if (flags & kUniformLines) {
    const long lineHeight = Get1Height(1);
    long stripHeight = pageHeight;
    // Rounds the page down to whole lines: 700 with lines of 16 gives strips of 688. A line taller
    // than the page gets a strip of its own height.
    if (lineHeight > 0) stripHeight = std::max(lineHeight, pageHeight / lineHeight * lineHeight);
    long hExtent = 0, vExtent = 0;
    GetExtent(&hExtent, &vExtent);
    hExtent *= hScale;
    vExtent *= vScale;
    // Division rounded up: an extent of 1400 in strips of 688 takes 3, and one of exactly 1376
    // takes 2.
    printer->SetStrips(short((vExtent - 1) / stripHeight + 1), short((hExtent - 1) / pageWidth + 1));
    printer->SetAllStripWidths(pageWidth);
    printer->SetAllStripHeights(short(stripHeight));
    return;
  }
  // Each page starts at the top of the first line that did not fit on the
  // one before, so no line is cut in two; positions are the text's own.
  printer->ResetPagination();
  printer->SetHorizPageBreak(1, pageWidth);
  long pageTop = 0, lineTop = 0;
  short page = 0;
  const long lines = GetNumLines();
  for (long n = 1; n <= lines; ++n) {
    const long h = Get1Height(n);
    // With a page of 100 and three lines of 40, the third would end at 120, so the break falls at
    // 80. The second condition keeps a line taller than the page from causing a break with nothing
    // above it.
    if (lineTop + h > pageTop + pageHeight && lineTop > pageTop) {
      ++page;
      printer->SetVertPageBreak(page, lineTop);
      pageTop = lineTop;
    }
    lineTop += h;
  }
  // Closes the last page a full page height below its top, which also gives text without lines one
  // page.
  printer->SetVertPageBreak(short(page + 1), pageTop + pageHeight);
}
