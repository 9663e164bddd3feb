/*
 * Turns the stock events of a product list into one sorted table, drawing neighbouring rows of
 * equal date and reference as a block. Building, adding, removing and sorting share one owned list
 * of rows; the bulk changes unbind it from the table first and bind it again at the end, on
 * failure too. A row depends on its product and its event and deletes itself when either goes, so
 * a row pointer must not be used after its event is removed. Block edges are worked out from the
 * neighbouring rows, which works because the rows are sorted by date and reference first.
 */
#include "products/window/CStockPane.h"

#include <algorithm>
#include <string>
#include <vector>

#include "framework/core/CArray.h"
#include "framework/core/CException.h"
#include "framework/core/GUIScale.h"
#include "framework/views/CPane.h"
#include "framework/views/CScrollPane.h"
#include "framework/views/ViewClassIds.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/resources/Resources.h"
#include "prefs/CLocale.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceListWindow.h"
#include "products/records/CPriceObject.h"
#include "products/records/CStockEvent.h"
#include "products/window/CPriceInfoDoc.h"
#include "products/window/CPriceListPane.h"
#include "products/window/CPriceListWind.h"
#include "products/window/CStockInfoPane.h"
#include "store/objects/CObjectList.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/controls/DrawUtils.h"
#include "ui/text/CToggleWind.h"
#include "util/dates/DateText.h"
#include "util/find/MatchTests.h"
#include "util/find/Sorting.h"

namespace stockpane {

constexpr long kCmdGetInfo = 2002;
constexpr long kFunctionStock = 4005;
// String list 128, item 5: what an empty reference shows.
constexpr short kEmptyRefList = 128;
constexpr short kEmptyRefIndex = 5;
// The counted mark, as the stock page draws it.
constexpr const char* kCountedMark = "\xC3\xB6";
constexpr short kSelectionFlags = 4;
constexpr short kTitleOffset = 20;
constexpr short kTitleTop = 3;

// Without a current locale the standard conversion is used, which writes six decimals: 2.5 becomes
// 2.500000.
std::string QuantityText(double quantity) {
  if (CLocale* locale = CLocale::Current()) return locale->Double2CString(quantity, true);
  std::string text = std::to_string(quantity);
  return text;
}

}  // namespace stockpane

// ---- CStockDisplay

CStockDisplay::CStockDisplay(CPriceObject* product, CStockEvent* event, CObjectList* list)
    : CDBObject(0), product(product), event(event), list(list) {
  // These two dependencies are what bring the row its RemoveProvider call; without them it would
  // keep pointing at a deleted product or event.
  DependUpon(product);
  DependUpon(event);
}

CStockDisplay::~CStockDisplay() = default;

// The base class is served first because RemoveMe deletes this object: nothing may touch a member
// after it. Both pointers are cleared whichever of the two went, so a row is never left with half
// its pair.
void CStockDisplay::RemoveProvider(CCollaborator* provider) {
  CDBObject::RemoveProvider(provider);
  if (provider == product || provider == event) {
    product = nullptr;
    event = nullptr;
    RemoveMe();
  }
}

// The list lets go of the row before the delete, so it holds no dangling pointer. The row must
// have been made with new, and callers must drop their own pointers to it.
void CStockDisplay::RemoveMe() {
  if (list) list->Remove(this);
  delete this;
}

// ---- CStockPane

CStockPane::CStockPane(CScrollPane* scroll, CPriceList* list, CTEMPLFarm* header)
    : CDragTable(scroll, list, 10, 10, 0, 0, sizELASTIC, sizELASTIC),
      list(list),
      header(header),
      rows(new CObjectList(true, false, false, false)) {
  scroll->InstallPanorama(this);
  FitToEnclosure(true, true);
  SetSelectionFlags(stockpane::kSelectionFlags);
  SetDblClickCmd(stockpane::kCmdGetInfo);
  SetPermissions(true, true, false);
  useDeleteTask = false;
  SetPrefFontAttr();
  // FitColumns sets the width of column 5, so six columns must exist before it runs. A table that
  // starts with one column is given five more.
  if (GetColCount() < 6) AddCol(short(6 - GetColCount()), short(GetColCount() - 1));
  FitColumns();
  BindRows();
  // The dependency is on the array inside the product list, not on the list object;
  // ProviderChanged compares its provider with the same array.
  if (CObjectList* products = list->GetProdList()) DependUpon(products->GetList());
}

CStockPane::~CStockPane() {
  // The table gives up the list before the rows and the list are deleted, so the base class
  // destructor finds no binding to freed memory.
  SetObjectList(nullptr);
  DisposeRows();
  delete rows;
}

void* CStockPane::GetBasedOn(short classId) {
  return classId == kClassCStockPane ? this : CDragTable::GetBasedOn(classId);
}

void CStockPane::FitColumns() {
  for (short c = 0; c < 5; ++c) SetColWidthScale(c, kColumnWidths[c]);
  // The pane's width is in scaled pixels while the column widths are unscaled, so it is scaled
  // down before the subtraction. The name column keeps at least kMinNameWidth however narrow the
  // pane gets.
  const long rest = GUIScaleDownSize(width) - kFixedWidth;
  SetColWidthScale(5, short(std::max<long>(rest, kMinNameWidth)));
  // The titles read the column starts, so they are placed after every width is set.
  PlaceTitles();
}

void CStockPane::PlaceTitles() {
  if (!header) return;
  const struct {
    long item;
    short column;
    short offset;
  } titles[] = {{1, 0, stockpane::kTitleOffset}, {2, 3, 0}, {3, 4, 0}};
  for (const auto& title : titles) {
    CView* view = header->FindMyViewByID(title.item);
    // GetBasedOn answers with an untyped pointer for the class asked for, so the cast has to name
    // that same class. An item that is missing or is no pane is skipped.
    auto* pane = view ? static_cast<CPane*>(view->GetBasedOn(kClassCPane)) : nullptr;
    if (!pane) continue;
    pane->Place(GetColStart(title.column) + GUIScaleSize(title.offset), GUIScaleSize(stockpane::kTitleTop), true);
  }
}

void CStockPane::ChangeSize(Rect* delta, bool redraw) {
  // The base class goes first so that FitColumns reads the new width.
  CDragTable::ChangeSize(delta, redraw);
  FitColumns();
}

// Table rows count from 0 and list items from 1, so row 0 is item 1. A row outside the list gives
// null, which the block tests rely on when they ask for the row before the first or after the
// last.
CStockDisplay* CStockPane::GetRow(long row) const {
  if (row < 0 || row >= rows->GetNumItems()) return nullptr;
  return static_cast<CStockDisplay*>(rows->NthItem(row + 1));
}

namespace {

// A missing row matches nothing, so the first row starts a block and the last one ends one without
// a special case. Dates and drawn references must both be equal.
bool SameGroup(CStockDisplay* a, CStockDisplay* b) {
  if (!a || !b || !a->GetEvent() || !b->GetEvent()) return false;
  if (a->GetEvent()->GetDate() != b->GetEvent()->GetDate()) return false;
  return StdString(a->GetEvent()->GetDrawRef()) == StdString(b->GetEvent()->GetDrawRef());
}

}  // namespace

// With rows of (day 1, A), (day 1, A), (day 2, A), rows 0 and 2 start a block and rows 1 and 2 end
// one; a block of a single row does both.
bool CStockPane::StartsGroup(long row) const {
  CStockDisplay* shown = GetRow(row);
  return shown && !SameGroup(GetRow(row - 1), shown);
}

bool CStockPane::EndsGroup(long row) const {
  CStockDisplay* shown = GetRow(row);
  return shown && !SameGroup(shown, GetRow(row + 1));
}

CStockPane::CellContent CStockPane::GetCellContent(TableCell cell) {
  CellContent content;
  CStockDisplay* shown = GetRow(cell.v);
  // An empty content draws no text, so a row past the end or one without its pair shows blank
  // cells.
  if (!shown || !shown->GetEvent() || !shown->GetProduct()) return content;
  CStockEvent* event = shown->GetEvent();
  CPriceObject* product = shown->GetProduct();
  switch (cell.h) {
    case 0:
      // Later rows of a block leave this cell blank, so the date stands once at the top of the
      // block.
      if (!StartsGroup(cell.v)) break;
      content.text = MyLongDateString(LongDateTime(event->GetDate()), kLongDate).c_str();
      content.bold = true;
      break;
    case 1: {
      if (!StartsGroup(cell.v)) break;
      content.bold = true;
      const CString& ref = event->GetDrawRef();
      if (ref.length() > 0) {
        content.text = ref;
      } else {
        content.text = plat::IndString(stockpane::kEmptyRefList, stockpane::kEmptyRefIndex).c_str();
        content.italic = true;
      }
      break;
    }
    case 2:
      if (event->IsCounted()) content.text = CString(stockpane::kCountedMark);
      break;
    case 3:
      content.text = stockpane::QuantityText(event->GetQuantity()).c_str();
      content.bold = event->IsCounted();
      break;
    case 4:
      content.text = product->GetProdCode();
      break;
    case 5:
      content.text = product->GetName();
      break;
    default:
      break;
  }
  return content;
}

void CStockPane::DrawCell(TableCell cell, Rect* r) {
  const CellContent content = GetCellContent(cell);
  if (content.text.length() > 0) {
    unsigned char face = 0;
    if (content.bold) face |= plat::bold;
    if (content.italic) face |= plat::italic;
    plat::TextFace(plat::Style(face));
    const short h = short(r->left + GUIScaleSize(kTextInset));
    Str255 cut = {};
    plat::SetPString(cut, StdString(content.text), 255);
    // The text may use what the inset leaves of the cell: at scale 1, a cell from 100 to 160
    // starts its text at 105 and has 55 pixels. A cell narrower than the inset gives 0, not a
    // negative width.
    TruncStringWidth(cut, short(std::max<long>(r->right - h, 0)));
    plat::MoveTo(h, short(r->bottom - textDescentGap - 1));
    plat::DrawText(plat::PStringView(cut));
    // The face belongs to the port, not to the cell, so it is set back to plain for whatever is
    // drawn next.
    plat::TextFace(plat::Style(0));
  }
  // This stands outside the text test because blank cells need the line too: each cell draws its
  // own stretch, and together they make one line across the row.
  if (EndsGroup(cell.v)) {
    const RGBColor grey{40960, 40960, 40960};
    const RGBColor black{0, 0, 0};
    plat::RGBForeColor(&grey);
    plat::MoveTo(r->left, short(r->bottom - 1));
    plat::LineTo(short(r->right - 1), short(r->bottom - 1));
    plat::RGBForeColor(&black);
  }
}

// ---- The rows

void CStockPane::BindRows() {
  try {
    SetObjectList(rows);
  } catch (const CException& e) {
    // A list beyond the rows a table holds keeps its rows, sorted, but
    // shows none rather than leaving the page unopened.
    if (e.Code() != kFailTooManyCells) throw;
    SetObjectList(nullptr);
  }
}

void CStockPane::BuildDisplayList() {
  // Starting from an empty list keeps a second build from showing each event twice.
  DropDisplayList();
  // The rows are taken over whole once they are all made and sorted.
  SetObjectList(nullptr);
  if (CObjectList* products = list->GetProdList()) {
    try {
      for (long i = 1, n = products->GetNumItems(); i <= n; ++i) {
        auto* product = static_cast<CPriceObject*>(products->NthItem(i));
        if (product && !product->GetResState(kResStateDeleted)) AddProduct(product);
      }
    } catch (...) {
      // The rows made before the failure stay and are bound again, so the table is usable when the
      // exception goes on.
      BindRows();
      throw;
    }
  }
  SortDisplayList();
  // SortDisplayList has bound the rows again but redraws only if it moved something, and new rows
  // may already be in order.
  Refresh();
}

// Rows go to the end, unsorted and without a check for rows the product already has. Callers
// remove old rows first and sort afterwards.
void CStockPane::AddProduct(CPriceObject* product) {
  if (!product) return;
  CObjectList* events = product->GetStockEvents();
  for (long i = 1, n = events->GetNumItems(); i <= n; ++i) {
    auto* event = static_cast<CStockEvent*>(events->NthItem(i));
    rows->Append(new CStockDisplay(product, event, rows));
  }
}

// Walks from the last row so that a removal doesn't shift rows still to be visited. The product is
// compared by address, and each row leaves the list before it is deleted.
void CStockPane::RemoveProduct(CPriceObject* product) {
  if (!product) return;
  for (long i = rows->GetNumItems(); i >= 1; --i) {
    auto* shown = static_cast<CStockDisplay*>(rows->NthItem(i));
    if (shown->GetProduct() != product) continue;
    rows->DeleteItem(i);
    delete shown;
  }
}

void CStockPane::DropDisplayList() {
  // The table lets go first, so it doesn't follow the removals one by one; the emptied list is
  // then bound again.
  SetObjectList(nullptr);
  DisposeRows();
  BindRows();
}

void CStockPane::DisposeRows() {
  // From the last: taking the first each time would move every other row.
  for (long i = rows->GetNumItems(); i >= 1; --i) {
    CDBObject* row = rows->NthItem(i);
    rows->DeleteItem(i);
    delete row;
  }
}

void CStockPane::SortDisplayList() {
  CPtrArray<CDBObject>* array = rows->GetList();
  // Detached while it sorts: each move would otherwise redraw and move
  // the selection row by row.
  SetObjectList(nullptr);
  bool changed = false;
  try {
    // A merge of the rows held apart orders them as an insertion sort
    // would (equal rows keep their order) without moving the array's
    // tail at every insertion.
    const long n = array->GetNumItems();
    std::vector<CDBObject*> sorted;
    sorted.reserve(std::size_t(std::max<long>(n, 0)));
    for (long i = 1; i <= n; ++i) sorted.push_back(array->NthItem(i));
    SortValuesMerge(&sorted, [](CDBObject* a, CDBObject* b) { return CStockPane_CompareObjects(a, b, nullptr); });
    for (long i = 1; i <= n; ++i) {
      CDBObject* row = sorted[std::size_t(i - 1)];
      if (array->NthItem(i) == row) continue;
      // The sorted pointers overwrite the slots in place, so midway a row can stand in the array
      // twice: A, B becoming B, A passes through B, B. The separate vector keeps A from being
      // lost.
      array->SetArrayItem(row, i);
      changed = true;
    }
  } catch (...) {
    BindRows();
    throw;
  }
  BindRows();
  if (changed) Refresh();
}

// Both rows must still have their event and product, as neither is tested for null. With equal
// dates and the references "B" and "b", the references tie and the names decide, so Ink comes
// before Pen.
int CStockPane_CompareObjects(void* a, void* b, void*) {
  auto* left = static_cast<CStockDisplay*>(a);
  auto* right = static_cast<CStockDisplay*>(b);
  const long long leftDate = left->GetEvent()->GetDate(), rightDate = right->GetEvent()->GetDate();
  if (leftDate != rightDate) return leftDate < rightDate ? -1 : 1;
  if (const short byRef = CompareCStrings(static_cast<const char*>(left->GetEvent()->GetDrawRef()),
                                          static_cast<const char*>(right->GetEvent()->GetDrawRef()), true))
    return byRef;
  return CompareCStrings(static_cast<const char*>(left->GetProduct()->GetName()),
                         static_cast<const char*>(right->GetProduct()->GetName()), true);
}

// ---- What the user does with a row

bool CStockPane::DoObjectClear(CDBObject* row) {
  auto* shown = dynamic_cast<CStockDisplay*>(row);
  if (!shown || !rows->Contains(shown) || !shown->GetProduct() || !shown->GetEvent()) return false;
  // Taking stock out of the records is a deletion: the file's delete
  // right, not its change right.
  if (!list->CanDeleteFile(stockpane::kFunctionStock, true)) return false;
  // The row follows its event out.
  shown->GetProduct()->UserRemoveStockEvent(shown->GetEvent());
  SetChanged(true);
  return true;
}

// False means the product's window could not be opened. Once it is open the answer is true, even
// if the event can't be found or selected there.
bool CStockPane::DoObjectGetInfo(CDBObject* row) {
  auto* shown = dynamic_cast<CStockDisplay*>(row);
  if (!shown || !shown->GetProduct() || !shown->GetEvent()) return false;
  auto* window = dynamic_cast<CPriceListWind*>(list->GetListWindow());
  CPriceListPane* table = window ? window->GetProductTable() : nullptr;
  CObjectList* products = list->GetProdList();
  if (!table || !products) return false;
  // Opening may put a newer copy of the product in its place (and take
  // this row with the old one): what is needed afterwards is kept now.
  const long at = products->Offset(shown->GetProduct()) + 1;
  const short kind = shown->GetEvent()->GetKind();
  const CString reference = shown->GetEvent()->GetReference();
  const long long date = shown->GetEvent()->GetDate();
  if (at < 1 || !table->DoObjectGetInfo(shown->GetProduct())) return false;
  auto* product = at <= products->GetNumItems() ? static_cast<CPriceObject*>(products->NthItem(at)) : nullptr;
  auto* infoDoc = product ? dynamic_cast<CPriceInfoDoc*>(product->GetInfoDoc()) : nullptr;
  if (!infoDoc || !infoDoc->GetToggleWindow() || !infoDoc->GetCopyObject()) return true;
  // The window works on a copy of the product with its own event objects, so the event is looked
  // up by kind, reference and date, not by pointer.
  CStockEvent* event = infoDoc->GetCopyObject()->FindStockByRef(kind, reference, date);
  if (!event) return true;
  paneInfoStruct page;
  infoDoc->GetToggleWindow()->GetPaneInfo(kPriceInfoStockPage, &page);
  if (auto* stockPage = dynamic_cast<CStockInfoPane*>(page.pane)) stockPage->SelectEvent(event);
  return true;
}

void CStockPane::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  CObjectList* products = list->GetProdList();
  if (products && provider == products->GetList()) {
    // The info points at the changed item's number, counted from 1. A hidden view skips the work,
    // since its rows are built when it is shown.
    if (reason == kArrChanged && info && ReallyVisible()) {
      const long index = *static_cast<long*>(info);
      if (index >= 1 && index <= products->GetNumItems()) {
        auto* product = static_cast<CPriceObject*>(products->NthItem(index));
        // Its old rows first: adding alone showed every event once more
        // for each change of the product.
        SetObjectList(nullptr);
        try {
          RemoveProduct(product);
          if (!product->GetResState(kResStateDeleted)) AddProduct(product);
        } catch (...) {
          BindRows();
          throw;
        }
        SortDisplayList();
        // The sort may find the order unchanged although the rows were replaced, so the redraw is
        // asked for here as well.
        Refresh();
      }
    }
    return;
  }
  // Notices from other providers belong to the base table.
  CDragTable::ProviderChanged(provider, reason, info);
}
