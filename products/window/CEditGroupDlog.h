#pragma once
// The dialog in which the user edits a product group of a price list: its
// name and icon, per price type whether the group keeps the list's margin
// and account code or has its own, its own sales taxes, and its quantity
// price breaks. The dialog works on a working group of its own; OK moves
// what the user chose into the shared edit's copy, which the base saves.
// Settings that say nothing beyond the price list are dropped then, so a
// group edited without a change keeps no settings.

#include <memory>

#include "documents/shared/CModalSharedEdit.h"

class CBroadcastPop;
class CEditSalesTaxGroup;
class CPriceBreaksTable;
class CPriceIconPane;
class CPriceList;
class CProdGroup;
class CSalesTaxGroupPtrs;
class CView;

class CEditGroupDlog : public CModalSharedEdit {
 public:
  static constexpr short kDialogID = 1057;
  static constexpr long kNameItem = 3;
  static constexpr long kIconItem = 4;
  static constexpr long kTypesItem = 5;
  static constexpr long kMarginPopItem = 6;
  static constexpr long kMarginItem = 7;
  static constexpr long kAccountPopItem = 8;
  static constexpr long kAccountItem = 9;
  static constexpr long kTaxesItem = 10;
  static constexpr long kBreaksItem = 11;
  static constexpr long kTypesLabelItem = 15;
  // The two choices of the margin and account popups.
  static constexpr short kAsPriceList = 1;
  static constexpr short kOwnValue = 2;

  // Edits `group` (not taken) of `list`.
  CEditGroupDlog(CPriceList* list, CProdGroup* group);
  ~CEditGroupDlog() override;

  // The working group gets a setting for every price type of the list it
  // lacks (the list's values) and loses those of types the list no longer
  // has; the price-type popup shows the type to edit.
  void BuildPop();
  // Shows the working group's values for a price type.
  void DisplaySetting(long type);
  // Takes the shown values of a price type into the working group.
  void CollectSetting(long type);
  void CollectData() override;
  void DoCommand(long command) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;

  // A group never stored: OK adds this group itself (not taken) to the
  // list instead of saving a copy.
  void SetNewGroup(CProdGroup* made) { newGroup = made; }

  CView* Item(long id);
  long GetCurrentType() const { return currentType; }
  CProdGroup* GetWorkingGroup() const { return working.get(); }
  CEditSalesTaxGroup* GetTaxEditor() const { return taxEditor; }
  CPriceBreaksTable* GetBreaksTable() const { return breaksTable; }
  CPriceIconPane* GetIconPane() const { return iconPane; }

 private:
  CBroadcastPop* Popup(long id);
  short PopupChoice(long id);
  void SetPopupChoice(long id, short item);
  void ShowMarginChoice(bool own);
  void ShowAccountChoice(bool own);
  // The price type id at a position of the price-type popup, and back.
  long TypeAtItem(short item);
  short ItemOfType(long type);
  // The rights of costs and margins (4003).
  bool MaySeeMargins();
  bool MayChangeMargins();
  // The working group's name, icon, settings and breaks into `target`.
  void TakeInto(CProdGroup* target);

  CPriceList* priceList;  // not owned
  CProdGroup* newGroup = nullptr;  // not owned: the caller's, when never stored
  std::unique_ptr<CProdGroup> working;
  std::unique_ptr<CSalesTaxGroupPtrs> shownTaxes;
  CEditSalesTaxGroup* taxEditor = nullptr;    // a pane of item 10
  CPriceBreaksTable* breaksTable = nullptr;   // a pane of item 11
  CPriceIconPane* iconPane = nullptr;         // a pane of item 4
  long currentType = 0;
  long pendingIconID = 0;
  double shownMargin = 0;  // the margin field's value as DisplaySetting left it
  bool opening = true;
  bool settingControls = false;
};

// Runs the dialog on a group of the list and answers the command that ended
// it, 100 for OK. A group never stored (a new one) is added itself to the
// list on OK, which then owns it; else it stays the caller's.
long RunEditGroupDlog(CPriceList* list, CProdGroup* group);
