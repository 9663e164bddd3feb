#pragma once
// The history page of the customer window: the customer's quotes,
// invoices, memos, e-mails and linked documents in one table, open work
// first (oldest first), finished work after it (newest first). Selecting a
// row shows the record's detail pane under the list. The page rebuilds its
// list from the customer, follows the customer's lists as records come and
// go, and removes records from the history and the customer.

#include <vector>

#include "contacts/window/CCustPane.h"
#include "framework/core/CString.h"

class C7IconButton;
class CCustInfoPane;
class CDBObject;
class CDBResObject;
class CDragCats;
class CHistObject;
class CHistoryTable;
class CLinkDocsInfo;
class CObjectList;
class CPageSwitcher;
class CScrollPane;

constexpr short kClassCCustHistory = 9130;

// The item list of the page, its unscaled size, and its views.
constexpr short kCustHistoryItems = 1012;
constexpr long kCustHistoryWidth = 290;
constexpr long kCustHistoryHeight = 405;
enum : short {
  kHistoryScrollItem = 1,
  kHistorySummaryItem = 4,
};

// The record kinds a history lists, by class tag.
enum : unsigned short {
  kHistKindQuote = 83,
  kHistKindInvoice = 84,
  kHistKindMemo = 77,
  kHistKindLink = 71,
  kHistKindEMail = 16723,
};

// The privilege of each kind, whose see, change and delete rights guard its
// records.
constexpr long kHistPrivMemos = 2002;
constexpr long kHistPrivQuotes = 2003;
constexpr long kHistPrivInvoices = 2004;
constexpr long kHistPrivLinks = 2005;
constexpr long kHistPrivEMails = 2006;
// The privilege of a kind; 0 for a record no history lists.
long HistPrivilegeOf(unsigned short kind);

// The sort keys of one record: open work first, oldest first; finished
// work newest first; equal dates by name.
struct HistSortKey {
  bool done = false;
  long long date = 0;
  CString name;
};
HistSortKey GetSortData(CDBResObject* object);
// Negative when `a` lists before `b`.
long CompareHistSortKeys(const HistSortKey& a, const HistSortKey& b);

class CCustHistory : public CCustPane {
 public:
  // The window's history page: builds its list at once.
  explicit CCustHistory(CToggleWind* window);
  // The history inside another page (the address page's split layout); its
  // owner builds the list once the document has a customer.
  explicit CCustHistory(CPane* templatePane);
  ~CCustHistory() override;

  void* GetBasedOn(short classId) override;
  void RemoveProvider(CCollaborator* provider) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void SetChanged(bool changed) override;
  void DoCommand(long command) override;
  void UpdateMenus() override;
  bool BecomeGopher(bool become) override;
  void Show() override;
  void Hide() override;
  void Activate() override;
  void Deactivate() override;
  void ChangeSize(Rect* delta, bool redraw) override;
  void DisplayData() override;
  void CollectData() override;

  // ---- The customer.
  void DependUponCustomer(CCustomer* customer);
  // Shows nothing and forgets the built list first: no row is left that
  // names one of the customer's records.
  void CancelCustomerDependency();

  // ---- The list.
  void BuildDisplayList();
  bool ShouldAdd(CDBResObject* object);
  CHistObject* CheckToAddDisplay(CDBResObject* object);
  void CheckToRemoveDisplay(CDBObject* object);
  void DeleteLine(CHistObject* row);
  void SortObjects(unsigned char scroll);
  CHistObject* FindLineForObject(CDBObject* object);
  // 0-based, or -1 without a row.
  long CustObjectOffset(CDBResObject* object);
  // 1-based; null out of range.
  CDBResObject* NthCustObject(long n);
  long NumCustObjects();
  void RefreshObjectCell(CDBResObject* object, short column);
  void ResizeLine(CHistObject* row, unsigned char refresh);
  void CheckSummaryButtonState();
  bool UsingQuoteOrInvoice(CDBResObject* body);

  // ---- Selection and panes.
  void SetObject(CDBResObject* object, unsigned char force, unsigned char select);
  CDBResObject* GetShownObject() const { return shownObject; }
  // The detail pane shown (null for none and for the linked-documents pane).
  CCustInfoPane* GetCurrentPane() const;
  bool IsLinkPaneCurrent() const;
  // The detail pane of a kind (quote, invoice, memo or e-mail); the page
  // owns it from now on and shows records of that kind in it.
  void InstallDetailPane(unsigned short kind, CCustInfoPane* pane);
  void ResizeListField(unsigned char full, unsigned char setHeight);
  bool PaneValidate();
  short GetDisplayedMenuID();

  // ---- Records and commands.
  void RemoveObjectFromCust(CDBResObject* object, unsigned char remove);
  // The table's Clear of one row, after its confirmation.
  bool DoObjectClear(CDBObject* row);
  void AddObjectMenu();
  void AddMenus();
  void RemoveMenus();
  bool DragIsValid(Point where, CDragCats* task);
  void DragNotValid(CDragCats* task);
  // The record file's work holds rebuilding and automatic selection.
  void HoldRebuilding(bool hold) { busy = hold; }

  // ---- Filters (the filter dialog sets them; 0 means none).
  void SetKindShown(unsigned short kind, bool shown);
  bool GetKindShown(unsigned short kind) const;
  void SetSalespersonFilter(unsigned long user) { salespersonFilter = user; }
  void SetAddressFilter(long addressID) { addressFilter = addressID; }
  // `to` is the start of the last day; 0 switches the date test off.
  void SetDateRange(long long from, long long to) {
    dateFrom = from;
    dateTo = to;
  }
  unsigned long GetSalespersonFilter() const { return salespersonFilter; }
  long GetAddressFilter() const { return addressFilter; }
  long long GetDateFrom() const { return dateFrom; }
  long long GetDateTo() const { return dateTo; }
  // Whether the page lives on the address page (its split layout).
  bool IsOnAddressPage() const { return onAddressPage; }
  bool IsObjectMenuInstalled() const { return objectMenuInstalled; }

  CHistoryTable* GetTable() const { return table; }
  CObjectList* GetDisplayList() const { return displayList; }
  CPageSwitcher* GetPageSwitcher() const { return pageSwitcher; }
  CLinkDocsInfo* GetLinkPane() const { return linkPane; }
  C7IconButton* GetSummaryButton() const;
  CScrollPane* GetListScrollPane() const;
  // Whether the keyboard focus is this page or a view inside it.
  bool FocusInside();
  bool IsBuilt() const { return built; }
  bool IsBusy() const { return busy; }

 private:
  enum class Slot { kNone, kQuote, kInvoice, kMemo, kEMail, kLink };

  void CommonSetup();
  Slot SlotFor(CDBResObject* object);
  CPane* PaneOf(Slot slot);
  void EmptyPane(Slot slot);
  void HideAllPanes();
  void ToggleAllRows(bool open);
  // The row at its table index (0-based), without looking it up.
  void ResizeRow(CHistObject* row, long index, unsigned char refresh);
  // The shown record is going: the pane lets go of it before it is gone.
  // `destroyed`: the record is being destroyed, so the pane hears it is
  // gone before it is emptied (emptying would otherwise reach the record).
  void DropShownObject(bool destroyed);
  void ListenTo(CCollaborator* array);
  // Every row deleted at once, the table told once.
  void DropAllRows();

  // Turning the shown quote into an invoice (2075) and back (2110).
  void DoQuoteToInvoice();
  void DoInvoiceToQuote();
  // Printing with the profit table offered (9, 2510), and the shown quote or
  // invoice sent through a translator (2601-2699).
  void DoPrintHistory(long command);
  void DoTranslatorExport(long command);
  // A command the page keeps no part of: the current quote or invoice
  // pane's template manager, the memo pane, then up the chain.
  void PassCommandOn(long command);

  // New (2000, 2247): the command of the one kind shown, else the kind the
  // user picks; 0 for none.
  long ChooseNewCommand();
  void DoNewObject(long command);
  // The filter dialog (2875) and showing everything again (3076).
  void RunFilter();
  void ShowEverything();
  void DoHelp();
  void ReadKindSwitches();
  // Takes the object menu off the New item; nothing when it is not there.
  void RemoveObjectMenu();

  CObjectList* displayList = nullptr;  // owns the rows
  CHistoryTable* table = nullptr;
  CPageSwitcher* pageSwitcher = nullptr;
  CLinkDocsInfo* linkPane = nullptr;
  // The quote, invoice, memo and e-mail panes come with their own classes.
  CCustInfoPane* quotePane = nullptr;
  CCustInfoPane* invoicePane = nullptr;
  CCustInfoPane* memoPane = nullptr;
  CCustInfoPane* emailPane = nullptr;
  Slot current = Slot::kNone;
  CDBResObject* shownObject = nullptr;  // depended upon while shown
  // The arrays of the customer's five lists the page hears.
  std::vector<CCollaborator*> customerArrays;

  bool showQuotes = false;
  bool showInvoices = false;
  bool showMemos = false;
  bool showLinks = false;
  bool showEMails = false;
  bool seeNobodysEMails = false;
  bool seeOthersEMails = false;
  unsigned long salespersonFilter = 0;
  long addressFilter = 0;
  long long dateFrom = 0;
  long long dateTo = 0;

  bool busy = false;
  // Set while the page selects the shown record's row itself.
  bool showing = false;
  bool built = false;
  bool objectMenuInstalled = false;
  bool paneMenusInstalled = false;
  bool onAddressPage = false;
};
