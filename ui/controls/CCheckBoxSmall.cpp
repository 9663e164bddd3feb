/*
 * Paints a check box's title over the control in Geneva. SetTitle keeps the text in ownTitle and
 * hands the control an empty one; Draw lets the control paint first and then adds the text.
 * wantsClicks picks grey or black, so a change of it asks for a redraw.
 */
#include "ui/controls/CCheckBoxSmall.h"

#include "framework/core/GUIScale.h"
#include "platform/draw/Draw.h"

namespace {
constexpr unsigned short kDimmedTitleGrey = 0xA000;
}

CCheckBoxSmall::CCheckBoxSmall(long width, long height, long h, long v, StringPtr title, bool visible,
                               short /*kind*/, CView* enclosure, CBureaucrat* supervisor)
    : CCheckBox(width, height, h, v, title, visible, enclosure, supervisor) {
  if (title) title[0] = 0;
}

void CCheckBoxSmall::SetTitle(ConstStringPtr title) {
  const unsigned char empty[1] = {0};
  CCheckBox::SetTitle(empty);
  // A Pascal string holds its length in title[0] and its characters from title[1]; they are
  // copied, so the caller's buffer need not last.
  ownTitle = title ? std::string(reinterpret_cast<const char*>(title + 1), title[0]) : std::string();
}

void CCheckBoxSmall::Draw(Rect* area) {
  Prepare();
  CCheckBox::Draw(area);
  if (ownTitle.empty()) return;
  LongRect frame;
  GetFrame(&frame);
  Rect r;
  FrameToWindR(&frame, &r);
  // The title's place is kept in window coordinates, where the control lives.
  Rect port;
  FrameToPort(frame, &port);
  // With r.left at 30 and port.left at 5, dh is -25 and the text starts at 5 plus the scaled
  // kTitleLeft.
  const short dh = short(port.left - r.left), dv = short(port.top - r.top);
  plat::TextFont(plat::kFontGeneva);
  GUITextSize(kTitleSize);
  plat::TextFace(plat::normal);
  const RGBColor grey{kDimmedTitleGrey, kDimmedTitleGrey, kDimmedTitleGrey}, black{0, 0, 0};
  if (!wantsClicks) plat::RGBForeColor(&grey);
  plat::MoveTo(short(r.left + dh + GUIScaleSize(kTitleLeft)), short(r.top + dv + GUIScaleSize(kTitleBaseline)));
  plat::DrawText(ownTitle);
  plat::RGBForeColor(&black);
  plat::TextFont(plat::systemFont);
  plat::TextSize(0);
}

void CCheckBoxSmall::SetWantsClicks(bool wants) {
  // The comparison has to precede the base call, after which the old setting may be gone.
  if (wants != wantsClicks) Refresh();
  CCheckBox::SetWantsClicks(wants);
}
