/*
 * Puts a platform text engine inside a scrolling pane. The engine holds the text, its styles and
 * the selection, and does layout and drawing; the pane translates coordinates, passes on keys,
 * clicks and commands, and keeps its own position and bounds in step with the engine. Scrolling
 * runs both ways: Scroll moves the engine and then the panorama, while the engine's callback moves
 * the scroll bars and the panorama when it has scrolled by itself. The options and the scroll and
 * line flags must be set before the engine is made, as they decide how it is created. Changes to
 * text or layout are followed by AdjustBounds, so that the scroll range fits again.
 */
#include "ui/text/CEditText.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "framework/app/CApplication.h"
#include "framework/app/CSwitchboard.h"
#include "framework/core/Failures.h"
#include "framework/core/GUIScale.h"
#include "framework/core/ThreadSafe.h"
#include "framework/documents/CClipboard.h"
#include "framework/views/CScrollBar.h"
#include "framework/views/CScrollPane.h"
#include "framework/views/ViewGlobals.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/clipboard/Scrap.h"
#include "platform/clock/Ticks.h"
#include "platform/draw/GrafPort.h"
#include "platform/memory/Memory.h"
#include "platform/text/Utf8.h"
#include "ui/controls/Colours.h"
#include "ui/text/TXNPrepare.h"
#include "ui/text/TextClassIds.h"
#include "util/threads/ThreadMemory.h"

// The pane activated last, or null; deactivating or destroying that pane clears it.
CEditText* gEditText = nullptr;
// True while TEClickLoop is moving a scroll bar, for whichever pane.
bool gInExternalScroll = false;
// Read when an engine is made, so it has to be set before the first pane is built; a later change
// does not affect existing panes.
bool gMLTEUseQD = false;

namespace {

constexpr plat::UInt16 kMouseUpKind = plat::mouseUp;

// The key code the engine expects for a control character typed without a
// raw key event.
plat::UInt32 KeyCodeOf(unsigned char c) {
  // Codes 28 to 31 are the arrow characters of the classic Mac keyboard. A result of 0 means that
  // the character alone tells the engine what was typed.
  switch (c) {
    case 28: return plat::kTextKeyLeftArrow;
    case 29: return plat::kTextKeyRightArrow;
    case 30: return plat::kTextKeyUpArrow;
    case 31: return plat::kTextKeyDownArrow;
    case 0x7F: return plat::kTextKeyForwardDelete;
    default: return 0;
  }
}


// Clears the re-entry guard however the callback ends.
class ExternalScrollGuard {
 public:
  ExternalScrollGuard() { gInExternalScroll = true; }
  ~ExternalScrollGuard() { gInExternalScroll = false; }
};

}  // namespace

void InitMLTEUseQD(const std::filesystem::path& folder) {
  std::error_code ec;
  // With an error code passed in, a folder that cannot be read counts as having no marker instead
  // of throwing.
  gMLTEUseQD = std::filesystem::exists(folder / kMLTEUseQDMarker, ec);
}

void DisposeTENoQD(std::unique_ptr<plat::TextEngine>* object) {
  // The lock that is also held while an engine is created. The reset leaves the pointer null, so a
  // second call does nothing.
  MemoryProcLock lock;
  object->reset();
}

void DisposeTDWithQD(std::unique_ptr<plat::TextEngine>* object) { DisposeTENoQD(object); }

// ---- making

CEditText::CEditText() { flags |= kWholeLines; }

CEditText::CEditText(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                     SizingOption hSizing, SizingOption vSizing, short lineWidth, bool hScroll, bool vScroll,
                     bool singleLine) {
  IEditText(enclosure, supervisor, width, height, h, v, hSizing, vSizing, lineWidth, hScroll, vScroll, singleLine);
}

CEditText::~CEditText() {
  // The global must not outlive the pane. The text handle goes as well, so a handle from
  // GetTextHandle is not valid after this.
  if (gEditText == this) gEditText = nullptr;
  DisposeTENoQD(&textObject);
  plat::DisposeHandle(textHandle);
}

void CEditText::IEditText(CView* anEnclosure, CBureaucrat* aSupervisor, long aWidth, long aHeight, long h, long v,
                          SizingOption aHSizing, SizingOption aVSizing, short aLineWidth, bool hScroll, bool vScroll,
                          bool aSingleLine) {
  IAbstractText(anEnclosure, aSupervisor, aWidth, aHeight, h, v, aHSizing, aVSizing, aLineWidth, hScroll, vScroll);
  flags |= kWholeLines;
  spacingCmd = cmdSingleSpace;
  alignCmd = cmdAlignLeft;
  // Has to come before IEditTextX, where MakeMacTE turns this and the flags into engine options.
  singleLine = aSingleLine;
  IEditTextX();
}

void CEditText::IEditTextX() {
  ForceNextPrepare();
  // MakeMacTE takes its background colour from the current port, so the window's port has to be
  // set first.
  PrepareWindowPort();
  MakeMacTE();
  SetWholeLines(flags & kWholeLines);
  AdjustBounds();
  // Without a fixed line width the text wraps at the frame's edge, and a new width can move any
  // line.
  SetRedrawAllOnResize(lineWidth <= 0);
  // The callback holds this pane by bare pointer. That works because the pane owns the engine and
  // destroys it in its own destructor.
  textObject->SetScrollCallback([this](plat::SInt32 value, plat::SInt32 maxValue, plat::UInt32 orientation) {
    TEClickLoop(value, maxValue, orientation, this);
  });
  CalcTERects();
}

void* CEditText::GetBasedOn(short classId) {
  return classId == kClassCEditText ? this : CAbstractText::GetBasedOn(classId);
}

plat::TextEngine& CEditText::Engine() {
  // Turns a missing engine into a failure. Methods that have called this once go on to use
  // textObject directly.
  if (!textObject) Failure(plat::paramErr, 0);
  return *textObject;
}

Rect CEditText::InteriorInWindow() {
  LongRect interior;
  GetInterior(&interior);
  Rect r;
  FrameToWindR(&interior, &r);
  return r;
}

void CEditText::MakeMacTE() {
  // Creates the engine from the pane's frame, flags and port, then gives it the port's font as its
  // first style. A failure to create it is thrown before the style and focus calls are reached.
  const Rect frameRect = InteriorInWindow();
  plat::TextFrameOptions options = plat::kTextNoCaretWhileInactive | plat::kTextNoSelectionWhileInactive;
  if (gMLTEUseQD) options |= plat::kTextImageThroughOlderPath;
  // The styled class is recognised by its class id. While this class's own constructor runs, the
  // virtual call ends in CEditText::GetBasedOn even for a subclass, so a subclass has to call
  // IEditText from its own constructor to be seen as styled.
  if (!GetBasedOn(kClassCStyleText)) options |= plat::kTextMonostyled;
  options |= singleLine ? plat::kTextSingleLine : plat::kTextWrapAtViewEdge;
  if (flags & kVScroll) options |= plat::kTextVerticalScrollBar;
  if (flags & kHScroll) options |= plat::kTextHorizontalScrollBar;
  if (CView* w = GetWindow()) {
    LongRect wInterior;
    w->GetInterior(&wInterior);
    // Both edges must lie near the window's bottom right corner; a pane that touches just one of
    // them gets no grow box.
    if (frameRect.bottom >= wInterior.bottom - kGrowBoxReach && frameRect.right >= wInterior.right - kGrowBoxReach)
      options |= plat::kTextGrowBox;
  }
  plat::GrafPtr port = GetMacPort();
  plat::WindowRef macWindow = port ? plat::GetWindowFromPort(port) : nullptr;
  OSErr err = plat::noErr;
  {
    // Held for the creation alone and released before the error is thrown.
    MemoryProcLock lock;
    err = plat::TextEngine::Create(macWindow, frameRect, options, &textObject);
  }
  FailOSErr(err);
  ++frameID;

  plat::GetBackColor(&backColour);
  textObject->SetBackgroundColor(backColour);
  plat::TextStyle style;
  style.tsFont = plat::GetPortTextFont(port);
  style.tsSize = plat::GetPortTextSize(port);
  style.tsFace = plat::GetPortTextFace(port);
  // The default style serves text still to come, the SetStyle call after it the whole existing
  // range.
  textObject->SetDefaultStyle(style);
  FailOSErr(textObject->SetStyle(plat::kTextDoFont | plat::kTextDoFace | plat::kTextDoSize, style, 0,
                                 plat::kTextEnd));
  textObject->SetFocus(false);
  textObject->SetActive(true);
  // The engine's vertical bar takes room from the lines, so the text rectangle is narrowed at
  // once.
  if (flags & kVScroll) CalcTERects();
}

// ---- rectangles, bounds and scrolling

void CEditText::CalcTERects() {
  // Works with two rectangles in window coordinates: the view is what shows, and the destination
  // is where the text is laid out, which decides the wrapping.
  if (!textObject) return;
  const Rect view = InteriorInWindow();
  plat::TextRect dest = textObject->GetDestRect();
  // The panorama shows what the engine scrolled: its position follows
  // the engine's.
  plat::SInt32 sv = 0, sh = 0;
  textObject->GetScrollPosition(&sv, &sh);
  // The engine counts pixels and the panorama scale units. With the engine at 36, a vScale of 12
  // and position.v at 1, dv is 2. The call names CPanorama because this class's own Scroll would
  // move the engine again.
  const long dv = sv / vScale - position.v, dh = sh / hScale - position.h;
  if (dv || dh) CPanorama::Scroll(dh, dv, false);
  // A fixed line width counts from the text's left edge; otherwise lines reach to the view's right
  // edge. The bar's width comes off in both cases.
  dest.right = lineWidth > 0 ? dest.left + lineWidth : view.right;
  if (flags & kVScroll) dest.right -= kEngineBarWidth;
  textObject->SetRects(&dest, &view, true);
}

void CEditText::AdjustBounds() {
  if (!textObject) return;
  const plat::TextRect text = textObject->GetTextBounds();
  const long textWidth = lineWidth > 0 ? lineWidth : text.Width();
  // Width is rounded up and height down to scale units: 101 pixels at an hScale of 10 give 11, and
  // 95 pixels at a vScale of 10 give 9.
  LongRect b{0, 0, std::int32_t(text.Height() / vScale), std::int32_t((textWidth + hScale - 1) / hScale)};
  SetBounds(&b);
  if (scrollPane) scrollPane->AdjustScrollMax();
}

void CEditText::GetSteps(short* h, short* v) {
  CAbstractText::GetSteps(h, v);
  // Steps and scales that are all 1 mean that no useful step was set. The pane then steps by twice
  // the widest character, 18 pixels for one of 9, and by the height of the first line.
  if (*h == 1 && *v == 1 && hScale == 1 && vScale == 1 && textObject) {
    plat::FontInfo info;
    GetTEFontInfo(&info);
    plat::SInt32 first = 0;
    FailOSErr(textObject->GetLineHeight(0, &first));
    *h = short(2 * info.widMax);
    *v = short(first);
  }
}

void CEditText::Scroll(long dh, long dv, bool /*redraw*/) {
  if (!textObject) return;
  plat::SInt32 sv = 0, sh = 0;
  {
    TXNPrepare prepare(this);
    // The arguments are scale units and the engine takes pixels, vertical first. It reports back
    // how far it went, and the panorama follows that figure instead of the request, so the two
    // stay together at the ends of the text.
    textObject->Scroll(plat::SInt32(dv * vScale), plat::SInt32(dh * hScale), &sv, &sh);
  }
  CPanorama::Scroll(sh / hScale, sv / vScale, false);
}

void CEditText::ExternalScroll(long value, long /*maxValue*/, unsigned long vertical) {
  // The value is an absolute position in pixels. The engine has already scrolled, so just the
  // panorama is moved, by the difference.
  if (vertical) CPanorama::Scroll(0, value / vScale - position.v, false);
  else CPanorama::Scroll(value / hScale - position.h, 0, false);
}

void CEditText::TEClickLoop(long value, long maxValue, unsigned long orientation, CEditText* pane) {
  // Setting a bar can cause another scroll that leads back here; the flag makes such a nested call
  // return at once.
  if (!pane || !pane->scrollPane || gInExternalScroll) return;
  ExternalScrollGuard guard;
  CScrollBar* bar = nullptr;
  long current = 0;
  if (orientation == plat::kTextVertical) {
    bar = pane->scrollPane->GetVertBar();
    current = long(pane->position.v) * pane->vScale;
  } else if (orientation == plat::kTextHorizontal) {
    bar = pane->scrollPane->GetHorizBar();
    current = long(pane->position.h) * pane->hScale;
  }
  if (!bar || value == current) return;
  // Bar values are shorts. Cutting them keeps 40000 from turning into -25536; it becomes 32767.
  // ExternalScroll below still gets the full value.
  bar->SetMaxValue(short(std::min(maxValue, 32767L)));
  bar->SetValue(short(std::min(value, 32767L)));
  pane->ExternalScroll(value, maxValue, orientation == plat::kTextVertical);
}

void CEditText::DoMouseWheel(EventRef event, long delta, bool vertical) {
  // The engine takes the wheel just in a direction for which the pane has its scroll flag;
  // otherwise the event goes to the inherited handling.
  if (textObject && event && ((vertical && (flags & kVScroll)) || (!vertical && (flags & kHScroll)))) {
    TXNPrepare prepare(this);
    textObject->HandleWheel(*event);
    return;
  }
  CAbstractText::DoMouseWheel(event, delta, vertical);
}

void CEditText::AdjustCursor(Point where, plat::RgnHandle mouseRgn) {
  if (textObject) {
    LongPt inFrame;
    WindToFrame(where, &inFrame);
    // The conversion to screen coordinates works on rectangles, so the point travels as the top
    // left corner of a rectangle one unit wide and high.
    LongRect r{inFrame.v, inFrame.h, inFrame.v + 1, inFrame.h + 1};
    Rect global;
    FrameToGlobalR(&r, &global);
    // True means that the engine has dealt with the cursor, and the inherited choice would replace
    // it.
    if (textObject->AdjustCursor(Point{global.top, global.left})) return;
  }
  CAbstractText::AdjustCursor(where, mouseRgn);
}

void CEditText::ScrollToSelection() {
  if (!textObject) return;
  TXNPrepare prepare(this);
  textObject->ScrollToSelection();
}

void CEditText::Offset(long dh, long dv, bool redraw) {
  CAbstractText::Offset(dh, dv, redraw);
  if (!textObject) return;
  // The text rectangle moves by the same distance as the frame, which keeps scrolled text in place
  // within it. The view is read after the inherited move and already has the new position.
  plat::TextRect dest = textObject->GetDestRect();
  dest.top += std::int32_t(dv);
  dest.bottom += std::int32_t(dv);
  dest.left += std::int32_t(dh);
  dest.right += std::int32_t(dh);
  const Rect view = InteriorInWindow();
  textObject->SetRects(&dest, &view, false);
}

void CEditText::ResizeFrame(Rect* delta) {
  CAbstractText::ResizeFrame(delta);
  // A new width can wrap the text differently, so the rectangles must be set before the text's
  // bounds are measured.
  CalcTERects();
  AdjustBounds();
}

// ---- text

void CEditText::SetTextPtr(const char* text, long length) {
  // The selection offsets are taken before the text is replaced and set again on the new one. A
  // negative length counts as empty text.
  long start = 0, end = 0;
  GetSelection(&start, &end);
  PrepareBackground();
  {
    TXNPrepare prepare(this);
    FailOSErr(Engine().SetText(std::string_view(text, std::size_t(std::max(0L, length)))));
    FailOSErr(textObject->SetSelection(plat::TextOffset(start), plat::TextOffset(end)));
  }
  AdjustBounds();
  Refresh();
}

Handle CEditText::GetTextHandle() {
  const std::string text = Engine().GetText();
  Handle h = nullptr;
  FailOSErr(plat::PtrToHand(text.data(), &h, plat::Size(text.size())));
  // The old handle goes after the new copy has been made, so a failure keeps it. The result still
  // belongs to the pane: the next call disposes of it, and callers must not.
  plat::DisposeHandle(textHandle);
  textHandle = h;
  return textHandle;
}

Handle CEditText::CopyTextRange(long start, long end) {
  const std::string text = Engine().GetText(plat::TextOffset(start), plat::TextOffset(end));
  // Unlike the result of GetTextHandle, this handle is not kept here and is the caller's to
  // dispose of.
  Handle h = nullptr;
  FailOSErr(plat::PtrToHand(text.data(), &h, plat::Size(text.size())));
  return h;
}

void CEditText::InsertTextPtr(const char* text, long length, bool redraw) {
  {
    TXNPrepare prepare(this);
    // Selected text is replaced by the insertion; with an empty selection the text goes in at the
    // caret.
    FailOSErr(Engine().ReplaceSelection(std::string_view(text, std::size_t(std::max(0L, length)))));
  }
  AdjustBounds();
  if (redraw) Refresh();
}

long CEditText::GetLength() { return textObject ? textObject->GetLength() : 0; }

long CEditText::GetNumLines() { return textObject ? textObject->CountLines() : 0; }

long CEditText::GetHeight(long firstLine, long lastLine) {
  firstLine = std::max(firstLine, 1L);
  lastLine = std::min(lastLine, GetNumLines());
  long total = 0;
  for (long n = firstLine; n <= lastLine; ++n) {
    plat::SInt32 h = 0;
    FailOSErr(Engine().GetLineHeight(plat::SInt32(n - 1), &h));
    total += h;
  }
  return total;
}

long CEditText::FindLine(long offset) {
  plat::TextPoint pt;
  FailOSErr(Engine().OffsetToPoint(plat::TextOffset(offset), &pt));
  const long v = pt.v - textObject->GetDestRect().top;
  if (v <= 0) return 0;
  const long lines = GetNumLines();
  long sum = 0, n = 0;
  while (n < lines) {
    plat::SInt32 h = 0;
    FailOSErr(textObject->GetLineHeight(plat::SInt32(n), &h));
    sum += h;
    ++n;
    if (sum >= v) break;
  }
  return n;
}

long CEditText::GetCharOffset(LongPt* pt) {
  Point w;
  FrameToWind(pt, &w);
  // The engine works in window coordinates, so points are converted on the way in here and on the
  // way out in GetCharPoint.
  return Engine().PointToOffset(plat::TextPoint{w.v, w.h});
}

void CEditText::GetCharPoint(long offset, LongPt* pt) {
  plat::TextPoint p;
  FailOSErr(Engine().OffsetToPoint(plat::TextOffset(offset), &p));
  WindToFrame(Point{short(p.v), short(p.h)}, pt);
}

// ---- selection and keys

void CEditText::SetSelection(long start, long end, bool /*redraw*/) {
  Prepare();
  // A reversed range collapses to its end: 9 and 4 become an empty selection at 4.
  if (start > end) start = end;
  TXNPrepare prepare(this);
  FailOSErr(Engine().SetSelection(plat::TextOffset(start), plat::TextOffset(end)));
}

void CEditText::GetSelection(long* start, long* end) {
  plat::TextOffset s = 0, e = 0;
  if (textObject) textObject->GetSelection(&s, &e);
  *start = s;
  *end = e;
}

void CEditText::HideSelection(bool hide, bool redraw) {
  if (!textObject) return;
  // With no redraw wanted, drawing is switched off around the change and then put back to what it
  // was, which may already have been off.
  const bool drawing = textObject->IsDrawingEnabled();
  if (!redraw) textObject->SetDrawingEnabled(false);
  {
    TXNPrepare prepare(this);
    textObject->HideSelection(hide);
    // Hiding drops the focus too; showing gives it back just to the pane that is the current
    // target for keys.
    if (hide) textObject->SetFocus(false);
    else if (gGopher == this) textObject->SetFocus(true);
  }
  if (!redraw) textObject->SetDrawingEnabled(drawing);
  if (!hide && redraw) gSleepTime = 0;
}

void CEditText::TypeChar(char c, short modifiers) {
  // Taken before the key is handled, to tell afterwards whether the text grew or shrank by a line.
  const long lines = GetNumLines();
  Prepare();
  {
    TXNPrepare prepare(this);
    const unsigned char uc = static_cast<unsigned char>(c);
    if (gKeyDownEvent) {
      // The engine reads the whole key, so a character of any length
      // arrives whole, as typed or as an input method committed it.
      textObject->SetActive(true);
      textObject->SetFocus(true);
      Engine().HandleKey(*gKeyDownEvent);
    } else if (uc < 128 && std::tolower(uc) == std::toupper(uc)) {
      // Reached by ASCII characters without case, such as digits, punctuation and control
      // characters. Letters, and bytes above 127, are inserted as text below.
      plat::Event key;
      key.eventClass = plat::kEventClassKeyboard;
      key.kind = plat::kEventRawKeyDown;
      key.when = plat::TickCount();
      key.character = uc;
      key.keyCode = KeyCodeOf(uc);
      // Going through 16 unsigned bits keeps a negative short from spreading its sign: -32768
      // becomes 0x8000.
      key.modifiers = plat::UInt32(plat::UInt16(modifiers));
      Engine().HandleKey(key);
    } else {
      // One byte of text: above 127 it stands for that Latin-1 character,
      // since a lone byte is no UTF-8.
      std::string text;
      plat::AppendUtf8(text, uc);
      FailOSErr(Engine().ReplaceSelection(text));
    }
  }
  // A key that leaves the line count alone cannot change the height by a line, so the bounds are
  // left as they are. With horizontal scrolling one character can change the width, and they are
  // measured after each key.
  if ((flags & kHScroll) || GetNumLines() != lines) {
    AdjustBounds();
    ScrollToSelection();
  }
}

void CEditText::PerformEditCommand(long command) {
  Prepare();
  {
    TXNPrepare prepare(this);
    switch (command) {
      case cmdCut:
        // The scrap is emptied first, so that what the engine puts there does not mix with older
        // contents of other kinds.
        plat::ClearCurrentScrap();
        FailOSErr(Engine().Cut());
        break;
      case cmdCopy:
        plat::ClearCurrentScrap();
        FailOSErr(Engine().Copy());
        break;
      case cmdPaste:
        FailOSErr(Engine().Paste());
        break;
      case cmdClear:
        FailOSErr(Engine().Clear());
        break;
      default:
        break;
    }
  }
  // The clipboard display is refreshed after the engine has filled the scrap, and just for the
  // commands that do so.
  if ((command == cmdCut || command == cmdCopy) && gClipboard) gClipboard->UpdateDisplay();
  AdjustBounds();
  ScrollToSelection();
}

// ---- style

short CEditText::GetFontNumber() {
  plat::TextStyle style;
  if (textObject) textObject->GetDefaultStyle(&style);
  return textObject ? style.tsFont : 0;
}

short CEditText::GetFontSize() {
  plat::TextStyle style;
  if (!textObject) return 0;
  textObject->GetDefaultStyle(&style);
  // The engine holds the size at the interface scale and the caller gets it scaled down.
  // SetFontSize stores its argument without scaling.
  return short(GUIScaleDownSize(style.tsSize));
}

void CEditText::SetFontNumber(short font) {
  plat::TextStyle style;
  Engine().GetDefaultStyle(&style);
  style.tsFont = font;
  // Both are needed: the default covers later text and is what GetCharStyle reports for an empty
  // pane, while SetStyle changes the text already there.
  textObject->SetDefaultStyle(style);
  {
    TXNPrepare prepare(this);
    FailOSErr(textObject->SetStyle(plat::kTextDoFont, style, 0, plat::kTextEnd));
  }
  // Called for its side effects: a new font alters the line height, and this works out whole
  // lines, aperture and bounds again.
  SetSpacingCmd(GetSpacingCmd());
  AdjustBounds();
  Refresh();
  RefreshBorder();
  SetWholeLines(flags & kWholeLines);
  Refresh();
  RefreshBorder();
}

void CEditText::SetFontSize(short size) {
  plat::TextStyle style;
  Engine().GetDefaultStyle(&style);
  style.tsSize = size;
  textObject->SetDefaultStyle(style);
  {
    TXNPrepare prepare(this);
    FailOSErr(textObject->SetStyle(plat::kTextDoSize, style, 0, plat::kTextEnd));
  }
  SetSpacingCmd(GetSpacingCmd());
}

void CEditText::SetFontStyle(short face) {
  plat::TextStyle style;
  Engine().GetDefaultStyle(&style);
  // Zero clears the face; other values toggle their bits. Bold (1) on italic (2) gives 3, and bold
  // once more gives 2 again.
  style.tsFace = face == 0 ? plat::Style(plat::normal) : plat::Style(style.tsFace ^ face);
  textObject->SetDefaultStyle(style);
  {
    TXNPrepare prepare(this);
    FailOSErr(textObject->SetStyle(plat::kTextDoFace, style, 0, plat::kTextEnd));
  }
  Refresh();
  RefreshBorder();
  SetWholeLines(flags & kWholeLines);
  Refresh();
  RefreshBorder();
}

void CEditText::SetTextMode(short /*mode*/) { Refresh(); }

void CEditText::SetAlignCmd(long command) {
  alignCmd = command;
  SetAlignment(command == cmdAlignRight ? plat::kTextFlushRight
                                        : command == cmdAlignCenter ? plat::kTextCentered : plat::kTextFlushLeft);
}

void CEditText::SetAlignment(short alignment) {
  // As in TextEdit, -1 is flush right and 1 is centred; other values are flush left.
  Engine().SetJustification(alignment == -1 ? plat::kTextFlushRight
                                            : alignment == 1 ? plat::kTextCentered : plat::kTextFlushLeft);
  Refresh();
}

// A plain pane keeps single spacing; the styled pane stores the command.
void CEditText::SetSpacingCmd(long /*command*/) {
  Refresh();
  SetWholeLines(flags & kWholeLines);
  CalcAperture();
  AdjustBounds();
  Refresh();
}

void CEditText::GetTextStyle(short* mode, TextStyle* style) {
  plat::TextStyle s;
  // The mode is both input and output. Attributes that vary within the selection lose their bit,
  // so doAll over text of two sizes comes back without the size bit, and that field of the style
  // should not be used.
  const plat::TextStyleMode continuous = Engine().GetContinuousStyle(plat::kTextDoAll, &s);
  *style = s;
  *mode = short(*mode & continuous);
}

void CEditText::GetTXNRunTextStyle(long index, unsigned long* start, unsigned long* end, TextStyle* style) {
  // GetTextStyle can report on the selection alone, so the run is selected for a moment and the
  // user's selection is put back afterwards. On entry start and end limit the search; on return
  // they hold the run found.
  long selStart = 0, selEnd = 0;
  GetSelection(&selStart, &selEnd);
  plat::TextStyleRun run;
  FailOSErr(Engine().GetStyleRun(plat::UInt32(index), plat::TextOffset(*start), plat::TextOffset(*end), &run));
  *start = static_cast<unsigned long>(run.start);
  *end = static_cast<unsigned long>(run.end);
  try {
    FailOSErr(textObject->SetSelection(run.start, run.end));
    short mode = doAll;
    GetTextStyle(&mode, style);
  } catch (...) {
    // The result is not checked, so that the first failure is the one passed on.
    textObject->SetSelection(plat::TextOffset(selStart), plat::TextOffset(selEnd));
    throw;
  }
  FailOSErr(textObject->SetSelection(plat::TextOffset(selStart), plat::TextOffset(selEnd)));
}

void CEditText::GetCharStyle(long offset, TextStyle* style) {
  // The run of the character at the offset; at the very end, of the one
  // before it.
  const long length = GetLength();
  // In a text of 5 characters an offset of 9 becomes 4, with the end at 5. An empty text has no
  // run and is answered with the default style.
  unsigned long start = static_cast<unsigned long>(std::clamp(offset, 0L, std::max(0L, length - 1)));
  unsigned long end = start + 1;
  if (length == 0) {
    plat::TextStyle s;
    Engine().GetDefaultStyle(&s);
    *style = s;
    return;
  }
  GetTXNRunTextStyle(0, &start, &end, style);
}

void CEditText::GetTEFontInfo(plat::FontInfo* info) { Engine().GetDefaultFontInfo(info); }

// ---- background

void CEditText::PrepareBackground() {
  if (!textObject) return;
  RGBColor shown = backColour;
  auto* w = static_cast<CWindow*>(GetWindow());
  // White fields that take no clicks blend into a modal window's grey. The stored backColour is
  // not changed, so the white returns as soon as the pane takes clicks.
  if (!GetWantsClicks() && w && w->IsModal() && IsWhiteRGB(&backColour))
    shown = RGBColor{kModalStaticGrey, kModalStaticGrey, kModalStaticGrey};
  textObject->SetBackgroundColor(shown);
}

void CEditText::SetBackgroundColour(const RGBColor* colour) {
  backColour = *colour;
  PrepareBackground();
  Refresh();
}

// ---- focus, idle, activation, clicks

bool CEditText::BecomeGopher(bool become) {
  // A refusal by the inherited method ends it here, with the engine's focus unchanged.
  if (!CAbstractText::BecomeGopher(become)) return false;
  if (textObject) {
    Prepare();
    textObject->SetFocus(become);
    // Gives the engine its turn at once, without waiting for the next Dawdle.
    textObject->Idle();
  }
  return true;
}

void CEditText::SetCanBeGopher(bool can) {
  CAbstractText::SetCanBeGopher(can);
  if (!can && textObject) {
    textObject->SetFocus(false);
    textObject->Idle();
  }
}

void CEditText::Dawdle(long* sleep) {
  if (!textObject || !IsEditable() || !ReallyVisible()) return;
  Prepare();
  TXNPrepare prepare(this);
  // The sleep time may be shortened but not lengthened: with 30 passed in and 12 wanted by the
  // engine, 12 goes back.
  textObject->Idle();
  *sleep = std::min<long>(*sleep, long(textObject->GetSleepTicks()));
}

void CEditText::Activate() {
  CAbstractText::Activate();
  Prepare();
  if (textObject) textObject->SetActive(true);
  gEditText = this;
}

void CEditText::Deactivate() {
  CAbstractText::Deactivate();
  Prepare();
  if (textObject) textObject->SetActive(false);
  // Another pane may have been activated already, and its entry must stay.
  if (gEditText == this) gEditText = nullptr;
}

void CEditText::Prepare() {
  CAbstractText::Prepare();
  if (!textObject) return;
  if (IsPrinting()) {
    // A page is not bounded by the window's visible part, so printing runs without the clip.
    textObject->SetDrawClip(nullptr);
    return;
  }
  LongRect aperture;
  GetAperture(&aperture);
  Rect inWindow;
  FrameToWindR(&aperture, &inWindow);
  // Limits the engine's drawing to the visible part of the pane. It depends on scrolling and size,
  // and is therefore worked out at each call.
  const plat::Region visible(inWindow);
  textObject->SetDrawClip(&visible);
}

void CEditText::DoClick(EventRef event, Point /*where*/, short modifiers, long /*when*/) {
  if (!textObject || !event) return;
  {
    TXNPrepare prepare(this);
    textObject->Click(*event);
  }
  Prepare();
  // Records a mouse release once the engine is done with the click, with the present time but the
  // position of the event passed in.
  gLastMouseUp = plat::EventRecord{kMouseUpKind, 0, plat::TickCount(), event->where, plat::UInt16(modifiers)};
  SelectionChanged();
  long start = 0, end = 0;
  GetSelection(&start, &end);
  // A read-only field that lost its selection has nothing to offer as the
  // target: its supervisor takes the keys.
  if (!IsEditable() && gGopher == this && start == end && supervisor) supervisor->BecomeGopher(true);
}

void CEditText::Draw(Rect* /*area*/) {
  if (!textObject) return;
  PrepareBackground();
  // Printing draws without TXNPrepare, which the drawing on screen goes through.
  if (IsPrinting()) {
    textObject->Draw();
    return;
  }
  TXNPrepare prepare(this);
  textObject->Draw();
}

void CEditText::AboutToPrint(short* first, short* last) {
  CAbstractText::AboutToPrint(first, last);
  // Keeps the highlight off the paper. An inactive pane shows no selection anyway, because of the
  // options set in MakeMacTE.
  if (active) HideSelection(true, false);
}

void CEditText::DonePrinting() {
  CAbstractText::DonePrinting();
  CalcTERects();  // the frame of the screen again
  if (active) HideSelection(false, false);
}

void CEditText::PrintPage(short page, short pageWidth, short pageHeight, CPrinter* printer) {
  if (textObject && printClip == clipPAGE) {
    // The engine lays the text out on the page: as wide as it, and as high
    // as the whole lines that fit on it.
    long height = pageHeight;
    // With a vScale of 12 a page 700 high is cut to 696, which is 58 lines; the next line then
    // starts on the following page instead of being split.
    if ((flags & kWholeLines) && vScale > 1) height = height / vScale * vScale;
    const Rect view = textObject->GetViewRect();
    const Rect pageView{view.top, view.left, short(view.top + height), short(view.left + pageWidth)};
    plat::TextRect dest = textObject->GetDestRect();
    // Text without a fixed line width wraps to the page; a fixed width stays the same on paper.
    if (lineWidth <= 0) dest.right = dest.left + pageWidth;
    // Has to precede the inherited call, which prints with these rectangles. They stay in force
    // until DonePrinting restores those of the screen.
    textObject->SetRects(&dest, &pageView, false);
  }
  CAbstractText::PrintPage(page, pageWidth, pageHeight, printer);
}
