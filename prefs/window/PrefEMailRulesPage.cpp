/*
 * Lets the user edit copies of the mail rules and stores them in the preferences when the page is
 * collected. The table holds the copies: DisplayData puts the selected rule into the page's fields
 * and the two row tables, and CollectData brings them back into the same rule. Moving and
 * inserting deselect first, so that edits land in their rule before the order changes. The page
 * itself creates the table, passes it the two move commands and builds the stored list.
 */
#include "prefs/window/PrefEMailRulesPage.h"

#include <string>

#include "framework/core/GUIScale.h"
#include "framework/views/CControl.h"
#include "framework/views/CScrollPane.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/resources/Resources.h"
#include "prefs/CEMailRule.h"
#include "prefs/CUserPrefs.h"
#include "prefs/window/CPrefsDoc.h"
#include "prefs/window/EMailRuleRows.h"
#include "ui/controls/CButton.h"
#include "ui/controls/CDip.h"
#include "ui/controls/CRadioGroupPane.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/dialogs/DialogFields.h"

namespace rulespage {

constexpr short kRuleFont = 3;
constexpr short kRuleFontSize = 9;
constexpr short kRuleNameInset = 2;
constexpr short kRuleBaseline = 3;

// CollectData and DisplayData both walk this table, so a switch added here is saved and shown
// alike.
constexpr struct {
  short item;
  unsigned char bit;
} kRuleSwitches[] = {
    {kRulesOnReceivedItem, kRuleOnReceived},
    {kRulesOnSentItem, kRuleOnSent},
    {kRulesByHandItem, kRuleByHand},
    {kRulesContinueItem, kRuleContinue},
};

CControl* ControlOf(CView* view) { return dynamic_cast<CControl*>(view); }

// A button made clickable or not; a window in the background shows the
// change when it next draws.
void SetButtonClickable(CView* view, bool clickable) {
  auto* button = dynamic_cast<CButton*>(view);
  if (!button) return;
  CView* window = button->GetWindow();
  if (window && window->IsActive())
    button->SetActive(clickable);
  else
    button->SetActiveQuietly(clickable);
}

void ShowView(CView* view, bool show) {
  if (!view || view->IsVisible() == show) return;
  if (show)
    view->Show();
  else
    view->Hide();
}

// Whether the current target lies in `window`.
bool TargetInWindow(CView* window) {
  auto* target = dynamic_cast<CPane*>(gGopher);
  return window && target && target->GetWindow() == window;
}

}  // namespace rulespage

// ---- The rule list

CEMailRulesTable::CEMailRulesTable(CScrollPane* scrollPane, CTogglePane* page)
    : CObjectListEditTable(scrollPane, dynamic_cast<CPane*>(scrollPane->GetEnclosure())), page(page) {
  IBureaucrat(page);
  LongRect frame;
  GetFrame(&frame);
  SetColWidth(0, short(frame.right - frame.left));
  // Both row tables must exist before DisplayData below, which hands them the rule to show.
  if (auto* scroll = dynamic_cast<CScrollPane*>(page->FindMyViewByID(kRulesConditionTableItem)))
    filterTable = new CEMailRuleFilterTable(scroll, page);
  if (auto* scroll = dynamic_cast<CScrollPane*>(page->FindMyViewByID(kRulesActionTableItem)))
    actionTable = new CEMailRuleActionTable(scroll, page);
  for (short item : {kRulesAllAnyItem, kRulesConditionPanelItem, kRulesActionPanelItem})
    if (auto* pane = dynamic_cast<CPane*>(page->FindMyViewByID(item))) pane->AppendEnvirons(new CDialogEnvirons);
  // Only copies enter the table's list, so the user's own rules stay as they are until the page
  // collects. List items count from 1.
  if (CObjectList* rules = gUserPrefs ? gUserPrefs->GetEMailRuleList() : nullptr)
    for (long i = 1; i <= rules->GetNumItems(); ++i)
      if (auto* rule = dynamic_cast<CEMailRule*>(rules->NthItem(i))) objectList->Append(rule->Copy());
  DisplayData();
}

// The row tables, views of the page, may be gone already: they hold no
// object of the list and are not asked.
CEMailRulesTable::~CEMailRulesTable() = default;

CEMailRule* CEMailRulesTable::SelectedRule() { return dynamic_cast<CEMailRule*>(GetCurrentObject()); }

// Cells count rows from 0 and the object list counts from 1, so a cell with v 0 gives row 1, and 0
// is free to mean no selection.
short CEMailRulesTable::SelectedRow() {
  TableCell cell{0, 0};
  return GetSelect(true, &cell) ? short(cell.v + 1) : short(0);
}

void CEMailRulesTable::DrawCell(TableCell cell, Rect* r) {
  auto* rule = dynamic_cast<CEMailRule*>(GetRowsObject(cell.v));
  if (!rule) return;
  plat::TextFont(rulespage::kRuleFont);
  GUITextSize(rulespage::kRuleFontSize);
  plat::MoveTo(short(r->left + rulespage::kRuleNameInset), short(r->bottom - GUIScaleSize(rulespage::kRuleBaseline)));
  plat::DrawText(StdString(rule->GetName()));
}

// Returns false only when the field being edited refuses to give up the focus, and then writes
// nothing. With no rule selected there is nothing to save and the answer is true.
bool CEMailRulesTable::CollectData() {
  CEMailRule* rule = SelectedRule();
  if (!rule) return true;
  // Taking the focus validates the field being edited.
  if (rulespage::TargetInWindow(GetWindow()) && !BecomeGopher(true)) return false;
  if (auto* name = dynamic_cast<CDialogTextFix*>(page->FindMyViewByID(kRulesNameItem)))
    rule->SetName(name->GetTextCString());
  if (auto* group = dynamic_cast<CRadioGroupPane*>(page->FindMyViewByID(kRulesAllAnyItem)))
    rule->SetAttr(kRuleAllFilters, group->GetStationID() == kRulesAllItem);
  for (const auto& s : rulespage::kRuleSwitches)
    if (CControl* box = rulespage::ControlOf(page->FindMyViewByID(s.item))) rule->SetAttr(s.bit, box->GetValue() != 0);
  if (filterTable) filterTable->CollectData();
  if (actionTable) actionTable->CollectData();
  RefreshObjectRow(rule);
  return true;
}

// Fills the page from the selected rule, or hides the panels and move buttons when there is none.
// Field contents and button states are set only with a rule, since they are read from it.
void CEMailRulesTable::DisplayData() {
  CEMailRule* rule = SelectedRule();
  for (short item : {kRulesConditionPanelItem, kRulesActionPanelItem, kRulesUpItem, kRulesDownItem})
    rulespage::ShowView(page->FindMyViewByID(item), rule != nullptr);
  if (filterTable) filterTable->DisplayRule(rule);
  if (actionTable) actionTable->DisplayRule(rule);
  // Without a rule there is no name to demand, so the name is required only while one is selected.
  SetFieldReqd(page, kRulesNameItem, rule != nullptr);
  if (rule) {
    SetFieldContent(page, kRulesNameItem, rule->GetName());
    if (auto* group = dynamic_cast<CRadioGroupPane*>(page->FindMyViewByID(kRulesAllAnyItem)))
      group->SetStationID(rule->GetAttr(kRuleAllFilters) ? kRulesAllItem : kRulesAnyItem);
    for (const auto& s : rulespage::kRuleSwitches)
      if (CControl* box = rulespage::ControlOf(page->FindMyViewByID(s.item))) box->SetValue(rule->GetAttr(s.bit) ? 1 : 0);
    const short row = SelectedRow();
    // In a list of three, row 1 can only move down, row 2 can move both ways and row 3 can only
    // move up.
    rulespage::SetButtonClickable(page->FindMyViewByID(kRulesUpItem), row > 1);
    rulespage::SetButtonClickable(page->FindMyViewByID(kRulesDownItem), row >= 1 && row < objectList->GetNumItems());
  }
  for (short item : {kRulesAllAnyItem, kRulesConditionPanelItem, kRulesActionPanelItem})
    if (auto* pane = dynamic_cast<CPane*>(page->FindMyViewByID(item)); pane && pane->ReallyVisible()) pane->Refresh();
}

CDBObject* CEMailRulesTable::NewObject() {
  // A new rule starts with one condition and one action, so both row tables have a row to edit at
  // once.
  auto* rule = new CEMailRule;
  rule->SetName(plat::IndString(kNewRuleNameList, kNewRuleNameIndex).c_str());
  rule->AddFilter(new CEMailRuleFilter);
  rule->AddAction(new CEMailRuleAction);
  return rule;
}

void CEMailRulesTable::AddNewObject(CDBObject* obj) {
  // The row is read before deselecting, since SelectedRow gives 0 afterwards. With row 2 of three
  // selected, the new rule becomes row 2 and the old one row 3.
  const short row = SelectedRow();
  if (row == 0) {
    objectList->Append(obj);
    return;
  }
  DeselectAll(true);
  objectList->InsertAt(obj, row);
}

void CEMailRulesTable::MoveSelection(bool up) {
  const short row = SelectedRow();
  if (row == 0) return;
  const long count = objectList->GetNumItems();
  if ((up && row <= 1) || (!up && row >= count)) return;
  const short other = short(up ? row - 1 : row + 1);
  DeselectAll(true);
  // Deselecting collected the rule; a refusal (an empty name) keeps it.
  if (SelectedRow() != 0) return;
  // The list takes 1-based rows but the cell counts from 0: moving row 3 up swaps 3 and 2, then
  // selects cell 1.
  objectList->Swap(row, other);
  SelectCell(TableCell{other - 1, 0}, false, true);
  ScrollToSelection();
  Refresh();
  SetChanged(true);
}

// ---- The page

CPrefEMailRulesPane::CPrefEMailRulesPane(CPrefWindow* window) : CTogglePane(window, kPrefEMailRulesPaneItems) {
  if (auto* scroll = dynamic_cast<CScrollPane*>(FindMyViewByID(kRulesListItem)))
    rulesTable = new CEMailRulesTable(scroll, this);
}

void CPrefEMailRulesPane::DoCommand(long command) {
  if ((command == cmdRuleUp || command == cmdRuleDown) && rulesTable) {
    rulesTable->MoveSelection(command == cmdRuleUp);
    return;
  }
  CTogglePane::DoCommand(command);
}

void CPrefEMailRulesPane::CollectData() {
  if (!rulesTable || !gUserPrefs) return;
  rulesTable->CollectData();
  auto* list = new CObjectList(true, false, false, false);
  list->SetMasterProc(CUserPrefs_emailRuleList);
  CObjectList* shown = rulesTable->GetObjectList();
  // The preferences get copies of their own, because the table keeps ownership of the rules it
  // shows. An emptied table gives an empty list.
  for (long i = 1; shown && i <= shown->GetNumItems(); ++i) list->Append(shown->NthItem(i)->Copy());
  gUserPrefs->SetEMailRuleList(list);
}
