#pragma once
// What the quote pane and the invoice pane share under the history list:
// the header shown and the body that belongs to it (read only when the user
// leaves the first page, prints or exports), the switch between the first
// page and the pane's other views on the history page's switcher, the
// totals and profit tables, the header's row kept up to date, the export of
// the lines, and the pane's print-template manager, which the pane owns.

#include "contacts/window/CCustInfoPane.h"

class CBinderQuote;
class CCustHistory;
class CPane;
class CProfitTable;
class CQteInvFirstPage;
class CQuoteHeader;
class CQuoteObject;
class CScrollPane;
class CTemplQuote;
class CTotalTable;
class CView;

constexpr short kClassCCustQuoteInvBase = 9180;

// Menus and history-button icons of the two panes.
constexpr short kQuotePaneMenu = 109;
constexpr short kQuotePaneIcon = 1031;
constexpr short kInvoicePaneMenu = 19;
constexpr short kInvoicePaneIcon = 1030;

// The history button's place on the history page (unscaled).
constexpr long kHistButtonH = 197;
constexpr long kHistButtonV = 1;
constexpr long kHistButtonWidth = 79;
constexpr long kHistButtonHeight = 18;

// Messages and questions of the panes (list, item).
constexpr short kQuotePaneStrings = 2073;
constexpr short kExportAllStagesItem = 73;
constexpr short kExportAllStagesYes = 59;
constexpr short kExportAllStagesNo = 76;
constexpr short kNoBodyItem = 39;  // of the data-error list 2001

// The export dialog's string list, field count, titles and kinds.
constexpr short kExportLineStrings = 2074;
constexpr short kExportLineFields = 17;
constexpr short kExportQuoteTitle = 29;
constexpr short kExportQuoteKind = 8;
constexpr short kExportInvoiceTitle = 30;
constexpr short kExportInvoiceKind = 9;

class CCustQuoteInvBase : public CCustInfoPane {
 public:
  // `manager` is made by the derived pane just before and owned from now
  // on. The quote pane passes its menu and icon, the invoice pane its own.
  CCustQuoteInvBase(CPane* page, CCustHistory* history, CTemplQuote* manager, long menuID, short iconID);
  // The totals table's open editor goes first, then the manager is
  // deactivated, the menu taken out and the manager deleted.
  ~CCustQuoteInvBase() override;

  void* GetBasedOn(short classId) override;

  // ---- In the order the derived panes override them.
  virtual CQuoteHeader* GetCurrentHeader();
  // The body, read when needed; failure 39 (list 2001) without one.
  virtual CQuoteObject* GetQuoteObjFail();
  // Looks the body up and keeps it; null without a header or body.
  virtual CQuoteObject* FindQuoteObject();
  // Shows the view at the switcher's extra-page numbers (−1 for none).
  virtual void SetPagePos(long front, long back) = 0;
  // The totals and profit tables, each in a hidden scroll pane of `area`.
  virtual void MakeOtherTables(CView* area, unsigned char isQuote);
  // The delimited export of the body's lines, through the export runner.
  virtual void DoExport();
  // The pane's own menu, for the history page to offer and answer while
  // the focus is elsewhere on the page (the history table): they neither
  // pass anything on to a supervisor nor reach the template manager.
  virtual void UpdatePaneMenus() {}
  virtual bool DoPaneCommand(long /*command*/) { return false; }
  virtual long GetPageNum();
  // A scripting range failure outside 1 to the switcher's maximum; else as
  // if the user had chosen the page.
  virtual void SetPageNum(long n);
  virtual CBinderQuote* GetBinder();

  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  // A header or body destroyed while shown is forgotten.
  void RemoveProvider(CCollaborator* provider) override;
  void SetChanged(bool changed) override;
  void Show() override;
  void Hide() override;
  void Activate() override;
  void Deactivate() override;
  void CollectData() override;
  void BuildAfterActivate() override;
  void RemoveMenus() override;
  void AddMenus() override;
  void DoPageSwitchCommand(long command) override;
  // Null, a quote header or an invoice header; anything else, or the
  // header already shown, changes nothing.
  void DisplayInfo(CDBResObject* header) override;

  // Whether the delimited export of the lines can run (an export runner is
  // installed); the commands that reach DoExport are enabled only then.
  static bool CanExportLines();

  // ---- What the views, the manager and the tests reach.
  CTemplQuote* GetTemplateManager() const { return manager; }
  CQteInvFirstPage* GetFirstPage() const { return firstPage; }
  CPane* GetPageArea() const { return pageArea; }
  CTotalTable* GetTotalTable() const { return totalTable; }
  CProfitTable* GetProfitTable() const { return profitTable; }
  CScrollPane* GetTotalsScrollPane() const { return totalsScroll; }
  CScrollPane* GetProfitScrollPane() const { return profitScroll; }
  CScrollPane* GetMainScrollPane() const { return mainScroll; }
  CHistoryMenuButton* GetHistoryMenuButton() const { return histButton; }
  // The loaded body, or null; never reads it.
  CQuoteObject* GetLoadedBody() const { return body; }

 protected:
  CScrollPane* profitScroll = nullptr;
  CScrollPane* mainScroll = nullptr;
  CScrollPane* totalsScroll = nullptr;
  CTotalTable* totalTable = nullptr;
  CProfitTable* profitTable = nullptr;
  CHistoryMenuButton* histButton = nullptr;
  CQteInvFirstPage* firstPage = nullptr;  // made by the derived pane
  CPane* pageArea = nullptr;
  CTemplQuote* manager = nullptr;  // owned
  CQuoteHeader* header = nullptr;  // depended upon; not owned
  CQuoteObject* body = nullptr;    // depended upon; the customer holds it
};
