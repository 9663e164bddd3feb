/*
 * Edits two lists of finance terms, each shown in a table with a term field and a rate field for
 * its selected row. A selection reaches the page through ProviderChanged, which has SetCurrentRate
 * fill or hide the fields; a field that loses the focus has its value written back by
 * CheckToUpdate. Both lists share the one focus, gGopher, and TargetList uses it to tell which
 * list New or Clear means. The page's CollectData stores the terms of both tables in the
 * preferences.
 */
#include "prefs/window/PrefFinancePage.h"

#include <array>
#include <string>
#include <vector>

#include "framework/app/CApplication.h"
#include "framework/core/CArray.h"
#include "framework/core/GUIScale.h"
#include "framework/menus/CBartenderQ.h"
#include "framework/views/CScrollPane.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/resources/Resources.h"
#include "prefs/CLocale.h"
#include "prefs/window/CPrefsDoc.h"
#include "ui/controls/CAdornBorder.h"
#include "ui/controls/CDecimalText.h"
#include "ui/dialogs/CIntegerText.h"
#include "ui/dialogs/DialogFields.h"

namespace {

constexpr short kFinanceFont = 3;
constexpr short kFinanceFontSize = 10;
constexpr short kFinanceRowHeight = 14;
// Widths of the term, unit and rate columns; DrawCell goes by the same order, so the two must
// change together.
constexpr short kFinanceColumns[] = {40, 182, 100};
constexpr short kFinanceUnitInset = 2;
constexpr short kFinanceBaseline = 3;
constexpr long kFinanceBorder = 15;
constexpr short kFinanceEditMenu = 3;
constexpr double kFinancePercent = 100.0;

std::string FinanceTermUnit(short term) {
  return plat::IndString(kTermUnitList, term == 1 ? kTermUnitOne : kTermUnitMany);
}

// Measures with the font in force, so the font and size must be set before the call. With the
// right edge at 100 and a text 30 wide, drawing starts at 68.
void DrawFinanceRightAligned(const std::string& text, const Rect* r, short baseline) {
  plat::MoveTo(short(r->right - plat::TextWidth(text) - kFinanceUnitInset), baseline);
  plat::DrawText(text);
}

// Whether the current target lies in `window`.
bool FinanceWindowHoldsTarget(CView* window) {
  auto* target = dynamic_cast<CPane*>(gGopher);
  return window && target && target->GetWindow() == window;
}

}  // namespace

// ---- The table

CFinanceTable::CFinanceTable(CScrollPane* scrollPane, CBureaucrat* page, const std::vector<FinanceTerm>& terms)
    : CSelectTable(scrollPane, page, 10, 10, 0, 0, sizELASTIC, sizELASTIC) {
  scrollPane->InstallPanorama(this);
  FitToEnclosure(true, true);
  new CAdornBorder(this, scrollPane, kFinanceBorder);  // installs itself on the scroll pane
  SetSelectionFlags(kSelOneCell);
  SetObjectType(kFinanceTermKind);
  // The Delete button takes clicks only where Clear is allowed.
  SetPermissions(false, true, false);
  SetDefaultsScale(kFinanceColumns[0], kFinanceRowHeight);
  auto* list = new CArray(long(sizeof(FinanceTerm)), 4);
  for (FinanceTerm term : terms) list->Add(&term);
  SetArray(list, true);
  for (short col = 0; col < short(std::size(kFinanceColumns)); ++col) {
    // A column is added only where the table lacks it, after the one before: column 2 is added
    // while GetColCount is still 2.
    if (col >= GetColCount()) AddCol(1, short(col - 1));
    SetColWidthScale(col, kFinanceColumns[col]);
  }
  if (CView* enclosure = scrollPane->GetEnclosure())
    if (auto* pane = dynamic_cast<CPane*>(enclosure))
      AddEditButtons(pane, kEditButtonsAutoPlace | kEditButtonNew | kEditButtonDelete);
}

CFinanceTable::~CFinanceTable() = default;

long CFinanceTable::CountTerms() { return array ? array->GetNumItems() : 0; }

// A row outside 1 to the count gives a default FinanceTerm instead of reading past the array.
FinanceTerm CFinanceTable::GetTerm(long row) {
  FinanceTerm term;
  if (array && row >= 1 && row <= array->GetNumItems()) array->GetArrayItem(&term, row);
  return term;
}

void CFinanceTable::SetTerm(long row, const FinanceTerm& term) {
  if (!array || row < 1 || row > array->GetNumItems()) return;
  FinanceTerm copy = term;
  array->SetArrayItem(&copy, row);
}

void CFinanceTable::AppendTerm(const FinanceTerm& term) {
  FinanceTerm copy = term;
  if (array) array->Add(&copy);
}

// The rows after it move up by one, so a row number held elsewhere, such as the page's currentRow,
// no longer fits afterwards.
void CFinanceTable::RemoveTerm(long row) {
  if (array && row >= 1 && row <= array->GetNumItems()) array->DeleteItem(row);
}

std::vector<FinanceTerm> CFinanceTable::Terms() {
  std::vector<FinanceTerm> terms;
  for (long row = 1; row <= CountTerms(); ++row) terms.push_back(GetTerm(row));
  return terms;
}

short CFinanceTable::SelectedRow() {
  TableCell cell{0, 0};
  return GetSelect(true, &cell) ? short(cell.v + 1) : 0;
}

bool CFinanceTable::BecomeGopher(bool become) {
  // A refused change of focus returns before the menu is touched, so the menu follows the focus
  // the table really has.
  if (!CSelectTable::BecomeGopher(become)) return false;
  if (gBartender) {
    if (become)
      gBartender->EnableMenu(kFinanceEditMenu);
    else
      gBartender->DisableMenu(kFinanceEditMenu);
  }
  return true;
}

void CFinanceTable::DoCommand(long command) {
  // One of this table's buttons: the user means this list, though the
  // focus may be in the other one. Clear acts on the table's selection.
  if ((command == kCmdNewObject || command == cmdClear) && gGopher != this) {
    // New may leave the focus in a field of the same list, because the page finds the list through
    // TargetList. Clear needs the table itself as gGopher, which the page's DoCommand tests, so
    // the focus is moved here first; a refusal drops the command.
    auto* page = dynamic_cast<CPrefFinancePane*>(GetSupervisor());
    const bool ownList = page && page->TargetTable() == this;
    if ((command == cmdClear || !ownList) && !BecomeGopher(true)) return;
  }
  CSelectTable::DoCommand(command);
}

void CFinanceTable::DrawCell(TableCell cell, Rect* r) {
  if (cell.v < 0 || cell.v >= CountTerms()) return;
  const FinanceTerm term = GetTerm(cell.v + 1);
  plat::TextFont(kFinanceFont);
  GUITextSize(kFinanceFontSize);
  const short baseline = short(r->bottom - GUIScaleSize(kFinanceBaseline));
  switch (cell.h) {
    case 0:
      DrawFinanceRightAligned(std::to_string(term.term), r, baseline);
      break;
    case 1:
      plat::MoveTo(short(r->left + kFinanceUnitInset), baseline);
      plat::DrawText(FinanceTermUnit(term.term));
      break;
    case 2: {
      std::string rate;
      if (CLocale* locale = CLocale::Current()) locale->Dec2PcntStr(term.rate, &rate, true);
      DrawFinanceRightAligned(rate, r, baseline);
      break;
    }
    default:
      break;
  }
}

// ---- The page

CPrefFinancePane::CPrefFinancePane(CPrefWindow* window) : CTogglePane(window, kPrefFinancePaneItems) {
  const struct {
    bool listA;
    short tableItem, termItem, unitItem, rateItem;
    std::array<short, 3> titleItems;
  } lists[] = {
      {true, kFinanceTableAItem, kFinanceTermAItem, kFinanceUnitAItem, kFinanceRateAItem,
       {kFinanceTermTitleAItem, kFinanceRateTitleAItem, kFinancePercentAItem}},
      {false, kFinanceTableBItem, kFinanceTermBItem, kFinanceUnitBItem, kFinanceRateBItem,
       {kFinanceTermTitleBItem, kFinanceRateTitleBItem, kFinancePercentBItem}},
  };
  for (const auto& l : lists) {
    List& list = ListOf(l.listA);
    if (auto* scroll = dynamic_cast<CScrollPane*>(FindMyViewByID(l.tableItem))) {
      const std::vector<FinanceTerm> copy =
          gUserPrefs ? gUserPrefs->GetFinanceTerms(l.listA) : std::vector<FinanceTerm>{};
      list.table = new CFinanceTable(scroll, this, copy);
    }
    list.termField = dynamic_cast<CIntegerText*>(FindMyViewByID(l.termItem));
    list.rateField = dynamic_cast<CDecimalText*>(FindMyViewByID(l.rateItem));
    list.unitItem = l.unitItem;
    list.titleItems = l.titleItems;
    // -1 is neither a row nor the empty state, so the two calls with row 0 below really hide the
    // fields instead of returning at once.
    list.currentRow = -1;
  }
  tableA = a.table;
  tableB = b.table;
  SetCurrentRate(0, true, true);
  SetCurrentRate(0, true, false);
}

CFinanceTable* CPrefFinancePane::TargetTable() {
  List* list = TargetList();
  return list ? list->table : nullptr;
}

CPrefFinancePane::List* CPrefFinancePane::TargetList() {
  for (List* list : {&a, &b}) {
    const void* target = gGopher;
    if (target == list->table || target == list->termField || target == list->rateField) return list;
  }
  return nullptr;
}

void CPrefFinancePane::ShowUnit(List& list, short term) {
  SetFieldContent(this, list.unitItem, FinanceTermUnit(term).c_str());
}

// Changes the row the fields stand for. currentRow is set last: while an edited field gives up its
// text, CheckToUpdate must still find the old row. Moving from row 2 to row 5 thus saves the field
// into row 2 and then shows row 5.
void CPrefFinancePane::SetCurrentRate(short row, bool force, bool listA) {
  List& list = ListOf(listA);
  if (row == list.currentRow) return;
  // A refusal leaves the fields on the old row, so the text being edited is not overwritten.
  if (!force && list.currentRow > 0 && FinanceWindowHoldsTarget(GetWindow()))
    if (!BecomeGopher(true)) return;
  // The fields' own titles come and go with them.
  std::vector<CView*> shown = {list.termField, list.rateField, FindMyViewByID(list.unitItem)};
  for (short item : list.titleItems) shown.push_back(FindMyViewByID(item));
  // The views are hidden at row 0 and before the first display, so they need showing only when
  // coming from there.
  if (list.currentRow <= 0 && row != 0) {
    for (CView* view : shown)
      if (view) view->Show();
  }
  if (row != 0) {
    const FinanceTerm term = list.table ? list.table->GetTerm(row) : FinanceTerm{};
    if (list.termField) list.termField->SetIntValue(term.term);
    ShowUnit(list, term.term);
    // Rates are stored as fractions and edited in percent: 0.075 shows as 7.5, and CheckToUpdate
    // divides by 100 again.
    if (list.rateField) list.rateField->SetDecValue(term.rate * kFinancePercent);
    if (list.table && ReallyVisible()) list.table->BecomeGopher(true);
  } else {
    if (list.termField) list.termField->SetIntValue(1);
    if (list.rateField) list.rateField->SetDecValue(1.0);
    for (CView* view : shown)
      if (view) view->Hide();
  }
  list.currentRow = row;
}

// Reads the whole record and changes one member, so the other keeps its value. Nothing is written
// while no row is shown or when currentRow lies past the end of the list.
void CPrefFinancePane::CheckToUpdate(List& list, bool term) {
  if (!list.table || list.currentRow <= 0 || list.currentRow > list.table->CountTerms()) return;
  FinanceTerm record = list.table->GetTerm(list.currentRow);
  if (term && list.termField) {
    record.term = short(list.termField->GetIntValue());
    ShowUnit(list, record.term);
  } else if (!term && list.rateField) {
    record.rate = list.rateField->GetDecValue() / kFinancePercent;
  }
  list.table->SetTerm(list.currentRow, record);
}

void CPrefFinancePane::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  for (bool listA : {true, false}) {
    List& list = ListOf(listA);
    List& other = ListOf(!listA);
    if (reason == kBurGaveUpTarget) {
      if (provider == static_cast<CCollaborator*>(list.termField)) CheckToUpdate(list, true);
      if (provider == static_cast<CCollaborator*>(list.rateField)) CheckToUpdate(list, false);
    }
    if (!list.table || provider != static_cast<CCollaborator*>(list.table)) continue;
    if (reason == kTableSelectionChanged && ReallyVisible()) SetCurrentRate(list.table->SelectedRow(), false, listA);
    // One selection in the page at a time, so New and Clear name one list.
    if (reason == kBurGainedTarget && other.table && other.table->HasSelection()) {
      // Deselecting can come back here as a selection change of the other table, whose
      // SetCurrentRate may move the focus to the page, so this table takes the focus again. By
      // then the other table has no selection, which ends the exchange.
      other.table->DeselectAll(true);
      list.table->BecomeGopher(true);
    }
  }
  CTogglePane::ProviderChanged(provider, reason, info);
}

void CPrefFinancePane::UpdateMenus() {
  CTogglePane::UpdateMenus();
  if (!gBartender) return;
  auto* named = dynamic_cast<CBartenderQ*>(gBartender);
  List* list = TargetList();
  if (!list) return;
  // Clear is offered only with the table focused and a row selected, the same test DoCommand
  // makes; New needs just the focus somewhere in the list.
  if (gGopher == list->table && list->table->HasSelection()) {
    gBartender->EnableCmd(cmdClear);
    if (named) named->SetEditObjectType(kFinanceTermKind, 0, false);
  }
  gBartender->EnableCmd(kCmdNewObject);
  if (named) named->SetEditObjectType(kFinanceTermKind, 1, false);
}

void CPrefFinancePane::DoCommand(long command) {
  List* list = TargetList();
  if (command == cmdClear && list && list->table && gGopher == list->table && list->table->HasSelection()) {
    const bool listA = list == &a;
    const short row = list->table->SelectedRow();
    // The fields are let go before the row is removed: with currentRow at 0, CheckToUpdate cannot
    // write an old value into a row that has moved up.
    SetCurrentRate(0, true, listA);
    list->table->DeselectAll(true);
    list->table->RemoveTerm(row);
    const long left = list->table->CountTerms();
    // Selects the row above the removed one: after row 3 goes, that is cell 1, or row 2. After row
    // 1 goes it is cell 0, the new first row.
    if (left > 0) list->table->SelectCell(TableCell{row > 1 ? row - 2 : 0, 0}, false, true);
    if (auto* window = dynamic_cast<CToggleWind*>(GetWindow())) window->SetChanged(true);
    return;
  }
  if (command == kCmdNewObject && list && list->table) {
    // Taking the focus makes a field being edited save its value first. The list was looked up
    // before this, since TargetList goes by the focus that changes here.
    if (!BecomeGopher(true)) return;
    list->table->AppendTerm(FinanceTerm{1, 0.0});
    const short row = short(list->table->CountTerms());
    list->table->SelectCell(TableCell{row - 1, 0}, false, true);
    // Returns at once if the selection has already brought the fields to the new row through
    // ProviderChanged, which acts only while the page is visible.
    SetCurrentRate(row, true, list == &a);
    list->table->ScrollToSelection();
    if (list->termField) {
      list->termField->BecomeGopher(true);
      list->termField->SelectAll(true);
    }
    if (auto* window = dynamic_cast<CToggleWind*>(GetWindow())) window->SetChanged(true);
    return;
  }
  CTogglePane::DoCommand(command);
}

void CPrefFinancePane::CollectData() {
  if (!gUserPrefs) return;
  // A list whose table could not be made keeps its stored terms.
  if (tableA) gUserPrefs->GetFinanceTerms(true) = tableA->Terms();
  if (tableB) gUserPrefs->GetFinanceTerms(false) = tableB->Terms();
}
