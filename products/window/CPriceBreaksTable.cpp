/*
 * Edits quantity breaks in table cells. SetPriceBreaksCopy gives the table a private copy, whose
 * list supplies the rows; each cell editor writes straight into the break of its row. Collecting a
 * quantity sorts the list again, while collecting a discount only redraws the row, whose price
 * depends on it. The owner takes the result through GetPriceBreaksCopy. Sorting goes through
 * gSortBreaks, because the sort's callbacks receive only positions.
 */
#include "products/window/CPriceBreaksTable.h"

#include <algorithm>
#include <string>

#include "framework/core/CException.h"
#include "framework/core/GUIScale.h"
#include "framework/core/Sort.h"
#include "framework/menus/CBartender.h"
#include "framework/views/CScrollPane.h"
#include "platform/draw/Draw.h"
#include "platform/draw/Fonts.h"
#include "prefs/CLocale.h"
#include "prefs/PrefsIds.h"
#include "products/records/CPriceBreaks.h"
#include "products/records/CPriceObject.h"
#include "ui/controls/CAdornBorder.h"
#include "ui/tables/CNameEditTable.h"
#include "util/find/MatchTests.h"
#include "util/text/NumberText.h"

namespace {

// 50 + 12 = 62 unscaled; FitColumns adds the retail width only when there is a product.
constexpr short kBreaksColumnsBesideQuantity = kBreaksDiscountWidth + kBreaksPercentWidth;
constexpr short kBreaksMinQuantityWidth = 20;
constexpr short kBreaksRowHeight = 16;
constexpr short kBreaksTextSize = 10;
constexpr short kBreaksTableBorder = 15;
constexpr short kBreaksTextInset = 2;
// The price list's default price type.
constexpr long kDefaultPriceType = 1;

// The quicksort's callbacks, on 0-based places in gSortBreaks.
int CompareBreakQuantities(long i, long j) {
  // The sort counts from 0 and NthItem from 1, so place 0 is item 1.
  const double a = static_cast<CQtyDiscount*>(gSortBreaks->NthItem(i + 1))->GetQuantity();
  const double b = static_cast<CQtyDiscount*>(gSortBreaks->NthItem(j + 1))->GetQuantity();
  // The sign of the difference, not the difference cut to a whole number:
  // 2.9 and 2.5 must not compare equal, or the discount walk, which stops
  // at the first break above the quantity, would miss the 2.5 break.
  return CompareDoubles(a, b);
}

void SwapBreaks(long i, long j) { gSortBreaks->Swap(i + 1, j + 1); }

}  // namespace

CObjectList* gSortBreaks = nullptr;

void SortPriceBreaks(CPriceBreaks& breaks) {
  CObjectList* list = breaks.GetPriceBreaksList();
  // The previous list is put back on both the normal and the throwing path, so a sort started
  // within another leaves the outer one its list.
  CObjectList* before = gSortBreaks;
  gSortBreaks = list;
  try {
    qsortplusplus(list->GetNumItems(), CompareBreakQuantities, SwapBreaks);
  } catch (...) {
    gSortBreaks = before;
    throw;
  }
  gSortBreaks = before;
}

// ---- The editors.

CBreakQtyEditField::CBreakQtyEditField(CPriceBreaksTable* table, CQtyDiscount* qtyBreak, long width, long height,
                                       long h, long v)
    : CCellEditDecimal(table, width, height, h, v), table(table), qtyBreak(qtyBreak) {
  SpecifyRange(0, kMaxBreakQuantity);
  SetDecValue(qtyBreak->GetQuantity());
  SelectAll(false);
}

// The field holds the break itself, not its row number, so the sort may move the row. With breaks
// at 5, 10 and 20, changing 20 to 7 gives 5, 7, 10.
bool CBreakQtyEditField::CollectData() {
  qtyBreak->SetQuantity(GetDecValue());
  table->SortBreaks();
  return true;
}

CBreakDiscEditField::CBreakDiscEditField(CPriceBreaksTable* table, CQtyDiscount* qtyBreak, long width, long height,
                                         long h, long v)
    : CCellEditCurrency(table, width, height, h, v), table(table), qtyBreak(qtyBreak) {
  SpecifyRange(0, kMaxBreakPercent);
  // The break stores a fraction and the field shows percent: 0.15 appears as 15, and a typed 12.5
  // is stored as 0.125.
  SetDecValue(qtyBreak->GetDiscount() * 100.0);
  SelectAll(false);
}

bool CBreakDiscEditField::CollectData() {
  qtyBreak->SetDiscount(GetDecValue() / 100.0);
  // The price after the discount follows it.
  table->RefreshObjectRow(qtyBreak);
  return true;
}

// ---- The table.

CPriceBreaksTable::CPriceBreaksTable(CScrollPane* pane, CPane* enclosure, CPriceObject* product,
                                     unsigned char buttons)
    : CEditCellsPane(pane, pane, 10, 10, 0, 0, sizELASTIC, sizELASTIC), product(product) {
  pane->InstallPanorama(this);
  FitToEnclosure(true, true);
  new CAdornBorder(this, pane, kBreaksTableBorder);  // installs itself on the pane
  SetSelectionFlags(kSelOneCell);
  SetDefaultsScale(10, kBreaksRowHeight);
  // Breaks are edited in place: neither dragged out nor pasted in.
  SetDragOptions(0);
  useDeleteTask = false;
  // Starts with an empty set of breaks, so that AddNewBreak and SortBreaks, which use the pointer
  // unchecked, have one from the start.
  SetPriceBreaksCopy(nullptr);
  const short columns = product ? 4 : 3;
  // Adds only the columns still lacking: with one present and a product, 4 - 1 = 3 more.
  if (GetColCount() < columns) AddCol(short(columns - GetColCount()), GetColCount() - 1);
  SetColWidthScale(kBreaksDiscountColumn, kBreaksDiscountWidth);
  SetColWidthScale(kBreaksPercentColumn, kBreaksPercentWidth);
  if (product) SetColWidthScale(kBreaksRetailColumn, kBreaksRetailWidth);
  FitColumns();
  if (buttons && enclosure) AddEditButtons(enclosure, kEditButtonsAutoPlace | kEditButtonNew | kEditButtonDelete);
}

CPriceBreaksTable::~CPriceBreaksTable() {
  // The breaks go with the table; the table must not show them meanwhile.
  SetObjectList(nullptr);
}

void CPriceBreaksTable::SetPriceBreaksCopy(CPriceBreaks* given) {
  // The rows come from a list inside the old breaks, so the table lets go of it before the reset
  // destroys them.
  SetObjectList(nullptr);
  breaks.reset(given ? given->Copy() : new CPriceBreaks);
  SetObjectList(breaks->GetPriceBreaksList());
  allowClear = false;
  SetEditButtonsActive(true);
  Refresh();
}

CPriceBreaks* CPriceBreaksTable::GetPriceBreaksCopy() {
  if (!breaks || breaks->GetPriceBreaksList()->GetNumItems() == 0) return nullptr;
  return breaks->Copy();
}

void CPriceBreaksTable::AddNewBreak() {
  // The new break isn't sorted in here; the order is restored once its quantity is collected.
  CQtyDiscount* added = breaks->AddPriceBreak();
  SelectObject(added, false, true);
  ScrollToSelection();
  SetChanged(true);
}

void CPriceBreaksTable::DeleteBreak() {
  TableCell cell{0, 0};
  // The selected cell may lie below the last break, so its row is checked against the count as
  // well.
  if (!GetSelect(true, &cell) || cell.v >= breaks->GetPriceBreaksList()->GetNumItems()) return;
  DeselectAll(true);
  // Rows count from 0 and breaks from 1: row 2 is the third break.
  breaks->DeletePriceBreak(cell.v + 1);
  Refresh();
  SetChanged(true);
}

void CPriceBreaksTable::SortBreaks() {
  SortPriceBreaks(*breaks);
  Refresh();
}

void CPriceBreaksTable::FitColumns() {
  // Fitting to the scroll pane resizes the table before it has columns.
  if (GetColCount() <= kBreaksQuantityColumn) return;
  long widthPixels = 0, heightPixels = 0;
  GetFrameSpan(&widthPixels, &heightPixels);
  // Worked in unscaled units, as the column widths are. A frame 242 wide with a product leaves 242
  // - 62 - 60 = 120 for the quantity; one 130 wide would leave 8, so the minimum of 20 is used.
  const long beside = kBreaksColumnsBesideQuantity + (product ? kBreaksRetailWidth : 0);
  SetColWidthScale(kBreaksQuantityColumn,
                   short(std::max<long>(GUIScaleDownSize(widthPixels) - beside, kBreaksMinQuantityWidth)));
}

void CPriceBreaksTable::ChangeSize(Rect* delta, bool redraw) {
  // The base class resizes first, so that FitColumns measures the new frame.
  CEditCellsPane::ChangeSize(delta, redraw);
  FitColumns();
}

std::string CPriceBreaksTable::RetailText(CQtyDiscount* qtyBreak) {
  CLocale* locale = CLocale::Current();
  if (!product || !qtyBreak || !locale) return {};
  double retail = 0;
  // A table is drawn again and again: a product whose price types are
  // based on each other in a loop shows no price here, and the cost page
  // is where the user hears of the loop.
  const bool warn = gCPriceObjectWarnRecurr;
  gCPriceObjectWarnRecurr = false;
  try {
    retail = product->GetRetail(kDefaultPriceType);
  } catch (const CException&) {
    gCPriceObjectWarnRecurr = warn;
    return {};
  }
  gCPriceObjectWarnRecurr = warn;
  // Tested before the discount is applied, since the not-available value is no amount to calculate
  // with.
  if (IsMoneyNA(retail)) return {};
  std::string text;
  // The discount is a fraction here: a retail of 80 with 0.25 off shows as 60.
  locale->Money2String(RoundMoney(retail * (1.0 - qtyBreak->GetDiscount())), &text, false);
  return text;
}

bool CPriceBreaksTable::CanDelete(long row) {
  return breaks && row >= 0 && row < breaks->GetPriceBreaksList()->GetNumItems();
}

bool CPriceBreaksTable::CanEditCell(TableCell cell) {
  // The percent sign and the retail price are derived, so they take no editor.
  return cell.h == kBreaksQuantityColumn || cell.h == kBreaksDiscountColumn;
}

void CPriceBreaksTable::MakeEditDude(TableCell cell, long width, long height, long h, long v) {
  auto* qtyBreak = static_cast<CQtyDiscount*>(GetRowsObject(cell.v));
  // A row without a break gets no editor, as the editors read their break on construction.
  if (!qtyBreak) return;
  if (cell.h == kBreaksQuantityColumn)
    editDude = new CBreakQtyEditField(this, qtyBreak, width, height, h, v);
  else if (cell.h == kBreaksDiscountColumn)
    editDude = new CBreakDiscEditField(this, qtyBreak, width, height, h, v);
}

void CPriceBreaksTable::DrawCell(TableCell cell, Rect* r) {
  auto* qtyBreak = static_cast<CQtyDiscount*>(GetRowsObject(cell.v));
  if (!qtyBreak) return;
  // Font, size and face are set before the text is measured below, because the width depends on
  // them.
  plat::TextFont(kNameTableFont);
  GUITextSize(kBreaksTextSize);
  plat::TextFace(plat::Style(0));
  CLocale* locale = CLocale::Current();
  std::string text;
  switch (cell.h) {
    case kBreaksQuantityColumn:
      if (locale) locale->Double2String(qtyBreak->GetQuantity(), &text, false);
      break;
    case kBreaksDiscountColumn:
      if (locale) locale->Dec2PcntStr(qtyBreak->GetDiscount(), &text, false);
      break;
    case kBreaksPercentColumn:
      text = locale ? prefs::Utf8Char(locale->GetPercentFormat()) : std::string("%");
      break;
    default:
      text = RetailText(qtyBreak);
      break;
  }
  // Aligns the text to the right: with the right edge at 100 and a text 30 wide, it starts at 100
  // - 2 - 30 = 68.
  plat::MoveTo(short(r->right - kBreaksTextInset - plat::TextWidth(text)), short(r->bottom - GUIScaleSize(4)));
  plat::DrawText(text);
}

void CPriceBreaksTable::DoCommand(long command) {
  switch (command) {
    case kCmdNewObject: AddNewBreak(); break;
    case cmdClear: DeleteBreak(); break;
    default: CEditCellsPane::DoCommand(command); break;
  }
}

void CPriceBreaksTable::UpdateMenus() {
  CEditCellsPane::UpdateMenus();
  if (!gBartender) return;
  gBartender->EnableCmd(kCmdNewObject);
  TableCell cell{0, 0};
  // Delete needs a selected cell, whereas a new break can be added at any time.
  if (GetSelect(true, &cell)) gBartender->EnableCmd(cmdClear);
}
