#pragma once
// The editor of a list of complete sales taxes (name, code, rate and what
// the tax is charged on): a table of the taxes and the fields of the
// selected one. The preferences' price page uses it on a copy of the
// office's tax list. The table keeps the row being edited "current" and
// stores its fields into its tax whenever another row is chosen; a code
// that another tax of the list already has keeps the user on the row.

#include "ui/controls/CTEMPLFarm.h"
#include "ui/tables/CDragTable.h"

class CBroadcastPop;
class CObjectList;
class CSalesTax;

constexpr short kEditSalesTaxTemplate = 2004;
// Broadcast by the editor whenever its list changes.
constexpr long kSalesTaxesChanged = 2060;
// The editor's items.
enum : short {
  kTaxItemTable = 1,
  kTaxItemName = 2,
  kTaxItemCode = 3,
  kTaxItemRate = 4,
  kTaxItemBasedGroup = 5,
  kTaxItemOnNet = 6,
  kTaxItemCompound = 7,
  kTaxItemOnPriceType = 8,
  kTaxItemPriceTypePop = 9,
};
// The refusal of a code another tax has (string list 2060).
constexpr short kTaxMessages = 2060;
constexpr short kMsgDuplicateTaxCode = 12;
// Edit-menu object kind of taxes (string list 2015).
constexpr short kKindSalesTax = 28;

// A table of a modal window enables the Edit menu while it is the target
// and disables it when it stops being it; other windows keep their menus.
void FollowEditMenuWhenModal(CPane* table, bool become);

class CAllSalesTaxListTable : public CDragTable {
 public:
  // `fields` is the pane whose items 2 to 9 the table drives.
  CAllSalesTaxListTable(CScrollPane* pane, CView* fields, CObjectList* taxes);
  ~CAllSalesTaxListTable() override;

  void DoCommand(long command) override;
  void UpdateMenus() override;
  bool BecomeGopher(bool become) override;
  void SelectRect(TableRange* cells, bool extend, bool redraw) override;
  void DeselectRect(TableRange* cells, bool redraw) override;
  void DrawCell(TableCell cell, Rect* r) override;

  // Stores the current row's fields into its tax and makes `row` (1-based,
  // 0 for none) current; nothing when the fields do not validate, when the
  // table is busy, or when the row is current already unless `force`.
  void SetCurrentAllTax(short row, bool force);
  // The fields into the current row's tax.
  void CollectData();
  // With a current row: its code must differ from every other tax's.
  bool Validate() override;
  // Fills the price-type popup, selecting the current based-on type.
  void BuildPop();
  // The price types the popup offers; null for the office's.
  void SetPriceTypesList(CObjectList* types);
  // A price type of that list took another id: taxes charged on it follow.
  void RenumberPriceType(long oldID, long newID);

  short GetCurrentRow() const { return currentRow; }
  long GetBasedOnType() const { return basedOnType; }
  void SetBasedOnType(long type) { basedOnType = type; }
  CObjectList* GetPriceTypes();
  CSalesTax* CurrentTax();
  // While the table fills the fields itself, their notices are no edits.
  bool IsBusy() const { return busy; }
  void ShowPriceTypePop(bool show);

 private:
  void ShowFields(bool show);
  void KeepCurrentRow();
  void NewTax();
  void ClearTax();

  CView* fields;  // not owned
  short currentRow = 0;
  bool busy = false;
  CObjectList* priceTypes = nullptr;  // not owned
  long basedOnType = 0;
};

class CEditSalesTaxEnsam : public CTEMPLFarm {
 public:
  // Made in `enclosure`, filling it, on `taxes` (not owned).
  CEditSalesTaxEnsam(CPane* enclosure, CObjectList* taxes);
  ~CEditSalesTaxEnsam() override = default;

  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void SetChanged(bool changed) override;
  void UpdateMenus() override;
  void DoCommand(long command) override;

  // Stores the current row's fields, then replaces `list`'s contents with
  // copies of the table's taxes in table order.
  void CollectData(CObjectList* list);
  CAllSalesTaxListTable* GetTable() const { return table; }

 private:
  bool TargetIsAField();

  CAllSalesTaxListTable* table = nullptr;
  bool choosing = false;  // stops the price-type popup's echo
};
