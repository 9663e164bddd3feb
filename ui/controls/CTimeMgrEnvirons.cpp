/*
 * Sets the colour, font and size for date and time text, and puts black and the plain face back
 * afterwards. Font and size stay as set.
 */
#include "ui/controls/CTimeMgrEnvirons.h"

#include "framework/core/GUIScale.h"
#include "framework/views/CPane.h"
#include "framework/views/ViewServices.h"
#include "platform/draw/Draw.h"

namespace {
constexpr short kFieldTextSize = 9;
constexpr short kColourDepth = 4;
}  // namespace

CTimeMgrEnvirons::CTimeMgrEnvirons(CPane* pane, bool useColour, bool digitFont)
    : digitFont(digitFont), useColour(useColour) {
  CalcHasColour(pane);
}

void CTimeMgrEnvirons::CalcHasColour(CPane* pane) {
  short depth = 1;
  // Without a pane or a known screen depth no colour is used.
  const bool colourScreen = pane && GetPaneScreenDepth(&depth, pane);
  hasColour = useColour && colourScreen && depth >= kColourDepth;
}

void CTimeMgrEnvirons::Restore() {
  if (hasColour) plat::RGBForeColor(&colour);
  plat::SInt16 family = 0;
  if (digitFont && plat::FindFontFamily("Digit", &family)) {
    plat::TextFont(family);
    plat::TextFace(plat::normal);
  } else {
    plat::TextFont(plat::kFontGeneva);
    plat::TextFace(plat::bold);
  }
  GUITextSize(kFieldTextSize);
}

void CTimeMgrEnvirons::PutBack() {
  const RGBColor black{0, 0, 0};
  plat::RGBForeColor(&black);
  plat::TextFace(plat::normal);
}

void CTimeMgrEnvirons::DrawBefore(CPane* pane, Rect* /*area*/) {
  const bool had = hasColour;
  CalcHasColour(pane);
  // Refreshing on a change alone keeps one draw from asking for the next without end.
  if (had != hasColour && pane) pane->Refresh();
}
