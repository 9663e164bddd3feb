/*
 * Runs a field made of editable parts and the pair of step arrows beside it. A press on an arrow
 * becomes a step command for the field, which hands it to the part that has the focus; the part
 * then has the field check the result. Focus changes reported by the parts place, show and hide
 * the arrows. When the user's date settings change, the value is read out, the parts are rebuilt
 * and the value is put back.
 */
#include "ui/controls/CTimeBaseMgr.h"

#include <algorithm>

#include "framework/app/AppGlobals.h"
#include "framework/core/CBureaucrat.h"
#include "framework/core/GUIScale.h"
#include "framework/views/ViewGlobals.h"
#include "platform/clock/Ticks.h"
#include "platform/draw/Draw.h"
#include "platform/draw/Icons.h"
#include "platform/events/Events.h"
#include "ui/controls/CTimeBasePane.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/controls/RectOps.h"
#include "ui/controls/UserPreferences.h"

namespace {
constexpr long kFieldHeight = 13;
constexpr long kArrowsWidth = 10;
constexpr long kArrowsHeight = 15;
constexpr short kArrowIcons = 2000;
// The sixth and seventh icons of the list (counted from 0 here).
constexpr short kUpArrowIcon = 5;
constexpr short kDownArrowIcon = 6;
}  // namespace

// ---- The arrows

CArrowsField::CArrowsField(CView* enclosure, CTimeBaseMgr* field, long h, long v)
    : CPane(enclosure, field, kArrowsWidth, kArrowsHeight, h, v, sizFIXEDLEFT, sizFIXEDTOP) {
  wantsClicks = true;
}

void CArrowsField::Draw(Rect* /*area*/) {
  LongRect f;
  GetFrame(&f);
  Rect r;
  FrameToQDR(&f, &r);
  if (SystemHas(kSysColorDrawing)) {
    const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
    plat::RGBBackColor(&white);
  }
  plat::EraseRoundRect(&r, 4, 4);
  plat::FrameRoundRect(&r, 4, 4);
  DrawHalf(true, false);
  DrawHalf(false, false);
}

// With inverted set the icon is not redrawn: the half is flipped in place, so a second such call
// restores it. DoClick counts on this to press and release a half. The inset of one pixel keeps
// the frame out of the flip.
void CArrowsField::DrawHalf(bool upper, bool inverted) {
  LongRect f;
  GetFrame(&f);
  Rect r;
  FrameToQDR(&f, &r);
  const short mid = short((r.top + r.bottom) / 2);
  const short left = short(r.left + GUIScaleSize(2));
  Rect icon{short(r.top + GUIScaleSize(upper ? 2 : 8)), left, 0, short(left + GUIScaleSize(6))};
  icon.bottom = short(icon.top + GUIScaleSize(5));
  if (!inverted) {
    // The small icon is a whole 16-pixel square whose arrow sits in its top-left corner.
    const short top = short(r.top + GUIScaleSize(upper ? 2 : 8));
    const Rect square{top, left, short(top + GUIScaleSize(16)), short(left + GUIScaleSize(16))};
    if (plat::PlotSICN(&square, plat::kAlignNone, plat::kTransformNone, kArrowIcons,
                        upper ? kUpArrowIcon : kDownArrowIcon) != plat::noErr) {
      // Without the icons a plain triangle serves.
      const short cx = short((icon.left + icon.right) / 2);
      for (short i = 0; i < 3; ++i) {
        const short y = upper ? short(icon.top + 1 + i) : short(icon.bottom - 2 - i);
        plat::MoveTo(short(cx - i), y);
        plat::LineTo(short(cx + i), y);
      }
    }
  }
  Rect half = r;
  InsetR(&half, 1, 1);
  if (upper)
    half.bottom = mid;
  else
    half.top = mid;
  if (inverted) plat::InvertRect(&half);
}

void CArrowsField::DoClick(EventRef /*event*/, Point where, short /*modifiers*/, long /*when*/) {
  LongRect f;
  GetFrame(&f);
  Rect r;
  FrameToQDR(&f, &r);
  const short mid = short((r.top + r.bottom) / 2);
  const bool upper = where.v < mid;
  Rect half = r;
  if (upper)
    half.bottom = mid;
  else
    half.top = mid;
  const long command = upper ? cmdStepUp : cmdStepDown;
  // Prepare comes first because the step command may have drawn in other panes, and GlobalToLocal
  // works in the current port.
  auto Inside = [&] {
    Prepare();
    Point mouse;
    plat::GetGlobalMouse(&mouse);
    plat::GlobalToLocal(&mouse);
    return InRect(mouse, half);
  };
  bool shown = true;
  DrawHalf(upper, true);
  DoCommand(command);
  plat::UInt32 next = plat::TickCount() + kFirstRepeatTicks;
  while (plat::StillDown()) {
    const bool inside = Inside();
    if (inside != shown) {
      Prepare();
      DrawHalf(upper, true);
      shown = inside;
    }
    // The deadline keeps running while the pointer is outside, so coming back after it has passed
    // steps at once. The next one is counted from the end of the command, so a slow step doesn't
    // pile up repeats.
    if (inside && plat::TickCount() >= next) {
      DoCommand(command);
      next = plat::TickCount() + kRepeatTicks;
    }
  }
  if (shown) {
    Prepare();
    DrawHalf(upper, true);
  }
}

// ---- The field

CTimeBaseMgr::CTimeBaseMgr(CView* enclosure, CBureaucrat* supervisor, long width, long h, long v)
    : CPane(enclosure, supervisor, width, kFieldHeight, h, v, sizFIXEDLEFT, sizFIXEDTOP) {
  wantsClicks = true;
  arrows = new CArrowsField(enclosure, this, h + width + 1, v - 1);
  arrows->SetWantsClicks(true);
  arrows->Hide();
}

CTimeBaseMgr::~CTimeBaseMgr() {
  if (prefsProvider) CancelDependency(prefsProvider);
  // While the enclosure deletes its subviews it has cleared this field's
  // slot already and deletes the arrows in their turn; deleting them here
  // would pull them out of the list it is walking.
  CView* encl = GetEnclosure();
  CList<CView>* siblings = encl ? encl->GetSubviews() : nullptr;
  // Being still in the list means the field is deleted by itself and takes the arrows along.
  // Otherwise they live a little longer and must not keep a supervisor that is gone.
  if (siblings && siblings->Includes(this))
    delete arrows;
  else
    arrows->IBureaucrat(nullptr);
}

void* CTimeBaseMgr::GetBasedOn(short classId) {
  if (classId == kClassCTimeBaseMgr) return this;
  return CPane::GetBasedOn(classId);
}

// To be called from a subclass constructor: BuildPanes is pure virtual here and cannot be reached
// from this class's own.
void CTimeBaseMgr::ITimeBaseMgr() {
  BuildPanes();
  if (gUserPreferences && (prefsProvider = gUserPreferences->GetPrefsProvider())) DependUpon(prefsProvider);
}

bool CTimeBaseMgr::IsPart(const void* view) const {
  return view && std::find(parts.begin(), parts.end(), view) != parts.end();
}

// The focus moves to the field before its part goes, so that gGopher doesn't point at a deleted
// pane. A subclass with its own part pointers must reset them afterwards, as CTimeMgr::BuildPanes
// does.
void CTimeBaseMgr::DeleteParts() {
  for (CTimeBasePane* p : parts) {
    if (gGopher == p) gGopher = this;
    delete p;
  }
  parts.clear();
}

// Unscaled, a field 63 wide at h has its arrows at h + 64 with an offset of 1, and at h + 39, over
// its right end, with -24.
void CTimeBaseMgr::PlaceArrowField() {
  LongRect f;
  GetFrame(&f);
  long h = 0, v = 0;
  GetEnclPosition(&h, &v);
  arrows->Place(h + (f.right - f.left) + GUIScaleSize(arrowsOffset), v - GUIScaleSize(1), false);
}

void CTimeBaseMgr::SelectFirstPart() {
  CList<CView>* subs = GetSubviews();
  if (!subs || subs->GetNumItems() == 0) return;
  if (auto* part = dynamic_cast<CTimeBasePane*>(subs->FirstItem())) part->BecomeGopher(true);
}

void CTimeBaseMgr::SetShowValues(bool show) {
  bool changed = false;
  for (CTimeBasePane* p : parts) {
    // Stopping at a part already in the wanted state makes a repeated call do nothing; a second
    // hide would otherwise save the false set by the first.
    if (p->GetShowValues() == show) break;
    p->SetShowValues(show);
    changed = true;
  }
  if (!changed) return;
  if (!show) {
    savedWantsClicks = wantsClicks;
    SetWantsClicks(false);
  } else {
    SetWantsClicks(savedWantsClicks);
  }
}

// The parts go first: one that loses its clicks while focused gives the focus to this field, which
// then passes it to its supervisor.
void CTimeBaseMgr::SetWantsClicks(bool wants) {
  CPane::SetWantsClicks(wants);
  for (CTimeBasePane* p : parts) p->SetWantsClicks(wants);
  if (gGopher == this && GetSupervisor()) GetSupervisor()->BecomeGopher(true);
}

// The arrows are not subviews of the field and would stay behind.
void CTimeBaseMgr::Offset(long dh, long dv, bool redraw) {
  CPane::Offset(dh, dv, redraw);
  PlaceArrowField();
}

void CTimeBaseMgr::DoCommand(long command) {
  if (command == cmdStepUp || command == cmdStepDown) {
    if (auto* part = dynamic_cast<CTimeBasePane*>(gGopher); part && IsPart(part)) part->DoCommand(command);
    return;
  }
  CPane::DoCommand(command);
}

// Without this the destructor would cancel a dependency on a provider that no longer exists.
void CTimeBaseMgr::RemoveProvider(CCollaborator* provider) {
  if (provider == prefsProvider) prefsProvider = nullptr;
  CPane::RemoveProvider(provider);
}

void CTimeBaseMgr::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (provider && provider == prefsProvider) {
    if (reason != kDateSettingsChanged) return;
    // Read before BuildPanes deletes the parts that hold it. New parts start with their values
    // shown, so a hidden state is put back on them below.
    const LongDateTime value = GetLongValue();
    const bool saved = savedWantsClicks;
    const bool wants = wantsClicks;
    const bool shown = parts.empty() || parts.front()->GetShowValues();
    BuildPanes();
    SetValue(value);
    if (!IsActive()) ForEachSubpane([](CPane* p) { p->Deactivate(); });
    // Also hands on the focus that DeleteParts may have left on the field.
    SetWantsClicks(wants);
    if (!shown) {
      for (CTimeBasePane* p : parts) p->SetShowValues(false);
    }
    savedWantsClicks = saved;
    Refresh();
    return;
  }
  if (IsPart(provider)) {
    // When the focus passes between two parts, gGopher may already be the new one, and then the
    // arrows stay up.
    if (reason == kBurGainedTarget) {
      PlaceArrowField();
      arrows->Show();
      arrows->Refresh();
    } else if (reason == kBurGaveUpTarget && !IsPart(gGopher)) {
      arrows->Hide();
    }
  }
  CPane::ProviderChanged(provider, reason, info);
}

void CTimeBaseMgr::DrawSeparatorAt(long h) {
  LongRect f;
  GetFrame(&f);
  Rect r;
  FrameToQDR(&f, &r);
  plat::MoveTo(short(h), short(r.bottom - GUIScaleSize(2)));
  plat::DrawText(std::string_view(&separator, 1));
}

void CTimeBaseMgr::Draw(Rect* /*area*/) {}
