/*
 * Gives the detail panes under the history list their place, their menu handling and their way
 * back to the page. A pane starts hidden, and its menu goes into the bar and comes out through
 * AddMenus and RemoveMenus, which keep menuInstalled in step with the bar. Questions about the
 * document, the customer or the list are passed on to the history, and answer null or do nothing
 * without one.
 */
#include "contacts/window/CCustInfoPane.h"

#include "contacts/window/CCustHistory.h"
#include "framework/core/GUIScale.h"
#include "framework/menus/CBartender.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/controls/PopupClassIds.h"

namespace {

// Under the list and the page switcher; unscaled.
constexpr long kPaneTop = 79;
// One less than kPaneTop, so the pane runs one unit past the page's bottom: in a page 500 high it
// is 422 high and ends at 501.
constexpr long kPaneHeightLess = 78;
constexpr short kMenuBeforeID = 7;

// The page's lengths are scaled, so they are scaled down for the unscaled constructor arguments. A
// null page counts as 0.
long PageSize(CPane* page, bool horizontal) {
  long w = 0, h = 0;
  if (page) page->GetLengths(&w, &h);
  return GUIScaleDownSize(horizontal ? w : h);
}

}  // namespace

CCustInfoPane::CCustInfoPane(CPane* page, CCustHistory* history, short itemsID)
    : CTEMPLFarm(itemsID, page, history, PageSize(page, true) + 1, PageSize(page, false) - kPaneHeightLess, 0,
                 kPaneTop, sizELASTIC, sizELASTIC),
      history(history) {
  SetWantsClicks(true);
  Hide();
}

// In a destructor the virtual call reaches this class's RemoveMenus, not an override in a derived
// pane.
CCustInfoPane::~CCustInfoPane() { RemoveMenus(); }

void* CCustInfoPane::GetBasedOn(short classId) {
  return classId == kClassCCustInfoPane ? this : CTEMPLFarm::GetBasedOn(classId);
}

void CCustInfoPane::AddMenus() {
  // A second call while the menu is installed does nothing, so the menu is not added twice.
  if (menuID == 0 || menuInstalled || !gBartender) return;
  gBartender->AddMenu(menuID, true, kMenuBeforeID);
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
  CMenuButton::DoClick(event, where, modifiers, when);
}
