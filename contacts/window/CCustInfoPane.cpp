#include "contacts/window/CCustInfoPane.h"

#include "contacts/window/CCustHistory.h"
#include "contacts/window/CHistoryTable.h"
#include "framework/core/GUIScale.h"
#include "framework/menus/CBartender.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/controls/PopupClassIds.h"

namespace {

// Under the list and the page switcher; unscaled.
constexpr long kInfoPaneTop = 79;
constexpr long kInfoPaneHeightLess = 78;
constexpr short kInfoMenuBeforeID = 7;

long InfoPageSize(CPane* page, bool horizontal) {
  long w = 0, h = 0;
  if (page) page->GetLengths(&w, &h);
  return GUIScaleDownSize(horizontal ? w : h);
}

}  // namespace

CCustInfoPane::CCustInfoPane(CPane* page, CCustHistory* history, short itemsID)
    : CTEMPLFarm(itemsID, page, history, InfoPageSize(page, true) + 1, InfoPageSize(page, false) - kInfoPaneHeightLess, 0,
                 kInfoPaneTop, sizELASTIC, sizELASTIC),
      history(history) {
  SetWantsClicks(true);
  Hide();
}

CCustInfoPane::~CCustInfoPane() { RemoveMenus(); }

void* CCustInfoPane::GetBasedOn(short classId) {
  return classId == kClassCCustInfoPane ? this : CTEMPLFarm::GetBasedOn(classId);
}

void CCustInfoPane::AddMenus() {
  if (menuID == 0 || menuInstalled || !gBartender) return;
  gBartender->AddMenu(menuID, true, kInfoMenuBeforeID);
  gBartender->EnableMenu(menuID);
  menuInstalled = 1;
}

void CCustInfoPane::RemoveMenus() {
  if (!menuInstalled || menuID == 0) return;
  if (gBartender) {
    gBartender->DeleteFromBar(menuID);
    gBartender->RemoveMenu(menuID);
  }
  menuInstalled = 0;
}

short CCustInfoPane::GetDisplayedMenuID() { return menuInstalled ? menuID : 0; }

CCustInfo* CCustInfoPane::GetDocument() { return history ? history->GetDocument() : nullptr; }

CCustomer* CCustInfoPane::GetCustObject() { return history ? history->GetCustObject() : nullptr; }

CCustHistory* CCustInfoPane::GetHistPane() { return history; }

CPageSwitcher* CCustInfoPane::GetPageSwitcher() { return history ? history->GetPageSwitcher() : nullptr; }

void CCustInfoPane::SortObjects(unsigned char scroll) {
  if (history) history->SortObjects(scroll);
}

void CCustInfoPane::RefreshObjectCell(CDBResObject* object, short column) {
  if (history) history->RefreshObjectCell(object, column);
}

CHistoryMenuButton::CHistoryMenuButton(short menuID, CCustHistory* history, CBureaucrat* pane, short iconID, long h,
                                       long v, long width, long height)
    : CMenuButton(menuID, history, pane, iconID, h, v, width, height), history(history) {}

void* CHistoryMenuButton::GetBasedOn(short classId) {
  return classId == kClassCHistoryMenuButton ? this : CMenuButton::GetBasedOn(classId);
}

void CHistoryMenuButton::DoClick(EventRef event, Point where, short modifiers, long when) {
  if (history && !history->FocusInside())
    if (CHistoryTable* table = history->GetTable()) table->BecomeGopher(true);
  CMenuButton::DoClick(event, where, modifiers, when);
}
