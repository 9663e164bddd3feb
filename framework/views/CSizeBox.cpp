/*
 * Places a small square in the bottom-right corner of its enclosure and draws it as a framed box,
 * with diagonal grip lines only while it is active. Activating asks for a redraw through Refresh,
 * whereas deactivating draws at once and then takes the area out of the pending update.
 */
#include "framework/views/CSizeBox.h"

#include "framework/core/GUIScale.h"
#include "platform/draw/Draw.h"

namespace {
// The grip's lines, as the window frame draws its own grow box.
constexpr unsigned short kGripGrey = 0x6000;
}  // namespace

CSizeBox::CSizeBox() = default;

CSizeBox::CSizeBox(CView* enclosure, CBureaucrat* supervisor) { ISizeBox(enclosure, supervisor); }

void CSizeBox::ISizeBox(CView* anEnclosure, CBureaucrat* aSupervisor) {
  LongRect enclFrame;
  if (anEnclosure) anEnclosure->GetFrame(&enclFrame);
  // The enclosure's edges are scaled, but IPane takes unscaled numbers, so they are scaled down
  // before the side is subtracted: an unscaled right edge of 200 puts the box at 184.
  IPane(anEnclosure, aSupervisor, kSizeBoxSide, kSizeBoxSide, GUIScaleDownSize(enclFrame.right) - kSizeBoxSide,
        GUIScaleDownSize(enclFrame.bottom) - kSizeBoxSide, sizFIXEDRIGHT, sizFIXEDBOTTOM);
  wantsClicks = true;
}

void* CSizeBox::GetBasedOn(short classId) { return classId == kClassCSizeBox ? this : CPane::GetBasedOn(classId); }

void CSizeBox::Draw(Rect* /*area*/) {
  Rect box;
  FrameToQDR(&frame, &box);
  plat::PenNormal();
  plat::FrameRect(&box);
  const Rect inside{short(box.top + 1), short(box.left + 1), short(box.bottom - 1), short(box.right - 1)};
  plat::EraseRect(&inside);
  if (!active) return;
  // There are no small-icon resources: both looks are the grip.
  RGBColor fore;
  plat::GetForeColor(&fore);
  const RGBColor grip{kGripGrey, kGripGrey, kGripGrey};
  plat::RGBForeColor(&grip);
  const short side = short(box.right - box.left);
  // A box 16 wide gives d = 4, 8 and 12, so three parallel diagonals, each longer than the last.
  for (short d = short(side / 4); d < side - 2; d = short(d + side / 4)) {
    plat::MoveTo(short(box.right - 2 - d), short(box.bottom - 2));
    plat::LineTo(short(box.right - 2), short(box.bottom - 2 - d));
  }
  plat::RGBForeColor(&fore);
}

void CSizeBox::Activate() {
  if (active) return;
  CPane::Activate();
  Refresh();
}

void CSizeBox::Deactivate() {
  if (!active) return;
  CPane::Deactivate();
  if (!ReallyVisible()) return;
  Rect r;
  FrameToWindR(&aperture, &r);
  DrawAllByDevice(&r);
  // The rectangle is in window coordinates, so the window's port setup has to be in place for
  // ValidRect; Prepare then brings back the pane's own.
  PrepareWindowPort();
  plat::ValidRect(&r);
  Prepare();
}
