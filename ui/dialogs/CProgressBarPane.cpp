/*
 * Draws a framed progress bar and lets it grow. CProgressBar holds the position and paints;
 * CProgressBarPane finds where its frame lies in the port and has the bar draw there, both on an
 * update and straight from SetBarPos. Positions are pixels, from 0 to the scaled width.
 */
#include "ui/dialogs/CProgressBarPane.h"

#include <algorithm>

#include "framework/core/GUIScale.h"
#include "platform/draw/Draw.h"

void CProgressBar::Draw(short h, short v) {
  const Rect frame{v, h, short(v + kHeight), short(h + width)};
  plat::FrameRect(&frame);
  const Rect inner{short(frame.top + 1), short(frame.left + 1), short(frame.bottom - 1), short(frame.right - 1)};
  RGBColor fore;
  plat::GetForeColor(&fore);
  // The frame takes a pixel on each side, so a bar 192 wide has 190 to fill, and positions 190 to
  // 192 look alike; the initial -1 fills none.
  const short filled = position < 0 ? 0 : std::min<short>(position, short(inner.right - inner.left));
  const Rect done{inner.top, inner.left, inner.bottom, short(inner.left + filled)};
  const Rect rest{inner.top, done.right, inner.bottom, inner.right};
  const RGBColor dark{0x4400, 0x4400, 0x4400}, light{0xCCCC, 0xCCCC, 0xFFFF};
  if (filled > 0) {
    plat::RGBForeColor(&dark);
    plat::PaintRect(&done);
    plat::RGBForeColor(&fore);
  }
  if (rest.right > rest.left) {
    plat::RGBForeColor(&light);
    plat::PaintRect(&rest);
    plat::RGBForeColor(&fore);
  }
}

CProgressBarPane::CProgressBarPane(CView* enclosure, CBureaucrat* supervisor, long h, long v, long width)
    : CPane(enclosure, supervisor, width, CProgressBar::kHeight, h, v, sizFIXEDSTICKY, sizFIXEDBOTTOM),
      bar(GUIScaleSize(width)) {}

void CProgressBarPane::Draw(Rect* /*area*/) { DrawBar(); }

void CProgressBarPane::DrawBar() {
  LongRect frame;
  GetFrame(&frame);
  Rect r;
  FrameToPort(frame, &r);
  bar.Draw(r.left, r.top);
}

void CProgressBarPane::SetBarPos(short position) {
  if (position <= bar.position) return;
  bar.position = std::min(position, bar.width);
  Prepare();
  DrawBar();
}
