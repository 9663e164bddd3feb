/*
 * Wraps a system popup button in a control pane and keeps its size variant and place in step with
 * the pane. Resizing picks the variant anew, and moving shifts narrow buttons slightly on certain
 * systems. The derived button tracks no click itself: it looks up the broadcast popup that
 * encloses it and passes the click on, and once drawn it has that popup draw the title.
 */
#include "ui/controls/CPopupButtonControl.h"

#include "framework/app/AppGlobals.h"
#include "framework/core/Failures.h"
#include "platform/controls/Controls.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/controls/PopupClassIds.h"

namespace {

// Narrow popups sit a little off on these systems; the control is nudged.
constexpr short kNudgeVersion = 0x1030;
constexpr short kSmallNudgeVersion = 0x1040;
constexpr long kNarrowWidth = 25;

}  // namespace

CPopupButtonControl::CPopupButtonControl(CView* enclosure, CBureaucrat* supervisor, long aWidth, long aHeight,
                                         long h, long v, SizingOption aHSizing, SizingOption aVSizing)
    : CControl(enclosure, supervisor, aWidth, aHeight, h, v, aHSizing, aVSizing) {
  Rect bounds;
  FrameToWindR(&frame, &bounds);
  bounds.right = short(bounds.left + aWidth);
  plat::ControlRef made = nullptr;
  FailOSErr(short(plat::CreatePopupButtonControl(GetMacPort(), &bounds, plat::kNoPopupMenu, true, &made)));
  FailNILRes(made);
  macControl = made;
  plat::SetControlReference(macControl, reinterpret_cast<plat::SRefCon>(this));
  // Needs macControl to be set, since without a control the method returns at once.
  SetControlHeight();
  wantsClicks = true;
}

void* CPopupButtonControl::GetBasedOn(short classId) {
  return classId == kClassCPopupButtonControl ? this : CControl::GetBasedOn(classId);
}

// Climbs from mini to normal, going on to a larger variant only when the pane is taller than the
// theme's height for it. If those heights were 15, 18 and 20, a pane 19 high would pass the first
// two and come out small. A failed metric query ends the climb and keeps the variant reached.
void CPopupButtonControl::SetControlHeight() {
  if (!macControl) return;
  plat::ControlSize variant = plat::kControlSizeNormal;
  plat::SInt32 metric = 0;
  if (plat::GetThemeMetric(plat::kThemeMetricMiniPopupButtonHeight, &metric) == 0 && height > metric) {
    variant = plat::kControlSizeMini;
    if (plat::GetThemeMetric(plat::kThemeMetricSmallPopupButtonHeight, &metric) == 0 && height > metric) {
      variant = plat::kControlSizeSmall;
      if (plat::GetThemeMetric(plat::kThemeMetricPopupButtonHeight, &metric) == 0 && height > metric)
        variant = plat::kControlSizeNormal;
    }
  }
  plat::SetControlSize(macControl, variant);
}

void CPopupButtonControl::ChangeSize(Rect* delta, bool redraw) {
  CControl::ChangeSize(delta, redraw);
  SetControlHeight();
}

void CPopupButtonControl::Offset(long dh, long dv, bool redraw) {
  CControl::Offset(dh, dv, redraw);
  if (!macControl || gSystem.version < kNudgeVersion || width >= kNarrowWidth) return;
  const Point place = ControlPlace();
  const bool small = gSystem.version >= kSmallNudgeVersion;
  // A place at h 100, v 50 becomes 94, 52 on the earlier systems and 99, 51 from
  // kSmallNudgeVersion on.
  plat::MoveControl(macControl, short(place.h + (small ? -1 : -6)), short(place.v + (small ? 1 : 2)));
}

void CMenuPopupButtonControl::DoClick(EventRef event, Point where, short modifiers, long when) {
  auto* pop = enclosure ? static_cast<CBroadcastPop*>(enclosure->GetBasedOn(kClassCBroadcastPop)) : nullptr;
  if (!pop) return;
  pop->Prepare();
  pop->DoClick(event, where, modifiers, when);
}

void CMenuPopupButtonControl::Draw(Rect* area) {
  CControl::Draw(area);
  auto* pop = enclosure ? static_cast<CBroadcastPop*>(enclosure->GetBasedOn(kClassCBroadcastPop)) : nullptr;
  if (!pop) return;
  // The control's own drawing must be done by now, or the box would cover the title.
  pop->Prepare();
  pop->DrawTitle();
}
