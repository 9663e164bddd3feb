/*
 * Lists the invoice's picking list as flat table rows, each supplier followed by its lines.
 * CatchUpLines rebuilds the rows for the chosen supplier and watches the list they came from. The
 * rows only borrow their objects, so a notice from that list empties the table at once, and it
 * stays empty until CatchUpLines runs again. Drawing tells supplier rows from line rows by the
 * type of the row's object.
 */
#include "quotes/window/CPickingTable.h"

#include <algorithm>

#include "contacts/window/CCustInvoiceDisplay.h"
#include "framework/core/GUIScale.h"
#include "framework/views/CPane.h"
#include "platform/draw/DrawTypes.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "quotes/records/CInvoice.h"
#include "quotes/records/CPickSupplier.h"
#include "quotes/window/QuoteViews.h"
#include "quotes/window/ViewText.h"
#include "store/objects/CObjectList.h"
#include "ui/tables/CTable.h"

namespace {

constexpr short kPickColumns = 5;
// Unscaled widths in the column order GetCellText uses: quantity, product code, name, cost,
// supplier. A change to one order needs the same change in the other.
constexpr short kPickColWidths[kPickColumns] = {50, 70, 150, 100, 200};
constexpr short kPickRowHeight = 14;
constexpr short kPickFirstRowExtra = 16;
constexpr short kPickCellFont = 3;
constexpr short kPickCellSize = 9;
constexpr long kPickGetInfoCommand = 2002;

}  // namespace

CPickingTable::CPickingTable(CPane* enclosure, CCustInvoiceDisplay* display)
    : CDragTable(enclosure, display, 10, 10, 0, 0, sizELASTIC, sizELASTIC),
      display(display),
      rowList(new CObjectList(false, false, false, false)) {
  FitToEnclosure(true, true);
  SetWantsClicks(true);
  SetDblClickCmd(kPickGetInfoCommand);
  SetSelectionFlags(kSelOneCell);
  SetDefaultsScale(50, kPickRowHeight);
  // Only the shortfall is added: a table that starts with one column gets four more.
  if (GetColCount() < kPickColumns) AddCol(short(kPickColumns - GetColCount()), short(GetColCount() - 1));
  for (short c = 0; c < kPickColumns; ++c) SetColWidthScale(c, kPickColWidths[c]);
  SetObjectList(rowList);
}

CPickingTable::~CPickingTable() {
  // Stops the notices first, so none can reach the table while its row list is being taken down.
  Watch(nullptr);
  // The rows' objects belong to the picking list; only the row list goes.
  SetObjectList(nullptr);
  rowList->DeleteItems();
  delete rowList;
}

void* CPickingTable::GetBasedOn(short classId) {
  return classId == kClassCPickingTable ? this : CDragTable::GetBasedOn(classId);
}

// Holds at most one dependency at a time. Passing the list already watched changes nothing, and
// null ends the watch.
void CPickingTable::Watch(CCollaborator* groups) {
  if (groups == watched) return;
  if (watched) CancelDependency(watched);
  watched = groups;
  if (watched) DependUpon(watched);
}

void CPickingTable::EmptyRows() {
  // The selection is cleared while the rows it refers to are still in the list.
  DeselectAll(false);
  rowList->DeleteItems();
  Refresh();
}

void CPickingTable::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (provider == watched) {
    // Whatever the reason, the rows may now point at objects that have left the list, so they are
    // dropped without being read.
    EmptyRows();
    return;
  }
  CDragTable::ProviderChanged(provider, reason, info);
}

void CPickingTable::RemoveProvider(CCollaborator* provider) {
  if (provider == watched) {
    // Forgotten here so that a later Watch doesn't cancel a dependency on a provider that is gone.
    watched = nullptr;
    EmptyRows();
  }
  CDragTable::RemoveProvider(provider);
}

CInvoice* CPickingTable::GetInvoice() {
  if (!display) return nullptr;
  // A quote that is not an invoice gives null, which leaves the table without rows.
  return dynamic_cast<CInvoice*>(display->GetQuoteObjFail());
}

void CPickingTable::ShowSupplier(long n) {
  // Asking for the same supplier doesn't refill a table emptied by a notice; that takes a call to
  // CatchUpLines.
  if (n == shownSupplier) return;
  shownSupplier = n;
  CatchUpLines();
}

void CPickingTable::CatchUpLines() {
  if (shownSupplier == kNothingShown) return;
  EmptyRows();
  CInvoice* invoice = GetInvoice();
  CObjectList* groups = invoice ? invoice->GetPickingList() : nullptr;
  // The watch goes on the inner list of the groups, and is dropped when there is no invoice or
  // picking list.
  Watch(groups ? groups->GetList() : nullptr);
  if (groups) {
    const long count = groups ? groups->GetNumItems() : 0;
    const long first = shownSupplier == kAllSuppliers ? 1 : shownSupplier;
    // Suppliers count from 1. Of 5 suppliers, choice 2 runs from 2 to 2, while choice 7 runs from
    // 7 to 5 and so adds no rows.
    const long last = shownSupplier == kAllSuppliers ? count : std::min(shownSupplier, count);
    for (long g = first; g <= last; ++g) {
      auto* group = dynamic_cast<CPickSupplier*>(groups->NthItem(g));
      if (!group) continue;
      rowList->Append(group);
      // A supplier with 3 lines takes 4 rows; one without lines still shows its name.
      for (long l = 1; l <= group->GetNumLines(); ++l) rowList->Append(group->GetLines()->NthItem(l));
    }
  }
  // Row 0 also holds the title and headings, so it is 30 high at scale 1 instead of 14.
  if (GetRowCount() > 0) SetRowHeight(0, short(GUIScaleSize(kPickRowHeight + kPickFirstRowExtra)));
  Refresh();
}

// The chosen supplier is kept, so a later CatchUpLines shows the same choice for the next invoice.
void CPickingTable::RemoveInvoice() {
  Watch(nullptr);
  EmptyRows();
}

void CPickingTable::DeselectAll(bool redraw) { CDragTable::DeselectAll(redraw); }

std::string CPickingTable::GetCellText(TableCell cell, short /*width*/) {
  CDBObject* object = GetRowsObject(cell.v);
  if (auto* group = dynamic_cast<CPickSupplier*>(object))
    return cell.h == 0 ? std::string(static_cast<const char*>(group->GetName())) : std::string();
  auto* line = dynamic_cast<CPickEntry*>(object);
  if (!line) return {};
  switch (cell.h) {
    case 0: return ViewNumberText(line->GetQty());
    case 1: return std::string(static_cast<const char*>(line->GetDrawProdCode()));
    case 2: return std::string(static_cast<const char*>(line->GetName()));
    case 3: return ViewMoneyText(line->GetCost());
    case 4: return std::string(static_cast<const char*>(line->GetSupplierText()));
    default: return {};
  }
}

void CPickingTable::DrawCell(TableCell cell, Rect* r) {
  CDBObject* object = GetRowsObject(cell.v);
  // The title and headings are drawn as part of row 0, so an empty table shows neither.
  if (!object) return;
  plat::TextFont(kPickCellFont);
  plat::TextSize(short(GUIScaleSize(kPickCellSize)));
  // At scale 1, a first row from 0 to 30 has its own text at 27 and the headings at 13.
  const short baseline = short(r->bottom - GUIScaleSize(3));
  if (cell.v == 0) {
    // The first row carries the title and the column headings above its text.
    const short above = short(baseline - GUIScaleSize(kPickRowHeight));
    if (cell.h == 0) {
      plat::TextSize(short(GUIScaleSize(12)));
      plat::TextFace(plat::bold);
      ViewDrawLeft(ViewListText(kInvViewTitlesList, kInvViewPickingTitle), short(r->left + 2), above);
      // Back to the cell size, or the first row's own text would be drawn at the title's size.
      plat::TextSize(short(GUIScaleSize(kPickCellSize)));
    } else if (cell.h == 3 || cell.h == 4) {
      plat::TextFace(plat::underline);
      const std::string head = ViewListText(kQuoteViewTexts, cell.h == 3 ? kViewTextCost : kViewTextSupplier);
      if (cell.h == 3)
        ViewDrawRight(head, short(r->right - 2), above);
      else
        ViewDrawLeft(head, short(r->left + 2), above);
    }
    plat::TextFace(plat::normal);
  }
  if (dynamic_cast<CPickSupplier*>(object)) {
    // The other cells stay blank because the name, drawn uncut from the first column, may run
    // through them.
    if (cell.h != 0) return;
    // A supplier's name runs across the row.
    plat::TextFace(plat::bold);
    ViewDrawLeft(GetCellText(cell, 0), short(r->left + 2), baseline);
    plat::TextFace(plat::normal);
    return;
  }
  const short width = short(r->right - r->left);
  std::string text = GetCellText(cell, width);
  // The last column is left uncut, since no column follows for its text to run into. The others
  // give up 3 of their width, which covers the inset of 2.
  if (cell.h != 4) text = ViewCutToWidth(text, short(width - 3));
  if (cell.h == 3)
    ViewDrawRight(text, short(r->right - 2), baseline);
  else
    ViewDrawLeft(text, short(r->left + 2), baseline);
}
