/*
 * Edits a list of sales taxes as a table with name, code and rate fields and radio buttons for
 * what each tax is charged on. The table keeps one current row, and the fields stand for that row
 * alone: selecting another runs SetCurrentAllTax, which validates, writes the fields back through
 * CollectData and loads the new tax. Until then the list holds the old values, so an owner has to
 * call the editor's CollectData before reading it. The surrounding editor turns radio and popup
 * notices into the table's basedOnType, and the busy flag marks changes the table makes itself.
 */
#include "products/window/CEditSalesTaxEnsam.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "framework/app/CApplication.h"
#include "framework/core/Failures.h"
#include "framework/core/GUIScale.h"
#include "framework/menus/CBartender.h"
#include "framework/menus/CBartenderQ.h"
#include "framework/views/CControl.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/CWindow.h"
#include "platform/draw/Draw.h"
#include "platform/draw/Fonts.h"
#include "prefs/CLocale.h"
#include "products/SettingsPop.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "products/records/CSalesTax.h"
#include "store/objects/CObjectList.h"
#include "ui/PaneServices.h"
#include "ui/controls/CAdornBorder.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CDecimalText.h"
#include "ui/controls/CDip.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/tables/CNameEditTable.h"
#include "ui/text/CAbstractText.h"

namespace {

constexpr short kTaxCodeWidth = 45;
constexpr short kTaxRateWidth = 60;
constexpr short kTaxColumnsBeside = kTaxCodeWidth + kTaxRateWidth;
constexpr short kTaxRowHeight = 14;
constexpr short kTaxTextSize = 9;
constexpr short kTaxTableBorder = 15;

// Null when there is no such item or it is of another class; callers skip the field then.
CDialogTextFix* TaxField(CView* fields, short item) {
  return fields ? dynamic_cast<CDialogTextFix*>(fields->FindViewByID(item)) : nullptr;
}

CControl* TaxControl(CView* fields, short item) {
  return fields ? dynamic_cast<CControl*>(fields->FindViewByID(item)) : nullptr;
}

CBroadcastPop* TaxPriceTypePop(CView* fields) {
  return fields ? dynamic_cast<CBroadcastPop*>(fields->FindViewByID(kTaxItemPriceTypePop)) : nullptr;
}

// The pane's width or height in unscaled units, as template panes are sized.
long UnscaledSpan(CPane* pane, bool width) {
  LongRect frame;
  pane->GetFrame(&frame);
  return GUIScaleDownSize(width ? frame.right - frame.left : frame.bottom - frame.top);
}

}  // namespace

void FollowEditMenuWhenModal(CPane* table, bool become) {
  auto* window = dynamic_cast<CWindow*>(table->GetWindow());
  // Does nothing for a table that is hidden or in a window that is not modal.
  if (table->ReallyVisible() && window && window->IsModal()) FollowEditMenu(become);
}

// ---- the table

CAllSalesTaxListTable::CAllSalesTaxListTable(CScrollPane* pane, CView* fields, CObjectList* taxes)
    : CDragTable(pane, pane, 10, 10, 0, 0, sizELASTIC, sizELASTIC), fields(fields) {
  pane->InstallPanorama(this);
  FitToEnclosure(true, true);
  new CAdornBorder(this, pane, kTaxTableBorder);  // installs itself on the pane
  SetSelectionFlags(kSelOneCell);
  SetDefaultsScale(10, kTaxRowHeight);
  SetObjectType(kKindSalesTax);
  // Taxes are edited in place: neither dragged out nor pasted in.
  SetDragOptions(0);
  useDeleteTask = false;
  SetObjectList(taxes);
  // The table needs name, code and rate columns: if it starts with one column, two more are asked
  // for, at the last column's index 0.
  if (GetColCount() < 3) AddCol(short(3 - GetColCount()), GetColCount() - 1);
  long widthPixels = 0, heightPixels = 0;
  GetFrameSpan(&widthPixels, &heightPixels);
  // The name gets what the two fixed columns leave: an unscaled width of 300 gives 300 - 105 =
  // 195. A pane too narrow for that still gets 20.
  const short nameWidth = short(std::max<long>(GUIScaleDownSize(widthPixels) - kTaxColumnsBeside, 20));
  SetColWidthScale(0, nameWidth);
  SetColWidthScale(1, kTaxCodeWidth);
  SetColWidthScale(2, kTaxRateWidth);
  if (auto* buttons = dynamic_cast<CPane*>(fields))
    AddEditButtons(buttons, kEditButtonsAutoPlace | kEditButtonNew | kEditButtonDelete);
  // No row is current yet, so the fields have nothing to show.
  ShowFields(false);
}

CAllSalesTaxListTable::~CAllSalesTaxListTable() {
  // The list belongs to whoever made the editor.
  SetObjectList(nullptr);
}

// A list set by SetPriceTypesList goes before the office's. The answer is null when there is
// neither.
CObjectList* CAllSalesTaxListTable::GetPriceTypes() {
  if (priceTypes) return priceTypes;
  CPricePrefs* prefs = OfficePricePrefs();
  return prefs ? prefs->GetPriceTypes() : nullptr;
}

void CAllSalesTaxListTable::SetPriceTypesList(CObjectList* types) {
  priceTypes = types;
  BuildPop();
}

void CAllSalesTaxListTable::RenumberPriceType(long oldID, long newID) {
  // A tax charged on a price type holds that type's ID as its mode. The pending choice must be
  // renumbered along with the stored taxes, or the next CollectData would write the old ID back
  // into the current tax.
  if (basedOnType == oldID) basedOnType = newID;
  for (long i = 1; objectList && i <= objectList->GetNumItems(); ++i) {
    auto* tax = static_cast<CSalesTax*>(objectList->NthItem(i));
    if (tax->GetBasedMode() == oldID) tax->SetBasedMode(newID);
  }
}

CSalesTax* CAllSalesTaxListTable::CurrentTax() {
  // currentRow counts from 1 with 0 for none, and a row past the end of the list also answers
  // null.
  if (currentRow < 1 || !objectList || currentRow > objectList->GetNumItems()) return nullptr;
  return static_cast<CSalesTax*>(objectList->NthItem(currentRow));
}

void CAllSalesTaxListTable::ShowPriceTypePop(bool show) {
  CBroadcastPop* pop = TaxPriceTypePop(fields);
  if (!pop) return;
  if (show) {
    pop->Show();
    pop->Activate();
  } else {
    pop->Hide();
    pop->Deactivate();
  }
}

// Hiding also empties the fields, so callers set currentRow to 0 first; with a row still current,
// a later CollectData would store the empty texts in its tax.
void CAllSalesTaxListTable::ShowFields(bool show) {
  for (short item : {kTaxItemName, kTaxItemCode, kTaxItemRate}) {
    CDialogTextFix* field = TaxField(fields, item);
    if (!field) continue;
    if (show) {
      field->Show();
      // Only the code is a key; a tax may be nameless for a while.
      field->SetConstraints(item == kTaxItemCode, CDialogText::kNoLimit);
    } else {
      field->SetTextCString("");
      field->Hide();
      // A hidden code field must not be demanded as a required entry.
      field->SetConstraints(false, CDialogText::kNoLimit);
    }
  }
  if (CView* group = fields ? fields->FindViewByID(kTaxItemBasedGroup) : nullptr) {
    if (show)
      group->Show();
    else
      group->Hide();
  }
  // Showing leaves the popup alone, since whether it belongs on screen depends on the tax's mode.
  if (!show) ShowPriceTypePop(false);
}

void CAllSalesTaxListTable::BuildPop() {
  CBroadcastPop* pop = TaxPriceTypePop(fields);
  if (!pop) return;
  CObjectList* types = GetPriceTypes();
  long position = 0;
  if (types && basedOnType != 0)
    for (long i = 1; i <= types->GetNumItems(); ++i)
      if (static_cast<CPriceType*>(types->NthItem(i))->GetID() == basedOnType) position = i;
  // Filling the popup changes its selection, and busy makes the editor ignore that notice. The
  // earlier value is put back because the caller may be busy itself.
  const bool wasBusy = std::exchange(busy, true);
  FillSettingsPop(pop, position, types);
  busy = wasBusy;
  // The popup is hidden unless the tax is charged on a price type.
  CControl* onType = TaxControl(fields, kTaxItemOnPriceType);
  // This only ever hides the popup; callers that want it visible call ShowPriceTypePop afterwards.
  if (!currentRow || !onType || onType->GetValue() == 0) ShowPriceTypePop(false);
}

void CAllSalesTaxListTable::CollectData() {
  CSalesTax* tax = CurrentTax();
  if (!tax) return;
  if (CDialogTextFix* name = TaxField(fields, kTaxItemName)) tax->SetName(name->GetTextCString());
  if (CDialogTextFix* code = TaxField(fields, kTaxItemCode)) tax->SetTaxCode(code->GetTextCString());
  // The field holds a percentage and the tax a fraction: 7.5 is stored as 0.075.
  if (auto* rate = dynamic_cast<CDecimalText*>(fields->FindViewByID(kTaxItemRate)))
    tax->SetTaxRate(rate->GetDecValue() / 100.0);
  CControl* onNet = TaxControl(fields, kTaxItemOnNet);
  CControl* compound = TaxControl(fields, kTaxItemCompound);
  // The mode is one of two fixed values or a price type's ID. If the price-type button is on but
  // no type is known, the tax keeps the mode it had.
  if (onNet && onNet->GetValue())
    tax->SetBasedMode(kTaxOnNet);
  else if (compound && compound->GetValue())
    tax->SetBasedMode(kTaxCompound);
  else if (basedOnType != 0)
    tax->SetBasedMode(basedOnType);
  RefreshObjectRow(tax);
}

// Compares the code as typed, not as stored, because the current tax gets its code only in
// CollectData. With no current row there is nothing to check.
bool CAllSalesTaxListTable::Validate() {
  CSalesTax* tax = CurrentTax();
  if (!tax || !objectList) return true;
  CDialogTextFix* codeField = TaxField(fields, kTaxItemCode);
  if (!codeField) return true;
  const CString code = codeField->GetTextCString();
  for (long i = 1; i <= objectList->GetNumItems(); ++i) {
    auto* other = static_cast<CSalesTax*>(objectList->NthItem(i));
    // Codes match byte for byte, case and all.
    if (other == tax || std::strcmp(other->GetTaxCode(), code) != 0) continue;
    AlertDialogString(kTaxMessages, kMsgDuplicateTaxCode);
    // The user is put back in the field with the text selected, ready to type another code.
    if (codeField->IsVisible()) {
      codeField->BecomeGopher(true);
      codeField->SelectAll(true);
    }
    return false;
  }
  return true;
}

void CAllSalesTaxListTable::KeepCurrentRow() {
  busy = true;
  // Table rows count from 0 and the range ends before its bottom, so current row 3 becomes top 2
  // and bottom 3. The inherited SelectRect is called directly, under busy, so that reselecting
  // does not start another change of row.
  TableRange keep{currentRow - 1, 0, currentRow, 1};
  CDragTable::SelectRect(&keep, false, true);
  busy = false;
}

void CAllSalesTaxListTable::SetCurrentAllTax(short row, bool force) {
  // Selections made under busy are the table's own, and picking the current row again must not
  // reload its fields over what was typed.
  if (busy || (row == currentRow && !force)) return;
  if (currentRow != 0 && !Validate()) {
    // The user stays on the row whose code clashes.
    KeepCurrentRow();
    return;
  }
  // Must come before currentRow changes, since it writes the fields into whichever tax is current.
  CollectData();
  currentRow = row;
  CSalesTax* tax = CurrentTax();
  if (!tax) {
    // Row 0 and a row past the end both finish here, with no tax, no chosen type and hidden
    // fields.
    currentRow = 0;
    basedOnType = 0;
    ShowFields(false);
    return;
  }
  // Filling the fields and buttons sends notices that the editor would otherwise take for the
  // user's choices.
  busy = true;
  ShowFields(true);
  if (CDialogTextFix* name = TaxField(fields, kTaxItemName)) name->SetTextCString(tax->GetName());
  if (CDialogTextFix* code = TaxField(fields, kTaxItemCode)) code->SetTextCString(tax->GetTaxCode());
  if (auto* rate = dynamic_cast<CDecimalText*>(fields->FindViewByID(kTaxItemRate)))
    rate->SetDecValue(tax->GetTaxRate() * 100.0);
  const long mode = tax->GetBasedMode();
  // A mode that is neither of the two fixed ones is the ID of the price type the tax is charged
  // on.
  const short radio = mode == kTaxOnNet ? kTaxItemOnNet : mode == kTaxCompound ? kTaxItemCompound : kTaxItemOnPriceType;
  if (CControl* on = TaxControl(fields, radio)) on->SetValue(1);
  basedOnType = radio == kTaxItemOnPriceType ? mode : 0;
  busy = false;
  // basedOnType is set by now, and BuildPop uses it to find the item to select. The popup is shown
  // or hidden last because BuildPop may have hidden it.
  BuildPop();
  ShowPriceTypePop(radio == kTaxItemOnPriceType);
}

void CAllSalesTaxListTable::SelectRect(TableRange* cells, bool extend, bool redraw) {
  CDragTable::SelectRect(cells, extend, redraw);
  if (busy || !objectList) return;
  // Cells count rows from 0 and currentRow from 1, so cell row 0 is tax 1. A click below the last
  // tax gives 0, no current tax.
  const short row = cells->top >= 0 && cells->top < objectList->GetNumItems() ? short(cells->top + 1) : 0;
  SetCurrentAllTax(row, false);
  allowClear = row != 0;
  SetEditButtonsActive(true);
}

void CAllSalesTaxListTable::DeselectRect(TableRange* cells, bool redraw) {
  CDragTable::DeselectRect(cells, redraw);
  if (busy || !objectList) return;
  SetCurrentAllTax(0, false);
  // Asked of currentRow instead of taken as false: when the code clashes, SetCurrentAllTax refuses
  // to leave the row and it stays current.
  allowClear = currentRow != 0;
  SetEditButtonsActive(true);
}

void CAllSalesTaxListTable::DrawCell(TableCell cell, Rect* r) {
  // The table can have more rows than there are taxes; those stay blank.
  if (!objectList || cell.v >= objectList->GetNumItems()) return;
  auto* tax = static_cast<CSalesTax*>(objectList->NthItem(cell.v + 1));
  plat::TextFont(kNameTableFont);
  GUITextSize(kTaxTextSize);
  plat::TextFace(plat::Style(0));
  std::string text;
  bool right = false;
  switch (cell.h) {
    case 0: text = static_cast<const char*>(tax->GetName()); break;
    case 1: text = static_cast<const char*>(tax->GetTaxCode()); break;
    default:
      if (CLocale* locale = CLocale::Current()) locale->Dec2PcntStr(tax->GetTaxRate(), &text, true);
      right = true;
      break;
  }
  const short baseline = short(r->bottom - GUIScaleSize(3));
  // Rates end 2 pixels before the right edge, so their digits line up; names and codes start 2
  // pixels from the left.
  const short h = right ? short(r->right - 2 - plat::TextWidth(text)) : short(r->left + 2);
  plat::MoveTo(h, baseline);
  plat::DrawText(text);
}

void CAllSalesTaxListTable::NewTax() {
  if (!objectList || !BecomeGopher(true)) return;
  // Becoming the target validated the fields; a clash keeps the user there.
  if (currentRow != 0 && !Validate()) return;
  auto* tax = new CSalesTax;
  // The tax has to be in the list before it is selected, because CurrentTax accepts only rows the
  // list holds.
  objectList->Append(tax);
  SelectObject(tax, false, true);
  ScrollToSelection();
  SetChanged(true);
  if (CDialogTextFix* name = TaxField(fields, kTaxItemName)) {
    name->BecomeGopher(true);
    name->SelectAll(true);
  }
}

void CAllSalesTaxListTable::ClearTax() {
  CSalesTax* tax = CurrentTax();
  if (!tax) {
    // With no current row, the first selected cell names the tax to remove; without one, or below
    // the last tax, nothing happens.
    TableCell cell{0, 0};
    if (!GetSelect(true, &cell) || cell.v >= objectList->GetNumItems()) return;
    tax = static_cast<CSalesTax*>(objectList->NthItem(cell.v + 1));
  }
  // Offset counts from 0 while DeleteItem counts from 1: the third tax has row 2 and is taken out
  // as item 3.
  const short row = short(objectList->Offset(tax));
  // The fields go with the tax: nothing of them is stored any more.
  busy = true;
  // Under busy the deselection does not reach SetCurrentAllTax, which would validate the code of a
  // tax about to go and could refuse to leave it.
  DeselectAll(true);
  busy = false;
  // Cleared before the selection below, or SetCurrentAllTax would write the emptied fields into
  // the tax that has moved up into this row.
  currentRow = 0;
  basedOnType = 0;
  ShowFields(false);
  objectList->DeleteItem(row + 1);
  delete tax;
  // The tax above is selected next, or the new first one when the first was removed: row 2 leads
  // to row 1, and row 0 to row 0.
  if (objectList->GetNumItems() > 0) SelectCell(TableCell{row > 0 ? row - 1 : 0, 0}, false, true);
  allowClear = currentRow != 0;
  SetEditButtonsActive(true);
  SetChanged(true);
}

void CAllSalesTaxListTable::DoCommand(long command) {
  switch (command) {
    case kCmdNewObject: NewTax(); break;
    case cmdClear: ClearTax(); break;
    default: CDragTable::DoCommand(command); break;
  }
}

void CAllSalesTaxListTable::UpdateMenus() {
  CDragTable::UpdateMenus();
  if (!gBartender) return;
  gBartender->EnableCmd(kCmdNewObject);
  // Clear is offered only for a current tax, while a new one can be made at any time.
  if (currentRow != 0) gBartender->EnableCmd(cmdClear);
  if (auto* named = dynamic_cast<CBartenderQ*>(gBartender)) named->SetEditObjectType(kKindSalesTax, 0, false);
}

bool CAllSalesTaxListTable::BecomeGopher(bool become) {
  // A refusal is passed on before the Edit menu is touched; NewTax relies on it and adds nothing
  // then.
  if (!CDragTable::BecomeGopher(become)) return false;
  FollowEditMenuWhenModal(this, become);
  return true;
}

// ---- the editor

CEditSalesTaxEnsam::CEditSalesTaxEnsam(CPane* enclosure, CObjectList* taxes)
    : CTEMPLFarm(kEditSalesTaxTemplate, enclosure, enclosure, UnscaledSpan(enclosure, true),
                 UnscaledSpan(enclosure, false), 0, 0, sizELASTIC, sizELASTIC) {
  SetWantsClicks(true);
  // Painted as the panel it sits in.
  AppendEnvirons(new CDip());
  auto* scroll = dynamic_cast<CScrollPane*>(FindViewByID(kTaxItemTable));
  // The table cannot exist without its scroll pane, so a template lacking it ends the construction
  // with a failure.
  if (!scroll) Failure(plat::resNotFound, 0);
  // The editor passes itself as the fields view, and the table looks up its fields, buttons and
  // popup in it by item ID.
  table = new CAllSalesTaxListTable(scroll, this, taxes);
}

bool CEditSalesTaxEnsam::TargetIsAField() {
  auto* target = dynamic_cast<CView*>(gGopher);
  if (!target) return false;
  for (short item : {kTaxItemName, kTaxItemCode, kTaxItemRate})
    if (target == FindViewByID(item)) return true;
  return false;
}

void CEditSalesTaxEnsam::UpdateMenus() {
  CTEMPLFarm::UpdateMenus();
  // While the user types in one of the three fields, the table is not the target, so the editor
  // offers the new-tax command in its place.
  if (!TargetIsAField() || !gBartender) return;
  gBartender->EnableCmd(kCmdNewObject);
  if (auto* named = dynamic_cast<CBartenderQ*>(gBartender)) named->SetEditObjectType(kKindSalesTax, 0, false);
}

void CEditSalesTaxEnsam::DoCommand(long command) {
  // Only the new-tax command is handed to the table. Clear goes the usual way, so that with a
  // field as target it does not remove the whole tax.
  if (command == kCmdNewObject && table) {
    table->DoCommand(command);
    return;
  }
  CTEMPLFarm::DoCommand(command);
}

void CEditSalesTaxEnsam::SetChanged(bool changed) {
  CTEMPLFarm::SetChanged(changed);
  // Sent on each call, whichever value is passed, so a dependent learns of a reset as well.
  BroadcastChange(kSalesTaxesChanged, nullptr);
}

void CEditSalesTaxEnsam::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  // What the table shows of a row as it changes rows is no edit.
  if (table && table->IsBusy() && (reason == kControlValueChanged || reason == kPopupChanged)) return;
  if (table && reason == kControlValueChanged) {
    auto* control = dynamic_cast<CControl*>(provider);
    const long id = control ? control->GetID() : 0;
    // Only the button being switched on counts; the one going off reports 0. The test takes the
    // IDs from the first button to the last as one run, so they have to stay together.
    if (control && control->GetValue() != 0 && id >= kTaxItemOnNet && id <= kTaxItemOnPriceType) {
      if (id == kTaxItemOnPriceType) {
        // A tax newly charged on a price type starts with the first type, so CollectData has an ID
        // to store. A type chosen earlier is kept.
        if (table->GetBasedOnType() == 0)
          if (CObjectList* types = table->GetPriceTypes(); types && types->GetNumItems() > 0)
            table->SetBasedOnType(static_cast<CPriceType*>(types->NthItem(1))->GetID());
        table->BuildPop();
        table->ShowPriceTypePop(true);
      } else {
        table->SetBasedOnType(0);
        table->ShowPriceTypePop(false);
      }
    }
  } else if (table && reason == kPopupChanged && !choosing) {
    CBroadcastPop* pop = TaxPriceTypePop(this);
    if (pop && provider == pop) {
      CObjectList* types = table->GetPriceTypes();
      const short item = pop->GetMenu()->GetHighlightSelection();
      // The choice stands only while the current code is free of clashes and the item is in the
      // list. Otherwise BuildPop puts the popup back to the type still held in basedOnType, and
      // the base hears nothing of it.
      if (table->Validate() && types && item >= 1 && item <= types->GetNumItems()) {
        table->SetBasedOnType(static_cast<CPriceType*>(types->NthItem(item))->GetID());
      } else {
        choosing = true;
        table->BuildPop();
        choosing = false;
        return;
      }
    }
  }
  CTEMPLFarm::ProviderChanged(provider, reason, info);
}

void CEditSalesTaxEnsam::CollectData(CObjectList* list) {
  if (!table || !list) return;
  table->CollectData();
  CObjectList* taxes = table->GetObjectList();
  // When the caller passes the edited list itself, it is up to date already, and disposing its
  // items would destroy the very taxes to be copied. Another list gets copies of its own.
  if (taxes == list) return;
  list->DisposeItems();
  for (long i = 1; taxes && i <= taxes->GetNumItems(); ++i) list->Append(taxes->NthItem(i)->Copy());
}
