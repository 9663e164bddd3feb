/*
 * Turns an array pane into a list whose entries are picked as whole rows, or as single cells of a
 * grid fitted to the pane's width. Selection changes pass through SelectRect and DeselectRect,
 * which widen the range to the row where needed and then set the state of the edit buttons; the
 * arrow keys handled here end there too. RecalculateCells keeps the grid in step with the array
 * and the pane's size, and PlaceEditButtons runs again whenever the frame moves or is resized.
 */
#include "ui/tables/CSelectTable.h"

#include <algorithm>

#include "framework/app/CApplication.h"
#include "framework/core/GUIScale.h"
#include "framework/menus/CBartenderQ.h"
#include "framework/views/CPanorama.h"
#include "framework/views/CScrollBar.h"
#include "framework/views/CScrollPane.h"
#include "framework/views/ViewGlobals.h"
#include "platform/events/Events.h"
#include "platform/resources/Resources.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/tables/CEditPanel.h"
#include "ui/tables/TableClassIds.h"

namespace {

constexpr long cmdGetInfo = 2002;
constexpr short kButtonHelp = 2030;
constexpr short kButtonSize = 14;

// Replaces the first ^0 in the string with the name. A string that can't be found gives an empty
// result, and MakeButton then sets no help.
std::string Help(short index, const std::string& name) {
  std::string text;
  if (!plat::GetIndString(text, kButtonHelp, index)) return {};
  if (const auto at = text.find("^0"); at != std::string::npos) text.replace(at, 2, name);
  return text;
}

bool HasAdornBorder(CPane* pane) {
  CPaneBorder* b = pane ? pane->GetBorder() : nullptr;
  return b && b->GetBasedOn(kClassCAdornBorder);
}

}  // namespace

CSelectTable::CSelectTable(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                           SizingOption hSizing, SizingOption vSizing)
    : CArrayPane(enclosure, supervisor, width, height, h, v, hSizing, vSizing) {}

CSelectTable::~CSelectTable() { delete panelManager; }

bool CSelectTable::Validate() { return !panelManager || panelManager->Validate(); }

void CSelectTable::SetPanelManager(CEditPanelManager* manager) {
  // Setting the same manager again must stop here, or the delete below would free the object that
  // is then kept.
  if (manager == panelManager) return;
  delete panelManager;
  panelManager = manager;
}

void* CSelectTable::GetBasedOn(short classId) {
  return classId == kClassCSelectTable ? this : CArrayPane::GetBasedOn(classId);
}

void CSelectTable::SetColumnMode(bool perRow, bool rows) {
  oneObjectPerRow = perRow;
  wholeRows = rows;
}

void CSelectTable::SetArray(CArray* a, bool owns) {
  CArrayPane::SetArray(a, owns);
  // With no array RecalculateCells returns at once, so the grid's columns are taken out here.
  if (!a && !oneObjectPerRow && autoGrid) DeleteCol(GetColCount(), 0);
  RecalculateCells();
}

bool CSelectTable::HasSelection() { return !selection.IsEmpty(); }

bool CSelectTable::HasMultipleSelections() {
  if (!HasSelection()) return false;
  // Measures from the first to the last selected row, so rows 2 and 7 alone give 8 - 2 = 6 and
  // count as several.
  const TableRange b = selection.Bounds();
  return b.bottom - b.top > 1;
}

// The bounds test turns away points beyond the last cell. The test at the end also refuses a point
// in the margin before the first cell, for which FindHitCell yields -1.
bool CSelectTable::Hit2Cell(Point where, TableCell* cell) {
  LongPt pt;
  QDToFrame(where, &pt);
  if (pt.v < bounds.top || pt.v >= bounds.bottom || pt.h < bounds.left || pt.h >= bounds.right) return false;
  FindHitCell(&pt, cell);
  return cell->v >= 0 && cell->h >= 0;
}

bool CSelectTable::Wind2Cell(Point where, TableCell* cell) {
  LongPt pt;
  WindToFrame(where, &pt);
  if (pt.v < bounds.top || pt.v >= bounds.bottom || pt.h < bounds.left || pt.h >= bounds.right) return false;
  FindHitCell(&pt, cell);
  return cell->v >= 0 && cell->h >= 0;
}

// Array positions count from 1 and run along the rows: in a grid of 4 columns, row 2, column 1 is
// 2 * 4 + 1 + 1 = 10. A grid cell past the last object gives -1; with one object per row the
// array's length is not looked at.
long CSelectTable::CellToArrayIndex(TableCell cell) {
  if (oneObjectPerRow) return cell.v + 1;
  const long index = long(cell.v) * GetColCount() + cell.h + 1;
  return array && index > array->GetNumItems() ? -1 : index;
}

bool CSelectTable::GetSelect(bool next, TableCell* cell) {
  if (!wholeRows) return CTable::GetSelect(next, cell);
  if (!HasSelection() || cell->v < 0 || cell->v >= GetRowCount() || cell->h < 0 || cell->h >= GetColCount())
    return false;
  if (!next) return IsSelected(*cell);
  const TableRange b = selection.Bounds();
  // The search begins at the given row itself, so a caller walking the selection has to step to
  // the next row before asking again.
  for (long row = std::max(cell->v, b.top); row < GetRowCount(); ++row)
    if (IsSelected({row, 0})) {
      *cell = {row, 0};
      return true;
    }
  return false;
}

void CSelectTable::SelectRect(TableRange* cells, bool extend, bool redraw) {
  if (wholeRows) {
    cells->left = 0;
    cells->right = GetColCount();
  } else if (CellToArrayIndex({cells->top, cells->left}) == -1) {
    // An unfilled cell at the end of a grid holds no object; a selection starting there is dropped
    // and the present one kept.
    return;
  }
  CTable::SelectRect(cells, extend, redraw);
  SetEditButtonsActive(true);
}

void CSelectTable::DeselectRect(TableRange* cells, bool redraw) {
  // Works on a copy, so the caller's range is left alone, unlike SelectRect, which widens it in
  // place.
  TableRange r = *cells;
  if (wholeRows) {
    r.left = 0;
    r.right = GetColCount();
  }
  CTable::DeselectRect(&r, redraw);
  SetEditButtonsActive(HasSelection());
}

void CSelectTable::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  CArrayPane::ProviderChanged(provider, reason, info);
  if (provider == array && (reason == kArrInserted || reason == kArrDeleted)) RecalculateCells();
}

void CSelectTable::ChangeSize(Rect* delta, bool redraw) {
  CArrayPane::ChangeSize(delta, redraw);
  RecalculateCells();
}

void CSelectTable::ResizeFrame(Rect* delta) {
  CArrayPane::ResizeFrame(delta);
  PlaceEditButtons();
}

void CSelectTable::Offset(long dh, long dv, bool redraw) {
  CArrayPane::Offset(dh, dv, redraw);
  PlaceEditButtons();
}

void CSelectTable::RecalculateCells() {
  if (oneObjectPerRow || !autoGrid || !array || defaultColWidth == 0) return;
  const long n = array->GetNumItems();
  // Fits in as many columns of default width as the pane holds, one if it is narrower than that,
  // but not more than there are objects. With width 500, column width 120 and 10 objects this
  // gives 4 columns and (10 - 1) / 4 + 1 = 3 rows; with no objects both counts are 0.
  long columns = std::max<long>(1, width / defaultColWidth);
  columns = std::min(columns, n);
  if (columns > GetColCount())
    AddCol(short(columns - GetColCount()), -1);
  else if (columns < GetColCount())
    DeleteCol(short(GetColCount() - columns), 0);
  const long rows = columns > 0 ? (n - 1) / columns + 1 : 0;
  if (rows > GetRowCount())
    AddRow(rows - GetRowCount(), -1);
  else if (rows < GetRowCount())
    DeleteRow(GetRowCount() - rows, 0);
}

// ---- menus

void CSelectTable::UpdateMenus() {
  CArrayPane::UpdateMenus();
  if (!HasSelection() || !gBartender) return;
  const bool plural = HasMultipleSelections();
  auto* named = dynamic_cast<CBartenderQ*>(gBartender);
  if (allowGetInfo) {
    gBartender->EnableCmd(cmdGetInfo);
    if (named && objectType) named->SetEditObjectType(objectType, 2, plural);
  }
  if (allowClear) gBartender->EnableCmd(cmdClear);
  if (allowCopy) {
    gBartender->EnableCmd(cmdCopy);
    // Cut both copies and clears, so it needs both permissions.
    if (allowClear) gBartender->EnableCmd(cmdCut);
  }
  if ((allowClear || allowCopy) && named && objectType) named->SetEditObjectType(objectType, 0, plural);
}

// ---- edit buttons

C7IconButton* CSelectTable::MakeButton(CPane* pane, short icon, long command, short helpWithName, short helpWithout,
                                       const std::string& name) {
  auto* b = new C7IconButton(pane, this, kButtonSize, kButtonSize, 0, 0, icon, C7IconButton::kPush, 0,
                             sizFIXEDSTICKY, sizFIXEDSTICKY);
  b->SetClickCmd(command);
  const std::string help = name.empty() ? Help(helpWithout, name) : Help(helpWithName, name);
  if (!help.empty()) b->SetPopupText(help.c_str());
  // Buttons bound to the target start hidden; BecomeGopher shows them when the table becomes the
  // target.
  if (editButtonFlags & kEditButtonsOnlyWhenTarget) b->Hide();
  return b;
}

void CSelectTable::DeleteButtons() {
  delete newButton;
  delete deleteButton;
  delete infoButton;
  newButton = deleteButton = infoButton = nullptr;
}

void CSelectTable::AddEditButtons(CPane* pane, short flags) {
  editButtonFlags = flags;
  // The old buttons go first, so the call can be repeated with other flags. The object type has to
  // be set before this call for the help to name it.
  DeleteButtons();
  std::string name;
  if (objectType) plat::GetIndString(name, CBartenderQ::kKindNames, objectType);
  if (flags & kEditButtonDelete) deleteButton = MakeButton(pane, 2110, cmdClear, 12, 16, name);
  if (flags & kEditButtonNew) newButton = MakeButton(pane, 2111, kCmdNewObject, 3, 7, name);
  if (flags & kEditButtonInfo) infoButton = MakeButton(pane, 2180, cmdGetInfo, 5, 8, name);
  PlaceEditButtons();
  SetEditButtonsActive(false);
}

void CSelectTable::PlaceEditButtons() {
  if (!(editButtonFlags & kEditButtonsAutoPlace)) return;
  C7IconButton* first = newButton ? newButton : deleteButton ? deleteButton : infoButton;
  if (!first) return;
  auto* p = static_cast<CPane*>(first->GetEnclosure());
  if (!p) return;
  // The table's frame in P's frame coordinates, through the window.
  Rect inWindow;
  LongRect f = frame;
  FrameToWindR(&f, &inWindow);
  LongRect F;
  p->WindToFrameR(&inWindow, &F);
  // The sums are done in unscaled pixels: the frame's edges are scaled down here and the results
  // scaled up again for Place.
  long v = GUIScaleDownSize(F.top) - 16 + buttonOffsetV;
  CPane* enclosingPane = dynamic_cast<CPane*>(enclosure);
  if (HasAdornBorder(this) || (!border && HasAdornBorder(enclosingPane))) v -= GUIScaleDownSize(2) + 2;
  // The 18 matches kHeaderHeight in CPopTable.h and lifts the buttons above the column headers.
  if (GetBasedOn(kClassCPopTable)) v -= 18;
  long right = F.right;
  if (enclosure && enclosure->GetBasedOn(kClassCScrollPane)) {
    if (CScrollBar* bar = static_cast<CScrollPane*>(enclosure)->GetVertBar()) {
      long barWidth = 0, barHeight = 0;
      bar->GetLengths(&barWidth, &barHeight);
      right += barWidth;
    }
  }
  right = GUIScaleDownSize(right) + buttonOffsetH;
  // Slots run leftwards, 16 apart for buttons 14 wide. With right at 300, Info goes to 285, New to
  // 269 and Delete to 253; a button that was not made uses no slot, so the others close up.
  const long slots[] = {right - 15, right - 31, right - 47};
  int slot = 0;
  for (C7IconButton* b : {infoButton, newButton, deleteButton}) {
    if (!b) continue;
    b->Place(GUIScaleSize(slots[slot++]), GUIScaleSize(v), true);
  }
}

void CSelectTable::OffsetEditButtons(short h, short v) {
  buttonOffsetH = h;
  buttonOffsetV = v;
  PlaceEditButtons();
}

void CSelectTable::SetEditButtonsVisible(bool visibleButtons) {
  editButtonsVisible = visibleButtons;
  for (C7IconButton* b : {newButton, deleteButton, infoButton}) {
    if (!b) continue;
    if (visibleButtons)
      b->Show();
    else
      b->Hide();
  }
}

// Delete and Info need both a selection and their permission. The permissions are read here, so a
// later SetPermissions takes effect on the buttons with the next call.
void CSelectTable::SetEditButtonsActive(bool activeButtons) {
  if (deleteButton) deleteButton->SetWantsClicks(activeButtons && allowClear);
  if (infoButton) infoButton->SetWantsClicks(activeButtons && allowGetInfo);
}

bool CSelectTable::BecomeGopher(bool become) {
  if (!CArrayPane::BecomeGopher(become)) return false;
  if (!(editButtonFlags & kEditButtonsOnlyWhenTarget)) return true;
  // Hiding through SetEditButtonsVisible outlasts a change of target: becoming the target does not
  // bring the buttons back.
  if (become && !editButtonsVisible) return true;
  for (C7IconButton* b : {newButton, deleteButton, infoButton}) {
    if (!b) continue;
    if (become)
      b->Show();
    else
      b->Hide();
  }
  return true;
}

// ---- clicks and keys

void CSelectTable::DoClick(EventRef event, Point where, short modifiers, long when) {
  TableCell cell;
  const bool extending = (modifiers & (plat::shiftKey | plat::cmdKey)) != 0;
  // Double clicks, clicks outside the cells and clicks that extend an existing selection go to the
  // base class. The rest are handled here, so that DragObjects can start from the cell just
  // selected.
  if (!Hit2Cell(where, &cell) || gClicks == 2 || (extending && HasSelection())) {
    CArrayPane::DoClick(event, where, modifiers, when);
    return;
  }
  // A click on a selected cell leaves the selection as it is, so several rows can be dragged
  // together.
  if (!IsSelected(cell)) {
    SelectCell(cell, extending && selectionFlags != kSelOneCell, true);
    if (extending) gClicks = 0;
  }
  if (dragClipType != 0) DragObjects(where, when);
}

void CSelectTable::DoKeyDown(char charCode, unsigned char keyCode, EventRef event) {
  const auto c = static_cast<unsigned char>(charCode);
  if (keyCode == kEndKey) {
    if (!wholeRows || !scrollPane) return;
    long extentH = 0, extentV = 0, spanH = 0, spanV = 0;
    GetExtent(&extentH, &extentV);
    GetFrameSpan(&spanH, &spanV);
    // The End key scrolls and does not touch the selection. A list shorter than the frame gives a
    // negative difference, which is held at 0.
    LongPt pos{std::int32_t(std::max<long>(0, extentV - spanV)), 0};
    ScrollTo(&pos, true);
    return;
  }
  const bool up = keyCode == 126 || c == 30;
  const bool down = keyCode == 125 || c == 31;
  if (!up && !down) {
    CArrayPane::DoKeyDown(charCode, keyCode, event);
    return;
  }
  Prepare();
  TableCell target{0, 0};
  if (HasSelection()) {
    const TableRange b = selection.Bounds();
    // With more than one row selected the arrows do nothing; with none they take the first cell.
    if (b.bottom - b.top != 1) return;
    target = {b.top + (up ? -1 : 1), b.left};
  }
  if (target.v < 0 || target.v >= GetRowCount() || target.h < 0 || target.h >= GetColCount()) return;
  SelectCell(target, false, true);
  ScrollToSelection();
}
