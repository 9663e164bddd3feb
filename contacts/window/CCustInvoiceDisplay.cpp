/*
 * Shows one invoice of the history page as lines, totals, profit or a picking list by supplier,
 * beside the first page. DisplayInfo takes the header and sets up the page switcher and layouts;
 * FindQuoteObject later hands the loaded body to the line table, the supplier popup and the
 * manager. SetPagePos picks the view and sets the manager's template mode, and ShowPanes reads
 * that mode to show either the invoice area or the picking area. Messages from the popup, the
 * split button and the picking list come back through ProviderChanged.
 */
#include "contacts/window/CCustInvoiceDisplay.h"

#include <string>
#include <utility>

#include "contacts/records/CCustInfo.h"
#include "contacts/window/CCustHistory.h"
#include "contacts/window/CTemplInvoice.h"
#include "documents/office/CPropsDoc.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "documents/privileges/FieldPrivs.h"
#include "framework/core/Failures.h"
#include "framework/documents/CDocument.h"
#include "framework/menus/CBartender.h"
#include "framework/views/CPaneBorder.h"
#include "framework/views/CScrollPane.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resources.h"
#include "prefs/CUserPrefs.h"
#include "quotes/records/CBinderQuote.h"
#include "quotes/records/CInvoice.h"
#include "quotes/records/CInvoiceHeader.h"
#include "quotes/records/CPickSupplier.h"
#include "store/objects/CObjectList.h"
#include "store/objects/StoreIds.h"
#include "quotes/window/CInvTable.h"
#include "quotes/window/CInvoiceFirstPage.h"
#include "quotes/window/CPickingTable.h"
#include "quotes/window/CProfitTable.h"
#include "quotes/window/CTotalTable.h"
#include "ui/PaneServices.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CDip.h"
#include "ui/controls/CPageSwitcher.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/controls/CRadioGroupPane.h"
#include "ui/controls/CTEMPLFarm.h"
#include "app/CKeelixApp.h"

namespace {

// The supplier panel's place on the history page (unscaled).
constexpr long kSupplierPanelH = 198;
// Counted from the top of the history page, not of this pane. The pane begins at 79, so the panel
// starts 4 below its top and ends at 107.
constexpr long kSupplierPanelV = 83;
constexpr long kSupplierPanelWidth = 250;
constexpr long kSupplierPanelHeight = 24;

// Bits of the header's change record, in its second word.
constexpr unsigned long kLogFirstPageChanged = 2;
// Stands for a change made on any view but the first page, totals and picking included, because
// SetChanged only asks whether the first page is visible.
constexpr unsigned long kLogLinesChanged = 4;

// Either reason, coming from the picking list, makes ProviderChanged refill the supplier popup.
constexpr long kPopupRefill[] = {FourCC("ARR0"), FourCC("ARR1")};

CPropsDoc* Props() { return gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr; }

// With no property document there is nobody to ask, and the privilege counts as granted.
bool SeesPrivilege(long id) {
  CPropsDoc* props = Props();
  return !props || props->Privileges()->CanSee(id, false);
}

// A plain pane in the page area, fitted to it and taking clicks.
CPane* MakeArea(CPane* enclosure, CBureaucrat* supervisor) {
  // The size of 10 by 10 is only a start; the fit to the enclosure's frame below gives the real
  // one, and the elastic sizing then follows the page. MakeScroll works the same way.
  auto* area = new CPane(enclosure, supervisor, 10, 10, 0, 0, sizELASTIC, sizELASTIC);
  area->SetWantsClicks(true);
  area->FitToEnclFrame(true, true);
  return area;
}

CScrollPane* MakeScroll(CPane* area, CBureaucrat* supervisor) {
  auto* scroll = new CScrollPane(area, supervisor, 10, 10, 0, 0, sizELASTIC, sizELASTIC, true, true, true);
  scroll->FitToEnclFrame(true, true);
  return scroll;
}

void FitTable(CPane* table) {
  if (!table) return;
  table->FitToEnclosure(true, true);
  table->SetBorder(new CPaneBorder(15));
}

}  // namespace

CCustInvoiceDisplay::CCustInvoiceDisplay(CPane* page, CCustHistory* history)
    : CCustQuoteInvBase(page, history, new CTemplInvoice(history ? history->GetDocument() : nullptr, nullptr),
                        kInvoicePaneMenu, kInvoicePaneIcon) {
  // The manager is made in the base's argument list, before this pane is constructed, so it can
  // only be given the pane here.
  GetInvoiceManager()->AttachPane(this);
  try {
    // When a constructor throws, this class's own destructor does not run, so the care it takes of
    // the supplier panel has to be taken in the handler.
    Build();
  } catch (...) {
    // The panel stands on the history page, which outlives a pane that
    // could not be built; it must not lead back here.
    DropSupplierPanel();
    throw;
  }
}

void CCustInvoiceDisplay::Build() {
  auto* first = new CInvoiceFirstPage(this);
  firstPage = first;

  invoiceArea = MakeArea(pageArea, this);
  pickingArea = MakeArea(pageArea, this);
  pickingArea->Hide();

  // The history encloses the panel but this pane supervises it. It therefore neither hides nor
  // goes away with the pane, which is why Hide, DropSupplierPanel and the destructor each deal
  // with it.
  supplierPanel = new CTEMPLFarm(kSupplierPanelItems, history, this, kSupplierPanelWidth, kSupplierPanelHeight,
                                 kSupplierPanelH, kSupplierPanelV, sizFIXEDSTICKY, sizFIXEDSTICKY);
  supplierPanel->SetWantsClicks(true);
  supplierPanel->AppendEnvirons(new CDip);
  // An item that is absent or of another class leaves a null pointer, and the code that uses the
  // popup or the button tests for that.
  supplierPop = dynamic_cast<CBroadcastPop*>(supplierPanel->FindMyViewByID(kSupplierPopupItem));
  splitButton = dynamic_cast<C7IconButton*>(supplierPanel->FindMyViewByID(kSplitBundlesItem));
  if (supplierPop) DependUpon(supplierPop);
  if (splitButton) DependUpon(splitButton);

  CScrollPane* pickScroll = MakeScroll(pickingArea, this);
  pickingTable = new CPickingTable(pickScroll, this);
  FitTable(pickingTable);

  mainScroll = MakeScroll(invoiceArea, this);
  invTable = new CInvTable(mainScroll, this);
  FitTable(invTable);

  MakeOtherTables(invoiceArea, 0);

  // Hidden at the start so that the first move to the lines view finds it invisible and goes
  // through the whole switch in SetPagePos.
  mainScroll->Hide();
  supplierPanel->Hide();

  CCustInfo* doc = GetDocument();
  SetFieldPrivs(this, SeesPrivilege(kInvoicePrivilege), !doc || doc->CanChangeFile(kInvoicePrivilege, 0));
}

void CCustInvoiceDisplay::DropSupplierPanel() {
  // The members are cleared before the delete, so anything called back while the panel goes finds
  // no pointer to it. The popup and the button live inside the panel and go with it.
  if (CTEMPLFarm* panel = std::exchange(supplierPanel, nullptr)) {
    supplierPop = nullptr;
    splitButton = nullptr;
    delete panel;
  }
}

CCustInvoiceDisplay::~CCustInvoiceDisplay() {
  // The supplier panel stands on the history page, which deletes it with
  // its other views, perhaps after the pane: it must not lead back here.
  if (supplierPanel) supplierPanel->IBureaucrat(supplierPanel->GetEnclosure());
  // The binder that PreparePrintBinder lends out belongs to the pane; it is null if nothing asked
  // for it.
  delete printBinder;
  printBinder = nullptr;
}

void* CCustInvoiceDisplay::GetBasedOn(short classId) {
  return classId == kClassCCustInvoiceDisplay ? this : CCustQuoteInvBase::GetBasedOn(classId);
}

// The cast holds because the constructor gives the base a CTemplInvoice as its manager.
CTemplInvoice* CCustInvoiceDisplay::GetInvoiceManager() const { return static_cast<CTemplInvoice*>(manager); }

// Null when no header is shown or when it is not an invoice's, so callers test the result.
CInvoiceHeader* CCustInvoiceDisplay::GetInvoiceHeader() {
  CQuoteHeader* shown = GetCurrentHeader();
  return shown ? dynamic_cast<CInvoiceHeader*>(shown) : nullptr;
}

// Unchecked: it relies on the body being a CInvoice or null.
CInvoice* CCustInvoiceDisplay::GetLoadedInvoice() const { return static_cast<CInvoice*>(body); }

CInvoiceFirstPage* CCustInvoiceDisplay::GetInvoiceFirstPage() const {
  return static_cast<CInvoiceFirstPage*>(firstPage);
}

// Asked before a change to the invoice is made, so that a refusal leaves nothing to undo. A pane
// without a document may change it.
bool CCustInvoiceDisplay::MayChangeInvoice() {
  CCustInfo* doc = GetDocument();
  return !doc || doc->CanChangeFile(kInvoicePrivilege, 1);
}

// ---- Panels and targets

void CCustInvoiceDisplay::ShowStagePanel(bool show) {
  // The panel belongs to the first page but also stays up with the lines view; the totals, profit
  // and picking views hide it.
  CInvoiceFirstPage* first = GetInvoiceFirstPage();
  CTEMPLFarm* panel = first ? first->GetStagePanel() : nullptr;
  if (!panel) return;
  if (show)
    panel->Show();
  else
    panel->Hide();
}

bool CCustInvoiceDisplay::StagePanelVisible() {
  CInvoiceFirstPage* first = GetInvoiceFirstPage();
  CTEMPLFarm* panel = first ? first->GetStagePanel() : nullptr;
  return panel && panel->IsVisible();
}

void CCustInvoiceDisplay::ResetPageHoles() {
  if (history) ResetHoles(history->GetEnvironment());
}

void CCustInvoiceDisplay::TakeTarget(CView* view) {
  // A view that will not take the target ends the whole action by a failure, not by a return
  // value. SetPagePos therefore calls this before it swaps the scroll panes, and a refusal leaves
  // the old one showing. A null view is passed over.
  if (view && !view->BecomeGopher(true)) Fail(kFailCancelled);
}

void CCustInvoiceDisplay::StopDependingOnPickingList() {
  // The pointer is already null when the dependency is cancelled, and a second call does nothing.
  if (pickingList) CancelDependency(std::exchange(pickingList, nullptr));
}

// ---- Showing a header and loading its body

void CCustInvoiceDisplay::DisplayInfo(CDBResObject* newHeader) {
  // The tables and the dependency let go while the old body is still there; the base call below
  // may replace it.
  if (body) {
    if (invTable) invTable->SetInvoice(nullptr);
    if (pickingTable) pickingTable->RemoveInvoice();
    StopDependingOnPickingList();
  }
  // Remembered before the base changes it, so that showing the same header again keeps the
  // template mode it had.
  CQuoteHeader* before = header;
  CCustQuoteInvBase::DisplayInfo(newHeader);
  CInvoiceHeader* shown = GetInvoiceHeader();
  if (!shown) return;
  // Another invoice starts on the document itself: a part or supplier-order
  // mode left from the last one would print the wrong thing from its first
  // page.
  if (shown != before && manager) manager->SetTemplateMode(kInvoiceModeInvoice);
  if (CPageSwitcher* switcher = GetPageSwitcher()) {
    // The profit view needs the privilege, the preferences and user level 2, all three together.
    const bool profit = SeesPrivilege(kProfitViewPrivilege) && gUserPrefs && gUserPrefs->GetUserLevel() == 2;
    // The count takes in the first page, which gets no label here: with lines, picking and totals
    // that makes 4, and profit is the fifth.
    switcher->SetExtraPages(profit ? 5 : 4, 0);
    switcher->SetPageMaxValue(0);
    switcher->SetExtraPageInfo(kInvoiceLinesView, true, kInvoiceViewLabels, kInvoiceLinesLabel);
    switcher->SetExtraPageInfo(kInvoicePickingView, true, kInvoiceViewLabels, kInvoicePickingLabel);
    switcher->SetExtraPageInfo(kInvoiceTotalsView, true, kTotalsLabelList, kTotalsLabel);
    if (profit) switcher->SetExtraPageInfo(kInvoiceProfitView, true, kTotalsLabelList, kProfitLabel);
    if (CView* name = reinterpret_cast<CView*>(switcher->GetNamePane())) name->Hide();
  }
  if (manager) {
    // One variable serves all three layouts, so each getter must run right before the
    // SetLayoutFile that uses its result.
    FileRef ref{};
    shown->GetOrdConfirmRef(&ref);
    manager->SetLayoutFile(kInvoiceModeOrderConfirm, ref);
    shown->GetPickListRef(&ref);
    manager->SetLayoutFile(kInvoiceModePickingList, ref);
    shown->GetPackSlipRef(&ref);
    manager->SetLayoutFile(kInvoiceModePackingSlip, ref);
  }
  if (supplierPanel) supplierPanel->Hide();
  // Comes last, when the switcher's pages and the layout files already belong to the new header.
  DoPageSwitchCommand(cmdPageChanged);
}

CQuoteObject* CCustInvoiceDisplay::FindQuoteObject() {
  CQuoteObject* found = CCustQuoteInvBase::FindQuoteObject();
  auto* invoice = found ? dynamic_cast<CInvoice*>(found) : nullptr;
  if (!invoice) return found;
  // The stage comes from the header and is set before the line table receives the invoice.
  if (CInvoiceHeader* shown = GetInvoiceHeader()) invoice->SetStage(shown->GetStage());
  if (invTable) invTable->SetInvoice(invoice);
  // The picking list's array tells of suppliers coming and going.
  CObjectList* suppliers = invoice->GetPickingList();
  // A list already depended on is left alone, so calling this again for the same invoice does not
  // add a second dependency.
  if (CCollaborator* list = suppliers ? suppliers->GetList() : nullptr; list && list != pickingList) {
    StopDependingOnPickingList();
    pickingList = list;
    DependUpon(list);
  }
  // Reads the pane's loaded body, not the local variable, so it counts on the base having stored
  // the body by now.
  BuildSupplierPop();
  // Set quietly, because this only shows what the invoice says and is no choice of the user's.
  if (splitButton) splitButton->SetStateQuiet(invoice->GetPickSplitBundles());
  // The value -1 means no supplier has been chosen yet; ShowPanes looks for it and turns it into
  // all suppliers when the picking view first appears.
  if (pickingTable) pickingTable->ShowSupplier(-1);
  if (manager) {
    FileRef ref{};
    // This layout is kept in the body, unlike the three that DisplayInfo reads from the header, so
    // it can only be set once the body is loaded.
    invoice->GetSupplierOrdRef(&ref);
    manager->SetLayoutFile(kInvoiceModeSupplierOrders, ref);
  }
  invoice->ResetTaxExemption();
  return found;
}

void CCustInvoiceDisplay::RemoveProvider(CCollaborator* provider) {
  // A provider that goes away must not stay in a member, or a later CancelDependency or menu call
  // would reach a deleted object.
  if (provider == pickingList) pickingList = nullptr;
  if (provider == supplierPop) supplierPop = nullptr;
  if (provider == splitButton) splitButton = nullptr;
  CCustQuoteInvBase::RemoveProvider(provider);
}

// ---- Views

void CCustInvoiceDisplay::SetPagePos(long front, long /*back*/) {
  // Lines, totals and profit share invoiceArea and differ only in the scroll pane shown inside it;
  // picking has an area of its own.
  if (front == kInvoiceLinesView || front == kInvoiceTotalsView || front == kInvoiceProfitView) {
    if (invoiceArea && !invoiceArea->IsVisible()) {
      TakeTarget(invoiceArea);
      if (manager) manager->SetTemplateMode(kInvoiceModeInvoice);
    }
    CScrollPane* totals = GetTotalsScrollPane();
    CScrollPane* profit = GetProfitScrollPane();
    if (front == kInvoiceLinesView) {
      // Only the table being shown keeps the body; the others are given null, here and in the
      // branch for totals and profit.
      if (CTotalTable* t = GetTotalTable()) t->SetQuoteObject(nullptr);
      if (CProfitTable* t = GetProfitTable()) t->SetQuoteObject(nullptr);
      if (invTable) invTable->SetInvoice(static_cast<CInvoice*>(GetQuoteObjFail()));
      ShowStagePanel(true);
      if (mainScroll && !mainScroll->IsVisible()) {
        TakeTarget(invTable);
        if (totals) totals->Hide();
        if (profit) profit->Hide();
        mainScroll->Show();
      }
    } else {
      // For the totals view, the total table gets the body, the profit table gets null, and the
      // totals scroll pane replaces the lines or the profit. For profit the two change places.
      const bool showTotals = front == kInvoiceTotalsView;
      if (invTable) invTable->SetInvoice(nullptr);
      CScrollPane* shownScroll = showTotals ? totals : profit;
      CScrollPane* otherScroll = showTotals ? profit : totals;
      CQuoteObject* shownBody = GetQuoteObjFail();
      if (CTotalTable* t = GetTotalTable()) t->SetQuoteObject(showTotals ? shownBody : nullptr);
      if (CProfitTable* t = GetProfitTable()) t->SetQuoteObject(showTotals ? nullptr : shownBody);
      if (shownScroll && !shownScroll->IsVisible()) {
        // Both choices are cast to CView because the conditional needs one common type. The target
        // moves first, while the old scroll pane is still up.
        TakeTarget(showTotals ? static_cast<CView*>(GetTotalTable()) : static_cast<CView*>(GetProfitTable()));
        if (mainScroll) mainScroll->Hide();
        if (otherScroll) otherScroll->Hide();
        ShowStagePanel(false);
        shownScroll->Show();
      }
    }
  } else if (pickingArea && !pickingArea->IsVisible()) {
    TakeTarget(pickingArea);
    if (manager) manager->SetTemplateMode(kInvoiceModeSupplierOrders);
  }
  ResetPageHoles();
}

void CCustInvoiceDisplay::ShowPanes() {
  // The template mode decides here, not the switcher's page, so SetPagePos has to set the mode for
  // the right area to come up.
  if (!manager || manager->GetTemplateMode() != kInvoiceModeSupplierOrders) {
    if (supplierPanel) supplierPanel->Hide();
    if (pickingArea) pickingArea->Hide();
    if (invoiceArea) invoiceArea->Show();
  } else {
    if (invoiceArea) invoiceArea->Hide();
    ShowStagePanel(false);
    // Happens once for each loaded body. The table is set to all suppliers directly, which also
    // works without a popup, and the command then moves the popup's choice to match.
    if (pickingTable && pickingTable->GetShownSupplier() == -1) {
      pickingTable->ShowSupplier(0);
      // DoPaneCommand and not DoCommand, which would send this command on to the history.
      DoPaneCommand(cmdAllSuppliers);
    }
    if (supplierPanel) supplierPanel->Show();
    if (pickingArea) pickingArea->Show();
  }
  ResetPageHoles();
}

void CCustInvoiceDisplay::DoPageSwitchCommand(long command) {
  CCustQuoteInvBase::DoPageSwitchCommand(command);
  CPageSwitcher* switcher = GetPageSwitcher();
  if (!switcher) return;
  // Start values that match no view, in case the switcher leaves them as they are.
  long front = -1, back = -1;
  switcher->GetExtraPageNum(&front, &back);
  // A hidden stage panel tells that the last view was one without it, so the supplier panel is put
  // away too.
  if (front == kInvoiceFirstPageView && !StagePanelVisible()) {
    if (supplierPanel) supplierPanel->Hide();
    ShowStagePanel(true);
    ResetPageHoles();
  }
}

void CCustInvoiceDisplay::BuildSupplierPop() {
  if (!supplierPop) return;
  CPopupMenu* menu = supplierPop->GetMenu();
  plat::MenuRef macMenu = menu ? menu->GetMacMenu() : nullptr;
  if (!macMenu) return;
  // Removes the old suppliers from the end, so no item changes its number during the loop, and
  // stops at the fixed items.
  while (plat::CountMenuItems(macMenu) > kSupplierPopFirstItems)
    plat::DeleteMenuItem(macMenu, plat::CountMenuItems(macMenu));
  CInvoice* invoice = GetLoadedInvoice();
  CObjectList* suppliers = invoice ? invoice->GetPickingList() : nullptr;
  const long count = suppliers ? suppliers->GetNumItems() : 0;
  for (long n = 1; n <= count; ++n) {
    // A missing supplier or an empty name still gets an item, a single space. Supplier n must
    // stand at item kSupplierPopFirstItems + n, since ProviderChanged gets the supplier's number
    // back by subtraction.
    CPickSupplier* supplier = invoice->GetNthSupplier(n);
    std::string name = supplier ? std::string(static_cast<const char*>(supplier->GetName())) : std::string();
    // A supplier may be called anything; the popup takes the name as it stands.
    plat::AppendMenuItemText(macMenu, name.empty() ? std::string(" ") : name);
  }
  // The items were changed in the platform's menu directly, so the popup's menu object has to be
  // told.
  menu->MenuItemsChanged();
  supplierPop->Refresh();
}

// ---- Showing, hiding, activation

void CCustInvoiceDisplay::Show() {
  CCustQuoteInvBase::Show();
  ShowPanes();
  ResetPageHoles();
  if (CInvoiceFirstPage* first = GetInvoiceFirstPage()) first->BuildStagePop();
  if (CInvoice* invoice = GetLoadedInvoice()) invoice->ResetTaxExemption();
}

void CCustInvoiceDisplay::Hide() {
  CCustQuoteInvBase::Hide();
  // The stage and supplier panels stand on the history page and would stay visible if only the
  // pane were hidden.
  ShowStagePanel(false);
  if (supplierPanel) supplierPanel->Hide();
  ResetPageHoles();
}

void CCustInvoiceDisplay::Activate() {
  CCustQuoteInvBase::Activate();
  if (pickingArea && pickingArea->ReallyVisible()) BuildSupplierPop();
  if (CInvoiceFirstPage* first = GetInvoiceFirstPage()) first->BuildStagePop();
}

// ---- Changes

void CCustInvoiceDisplay::SetChanged(bool changed) {
  CCustQuoteInvBase::SetChanged(changed);
  CQuoteHeader* shown = GetCurrentHeader();
  // Clearing the changed mark logs nothing.
  if (!shown || !changed) return;
  const bool onFirstPage = firstPage && firstPage->IsVisible();
  // Index 1 is the second word, counted from 0. An edit with the first page visible merges 2 into
  // it, any other edit 4.
  MergeLogChange(shown->GetLogChange(), 1, onFirstPage ? kLogFirstPageChanged : kLogLinesChanged);
}

void CCustInvoiceDisplay::CollectData() {
  CCustQuoteInvBase::CollectData();
  // An open cell editor has to give up the target to the table. If it refuses, the failure leaves
  // CollectData, and a caller such as DoInvoiceToQuote stops before it touches a record.
  if (invTable && invTable->GetOpenEditor()) TakeTarget(invTable);
}

void CCustInvoiceDisplay::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (reason == kPopupChanged) {
    // A popup message from another sender ends here as well; the base does not get it.
    if (provider != supplierPop || !supplierPop) return;
    CPopupMenu* menu = supplierPop->GetMenu();
    // The sender may pass the item as a pointer to a short; otherwise the menu's present selection
    // counts, or 0 without a menu.
    const short item = info ? *static_cast<short*>(info) : menu ? menu->GetHighlightSelection() : short(0);
    // The fixed items give 0, which shows all suppliers. The third item after them gives supplier
    // 3.
    if (pickingTable) pickingTable->ShowSupplier(item > kSupplierPopFirstItems ? item - kSupplierPopFirstItems : 0);
    return;
  }
  if ((reason == kPopupRefill[0] || reason == kPopupRefill[1]) && provider && provider == pickingList) {
    // The chosen supplier is kept by name: a rebuilt list can hold its
    // groups in another order, or no longer hold that one (then all show).
    CPopupMenu* menu = supplierPop ? supplierPop->GetMenu() : nullptr;
    // Number and name are read before BuildSupplierPop deletes the items they belong to.
    const short was = menu ? menu->GetHighlightSelection() : short(0);
    const std::string chosen = was > kSupplierPopFirstItems ? menu->GetItemString(was) : std::string();
    BuildSupplierPop();
    // A choice among the fixed items is still in its place after the refill.
    if (!menu || was <= kSupplierPopFirstItems) return;
    short now = kSupplierPopAllItem;
    // If the chosen supplier moved from second to fourth, the loop finds its name at the fourth
    // place and selects it there. Of two suppliers with the same name the first is taken.
    for (short i = kSupplierPopFirstItems + 1; i <= menu->GetNumItems(); ++i)
      if (menu->GetItemString(i) == chosen) {
        now = i;
        break;
      }
    if (now != was) menu->SelectItem(now, kPMCheck);
    return;
  }
  if (reason == kIconButtonStateChanged && provider && provider == splitButton) {
    CInvoice* invoice = GetLoadedInvoice();
    const bool state = splitButton->GetState();
    // A state equal to the invoice's own is no change, so neither the right is asked nor the list
    // rebuilt.
    if (invoice && state != invoice->GetPickSplitBundles()) {
      if (!MayChangeInvoice()) {
        // Refused: the button goes back to what the invoice says.
        splitButton->SetStateQuiet(invoice->GetPickSplitBundles());
        return;
      }
      // The selection refers to lines of the old list, so it is dropped before the rebuild; the
      // table catches up with the new lines afterwards.
      if (pickingTable) pickingTable->DeselectAll(1);
      invoice->SetPickSplitBundles(state);
      invoice->RebuildPickingList();
      if (pickingTable) pickingTable->CatchUpLines();
      SetChanged(true);
    }
    CCustQuoteInvBase::ProviderChanged(provider, reason, info);
    return;
  }
  // Noted before the base call, which may let go of the body; the comparison would then no longer
  // hold.
  const bool fromBody = body && provider == body;
  CCustQuoteInvBase::ProviderChanged(provider, reason, info);
  // The line table is given whatever body is loaded now, or null, so that it does not keep the one
  // that resigned.
  if (reason == kChangeResigned && fromBody && invTable) invTable->SetInvoice(GetLoadedInvoice());
}

// ---- Menus and commands

void CCustInvoiceDisplay::UpdateMenus() {
  CCustQuoteInvBase::UpdateMenus();
  UpdatePaneMenus();
}

void CCustInvoiceDisplay::UpdatePaneMenus() {
  if (!gBartender) return;
  // The pane's own menu offers only the moves that can happen.
  if (CInvoiceHeader* shown = GetInvoiceHeader()) {
    CInvoiceFirstPage* first = GetInvoiceFirstPage();
    CBroadcastPop* popup = first ? first->GetStagePopup() : nullptr;
    const short item = popup && popup->GetMenu() ? popup->GetMenu()->GetHighlightSelection() : short(0);
    // With three stages, item 1 allows only the next stage, item 2 both moves and item 3 only the
    // previous one. With one stage, or no popup (item 0), neither is enabled.
    if (item >= 1 && item < shown->GetNumStages()) gBartender->EnableCmd(cmdNextStage);
    if (item > 1 && item <= shown->GetNumStages()) gBartender->EnableCmd(cmdPreviousStage);
  }
  if (!manager || manager->GetTemplateMode() != kInvoiceModeSupplierOrders) return;
  gBartender->SetCmdText(cmdPrint, plat::IndString(kInvoiceMenuTexts, kPrintSupplierOrdersText));
  gBartender->EnableCmd(kCmdPrintPreview);
  gBartender->EnableCmd(cmdPreviewDocumentPart);
}

void CCustInvoiceDisplay::DoCommand(long command) {
  // The history's Show All shares its number with the pane's own choice of
  // every supplier, which the pane only makes for itself: from a menu the
  // command belongs to the history.
  if (command == cmdAllSuppliers || !DoPaneCommand(command)) CCustQuoteInvBase::DoCommand(command);
}

bool CCustInvoiceDisplay::DoPaneCommand(long command) {
  switch (command) {
    case cmdNextStage:
    case cmdPreviousStage: {
      CInvoiceFirstPage* first = GetInvoiceFirstPage();
      CBroadcastPop* popup = first ? first->GetStagePopup() : nullptr;
      CInvoiceHeader* shown = GetInvoiceHeader();
      CPopupMenu* menu = popup ? popup->GetMenu() : nullptr;
      // Nothing can be moved, but the command still counts as handled and does not travel on to
      // the base.
      if (!menu || !shown) return true;
      const long n = menu->GetHighlightSelection() + (command == cmdNextStage ? 1 : -1);
      // On the third of three stages, the next one would be 4, and the command is dropped.
      // DoCommand can be called without the menu's enabling, so the range is tested again.
      if (n < 1 || n > shown->GetNumStages()) return true;
      if (!MayChangeInvoice()) return true;
      // The move is made by choosing the popup's item, so it takes the same way as a choice made
      // in the popup itself.
      menu->SelectItem(short(n), kPMCheck);
      return true;
    }
    case cmdAllSuppliers:
      if (supplierPop && supplierPop->GetMenu()) supplierPop->GetMenu()->SelectItem(kSupplierPopAllItem, kPMCheck);
      return true;
    default:
      return false;
  }
}

CBinderQuote* CCustInvoiceDisplay::PreparePrintBinder() {
  // One binder is made on first use and kept. Its items are disposed of on each call, so what an
  // earlier caller put in does not last beyond the next call, and the caller must not delete it.
  if (!printBinder) printBinder = new CBinderQuote;
  printBinder->DisposeItems();
  return printBinder;
}

CCustInvoiceDisplay* InstallInvoicePane(CCustHistory* page) {
  // Returns null for a null page and for a failure thrown as a CException; other exceptions pass
  // through to the caller.
  if (!page) return nullptr;
  try {
    // The history page is passed twice, as the page that encloses the pane and as the history it
    // leads back to.
    auto* pane = new CCustInvoiceDisplay(page, page);
    page->InstallDetailPane(kHistKindInvoice, pane);
    return pane;
  } catch (const CException&) {
    // A pane that failed took its own views with it; the panels it had
    // placed on the page go with the page.
    return nullptr;
  }
}
