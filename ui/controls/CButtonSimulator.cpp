/*
 * Draws a button face up or down and follows a press on it. GetDrawRect settles the face for both
 * Draw and Track, so the area that reacts is the area seen. After drawing a title, Draw leaves the
 * port on the system font.
 */
#include "ui/controls/CButtonSimulator.h"

#include "framework/core/GUIScale.h"
#include "platform/draw/Draw.h"
#include "platform/events/Events.h"
#include "ui/controls/RectOps.h"

namespace {

constexpr short kTitleSize = 9;
constexpr short kLowFace = 14;


Point LocalMouse() {
  Point p;
  plat::GetGlobalMouse(&p);
  plat::GlobalToLocal(&p);
  return p;
}

}  // namespace

CButtonSimulator::CButtonSimulator(short depth, short faceHeight)
    : C3DShadie(true, depth, true), faceHeight(faceHeight) {
  SetRounded(kCornerRadius);
}

void CButtonSimulator::GetDrawRect(const Rect* rect, Rect* out) const {
  *out = *rect;
  if (faceHeight <= 0) return;
  // A rectangle from 10 to 50 with a face height of 20 gives 20 to 40; a height of 60 gives 0 to
  // 60, beyond the rectangle at both ends.
  const short top = short(rect->top + (rect->bottom - rect->top - faceHeight) / 2);
  out->top = top;
  out->bottom = short(top + faceHeight);
}

void CButtonSimulator::Draw(const Rect* rect, bool up, ConstStringPtr title) {
  Rect face;
  GetDrawRect(rect, &face);
  SetRaised(up);
  SetColour(up ? &kUpColour : &kDownColour);
  DrawShade(&face, true);
  if (!title || title[0] == 0) return;
  plat::TextFont(plat::kFontGeneva);
  GUITextSize(kTitleSize);
  plat::TextFace(plat::normal);
  const short width = plat::StringWidth(title);
  const short drop = face.bottom - face.top <= kLowFace ? 1 : 3;
  plat::MoveTo(short((face.left + face.right - width) / 2), short(face.bottom - GetDepth() - drop));
  plat::DrawString(title);
  plat::TextFont(plat::systemFont);
  plat::TextSize(0);
}

bool CButtonSimulator::Track(const Rect* rect, ConstStringPtr title) {
  Rect face;
  GetDrawRect(rect, &face);
  if (!InRect(LocalMouse(), face)) return false;
  bool inside = true;
  Draw(rect, false, title);
  while (plat::StillDown()) {
    const bool now = InRect(LocalMouse(), face);
    // Redrawn just when the pointer crosses the edge, so holding still does not flicker.
    if (now != inside) {
      inside = now;
      Draw(rect, !inside, title);
    }
  }
  // Read again because the pointer may have moved between the last pass and the release.
  inside = InRect(LocalMouse(), face);
  Draw(rect, true, title);
  return inside;
}
