#pragma once
// The invoice's first page: the header's name, invoice and order numbers
// and notes, the table of the four document parts of the shown delivery
// stage (order confirmation, picking list, packing slip, invoice) with the
// dates they were produced, and, in a panel of the history page, the
// delivery-stage popup, its completed button and the stage's payment due
// date. Pointing at a document part chooses what the pane prints.

#include <string>

#include "quotes/window/CQteInvFirstPage.h"
#include "ui/tables/CTable.h"

class C7IconButton;
class CBroadcastPop;
class CCustInvoiceDisplay;
class CDateMgr;
class CInvoiceHeader;
class CInvoiceFirstPage;

// The four document parts, a row each; the pointer row is the part the
// pane prints.
class CSwitchDocTable : public CTable {
 public:
  static constexpr short kRows = 4;
  static constexpr short kInvoiceRow = 3;

  CSwitchDocTable(CView* enclosure, CInvoiceFirstPage* page);
  ~CSwitchDocTable() override;

  void* GetBasedOn(short classId) override;
  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  void DrawCell(TableCell cell, Rect* r) override;

  // The template mode a row prints with: 2, 3, 4 and 0 (the invoice).
  static short RowTemplateMode(short row);
  // The label's index in list 2073 of a part (0 to 3); 0 for any other.
  static short InvPartToIndex(short part);
  std::string GetRowLabel(short row) const;

  // Shows stage `stage`'s part dates: a date of 1 is "not produced".
  void DisplayData(CInvoiceHeader* header, short stage);
  // Stores for each part its date, or 1 when not produced.
  void CollectData(CInvoiceHeader* header, short stage);
  // Moves the pointer (-1 none) and broadcasts the move.
  void SetPtrPos(short row);
  short GetPtrPos() const { return pointerRow; }
  // The part's date as shown (1 when not produced), and setting it by hand.
  long long GetPartDate(short row) const;
  void SetPartDone(short row, bool done, long long date);
  bool IsDisplaying() const { return displaying; }

 private:
  CInvoiceFirstPage* page;  // the supervisor; not owned
  short pointerRow = -1;
  bool displaying = false;
  long long partDates[kRows] = {1, 1, 1, 1};
};

class CInvoiceFirstPage : public CQteInvFirstPage {
 public:
  static constexpr short kItemList = 1017;
  static constexpr short kInvNumberItem = 4;
  static constexpr short kOrderNumberItem = 5;
  static constexpr short kPartsItem = 6;

  explicit CInvoiceFirstPage(CCustInvoiceDisplay* display);
  ~CInvoiceFirstPage() override;

  void* GetBasedOn(short classId) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void RemoveProvider(CCollaborator* provider) override;
  void DisplayInfo() override;
  void CollectData() override;

  // Shows stage `stage` (0 none): the one left is stored first.
  void ShowStage(short stage);
  short GetShownStage() const { return shownStage; }
  // One popup item per stage ("Stage n") above the menu's own two items;
  // the shown stage selected.
  void BuildStagePop();
  void ShowStagePop(bool show);
  // After a document part printed without error: asks whether the part is
  // done, unless it already has a date in the shown stage.
  void PrintedHappily();

  CInvoiceHeader* GetInvoiceHeader();
  CCustInvoiceDisplay* GetDisplay() const { return display; }
  CSwitchDocTable* GetPartsTable() const { return partsTable; }
  CTEMPLFarm* GetStagePanel() const { return stagePanel; }
  CBroadcastPop* GetStagePopup() const { return stagePopup; }
  C7IconButton* GetCompletedButton() const { return completedButton; }
  CDateMgr* GetDueDateField() const { return dueDateField; }

 private:
  CCustInvoiceDisplay* display;  // the enclosure; not owned
  CSwitchDocTable* partsTable = nullptr;
  // The stage panel lives in the history page, beside the pane; owned by
  // the page's view tree, deleted with this page.
  CTEMPLFarm* stagePanel = nullptr;
  CBroadcastPop* stagePopup = nullptr;
  C7IconButton* completedButton = nullptr;
  CDateMgr* dueDateField = nullptr;
  CDialogText* invNumberField = nullptr;
  CDialogText* orderNumberField = nullptr;
  short shownStage = 0;
  bool guard = false;
};
