/*
 * Shows a list of objects as a table whose columns each have a header in a strip above the rows,
 * and the popup in a header picks the field its column shows. Headers run parallel to the columns:
 * columns count from 0, items of the header array from 1, so widths, scrolling and deletions are
 * applied to both. A column of width 0 is hidden, and the add button brings one back. Header
 * clicks set the sort column and direction, which later list changes use to sort again unless
 * sorting is suspended. Typed characters select a row, and printing repeats the bar and headers on
 * each page.
 */
#include "ui/tables/CPopTable.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "framework/core/CException.h"
#include "framework/core/GUIScale.h"
#include "framework/core/PStrings.h"
#include "framework/documents/CPrinter.h"
#include "framework/views/CPanorama.h"
#include "framework/views/CPaneBorder.h"
#include "framework/views/CScrollBar.h"
#include "framework/views/CScrollPane.h"
#include "platform/clock/Ticks.h"
#include "platform/cursors/Cursors.h"
#include "platform/draw/Draw.h"
#include "platform/events/Events.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "store/objects/CObjectList.h"
#include "ui/KeyChars.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CDip.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/controls/DrawUtils.h"
#include "ui/dialogs/CProgressStatus.h"
#include "ui/dialogs/CWaitStatus.h"
#include "ui/tables/CColumnHeader.h"
#include "ui/tables/CResizeColTask.h"
#include "ui/tables/TableClassIds.h"
#include "ui/text/CAbstractText.h"
#include "util/find/MatchTests.h"

namespace {

// The first `chars` characters of UTF-8 text, counted as the text engine
// counts them.
std::string FirstChars(const char* text, std::size_t chars) {
  // Each decoding step moves the end past one whole character, so the cut never splits one. Text
  // shorter than the count comes back whole.
  const std::string_view all(text);
  std::size_t end = 0;
  for (std::size_t n = 0; n < chars && end < all.size(); ++n) plat::DecodeUtf8(all, &end);
  return std::string(all.substr(0, end));
}

}  // namespace

CPopTable::CPopTable(long headerMenuID, CView* headerEnclosure, long headerTop, CView* enclosure,
                     CBureaucrat* supervisor, long width, long height, long h, long v, SizingOption hSizing,
                     SizingOption vSizing, short topBarTemplateID, long topBarHeight)
    : CDragTable(enclosure, supervisor, width, height, h, v, hSizing, vSizing),
      headers(std::make_unique<CPtrArray<CColumnHeader>>(3)),
      headerMenuID(headerMenuID),
      topBarHeight(topBarHeight) {
  // With a top bar the header strip moves down by the bar's height: a header top of 0 and a bar of
  // 30 put the strip at 30.
  const long stripTop = topBarTemplateID != 0 ? headerTop + topBarHeight : headerTop;
  headerStrip = new CPanorama(headerEnclosure, supervisor, width, kHeaderHeight, h, stripTop, sizFIXEDLEFT,
                              sizFIXEDTOP);
  headerStrip->SetWantsClicks(true);
  auto* stripBorder = new CPaneBorder(7);
  Rect stripMargin{0, short(GUIScaleSize(-1)), 0, short(GUIScaleSize(15))};
  stripBorder->SetMargin(&stripMargin);
  headerStrip->SetBorder(stripBorder);

  // Columns that exist by now get their headers here. The flag goes up after that, and until then
  // AdjustLastColWidth returns at once, so no column is fitted before its header exists.
  CatchUpPopHeaders();
  headersBuilt = true;

  auto* pane = enclosure ? static_cast<CScrollPane*>(enclosure->GetBasedOn(kClassCScrollPane)) : nullptr;
  if (pane) {
    addColumnButton = new C7IconButton(headerEnclosure, this, 16, 16, h + width, stripTop - 1, kAddColumnIcon,
                                       C7IconButton::kPush, 0, sizFIXEDLEFT, sizFIXEDTOP);
    auto* paneBorder = new CPaneBorder(15);
    Rect margin{1, 1, -1, -2};
    paneBorder->SetMargin(&margin);
    pane->SetBorder(paneBorder);
    // The rows end where the horizontal bar begins: a frame reaching under
    // the bar had the bottom row drawn over it.
    if (CScrollBar* bar = pane->GetHorizBar()) {
      long barWidth = 0, barHeight = 0;
      bar->GetLengths(&barWidth, &barHeight);
      // Just the bottom edge moves, up by the bar's height. The right edge stays, so the add
      // button, which already exists, is not shifted by ChangeSize.
      Rect shorter{0, 0, short(-barHeight), 0};
      ChangeSize(&shorter, false);
    }
    pane->InstallPanorama(this);
  } else {
    // Without a scroll pane the button lies in the table itself, 17 in from the right edge. At h 0
    // and width 200 it starts at 183 and, being 16 wide, ends at 199.
    addColumnButton = new C7IconButton(this, this, 16, 16, h + width - 17, -1, kAddColumnIcon, C7IconButton::kPush,
                                       0, sizFIXEDLEFT, sizFIXEDTOP);
  }
  addColumnButton->SetClickCmd(kCmdAddColumn);
  addColumnButton->SetWantsClicks(true);

  if (topBarTemplateID != 0) {
    topBar = new CTEMPLFarm(topBarTemplateID, headerEnclosure, this, 10, topBarHeight, h, headerTop, sizELASTIC,
                            sizFIXEDTOP);
    topBar->FitToEnclosure(true, false);
    topBar->SetWantsClicks(true);
    topBar->AppendEnvirons(new CDip);
    // The template's view 1 shows the item count. The lookup may find none, and SetItemCountField
    // then does nothing.
    countField = topBar->FindViewByID(1);
  }
}

CPopTable::~CPopTable() = default;

void* CPopTable::GetBasedOn(short classId) {
  return classId == kClassCPopTable ? this : CDragTable::GetBasedOn(classId);
}

// The flag is kept as well as passed on, because CatchUpPopHeaders gives it to headers made later.
void CPopTable::SetSortable(bool on) {
  sortable = on;
  for (long i = 1; i <= headers->GetNumItems(); ++i) headers->NthItem(i)->SetSortable(on);
}

void CPopTable::SetHeaderTextEnable(short column, bool on) {
  if (CColumnHeader* header = GetHeader(column)) header->SetTextEnable(on);
}

// Takes a column number from 0 and gives null outside the range. Callers rely on this to pass a
// sort column of -1 without testing it first.
CColumnHeader* CPopTable::GetHeader(short column) {
  if (column < 0 || column >= headers->GetNumItems()) return nullptr;
  return headers->NthItem(column + 1);
}

// Turns a column outside the range into column 0. With no headers the result is still 0, so
// callers must test what GetHeader returns.
short CPopTable::HeaderColumnOrFirst(short column) {
  return column >= 0 && column < headers->GetNumItems() ? column : 0;
}

// ---- columns

void CPopTable::AddCol(short count, short afterCol) {
  // Widths are settled before the headers are made, so a new header starts out with its column's
  // final width and position.
  CDragTable::AddCol(count, afterCol);
  AdjustLastColWidth();
  CatchUpPopHeaders();
}

// Makes headers for the columns beyond the last existing header, so calling it again when the
// counts agree does nothing. Width and start are scaled down first, to be in the same unscaled
// units as the header height.
void CPopTable::CatchUpPopHeaders() {
  if (!headerStrip || !headers) return;
  for (long c = headers->GetNumItems(); c < GetColCount(); ++c) {
    auto* header = new CColumnHeader(headerMenuID, headerStrip, this, GUIScaleDownSize(GetColWidth(short(c))),
                                     kHeaderHeight, GUIScaleDownSize(GetColStart(short(c))), 0);
    header->SetSortable(sortable);
    headers->InsertAt(header, c + 1);
  }
}

void CPopTable::DeleteCol(short count, short startCol) {
  CDragTable::DeleteCol(count, startCol);
  const short first = std::max<short>(0, startCol);
  // Each removal moves the next header into the same slot, so the index stays put: deleting
  // columns 1 and 2 removes item 2 twice. The header is deleted separately, after its pointer has
  // left the array.
  for (short i = 0; i < count && first + 1 <= headers->GetNumItems(); ++i) {
    CColumnHeader* header = headers->NthItem(first + 1);
    headers->DeleteItem(first + 1);
    delete header;
  }
}

void CPopTable::SetColWidth(short col, short newWidth) {
  // The difference must be taken before the base class stores the new width, or it would be 0 and
  // the headers would stay behind.
  const long change = long(newWidth) - GetColWidth(col);
  CDragTable::SetColWidth(col, newWidth);
  CColumnHeader* header = GetHeader(col);
  if (!header || change == 0) return;
  header->ChangeColWidth(change);
  // Item col + 1 is the column's own header, so the ones to its right begin at col + 2. Widening
  // column 1 from 80 to 100 makes item 2 wider by 20 and moves items 3 and up right by 20.
  for (long i = col + 2; i <= headers->GetNumItems(); ++i) headers->NthItem(i)->Offset(change, 0, true);
}

long CPopTable::GetColIndex(short column) {
  CColumnHeader* header = GetHeader(HeaderColumnOrFirst(column));
  return header ? header->GetPopIndex() : 0;
}

void CPopTable::SetColIndex(short column, long fieldIndex) {
  if (CColumnHeader* header = GetHeader(HeaderColumnOrFirst(column))) header->SelectItem(fieldIndex);
}

short CPopTable::GetColumnByHeader(CColumnHeader* header) {
  return short(headers->FindIndex(header) - 1);
}

// Adds the columns that are lacking at the end and then sets width and field for each definition.
// A table with more columns than definitions keeps them. Widths in the definitions are unscaled,
// and GetColDefs scales them back down, so the two methods can pass a layout between them.
void CPopTable::DefineColumns(short count, const PopTableColDef* defs) {
  if (!usePrefListFont) SetDefaultsScale(kPopColumnWidth, kPopRowHeight);
  if (GetColCount() < count) AddCol(short(count - GetColCount()), short(GetColCount() - 1));
  for (short c = 0; c < count && c < GetColCount(); ++c) {
    SetColWidthScale(c, short(defs[c].width));
    SetColIndex(c, defs[c].fieldIndex);
  }
  AdjustLastColWidth();
}

void CPopTable::GetColDefs(short count, PopTableColDef* defs) {
  for (short c = 0; c < count && c < GetColCount(); ++c) {
    defs[c].fieldIndex = plat::SInt32(GetColIndex(c));
    defs[c].width = plat::SInt32(GUIScaleDownSize(GetColWidth(c)));
  }
}

// The button takes clicks while the last column is hidden. Looking at the last one is enough once
// ShiftNullColsRight has gathered the hidden columns at the end.
void CPopTable::CheckAddColButton() {
  if (!addColumnButton || GetColCount() < 1) return;
  addColumnButton->SetWantsClicks(GetColWidth(short(GetColCount() - 1)) == 0);
}

// The start of the column after the last one equals the width of them all together.
long CPopTable::ColumnsWidth() { return GetColCount() > 0 ? GetColStart(GetColCount()) : 0; }

bool CPopTable::ColumnsFillFrame() { return ColumnsWidth() >= frame.right; }

// Closes a gap between the last column and the frame's right edge, first by scrolling back to the
// left and then by widening a column. With columns 300 wide, a right edge at 340 and a scroll
// position of 25, it scrolls back 25, which leaves the edge at 315; a last column starting at 200
// then becomes 315 - 200 - 1 = 114 wide.
void CPopTable::AdjustLastColWidth() {
  if (!headersBuilt) return;
  if (!ColumnsFillFrame() && GetColCount() > 0) {
    if (position.h > 0) {
      const long spare = frame.right - ColumnsWidth();
      Scroll(-std::min<long>(spare, position.h), 0, true);
    }
    if (!ColumnsFillFrame()) {
      // Hidden and very narrow columns at the end are passed over, so that fitting the width does
      // not open a hidden column. The search stops at column 1.
      short last = short(GetColCount() - 1);
      while (last > 1 && GetColWidth(last) <= GUIScaleSize(10)) --last;
      const long wanted = frame.right - GetColStart(last) - 1;
      // A column that would come out narrower than the scaled 10 is left as it is.
      if (wanted >= GUIScaleSize(10)) SetColWidth(last, short(wanted));
    }
  }
  CheckAddColButton();
}

// Moves hidden or very narrow columns behind the last visible one, carrying each field index along
// with its width. Widths 80, 0, 60, 0 with fields 1, 2, 3, 4 become 80, 60, 0, 0 with fields 1, 3,
// 2, 4. Fewer than three columns are left alone.
void CPopTable::ShiftNullColsRight() {
  const short count = GetColCount();
  if (count < 3) return;
  short last = short(count - 1);
  while (last > 1 && GetColWidth(last) <= 0) --last;
  if (last <= 0 || GetColWidth(last) <= 0) return;
  for (short c = 0; c < last;) {
    if (GetColWidth(c) >= GUIScaleSize(10)) {
      ++c;
      continue;
    }
    // The field is saved before the shift overwrites it and is set again at the end, so the hidden
    // column comes back with the same field.
    const long hiddenIndex = GetColIndex(c);
    for (short k = c; k < last; ++k) {
      SetColWidth(k, GetColWidth(short(k + 1)));
      SetColIndex(k, GetColIndex(short(k + 1)));
    }
    SetColWidth(last, 0);
    SetColIndex(last, hiddenIndex);
    // The column just parked drops out of the range. Each pass either raises c or lowers last, so
    // the loop ends.
    --last;
    // Column c now holds what was to its right: it is looked at again, so
    // two hidden columns side by side both move to the end.
  }
}

// Gives the range, in window coordinates, in which a column's right edge may be dragged. With the
// add button a column may shrink to nothing, otherwise the scaled 11 must remain. With starts 0,
// 100, 180 and a frame from 0 to 400, column 0 may end between 0 and 180, the right edge of its
// visible neighbour.
void CPopTable::ColumnEdgeLimits(short column, long* minimum, long* maximum) {
  const long least = addColumnButton ? 0 : GUIScaleSize(11);
  const long start = GetColStart(column);
  long minFrame = std::max<long>(start + least, frame.left + least);
  long maxFrame = frame.right;
  if (column + 1 < GetColCount() && GetColWidth(short(column + 1)) > 0)
    maxFrame = std::min<long>(GetColStart(short(column + 2)), frame.right);
  // A column that starts beyond the frame's right edge would give a maximum below the minimum, so
  // both become the same.
  maxFrame = std::max(maxFrame, minFrame);
  Prepare();
  LongPt lo{0, std::int32_t(minFrame)};
  LongPt hi{0, std::int32_t(maxFrame)};
  Point a{}, b{};
  FrameToWind(&lo, &a);
  FrameToWind(&hi, &b);
  *minimum = a.h;
  *maximum = b.h;
}

void CPopTable::ResizeColumn(CColumnHeader* header) {
  const short column = GetColumnByHeader(header);
  if (column < 0) return;
  long minimum = 0, maximum = 0;
  ColumnEdgeLimits(column, &minimum, &maximum);
  Prepare();
  // The drag line starts at the column's right edge, at the top of the header strip, and is as
  // long as the strip and the rows together.
  LongPt edge{std::int32_t(frame.top - GUIScaleSize(kHeaderHeight)),
              std::int32_t(GetColStart(column) + GetColWidth(column))};
  Point start{};
  FrameToWind(&edge, &start);
  const long lineHeight = GUIScaleSize(kHeaderHeight) + (frame.bottom - frame.top);
  long distance = 0;
  {
    // The inner block ends the task before the columns are changed, and just the distance outlives
    // it.
    CResizeColTask task(this);
    task.Begin(lineHeight, minimum, maximum, start.v, start.h);
    task.Do();
    distance = task.End();
  }
  ApplyColumnResize(column, distance);
}

void CPopTable::ApplyColumnResize(short column, long distance) {
  if (distance == 0) return;
  columnsChanged = true;
  long newWidth = GetColWidth(column) + distance;
  // With the add button, a column dragged below the scaled 10 snaps to 0 and so becomes hidden: at
  // scale 1, a width of 80 dragged by -75 leaves 5, which becomes 0.
  if (addColumnButton && newWidth < GUIScaleSize(10)) newWidth = 0;
  if (newWidth < 1) newWidth = 0;
  SetColWidth(column, short(newWidth));
  // This must come before ShiftNullColsRight, after which the column number may stand for a
  // different field.
  if (newWidth == 0) ColumnVisChanged(column, false);
  ShiftNullColsRight();
  AdjustLastColWidth();
  SetChanged(true);
}

void CPopTable::AdjustBounds() {
  CDragTable::AdjustBounds();
  // A right bound of 0 after the base class has run is replaced by the columns' width. Other
  // bounds are kept.
  if (bounds.right != 0 || GetColCount() == 0) return;
  LongRect widened = bounds;
  widened.right = std::int32_t(ColumnsWidth());
  SetBounds(&widened);
}

void CPopTable::ChangeSize(Rect* delta, bool redraw) {
  CSelectTable::ChangeSize(delta, redraw);
  if (headerStrip) {
    // The strip follows changes in width and keeps its own height, so the top and bottom parts of
    // the change are left out.
    Rect across{0, delta->left, 0, delta->right};
    headerStrip->ChangeSize(&across, redraw);
  }
  if (addColumnButton && delta->right != 0) addColumnButton->Offset(delta->right, 0, redraw);
  AdjustLastColWidth();
}

void CPopTable::Scroll(long dh, long dv, bool redraw) {
  // The strip moves sideways with the rows so that headers stay above their columns. Vertical
  // scrolling leaves it in place.
  if (dh != 0 && headerStrip) headerStrip->Scroll(dh, 0, redraw);
  CDragTable::Scroll(dh, dv, redraw);
}

void CPopTable::Dawdle(long* sleep) {
  CDragTable::Dawdle(sleep);
  if (*sleep > 10) *sleep = 10;
}

void CPopTable::DoCommand(long command) {
  if (command != kCmdAddColumn) {
    CDragTable::DoCommand(command);
    return;
  }
  // Reopens the first hidden column at the default width, with the field its header still holds.
  // When none is hidden the command ends here and does not go on to the base class.
  short column = -1;
  for (short c = 0; c < GetColCount(); ++c)
    if (GetColWidth(c) == 0) {
      column = c;
      break;
    }
  if (column < 0) return;
  SetColWidthScale(column, kPopColumnWidth);
  if (scrollPane && ColumnsWidth() > frame.right - frame.left) {
    long spanH = 0, spanV = 0;
    GetFrameSpan(&spanH, &spanV);
    // The far right position is the content's width less the visible span, which brings the end of
    // the columns into view: 500 wide with 300 visible gives 200. Narrower content gives 0.
    LongPt end{0, std::int32_t(std::max<long>(0, bounds.right - bounds.left - spanH))};
    ScrollTo(&end, true);
  }
  ColumnVisChanged(column, true);
  CheckAddColButton();
}

// ---- drawing

void CPopTable::DrawCell(TableCell cell, Rect* r) { DrawCellText(cell, r, 41); }

// Alignment 41 draws from the left edge and 40 against the right edge; another value leaves the
// horizontal pen position as it was. Cells 10 wide or less, hidden columns among them, draw
// nothing.
void CPopTable::DrawCellText(TableCell cell, Rect* r, short alignment) {
  if (r->right - r->left <= 10) return;
  const CString text = GetRowsColText(cell.v, cell.h);
  if (text.IsEmpty()) return;
  Str255 str;
  text.GetPStr(str);
  // Cutting comes before measuring, so right alignment uses the width of the text that is really
  // drawn: 50 wide in a cell ending at 200 starts at 147.
  TruncStringWidth(str, short(r->right - r->left));
  const short baseline = short(r->top + textOffset.v);
  if (alignment == 41) {
    plat::MoveTo(short(r->left + 5), baseline);
  } else if (alignment == 40) {
    plat::MoveTo(short(r->right - 3 - plat::StringWidth(str)), baseline);
  }
  plat::DrawString(str);
}

// With this empty result cells stay blank and GetCharsRow passes over the row.
CString CPopTable::GetRowsColText(long /*row*/, short /*column*/) { return CString(); }

// ---- the count

void CPopTable::SetItemCountField() {
  if (!topBar || !array || !countField) return;
  std::string pattern;
  plat::GetIndString(pattern, kPopTableStrings, kItemCountIndex);
  const long count = array->GetNumItems();
  std::string name;
  // A count of 1 takes the singular name, while other counts, 0 included, take the plural. Object
  // type 0 leaves the name empty.
  if (objectType != 0) plat::GetIndString(name, count == 1 ? kObjectNameOne : kObjectNameMany, objectType);
  std::string text = ReplaceParam(pattern, name, 0);
  text = ReplaceParam(text, std::to_string(count), 1);
  if (auto* field = static_cast<CAbstractText*>(countField->GetBasedOn(kClassCAbstractText)))
    field->SetTextPtr(text.data(), long(text.size()));
}

void CPopTable::SetObjectList(CObjectList* list) {
  CDragTable::SetObjectList(list);
  if (!array) return;
  SetItemCountField();
  if (sortable && !sortSuspended) ReSortList();
}

// ---- sorting

void CPopTable::HeaderClick(CColumnHeader* header, EventRef /*event*/, Point /*where*/, short /*modifiers*/,
                            long /*when*/) {
  if (!sortable) return;
  const short column = GetColumnByHeader(header);
  if (column < 0) return;
  // Clicks on one header go round three states: ascending, descending, unsorted. A click on a
  // different header starts it at ascending.
  if (column != sortColumn)
    ChangeSortColumn(column, true);
  else if (ascending)
    ChangeSortColumn(column, false);
  else
    ChangeSortColumn(-1, true);
}

void CPopTable::ChangeSortColumn(short column, bool up) {
  if (column == sortColumn && up == ascending) return;
  if (CColumnHeader* old = GetHeader(sortColumn)) old->ShowAsKey(false, ascending);
  sortColumn = column;
  // Dropping the sort returns before ReSortList, so the rows keep the order they have.
  if (column == -1) {
    ascending = true;
    return;
  }
  ascending = up;
  if (CColumnHeader* header = GetHeader(column)) header->ShowAsKey(true, up);
  ReSortList();
}

void CPopTable::GetSortColumn(short* column, bool* up) {
  *column = sortColumn;
  *up = ascending;
}

void CPopTable::SetSuspendSort(bool suspend) {
  if (suspend == sortSuspended) return;
  sortSuspended = suspend;
  // Changes that came in while sorting was suspended are made up for by one sort here.
  if (!suspend && sortable) ReSortList();
}

void CPopTable::ReSortList() {
  if (sortColumn == -1) return;
  plat::SetCursorID(plat::kWatchCursor);
  DeselectAll(true);
  const bool wasSuspended = sortSuspended;
  // Sorting changes the array, and its notices come back through ProviderChanged. The flag keeps
  // them from starting another sort inside this one, and the old value is put back afterwards in
  // case a caller had already suspended sorting.
  sortSuspended = true;
  CWaitStatus* made = nullptr;
  if (sortMessageIndex != 0) {
    // A status that is already up just gets a new message and stays its owner's to delete. One
    // made here is remembered in made, and cleanUp deletes that one alone.
    if (gWaiter)
      gWaiter->SetMessage(sortMessageIndex);
    else
      made = gWaiter = new CProgressStatus(sortMessageIndex, 3, false, 2000);
  }
  auto cleanUp = [&] {
    sortSuspended = wasSuspended;
    if (made) {
      delete made;  // clears gWaiter
      if (gWaiter == made) gWaiter = nullptr;
    }
  };
  try {
    SortListByCol(sortColumn, ascending);
  } catch (const CException&) {
    cleanUp();
    // A failed sort is given up quietly: the header loses its mark and the table counts as
    // unsorted. Exceptions of other types are passed on after the same cleanup.
    if (CColumnHeader* header = GetHeader(sortColumn)) header->ShowAsKey(false, ascending);
    sortColumn = -1;
    return;
  } catch (...) {
    cleanUp();
    throw;
  }
  cleanUp();
}

// Puts a new object at its sorted place instead of sorting the whole list again; without a sort
// column it goes to the end. The field index travels to the compare function as an integer inside
// the context pointer.
void CPopTable::CheckWhereToInsert(CDBObject* object, SortCompareFunc compare, bool useFieldIndex, long parameter) {
  if (!objectList) return;
  if (sortColumn == -1) {
    objectList->Append(object);
    return;
  }
  if (useFieldIndex) parameter = GetColIndex(sortColumn);
  const bool wasSuspended = sortSuspended;
  sortSuspended = true;
  try {
    InsertIntoSortedList(object, objectList->GetList(), compare, reinterpret_cast<void*>(parameter), ascending);
  } catch (...) {
    sortSuspended = wasSuspended;
    throw;
  }
  sortSuspended = wasSuspended;
  // The insertion worked on the underlying list, so the object list is told of it in a separate
  // step, after the suspension has been put back.
  objectList->PostObjectInsert(object);
}

// Redraws a changed row and sorts again if it no longer fits between its neighbours. This relies
// on the other rows being in order already. With 10, 20, 30 ascending, changing 20 to 25 leaves
// the order alone, while 35 fails against 30 and starts a sort.
void CPopTable::CheckChangedToSort(SortCompareFunc compare, bool useFieldIndex, long parameter, long row) {
  {
    // Rows count from 1 here and in the object list, but table cells count from 0.
    TableRange cells{row - 1, 0, row, GetColCount()};
    RefreshCellRect(&cells);
  }
  if (!sortable || sortSuspended || sortColumn == -1 || !objectList) return;
  if (useFieldIndex) parameter = GetColIndex(sortColumn);
  void* context = reinterpret_cast<void*>(parameter);
  const long n = objectList->GetNumItems();
  CDBObject* self = objectList->NthItem(row);
  // Equal values count as in order, so ties do not cause a sort. For a descending list the callers
  // swap the two arguments.
  auto inOrder = [&](CDBObject* first, CDBObject* second) { return compare(first, second, context) < 1; };
  bool ordered = true;
  if (row > 1) {
    CDBObject* before = objectList->NthItem(row - 1);
    ordered = ascending ? inOrder(before, self) : inOrder(self, before);
  }
  if (ordered && row < n) {
    CDBObject* after = objectList->NthItem(row + 1);
    ordered = ascending ? inOrder(self, after) : inOrder(after, self);
  }
  if (!ordered) ReSortList();
}

void CPopTable::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  const bool fromArray = array && provider == array;
  // The base class hears of the new row before the sort, so the table's rows match the array by
  // then. A deletion, handled below, needs no sort because the remaining rows keep their order.
  if (fromArray && reason == kArrInserted) {
    SetItemCountField();
    CDragTable::ProviderChanged(provider, reason, info);
    if (sortable && !sortSuspended) ReSortList();
    return;
  }
  if (fromArray && reason == kArrDeleted) {
    SetItemCountField();
    CDragTable::ProviderChanged(provider, reason, info);
    return;
  }
  if (fromArray && reason == kArrChanged) {
    CDragTable::ProviderChanged(provider, reason, info);
    if (sortable && !sortSuspended) ReSortList();
    return;
  }
  if (reason == kPopupChanged) {
    auto* pane = dynamic_cast<CPane*>(provider);
    // The notice comes from the popup, whose supervisor is the header it belongs to, and that
    // leads to the column. A popup outside this table's headers gives -1.
    auto* header = pane ? dynamic_cast<CColumnHeader*>(pane->GetSupervisor()) : nullptr;
    const short column = header ? GetColumnByHeader(header) : short(-1);
    if (column >= 0) {
      TableRange cells{0, column, GetRowCount(), short(column + 1)};
      RefreshCellRect(&cells);
      if (ReallyVisible()) SetChanged(true);
    }
    // Another field in the sort column makes the present order meaningless. If both numbers are
    // -1, ReSortList returns by itself.
    if (sortable && !sortSuspended && column == sortColumn) ReSortList();
    return;
  }
  CDragTable::ProviderChanged(provider, reason, info);
}

// ---- type-to-select

long CPopTable::GetCharsRow() {
  if (typedText.empty()) return -1;
  const unsigned long began = plat::TickCount();
  const std::size_t chars = plat::CountUtf8Chars(typedText);
  long startRow = 0;
  // Tab walks the matches from the top: starting at the current match
  // would skip from there and never reach the later ones.
  if (chars >= 2 && !tabbed) {
    TableCell cell{0, 0};
    // From the second character on, the search starts at the selected row, so a longer prefix does
    // not jump back above it.
    if (GetSelect(true, &cell)) startRow = cell.v;
  }
  const short column = sortable && sortColumn >= 0 ? sortColumn : short(0);
  const long rows = GetRowCount();
  long matches = 0;
  for (long row = startRow; row < rows; ++row) {
    const CString text = GetRowsColText(row, column);
    if (text.IsEmpty()) continue;
    const std::string cut = FirstChars(text, chars);
    if (CompareCStrings(cut.c_str(), typedText.c_str(), true) == 0) {
      if (matches == matchSkipCount) return row;
      ++matches;
    }
  }
  if (plat::TickCount() - began > 120) plat::SetCursorID(plat::kWatchCursor);
  // Running out of matches while stepping must give -1, since DoKeyDown uses that to go round to
  // the first match.
  if (matches > 0 || matchSkipCount != 0 || tabbed) return -1;
  for (long row = startRow; row < rows; ++row) {
    const CString text = GetRowsColText(row, column);
    if (text.IsEmpty()) continue;
    const std::string cut = FirstChars(text, chars);
    if (CompareCStrings(cut.c_str(), typedText.c_str(), true) >= 0) return row;
  }
  return -1;
}

void CPopTable::DoKeyDown(char charCode, unsigned char keyCode, EventRef event) {
  const auto c = static_cast<unsigned char>(charCode);
  const bool navigation = keyCode == 114 || keyCode == 115 || keyCode == 116 || keyCode == 117 || keyCode == 119 ||
                          keyCode == 121 || (keyCode >= 123 && keyCode <= 126);
  // Tab, code 9, is not in this list because it steps through the matches further down.
  const bool control = c == 3 || c == 8 || c == 13 || c == 27 || (c >= 28 && c <= 31);
  const bool command = (plat::GetCurrentKeyModifiers() & plat::cmdKey) != 0;
  if (navigation || control || command) {
    CSelectTable::DoKeyDown(charCode, keyCode, event);
    return;
  }
  const unsigned long now = plat::TickCount();
  tabbed = c == 9;
  if (tabbed) {
    if (typedText.empty()) {
      CSelectTable::DoKeyDown(charCode, keyCode, event);
      return;
    }
    // Each Tab asks for one match further on. The typed text does not expire for Tab, however long
    // ago the last key was.
    ++matchSkipCount;
  } else {
    matchSkipCount = 0;
    const bool continuation = (c & 0xC0) == 0x80;
    // A key within the time limit extends the typed text, and a later one starts afresh. Once the
    // text is full, further characters are dropped.
    if (now - lastKeyTime <= kTypeAheadTicks && !typedText.empty()) {
      if (!continuation && plat::CountUtf8Chars(typedText) >= std::size_t(kMaxTypedChars)) return;
      typedText.push_back(char(c));
    } else if (continuation) {
      // A continuation byte cannot start the text. So the text always begins with a first byte,
      // and the backward search for one below always finds it.
      return;
    } else {
      typedText.assign(1, char(c));
    }
    lastKeyTime = now;
    // A character's leading byte waits for the rest before a search.
    if ((c & 0xC0) == 0xC0) return;
    if (continuation) {
      const auto lead = std::find_if(typedText.rbegin(), typedText.rend(), [](char b) {
        return (static_cast<unsigned char>(b) & 0xC0) != 0x80;
      });
      const auto leadByte = static_cast<unsigned char>(*lead);
      // The first byte tells how many bytes must follow. For E2 82 AC the need is 2: after 82 the
      // distance is 1 and the method returns, after AC it is 2 and the search runs.
      const long need = leadByte >= 0xF0 ? 3 : leadByte >= 0xE0 ? 2 : 1;
      if (std::distance(typedText.rbegin(), lead) < need) return;
    }
  }
  long row = GetCharsRow();
  if (row == -1) {
    if (matchSkipCount == 0) {
      CSelectTable::DoKeyDown(charCode, keyCode, event);
      return;
    }
    // Stepping past the last match goes round to the first: with three matches, the third Tab
    // finds nothing, the count returns to 0 and the first match is selected.
    matchSkipCount = 0;
    row = GetCharsRow();
    if (row == -1) {
      CSelectTable::DoKeyDown(charCode, keyCode, event);
      return;
    }
  }
  SelectCell(TableCell{row, 0}, false, true);
  ScrollToSelection();
  // The time is taken again after the search, so a slow search does not use up the time allowed
  // for the next key.
  lastKeyTime = plat::TickCount();
}

// ---- printing

long CPopTable::PrintedTableHeight(short pageHeight) { return pageHeight - (topBar ? topBarHeight : 0) - 36; }

void CPopTable::Paginate(CPrinter* printer, short pageWidth, short pageHeight) {
  // Pages are divided by the reduced height that PrintPage also uses, or rows would be repeated or
  // lost between pages. A page of 700 with a top bar of 40 leaves 700 - 40 - 36 = 624 for rows.
  CDragTable::Paginate(printer, pageWidth, short(PrintedTableHeight(pageHeight)));
}

void CPopTable::AboutToPrint(short* first, short* last) {
  CDragTable::AboutToPrint(first, last);
  if (headerStrip) {
    // The strip gets page numbers of its own, so that its answer does not change the table's
    // range.
    short f = 1, l = 1;
    headerStrip->AboutToPrint(&f, &l);
    if (CPaneBorder* b = headerStrip->GetBorder()) b->SetBorderFlags(0);
  }
  if (topBar) {
    short f = 1, l = 1;
    topBar->AboutToPrint(&f, &l);
  }
}

void CPopTable::PrintPage(short page, short pageWidth, short pageHeight, CPrinter* printer) {
  plat::GrafPtr pagePort = plat::GetPort();
  const long printed = PrintedTableHeight(pageHeight);
  short down = 1, across = 1;
  if (printer) printer->GetStripCount(&down, &across);
  // At least one strip across keeps the page total in the footer from becoming 0.
  if (across < 1) across = 1;
  // The strip of columns this page shows, the same across every row of pages.
  LongRect area{};
  if (printer) printer->GetPageArea(page, &area);
  auto printAbove = [&](CPanorama* strip) {
    if (!strip) return;
    LongPt at{};
    strip->GetPosition(&at);
    // The strip is moved to the left edge of this page's area, so the headers stand above the
    // columns printed on it. Without a printer the area stays at 0.
    if (area.left != at.h) strip->Scroll(area.left - at.h, 0, false);
    plat::SetPort(pagePort);
    // The port was set directly, so the view must set up its drawing state again and not take it
    // as still current.
    CView::ForceNextPrepare();
    strip->Prepare();
    LongRect f{};
    strip->GetFrame(&f);
    Rect inWindow{};
    strip->FrameToWindR(&f, &inWindow);
    strip->DrawAll(&inWindow);
  };
  printAbove(topBar);
  printAbove(headerStrip);
  // The footer: "Page n/total" centred below the rows, in the page's own
  // coordinates.
  plat::SetPort(pagePort);
  // The strips leave their own origin and clipping behind, so both are reset before the footer is
  // placed by page coordinates.
  plat::SetOrigin(0, 0);
  const Rect pageRect{0, 0, pageHeight, pageWidth};
  plat::ClipRect(&pageRect);
  std::string footer;
  plat::GetIndString(footer, kPopTableStrings, kPageFooterIndex);
  // The total is rows of pages times strips across: 3 down and 2 across print as 2/6 on the second
  // page.
  footer.append(" ").append(std::to_string(page)).append("/").append(std::to_string(long(down) * across));
  Str255 text;
  CString(footer.c_str()).GetPStr(text);
  const RGBColor black{0, 0, 0};
  plat::RGBForeColor(&black);
  plat::TextFont(3);
  GUITextSize(9);
  plat::TextFace(plat::Style(0));
  const short width = plat::StringWidth(text);
  plat::MoveTo(short(pageRect.left + (pageWidth - width) / 2),
               short(pageRect.top + printed + 18 - GUIScaleSize(3)));
  plat::DrawString(text);
  plat::SetPort(pagePort);
  CView::ForceNextPrepare();
  // The rows come last and get the reduced height, which keeps them clear of the footer.
  CDragTable::PrintPage(page, pageWidth, short(printed), printer);

  CView::ForceNextPrepare();
}

void CPopTable::DonePrinting() {
  CDragTable::DonePrinting();
  if (headerStrip) {
    headerStrip->DonePrinting();
    // Puts back the flags the border was constructed with, which AboutToPrint had cleared.
    if (CPaneBorder* b = headerStrip->GetBorder()) b->SetBorderFlags(7);
  }
  if (topBar) topBar->DonePrinting();
}
