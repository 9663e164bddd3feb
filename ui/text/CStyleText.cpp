/*
 * Extends the edit pane with text whose style can vary from part to part, held by a text engine
 * object. Style setters go through SetStyle, which applies the chosen attributes to the selection,
 * optionally lays the text out again, and then adjusts the bounds. Cut and copy go straight from
 * the engine to the clipboard, while other edit commands stay with the base class.
 */
#include "ui/text/CStyleText.h"

#include "framework/core/Failures.h"
#include "framework/documents/CClipboard.h"
#include "framework/views/CScrollPane.h"
#include "platform/draw/Fonts.h"
#include "ui/text/TXNPrepare.h"
#include "ui/text/TextClassIds.h"
#include "framework/app/CApplication.h"
#include "framework/windows/WindowGlobals.h"
#include "ui/text/TextCommands.h"

namespace {
constexpr short kModeToggle = 32;
constexpr short kScrollStep = 10;
}  // namespace

// Callers get a reference and need no null check: a pane without its engine object raises a
// failure here.
plat::TextEngine& CStyleText::Object() {
  if (!textObject) Failure(plat::paramErr, 0);
  return *textObject;
}

CStyleText::CStyleText() = default;

CStyleText::CStyleText(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                       SizingOption hSizing, SizingOption vSizing, short lineWidth, bool hScroll, bool vScroll,
                       bool singleLine) {
  // Made in two steps so that the engine object is made for a styled pane.
  IStyleText(enclosure, supervisor, width, height, h, v, hSizing, vSizing, lineWidth, hScroll, vScroll, singleLine);
}

void CStyleText::IStyleText(CView* anEnclosure, CBureaucrat* aSupervisor, long aWidth, long aHeight, long h, long v,
                            SizingOption aHSizing, SizingOption aVSizing, short aLineWidth, bool hScroll,
                            bool vScroll, bool aSingleLine) {
  IEditText(anEnclosure, aSupervisor, aWidth, aHeight, h, v, aHSizing, aVSizing, aLineWidth, hScroll, vScroll,
            aSingleLine);
  // Cleared after IEditText so that nothing set there survives; mixed sizes mean lines of
  // differing height.
  flags &= ~kUniformLines;
  if (enclosure) {
    SetScales(1, 1);
    SetWholeLines(false);
    AdjustBounds();
  }
}

void* CStyleText::GetBasedOn(short classId) {
  return classId == kClassCStyleText ? this : CEditText::GetBasedOn(classId);
}

// `mode` says which fields of `style` count. A caller passing `noRelayout` with a font, face or
// size change must see to the layout itself, as an import of many ranges does once at the end.
void CStyleText::SetStyle(short mode, const TextStyle* style, bool redraw, bool noRelayout) {
  // Only these four attribute bits reach the engine; others in `mode` are dropped.
  const plat::TextStyleMode apply = plat::TextStyleMode(mode & (doFont | doFace | doSize | doColor));
  {
    TXNPrepare prepare(this);
    FailOSErr(Object().SetSelectionStyle(apply, *style));
  }
  // Colour does not alter the size of the text, so a colour change alone needs no new layout.
  if (!noRelayout && (apply & (doFont | doFace | doSize))) {
    CalcTERects();
    SetSpacingCmd(GetSpacingCmd());
    SetWholeLines(flags & kWholeLines);
  }
  AdjustBounds();
  if (redraw) {
    Refresh();
    RefreshBorder();
  }
}

void CStyleText::SetScrollPane(CScrollPane* pane) {
  CEditText::SetScrollPane(pane);
  const short size = GetFontSize();
  // One vertical step is the font size, so 12-point text scrolls by 12; a size of zero or less
  // falls back to the system font's.
  if (pane) pane->SetSteps(kScrollStep, size > 0 ? size : plat::kSystemFontSize);
}

void CStyleText::SetFontNumber(short font) {
  TextStyle style;
  style.tsFont = font;
  // The other fields of `style` are ignored, because the mode names the font alone.
  SetStyle(doFont, &style, true, true);
}

void CStyleText::SetFontSize(short size) {
  TextStyle style;
  style.tsSize = size;
  SetStyle(doSize, &style, true, true);
}

void CStyleText::SetFontStyle(short face) {
  TextStyle style;
  style.tsFace = plat::Style(face);
  SetStyle(short(face != 0 ? kModeToggle | doFace : doFace), &style, true, true);
}

// Spacing is always single here, whatever is asked for. Calls that pass GetSpacingCmd() back in
// serve to recompute the aperture and bounds.
void CStyleText::SetSpacingCmd(long /*command*/) {
  spacingCmd = cmdSingleSpace;
  SetWholeLines(flags & kWholeLines);
  CalcAperture();
  AdjustBounds();
}

void CStyleText::PerformEditCommand(long command) {
  if ((command == cmdCut || command == cmdCopy) && gClipboard) {
    Prepare();
    {
      TXNPrepare prepare(this);
      // The scrap is emptied before the engine writes to it, and the clipboard's display is
      // updated only after the new content is there.
      gClipboard->EmptyGlobalScrap();
      FailOSErr(command == cmdCut ? Object().Cut() : Object().Copy());
    }
    gClipboard->UpdateDisplay();
    AdjustBounds();
    ScrollToSelection();
    return;
  }
  CEditText::PerformEditCommand(command);
}
