#pragma once
// The mail rules page of the preferences window: the user's rules in a
// list on the left; for the selected rule its name, whether all or any of
// its conditions must hold, when it runs, whether later rules still run,
// and the tables of its conditions and actions. The page edits copies of
// the rules; OK puts them in place of the user's list.

#include "ui/tables/CObjectListEditTable.h"
#include "ui/text/CTogglePane.h"

class CEMailRule;
class CEMailRuleActionTable;
class CEMailRuleFilterTable;
class CPrefWindow;
class CScrollPane;

constexpr short kPrefEMailRulesPaneItems = 1218;

// Items of the page.
enum : short {
  kRulesListItem = 1,
  kRulesConditionPanelItem = 2,
  kRulesActionPanelItem = 3,
  kRulesNameItem = 4,
  kRulesAllAnyItem = 5,
  kRulesAnyItem = 6,
  kRulesAllItem = 7,
  kRulesOnReceivedItem = 8,
  kRulesOnSentItem = 9,
  kRulesByHandItem = 10,
  kRulesContinueItem = 11,
  kRulesConditionTableItem = 12,
  kRulesActionTableItem = 13,
  kRulesUpItem = 14,
  kRulesDownItem = 15,
};

constexpr long cmdRuleUp = 3095;
constexpr long cmdRuleDown = 3096;
// A new rule's name (list 128).
constexpr short kNewRuleNameList = 128;
constexpr short kNewRuleNameIndex = 5;

// The rule list. It owns the copies of the rules it shows.
class CEMailRulesTable : public CObjectListEditTable {
 public:
  CEMailRulesTable(CScrollPane* scrollPane, CTogglePane* page);
  ~CEMailRulesTable() override;

  void DrawCell(TableCell cell, Rect* r) override;
  bool CollectData() override;
  void DisplayData() override;
  CDBObject* NewObject() override;
  // Before the selected rule; at the end without one.
  void AddNewObject(CDBObject* obj) override;

  // Swaps the selected rule with the one above (or below) and selects it
  // in its new place; nothing at the ends or without a selection.
  void MoveSelection(bool up);
  CEMailRule* SelectedRule();
  // 1-based; 0 for none.
  short SelectedRow();

  CEMailRuleFilterTable* GetFilterTable() const { return filterTable; }
  CEMailRuleActionTable* GetActionTable() const { return actionTable; }

 private:
  CTogglePane* page;  // not owned: the supervisor
  CEMailRuleFilterTable* filterTable = nullptr;  // views of the page
  CEMailRuleActionTable* actionTable = nullptr;
};

class CPrefEMailRulesPane : public CTogglePane {
 public:
  explicit CPrefEMailRulesPane(CPrefWindow* window);

  // 3095 and 3096 move the selected rule.
  void DoCommand(long command) override;
  void CollectData() override;

  CEMailRulesTable* GetRulesTable() const { return rulesTable; }

 private:
  CEMailRulesTable* rulesTable = nullptr;  // a view of the page
};
