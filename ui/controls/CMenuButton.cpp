/*
 * Turns a popup button into a command menu whose choices go to gGopher instead of the button's own
 * supervisor. The constructor sets the menu's dimming and marking rules in gBartender, and
 * DoCommand forwards what is chosen. GetDrawString supplies the menu title to DrawTitle.
 */
#include "ui/controls/CMenuButton.h"

#include "framework/core/GUIScale.h"
#include "framework/core/PStrings.h"
#include "framework/menus/CBartender.h"
#include "platform/draw/Draw.h"
#include "platform/draw/Icons.h"
#include "ui/controls/CPopupMenuHier.h"
#include "ui/controls/DrawUtils.h"
#include "ui/controls/PopupClassIds.h"

namespace {


}  // namespace

CMenuButton::CMenuButton(short aMenuID, CView* enclosure, CBureaucrat* supervisor, short iconID, long h, long v,
                         long aWidth, long aHeight)
    : CBroadcastPop(aMenuID, enclosure, supervisor, aWidth, aHeight, h, v, false, false, false), iconID(iconID) {
  // Every item starts disabled at each update, so the chain of command
  // decides what can be chosen, and its marks stay.
  gBartender->SetDimOption(menuID, kDimAll);
  gBartender->SetUnchecking(menuID, false);
  PrepareHierPop(menuID, false);
}

void* CMenuButton::GetBasedOn(short classId) {
  return classId == kClassCMenuButton ? this : CBroadcastPop::GetBasedOn(classId);
}

long CMenuButton::CalcPopupCmd() { return gBartender->FindCmdNumber(menuID, 1); }

void CMenuButton::DoCommand(long command) {
  // When this button is the gopher, forwarding would call this method again without end, so the
  // base class handles the command, as it does when there is no gopher.
  if (gGopher == this || !gGopher) {
    CBroadcastPop::DoCommand(command);
    return;
  }
  gGopher->DoCommand(command);
}

std::string CMenuButton::GetDrawString() { return menu ? menu->GetTitle() : std::string(); }

void CMenuButton::DrawTitle() {
  if (iconID == 0) {
    CBroadcastPop::DrawTitle();
    return;
  }
  LongRect longFrame = frame;
  Rect drawFrame;
  FrameToQDR(&longFrame, &drawFrame);
  const short left = short(drawFrame.left + Scaled(2));
  const short top = short(drawFrame.top + Scaled(1));
  // At scale 1 with the frame's left at 10, the icon spans 12 to 28 and the text starts at 29.
  const Rect icon{top, left, short(top + Scaled(16)), short(left + Scaled(16))};
  plat::PlotIconID(&icon, 0, 0, iconID);
  const short x = short(icon.right + Scaled(1));
  plat::MoveTo(x, baseline);
  Str255 text;
  TCLctopstrncpy(text, GetDrawString().c_str(), 255);
  // The title is cut to end before the arrow.
  TruncStringWidth(text, short(arrowPoint.h - x));
  plat::DrawText(std::string(reinterpret_cast<const char*>(text + 1), text[0]));
}
