/*
 * Edits a list of tax references, each row holding a code that is looked up again whenever the row
 * is drawn. A click on a row runs from DoClick through BuildMenu and the popup to ChooseTax; New
 * and Clear arrive through DoCommand. Table cells count from 0 while rows, list items and menu
 * items count from 1, so the code adds one when it crosses over. Changes to the references end in
 * SetChanged, which broadcasts to the dependents. UserEditSalesTaxEnsam runs the same table in a
 * modal dialog on copies and rebuilds the caller's group only after OK.
 */
#include "products/window/CEditSalesTaxGroup.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "contacts/window/QuoteLineTaxEditor.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/core/GUIScale.h"
#include "framework/menus/CBartender.h"
#include "framework/menus/CBartenderQ.h"
#include "framework/views/CScrollPane.h"
#include "platform/draw/Draw.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/Icons.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resources.h"
#include "prefs/CLocale.h"
#include "products/records/CSalesTax.h"
#include "products/records/CSalesTaxGroupEnsam.h"
#include "products/records/CSalesTaxGroupPtrs.h"
#include "products/window/CEditSalesTaxEnsam.h"
#include "ui/controls/CAdornBorder.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/dialogs/CDLOGExtra.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/tables/CNameEditTable.h"

namespace {

constexpr short kGroupRowNumberWidth = 15;
constexpr short kGroupCodeWidth = 25;
constexpr short kGroupRateWidth = 45;
constexpr short kGroupArrowWidth = 20;
// These widths are unscaled and add up to 105; the constructor leaves the rest of the frame to the
// name column.
constexpr short kGroupColumnsBesideName = kGroupRowNumberWidth + kGroupCodeWidth + kGroupRateWidth + kGroupArrowWidth;
constexpr short kGroupRowHeight = 14;
constexpr short kGroupTextSize = 9;
constexpr short kGroupTableBorder = 15;

// `row` counts from 1. A missing group or a row outside the list gives null, so callers that take
// a row from outside must test the answer; loops bounded by GetNumItems need not.
CSalesTaxPtr* RowRef(CObjectList* group, long row) {
  if (!group || row < 1 || row > group->GetNumItems()) return nullptr;
  return static_cast<CSalesTaxPtr*>(group->NthItem(row));
}

// Only a group's first tax decides the price type its taxes are charged on.
bool ChargedOnPriceType(CSalesTax* tax) { return tax->GetBasedMode() > kTaxCompound; }

}  // namespace

CEditSalesTaxGroup::CEditSalesTaxGroup(CScrollPane* pane, CSalesTaxGroupPtrs* group)
    : CDragTable(pane, pane, 10, 10, 0, 0, sizELASTIC, sizELASTIC) {
  pane->InstallPanorama(this);
  FitToEnclosure(true, true);
  new CAdornBorder(this, pane, kGroupTableBorder);  // installs itself on the pane
  SetSelectionFlags(kSelOneCell);
  SetDefaultsScale(10, kGroupRowHeight);
  SetObjectType(kKindSalesTax);
  // The references are chosen from the office's taxes, not dragged about.
  SetDragOptions(0);
  useDeleteTask = false;
  SetGroup(group);
  // DrawCell knows five columns, 0 to 4: row number, name, code, rate and arrow. Only the ones
  // still lacking are added.
  if (GetColCount() < 5) AddCol(short(5 - GetColCount()), GetColCount() - 1);
  long widthPixels = 0, heightPixels = 0;
  GetFrameSpan(&widthPixels, &heightPixels);
  SetColWidthScale(0, kGroupRowNumberWidth);
  // The frame is in pixels and the column widths are unscaled, so it is scaled down first. A frame
  // of 300 units leaves 195 for the name; one of 110 would leave 5 and gets the minimum of 20
  // instead.
  SetColWidthScale(1, short(std::max<long>(GUIScaleDownSize(widthPixels) - kGroupColumnsBesideName, 20)));
  SetColWidthScale(2, kGroupCodeWidth);
  SetColWidthScale(3, kGroupRateWidth);
  SetColWidthScale(4, kGroupArrowWidth);
  if (auto* buttons = dynamic_cast<CPane*>(pane->GetEnclosure()))
    AddEditButtons(buttons, kEditButtonsAutoPlace | kEditButtonNew | kEditButtonDelete);
}

CEditSalesTaxGroup::~CEditSalesTaxGroup() {
  // The group belongs to whoever made the editor.
  SetObjectList(nullptr);
  // Still null when no row was ever clicked, which delete accepts.
  delete menu;
}

// Swaps the list on show without freeing the old one, which the table does not own. The selection
// is dropped before the new list goes in, so that a row chosen in the old group is not taken for
// one of the new.
void CEditSalesTaxGroup::SetGroup(CSalesTaxGroupPtrs* newGroup) {
  group = newGroup;
  DeselectAll(false);
  SetObjectList(newGroup);
  // Any chosen reference may go: without this the Delete button, which
  // asks it, never takes a click. It follows the selection from here on.
  allowClear = newGroup != nullptr;
  SetEditButtonsActive(HasSelection());
  Refresh();
}

void CEditSalesTaxGroup::CollectData(CSalesTaxGroupPtrs* target) {
  // Collecting into the shown group itself would dispose of the references before they could be
  // copied.
  if (!target || target == group) return;
  target->DisposeItems();
  for (long i = 1; group && i <= group->GetNumItems(); ++i) target->Append(group->NthItem(i)->Copy());
}

void CEditSalesTaxGroup::SetChanged(bool changed) {
  CDragTable::SetChanged(changed);
  // Sent for false as well as true, so a dependent must not read the notice as proof of an edit.
  BroadcastChange(kSalesTaxesChanged, nullptr);
}

CPopupMenu* CEditSalesTaxGroup::GetMenu() {
  if (!menu) {
    menu = new CPopupMenu(kTaxGroupMenu, this, false, false);
    // The items carry no commands; which are enabled is set as it opens.
    if (gBartender) gBartender->SetDimOption(kTaxGroupMenu, kDimNone);
  }
  return menu;
}

// Rebuilds the popup from nothing at each opening, because the office's list and the rows may have
// changed since. Item i is the office's tax i, and ChooseTax relies on that numbering, so no tax
// may be left out here: one that cannot be chosen is disabled instead.
void CEditSalesTaxGroup::BuildMenu(short row) {
  plat::MenuRef mac = GetMenu()->GetMacMenu();
  while (plat::CountMenuItems(mac) > 0) plat::DeleteMenuItem(mac, plat::CountMenuItems(mac));
  CSalesTaxGroupEnsam* office = CSalesTaxGroupPtrs::GetAllTaxList();
  CSalesTaxPtr* own = RowRef(group, row);
  for (long i = 1; office && i <= office->GetNumItems(); ++i) {
    auto* tax = static_cast<CSalesTax*>(office->NthItem(i));
    const short item = short(i);
    // Inserted as text, so a name's own menu metacharacters stay text.
    plat::InsertMenuItemText(mac, static_cast<const char*>(tax->GetName()), short(item - 1));
    bool elsewhere = false;
    // The row's own tax is exempt, so it stays enabled and marked. With rows A, B and C, opening
    // row 2 disables A and C but not B.
    for (long r = 1; group && r <= group->GetNumItems() && !elsewhere; ++r)
      elsewhere = r != row && std::strcmp(RowRef(group, r)->GetTaxCode(), tax->GetTaxCode()) == 0;
    if (elsewhere || (row > 1 && ChargedOnPriceType(tax)))
      plat::DisableMenuItem(mac, item);
    else
      plat::EnableMenuItem(mac, item);
  }
  GetMenu()->MenuItemsChanged();
  for (short item = 1; item <= plat::CountMenuItems(mac); ++item) GetMenu()->CheckAMenuItem(item, false);
  if (own && office)
    for (long i = 1; i <= office->GetNumItems(); ++i)
      if (std::strcmp(static_cast<CSalesTax*>(office->NthItem(i))->GetTaxCode(), own->GetTaxCode()) == 0)
        GetMenu()->CheckAMenuItem(short(i), true);
}

// Applies the menu's rules once more, so a caller that does not come through the popup is held to
// them too. Choosing the code the row already has counts as success before those rules are tried,
// and sends no change notice.
bool CEditSalesTaxGroup::ChooseTax(short row, short item) {
  CSalesTaxGroupEnsam* office = CSalesTaxGroupPtrs::GetAllTaxList();
  CSalesTaxPtr* ref = RowRef(group, row);
  if (!ref || !office || item < 1 || item > office->GetNumItems()) return false;
  auto* tax = static_cast<CSalesTax*>(office->NthItem(item));
  if (std::strcmp(ref->GetTaxCode(), tax->GetTaxCode()) == 0) return true;
  if (row > 1 && ChargedOnPriceType(tax)) return false;
  for (long r = 1; r <= group->GetNumItems(); ++r)
    if (r != row && std::strcmp(RowRef(group, r)->GetTaxCode(), tax->GetTaxCode()) == 0) return false;
  ref->SetTaxCode(tax->GetTaxCode());
  RefreshObjectRow(ref);
  SetChanged(true);
  return true;
}

void CEditSalesTaxGroup::DoClick(EventRef event, Point where, short modifiers, long when) {
  TableCell cell{0, 0};
  // Hit2Cell gives a row from 0, so with three references a click on cell row 3 or below belongs
  // to no tax and is left to the base class.
  if (!group || !Hit2Cell(where, &cell) || cell.v >= group->GetNumItems()) {
    CDragTable::DoClick(event, where, modifiers, when);
    return;
  }
  SelectCell(TableCell{cell.v, 0}, false, true);
  const short row = short(cell.v + 1);
  BuildMenu(row);
  LongRect frame;
  // The popup opens at the top left corner of the name column, whichever column was clicked. Point
  // takes the vertical coordinate first.
  GetCellRect(TableCell{cell.v, 1}, &frame);
  Rect r;
  FrameToQDR(&frame, &r);
  Prepare();
  Point at{r.top, r.left};
  plat::LocalToGlobal(&at);
  // The popup is measured and drawn in the port's font.
  plat::TextFont(kNameTableFont);
  GUITextSize(kGroupTextSize);
  const long choice = GetMenu()->PopupSelect(at, 0);
  // Items without a command come back as their menu and item, negated.
  if (choice >= 0) return;
  // Negating as unsigned is defined for every value of a long, even the most negative. The bits
  // from kMenuShift up then hold the menu and the low 16 the item: item 3 of this menu comes back
  // as minus the sum of the shifted menu number and 3, and is unpacked to 3.
  const unsigned long position = 0UL - static_cast<unsigned long>(choice);
  if (short(position >> CBartender::kMenuShift) != kTaxGroupMenu) return;
  ChooseTax(row, short(position & 0xFFFF));
}

// Walks the office's taxes in order and takes the first whose code no row holds: with A, B and C
// in the office and A and C in the group, B is appended as row 3. One call adds at most one tax.
void CEditSalesTaxGroup::AddTax() {
  CSalesTaxGroupEnsam* office = CSalesTaxGroupPtrs::GetAllTaxList();
  if (!group) return;
  for (long i = 1; office && i <= office->GetNumItems(); ++i) {
    const CString& code = static_cast<CSalesTax*>(office->NthItem(i))->GetTaxCode();
    bool held = false;
    for (long r = 1; r <= group->GetNumItems() && !held; ++r)
      held = std::strcmp(RowRef(group, r)->GetTaxCode(), code) == 0;
    if (held) continue;
    auto* ref = new CSalesTaxPtr(code);
    group->Append(ref);
    SelectObject(ref, false, true);
    ScrollToSelection();
    SetChanged(true);
    return;
  }
  // Reached only when the loop found nothing to append, since a successful addition returns from
  // inside it.
  AlertDialogString(kTaxMessages, kMsgGroupHasAllTaxes);
}

void CEditSalesTaxGroup::DoCommand(long command) {
  // The popup's own choices come here too; the click that opened it acts.
  if (command < 0 && short((0UL - static_cast<unsigned long>(command)) >> CBartender::kMenuShift) == kTaxGroupMenu)
    return;
  switch (command) {
    case kCmdNewObject: AddTax(); break;
    case cmdClear: {
      TableCell cell{0, 0};
      // The selected cell may lie below the last reference, where there is nothing to delete.
      if (!group || !GetSelect(true, &cell) || cell.v >= group->GetNumItems()) break;
      const short row = cell.v;
      CDBObject* ref = group->NthItem(row + 1);
      // The selection goes first, while its row still exists. DeleteItem only takes the reference
      // out of the list, so the object is deleted separately.
      DeselectAll(true);
      group->DeleteItem(row + 1);
      delete ref;
      // The row above the deleted one is chosen next: deleting cell row 2 selects 1, while
      // deleting row 0 selects the new row 0. An emptied group keeps no selection.
      if (group->GetNumItems() > 0) SelectCell(TableCell{std::max(0, row - 1), 0}, false, true);
      Refresh();
      SetChanged(true);
      break;
    }
    default: CDragTable::DoCommand(command); break;
  }
}

void CEditSalesTaxGroup::UpdateMenus() {
  CDragTable::UpdateMenus();
  if (!gBartender) return;
  gBartender->EnableCmd(kCmdNewObject);
  TableCell cell{0, 0};
  // The same test as in DoCommand, so Clear is enabled only when it has a reference to remove.
  if (group && GetSelect(true, &cell) && cell.v < group->GetNumItems()) gBartender->EnableCmd(cmdClear);
  if (auto* named = dynamic_cast<CBartenderQ*>(gBartender)) named->SetEditObjectType(kKindSalesTax, 0, false);
}

bool CEditSalesTaxGroup::BecomeGopher(bool become) {
  if (!CDragTable::BecomeGopher(become)) return false;
  FollowEditMenuWhenModal(this, become);
  return true;
}

void CEditSalesTaxGroup::DrawCell(TableCell cell, Rect* r) {
  CSalesTaxPtr* ref = RowRef(group, cell.v + 1);
  if (!ref) return;
  if (cell.h == 4) {
    // Centres a 16-pixel icon across the cell: in a cell from 100 to 120 it spans 102 to 118.
    Rect icon{r->top, short(r->left + (r->right - r->left - 16) / 2), short(r->top + 16),
              short(r->left + (r->right - r->left - 16) / 2 + 16)};
    plat::PlotSICN(&icon, 0, 0, kTaxGroupArrowIcons, kTaxGroupArrowIndex);
    return;
  }
  plat::TextFont(kNameTableFont);
  GUITextSize(kGroupTextSize);
  plat::TextFace(plat::Style(0));
  // The reference carries only a code; name and rate come from the tax found under it at each
  // drawing. Null means no such tax, and both columns then show the text for an unknown one while
  // the code column still shows the code.
  CSalesTax* tax = group->FindRealObjectByCode(ref->GetTaxCode());
  std::string text;
  bool right = false;
  switch (cell.h) {
    case 0:
      text = std::to_string(cell.v + 1);
      right = true;
      break;
    case 1:
      if (tax)
        text = static_cast<const char*>(tax->GetName());
      else
        plat::GetIndString(text, kUnknownTaxList, kUnknownTaxIndex);
      break;
    case 2: text = static_cast<const char*>(ref->GetTaxCode()); break;
    default:
      right = true;
      if (!tax)
        plat::GetIndString(text, kUnknownTaxList, kUnknownTaxIndex);
      else if (CLocale* locale = CLocale::Current())
        locale->Dec2PcntStr(tax->GetTaxRate(), &text, true);
      break;
  }
  const short baseline = short(r->bottom - GUIScaleSize(3));
  // Numbers end 2 pixels before the right edge. TextWidth measures in the current font, so the
  // font, size and face must be set before this point.
  const short h = right ? short(r->right - 2 - plat::TextWidth(text)) : short(r->left + 2);
  plat::MoveTo(h, baseline);
  plat::DrawText(text);
}

// ---- the dialog

CEditEnsamDlog::CEditEnsamDlog(CSalesTaxGroupPtrs* group, short title) : CDLOGExtraDir(kEditEnsamDialog, title) {
  CView* w = GetWindow();
  auto* scroll = w ? dynamic_cast<CScrollPane*>(w->FindViewByID(kEditEnsamTableItem)) : nullptr;
  // The table cannot be made without its scroll pane, so a dialog resource lacking it fails here
  // instead of leaving GetTable to answer null.
  if (!scroll) Failure(plat::resNotFound, 0);
  table = new CEditSalesTaxGroup(scroll, group);
}

bool UserEditSalesTaxEnsam(CSalesTaxGroupEnsam* group, short title) {
  if (!group) return false;
  // `refs` holds the accepted state and `edited` is what the dialog changes, so Cancel can simply
  // drop the latter. Both are declared outside the dialog's block because the table does not own
  // its group, which must outlive it.
  CSalesTaxGroupPtrs refs(*group);
  CSalesTaxGroupPtrs edited(refs);
  bool accepted = false;
  {
    auto dialog = std::make_unique<CEditEnsamDlog>(&edited, title);
    dialog->GetTable()->BecomeGopher(true);
    dialog->BeginModalDialog();
    accepted = dialog->DoModalDialog(cmdOK) == cmdOK;
    // Must happen inside the block, while the table still exists.
    if (accepted) dialog->GetTable()->CollectData(&refs);
  }
  if (!accepted) return false;
  // Built whole before the group is touched: a tax the office no longer
  // has fails here (49) and the group stays as it was.
  CSalesTaxGroupEnsam fresh(refs, true);
  group->DisposeItems();
  // Moves the taxes over one at a time from the front, which keeps their order. Each leaves
  // `fresh` before it joins the group, so that it never has two owners and is not disposed of
  // along with `fresh`.
  while (fresh.GetNumItems() > 0) {
    CDBObject* tax = fresh.NthItem(1);
    fresh.DeleteItem(1);
    group->Append(tax);
  }
  return true;
}

namespace {

// Passes requests made through the QuoteLineTaxEditor interface on to the dialog; it keeps no
// state between calls.
class QuoteLineTaxDialog final : public QuoteLineTaxEditor {
 public:
  bool EditTaxes(CSalesTaxGroupEnsam* group, short title) override { return UserEditSalesTaxEnsam(group, title); }
};

// The one instance is made at the first call and lives until the program ends, so the installed
// pointer needs no owner. Its fixed address is what RemoveQuoteLineTaxDialog compares against.
QuoteLineTaxDialog* TheQuoteLineTaxDialog() {
  static QuoteLineTaxDialog dialog;
  return &dialog;
}

}  // namespace

void InstallQuoteLineTaxDialog() { SetQuoteLineTaxEditor(TheQuoteLineTaxDialog()); }

void RemoveQuoteLineTaxDialog() {
  if (GetQuoteLineTaxEditor() == TheQuoteLineTaxDialog()) SetQuoteLineTaxEditor(nullptr);
}
