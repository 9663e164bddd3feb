/*
 * Connects a selectable table to a list of objects: rows count from 0, list positions and adorned
 * lines from 1. ProviderChanged moves the selection along as the list changes, and SelectRect and
 * DeselectRect keep an edit panel in step with it. Clear gathers the selected objects, through
 * DoObjectClear, into one undoable task or deletes them at once. Copy and drag share the selection
 * walk of FirstSelected and NextSelected; GetCloners writes the chosen objects to a stream for the
 * clipboard. While something is dragged over the table, DragIsValid marks a line and records it in
 * dropLine.
 */
#include "ui/tables/CDragTable.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "framework/app/AppGlobals.h"
#include "framework/app/CApplication.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/core/GUIScale.h"
#include "framework/menus/CBartender.h"
#include "framework/documents/CClipboard.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/text/Utf8.h"
#include "platform/cursors/Cursors.h"
#include "platform/draw/Draw.h"
#include "platform/events/Events.h"
#include "platform/resources/Resources.h"
#include "store/objects/CDBEventObj.h"
#include "store/objects/CObjectList.h"
#include "store/stream/CDBStream.h"
#include "ui/controls/UserPreferences.h"
#include "ui/drag/CDragDoc.h"
#include "ui/tables/CDeleteTask.h"
#include "ui/tables/CEditPanel.h"
#include "ui/tables/TableClassIds.h"
#include "util/services/StandardDialogService.h"

namespace {
constexpr long kSelectionChanged = FourCC("TAB0");
constexpr long kCutCommand = 18;
constexpr long kCopyCommand = 19;
constexpr long kPasteCommand = 20;
constexpr long kClearCommand = 21;
constexpr long kGetInfoCommand = 2002;
constexpr long kDragSleepTicks = 10;
constexpr short kDragRowWidth = 100;
constexpr short kDragHangLeft = 20;
constexpr long kPrefsChanged = 2008;
constexpr long kListFontChanged = 1 << 4;
}  // namespace

CDragTable::CDragTable(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                       SizingOption hSizing, SizingOption vSizing)
    : CSelectTable(enclosure, supervisor, width, height, h, v, hSizing, vSizing) {
  SetDrawOrder(kDrawByRow);
}

CDragTable::~CDragTable() = default;

void* CDragTable::GetBasedOn(short classId) {
  return classId == kClassCDragTable ? this : CSelectTable::GetBasedOn(classId);
}

// ---- binding and look-up

bool CDragTable::FirstSelected(TableCell* cell) {
  *cell = TableCell{0, 0};
  return GetSelect(true, cell);
}

bool CDragTable::NextSelected(TableCell* cell) {
  // The search includes the cell it starts from, so the cell is first moved on. Where a row stands
  // for one object it goes straight to the next row, and the object comes up only once.
  if (oneObjectPerRow || wholeRows) {
    *cell = TableCell{cell->v + 1, 0};
    if (cell->v >= GetRowCount()) return false;
  } else if (!NextCell(true, true, cell)) {
    return false;
  }
  return GetSelect(true, cell);
}

void CDragTable::SetObjectList(CObjectList* list) {
  objectList = list;
  SetArray(list ? list->GetList() : nullptr, false);
}

CDBObject* CDragTable::GetRowsObject(long row) {
  if (!objectList || row < 0 || row >= objectList->GetNumItems()) return nullptr;
  return objectList->NthItem(row + 1);
}

long CDragTable::GetObjectsRow(CDBObject* obj) {
  if (!objectList || !array) return -1;
  return objectList->Offset(obj);
}

void CDragTable::SelectObject(CDBObject* obj, bool extend, bool redraw) {
  const long row = GetObjectsRow(obj);
  if (row < 0) Failure(kFailCancelled, SpecifyMsg(kDragTableErrorList, 1));
  SelectCell(TableCell{row, 0}, extend, redraw);
}

void CDragTable::DeselectObject(CDBObject* obj, bool redraw) {
  const long row = GetObjectsRow(obj);
  if (row < 0) Failure(kFailCancelled, SpecifyMsg(kDragTableErrorList, 1));
  DeselectCell(TableCell{row, 0}, redraw);
}

void CDragTable::RefreshObjectCell(CDBObject* obj, short col) {
  const long row = GetObjectsRow(obj);
  if (row < 0) return;
  Prepare();
  // The range ends before its bottom and right: row 4, column 2 gives 4, 2, 5, 3, and a negative
  // column takes in the whole row.
  TableRange cells{row, short(col < 0 ? 0 : col), row + 1, short(col < 0 ? GetColCount() : col + 1)};
  RefreshCellRect(&cells);
}

// Slots fill from the front and 0 marks the end, which is why the loops over pasteTypes stop at
// the first 0. The order of the calls is the order of preference in Paste. With every slot taken a
// further type is not added.
void CDragTable::AddPasteType(unsigned long type) {
  for (unsigned long& slot : pasteTypes) {
    if (slot == 0) {
      slot = type;
      return;
    }
  }
}

bool CDragTable::CanPaste() {
  if (!gClipboard) return false;
  for (unsigned long type : pasteTypes) {
    if (type == 0) break;
    if (gClipboard->DataSize(OSType(type)) > 0) return true;
  }
  return false;
}

void CDragTable::UpdateMenus() {
  CSelectTable::UpdateMenus();
  if (CanPaste() && gBartender) gBartender->EnableCmd(kPasteCommand);
}

void CDragTable::BroadcastChange(long reason, void* info) {
  if (reason == kSelectionChanged && !sendSelectionNotices) return;
  CSelectTable::BroadcastChange(reason, info);
}

// ---- geometry

void CDragTable::ScrollToSelection() {
  TableCell cell;
  if (!FirstSelected(&cell)) return;
  LongRect aperture;
  GetAperture(&aperture);
  if (aperture.bottom <= aperture.top || aperture.right <= aperture.left) return;
  ScrollToShowCell(cell);
}

// Works out a new scroll position that brings an off-screen row near the middle. With position 200
// and an aperture from 200 to 300, a cell from 320 to 340 gives 200 + 50 + 40 = 290, so its bottom
// lands at the middle, 340. Sideways it moves only as far as needed.
void CDragTable::ScrollToShowCell(TableCell cell) {
  LongRect frame;
  GetAperture(&frame);
  LongRect c;
  GetCellRect(cell, &c);
  const long half = (frame.bottom - frame.top) / 2;
  LongPt pos;
  GetPosition(&pos);
  long v = pos.v, h = pos.h;
  if (c.top < frame.top)
    v = c.top - half;
  else if (c.bottom > frame.bottom)
    v = pos.v + half + (c.bottom - frame.bottom);
  if (c.left < frame.left)
    h = pos.h - (frame.left - c.left);
  else if (c.right > frame.right)
    h = pos.h + (c.right - frame.right);
  LongRect b;
  GetBounds(&b);
  // The lower limit comes last, so contents shorter than the aperture end at 0 and not at a
  // negative position.
  v = std::min<long>(v, b.bottom - (frame.bottom - frame.top));
  v = std::max<long>(v, 0);
  h = std::max<long>(h, 0);
  if (v == pos.v && h == pos.h) return;
  LongPt to{std::int32_t(v), std::int32_t(h)};
  ScrollTo(&to, true);
}

void CDragTable::GetCellIconRect(Rect* cell, Rect* icon, long centred) {
  const short height = short(cell->bottom - cell->top);
  const auto big = short(GUIScaleSize(32));
  // Rows at least 32 scaled units high take the large size, others the small one, cut to the row's
  // height. Unscaled, a row 20 high gets a 16 icon placed 2 below its top.
  const short size = height >= big ? big : std::min<short>(short(GUIScaleSize(16)), height);
  icon->top = short(cell->top + (height - size) / 2);
  icon->bottom = short(icon->top + size);
  icon->left = centred ? short(cell->left + (cell->right - cell->left - size) / 2) : short(cell->left + 1);
  icon->right = short(icon->left + size);
}

// ---- the list font and printing

void CDragTable::SetPrefFontAttr() {
  usePrefListFont = true;
  if (gUserPreferences && gUserPreferences->GetPrefsProvider()) DependUpon(gUserPreferences->GetPrefsProvider());
  ChangePrefFontAttr();
}

void CDragTable::ChangePrefFontAttr() {
  Prepare();
  LongPt origin{0, 0};
  // The row heights are about to change, so the table first goes back to its top, where the scroll
  // position means the same under any height.
  ScrollTo(&origin, false);
  short font = 1, size = 12;
  if (gUserPreferences) gUserPreferences->GetListFontAttr(&font, &size);
  ForceNextPrepare();
  Prepare();
  plat::FontInfo info;
  plat::GetFontInfo(&info);
  textDescentGap = short(info.descent + 1);
  // The division drops the fraction. Size 12 with leading 2, ascent 10 and descent 3 gives
  // GUIScaleSize(1) + 15, which is 16 when unscaled.
  const auto height = short(GUIScaleSize((size - 6) / 6) + info.leading + info.ascent + info.descent);
  SetDefaults(defaultColWidth, height);
  for (long r = 0; r < GetRowCount(); ++r) SetRowHeight(r, height);
  Refresh();
}

void CDragTable::Prepare() {
  CSelectTable::Prepare();
  if (!usePrefListFont) return;
  short font = 1, size = 12;
  if (gUserPreferences) gUserPreferences->GetListFontAttr(&font, &size);
  plat::TextFont(font);
  GUITextSize(size);
}

void CDragTable::AboutToPrint(short* first, short* last) {
  CSelectTable::AboutToPrint(first, last);
  // Cells print unclipped; DonePrinting puts the old setting back.
  savedClipCells = clipCells;
  clipCells = false;
  ForceNextPrepare();
}

void CDragTable::DonePrinting() {
  CSelectTable::DonePrinting();
  clipCells = savedClipCells;
}

// ---- idle and cursor

void CDragTable::Dawdle(long* sleep) {
  CSelectTable::Dawdle(sleep);
  if (dragClipType != 0) *sleep = kDragSleepTicks;
}

void CDragTable::AdjustCursor(Point where, plat::RgnHandle rgn) {
  Prepare();
  TableCell cell;
  if (dragClipType != 0 && Wind2Cell(where, &cell) && IsSelected(cell) && IsActive()) {
    plat::SetCursorID(plat::kHandCursor);
    return;
  }
  CSelectTable::AdjustCursor(where, rgn);
}

// ---- selection with an edit panel

void CDragTable::SelectRect(TableRange* cells, bool extend, bool redraw) {
  if (panelManager) {
    // A panel with invalid data stops the selection change by an exception, so the user stays on
    // the object being edited.
    if (!panelManager->Validate()) Fail(kFailCancelled);
    if (panelManager->GetChanged()) {
      CDBObject* edited = panelManager->GetDisplayObject();
      panelManager->CollectData();
      if (edited) RefreshObjectRow(edited);
    }
  }
  CSelectTable::SelectRect(cells, extend, redraw);
  if (panelManager) {
    // The panel shows the object of the top row of the range, and is told only when that differs
    // from what it shows.
    CDBObject* obj = GetRowsObject(cells->top);
    if (obj != panelManager->GetDisplayObject()) {
      if (obj)
        panelManager->DisplayNewObject(obj);
      else
        panelManager->DisplayNothing(false);
    }
  }
}

void CDragTable::DeselectRect(TableRange* cells, bool redraw) {
  if (panelManager) {
    // Unlike in SelectRect, a refusal by the panel just leaves the selection as it was, with no
    // exception.
    if (!panelManager->Validate()) return;
    if (panelManager->GetChanged()) {
      CDBObject* edited = panelManager->GetDisplayObject();
      panelManager->CollectData();
      if (edited) RefreshObjectRow(edited);
    }
  }
  CSelectTable::DeselectRect(cells, redraw);
  if (panelManager && panelManager->GetDisplayObject()) panelManager->DisplayNothing(false);
}

// ---- following the list

void CDragTable::ShiftSelectedRows(long from, long to, long by) {
  // With rows 2 and 3 selected and by = 1, row 3 goes to 4 and then 2 to 3. Taken in rising order,
  // the mark put on 3 would be carried on to 4. A mark pushed outside the table is dropped.
  const bool up = by < 0;
  // Walk so that a moved row never lands on one still to be moved.
  for (long r = up ? from : to; up ? r <= to : r >= from; r += up ? 1 : -1) {
    if (r < 0 || r >= GetRowCount() || !IsSelected(TableCell{r, 0})) continue;
    CSelectTable::DeselectCell(TableCell{r, 0}, false);
    if (r + by >= 0 && r + by < GetRowCount()) CSelectTable::SelectCell(TableCell{r + by, 0}, true, false);
  }
}

void CDragTable::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (reason == kPrefsChanged) {
    if (usePrefListFont && info && (*static_cast<long*>(info) & kListFontChanged)) ChangePrefFontAttr();
    return;
  }
  if (provider != array || !array || !info ||
      (reason != kArrInserted && reason != kArrDeleted && reason != kArrMoved)) {
    CSelectTable::ProviderChanged(provider, reason, info);
    return;
  }
  CEditPanelManager* manager = panelManager;
  // Selection changes made while following the list must not ask the
  // panel: the list has changed under it already.
  panelManager = nullptr;
  // The destructor puts the panel and the notice setting back on every way out, exceptions
  // included.
  struct Restore {
    CDragTable* t;
    CEditPanelManager* m;
    bool notices;
    ~Restore() {
      t->panelManager = m;
      t->sendSelectionNotices = notices;
    }
  } restore{this, manager, sendSelectionNotices};

  if (reason == kArrInserted) {
    const long i = *static_cast<long*>(info);
    const bool any = HasSelection();
    sendSelectionNotices = false;
    CSelectTable::ProviderChanged(provider, reason, info);
    // By now the row count includes the new row. Inserting at position 3 in a list of five leaves
    // six rows, and marks on old rows 2 to 4 move to 3 to 5.
    if (any) ShiftSelectedRows(i - 1, GetRowCount() - 2, +1);
  } else if (reason == kArrDeleted) {
    auto* d = static_cast<ArrDeleteInfo*>(info);
    const long i = d->index;
    const long row = i - 1;
    // A visible table scrolls up by the height of the row that goes, but not above 0; the height
    // is read while the table still has that row.
    if (ReallyVisible() && row >= 0 && row < GetRowCount() && GetRowHeight(row) >= 1) {
      LongPt pos;
      GetPosition(&pos);
      const long v = std::max<long>(0, pos.v - GetRowHeight(row));
      if (v != pos.v) {
        LongPt to{std::int32_t(v), pos.h};
        ScrollTo(&to, false);
        Refresh();
      }
    } else {
      LongPt pos;
      GetPosition(&pos);
      if (pos.h != 0) {
        LongPt to{0, 0};
        ScrollTo(&to, false);
      }
    }
    bool laterSelected = false;
    for (long r = row + 1; r < GetRowCount() && !laterSelected; ++r) laterSelected = IsSelected(TableCell{r, 0});
    sendSelectionNotices = false;
    if (laterSelected) {
      // This shift runs before the base class drops the row, while the count still takes in the
      // last old row. Deleting position 3 of six moves marks on rows 3 to 5 to 2 to 4.
      ShiftSelectedRows(row + 1, GetRowCount() - 1, -1);
      const bool s = IsSelected(TableCell{row, 0});
      CSelectTable::ProviderChanged(provider, reason, info);
      if (s && row < GetRowCount()) CSelectTable::SelectCell(TableCell{row, 0}, true, false);
    } else {
      CSelectTable::ProviderChanged(provider, reason, info);
    }
    // The notice says which object went: when the panel shows it, the
    // panel lets it go without reading its fields into a deleted object.
    if (manager && d->item && manager->GetDisplayObject() &&
        *static_cast<CDBObject* const*>(d->item) == manager->GetDisplayObject()) {
      manager->ForceRemoveObject();
      // Listeners have to hear that the selection is gone, so notices are on for the deselection,
      // and Restore leaves them on.
      restore.notices = true;
      sendSelectionNotices = true;
      CSelectTable::DeselectAll(true);
    }
  } else {
    const auto* m = static_cast<ArrMoveInfo*>(info);
    CSelectTable::ProviderChanged(provider, reason, info);
    if (HasSelection()) {
      sendSelectionNotices = false;
      const long a = m->from, b = m->to;
      // The moved row's mark is lifted first and set down last, so the shift of the rows between
      // cannot run over it. Moving position 2 to 4 takes row 1 to row 3, and rows 2 and 3 to 1 and
      // 2.
      const bool moved = IsSelected(TableCell{a - 1, 0});
      if (moved) CSelectTable::DeselectCell(TableCell{a - 1, 0}, false);
      if (a < b)
        ShiftSelectedRows(a, b - 1, -1);
      else if (a > b)
        ShiftSelectedRows(b - 1, a - 2, +1);
      if (moved) CSelectTable::SelectCell(TableCell{b - 1, 0}, true, false);
    }
  }
}

// ---- commands

void CDragTable::DoCommand(long command) {
  // A command the table does not allow falls through to the base class instead of being swallowed.
  switch (command) {
    case kPasteCommand:
      Paste();
      return;
    case kCopyCommand:
      if (allowCopy) {
        CopyOrCut(false);
        return;
      }
      break;
    case kCutCommand:
      if (allowCopy && allowClear) {
        CopyOrCut(true);
        return;
      }
      break;
    case kClearCommand:
      if (allowClear) {
        ClearSelected();
        return;
      }
      break;
    case kGetInfoCommand:
      if (allowGetInfo && HasSelection()) {
        GetInfoSelected();
        return;
      }
      break;
    default:
      break;
  }
  CSelectTable::DoCommand(command);
}

void CDragTable::Paste() {
  if (!gClipboard) return;
  for (unsigned long type : pasteTypes) {
    if (type == 0) return;
    Handle data = nullptr;
    if (!gClipboard->GetData(OSType(type), &data) || !data) continue;
    CDBStream stream(data, true);
    TableCell first;
    dropLine = FirstSelected(&first) ? first.v + 1 : 0;
    if (pasteDoc) pasteDoc->InstallClones(&stream, Point{0, 0}, true);
    return;
  }
}

void CDragTable::CopyOrCut(bool cut) {
  plat::SetCursorID(plat::kWatchCursor);
  CDBStream* stream = GetCloners(Point{0, 0});
  if (!stream) return;
  try {
    if (gClipboard) {
      gClipboard->EmptyScrap();
      gClipboard->PutData(OSType(dragClipType), stream->GetDBHandle());
    }
  } catch (...) {
    delete stream;
    throw;
  }
  delete stream;
  // The objects are cleared only once the copy is made, since a failure above leaves by exception.
  // Going through DoCommand lets a derived table's handling of Clear apply to Cut too.
  if (cut) DoCommand(kClearCommand);
}

// Takes one of three ways: a CDBEventObj is sent an event while Factoring is on, a table with a
// delete task hands the object to it, and otherwise the object leaves the list and is deleted at
// once. False stops ClearSelected.
bool CDragTable::DoObjectClear(CDBObject* obj) {
  if (!objectList) return false;
  if (auto* eventObj = dynamic_cast<CDBEventObj*>(obj); eventObj && gApplication && gApplication->Factoring()) {
    eventObj->SendEventToThis(FourCC("vCus"), FourCC("delO"), true, 0);
    return true;
  }
  if (useDeleteTask) {
    if (deleteTask) {
      deleteTask->AddGoner(obj);
      return true;
    }
    // The task is asked for at the first object. A null answer switches useDeleteTask off for the
    // rest of this Clear; ClearSelected switches it on again at its end.
    deleteTask = GetDeleteTask();
    useDeleteTask = deleteTask != nullptr;
  }
  if (deleteTask) {
    deleteTask->AddGoner(obj);
  } else {
    objectList->Remove(obj);
    delete obj;
  }
  return true;
}

void CDragTable::ClearSelected() {
  plat::SetCursorID(plat::kWatchCursor);
  long lowest = -1;
  try {
    // Rows are visited from the bottom up, so that removing one does not renumber those still to
    // come. It follows that lowest ends as the topmost row that was cleared.
    for (long row = GetRowCount() - 1; row >= 0; --row) {
      bool stop = false;
      for (short col = short(GetColCount() - 1); col >= 0; --col) {
        const TableCell cell{row, col};
        if (IsSelected(cell)) {
          const long index = CellToArrayIndex(cell);
          CDBObject* obj = index >= 1 && objectList && index <= objectList->GetNumItems() ? objectList->NthItem(index)
                                                                                          : nullptr;
          if (obj) {
            if (!DoObjectClear(obj)) {
              stop = true;
              break;
            }
            ScrollToSelection();
            lowest = row;
          }
        }
        if (oneObjectPerRow) break;
      }
      if (stop) break;
    }
  } catch (...) {
    // The task gathered so far took nothing yet: it is given up, so that
    // the next Clear starts a task of its own.
    if (CDeleteTask* stale = std::exchange(deleteTask, nullptr)) {
      stale->Abandon();
      delete stale;
    }
    useDeleteTask = true;
    throw;
  }
  // The member is emptied before Do, so a failure leaves no old task for the next Clear, and the
  // local pointer frees it.
  std::unique_ptr<CDeleteTask> task(std::exchange(deleteTask, nullptr));
  useDeleteTask = true;
  if (task) {
    try {
      task->Do();
    } catch (...) {
      // What it took goes back; a clear that failed leaves nothing to undo.
      task->Undo();
      throw;
    }
    Notify(task.release());
  } else {
    Notify(nullptr);
  }
  if (lowest >= 0) {
    SetChanged(true);
    SelectAfterDelete(lowest);
  }
}

void CDragTable::SelectAfterDelete(long row) {
  if (!HasSelection()) {
    // The row above the cleared one is chosen: 3 gives 2 and 0 stays 0. An empty table gives -1,
    // and nothing is selected.
    long r = row <= 0 ? 0 : row - 1;
    r = std::min<long>(r, GetRowCount() - 1);
    if (r >= 0) SelectCell(TableCell{r, 0}, false, true);
  }
  ScrollToSelection();
}

void CDragTable::GetInfoSelected() {
  if (askManyGetInfo) {
    long count = 0;
    for (long r = 0; r < GetRowCount(); ++r)
      if (IsSelected(TableCell{r, 0})) ++count;
    // Ten or more rows ask first, and having no dialog service counts as a refusal.
    if (count > 9) {
      std::string text;
      plat::GetIndString(text, kGetInfoStringList, kGetInfoManyIndex);
      const std::string n = std::to_string(count);
      if (auto at = text.find("^0"); at != std::string::npos)
        text.replace(at, 2, n);
      else if (text.empty())
        text = n;
      Str255 message;
      plat::SetPString(message, text);
      CStandardDialogService* dialogs = StandardDialogService();
      if (!dialogs || !dialogs->ConfirmDialog(message, 4, 0, 0)) Fail(kFailCancelled);
    }
  }
  TableCell cell;
  for (bool more = FirstSelected(&cell); more; more = NextSelected(&cell)) {
    const long index = CellToArrayIndex(cell);
    CDBObject* obj = objectList && index >= 1 && index <= objectList->GetNumItems() ? objectList->NthItem(index)
                                                                                  : nullptr;
    if (obj && !DoObjectGetInfo(obj)) break;
  }
}

// ---- dragging out

void CDragTable::DragObjects(Point where, long when) {
  if (dragClipType == 1 || !plat::StillDown()) return;
  Prepare();
  // The click is in window coordinates; the outline and the task work in
  // the port's, whose origin follows the scrolled surface.
  LongPt inFrame;
  WindToFrame(where, &inFrame);
  LongRect one{inFrame.v, inFrame.h, inFrame.v, inFrame.h};
  Rect at;
  FrameToQDR(&one, &at);
  const Point mouse{at.top, at.left};
  CDragAllOver* task = MakeDragTask(mouse, when);
  try {
    plat::RgnHandle rgn = task->GetObjectRgn();
    GetDragRegion(rgn, mouse);
    const Rect bounds = plat::GetRegionBounds(rgn);
    // The outline is moved to be relative to the mouse, with its left edge at -20 wherever in the
    // row the press was. Rows from 80 to 100 with the mouse at 90 become -10 to 10.
    plat::OffsetRgn(rgn, short(-kDragHangLeft - bounds.left), short(-mouse.v));
    SetTaskClipTypes(task);
    task->Begin(mouse);
    task->Do();
  } catch (...) {
    delete task;
    throw;
  }
  delete task;
}

CDragAllOver* CDragTable::MakeDragTask(Point /*where*/, long when) {
  return new CDragCats_CDragTable(when, dynamic_cast<CWindow*>(GetWindow()), dragOptions, OSType(dragClipType), this);
}

void CDragTable::GetDragRegion(plat::RgnHandle rgn, Point /*where*/) {
  plat::Region scratch;
  TableCell cell;
  for (bool more = FirstSelected(&cell); more; more = NextSelected(&cell)) {
    LongRect c;
    GetCellRect(TableCell{cell.v, 0}, &c);
    Rect r;
    FrameToQDR(&c, &r);
    r.right = short(r.left + kDragRowWidth);
    plat::RectRgn(&scratch, &r);
    plat::UnionRgn(rgn, &scratch, rgn);
  }
}

// The stream passes to the caller, who deletes it; one that failed part-way is deleted here.
CDBStream* CDragTable::GetCloners(Point where) {
  auto* stream = new CDBStream(kStreamVersion);
  try {
    stream->SetDataDepth(cloneDepth);
    TableCell cell;
    for (bool more = FirstSelected(&cell); more; more = NextSelected(&cell))
      Get1Clone(CellToArrayIndex(cell), where, stream);
  } catch (...) {
    delete stream;
    throw;
  }
  return stream;
}

void CDragTable::Get1Clone(long index, Point /*where*/, CDBStream* stream) {
  if (!objectList || index < 1 || index > objectList->GetNumItems()) return;
  objectList->NthItem(index)->GetClipData(stream);
}

// ---- receiving

bool CDragTable::DragIsValid(Point where, CDragCats* task) {
  if (!ReallyVisible()) return false;
  // A table with no paste types takes anything that is dragged over it.
  bool acceptable = pasteTypes[0] == 0;
  for (unsigned long type : pasteTypes) {
    if (type == 0) break;
    if (task->HasClipType(OSType(type))) acceptable = true;
  }
  Prepare();
  if (!acceptable || !Contains(where)) return false;
  TableCell cell;
  const long line = Wind2Cell(where, &cell) ? cell.v + 1 : 0;
  if (line != adornedLine) {
    auto* allOver = dynamic_cast<CDragAllOver*>(task);
    // The drag outline is taken off while the rows redraw, and put back afterwards.
    if (allOver) allOver->ToggleBorder();
    Prepare();
    UnAdornLine(adornedLine, true);
    AdornLine(line, true);
    if (allOver) allOver->ToggleBorder();
  }
  dropLine = adornedLine;
  return true;
}

void CDragTable::DragNotValid(CDragCats* task) {
  if (adornedLine < 1 || adornedLine > GetRowCount()) {
    adornedLine = 0;
    return;
  }
  auto* allOver = dynamic_cast<CDragAllOver*>(task);
  if (allOver) allOver->ToggleBorder();
  Prepare();
  UnAdornLine(adornedLine, true);
  if (allOver) allOver->ToggleBorder();
  adornedLine = 0;
}

void CDragTable::AdornLine(long line, bool draw) {
  const long previous = adornedLine;
  // Set before the drawing because DrawRow decides by adornedLine whether to mark the row;
  // UnAdornLine clears it first for the same reason.
  adornedLine = line;
  if (line > 0 && line != previous && line <= GetRowCount() && draw) ForceDrawLine(line);
}

void CDragTable::UnAdornLine(long line, bool draw) {
  if (line != adornedLine) return;
  adornedLine = 0;
  if (draw && line >= 1 && line <= GetRowCount()) ForceDrawLine(line);
}

Rect CDragTable::RowFrame(long row) {
  LongRect c;
  GetCellRect(TableCell{row, 0}, &c);
  LongRect frame;
  GetFrame(&frame);
  c.left = frame.left;
  c.right = frame.right;
  Rect r;
  FrameToQDR(&c, &r);
  return r;
}

void CDragTable::ForceDrawLine(long line) {
  if (!ReallyVisible()) return;
  const long row = line - 1;
  Prepare();
  if (IsSelected(TableCell{row, 0})) {
    Rect r = RowFrame(row);
    plat::EraseRect(&r);
  }
  DrawRow(row, 0, short(GetColCount() - 1), IsActive());
}

void CDragTable::DrawRow(long row, short firstCol, short lastCol, bool hiliteEach) {
  const bool marked = adornedLine == row + 1;
  const bool remembered = lastAdornFrame.bottom > lastAdornFrame.top;
  // The frame of the last mark is painted over in white before the row is drawn, so the row's own
  // contents come on top of it.
  if (remembered) {
    plat::PenPat(&plat::kWhitePattern);
    plat::FrameRect(&lastAdornFrame);
    plat::PenPat(&plat::kBlackPattern);
    lastAdornFrame = Rect{};
  }
  CSelectTable::DrawRow(row, firstCol, lastCol, hiliteEach);
  if (marked) {
    Rect r = RowFrame(row);
    // Without whole-row marking only the bottom two pixels remain: a row from 40 to 60 is marked
    // by a line from 58 to 60.
    if (adornWholeRow == 0) r.top = short(r.bottom - 2);
    const bool grey = IsSelected(TableCell{row, 0}) && IsActive();
    plat::PenPat(grey ? &plat::kGrayPattern : &plat::kBlackPattern);
    plat::FrameRect(&r);
    plat::PenPat(&plat::kBlackPattern);
    lastAdornFrame = r;
  }
}
