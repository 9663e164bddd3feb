/*
 * Builds a 16-square popup with a button control inside it and keeps two ways of showing it. While
 * arrowButton is set, that control paints; RemoveSubview clears the pointer when the control goes,
 * and Draw then falls back to the icon.
 */
#include "ui/tables/CHeaderPop.h"

#include "framework/core/GUIScale.h"
#include "platform/draw/Draw.h"
#include "platform/draw/Icons.h"
#include "ui/controls/CDepthBorder.h"
#include "ui/controls/CDip.h"
#include "ui/controls/CPopupMenuHier.h"
#include "ui/controls/ControlClassIds.h"

CHeaderPop::CHeaderPop(short menuID, CView* enclosure, CBureaucrat* supervisor, long h, long v, bool scaled)
    : CArrowPopupPane(menuID, false, false, enclosure, supervisor, h, v), scaled(scaled) {
  // Placed by its right end: 20 short of the given place, 16 square.
  const long side = scaled ? GUIScaleSize(16) : 16;
  // Both steps work on the pane the base constructor already placed at h: with h = 200 unscaled,
  // left is 180 and the pane moves by -20. The delta then corrects whatever size the base chose to
  // exactly side.
  const long left = h - (scaled ? GUIScaleSize(20) : 20);
  Offset(left - h, 0, false);
  Rect delta{0, 0, short(side - height), short(side - width)};
  ChangeSize(&delta, false);
  if (PrepareHierPop(menuID, true)) SetMenu(new CPopupMenuHier(menuID, this, false, false, true));
  arrowButton = new CArrowPopupButtonControl(this, this, scaled ? 16 : GUIScaleDownSize(16),
                                             scaled ? 16 : GUIScaleDownSize(16), 0, 0, sizFIXEDLEFT, sizFIXEDTOP);
  arrowButton->AppendEnvirons(new CDip);
  SetBorder(nullptr);
}

void CHeaderPop::RemoveSubview(CView* view) {
  if (view == arrowButton) arrowButton = nullptr;
  CArrowPopupPane::RemoveSubview(view);
}

// The base class runs first, so the font and size set here are the ones in force afterwards.
void CHeaderPop::Prepare() {
  CArrowPopupPane::Prepare();
  plat::TextFont(fontNumber);
  if (scaled)
    GUITextSize(fontSize);
  else
    plat::TextSize(fontSize);
}

void CHeaderPop::Draw(Rect* area) {
  if (arrowButton) return;  // the control draws
  // The fallback icon needs a fresh background, and only an enclosure with a depth border supplies
  // one.
  if (auto* depth = static_cast<CDepthBorder*>(
          enclosure && static_cast<CPane*>(enclosure)->GetBorder()
              ? static_cast<CPane*>(enclosure)->GetBorder()->GetBasedOn(kClassCDepthBorder)
              : nullptr))
    depth->EraseBackground(static_cast<CPane*>(enclosure));
  CArrowPopupPane::Draw(area);
  Rect r{0, 0, 16, 16};
  if (scaled) GUIScaleRect(&r, true);
  plat::PlotIconID(&r, 0, 0, kHeaderPopIcon);
}
