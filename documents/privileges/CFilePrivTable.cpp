/*
 * Shows and edits the rights entries of one shared file as rows of a name and three check boxes.
 * The entries live in the CFilePrivUsers passed to the constructor; the pane's own array holds one
 * index per entry and serves to give the table its row count. Clicks, AllowAll and the clear
 * command change the entries in place and then redraw. Code that adds or removes entries from
 * outside must call Reload afterwards, or the rows and the entries no longer match.
 */
#include "documents/privileges/CFilePrivTable.h"

#include "framework/core/CArray.h"
#include "framework/core/GUIScale.h"
#include "framework/menus/CBartender.h"
#include "platform/draw/Draw.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "documents/privileges/CFilePrivUsers.h"
#include "documents/office/CPropsUserList.h"
#include "documents/privileges/CUserPrivTable.h"
#include "documents/privileges/PrivilegeTable.h"
#include "documents/office/PropsIds.h"
#include "ui/controls/DrawUtils.h"

CFilePrivTable::CFilePrivTable(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                               CFilePrivUsers* filePrivs, CPropsUserList* userList)
    : CArrayPane(enclosure, supervisor, width, height, h, v, sizFIXEDLEFT, sizFIXEDTOP),
      privs(filePrivs),
      users(userList) {
  SetDefaultsScale(kPrivTableRightsColumnWidth, kPrivTableRowHeight);
  AddCol(3, 0);
  // The name column gets what the three rights columns leave. `width` is unscaled, so the
  // subtraction is done in unscaled units and the result scaled once.
  SetColWidth(0, short(GUIScaleSize(width - 3 * kPrivTableRightsColumnWidth)));
  for (short col = 1; col <= 3; ++col) SetColWidthScale(col, kPrivTableRightsColumnWidth);
  SetArray(new CArray(sizeof(long), 8), true);
  Reload();
}

CFilePrivTable::~CFilePrivTable() = default;

void CFilePrivTable::Reload() {
  array->DeleteItems();
  // Items hold zero-based indexes: three entries give 0, 1, 2. DrawCell and DoClick index the
  // entries by row number, so item order and entry order must agree.
  for (long i = 0; i < long(privs->Entries().size()); ++i) array->Add(&i);
}

void CFilePrivTable::AllowAll() {
  for (FilePrivEntry& e : privs->Entries()) e.rights = kRightsAll;
  TableRange all{0, 0, GetRowCount(), GetColCount()};
  RefreshCellRect(&all);
}

void CFilePrivTable::DoClick(EventRef event, Point where, short modifiers, long when) {
  LongPt pt;
  QDToFrame(where, &pt);
  TableCell cell;
  FindHitCell(&pt, &cell);
  // The row count comes from the array and the size from the entries. Both are tested because the
  // row is about to index the entries.
  if (cell.v < 0 || cell.v >= GetRowCount() || std::size_t(cell.v) >= privs->Entries().size()) return;
  const unsigned char right = CUserPrivTable::ColumnRight(cell.h);
  if (!right) {
    CArrayPane::DoClick(event, where, modifiers, when);  // the name column selects
    return;
  }
  FilePrivEntry& e = privs->Entries()[std::size_t(cell.v)];
  // ClickRights answers the whole rights byte, not just the clicked bit, so all four cells of the
  // row are redrawn.
  e.rights = ClickRights(e.rights, right);
  for (short col = 0; col < 4; ++col) RefreshCell(TableCell{cell.v, col});
}

void CFilePrivTable::SelectRect(TableRange* cells, bool extend, bool redraw) {
  // Widens a copy to whole rows, leaving the caller's range as it was.
  TableRange rows = *cells;
  rows.left = 0;
  rows.right = GetColCount();
  CArrayPane::SelectRect(&rows, extend, redraw);
  BroadcastChange(kTableSelectionChanged, this);
}

void CFilePrivTable::UpdateMenus() {
  CArrayPane::UpdateMenus();
  TableCell cell;
  if (GetSelect(false, &cell) && gBartender) gBartender->EnableCmd(cmdClear);
}

void CFilePrivTable::DoCommand(long command) {
  if (command != cmdClear) {
    CArrayPane::DoCommand(command);
    return;
  }
  TableCell cell;
  if (!GetSelect(false, &cell) || cell.v < 0 || std::size_t(cell.v) >= privs->Entries().size()) return;
  // Deselect before erasing: the entries behind the removed one move up a row, and a selection
  // left in place would then stand on another user.
  DeselectAll(true);
  privs->Entries().erase(privs->Entries().begin() + cell.v);
  // Drops the last item, not the one at the cleared row, because items are plain indexes. With
  // four entries and row 1 cleared, 0 1 2 3 becomes 0 1 2, which fits the three entries left.
  array->DeleteItem(array->GetNumItems());
  TableRange all{0, 0, GetRowCount(), GetColCount()};
  RefreshCellRect(&all);
}

void CFilePrivTable::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  // The methods here redraw the cells they change, so the array's general change message stops
  // here; other reasons still reach the base class.
  if (provider == array && reason == kArrChanged) return;
  CArrayPane::ProviderChanged(provider, reason, info);
}

void CFilePrivTable::DrawCell(TableCell cell, Rect* r) {
  if (cell.v < 0 || std::size_t(cell.v) >= privs->Entries().size()) return;
  const FilePrivEntry& e = privs->Entries()[std::size_t(cell.v)];
  if (cell.h == 0) {
    plat::TextFont(kPrivTableNameFont);
    GUITextSize(kPrivTableNameSize);
    plat::TextFace(plat::Style(0));
    const short width = short(r->right - r->left - GUIScaleSize(2));
    Str255 text;
    users->GetUsersName(e.user).GetPStr(text);
    // Measures with the current font, so it must come after the font, size and face are set.
    TruncStringWidth(text, width);
    plat::MoveTo(short(r->left + GUIScaleSize(2)), short(r->bottom - GUIScaleSize(3)));
    plat::DrawString(text);
    return;
  }
  const unsigned char right = CUserPrivTable::ColumnRight(cell.h);
  DrawCheckRect(r->left, short(r->top + GUIScaleSize(3)), (e.rights & right) != 0, false, false);
}
