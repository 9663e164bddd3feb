/*
 * Lists a product's stock events in a table, with the stock level in an extra last row, and edits
 * the selected event through fields on the page. Selecting a row leads to SelectEvent, which
 * collects the fields into the event edited before and then loads the new one. Notices from the
 * fields reach the page's ProviderChanged, which has the table collect them and reports real
 * changes through StockChanged. Events are changed in place and the list may be sorted after a
 * change, so a row number holds only until the next collect. The flags selecting and collecting
 * keep these paths from re-entering each other.
 */
#include "products/window/CStockInfoPane.h"

#include <algorithm>
#include <string>

#include "app/CKeelixApp.h"
#include "documents/office/CPropsDoc.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "documents/privileges/FieldPrivs.h"
#include "framework/core/CBureaucrat.h"
#include "framework/core/Failures.h"
#include "framework/core/GUIScale.h"
#include "framework/menus/CBartender.h"
#include "framework/menus/CBartenderQ.h"
#include "framework/views/CScrollPane.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Shapes.h"
#include "prefs/CLocale.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/records/CStockEvent.h"
#include "products/window/CPriceInfoDoc.h"
#include "store/objects/CObjectList.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CAdornBorder.h"
#include "ui/controls/CDateMgr.h"
#include "ui/controls/CDecimalText.h"
#include "ui/controls/CDepthBorder.h"
#include "ui/controls/CDip.h"
#include "ui/controls/CRadioGroupPane.h"
#include "ui/controls/DrawUtils.h"
#include "ui/dialogs/CDialogText.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/text/CAbstractText.h"
#include "ui/text/CToggleWind.h"
#include "util/dates/DateText.h"
#include "util/dates/DateTime.h"
#include "util/find/MatchTests.h"
#include "util/find/Sorting.h"

namespace stock_page {

constexpr long kStockFunction = 4005;
// The editing fields' labels, hidden with them.
constexpr long kReferenceLabel = 8;
constexpr long kQuantityLabel = 9;
constexpr long kDateLabel = 10;
// The table's border: thicker while it holds the target.
constexpr long kTableBorderFlags = 15;
// New and delete buttons, placed at the table's right end.
constexpr short kTableEditButtons = 49;
// The Edit menu names the table's objects by this kind.
constexpr short kStockObjectKind = 34;
constexpr short kLevelLineColumns = 3;
constexpr short kCellInset = 2;
constexpr short kCellBaseline = 11;
constexpr short kBold = 1;
constexpr short kItalic = 2;

// Without an application, a properties document or privileges there is nothing to restrict by, so
// the answer is yes.
bool MaySee(long id) {
  CPropsDoc* props = gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr;
  return !props || !props->Privileges() || props->Privileges()->CanSee(id, false);
}

// Counted events are kept apart from the others whatever their dates; the date decides only within
// each group, and the reference only between equal dates. A counted event of March and an
// uncounted one of January are told apart before their dates are looked at.
int CompareEvents(void* a, void* b, void* /*context*/) {
  auto* one = static_cast<CStockEvent*>(a);
  auto* two = static_cast<CStockEvent*>(b);
  if (one->IsCounted() != two->IsCounted()) return one->IsCounted() ? -1 : 1;
  if (const short byDate = CompareDates(one->GetDate(), two->GetDate())) return byDate;
  return CompareCStrings(static_cast<const char*>(one->GetDrawRef()), static_cast<const char*>(two->GetDrawRef()),
                         true);
}

// The text is measured in the port's current font, size and face, so DrawCell sets these before it
// calls here. The Pascal string holds at most 255 bytes.
std::string CutToWidth(const std::string& text, short width) {
  Str255 p = {};
  plat::SetPString(p, text, 255);
  TruncStringWidth(p, width);
  return std::string(plat::PStringView(p));
}

std::string NumberText(double value) {
  CLocale* locale = CLocale::Current();
  return locale ? std::string(locale->Double2CString(value, true)) : std::string();
}

// Sets a flag for the length of a scope, also when it is left by a failure.
class FlagScope {
 public:
  // The flag ends as false, not as its former value, so a scope may be opened only while the flag
  // is clear. SelectEvent and CollectData return early when theirs is already set.
  explicit FlagScope(bool* f) : flag(f) { *flag = true; }
  ~FlagScope() { *flag = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool* flag;
};

}  // namespace stock_page

// ---- The event table.

CStockEventTable::CStockEventTable(CScrollPane* scroll, CStockInfoPane* aPage, CPriceInfoDoc* aDoc,
                                   CPriceObject* aProduct)
    : CDragTable(scroll, aPage, 10, 10, 0, 0, sizELASTIC, sizELASTIC), doc(aDoc), page(aPage), product(aProduct) {
  using namespace stock_page;
  scroll->InstallPanorama(this);
  FitToEnclosure(true, true);
  SetSelectionFlags(kSelOneCell);
  SetDefaultsScale(short(GUIScaleDownSize(width)), kRowHeight);
  SetObjectType(kStockObjectKind);
  // Clear is the table's own (DoCommand); the permission lets the delete
  // button take clicks.
  SetPermissions(false, true, false);
  // LayOutColumns sets the widths of columns 0 to 3 by index, so all four must exist before it
  // runs.
  if (GetColCount() < 4) AddCol(short(4 - GetColCount()), short(GetColCount() - 1));
  LayOutColumns();
  // A cell's row is from now on the event's offset in this list, and the row added below has the
  // number of events as its index: with 3 events it is row 3. CellText, DrawCell and SelectRect
  // recognise it by that.
  SetObjectList(product->GetStockEvents());
  // The stock level's row, after the events.
  AddRow(1, GetRowCount() - 1);

  referenceField = dynamic_cast<CDialogText*>(page->FindMyViewByID(kStockReferenceField));
  quantityField = dynamic_cast<CDecimalText*>(page->FindMyViewByID(kStockQuantityField));
  dateField = dynamic_cast<CDateMgr*>(page->FindMyViewByID(kStockDateField));
  countedButton = dynamic_cast<C7IconButton*>(page->FindMyViewByID(kStockCountedButton));
  // Hidden until an event is edited, yet validated with the page.
  if (quantityField) quantityField->SetDecValue(0);
  SetFieldReqd(page, kStockReferenceField, false);

  AddEditButtons(page, kTableEditButtons);
  SortEvents();
  // Forced, because no event is edited yet and row 0 would otherwise count as already chosen,
  // leaving the fields unhandled.
  SelectEvent(0, true);
}

CStockEventTable::~CStockEventTable() = default;

CObjectList* CStockEventTable::GetEvents() { return objectList; }

// Rows count from 1 here and 0 means none, while list offsets and TableCell rows count from 0. The
// event at offset 2 is row 3, and its cell has v = 2.
long CStockEventTable::RowOfEvent(CStockEvent* event) {
  if (!objectList || !event) return 0;
  const long offset = objectList->Offset(event);
  return offset < 0 ? 0 : offset + 1;
}

// Checks the pointer against the list at each call and forgets an event that has left it, so
// callers get an event of the list or null.
CStockEvent* CStockEventTable::GetEditedEvent() {
  if (editedEvent && (!objectList || objectList->Offset(editedEvent) < 0)) editedEvent = nullptr;
  return editedEvent;
}

void CStockEventTable::LayOutColumns() {
  // The reference column takes what the other three leave, but at least 10. An unscaled width 50
  // above kOtherColumnsWidth gives it 50; one only 4 above still gives it 10.
  SetColWidthScale(0, short(std::max<long>(10, GUIScaleDownSize(width) - kOtherColumnsWidth)));
  SetColWidthScale(1, kDateColumnWidth);
  SetColWidthScale(2, kQuantityColumnWidth);
  SetColWidthScale(3, kMarkColumnWidth);
}

void CStockEventTable::ChangeSize(Rect* delta, bool redraw) {
  CDragTable::ChangeSize(delta, redraw);
  // The widths are worked out from the table's own width, which the base class has to change
  // first.
  LayOutColumns();
}

std::string CStockEventTable::CellText(TableCell cell) {
  using namespace stock_page;
  const long events = objectList ? objectList->GetNumItems() : 0;
  if (cell.v == events) {
    if (cell.h == 0) return plat::IndString(kStockLevelTitleList, kStockLevelTitleIndex);
    if (cell.h == 2) return NumberText(product->GetStockLevel());
    return {};
  }
  auto* event = static_cast<CStockEvent*>(GetRowsObject(cell.v));
  if (!event) return {};
  switch (cell.h) {
    case 0: return static_cast<const char*>(event->GetDrawRef());
    case 1: return MyLongDateString(LongDateTime(event->GetDate()), kLongDate);
    case 2: return NumberText(event->GetQuantity());
    default: return event->IsCounted() ? kCountedMark : "";
  }
}

void CStockEventTable::DrawCell(TableCell cell, Rect* rect) {
  using namespace stock_page;
  const long events = objectList ? objectList->GetNumItems() : 0;
  const bool levelRow = cell.v == events;
  auto* event = levelRow ? nullptr : static_cast<CStockEvent*>(GetRowsObject(cell.v));
  if (!levelRow && !event) return;
  // The line sets the level off from the events above it, so it is left out when the level's row
  // is the only one. It runs over the first three columns and stops before the mark column.
  if (levelRow && GetRowCount() > 1 && cell.h < kLevelLineColumns) {
    plat::MoveTo(rect->left, rect->top);
    plat::LineTo(short(rect->right - 1), rect->top);
  }
  plat::TextFont(plat::kFontGeneva);
  plat::TextSize(short(GUIScaleSize(kCellTextSize)));
  short face = 0;
  // Bold marks the level and counted quantities, italic the uncounted ones. The face must be set
  // before CutToWidth and StringWidth measure the text.
  if (cell.h == 2) face = levelRow || event->IsCounted() ? kBold : kItalic;
  plat::TextFace(face);
  // The inset comes off both sides: a cell 60 wide leaves 56 for the text.
  const auto room = static_cast<short>(rect->right - rect->left - 2 * kCellInset);
  const std::string text = CutToWidth(CellText(cell), room);
  if (!text.empty()) {
    Str255 p = {};
    plat::SetPString(p, text, 255);
    auto h = static_cast<short>(rect->left + kCellInset);
    // Quantities end at the right inset: with the right edge at 200 and a text 30 wide, drawing
    // starts at 168.
    if (cell.h == 2) h = static_cast<short>(rect->right - kCellInset - plat::StringWidth(p));
    plat::MoveTo(h, short(rect->top + GUIScaleSize(kCellBaseline)));
    plat::DrawString(p);
  }
  plat::TextFace(0);
}

void CStockEventTable::SortEvents() {
  if (!objectList || !SortIt(objectList->GetList(), stock_page::CompareEvents, nullptr, true)) return;
  Refresh();
  // The selection stays on the edited event, without editing anew.
  const long row = GetEditedRow();
  if (row == 0) return;
  // With selecting set, a selection that comes back through SelectRect stops at the top of
  // SelectEvent. The former value is restored because this also runs inside SelectEvent, by way of
  // CollectData, where the flag must stay set.
  const bool wasSelecting = selecting;
  selecting = true;
  CSelectTable::DeselectAll(false);
  CSelectTable::SelectCell(TableCell{row - 1, 0}, false, true);
  selecting = wasSelecting;
}

void CStockEventTable::ShowFields(bool show) {
  if (show == fieldsShown) return;
  fieldsShown = show;
  for (long id : {kStockReferenceField, kStockQuantityField, kStockDateField, kStockCountedButton,
                  stock_page::kReferenceLabel, stock_page::kQuantityLabel, stock_page::kDateLabel})
    SetFieldVisible(page, short(id), show);
}

void CStockEventTable::SelectEvent(long row, bool force) {
  using namespace stock_page;
  if (selecting || collecting) return;
  if (row == GetEditedRow() && !force) return;
  // When a field does not validate, the former event stays in the fields and nothing is collected.
  if (!Validate()) return;
  FlagScope scope(&selecting);
  // Fetched before CollectData, which may sort the list and put another event at this row.
  CStockEvent* wanted = row > 0 ? static_cast<CStockEvent*>(GetRowsObject(row - 1)) : nullptr;
  CollectData();
  editedEvent = wanted;
  CStockEvent* event = GetEditedEvent();
  if (!event) {
    ShowFields(false);
    return;
  }
  ShowFields(true);
  // Only adjustments can be edited. Other kinds are shown with their texts locked and without
  // clicks on the date and the button, and CollectData tests the kind again before it writes.
  const bool locked = event->GetKind() != kStockKindAdjustment;
  SetFieldContent(page, kStockReferenceField, static_cast<const char*>(event->GetDrawRef()));
  if (quantityField) quantityField->SetDecValue(event->GetQuantity());
  if (dateField) {
    dateField->SetValue(LongDateTime(event->GetDate()));
    // Read back from the field and not taken from the event: an event at 14:30 would differ from
    // the field's whole day, and CollectData would take that for a new date and lose the time.
    shownDate = dateField->GetLongValue();
    dateField->SetWantsClicks(!locked);
  }
  if (countedButton) {
    countedButton->SetStateQuiet(event->IsCounted());
    countedButton->SetWantsClicks(!locked);
    countedButton->Refresh();
  }
  LockFieldText(page, kStockReferenceField, locked);
  LockFieldText(page, kStockQuantityField, locked);
  if (referenceField) referenceField->Refresh();
  if (quantityField) quantityField->Refresh();
}

// Answers true only when the event differs afterwards, which ProviderChanged relies on to tell an
// edit from a repeated notice.
bool CStockEventTable::CollectData() {
  if (!GetEditedEvent() || collecting) return false;
  stock_page::FlagScope scope(&collecting);
  CStockEvent* event = GetEditedEvent();
  if (!event || event->GetKind() != kStockKindAdjustment) return false;
  // The fields are written without asking which one changed; comparing with this copy afterwards
  // finds out whether any did.
  const CStockEvent before(*event);
  event->SetReference(GetFieldCString(page, kStockReferenceField));
  if (quantityField) event->SetQuantity(quantityField->GetDecValue());
  // The field holds whole days: a time of day stays until the day changes.
  if (dateField && dateField->GetLongValue() != shownDate) {
    shownDate = dateField->GetLongValue();
    event->SetDate(shownDate);
  }
  if (countedButton) event->SetCounted(countedButton->GetState());
  const bool changed = std::string(static_cast<const char*>(before.GetReference())) !=
                           static_cast<const char*>(event->GetReference()) ||
                       before.GetQuantity() != event->GetQuantity() || before.GetDate() != event->GetDate() ||
                       before.IsCounted() != event->IsCounted();
  if (!changed) return false;
  RefreshObjectRow(event);
  // The stock level's cell is redrawn along with the event's row. With 3 events the table has 4
  // rows, and the level is at index 3.
  RefreshCell(TableCell{GetRowCount() - 1, 2});
  SortEvents();
  return true;
}

void CStockEventTable::SelectRect(TableRange* cells, bool extend, bool redraw) {
  const long events = objectList ? objectList->GetNumItems() : 0;
  // No event stands behind the level's row, so a range that starts there clears the selection
  // instead.
  if (cells && cells->top >= events) {
    DeselectAll(true);
    return;
  }
  CDragTable::SelectRect(cells, extend, redraw);
  TableCell cell{0, 0};
  // Read back from the table after the base class has made the selection; its row counts from 0,
  // SelectEvent's from 1.
  if (GetSelect(true, &cell)) SelectEvent(short(cell.v + 1), false);
}

void CStockEventTable::DeselectRect(TableRange* cells, bool redraw) {
  CDragTable::DeselectRect(cells, redraw);
  // Row 0 collects the fields into the event they show and then hides them.
  SelectEvent(0, false);
}

void CStockEventTable::DragObjects(Point /*where*/, long /*when*/) {
  // Stock events are not dragged anywhere.
}

bool CStockEventTable::DoObjectClear(CDBObject* object) {
  auto* event = dynamic_cast<CStockEvent*>(object);
  if (!event || !objectList || !objectList->Contains(event)) return false;
  // Editing ends first, because SelectEvent still collects the fields into this event. It then
  // leaves the list before it is deleted, so the list holds no pointer to a dead object.
  if (GetEditedEvent() == event) SelectEvent(0, true);
  objectList->Remove(event);
  delete event;
  RefreshCell(TableCell{GetRowCount() - 1, 2});
  return true;
}

void CStockEventTable::DoCommand(long command) {
  using namespace stock_page;
  CPriceList* list = page->GetList();
  if (command == kCmdNewStockEvent) {
    if (list && !list->CanChangeFile(kStockFunction, true)) Failure(kFailCancelled, 0);
    // Puts the present edit away while the rows are still as they were.
    SelectEvent(0, true);
    CStockEvent* event = product->AddStockEvent();
    // The date takes part in the order, so it is set before the sort, and the row is asked for
    // only after it.
    event->SetDate(GetLongDateTime());
    SortEvents();
    const long row = RowOfEvent(event);
    CSelectTable::DeselectAll(false);
    SelectCell(TableCell{row - 1, 0}, false, true);
    // Selecting the cell normally starts the editing through SelectRect; this covers the case
    // where it did not.
    if (GetEditedRow() != row) SelectEvent(row, true);
    ScrollToSelection();
    page->StockChanged();
    return;
  }
  if (command == kCmdClearStockEvent) {
    if (list && !list->CanDeleteFile(kStockFunction, true)) Failure(kFailCancelled, 0);
    TableCell cell{0, 0};
    if (!GetSelect(true, &cell)) return;
    // Fetched before DeselectAll, after which the table no longer tells which row was chosen. The
    // pointer also stays right if ending the edit sorts the list.
    auto* event = static_cast<CStockEvent*>(GetRowsObject(cell.v));
    // The stock level's row is no event.
    if (!event) return;
    DeselectAll(true);
    if (DoObjectClear(event)) page->StockChanged();
    return;
  }
  CDragTable::DoCommand(command);
}

void CStockEventTable::UpdateMenus() {
  using namespace stock_page;
  CDragTable::UpdateMenus();
  if (!gBartender) return;
  auto* named = dynamic_cast<CBartenderQ*>(gBartender);
  TableCell cell{0, 0};
  // Clearing needs a selected cell, while a new event can be asked for at any time. The rights are
  // checked in DoCommand, not here.
  if (GetSelect(true, &cell)) {
    gBartender->EnableCmd(kCmdClearStockEvent);
    if (named) named->SetEditObjectType(kStockObjectKind, 0, false);
  }
  gBartender->EnableCmd(kCmdNewStockEvent);
  if (named) named->SetEditObjectType(kStockObjectKind, 1, false);
}

// ---- The page.

CStockInfoPane::CStockInfoPane(CPriceInfoDoc* aDoc, CPriceList* aList, CToggleWind* aWindow, CPriceObject* aCopy,
                               long width, long height)
    : CTogglePane(kStockPageTemplate, aWindow->GetViewPane(), aWindow, width, height),
      doc(aDoc),
      list(aList),
      window(aWindow),
      copy(aCopy) {
  using namespace stock_page;
  FitToEnclosure(true, true);
  auto* area = dynamic_cast<CScrollPane*>(FindMyViewByID(kStockTableArea));
  if (area) {
    // The table's constructor looks up the fields on this page by number, so the page's template
    // must be in place by now.
    table = new CStockEventTable(area, this, doc, copy);
    new CAdornBorder(table, area, kTableBorderFlags);
  }
  if (auto* date = dynamic_cast<CPane*>(FindMyViewByID(kStockDateField)))
    date->SetBorder(new CDepthBorder(date, true, false, 1, -1, -1, kTableBorderFlags));
  if (auto* button = dynamic_cast<CPane*>(FindMyViewByID(kStockCountedButton))) button->AppendEnvirons(new CDip);
  // Registered after the table is built, so that the 0 it puts into the quantity field does not
  // arrive here as an edit.
  for (long id : {kStockReferenceField, kStockQuantityField, kStockDateField, kStockCountedButton})
    if (CView* view = FindMyViewByID(id)) DependUpon(view);

  // Without the right to see stock, the table's area and the kStockSeeOnlyView item are hidden.
  // With that right but not the right to change, the area stays in view with restricted
  // privileges.
  if (!MaySee(kStockFunction)) {
    if (area) area->Hide();
    SetFieldVisible(this, kStockSeeOnlyView, false);
  } else if (list && !list->CanChangeFile(kStockFunction, false) && area) {
    SetFieldPrivs(area, true, false);
  }
}

CStockInfoPane::~CStockInfoPane() = default;

// Only the reorder level needs filling in; the table reads the events from the product itself as
// it draws.
void CStockInfoPane::DisplayData() {
  if (auto* level = dynamic_cast<CDecimalText*>(FindMyViewByID(kStockReorderField)))
    level->SetDecValue(copy->GetReorderStockLevel());
}

void CStockInfoPane::CollectData() {
  // Takes in an edit still standing in the fields. The events belong to the copy's own list, so
  // nothing else has to be carried over.
  if (table) table->CollectData();
  if (auto* level = dynamic_cast<CDecimalText*>(FindMyViewByID(kStockReorderField)))
    copy->SetReorderStockLevel(level->GetDecValue());
}

void CStockInfoPane::StockChanged() {
  if (doc) doc->LogPageChange(kProductLogStock);
  SetChanged(true);
}

void CStockInfoPane::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  const bool field = provider == FindMyViewByID(kStockReferenceField) || provider == FindMyViewByID(kStockQuantityField);
  // A date or button notice carries a finished value, so it is collected at once. While
  // SelectEvent fills the fields, such notices are ignored.
  if (reason == kDateFieldChanged || reason == kIconButtonStateChanged) {
    // Validating the date field tells its value again: only a real change counts.
    if (table && !table->IsSelecting() && table->CollectData()) StockChanged();
    return;
  }
  // Typing only reports the change. Collecting waits until the field gives up the target, so a
  // half-typed quantity is not written and the row does not move during typing.
  if (reason == kTextChanged && field) {
    if (table && !table->IsSelecting()) StockChanged();
    return;
  }
  if (reason == kBurGaveUpTarget && field) {
    if (table) table->CollectData();
    return;
  }
  CTogglePane::ProviderChanged(provider, reason, info);
}

void CStockInfoPane::SelectEvent(CStockEvent* event) {
  if (window) window->GoPage(kPriceInfoStockPage);
  if (!table || !event) return;
  const long row = table->RowOfEvent(event);
  // When the table cannot become the target, the selection is left as it was.
  if (row == 0 || !table->BecomeGopher(true)) return;
  table->DeselectAll(false);
  table->SelectCell(TableCell{row - 1, 0}, false, true);
  // Looked up again, because the steps above may collect the former event and sort the list,
  // moving this one from row 2 to row 3, say. If it is already being edited, the call returns at
  // once.
  table->SelectEvent(table->RowOfEvent(event), false);
  table->ScrollToSelection();
}

void CStockInfoPane::RemovingEvent(CStockEvent* event) {
  // Has to run while the event still exists, since ending the edit collects the fields into it.
  // Other events need nothing.
  if (table && event && table->GetEditedEvent() == event) table->DeselectAll(true);
}

void CStockInfoPane::EventAdded(CStockEvent* /*event*/) {
  if (!table) return;
  // SortEvents redraws only when SortIt answers true, so the table is refreshed in either case.
  // Unlike StockChanged, this marks the page as changed without logging anything with the
  // document.
  table->SortEvents();
  table->Refresh();
  if (window) window->SetPaneChanged(kPriceInfoStockPage, true);
}
