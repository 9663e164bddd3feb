#pragma once
// The editor of a tax group of references: which of the office's taxes, in
// which order, a price list, product group or product setting charges. Each
// row names one office tax by its code; a click on a row pops up the
// office's taxes to choose another. Only a group's first tax may be charged
// on a price type, so from the second row on such taxes are offered
// disabled, as are those the group already has.

#include "ui/dialogs/CDLOGExtraDir.h"
#include "ui/tables/CDragTable.h"

class CPopupMenu;
class CSalesTax;
class CSalesTaxGroupEnsam;
class CSalesTaxGroupPtrs;

// The popup of the office's taxes.
constexpr short kTaxGroupMenu = 2048;
// The dialog that edits a self-contained group, with the table in item 3.
constexpr short kEditEnsamDialog = 2007;
constexpr short kEditEnsamTableItem = 3;
// Every office tax is in the group already (string list 2060).
constexpr short kMsgGroupHasAllTaxes = 11;
// The name and rate shown for a code the office lacks (string list 2007).
constexpr short kUnknownTaxList = 2007;
constexpr short kUnknownTaxIndex = 13;
// The popup arrow of each row: small icon 200, index 2.
constexpr short kTaxGroupArrowIcons = 200;
constexpr short kTaxGroupArrowIndex = 2;

class CEditSalesTaxGroup : public CDragTable {
 public:
  // Made in `pane`, filling it, showing `group` (not owned; may be null).
  CEditSalesTaxGroup(CScrollPane* pane, CSalesTaxGroupPtrs* group);
  ~CEditSalesTaxGroup() override;

  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  void DoCommand(long command) override;
  void UpdateMenus() override;
  bool BecomeGopher(bool become) override;
  void DrawCell(TableCell cell, Rect* r) override;
  // As the base, and tells the dependents (2060).
  void SetChanged(bool changed) override;

  // Shows and edits another group (not owned; may be null).
  void SetGroup(CSalesTaxGroupPtrs* group);
  CSalesTaxGroupPtrs* GetGroup() const { return group; }
  // Replaces `target`'s references with copies of the table's, in order.
  void CollectData(CSalesTaxGroupPtrs* target);
  // Fills the popup with the office's taxes for `row` (1-based): the row's
  // own marked, those elsewhere in the group disabled and, from row 2 on,
  // those charged on a price type disabled.
  void BuildMenu(short row);
  // The popup, made on first use.
  CPopupMenu* GetMenu();
  // Gives `row` (1-based) the office tax at `item` of the menu (1-based);
  // false when that tax may not go there.
  bool ChooseTax(short row, short item);
  // Appends the first office tax the group lacks, else says none is left.
  void AddTax();

 private:
  CSalesTaxGroupPtrs* group = nullptr;  // not owned
  CPopupMenu* menu = nullptr;           // owned
};

// The dialog that edits a self-contained group through references.
class CEditEnsamDlog : public CDLOGExtraDir {
 public:
  // Shows `group` (not owned) in the table; `title` is an item of list 2006.
  CEditEnsamDlog(CSalesTaxGroupPtrs* group, short title = 0);
  CEditSalesTaxGroup* GetTable() const { return table; }

 private:
  CEditSalesTaxGroup* table = nullptr;
};

// Lets the user edit a self-contained group; the dialog's title is item
// `title` of list 2006. After OK the group holds fresh copies of the office
// taxes it names, in order, and the answer is true; Cancel, or an office tax
// gone meanwhile (failure 49), leaves the group as it was.
bool UserEditSalesTaxEnsam(CSalesTaxGroupEnsam* group, short title);

// Gives the quote pane's custom lines this dialog for their taxes; the
// application installs it once. RemoveQuoteLineTaxDialog takes it out
// again when it is the one installed.
void InstallQuoteLineTaxDialog();
void RemoveQuoteLineTaxDialog();
