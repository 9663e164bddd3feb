/*
 * Builds the waiter's dialog from its layout and turns the user's cancel into a call on the
 * waiter. The constructor finds the message and counts fields, fits and places the window,
 * disables the menus and draws at once; afterwards the waiter writes into the fields it hands out.
 * The destructor stores the window's place, which the next dialog reads.
 */
#include "ui/dialogs/CWaitDir.h"

#include "framework/app/MenuBarLayer.h"
#include "framework/core/EventHelpers.h"
#include "framework/menus/CBartender.h"
#include "framework/windows/CDecorator.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/resources/DialogResources.h"
#include "platform/resources/Resources.h"
#include "platform/windows/Screens.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/controls/UserPreferences.h"
#include "ui/dialogs/CDLOGExtra.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/dialogs/CTextPane.h"
#include "ui/dialogs/CWaitStatus.h"
#include "ui/dialogs/StandardDialogs.h"

namespace {

constexpr long kWaitMessageItem = 1;
constexpr long kWaitCancelItem = 2;
constexpr long kWaitCountsItem = 3;
constexpr short kMinimumHeight = 10;
constexpr char kPeriod = '.';

// The counts pane where the layout's item 3 lies, when the farm made nothing there.
CTextPane* MakeCountsPane(CDLOGExtra* window, short dialogId) {
  plat::DialogTemplate t;
  std::vector<plat::DialogItem> items;
  if (plat::GetDialogTemplate(dialogId, &t) != plat::noErr || plat::GetDialogItems(t.itemsID, &items) != plat::noErr ||
      items.size() < std::size_t(kWaitCountsItem))
    return nullptr;
  // Item numbers start at 1, so item 3 is at index 2, which the size check above covers.
  const Rect r = items[kWaitCountsItem - 1].rect;
  CTEMPLFarm* farm = window->GetTemplPanorama();
  auto* pane = new CTextPane(farm, farm, r.right - r.left, r.bottom - r.top, r.left, r.top, sizFIXEDLEFT, sizFIXEDTOP);
  pane->SetID(kWaitCountsItem);
  return pane;
}

}  // namespace

CWaitDir::CWaitDir(short dialogId, const char* message, CWaitStatus* waiter, short flags)
    : CDLOGExtraDir(dialogId, kWaitTitleIndex), waiter(waiter), flags(flags) {
  CDLOGExtra* w = GetDLOGWindow();
  Rect limits = w->GetSizeRect();
  limits.top = kMinimumHeight;
  w->SetSizeRect(&limits);
  CTEMPLFarm* farm = w->GetTemplPanorama();
  if (!(flags & CWaitStatus::kCancellable))
    if (CView* cancel = farm->FindViewByID(kWaitCancelItem)) cancel->Hide();
  messageField = dynamic_cast<CDialogTextFix*>(farm->FindViewByID(kWaitMessageItem));
  countsField = dynamic_cast<CTextPane*>(farm->FindViewByID(kWaitCountsItem));
  if (!countsField) countsField = MakeCountsPane(w, dialogId);
  if (messageField) {
    messageField->SetTextCString(message ? message : "");
    // The window is fitted to the message before it is placed, since centring depends on its final
    // size.
    ResizeMsgWindow(w, messageField, false, true);
  }
  w->SetModal(true);
  const Point kept = gUserPreferences ? gUserPreferences->GetWaitDialogPosition() : Point{};
  // A kept place of 0, 0 counts as none; a place off every screen, as after a monitor is removed,
  // is passed over too, and the window is centred.
  if ((kept.h != 0 || kept.v != 0) && plat::PtInRgn(kept, plat::GetGrayRgn()))
    w->Move(kept.h, kept.v);
  else if (gDecorator)
    gDecorator->CenterWindow(w);
  w->Select();
  DisableTheMenus();
  TheMenuBarLayer().HiliteMenu(0);
  TheMenuBarLayer().UpdateMenuBar();
  // DoWait runs no events for a waiter without flags, so the window is drawn here rather than left
  // to an update event.
  w->Update();
}

CWaitDir::~CWaitDir() {
  if (CDLOGExtra* w = GetDLOGWindow()) {
    Rect bounds;
    w->GetBounds(&bounds);
    if (gUserPreferences) gUserPreferences->SetWaitDialogPosition(Point{bounds.top, bounds.left});
  }
  if (gBartender) gBartender->DeleteFromBar(0);
}

void CWaitDir::DoKeyDown(char charCode, unsigned char keyCode, EventRef event) {
  if (charCode == kPeriod && event && GetEventHasCommandKeyDown(event)) {
    // UserCancelled deletes this dialog and leaves by a failure, so nothing after the call runs
    // and no member may be used there; the same holds in DoCommand.
    if ((flags & CWaitStatus::kCancellable) && waiter) waiter->UserCancelled();
    return;
  }
  CBureaucrat::DoKeyDown(charCode, keyCode, event);
}

void CWaitDir::DoCommand(long command) {
  if (command == cmdCancel) {
    if ((flags & CWaitStatus::kCancellable) && waiter) waiter->UserCancelled();
    return;
  }
  CDLOGExtraDir::DoCommand(command);
}

void CWaitDir::Activate() {
  CDirector::Activate();
  if (CDLOGExtra* w = GetDLOGWindow()) w->Update();
}
