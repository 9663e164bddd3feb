#include "ui/dialogs/CWaitDir.h"

#include "framework/app/MenuBarLayer.h"
#include "framework/core/EventHelpers.h"
#include "framework/core/GUIScale.h"
#include "framework/menus/CBartender.h"
#include "framework/windows/CDecorator.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/clock/Ticks.h"
#include "platform/draw/Draw.h"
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

constexpr long kMessageItem = 1;
constexpr long kCancelItem = 2;
constexpr long kCountsItem = 3;
constexpr short kMinimumHeight = 10;
constexpr char kPeriod = '.';

// The counts pane where the layout's item 3 lies, when the farm made nothing there.
CTextPane* MakeCountsPane(CDLOGExtra* window, short dialogId) {
  plat::DialogTemplate t;
  std::vector<plat::DialogItem> items;
  if (plat::GetDialogTemplate(dialogId, &t) != plat::noErr || plat::GetDialogItems(t.itemsID, &items) != plat::noErr ||
      items.size() < std::size_t(kCountsItem))
    return nullptr;
  const Rect r = items[kCountsItem - 1].rect;
  CTEMPLFarm* farm = window->GetTemplPanorama();
  auto* pane = new CTextPane(farm, farm, r.right - r.left, r.bottom - r.top, r.left, r.top, sizFIXEDLEFT, sizFIXEDTOP);
  pane->SetID(kCountsItem);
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
    if (CView* cancel = farm->FindViewByID(kCancelItem)) cancel->Hide();
  messageField = dynamic_cast<CDialogTextFix*>(farm->FindViewByID(kMessageItem));
  countsField = dynamic_cast<CTextPane*>(farm->FindViewByID(kCountsItem));
  if (!countsField) countsField = MakeCountsPane(w, dialogId);
  if (messageField) {
    messageField->SetTextCString(message ? message : "");
    ResizeMsgWindow(w, messageField, false, true);
  }
  w->SetModal(true);
  const Point kept = gUserPreferences ? gUserPreferences->GetWaitDialogPosition() : Point{};
  if ((kept.h != 0 || kept.v != 0) && plat::PtInRgn(kept, plat::GetGrayRgn()))
    w->Move(kept.h, kept.v);
  else if (gDecorator)
    gDecorator->CenterWindow(w);
  w->Select();
  DisableTheMenus();
  TheMenuBarLayer().HiliteMenu(0);
  TheMenuBarLayer().UpdateMenuBar();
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

// ---- Progress

void CProgressBar::Draw(short h, short v) {
  const Rect frame{v, h, short(v + kHeight), short(h + width)};
  plat::FrameRect(&frame);
  const Rect inner{short(frame.top + 1), short(frame.left + 1), short(frame.bottom - 1), short(frame.right - 1)};
  RGBColor fore;
  plat::GetForeColor(&fore);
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

CProgressDir::CProgressDir(short dialogId, const char* message, CWaitStatus* waiter, short flags)
    : CWaitDir(dialogId, message, waiter, flags) {
  CDLOGExtra* w = GetDLOGWindow();
  LongRect frame;
  w->GetFrame(&frame);
  bar = new CProgressBarPane(w, w, kBarLeft, GUIScaleDownSize(frame.bottom) - kBarAboveBottom, kBarWidth);
  bar->Show();
}

CProgressDir::~CProgressDir() {
  if (bar && GetDLOGWindow() && GetDLOGWindow()->IsVisible()) {
    SetBarPos(GetMaxPos());
    plat::Delay(kFullBarTicks);
  }
}
