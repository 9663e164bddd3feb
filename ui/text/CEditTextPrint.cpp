/*
 * Wraps the text engine pane with a length limit, line spacing of its own and drawing into a print
 * port. Typed keys, inserted or replaced text and pastes pass through CheckInsertion before the
 * engine is called, so a refusal leaves the text as it was. Edits then go to the base pane or
 * straight to the engine, and typing and edit commands finish by bringing the bounds and the
 * scroll position up to date. For paper, PrintPage sets the engine's whole-line drawing around the
 * base class's work, and Draw shifts the port's origin to suit the engine's coordinates.
 */
#include "ui/text/CEditTextPrint.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "framework/app/CApplication.h"
#include "framework/core/Failures.h"
#include "framework/core/SysLog.h"
#include "framework/core/ThreadSafe.h"
#include "framework/documents/CClipboard.h"
#include "framework/menus/CBartender.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/WindowClassIds.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/clipboard/Scrap.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Region.h"
#include "platform/memory/Memory.h"
#include "platform/text/Utf8.h"
#include "ui/KeyChars.h"
#include "ui/dialogs/CDialogText.h"
#include "ui/text/CTextEditTask.h"
#include "ui/text/TXNPrepare.h"
#include "ui/text/TextClassIds.h"
#include "util/threads/ThreadMemory.h"

namespace {

constexpr short kEditMenu = 3;
constexpr short kDefaultTextSize = 12;


// The characters of the clipboard's text, which a paste would put in.
long ClipboardCharacters() {
  plat::ScrapRef scrap = nullptr;
  if (plat::GetCurrentScrap(&scrap) != plat::noErr) return 0;
  plat::Size size = 0;
  if (plat::GetScrapFlavorSize(scrap, plat::kScrapFlavorTypeText, &size) != plat::noErr || size <= 0) return 0;
  std::string text(std::size_t(size), '\0');
  if (plat::GetScrapFlavorData(scrap, plat::kScrapFlavorTypeText, &size, text.data()) != plat::noErr) return 0;
  // The read gets the size by address, so the string is cut to what it reports before characters
  // are counted.
  text.resize(std::size_t(size));
  return long(plat::CountUtf8Chars(text));
}


}  // namespace

CEditTextPrint::CEditTextPrint(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                               SizingOption hSizing, SizingOption vSizing, short lineWidth, bool hScroll)
    : CEditText(enclosure, supervisor, width, height, h, v, hSizing, vSizing, lineWidth, hScroll, false, false) {
  SetSpacingCmd(cmdSingleSpace);
}

void* CEditTextPrint::GetBasedOn(short classId) {
  return classId == kClassCEditTextPrint ? this : CEditText::GetBasedOn(classId);
}

// An engine whose default style has size 0 gets 12 points, both as its default and over the whole
// text; kTextDoSize limits the second change to the size, leaving font and face alone.
void CEditTextPrint::MakeMacTE() {
  CEditText::MakeMacTE();
  plat::TextStyle style;
  textObject->GetDefaultStyle(&style);
  if (style.tsSize == 0) {
    style.tsSize = kDefaultTextSize;
    textObject->SetDefaultStyle(style);
    FailOSErr(textObject->SetStyle(plat::kTextDoSize, style, 0, plat::kTextEnd));
  }
}

// ---- the size limit

void CEditTextPrint::CheckInsertion(long count, bool replacesSelection) {
  long start = 0, end = 0;
  GetSelection(&start, &end);
  const long newLength = GetLength() + count - (replacesSelection ? end - start : 0);
  if (newLength > kMaxTextLength) Failure(kTooLongErr, SpecifyMsg(0, kTooLongMessage));
  if (newLength <= GetLength()) return;
  // An insertion that would exhaust memory fails here, before the engine
  // has changed anything.
  const long growth = newLength - GetLength();
  // The block is only a probe, freed at once; afterwards the pointer is just compared with null.
  // The lock's scope ends before a failure is raised.
  plat::Ptr block = nullptr;
  {
    MemoryProcLock lock;
    block = plat::NewPtr(plat::Size(growth));
    if (block) plat::DisposePtr(block);
  }
  if (!block) {
    SysLog("text insertion refused: no memory for", growth);
    FailMemError();
    // Reached when FailMemError finds no recorded error, so a failed probe never returns to the
    // caller as success.
    Failure(plat::memFullErr, 0);
  }
}

void CEditTextPrint::SetTextPtr(const char* text, long length) {
  const std::string_view bytes(text ? text : "", std::size_t(std::max(0L, length)));
  // The whole text is replaced, so the present length is taken off the count: CheckInsertion adds
  // it back and tests the new text's length alone.
  CheckInsertion(long(plat::CountUtf8Chars(bytes)) - GetLength(), false);
  CEditText::SetTextPtr(bytes.data(), long(bytes.size()));
}

void CEditTextPrint::InsertTextPtr(const char* text, long length, bool redraw) {
  const std::string_view bytes(text ? text : "", std::size_t(std::max(0L, length)));
  // The limit counts characters, not bytes: a two-byte UTF-8 letter counts once.
  CheckInsertion(long(plat::CountUtf8Chars(bytes)), true);
  Prepare();
  CEditText::InsertTextPtr(bytes.data(), long(bytes.size()), redraw);
}

void CEditTextPrint::TypeChar(char c, short modifiers) {
  const unsigned char uc = static_cast<unsigned char>(c);
  // The unsigned copy makes bytes from 0x80 up count as insertions; as negative chars they would
  // slip past the check. Other control characters and kDeleteChar add no text and go unchecked.
  if ((uc >= ' ' && c != kDeleteChar) || c == kTabChar || c == kReturnChar) CheckInsertion(1, true);
  CEditText::TypeChar(c, modifiers);
  AdjustBounds();
  ScrollToSelection();
}

void CEditTextPrint::PerformEditCommand(long command) {
  // Must come before the engine's paste, which takes no account of this pane's limit.
  if (command == cmdPaste) CheckInsertion(ClipboardCharacters(), true);
  Prepare();
  {
    TXNPrepare prepare(this);
    switch (command) {
      case cmdCut:
      case cmdCopy:
        // Through the engines' own scrap, which then goes to the clipboard.
        plat::ClearCurrentScrap();
        FailOSErr(command == cmdCut ? GetTextObject()->CutToScrap() : GetTextObject()->CopyToScrap());
        FailOSErr(plat::TextEngine::ScrapToClipboard());
        break;
      case cmdPaste:
        FailOSErr(plat::TextEngine::ClipboardToScrap());
        FailOSErr(GetTextObject()->PasteFromScrap());
        break;
      case cmdClear:
        FailOSErr(GetTextObject()->Clear());
        break;
      default:
        break;
    }
  }
  if ((command == cmdCut || command == cmdCopy) && gClipboard) gClipboard->UpdateDisplay();
  AdjustBounds();
  ScrollToSelection();
}

// ---- lines

void CEditTextPrint::SpacedLine(long command, short fontHeight, short fontAscent, short* height, short* ascent) {
  short extra = 0;
  if (command == cmdOneHalfSpace) extra = short(fontHeight / 2);
  else if (command == cmdDoubleSpace) extra = fontHeight;
  *height = short(fontHeight + extra);
  *ascent = short(fontAscent + extra);
}

void CEditTextPrint::SetSpacingCmd(long command) {
  // Kept even without an engine, so GetSpacingCmd still answers. The line metrics below come from
  // the font as it is at this call.
  spacingCmd = command;
  if (textObject) {
    plat::FontInfo info;
    GetTEFontInfo(&info);
    short height = 0, ascent = 0;
    SpacedLine(command, short(info.ascent + info.descent + info.leading), info.ascent, &height, &ascent);
    TXNPrepare prepare(this);
    textObject->SetLineMetrics(height, ascent);
  }
  Refresh();
  SetWholeLines(flags & kWholeLines);
  CalcAperture();
  AdjustBounds();
  Refresh();
}

long CEditTextPrint::FindLine(long offset) {
  if (!textObject) return 0;
  return textObject->LineOfOffset(plat::TextOffset(std::max(0L, offset)));
}

long CEditTextPrint::GetNumLines() { return textObject ? textObject->CountLines() : 0; }

// ---- keys, focus and printing

void CEditTextPrint::DoKeyDown(char charCode, unsigned char keyCode, EventRef event) {
  // Escape needs both the character and the key code, so another key giving the same character is
  // handled as ordinary input.
  const bool escape = charCode == kEscapeChar && keyCode == plat::kEscapeKeyCode;
  if (charCode == kTabChar || charCode == kEnterChar || escape) {
    if (supervisor) supervisor->DoKeyDown(charCode, keyCode, event);
    return;
  }
  CAbstractText::DoKeyDown(charCode, keyCode, event);
  // Announced only while a typing task is still open. The view's ID is passed by the address of a
  // local, so listeners must read it during the broadcast.
  if (typingTask && typingTask->CanStillType()) {
    short viewId = short(GetID());
    BroadcastChange(kDialogTextTyped, &viewId);
  }
}

bool CEditTextPrint::BecomeGopher(bool become) {
  if (!CEditText::BecomeGopher(become)) return false;
  CView* w = GetWindow();
  auto* window = w ? static_cast<CWindow*>(w->GetBasedOn(kClassCWindow)) : nullptr;
  // In a visible modal window the Edit menu follows the focus: on when this pane gains it, off
  // when it gives it up. If the base class refuses the change, the menu isn't touched.
  if (window && window->IsVisible() && window->IsModal() && gBartender) {
    if (become) gBartender->EnableMenu(kEditMenu);
    else gBartender->DisableMenu(kEditMenu);
  }
  return true;
}

void CEditTextPrint::Draw(Rect* area) {
  if (!IsPrinting() || !textObject || !plat::GetPort()) {
    CEditText::Draw(area);
    return;
  }
  PrepareBackground();
  // The engine works in window coordinates while the print port is set up
  // in the pane's own: for the drawing, window coordinates are made to land
  // where the pane's would, and the clip stays where it was on the page.
  LongPt windowCorner;
  WindToFrame(Point{0, 0}, &windowCorner);
  Point shift;
  FrameToQD(&windowCorner, &shift);
  const Rect bounds = plat::GetPortBounds(plat::GetPort());
  plat::Region clip;
  plat::GetClip(&clip);
  plat::Region moved = clip;
  // The clip is held in the port's coordinates, so it must move by the same amount as the origin.
  // If window (0, 0) falls at (-30, -50) in the port, both move by 30 and 50, and the engine's
  // point (30, 50) lands where the pane's corner was.
  plat::OffsetRgn(&moved, short(-shift.h), short(-shift.v));
  plat::SetOrigin(short(bounds.left - shift.h), short(bounds.top - shift.v));
  plat::SetClip(&moved);
  textObject->Draw();
  plat::SetOrigin(bounds.left, bounds.top);
  plat::SetClip(&clip);
}

void CEditTextPrint::PrintPage(short page, short pageWidth, short pageHeight, CPrinter* printer) {
  // A line the page cuts at its bottom goes whole onto the next page.
  if (textObject) textObject->SetDrawWholeLines(GetWholeLines());
  try {
    CEditText::PrintPage(page, pageWidth, pageHeight, printer);
  } catch (...) {
    // The same engine serves the screen too, so whole-line drawing is turned off on failure as
    // well, before the error goes on.
    if (textObject) textObject->SetDrawWholeLines(false);
    throw;
  }
  if (textObject) textObject->SetDrawWholeLines(false);
}

void CEditTextPrint::Scroll(long dh, long dv, bool redraw) {
  if (!textObject) return;
  plat::TextRect dest = textObject->GetDestRect();
  // Scroll steps become engine units through the scales: with vScale 16, a dv of 3 moves the text
  // up by 48.
  const std::int32_t v = std::int32_t(dv * vScale), h = std::int32_t(dh * hScale);
  dest.top -= v;
  dest.bottom -= v;
  dest.left -= h;
  dest.right -= h;
  {
    TXNPrepare prepare(this);
    textObject->SetRects(&dest, nullptr, redraw && !IsPrinting());
  }
  // Calls the panorama directly, past CEditText::Scroll, because the engine's text has already
  // been moved; no redraw is asked for, as SetRects was given that choice.
  CPanorama::Scroll(dh, dv, false);
}
