/*
 * Fills a pane's background in one colour while keeping the fill off its subpanes. DrawBefore
 * works out the rectangle with GetDrawRect, has CalcHoles collect the subpanes' areas when the
 * cached ones are stale, and erases with those areas cut from the clip. The erase uses the current
 * background colour, so Restore has to set it beforehand. The cache does not notice a subpane that
 * moves, shows or hides; holesValid must then be cleared.
 */
#include "ui/controls/CDip.h"

#include "framework/core/Failures.h"
#include "framework/views/CControl.h"
#include "framework/views/CPane.h"
#include "framework/views/ViewClassIds.h"
#include "platform/draw/Draw.h"
#include "ui/controls/CDepthBorder.h"
#include "ui/controls/Colours.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/controls/PanelColours.h"

namespace {

// Plain borders on a panel are this much darker than the panel.
constexpr long kBorderTint = -20480;

// GetBasedOn passes an unknown id up to the parent class, so subclasses match too.
bool IsA(CView* view, short classId) { return view->GetBasedOn(classId) != nullptr; }

// Panes that draw on the panel itself: the fill goes under them.
bool DrawsOnPanel(CPane* pane) {
  const short onPanel[] = {kClassCLinePane, kClassCTimeBasePane,   kClassCPopupPane, kClassCButton,
                           kClassCicl8Icon, kClassCRadioGroupPane, kClassCTitlePane};
  for (short id : onPanel)
    if (IsA(pane, id)) return true;
  // A decimal text with a border counts as a field of its own and gets a hole.
  return IsA(pane, kClassCDecimalText) && !pane->GetBorder();
}

}  // namespace

CDip::CDip() : colour(gPanelGrey) {}

CDip::CDip(unsigned short red, unsigned short green, unsigned short blue) : colour{red, green, blue} {}

CDip::CDip(const RGBColor* colour) : colour(*colour) {}

// The holes and lastRect are not copied, so the new dip works them out at its first draw.
CDip::CDip(const CDip& other) : CEnvirons(other), colour(other.colour) {}

void* CDip::GetBasedOn(short classId) { return classId == kClassCDip ? this : CEnvirons::GetBasedOn(classId); }

// A CDialogEnvirons also comes back as a plain CDip with the same grey.
CDip* CDip::Copy() { return new CDip(&colour); }

void CDip::Restore() { plat::RGBBackColor(ColourDrawing() ? &colour : &plat::kRGBWhite); }

void CDip::PutBack() { plat::RGBBackColor(&plat::kRGBWhite); }

void CDip::GetDrawRect(CPane* pane, Rect* r) {
  LongRect frame;
  pane->GetFrame(&frame);
  pane->FrameToQDR(&frame, r);
  CPaneBorder* border = pane->GetBorder();
  if (!border) return;
  short dh = 0, dv = 0;
  border->GetPenSize(&dh, &dv);
  if (auto* depth = static_cast<CDepthBorder*>(border->GetBasedOn(kClassCDepthBorder))) {
    // A disjoint bevel counts one ring more, which offsets the extra margin pixel from
    // SetDisjoint. At depth 2 rings is 0, or 1 when disjoint, so with all sides bordered the fill
    // ends in the same place.
    const short rings = short(depth->GetDepth() - (depth->GetDisjoint() ? 1 : 2));
    dh = short(dh + rings);
    dv = short(dv + rings);
  }
  const long flags = border->GetBorderFlags();
  if (dv != 0) {
    const bool all = flags == kBorderRounded;
    if (all || (flags & kBorderLeft)) r->left = short(r->left + dh);
    if (all || (flags & kBorderTop)) r->top = short(r->top + dv);
    if (all || (flags & kBorderRight)) r->right = short(r->right - dh);
    if (all || (flags & kBorderBottom)) r->bottom = short(r->bottom - dv);
  }
  Rect m;
  border->GetMargin(&m);
  r->top = short(r->top + m.top);
  r->left = short(r->left + m.left);
  r->bottom = short(r->bottom + m.bottom);
  r->right = short(r->right + m.right);
}

void CDip::DrawBefore(CPane* pane, Rect* /*area*/) {
  if (pane->IsPrinting()) {
    // Panels print on white paper.
    plat::RGBBackColor(&plat::kRGBWhite);
    return;
  }
  Rect r;
  GetDrawRect(pane, &r);
  if (r != lastRect) {
    holesValid = false;
    lastRect = r;
  }

  plat::Region savedClip;
  bool clipped = false;
  if (ColourDrawing()) {
    // A pane that is not really visible leaves the holes marked stale, to be worked out at a later
    // draw.
    if (!holesValid && pane->ReallyVisible()) CalcHoles(pane);
    if (hasHoles) {
      plat::GetClip(&savedClip);
      plat::Region clip;
      // The holes are subtracted from the existing clip, so the fill cannot spread beyond what was
      // already allowed.
      plat::DiffRgn(&savedClip, &holes, &clip);
      plat::SetClip(&clip);
      clipped = true;
    }
  }
  CPaneBorder* border = pane->GetBorder();
  if (border && border->GetBorderFlags() == kBorderRounded) {
    short rh = 0, rv = 0;
    border->GetRounding(&rh, &rv);
    plat::EraseRoundRect(&r, short(rh - 2), short(rv - 2));
  } else {
    plat::EraseRect(&r);
  }
  if (clipped) plat::SetClip(&savedClip);
}

void CDip::CalcHoles(CPane* pane) {
  hasHoles = false;
  plat::SetEmptyRgn(&holes);
  if (CList<CView>* subs = pane->GetSubviews()) {
    plat::Region found;
    for (long i = 1; i <= subs->GetNumItems(); ++i) {
      CView* view = subs->NthItem(i);
      auto* sub = view ? static_cast<CPane*>(view->GetBasedOn(kClassCPane)) : nullptr;
      // Hidden subpanes get no hole, so the panel is filled where they stood.
      if (!sub || !sub->IsVisible() || DrawsOnPanel(sub)) continue;
      LongRect frame;
      sub->GetFrame(&frame);
      Rect r;
      sub->FrameToWindR(&frame, &r);
      if (IsA(sub, kClassCBroadcastPop)) {
        r.bottom = short(r.bottom - 1);
        r.right = short(r.right - 1);
      }
      plat::Region one;
      CPaneBorder* border = sub->GetBorder();
      // The hole takes in the subpane's border, not just its frame.
      if (border) border->CalcBorderRect(&r);
      if (border && border->GetBorderFlags() == kBorderRounded) {
        short rh = 0, rv = 0;
        border->GetRounding(&rh, &rv);
        plat::RoundRectRgn(&one, &r, rh, rv);
      } else {
        plat::RectRgn(&one, &r);
      }
      plat::UnionRgn(&found, &one, &found);
    }
    if (!plat::EmptyRgn(&found)) {
      long h = 0, v = 0;
      pane->GetOrigin(&h, &v);
      // The areas were gathered in window coordinates; the pane's origin moves them into its
      // drawing coordinates, where DrawBefore clips.
      plat::OffsetRgn(&found, short(h), short(v));
      holes = found;
      hasHoles = true;
    }
  }
  // Set even when nothing was found, so a pane without subpanes is not searched at each draw.
  holesValid = true;
}

void CDip::ChangeThisColourBorder(CPane* pane) {
  CPaneBorder* border = pane ? pane->GetBorder() : nullptr;
  if (!border) return;
  RGBColor tint;
  ShiftColourBy(&colour, &tint, kBorderTint);
  border->SetBorderColour(&tint);
}

void CDip::ChangeSubviewColourBorders(CPane* pane) {
  CList<CView>* subs = pane ? pane->GetSubviews() : nullptr;
  if (!subs) return;
  RGBColor tint;
  ShiftColourBy(&colour, &tint, kBorderTint);
  for (long i = 1; i <= subs->GetNumItems(); ++i) {
    CView* view = subs->NthItem(i);
    auto* sub = view ? static_cast<CPane*>(view->GetBasedOn(kClassCPane)) : nullptr;
    CPaneBorder* border = sub ? sub->GetBorder() : nullptr;
    // Bevels are passed over because SetBorderColour would recolour their painter.
    if (border && !border->GetBasedOn(kClassCDepthBorder)) border->SetBorderColour(&tint);
  }
}

CDialogEnvirons::CDialogEnvirons() : CDip(&gDialogGrey) {}
