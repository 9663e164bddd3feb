#include "products/window/CPriceBreaksTable.h"

#include <algorithm>
#include <string>
#include <vector>

#include "framework/core/GUIScale.h"
#include "framework/menus/CBartender.h"
#include "framework/views/CScrollPane.h"
#include "platform/draw/Draw.h"
#include "platform/draw/Fonts.h"
#include "prefs/CLocale.h"
#include "prefs/PrefsIds.h"
#include "products/records/CPriceBreaks.h"
#include "ui/controls/CAdornBorder.h"
#include "ui/tables/CNameEditTable.h"

namespace {

constexpr short kBreaksDiscountWidth = 50;
constexpr short kBreaksPercentWidth = 12;
constexpr short kBreaksColumnsBesideQuantity = kBreaksDiscountWidth + kBreaksPercentWidth;
constexpr short kBreaksRowHeight = 16;
constexpr short kBreaksTextSize = 10;
constexpr short kBreaksTableBorder = 15;
constexpr short kBreaksTextInset = 2;

// The quantity of a break; editing it puts the breaks back in order.
class CBreakQtyEditField : public CCellEditDecimal {
 public:
  CBreakQtyEditField(CPriceBreaksTable* table, CQtyDiscount* qtyBreak, long width, long height, long h, long v)
      : CCellEditDecimal(table, width, height, h, v), table(table), qtyBreak(qtyBreak) {
    SpecifyRange(0, kMaxBreakQuantity);
    SetDecValue(qtyBreak->GetQuantity());
    SelectAll(false);
  }
  bool CollectData() override {
    qtyBreak->SetQuantity(GetDecValue());
    table->SortBreaks();
    return true;
  }

 private:
  CPriceBreaksTable* table;  // not owned
  CQtyDiscount* qtyBreak;    // the table's
};

// The discount of a break, shown and typed in percent.
class CBreakDiscEditField : public CCellEditDecimal {
 public:
  CBreakDiscEditField(CPriceBreaksTable* table, CQtyDiscount* qtyBreak, long width, long height, long h, long v)
      : CCellEditDecimal(table, width, height, h, v), table(table), qtyBreak(qtyBreak) {
    SpecifyRange(0, kMaxBreakPercent);
    SetDecValue(qtyBreak->GetDiscount() * 100.0);
    SelectAll(false);
  }
  bool CollectData() override {
    qtyBreak->SetDiscount(GetDecValue() / 100.0);
    table->RefreshObjectRow(qtyBreak);
    return true;
  }

 private:
  CPriceBreaksTable* table;  // not owned
  CQtyDiscount* qtyBreak;    // the table's
};

}  // namespace

void SortPriceBreaks(CPriceBreaks& breaks) {
  CObjectList* list = breaks.GetPriceBreaksList();
  const long count = list->GetNumItems();
  std::vector<CDBObject*> order;
  for (long i = 1; i <= count; ++i) order.push_back(list->NthItem(i));
  // Compared exactly: breaks a fraction apart are still in order, and the
  // discount walk stops at the first break above the quantity.
  std::stable_sort(order.begin(), order.end(), [](CDBObject* a, CDBObject* b) {
    return static_cast<CQtyDiscount*>(a)->GetQuantity() < static_cast<CQtyDiscount*>(b)->GetQuantity();
  });
  for (long i = count; i >= 1; --i) list->DeleteItem(i);
  for (CDBObject* entry : order) list->Append(entry);
}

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
  SetPriceBreaksCopy(nullptr);
  if (GetColCount() < 3) AddCol(short(3 - GetColCount()), GetColCount() - 1);
  long widthPixels = 0, heightPixels = 0;
  GetFrameSpan(&widthPixels, &heightPixels);
  SetColWidthScale(0, short(std::max<long>(GUIScaleDownSize(widthPixels) - kBreaksColumnsBesideQuantity, 20)));
  SetColWidthScale(1, kBreaksDiscountWidth);
  SetColWidthScale(2, kBreaksPercentWidth);
  if (buttons && enclosure) AddEditButtons(enclosure, kEditButtonsAutoPlace | kEditButtonNew | kEditButtonDelete);
}

CPriceBreaksTable::~CPriceBreaksTable() {
  // The breaks go with the table; the table must not show them meanwhile.
  SetObjectList(nullptr);
}

void CPriceBreaksTable::SetPriceBreaksCopy(CPriceBreaks* given) {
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
  CQtyDiscount* added = breaks->AddPriceBreak();
  SelectObject(added, false, true);
  ScrollToSelection();
  SetChanged(true);
}

void CPriceBreaksTable::DeleteBreak() {
  Point cell{0, 0};
  if (!GetSelect(true, &cell) || cell.v >= breaks->GetPriceBreaksList()->GetNumItems()) return;
  DeselectAll(true);
  breaks->DeletePriceBreak(cell.v + 1);
  Refresh();
  SetChanged(true);
}

void CPriceBreaksTable::SortBreaks() {
  SortPriceBreaks(*breaks);
  Refresh();
}

bool CPriceBreaksTable::CanEditCell(Point cell) { return cell.h == 0 || cell.h == 1; }

void CPriceBreaksTable::MakeEditDude(Point cell, long width, long height, long h, long v) {
  auto* qtyBreak = static_cast<CQtyDiscount*>(GetRowsObject(cell.v));
  if (!qtyBreak) return;
  if (cell.h == 0)
    editDude = new CBreakQtyEditField(this, qtyBreak, width, height, h, v);
  else if (cell.h == 1)
    editDude = new CBreakDiscEditField(this, qtyBreak, width, height, h, v);
}

void CPriceBreaksTable::DrawCell(Point cell, Rect* r) {
  auto* qtyBreak = static_cast<CQtyDiscount*>(GetRowsObject(cell.v));
  if (!qtyBreak) return;
  plat::TextFont(kNameTableFont);
  GUITextSize(kBreaksTextSize);
  plat::TextFace(plat::Style(0));
  CLocale* locale = CLocale::Current();
  std::string text;
  switch (cell.h) {
    case 0:
      if (locale) locale->Double2String(qtyBreak->GetQuantity(), &text, false);
      break;
    case 1:
      if (locale) locale->Dec2PcntStr(qtyBreak->GetDiscount(), &text, false);
      break;
    default: text = locale ? prefs::Utf8Char(locale->GetPercentFormat()) : std::string("%"); break;
  }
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
  Point cell{0, 0};
  if (GetSelect(true, &cell)) gBartender->EnableCmd(cmdClear);
}
