/*
 * Draws a pane's border in one pass, or in two while the watched pane is gGopher, the second being
 * a heavier frame. DrawBorder runs the passes and CalcBorderRect supplies the rectangle for
 * either, told apart by drawingPlain. The spy is made for the same two panes and lives as long as
 * the border.
 */
#include "ui/controls/CAdornBorder.h"

#include "framework/core/CBureaucrat.h"
#include "framework/views/CPane.h"
#include "platform/draw/Draw.h"
#include "ui/controls/CPaneSpy.h"
#include "ui/controls/ControlClassIds.h"

namespace {

// The focus frame's pen, and how far the border reaches out for it.
constexpr short kFocusPen = 2;

}  // namespace

CAdornBorder::CAdornBorder(CPane* watched, CPane* bordered, long flags)
    : CPaneBorder(flags), watched(watched), spy(std::make_unique<CPaneSpy>(watched, bordered)) {
  bordered->SetBorder(this);
}

CAdornBorder::CAdornBorder(CPane* pane, long flags) : CAdornBorder(pane, pane, flags) {}

CAdornBorder::~CAdornBorder() = default;

void* CAdornBorder::GetBasedOn(short classId) {
  return classId == kClassCAdornBorder ? this : CPaneBorder::GetBasedOn(classId);
}

bool CAdornBorder::WatchedIsTarget() const { return watched && gGopher == watched; }

void CAdornBorder::CalcBorderRect(Rect* r) {
  CPaneBorder::CalcBorderRect(r);
  // With a base rectangle running from 10 to 50, the focus frame gets 8 to 52 and the plain one 11
  // to 49.
  const short by = (WatchedIsTarget() && !drawingPlain) ? short(-kFocusPen) : short(1);
  r->top = short(r->top + by);
  r->left = short(r->left + by);
  r->bottom = short(r->bottom - by);
  r->right = short(r->right - by);
}

void CAdornBorder::DrawBorder(Rect* frame) {
  const bool focused = WatchedIsTarget();
  if (!drawOffTarget && !focused) return;
  // Set round the base call so that a CalcBorderRect made from it gives the inset rectangle even
  // while focused; left set, it would shrink the focus frame below too.
  drawingPlain = true;
  CPaneBorder::DrawBorder(frame);
  drawingPlain = false;
  if (!focused) return;
  Rect r = *frame;
  CalcBorderRect(&r);
  const RGBColor black{0, 0, 0};
  plat::RGBForeColor(&black);
  plat::PenSize(kFocusPen, kFocusPen);
  plat::FrameRect(&r);
  plat::PenNormal();
}
