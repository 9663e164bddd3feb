#pragma once
// The two row tables of the mail rules page: the conditions and the actions
// of the selected rule, one row pane each. A row is a few popups and text
// fields whose visible controls follow the kind chosen in its first popup;
// it edits a copy of its condition or action of its own, and the table
// rebuilds the rule's list from copies of its rows when it collects, so
// rows and rule never share an object.
//
// The popup menus of the rows are shared by all rows of a table: the table
// adds them to the menu bar (outside the bar) and fills them when it is
// made, and removes them when it goes.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/CPtrArray.h"
#include "prefs/CEMailRule.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/tables/CSelectTable.h"

class CDialogTextFix;
class CScrollPane;

// The rows' menus.
enum : short {
  kRuleFilterKindMenu = 2102,
  kRuleMatchMenu = 2035,
  kRuleAccountMenu = 2088,
  kRuleYesNoMenu = 2106,
  kRulePropertyMenu = 110,
  kRuleActionKindMenu = 2103,
  kRuleFolderMenu = 2104,
  kRuleSoundMenu = 2037,
  kRuleReplyMenu = 2105,
  kRuleLabelMenu = 1002,
};
// The names of the condition and action kinds, in menu order.
constexpr short kRuleFilterKindNames = 2153;
constexpr short kRuleActionKindNames = 2154;
// The yes/no values a "linked to a contact" condition stores (list 2007).
constexpr short kRuleYesNoTexts = 2007;
constexpr short kRuleYesIndex = 59;
constexpr short kRuleNoIndex = 60;
// The sound menu's items kept above the sounds: no sound and a line.
constexpr short kRuleSoundFixedItems = 2;

// Condition kinds by their menu item.
enum : short {
  kFilterKindCustomHeader = 9,
  kFilterKindAccount = 10,
  kFilterKindLinked = 11,
  kFilterKindProperty = 12,
};
// Action kinds by their menu item.
enum : short {
  kActionKindMove = 1,
  kActionKindCopy = 2,
  kActionKindDelete = 3,
  kActionKindReply = 4,
  kActionKindForward = 5,
  kActionKindSound = 6,
  kActionKindRead = 7,
  kActionKindLabel = 8,
};
// The only match modes (equal, not equal) of kinds 10 and 11.
constexpr unsigned char kMatchEqual = 2;
constexpr unsigned char kMatchNotEqual = 7;
constexpr short kMatchModes = 10;

// Rows follow each other every 23 units; each row pane is 19 high, 2 in
// from the table's left and 2 down from its place.
constexpr short kRuleRowStep = 23;
constexpr short kRuleRowHeight = 19;
constexpr short kRuleRowInset = 2;

class CEMailRuleItemTable : public CSelectTable {
 public:
  CEMailRuleItemTable(CScrollPane* scrollPane, CBureaucrat* page);
  ~CEMailRuleItemTable() override;

  // 2000 adds a new row at the end, 21 deletes the selected row.
  void DoCommand(long command) override;
  void DrawCell(TableCell cell, Rect* r) override;
  void Hilite(TableRange* cells, bool on) override;

  // Selects the row of the pane.
  virtual void SelectPane(CPane* pane);
  // Collects the rows into the rule shown so far, then shows `rule` (null
  // for none).
  virtual void DisplayRule(CEMailRule* rule);
  // The rule's list rebuilt from copies of the rows, in row order.
  virtual void CollectData() = 0;
  // Rows made afresh from the rule.
  virtual void DisplayData() = 0;
  // A row with a new default condition or action at `position` (unscaled).
  virtual CPane* MakeNewPane(long position) = 0;

  long CountRows() { return rowPanes->GetNumItems(); }
  // 1-based; null outside.
  CPane* NthRow(long n) { return n >= 1 && n <= CountRows() ? rowPanes->NthItem(n) : nullptr; }
  CEMailRule* GetRule() const { return rule; }
  // The row width a row pane takes: the table's less 4, unscaled.
  long RowWidth();

 protected:
  // The menu joins the bar's table (outside the bar) for as long as the
  // table lives.
  void UseMenu(short menuID, bool dimNone = true);
  void DeleteRows();
  // Where the next row goes: below the last one, unscaled.
  long NextRowPosition() { return CountRows() * kRuleRowStep; }
  void AppendRow(CPane* row);
  // Rows made afresh for copies of the items (none without a rule).
  void ShowRows(CObjectList* items, const std::function<CPane*(CDBObject* copy, long position)>& makeRow);
  // Copies of the rows' objects in row order, for the rule to take.
  std::vector<CDBObject*> RowCopies();
  // The condition or action a row edits.
  virtual CDBObject* RowItem(CPane* row) = 0;

  std::unique_ptr<CPtrArray<CPane>> rowPanes = std::make_unique<CPtrArray<CPane>>(4);
  CEMailRule* rule = nullptr;  // not owned: the rule list's
  std::vector<short> usedMenus;
};

class CEMailRuleFilterTable : public CEMailRuleItemTable {
 public:
  CEMailRuleFilterTable(CScrollPane* scrollPane, CBureaucrat* page);
  ~CEMailRuleFilterTable() override;

  void CollectData() override;
  void DisplayData() override;
  CPane* MakeNewPane(long position) override;

 protected:
  CDBObject* RowItem(CPane* row) override;

 private:
  std::string propertyMenuTitle;
};

class CEMailRuleActionTable : public CEMailRuleItemTable {
 public:
  CEMailRuleActionTable(CScrollPane* scrollPane, CBureaucrat* page);

  void CollectData() override;
  void DisplayData() override;
  CPane* MakeNewPane(long position) override;

 protected:
  CDBObject* RowItem(CPane* row) override;
};

// The base of both rows: a clickable pane of the table's width that takes
// the focus and the selection when clicked, and keeps choices of its
// popups' position-numbered items to itself.
class CRuleRow : public CPane {
 public:
  CRuleRow(CEMailRuleItemTable* table, long position);

  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  // Menu items without a command of their own answer to their place; a
  // choice of one means nothing beyond the popup's notice.
  void DoCommand(long command) override;

  virtual void LayoutFields() = 0;

 protected:
  CBroadcastPop* MakePopup(short menuID, long width, long h);
  CDialogTextFix* MakeText(long width, long h);
  // Places the view at `h` (unscaled) from the row's left, at its kind's
  // height; and views one after the other from `h`, 5 units apart,
  // answering where the next would go.
  static void PlaceAt(CPane* view, long h);
  static long PlaceInRow(const std::vector<CPane*>& views, long h);
  static short ChosenItem(CBroadcastPop* popup);
  // The popup shows `item` without its notice being taken for the user's.
  void ShowItem(CBroadcastPop* popup, short item);

  CEMailRuleItemTable* table;  // not owned: the enclosure
  bool displaying = false;
};

class CFilterRow : public CRuleRow {
 public:
  CFilterRow(CEMailRuleItemTable* table, long position);
  // Takes the condition.
  CFilterRow(CEMailRuleItemTable* table, long position, CEMailRuleFilter* filter);
  ~CFilterRow() override;

  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void LayoutFields() override;
  void DisplayData();
  // Match modes other than 2 and 7 are disabled when restricted; a popup
  // that shows a disabled mode then shows the first enabled one.
  void SetMatchOptions(bool restricted);
  // Whether the row's kind offers only modes 2 and 7.
  bool MatchRestricted();

  CEMailRuleFilter* GetFilter() const { return filter.get(); }
  CBroadcastPop* GetKindPopup() const { return kindPopup; }
  CBroadcastPop* GetMatchPopup() const { return matchPopup; }
  CBroadcastPop* GetAccountPopup() const { return accountPopup; }
  CBroadcastPop* GetYesNoPopup() const { return yesNoPopup; }
  CBroadcastPop* GetPropertyPopup() const { return propertyPopup; }
  CDialogTextFix* GetHeaderText() const { return headerText; }
  CDialogTextFix* GetValueText() const { return valueText; }

 private:
  void Build();
  // The 1-based place of the condition's account among the user's
  // accounts, -1 for none; and the reverse, an unknown place giving the
  // first (default) account.
  long GetAccountIndex();
  void SetAccountIndex(long index);
  void ChooseMatch(unsigned char mode);

  std::unique_ptr<CEMailRuleFilter> filter;
  CBroadcastPop* kindPopup = nullptr;
  CBroadcastPop* matchPopup = nullptr;
  CBroadcastPop* accountPopup = nullptr;
  CBroadcastPop* yesNoPopup = nullptr;
  CBroadcastPop* propertyPopup = nullptr;
  CDialogTextFix* headerText = nullptr;
  CDialogTextFix* valueText = nullptr;
};

class CActionRow : public CRuleRow {
 public:
  CActionRow(CEMailRuleItemTable* table, long position);
  // Takes the action.
  CActionRow(CEMailRuleItemTable* table, long position, CEMailRuleAction* action);
  ~CActionRow() override;

  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void LayoutFields() override;
  void DisplayData();

  CEMailRuleAction* GetAction() const { return action.get(); }
  CBroadcastPop* GetKindPopup() const { return kindPopup; }
  CBroadcastPop* GetSoundPopup() const { return soundPopup; }
  CBroadcastPop* GetFolderPopup() const { return folderPopup; }
  CBroadcastPop* GetReplyPopup() const { return replyPopup; }
  CBroadcastPop* GetLabelPopup() const { return labelPopup; }
  CDialogTextFix* GetAddressText() const { return addressText; }

 private:
  void Build();
  // The folder popup's item of the stored location (its display index),
  // -1 for none; and the location of an item, 0 for none.
  long GetEMailFolderIndex();
  void SetEMailFolderIndex(long item);

  std::unique_ptr<CEMailRuleAction> action;
  CBroadcastPop* kindPopup = nullptr;
  CBroadcastPop* soundPopup = nullptr;
  CBroadcastPop* folderPopup = nullptr;
  CBroadcastPop* replyPopup = nullptr;
  CBroadcastPop* labelPopup = nullptr;
  CDialogTextFix* addressText = nullptr;
};
