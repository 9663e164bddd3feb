#pragma once
// The invoice pane under the history list: the invoice's first page with
// its delivery-stage panel, the table of the current stage's lines, the
// picking list grouped by supplier with the panel that chooses which
// supplier is shown (and whether bundles are split into their items), and
// the totals and profit views. The pane prints the invoice's document parts
// through its own template manager, supplier orders one page per supplier.

#include "contacts/window/CCustQuoteInvBase.h"

class C7IconButton;
class CBinderQuote;
class CBroadcastPop;
class CInvTable;
class CInvoice;
class CInvoiceFirstPage;
class CInvoiceHeader;
class CPickingTable;
class CTEMPLFarm;
class CTemplInvoice;

constexpr short kClassCCustInvoiceDisplay = 9182;

// The supplier panel: its item list and items.
constexpr short kSupplierPanelItems = 1190;
enum : short {
  kSupplierPopupItem = 1,
  kSplitBundlesItem = 3,
};
// Items of the supplier popup's menu before the suppliers: item 1 shows
// every supplier; supplier n is item n + kSupplierPopFirstItems.
constexpr short kSupplierPopAllItem = 1;
constexpr short kSupplierPopFirstItems = 2;

// The invoice pane's own commands (menu 19).
enum : long {
  cmdNextStage = 3068,
  cmdPreviousStage = 3069,
  cmdAllSuppliers = 3076,
  cmdPreviewDocumentPart = 3038,
};

// The views' labels on the switcher (list, item), and Print's text while
// supplier orders are shown.
constexpr short kInvoiceViewLabels = 2071;
constexpr short kInvoiceLinesLabel = 8;
constexpr short kInvoicePickingLabel = 6;
constexpr short kTotalsLabelList = 2007;
constexpr short kTotalsLabel = 57;
constexpr short kProfitLabel = 56;
constexpr short kInvoiceMenuTexts = 2031;
constexpr short kPrintSupplierOrdersText = 15;

// The views of an invoice, by the switcher's extra page in front.
enum : long {
  kInvoiceFirstPageView = 1,
  kInvoiceLinesView = 2,
  kInvoicePickingView = 3,
  kInvoiceTotalsView = 4,
  kInvoiceProfitView = 5,
};

// The function privilege that guards invoices, and the one that offers the
// profit view to a user of the full level.
constexpr long kInvoicePrivilege = 2004;
constexpr long kProfitViewPrivilege = 4003;

class CCustInvoiceDisplay : public CCustQuoteInvBase {
 public:
  // Made once by the history page; shows no invoice until DisplayInfo.
  CCustInvoiceDisplay(CPane* page, CCustHistory* history);
  // The print binder goes first, then the base (which deletes the manager).
  ~CCustInvoiceDisplay() override;

  void* GetBasedOn(short classId) override;

  // The invoice area, or the picking area with the supplier panel, to
  // match the template mode.
  virtual void ShowPanes();
  // Items after the second removed; supplier n of the picking list becomes
  // item n + 2.
  virtual void BuildSupplierPop();

  void DisplayInfo(CDBResObject* header) override;
  CQuoteObject* FindQuoteObject() override;
  void SetPagePos(long front, long back) override;
  void DoPageSwitchCommand(long command) override;
  void Show() override;
  void Hide() override;
  void Activate() override;
  void SetChanged(bool changed) override;
  void CollectData() override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void RemoveProvider(CCollaborator* provider) override;
  void UpdateMenus() override;
  void DoCommand(long command) override;
  void UpdatePaneMenus() override;
  bool DoPaneCommand(long command) override;

  // Whether the user may change the invoice (the customer file's change
  // right for invoices, asked aloud); the commands that change the stored
  // invoice ask first and change nothing when refused.
  bool MayChangeInvoice();

  // ---- What the manager, the views and the tests reach.
  CTemplInvoice* GetInvoiceManager() const;
  CInvoiceHeader* GetInvoiceHeader();
  // The loaded body, or null; never reads it.
  CInvoice* GetLoadedInvoice() const;
  CInvoiceFirstPage* GetInvoiceFirstPage() const;
  CInvTable* GetInvTable() const { return invTable; }
  CPickingTable* GetPickingTable() const { return pickingTable; }
  CPane* GetInvoiceArea() const { return invoiceArea; }
  CPane* GetPickingArea() const { return pickingArea; }
  CBroadcastPop* GetSupplierPop() const { return supplierPop; }
  C7IconButton* GetSplitBundlesButton() const { return splitButton; }
  CTEMPLFarm* GetSupplierPanel() const { return supplierPanel; }
  // Null until the first supplier-order print.
  CBinderQuote* GetPrintBinder() const { return printBinder; }
  // Made on the first supplier-order print, emptied on each.
  CBinderQuote* PreparePrintBinder();

 private:
  // The views, panels and tables, under the constructor's guard.
  void Build();
  // The supplier panel taken off the history page, where a pane that failed
  // to build would otherwise leave it.
  void DropSupplierPanel();
  // The first page's stage panel shown or hidden (nothing without one).
  void ShowStagePanel(bool show);
  bool StagePanelVisible();
  void ResetPageHoles();
  // The view takes the target; a refusal is a silent cancel.
  static void TakeTarget(CView* view);
  void StopDependingOnPickingList();

  CInvTable* invTable = nullptr;
  CPane* invoiceArea = nullptr;
  CPane* pickingArea = nullptr;
  CBroadcastPop* supplierPop = nullptr;
  C7IconButton* splitButton = nullptr;
  CPickingTable* pickingTable = nullptr;
  CBinderQuote* printBinder = nullptr;  // owned
  CTEMPLFarm* supplierPanel = nullptr;  // in the history page
  CCollaborator* pickingList = nullptr;  // depended upon while a body is loaded
};

// Gives a customer window's history page its invoice pane, which the page
// then owns. A pane that cannot be built (its resources missing) leaves the
// page listing invoices without showing them, rather than the customer's
// window not opening.
// Answers the pane, or null.
CCustInvoiceDisplay* InstallInvoicePane(CCustHistory* page);
