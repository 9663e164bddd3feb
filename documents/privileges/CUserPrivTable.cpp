/*
 * Shows privileges as headings with indented members and three check boxes each. Unlike the file
 * table, the array here holds the row data itself. An edit copies the rows out with GetRows,
 * changes the copy, and puts back the rows named as changed through StoreRows, which also redraws
 * them. The caller reads the result with GetRows.
 */
#include "documents/privileges/CUserPrivTable.h"

#include "framework/core/CArray.h"
#include "framework/core/GUIScale.h"
#include "platform/draw/Draw.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "documents/office/PropsIds.h"
#include "ui/controls/DrawUtils.h"

namespace {
constexpr short kHeadingIndent = 2;
constexpr short kMemberIndent = 22;
}  // namespace

CUserPrivTable::CUserPrivTable(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v)
    : CArrayPane(enclosure, supervisor, width, height, h, v, sizFIXEDLEFT, sizFIXEDTOP) {
  SetDefaultsScale(kPrivTableRightsColumnWidth, kPrivTableRowHeight);
  AddCol(3, 0);
  SetColWidth(0, short(GUIScaleSize(width - 3 * kPrivTableRightsColumnWidth)));
  for (short col = 1; col <= 3; ++col) SetColWidthScale(col, kPrivTableRightsColumnWidth);
  SetArray(new CArray(sizeof(PrivRow), 8), true);
}

CUserPrivTable::~CUserPrivTable() = default;

// The one mapping from column to right, used by CFilePrivTable too. It answers 0 for the name
// column and for columns outside the table, which callers take as no check box.
unsigned char CUserPrivTable::ColumnRight(short column) {
  switch (column) {
    case 1:
      return kRightSee;
    case 2:
      return kRightChange;
    case 3:
      return kRightDelete;
    default:
      return 0;
  }
}

std::vector<PrivRow> CUserPrivTable::GetRows() {
  std::vector<PrivRow> rows;
  // Array items count from 1, while table rows and vector indexes count from 0; hence the + 1 in
  // StoreRows and DrawCell.
  for (long i = 1; array && i <= array->GetNumItems(); ++i) {
    PrivRow row;
    array->GetArrayItem(&row, i);
    rows.push_back(row);
  }
  return rows;
}

void CUserPrivTable::SetRows(const std::vector<PrivRow>& rows) {
  array->DeleteItems();
  for (PrivRow row : rows) array->Add(&row);
}

void CUserPrivTable::AddNewLine(long id, long level, unsigned char rights) {
  PrivRow row{.id = id, .level = static_cast<unsigned short>(level), .rights = rights};
  array->Add(&row);
}

// `first` becomes the heading and `last` is left out: 1000 and 1003 give heading 1000 with members
// 1001 and 1002. If `last` is no more than first + 1, only the heading is added.
void CUserPrivTable::AddPriv(long first, long last, const std::function<unsigned char(long id)>& rightsOf) {
  AddNewLine(first, 0, rightsOf(first));
  for (long id = first + 1; id < last; ++id) AddNewLine(id, 1, rightsOf(id));
}

void CUserPrivTable::AllowAll() {
  std::vector<PrivRow> rows = GetRows();
  std::vector<std::size_t> changed;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i].rights = kRightsAll;
    // Lists each row as changed, so StoreRows writes and redraws the whole table.
    changed.push_back(i);
  }
  StoreRows(rows, changed);
}

std::vector<std::size_t> CUserPrivTable::ApplyClick(std::vector<PrivRow>& rows, std::size_t row,
                                                    unsigned char right) {
  // A click may alter more rows than the one hit, so the answer is the list of row indexes to
  // store. `rows` is changed in place.
  return ClickPrivRow(rows, row, right);
}

void CUserPrivTable::StoreRows(const std::vector<PrivRow>& rows, const std::vector<std::size_t>& changed) {
  for (std::size_t i : changed) {
    PrivRow row = rows[i];
    array->SetArrayItem(&row, long(i) + 1);
    for (short col = 0; col < 4; ++col) RefreshCell(TableCell{long(i), col});
  }
}

void CUserPrivTable::DoClick(EventRef /*event*/, Point where, short /*modifiers*/, long /*when*/) {
  LongPt pt;
  QDToFrame(where, &pt);
  TableCell cell;
  FindHitCell(&pt, &cell);
  const unsigned char right = ColumnRight(cell.h);
  // Clicks in the name column or outside the rows do nothing; rows are not selected in this table.
  if (!right || cell.v < 0 || !array || cell.v >= array->GetNumItems()) return;
  std::vector<PrivRow> rows = GetRows();
  // StoreRows must take `rows` by reference: ApplyClick changes them while the arguments are
  // evaluated, and StoreRows then sees the new values. Passed by value, the old rows might be
  // copied first.
  StoreRows(rows, ApplyClick(rows, std::size_t(cell.v), right));
}

void CUserPrivTable::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  // StoreRows refreshes the cells it changes, so the array's general change message needs no
  // further handling.
  if (provider == array && reason == kArrChanged) return;
  CArrayPane::ProviderChanged(provider, reason, info);
}

void CUserPrivTable::DrawCell(TableCell cell, Rect* r) {
  if (!array || cell.v < 0 || cell.v >= array->GetNumItems()) return;
  PrivRow row;
  array->GetArrayItem(&row, cell.v + 1);
  if (cell.h == 0) {
    plat::TextFont(kPrivTableNameFont);
    GUITextSize(kPrivTableNameSize);
    plat::TextFace(plat::Style(row.level == 0 ? int(plat::bold) : 0));
    Str255 text;
    CString(GetPrivName(row.id).c_str()).GetPStr(text);
    short indent = row.level == 0 ? kHeadingIndent : kMemberIndent;
    plat::MoveTo(short(r->left + GUIScaleSize(indent)), short(r->bottom - GUIScaleSize(3)));
    plat::DrawString(text);
    // Back to plain, so that a heading's bold does not carry over into what is drawn next.
    plat::TextFace(plat::Style(0));
    return;
  }
  const unsigned char right = ColumnRight(cell.h);
  // Privileges that can only be seen get the first box alone; their change and delete cells stay
  // blank.
  if (right != kRightSee && IsSeeOnlyPriv(row.id)) return;
  DrawCheckRect(r->left, short(r->top + GUIScaleSize(3)), (row.rights & right) != 0, false, false);
}
