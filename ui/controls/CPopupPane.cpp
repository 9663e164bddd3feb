/*
 * Turns a click on a pane into a popup choice and passes the result on. DoClick works out the
 * command and the global point, lends the menu the pane's screen rectangle as its click area and
 * calls PopupSelect. The menu's broadcast comes back through ProviderChanged, which calls
 * NewMenuSelection before it broadcasts from the pane. The arrow version draws an icon and fixes
 * where the menu opens.
 */
#include "ui/controls/CPopupPane.h"

#include "framework/core/GUIScale.h"
#include "framework/views/CPaneBorder.h"
#include "platform/draw/Draw.h"
#include "platform/draw/Icons.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/controls/PopupClassIds.h"

namespace {


}  // namespace

CPopupPane::CPopupPane() { wantsClicks = true; }

CPopupPane::CPopupPane(short menuID, bool autoSelect, bool multiSelect, bool radioStyle, CView* enclosure,
                       CBureaucrat* supervisor, long width, long height, long h, long v, SizingOption hSizing,
                       SizingOption vSizing)
    : CPane(enclosure, supervisor, width, height, h, v, hSizing, vSizing) {
  wantsClicks = true;
  // During construction this runs CPopupPane's own MakePopupMenu, not a derived override;
  // IPopupPane called on a finished object does reach the override.
  MakePopupMenu(menuID, autoSelect, multiSelect, radioStyle);
}

CPopupPane::~CPopupPane() { *alive = false; }

void CPopupPane::IPopupPane(short menuID, bool autoSelect, bool multiSelect, CView* enclosure,
                            CBureaucrat* supervisor, long width, long height, long h, long v, SizingOption hSizing,
                            SizingOption vSizing, bool radioStyle) {
  IPane(enclosure, supervisor, width, height, h, v, hSizing, vSizing);
  wantsClicks = true;
  MakePopupMenu(menuID, autoSelect, multiSelect, radioStyle);
}

void* CPopupPane::GetBasedOn(short classId) {
  return classId == kClassCPopupPane ? this : CPane::GetBasedOn(classId);
}

void CPopupPane::MakePopupMenu(short menuID, bool autoSelect, bool multiSelect, bool radioStyle) {
  SetMenu(new CPopupMenu(menuID, this, autoSelect, multiSelect, radioStyle));
}

void CPopupPane::SetMenu(CPopupMenu* newMenu) {
  // The pane owns the menu from here on. With nullptr it has none, and DoClick then does nothing.
  menu.reset(newMenu);
}

Point CPopupPane::CalcPopupPoint(Point where, short /*clicks*/, long /*when*/) {
  // LocalToGlobal converts from the current port, so the pane's port has to be set up first.
  Prepare();
  plat::LocalToGlobal(&where);
  return where;
}

void CPopupPane::DoClick(EventRef /*event*/, Point where, short modifiers, long when) {
  if (!menu) return;
  const long command = CalcPopupCmd();
  const Point at = CalcPopupPoint(where, modifiers, when);
  LongRect frame;
  GetFrame(&frame);
  Rect button;
  FrameToGlobalR(&frame, &button);
  menu->SetClickArea(button);
  // This is the menu's flag, hiding the pane's member of the same name. The command may delete the
  // pane, and its menu with it, so the code after PopupSelect works from locals alone.
  const std::shared_ptr<bool> alive = menu->Alive();
  CPopupMenu* shown = menu.get();
  menu->PopupSelect(at, command);
  // A choice may have taken the menu away.
  if (*alive) shown->SetClickArea(std::nullopt);
}

void CPopupPane::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (reason == kPopupChanged && provider == menu.get()) {
    // The menu passes the address of a local variable, good only during this call, so a listener
    // must keep the number and not the pointer.
    NewMenuSelection(*static_cast<short*>(info));
    BroadcastChange(kPopupChanged, info);
    return;
  }
  CPane::ProviderChanged(provider, reason, info);
}

void CPopupPane::Activate() {
  CView::Activate();
  Refresh();
}

void CPopupPane::Deactivate() {
  if (!active) return;
  CView::Deactivate();
  if (ReallyVisible()) Refresh();
}

void CPopupPane::Draw(Rect* /*area*/) {}

CArrowPopupPane::CArrowPopupPane(short menuID, bool autoSelect, bool multiSelect, CView* enclosure,
                                 CBureaucrat* supervisor, long h, long v, bool radioStyle)
    : CPopupPane(menuID, autoSelect, multiSelect, radioStyle, enclosure, supervisor, 20, 16, h, v, sizFIXEDLEFT,
                 sizFIXEDTOP) {
  auto* frame = new CPaneBorder(kBorderBox);
  frame->SetShadow(2, 2, 1, 1);
  SetBorder(frame);
}

void* CArrowPopupPane::GetBasedOn(short classId) {
  return classId == kClassCArrowPopupPane ? this : CPopupPane::GetBasedOn(classId);
}

void CArrowPopupPane::Draw(Rect* /*area*/) {
  // The order is top, left, bottom, right: a 16 by 16 icon, five down from the top.
  const Rect r{5, 0, 21, 16};
  plat::PlotSICN(&r, 0, 0, kArrowSICN, kArrowIndex);
}

Point CArrowPopupPane::CalcPopupPoint(Point /*where*/, short /*clicks*/, long /*when*/) {
  Prepare();
  LongPt origin{0, 0};
  Point at;
  FrameToQD(&origin, &at);
  plat::LocalToGlobal(&at);
  return at;
}
