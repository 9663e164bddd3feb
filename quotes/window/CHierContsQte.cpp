/*
 * Shows a binder as a flat table, each page's row followed by the rows of its lines, and takes
 * products dropped or pasted on it. The row list borrows pointers from the binder: CollectRows
 * reads the wanted rows and RebuildRows swaps them in, carrying the selection over by object.
 * Notices from the binder lead to a rebuild, and drawing checks the rows once more. New lines go
 * to the page that GetTargetPage picks, which depends on the insertion page first and the
 * selection second.
 */
#include "quotes/window/CHierContsQte.h"

#include <algorithm>
#include <string>

#include "catalogue/records/CCatObject.h"
#include "catalogue/records/CStoredPriceEntry.h"
#include "catalogue/records/CatalogueIds.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/window/CCustQuoteInvBase.h"
#include "framework/core/GUIScale.h"
#include "framework/core/LongGeometry.h"
#include "framework/views/CScrollPane.h"
#include "platform/draw/DrawTypes.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Shapes.h"
#include "platform/events/Events.h"
#include "quotes/records/CBinderEdit.h"
#include "quotes/records/CPageQuote.h"
#include "quotes/records/CQuoteEntry.h"
#include "quotes/records/QuoteRecords.h"
#include "quotes/window/QuoteViews.h"
#include "quotes/window/ViewText.h"
#include "store/objects/CDBEventObj.h"
#include "store/objects/StoreIds.h"
#include "ui/drag/CDragCats.h"

namespace {

constexpr short kOutlineColWidths[CHierEditConts::kColumns] = {90, 200, 50, 80};
constexpr short kOutlineRowHeight = 16;
constexpr short kOutlineIndent = 14;
constexpr short kOutlineFont = 3;
constexpr short kOutlineSize = 9;
// What may be dropped or pasted on the outline: products of a price list,
// catalogue objects and quote lines.
constexpr OSType kOutlineProductClip = FourCC("PceO");
constexpr OSType kOutlineCatalogueClip = FourCC("CatO");
constexpr OSType kOutlineLineClip = FourCC("QEyO");

// The class id asked for and the type cast to must name the same class, because GetBasedOn answers
// an untyped pointer. An object that is not a list gives null.
CObjectList* OutlineAsList(CDBObject* object) {
  return object ? static_cast<CObjectList*>(object->GetBasedOn(kClassCObjectList)) : nullptr;
}

CCatObject* OutlineAsLine(CDBObject* object) {
  return object ? static_cast<CCatObject*>(object->GetBasedOn(kClassCCatObject)) : nullptr;
}

std::string OutlinePageName(CObjectList* page) {
  auto* named = page ? static_cast<CDBEventObj*>(page->GetBasedOn(kClassCDBEventObj)) : nullptr;
  return named ? std::string(static_cast<const char*>(named->GetName())) : std::string();
}

}  // namespace

CHierEditConts::CHierEditConts(CView* enclosure, CBureaucrat* supervisor, CBaseDoc* document,
                               long chooseSourceCommand)
    : CTable(enclosure, supervisor, 10, 10, 0, 0, sizELASTIC, sizELASTIC),
      document(document),
      chooseSourceCommand(chooseSourceCommand) {
  FitToEnclosure(true, true);
  SetWantsClicks(true);
  SetDefaultsScale(50, kOutlineRowHeight);
  AddCol(kColumns, -1);
  for (short c = 0; c < kColumns; ++c) SetColWidthScale(c, kOutlineColWidths[c]);
}

CHierEditConts::~CHierEditConts() {
  // The binder is not owned here; the dependency is cancelled so that it does not go on notifying
  // an outline that no longer exists.
  if (binder) CancelDependency(binder);
}

void* CHierEditConts::GetBasedOn(short classId) {
  return classId == kClassCHierEditConts ? this : CTable::GetBasedOn(classId);
}

// Setting the same binder again only refreshes the rows, so selection and insertion page survive
// where their objects do. A different binder first drops whatever pointed into the old one; the
// selection must be cleared before the rebuild, which would otherwise collect objects from the old
// rows.
void CHierEditConts::SetBinder(CBinderEdit* newBinder) {
  if (newBinder == binder) {
    RebuildRows();
    return;
  }
  if (binder) CancelDependency(binder);
  binder = newBinder;
  if (binder) DependUpon(binder);
  insertionPage = nullptr;
  installing.clear();
  DeselectAll(false);
  RebuildRows();
}

// Items are numbered from 1, and a binder item that is not a list is skipped. A line's row also
// carries its page, so a selected line leads straight to the page it stands on. A page with two
// lines followed by an empty page gives four rows: page, line, line, page.
std::vector<CHierEditConts::Row> CHierEditConts::CollectRows() const {
  std::vector<Row> wanted;
  if (!binder) return wanted;
  for (long p = 1; p <= binder->GetNumItems(); ++p) {
    CDBObject* item = binder->NthItem(p);
    CObjectList* page = OutlineAsList(item);
    if (!page) continue;
    wanted.push_back({kRowPage, page, item});
    for (long l = 1; l <= page->GetNumItems(); ++l) wanted.push_back({kRowLine, page, page->NthItem(l)});
  }
  return wanted;
}

void CHierEditConts::RebuildRows() {
  // The selection is kept by object: rows move when pages and lines come
  // and go.
  std::vector<CDBObject*> keep;
  TableCell cell{0, 0};
  while (GetSelect(true, &cell)) {
    if (cell.v >= 0 && size_t(cell.v) < rows.size()) keep.push_back(rows[size_t(cell.v)].object);
    // Rows are selected across all columns, so the search resumes at the start of the next row;
    // otherwise one row would be collected once for each column.
    cell = TableCell{cell.v + 1, 0};
  }
  std::vector<Row> wanted = CollectRows();
  if (wanted.size() > size_t(kMaxTableCells / kColumns)) wanted.resize(size_t(kMaxTableCells / kColumns));
  // Lines announced as being installed take the selection once they are on
  // their page; until then (another notice may come first) they wait.
  std::vector<CDBObject*> arrived;
  for (CDBObject* object : installing)
    for (const Row& row : wanted)
      if (row.object == object) arrived.push_back(object);
  if (!arrived.empty()) {
    keep = std::move(arrived);
    installing.clear();
  }
  DeselectAll(false);
  // The table's old rows go before the list is replaced, and as many as the new list holds are
  // added after, so both agree in number before a row is selected again.
  if (GetRowCount() > 0) DeleteRow(GetRowCount(), 0);
  rows = std::move(wanted);
  if (!rows.empty()) AddRow(short(rows.size()), -1);
  // The insertion page may have left the binder. The lookup compares addresses only, so a page
  // already deleted is not touched.
  if (insertionPage && FindRowOf(insertionPage) == kNoRow) insertionPage = nullptr;
  for (CDBObject* object : keep) {
    const short row = FindRowOf(object);
    if (row == kNoRow) continue;
    // The range excludes its bottom and right edges: row 3 is the range from 3 to 4 over all
    // columns. Selecting with true adds to the rows chosen by earlier passes of the loop.
    TableRange whole{row, 0, row + 1, kColumns};
    SelectRect(&whole, true, false);
  }
  AdjustBounds();
  Refresh();
}

void CHierEditConts::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (binder && provider == binder) {
    if (reason == kChangeLineInstalled && info) {
      // Announced (as the line itself) before the line is on its page; the
      // page's contents notice that follows selects it.
      installing.push_back(static_cast<CCatObject*>(info));
      return;
    }
    // Other binder notices are all answered by reading the binder again, so a deleted page and a
    // changed line need no handling of their own.
    RebuildRows();
    return;
  }
  CTable::ProviderChanged(provider, reason, info);
}

void CHierEditConts::RemoveProvider(CCollaborator* provider) {
  if (binder && provider == binder) {
    // The pointer is cleared first, so that code asking for rows during the cleanup collects none
    // from a binder that is leaving. The insertion page, waiting lines and rows point into that
    // binder and must go with it.
    binder = nullptr;
    insertionPage = nullptr;
    installing.clear();
    rows.clear();
    DeselectAll(false);
    if (GetRowCount() > 0) DeleteRow(GetRowCount(), 0);
    Refresh();
  }
  CTable::RemoveProvider(provider);
}

short CHierEditConts::FindRowOf(CDBObject* object) const {
  if (!object) return kNoRow;
  for (size_t r = 0; r < rows.size(); ++r)
    if (rows[r].object == object) return short(r);
  return kNoRow;
}

// The old selection is cleared before the lookup, so an object without a row leaves nothing
// selected.
void CHierEditConts::SelectObject(CDBObject* object) {
  DeselectAll(true);
  const short row = FindRowOf(object);
  if (row == kNoRow) return;
  TableRange whole{row, 0, row + 1, kColumns};
  SelectRect(&whole, false, true);
}

void CHierEditConts::DeselectAll() {
  // Waiting lines are forgotten too; otherwise the next rebuild could select them after the
  // selection had been cleared on purpose.
  installing.clear();
  CTable::DeselectAll(true);
}

short CHierEditConts::GetInsertionRow() const {
  return insertionPage ? FindRowOf(insertionPage) : kNoRow;
}

void CHierEditConts::SetInsertionRow(short row) {
  // The page is kept rather than the row number, so the mark stays with it when rows move.
  // Choosing a line marks the line's page: with a page at row 0 and its line at row 2, setting row
  // 2 makes GetInsertionRow answer 0. A row out of range clears the mark.
  insertionPage = row >= 0 && size_t(row) < rows.size() ? rows[size_t(row)].page : nullptr;
  Refresh();
}

// The marked insertion page wins, then the page of the first selected row, then the binder's last
// page. Answers null without a binder or when the binder is empty, so callers must check.
CObjectList* CHierEditConts::GetTargetPage() {
  if (!binder || binder->GetNumItems() < 1) return nullptr;
  if (insertionPage) return insertionPage;
  TableCell cell{0, 0};
  if (GetSelect(true, &cell) && cell.v >= 0 && size_t(cell.v) < rows.size()) return rows[size_t(cell.v)].page;
  return OutlineAsList(binder->NthItem(binder->GetNumItems()));
}

CDBObject* CHierEditConts::Install1Clone(unsigned short classTag, Point* /*where*/, long* /*context*/,
                                         CDBStream* stream) {
  // Only a quote page can install a line, so a target of another list class is refused with null,
  // as is a missing stream.
  auto* page = dynamic_cast<CPageQuote*>(GetTargetPage());
  if (!page || !stream) return nullptr;
  // The outline has no places on the page: a line keeps its own location
  // rather than taking the point of the drop on the outline. The caller's
  // context (a paste says 1) is no place among the lines: each line goes
  // after the page's last, so lines stay in the order they were added.
  Point noOffset{0, 0};
  long atEnd = 0;
  return page->Install1Clone(classTag, &noOffset, &atEnd, stream);
}

CDBObject* CHierEditConts::InstallClip(unsigned short tag, Point* where, long* index, CDBStream* stream) {
  return Install1Clone(tag, where, index, stream);
}

void CHierEditConts::SelectViewAll(bool on) {
  if (!on || rows.empty()) {
    DeselectAll();
    return;
  }
  // Lines still waiting would replace this selection with themselves at the next rebuild, so they
  // are dropped first.
  installing.clear();
  TableRange all{0, 0, long(rows.size()), kColumns};
  SelectRect(&all, false, true);
}

void CHierEditConts::ClearInsertionRow() {
  if (!insertionPage) return;
  insertionPage = nullptr;
  Refresh();
}

bool CHierEditConts::ViewDragIsValid(Point where, CDragCats* task) {
  if (!binder || !task || !Contains(where)) return false;
  // One acceptable clip type is enough, whatever else the drag carries.
  return task->HasClipType(kOutlineProductClip) || task->HasClipType(kOutlineCatalogueClip) ||
         task->HasClipType(kOutlineLineClip);
}

void CHierEditConts::ScrollToSelection() { CTable::ScrollToSelection(); }

void CHierEditConts::DoClick(EventRef event, Point where, short modifiers, long when) {
  LongPt pt;
  QDToFrame(where, &pt);
  // Starts out of range, so a hit test that finds no cell and leaves it as it is falls into the
  // branch for clicks outside the rows.
  TableCell cell{-1, -1};
  FindHitCell(&pt, &cell);
  if (cell.v < 0 || size_t(cell.v) >= rows.size()) {
    CTable::DoClick(event, where, modifiers, when);
    return;
  }
  // Command-click points at where the next products go, without
  // choosing the row.
  if (modifiers & plat::cmdKey) {
    SetInsertionRow(cell.v);
    return;
  }
  // A row is chosen whole; Shift adds it to the rows already chosen.
  TableRange whole{cell.v, 0, cell.v + 1, kColumns};
  SelectRect(&whole, (modifiers & plat::shiftKey) != 0, true);
}

void CHierEditConts::Draw(Rect* area) {
  // The binder is read afresh and compared with the rows by address, without following the old
  // pointers. A change that came without a notice is thus caught before the cells are drawn from
  // rows whose objects may be gone.
  const std::vector<Row> wanted = CollectRows();
  bool stale = wanted.size() != rows.size();
  for (size_t r = 0; !stale && r < rows.size(); ++r) stale = wanted[r].object != rows[r].object;
  if (stale) RebuildRows();
  CTable::Draw(area);
}

std::string CHierEditConts::GetCellText(TableCell cell, short /*width*/) {
  if (cell.v < 0 || size_t(cell.v) >= rows.size()) return {};
  const Row& row = rows[size_t(cell.v)];
  if (row.kind == kRowPage) return cell.h == kCodeColumn ? OutlinePageName(row.page) : std::string();
  CCatObject* line = OutlineAsLine(row.object);
  if (!line) return {};
  switch (cell.h) {
    case kCodeColumn: return std::string(static_cast<const char*>(line->GetProdCode()));
    case kNameColumn: return std::string(static_cast<const char*>(line->GetName()));
    case kQtyColumn: return ViewNumberText(line->GetQty());
    case kPriceColumn: {
      // Only a line built on a stored price entry has a retail price to show, taken for the line's
      // own price type; other lines leave the cell blank.
      auto* priced = static_cast<CStoredPriceEntry*>(line->GetBasedOn(kClassCStoredPriceEntry));
      return priced ? ViewMoneyText(priced->GetRetail(line->GetPriceTypeID())) : std::string();
    }
    default: return {};
  }
}

void CHierEditConts::DrawCell(TableCell cell, Rect* r) {
  if (cell.v < 0 || size_t(cell.v) >= rows.size()) return;
  const Row& row = rows[size_t(cell.v)];
  plat::TextFont(kOutlineFont);
  plat::TextSize(short(GUIScaleSize(kOutlineSize)));
  const short baseline = short(r->bottom - GUIScaleSize(4));
  if (row.kind == kRowPage) {
    // The page's name runs across the row, bold; the insertion row's page
    // is marked with a line under it.
    if (cell.h != kCodeColumn) return;
    plat::TextFace(plat::bold);
    ViewDrawLeft(GetCellText(cell, 0), short(r->left + 2), baseline);
    plat::TextFace(plat::normal);
    if (row.page == insertionPage) {
      plat::MoveTo(r->left, short(r->bottom - 1));
      // The mark spans the first two columns, 90 + 200 = 290 units before scaling, although it is
      // drawn from the code cell alone.
      plat::LineTo(short(r->left + GUIScaleSize(kOutlineColWidths[0] + kOutlineColWidths[1])), short(r->bottom - 1));
    }
    return;
  }
  const short indent = cell.h == kCodeColumn ? short(GUIScaleSize(kOutlineIndent)) : short(2);
  // The room left for text after the indent and a margin of 2 on the right: a cell 90 wide with an
  // indent of 14 leaves 74. A column too narrow for that draws nothing.
  const short width = short(r->right - r->left - indent - 2);
  if (width <= 0) return;
  const std::string text = ViewCutToWidth(GetCellText(cell, width), width);
  if (cell.h == kQtyColumn || cell.h == kPriceColumn)
    ViewDrawRight(text, short(r->right - 2), baseline);
  else
    ViewDrawLeft(text, short(r->left + indent), baseline);
}

// The pane serves both as the outline's supervisor and as its own kept pointer. The scroll pane
// may be null, in which case the outline is not installed as a panorama.
CHierContsQte::CHierContsQte(CScrollPane* scroll, CCustQuoteInvBase* pane, CCustInfo* document)
    : CHierEditConts(scroll, pane, document, kChooseSourceCommand), pane(pane) {
  if (scroll) scroll->InstallPanorama(this);
}

CHierContsQte::~CHierContsQte() = default;

void* CHierContsQte::GetBasedOn(short classId) {
  return classId == kClassCHierContsQte ? this : CHierEditConts::GetBasedOn(classId);
}
