/*
 * Paints one colour over the whole of a bordered pane and, while editable, turns a click into a
 * run of the colour picker. A chosen colour goes through SetColour to be painted at once, and then
 * SetChanged marks the pane. Draw puts the port's fore colour back when it is done, so later
 * drawing is not tinted.
 */
#include "ui/controls/CColourSample.h"

#include "framework/app/AppGlobals.h"
#include "platform/cursors/Cursors.h"
#include "platform/dialogs/ColourPicker.h"
#include "platform/draw/Draw.h"
#include "platform/resources/Resources.h"
#include "ui/controls/Colours.h"

namespace {
constexpr long kFullBorder = 15;
}  // namespace

bool ChooseColour(RGBColor* colour) {
  plat::SetCursorID(plat::kWatchCursor);
  std::string prompt;
  plat::GetIndString(prompt, kColourPromptList, kColourPromptIndex);
  // The picker writes to a copy, so a cancel leaves the caller's colour as it was.
  RGBColor chosen = *colour;
  const bool picked = plat::PickColor(*colour, prompt, &chosen);
  plat::SetCursorID(0);
  if (!picked) return false;
  *colour = chosen;
  return true;
}

CColourSample::CColourSample(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v)
    : CPane(enclosure, supervisor, width, height, h, v, sizFIXEDSTICKY, sizFIXEDSTICKY) {
  SetBorder(new CPaneBorder(kFullBorder));
  SetCanBeGopher(false);
}

void CColourSample::SetEditible(bool on) {
  editable = on;
  SetWantsClicks(on);
}

void CColourSample::SetColour(const RGBColor* rgb, bool drawNow) {
  colour = *rgb;
  if (!drawNow) {
    Refresh();
    return;
  }
  // A pane that cannot be seen just keeps the new colour, which its next Draw uses.
  if (!ReallyVisible()) return;
  Prepare();
  Rect r{short(frame.top), short(frame.left), short(frame.bottom), short(frame.right)};
  Draw(&r);
}

void CColourSample::DoClick(EventRef /*event*/, Point /*where*/, short /*modifiers*/, long /*when*/) {
  if (!editable) return;
  if (!ChooseColour(&colour)) return;
  SetColour(&colour, true);
  SetChanged(true);
}

void CColourSample::Draw(Rect* /*area*/) {
  const Rect r{short(frame.top), short(frame.left), short(frame.bottom), short(frame.right)};
  RGBColor fore;
  plat::GetForeColor(&fore);
  RGBColor paint = colour;
  if (!SystemHas(kSysColorDrawing)) {
    const bool dark = IsBlackRGB(&colour);
    paint = dark ? RGBColor{0, 0, 0} : RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
  }
  plat::RGBForeColor(&paint);
  plat::PaintRect(&r);
  plat::RGBForeColor(&fore);
}
