/*
 * Draws a bevelled border by handing the work to a C3DShadie painter, which exists only when
 * colour drawing is available at construction. Without it the setters that need the painter do
 * nothing and the getters give defaults. The bevel can share its colour with a CDip in the pane's
 * environment, and SetRaised keeps the two in step. The inherited margin places the bevel, so
 * SetDisjoint moves it together with the painter's state.
 */
#include "ui/controls/CDepthBorder.h"

#include "framework/views/CPane.h"
#include "platform/draw/Draw.h"
#include "ui/controls/CDip.h"
#include "ui/controls/Colours.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/controls/PanelColours.h"

CDepthBorder::CDepthBorder(CPane* pane, bool addDip, bool raised, short depth, short hMargin, short vMargin,
                           long flags)
    : CPaneBorder(flags), pane(pane) {
  if (addDip && pane) pane->AppendEnvirons(new CDip());
  if (hMargin != 0 || vMargin != 0) {
    // Rect runs top, left, bottom, right, and CDip adds a margin to the frame edge by edge.
    // Negative top and left therefore push outward: margins of 2 and 2 give -2, -2, 2, 2.
    Rect m{short(-vMargin), short(-hMargin), vMargin, hMargin};
    SetMargin(&m);
  }
  if (ColourDrawing()) {
    painter = std::make_unique<C3DShadie>(&gPanelGrey, raised, depth, false);
    painter->SetFlags(flags);
  }
}

CDepthBorder::~CDepthBorder() = default;

void* CDepthBorder::GetBasedOn(short classId) {
  return classId == kClassCDepthBorder ? this : CPaneBorder::GetBasedOn(classId);
}

void CDepthBorder::SetBorderColour(unsigned short r, unsigned short g, unsigned short b) {
  if (painter) painter->SetBorderColour(r, g, b);
}

void CDepthBorder::SetBorderColour(RGBColor* c) {
  if (painter) painter->SetBorderColour(c);
}

void CDepthBorder::GetBorderColour(RGBColor* c) {
  if (painter)
    painter->GetBorderColour(c);
  else
    *c = {};
}

void CDepthBorder::DrawBorder(Rect* frame) {
  if (!painter) return;
  Rect r = *frame;
  CalcBorderRect(&r);
  painter->DrawShade(&r, false);
}

void CDepthBorder::SetRounded(short radius) {
  SetRounding(radius, radius);
  // Assigned rather than or-ed in, because EraseBackground and CDip test the flags for equality
  // with kBorderRounded.
  if (!(flags & kBorderRounded)) flags = kBorderRounded;
  if (painter) painter->SetRounded(radius);
}

void CDepthBorder::SetDisjoint(bool disjoint) {
  // Returning when nothing changes keeps the margins from creeping a pixel with each repeated
  // call.
  if (!painter || painter->GetDisjoint() == disjoint) return;
  const short step = disjoint ? 1 : -1;
  margin.top = short(margin.top - step);
  margin.left = short(margin.left - step);
  margin.bottom = short(margin.bottom + step);
  margin.right = short(margin.right + step);
  painter->SetDisjoint(disjoint);
}

void CDepthBorder::SetRaised(bool raised) {
  // The shade below is relative to the current colour, so a repeated call must not shift it again.
  if (!painter || painter->GetRaised() == raised) return;
  painter->SetRaised(raised);
  CEnvirons* first = pane ? pane->GetEnvironment() : nullptr;
  auto* dip = first ? static_cast<CDip*>(first->GetBasedOn(kClassCDip)) : nullptr;
  if (!dip) return;
  RGBColor was, c;
  dip->GetColour(&was);
  ShiftColour(&was, &c, raised);
  dip->SetColour(&c);
  painter->SetColour(&c);
}

bool CDepthBorder::GetDisjoint() const { return painter && painter->GetDisjoint(); }

short CDepthBorder::GetDepth() const { return painter ? painter->GetDepth() : 0; }

void CDepthBorder::SetColour(const RGBColor* c) {
  if (painter) painter->SetColour(c);
}

void CDepthBorder::GetColour(RGBColor* c) const {
  if (painter)
    painter->GetColour(c);
  else
    *c = gPanelGrey;
}

void CDepthBorder::EraseBackground(CPane* aPane) {
  if (!aPane) return;
  RGBColor face, plain;
  GetColour(&plain);
  face = plain;
  if (painter && !painter->GetRaised()) ShiftColour(&plain, &face, false);
  LongRect frame;
  aPane->GetFrame(&frame);
  Rect r;
  aPane->FrameToQDR(&frame, &r);
  CalcBorderRect(&r);
  // The rounding below is reduced by the same two pixels as this inset.
  r = {short(r.top + 2), short(r.left + 2), short(r.bottom - 2), short(r.right - 2)};
  RGBColor savedBack;
  plat::GetBackColor(&savedBack);
  plat::RGBBackColor(&face);
  if (flags == kBorderRounded)
    plat::EraseRoundRect(&r, short(rounding.h - 2), short(rounding.v - 2));
  else
    plat::EraseRect(&r);
  plat::RGBBackColor(&savedBack);
}
