/*
 * Keeps one text field and the selected row of an object list in step. Selection changes pass
 * through SelectRect and DeselectRect, which first let CollectAllData write the field into the old
 * object and then let DisplayData show the new one. Loss of focus by the field or the table
 * collects too. The derived class supplies the row text and stores the name. Table rows count from
 * 0 and list items from 1, so row + 1 is the item number throughout.
 */
#include "ui/tables/CNameEditTable.h"

#include "framework/app/CApplication.h"
#include "framework/core/GUIScale.h"
#include "framework/menus/CBartender.h"
#include "framework/views/CScrollPane.h"
#include "platform/draw/Draw.h"
#include "store/objects/CObjectList.h"
#include "ui/controls/CAdornBorder.h"
#include "ui/PaneServices.h"
#include "ui/dialogs/CDialogTextFix.h"

namespace {

constexpr long kNoLengthLimit = 2147483647;

}  // namespace

// ---- the name table

CNameEditTable::CNameEditTable(CScrollPane* pane, CPane* buttonSupervisor, CDialogTextFix* nameField,
                               CObjectList* list, bool ownsList, bool withButtons)
    : CSelectTable(pane, buttonSupervisor, 10, 10, 0, 0, sizELASTIC, sizELASTIC),
      nameField(nameField),
      list(list),
      ownsList(ownsList) {
  FitToEnclosure(true, true);
  SetSelectionFlags(kSelOneCell);
  SetDefaultsScale(10, 14);
  if (nameField) {
    nameField->Hide();
    nameField->SetConstraints(false, kNoLengthLimit);
    // The dependency brings the field's focus notices to ProviderChanged; the destructor cancels
    // it, unless RemoveProvider has already cleared the field.
    DependUpon(nameField);
  }
  // Given its rows before it is installed: a scroll pane that shows its bar
  // only when needed measures, and then follows, the array the table holds
  // when installed; fitted first, the table makes room for that bar at once.
  if (list) SetArray(list->GetList(), false);
  pane->InstallPanorama(this);
  new CAdornBorder(this, pane, 15);  // installs itself on the pane
  if (withButtons)
    if (auto* buttonPane = dynamic_cast<CPane*>(pane->GetEnclosure()))
      AddEditButtons(buttonPane, kEditButtonsAutoPlace | kEditButtonNew | kEditButtonDelete);
}

CNameEditTable::~CNameEditTable() {
  // The derived table is gone already: nothing is collected any more.
  if (nameField) CancelDependency(nameField);
  // With no field, CollectAllData and DisplayData return before they reach the pure virtual
  // methods.
  nameField = nullptr;
  if (ownsList && list) {
    // The table lets go of the list's array before the list that holds it is deleted.
    SetArray(nullptr, false);
    delete list;
  }
}

CDBObject* CNameEditTable::SelectedObject() {
  if (!list) return nullptr;
  TableCell cell{0, 0};
  if (!GetSelect(true, &cell)) return nullptr;
  // A selection past the end of the list counts as none.
  return cell.v < list->GetNumItems() ? list->NthItem(cell.v + 1) : nullptr;
}

void CNameEditTable::RemoveProvider(CCollaborator* provider) {
  // The field may go before the table when their window is taken down.
  if (provider == nameField) nameField = nullptr;
  CSelectTable::RemoveProvider(provider);
}

void CNameEditTable::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (reason == kBurGaveUpTarget && nameField && provider == nameField) CollectAllData();
  CSelectTable::ProviderChanged(provider, reason, info);
}

void CNameEditTable::NewObject(CDBObject* obj) {
  if (!list) return;
  // Deselecting first stores the pending name in the old object while its row is still the
  // selected one. The new object then takes the last row: with 4 items after Append, row 3 is
  // selected.
  DeselectAll(true);
  list->Append(obj);
  BecomeGopher(true);
  SelectCell(TableCell{list->GetNumItems() - 1, 0}, false, true);
  ScrollToSelection();
  if (nameField) {
    nameField->BecomeGopher(true);
    nameField->SelectAll(true);
  }
  SetChanged(true);
}

bool CNameEditTable::DeleteSelected() {
  CDBObject* obj = SelectedObject();
  if (!obj || !GetCanDelete(obj)) return false;
  const long row = list->Offset(obj);
  // Deselecting collects the field into obj, so it must happen while obj is still in the list and
  // alive. The row is taken before that, since the selection is gone afterwards.
  DeselectAll(true);
  list->DeleteItem(row + 1);
  delete obj;
  // The row above takes the selection: deleting row 3 selects row 2. Deleting row 0 selects the
  // row that moved up into its place.
  if (list->GetNumItems() > 0) SelectCell(TableCell{row > 0 ? row - 1 : 0, 0}, false, true);
  SetChanged(true);
  return true;
}

void CNameEditTable::PrepareRowDraw(CDBObject* /*obj*/) {
  plat::TextFont(kNameTableFont);
  GUITextSize(kNameTableFontSize);
  plat::TextFace(plat::Style(0));
}

void CNameEditTable::DrawCell(TableCell cell, Rect* r) {
  if (!list || cell.v >= list->GetNumItems()) return;
  CDBObject* obj = list->NthItem(cell.v + 1);
  PrepareRowDraw(obj);
  Str255 text;
  // The first byte of a Str255 is its length, so a GetRowText that writes nothing draws an empty
  // string.
  text[0] = 0;
  GetRowText(obj, text);
  plat::MoveTo(short(r->left + 2), short(r->bottom - GUIScaleSize(3)));
  plat::DrawString(text);
}

// Works on whatever row is selected at the time of the call, so callers must run it before they
// change the selection. Without a selected row or a field it does nothing.
void CNameEditTable::CollectAllData() {
  CDBObject* obj = SelectedObject();
  if (!obj || !nameField) return;
  CString name = nameField->GetTextCString();
  CollectData(obj, name);
  RefreshCell(TableCell{list->Offset(obj), 0});
}

void CNameEditTable::DisplayData(CDBObject* obj) {
  if (!nameField) return;
  if (obj) {
    Str255 text;
    text[0] = 0;
    GetRowText(obj, text);
    nameField->SetTextString(text);
    // Showing the field and setting its constraint go together, and only on the change from hidden
    // to visible; hiding below reverses both.
    if (!nameField->IsVisible()) {
      nameField->Show();
      nameField->SetConstraints(true, kNoLengthLimit);
    }
    return;
  }
  if (nameField->IsVisible() && hideFieldWhenEmpty) {
    nameField->Hide();
    nameField->SetConstraints(false, kNoLengthLimit);
    // The enclosure's panel fill works out its holes again.
    if (auto* enclosure = dynamic_cast<CPane*>(nameField->GetEnclosure())) ResetHoles(enclosure->GetEnvironment());
  }
}

void CNameEditTable::SelectRect(TableRange* cells, bool extend, bool redraw) {
  if (!list) return;
  // Collected before the base class moves the selection; afterwards the old name would be written
  // into the newly selected object.
  CollectAllData();
  // A deselection made during this call reaches DisplayData with null. The flag keeps the field
  // visible then, so it does not blink out and in between two rows.
  hideFieldWhenEmpty = false;
  CSelectTable::SelectRect(cells, extend, redraw);
  hideFieldWhenEmpty = true;
  // Only the top row of the range counts. A row outside the list gives null, which empties the
  // display and turns allowClear off.
  CDBObject* obj = cells->top >= 0 && cells->top < list->GetNumItems() ? list->NthItem(cells->top + 1) : nullptr;
  DisplayData(obj);
  allowClear = obj && GetCanDelete(obj);
  SetEditButtonsActive(true);
}

void CNameEditTable::DeselectRect(TableRange* cells, bool redraw) {
  if (!list) return;
  CollectAllData();
  CSelectTable::DeselectRect(cells, redraw);
  DisplayData(nullptr);
  allowClear = false;
  SetEditButtonsActive(true);
}

bool CNameEditTable::BecomeGopher(bool become) {
  if (!CSelectTable::BecomeGopher(become)) return false;
  // A table that is not really visible changes its focus but leaves the Edit menu and the objects
  // alone.
  if (!ReallyVisible()) return true;
  FollowEditMenu(become);
  if (!become) CollectAllData();
  return true;
}

void FollowEditMenu(bool become) {
  if (!gBartender) return;
  if (become)
    gBartender->EnableMenu(kEditMenuID);
  else
    gBartender->DisableMenu(kEditMenuID);
}
