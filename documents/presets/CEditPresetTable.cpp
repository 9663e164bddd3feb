/*
 * Shows a preset list as table rows. SetList moves the dependency from the old list object to the
 * new one and ends in ShowEntries, which copies the entries into `rows`; GetCellText draws on that
 * copy and does not look at the list again. A change to the entries therefore shows only after
 * another ShowEntries. ProviderChanged and RemoveProvider let go of a list object that is being
 * replaced or removed.
 */
#include "documents/presets/CEditPresetTable.h"

#include <cstring>

#include "framework/core/CArray.h"
#include "framework/views/CScrollPane.h"
#include "platform/draw/Draw.h"
#include "documents/presets/CPresetField.h"
#include "store/objects/StoreIds.h"
#include "ui/tables/CChooseFileRef.h"

namespace {

// A row: the entry as the list stores it, a length byte and the text.
struct Row {
  unsigned char bytes[kPresetEntrySize];
};

}  // namespace

CEditPresetTable::CEditPresetTable(CScrollPane* scrollPane, CBureaucrat* supervisor, CPresetField* aList)
    : CChoosePane(scrollPane, supervisor) {
  SetDblClickCmd(cmdEditPresetEntry);
  rows = new CArray(sizeof(Row), 8);
  SetArray(rows, true);
  if (GetColCount() < 1) AddCol(1, -1);
  SizeColumn();
  SetList(aList);
}

CEditPresetTable::~CEditPresetTable() {
  if (list) CancelDependency(list);
}

void* CEditPresetTable::GetBasedOn(short classId) {
  return classId == kClassCEditPresetTable ? this : CChoosePane::GetBasedOn(classId);
}

void CEditPresetTable::SizeColumn() {
  if (GetColCount() >= 1) SetColWidth(0, short(width));
}

void CEditPresetTable::ChangeSize(Rect* delta, bool redraw) {
  CChoosePane::ChangeSize(delta, redraw);
  SizeColumn();
}

void CEditPresetTable::SetList(CPresetField* newList) {
  if (list) CancelDependency(list);
  list = newList;
  if (list) DependUpon(list);
  ShowEntries();
}

void CEditPresetTable::ShowEntries() {
  DeselectAll(true);
  rows->DeleteItems();
  if (list)
    for (const std::string& entry : list->Entries()) {
      Row row{};
      const std::string cut = CutPresetText(entry);
      // CutPresetText leaves at most 59 bytes, so the length fits its byte and the text fits the
      // 60-byte row.
      row.bytes[0] = static_cast<unsigned char>(cut.size());
      std::memcpy(row.bytes + 1, cut.data(), cut.size());
      rows->Add(&row);
    }
  Refresh();
}

std::string CEditPresetTable::GetCellText(TableCell cell, short width) {
  if (cell.v < 0 || cell.v >= rows->GetNumItems()) return {};
  Row row;
  // Cells count rows from 0, the array from 1: cell row 0 is array item 1.
  rows->GetArrayItem(&row, cell.v + 1);
  const std::string text(reinterpret_cast<const char*>(row.bytes + 1), row.bytes[0]);
  return width > 0 ? CChooseFileRef::FitText(text, width) : text;
}

std::string CEditPresetTable::GetSelectedText() {
  const long line = GetSelectedLine();
  return line > 0 ? GetCellText(TableCell{line - 1, 0}, 0) : std::string();
}

void CEditPresetTable::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (provider == list && list && reason == kChangeResigned) {
    // The old object deletes itself after this notice: let it go first.
    auto* successor = static_cast<CDBObject*>(info);
    // SetList cancels the dependency on the old list while it still exists; a successor of another
    // class, or none, empties the table.
    SetList(successor ? static_cast<CPresetField*>(successor->GetBasedOn(kClassCPresetField)) : nullptr);
    return;
  }
  CChoosePane::ProviderChanged(provider, reason, info);
}

void CEditPresetTable::RemoveProvider(CCollaborator* provider) {
  if (provider == list) list = nullptr;
  CChoosePane::RemoveProvider(provider);
}
