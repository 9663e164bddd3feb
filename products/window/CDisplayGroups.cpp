/*
 * Shows a price list's product groups as a table of icon, name, margin, taxes and account, and
 * lets the user add, edit, delete, drag and paste them. Adding, deleting and pasting go through
 * the price list, which may refuse; afterwards the rows are rebuilt from its group list. Row 0
 * holds the unnamed group, which is kept from deletion. The table depends on the price list and
 * the user preferences, whose notices arrive in ProviderChanged. AdjustLabels keeps the header's
 * labels over their columns whenever the size or font changes.
 */
#include "products/window/CDisplayGroups.h"

#include <algorithm>
#include <memory>
#include <string>

#include "app/CKeelixApp.h"
#include "documents/office/CPropsDoc.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/core/GUIScale.h"
#include "framework/menus/CBartender.h"
#include "framework/menus/CBartenderQ.h"
#include "framework/views/CPaneBorder.h"
#include "framework/views/CScrollPane.h"
#include "platform/cursors/Cursors.h"
#include "platform/draw/Draw.h"
#include "platform/draw/Fonts.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "prefs/CLocale.h"
#include "prefs/CUserPrefs.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/CProdGroup.h"
#include "products/window/CEditGroupDlog.h"
#include "store/objects/CObjectList.h"
#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"
#include "ui/controls/DrawUtils.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/StandardDialogs.h"

namespace display_groups {

constexpr short kColumns = 5;
constexpr short kValueColumnWidth = 100;  // columns 2 to 4, unscaled
constexpr short kNameColumnLeast = 100;
constexpr short kIconColumnWidth = 18 + 6;
constexpr short kRowHeight = 18;
constexpr short kTextInset = 2;
constexpr short kIconSide = 16;

// The kind name of groups (for the menus and the delete question).
constexpr short kKindProdGroup = 16;
constexpr long kEditKindNew = 1;
constexpr long kEditKindGetInfoOne = 3;

// What the margin column shows instead of a margin the user may not see.
constexpr short kHiddenMarginList = 1057;
constexpr short kHiddenMarginIndex = 8;
constexpr short kNoValueList = 2007;
constexpr short kNoValueIndex = 13;

constexpr short kFullUserLevel = 2;
constexpr long kCmdGetInfo = 2002;
constexpr long kCmdOK = 100;

// The pane's width or height in unscaled units, as template panes are sized.
long GroupsPaneSpan(CPane* pane, bool width) {
  LongRect frame;
  pane->GetFrame(&frame);
  return GUIScaleDownSize(width ? frame.right - frame.left : frame.bottom - frame.top);
}

CPropsDoc* GroupsTableOfficeDoc() { return gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr; }

// Without a properties document (conversions, tests) nothing is refused.
bool MaySeeMargins() {
  CPropsDoc* props = GroupsTableOfficeDoc();
  if (props && !props->Privileges()->CanSee(kPriceMarginsFunction, false)) return false;
  // The right to see margins is not enough: when user preferences exist, the user level must also
  // be 2. Without preferences the level is not asked.
  return !gUserPrefs || gUserPrefs->GetUserLevel() == kFullUserLevel;
}

}  // namespace display_groups

using namespace display_groups;

CDisplayGroups::CDisplayGroups(CScrollPane* pane, CPriceList* list, CView* headerPane)
    : CDisplayTable(pane, list->GetProdGroupList()), priceList(list), header(headerPane) {
  SetObjectType(kKindProdGroup);
  SetPermissions(true, true, true);
  // Adds four columns; the layout of five counts on the table having one already.
  AddCol(kColumns - 1, 0);
  SetDefaults(kValueColumnWidth, kRowHeight);
  SetDblClickCmd(kCmdGetInfo);
  SetDragClipType(kFlavorProdGroup);
  AddPasteType(kFlavorProdGroup);
  SetPasteDoc(list);
  // These two dependencies bring the re-sorting of groups and the change of user level to
  // ProviderChanged.
  DependUpon(list);
  if (gUserPrefs) DependUpon(gUserPrefs);
  // Comes last because it sets the widths of columns that must exist by then and moves labels of
  // the header.
  AdjustLabels();
}

void CDisplayGroups::AdjustLabels() {
  LongRect f;
  GetFrame(&f);
  // The name column takes what the others leave. Unscaled, a width of 600 gives 600 - 24 - 300 =
  // 276; a width of 400 would give 76 and is raised to the least width, 100.
  const long width = f.right - f.left;
  const long iconWidth = GUIScaleSize(kIconColumnWidth);
  const long others = GUIScaleSize(kValueColumnWidth);
  // The three value columns take 300 unscaled, as the template lays them out.
  const long name = std::max<long>(width - iconWidth - 3 * kValueColumnWidth, kNameColumnLeast);
  SetColWidth(0, short(iconWidth));
  SetColWidth(1, short(name));
  for (short c = 2; c < kColumns; ++c) SetColWidth(c, short(others));
  // Column widths are set even without a header; only the labels need one.
  if (!header) return;
  auto inWindow = [](CPane* pane, LongRect frame) {
    Rect r;
    pane->FrameToWindR(&frame, &r);
    return r;
  };
  // The first label sets the common top edge for all the labels. Without it none is moved.
  auto* first = dynamic_cast<CPane*>(header->FindViewByID(1));
  if (!first) return;
  LongRect f1;
  first->GetFrame(&f1);
  const Rect top = inWindow(first, f1);
  // The labels' view IDs equal their column numbers, 1 to 4; the icon column 0 has no label.
  for (short c = 1; c < kColumns; ++c) {
    auto* label = dynamic_cast<CPane*>(header->FindViewByID(c));
    if (!label) continue;
    LongRect lf, cf;
    // Label and cell frames belong to different panes, so both are turned into window coordinates
    // before they are compared.
    label->GetFrame(&lf);
    GetCellRect(TableCell{0, c}, &cf);
    const Rect at = inWindow(label, lf);
    const Rect column = inWindow(this, cf);
    // Moves by the difference, so repeated calls settle at the same place: a column at 130 and a
    // label at 120 give 130 + 2 - 120 = 12, and the next call gives 0.
    label->Offset(column.left + kTextInset - at.left, top.top - at.top, true);
  }
}

void CDisplayGroups::ChangeSize(Rect* delta, bool redraw) {
  // The base class goes first, because AdjustLabels reads the frame as it is after the change.
  CDisplayTable::ChangeSize(delta, redraw);
  AdjustLabels();
}

void CDisplayGroups::ChangePrefFontAttr() {
  CDisplayTable::ChangePrefFontAttr();
  AdjustLabels();
}

// Returns the texts of columns 1 to 4 in order, so column c is at index c - 1. Only the group's
// first setting is shown; a group without one gets the no-value text for margin and taxes and an
// empty account.
std::vector<std::string> CDisplayGroups::CellTexts(CProdGroup* group) {
  CPrGroupTypeSetting* setting = group->GetFirstSetting();
  std::string margin;
  // Tested before the margin is looked at, so the substitute text does not tell whether the group
  // has a margin. A margin of exactly 1.0 counts as none; without a current locale the text stays
  // empty.
  if (!MaySeeMargins()) {
    margin = plat::IndString(kHiddenMarginList, kHiddenMarginIndex);
  } else if (!setting || setting->GetMargin() == 1.0) {
    margin = plat::IndString(kNoValueList, kNoValueIndex);
  } else if (CLocale* locale = CLocale::Current()) {
    locale->Dec2PcntStr(setting->GetMargin(), &margin, true);
  }
  std::string taxes;
  if (!setting || !setting->GetTaxes() || setting->GetTaxes()->GetNumItems() == 0)
    taxes = plat::IndString(kNoValueList, kNoValueIndex);
  else
    taxes = StdString(setting->GetTaxes()->GetTaxCodes());
  const std::string account = setting ? StdString(setting->GetAccountCode()) : std::string();
  return {StdString(group->GetGroupName()), margin, taxes, account};
}

void CDisplayGroups::DrawCell(TableCell cell, Rect* r) {
  auto* group = dynamic_cast<CProdGroup*>(GetRowsObject(cell.v));
  // A row without a group draws nothing, and the column test keeps the index into CellTexts within
  // its four entries.
  if (!group || cell.h < 0 || cell.h >= kColumns) return;
  if (cell.h == 0) {
    const short side = short(GUIScaleSize(kIconSide));
    // Centres the icon: unscaled, a cell 24 wide leaves (24 - 16) / 2 = 4 on the left, and a row
    // 18 high leaves 1 above.
    const short left = short(r->left + (r->right - r->left - side) / 2);
    const short top = short(r->top + (r->bottom - r->top - side) / 2);
    const Rect icon{top, left, short(top + side), short(left + side)};
    if (CPriceIcons* icons = priceList->GetIconsList(); icons && group->GetIconID() != 0)
      icons->PlotIconByID(&icon, false, group->GetIconID());
    return;
  }
  const std::string text = CellTexts(group)[std::size_t(cell.h - 1)];
  Str255 p;
  plat::SetPString(p, text);
  // Leaves the inset free on both sides: a column 100 wide has 96 for its text.
  TruncStringWidth(p, short(r->right - r->left - 2 * kTextInset));
  plat::MoveTo(short(r->left + kTextInset), short(r->bottom - GUIScaleSize(4)));
  plat::DrawString(p);
}

bool CDisplayGroups::FirstRowSelected() {
  TableCell cell{0, 0};
  // Only the first selected cell is asked, so a selection of several rows that starts at row 0
  // counts as well.
  return HasSelection() && FirstSelected(&cell) && cell.v == 0;
}

CProdGroup* CDisplayGroups::GetSelectedGroup() {
  TableCell cell{0, 0};
  if (!HasSelection() || !FirstSelected(&cell)) return nullptr;
  return dynamic_cast<CProdGroup*>(GetRowsObject(cell.v));
}

void CDisplayGroups::NewGroup() {
  // An id of 0 means no group was added, and the display stays as it is.
  const long id = priceList->UserAddGroup();
  if (id == 0) return;
  // The new group has no row until the display list is rebuilt, so this comes before selecting it.
  BuildDisplayList();
  if (CProdGroup* group = priceList->GetProdGroup(id)) {
    SelectObject(group, false, true);
    ScrollToSelection();
  }
}

void CDisplayGroups::DoCommand(long command) {
  switch (command) {
    case kCmdNewObject:
      NewGroup();
      return;
    case cmdClear:
      // The unnamed group stays; the right is asked before the question.
      if (!HasSelection() || FirstRowSelected()) return;
      // A missing right ends the command as a cancellation, before the user is asked to confirm.
      if (!priceList->CanDeleteFile(kPriceListFunction, true)) Failure(kFailCancelled, 0);
      if (!InstantDelete(kKindProdGroup, true)) return;
      break;
    default:
      break;
  }
  // A confirmed clear goes on to the table's own handling, as do the commands not treated here.
  CDisplayTable::DoCommand(command);
}

void CDisplayGroups::UpdateMenus() {
  // The base class sets the menus first, so that the commands disabled below stay disabled.
  CDisplayTable::UpdateMenus();
  if (!gBartender) return;
  // Null when the menu bar is of another class; the item names are then left alone, while enabling
  // and disabling still work.
  auto* named = dynamic_cast<CBartenderQ*>(gBartender);
  gBartender->EnableCmd(kCmdNewObject);
  if (named) named->SetEditObjectType(kKindProdGroup, kEditKindNew, false);
  if (!HasSelection()) return;
  if (FirstRowSelected()) {
    gBartender->DisableCmd(cmdClear);
    gBartender->DisableCmd(cmdCut);
    gBartender->DisableCmd(kCmdGetInfo);
  } else if (named) {
    named->SetEditObjectType(kKindProdGroup, kEditKindGetInfoOne, false);
  }
}

void CDisplayGroups::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (reason == kUserLevelChanged) {
    // The rows stay the same; only the margin texts depend on the level, and they are worked out
    // anew at each drawing.
    Refresh();
    return;
  }
  if (reason == kChangeProdGroups && provider == priceList) {
    // The list re-sorted its groups: the rows follow its order.
    CProdGroup* selected = GetSelectedGroup();
    // The selected group is fetched before this because its row number may mean another group
    // afterwards. It is selected again only if the rebuilt list still has it.
    BuildDisplayList();
    if (selected && displayList->Contains(selected)) SelectObject(selected, false, false);
    Refresh();
    return;
  }
  CDisplayTable::ProviderChanged(provider, reason, info);
}

bool CDisplayGroups::DoObjectGetInfo(CDBObject* obj) {
  auto* group = dynamic_cast<CProdGroup*>(obj);
  if (!group) return false;
  plat::SetCursorID(plat::kWatchCursor);
  CDBResObject* current = group;
  // A group with a resource ID is first brought up to date by the price list, which may put
  // another object in current or leave it null. A group with ID 0 skips the check.
  if (group->GetResID() != 0 &&
      (!priceList->CheckToUpdateObj(&current, priceList->GetProdGroupList()) || !current))
    return false;
  // The dialog must edit the object the check left in current, not the one passed in.
  group = dynamic_cast<CProdGroup*>(current);
  if (!group || RunEditGroupDlog(priceList, group) != kCmdOK) return false;
  BuildDisplayList();
  Refresh();
  return true;
}

bool CDisplayGroups::DoObjectClear(CDBObject* obj) {
  auto* group = dynamic_cast<CProdGroup*>(obj);
  // The first row's group (the unnamed one) is never cleared.
  if (!group || GetObjectsRow(group) == 0) return false;
  // The row goes before the group is deleted, so the display does not hold on to an object the
  // price list may destroy.
  CheckToRemoveDisplay(group);
  if (!priceList->DeleteGroup(group)) {
    // Kept: it shows again.
    BuildDisplayList();
    return false;
  }
  return true;
}

bool CDisplayGroups::DragIsValid(Point where, CDragCats* task) {
  auto* allOver = dynamic_cast<CDragAllOver*>(task);
  // Drags that began in this table are refused, so a group cannot be dropped among its own rows.
  // The source is known only when the task is a CDragAllOver.
  if ((allOver && allOver->GetSource() == this) || !task->HasClipType(kFlavorProdGroup)) return false;
  return CDisplayTable::DragIsValid(where, task);
}

bool CDisplayGroups::Install1Clone(CDBStream* stream, Point /*where*/, bool /*dropped*/) {
  unsigned char tag[2] = {};
  // Only looks ahead: SetClipData below still needs the tag in the stream. The tag has its high
  // byte first, so bytes 1 and 2 would give 258.
  stream->LookNextPart(tag, 2);
  if (((tag[0] << 8) | tag[1]) != kTagProdGroup) return false;
  if (!priceList->CanChangeFile(kPriceListFunction, true)) Failure(kFailCancelled, 0);
  auto group = std::make_unique<CProdGroup>();
  group->SetClipData(stream);
  // With ID 0 the copy counts as a new object and not as the stored one it was taken from.
  group->SetResID(0);
  // A stored form of another file's group: its id is given anew when added.
  group->SetElementID(0);
  short result = kSaveOK;
  // Adding can put the group in the list and still fail. The unique_ptr destroys the group on both
  // failure paths, so the list has to drop it first or it would keep a dangling pointer.
  try {
    result = priceList->AddSaveObject(group.get());
  } catch (const CException&) {
    if (priceList->GetProdGroupList()->Contains(group.get())) priceList->GetProdGroupList()->Remove(group.get());
    throw;
  }
  if (result != kSaveOK) {
    // Refused: the new group goes.
    if (priceList->GetProdGroupList()->Contains(group.get())) priceList->GetProdGroupList()->Remove(group.get());
    return false;
  }
  // Ownership is given up only after a successful save; from here the price list's group must
  // outlive this method.
  CProdGroup* added = group.release();
  BuildDisplayList();
  if (displayList->Contains(added)) {
    SelectObject(added, false, true);
    ScrollToSelection();
  }
  // Makes the table the first to receive commands, so that the next one applies to the pasted
  // group.
  BecomeGopher(true);
  return true;
}

// Puts the header along the top and the scroll pane below it, in unscaled units: the pane starts
// at the header's height and is that much shorter than the panel. The table is made last because
// its constructor takes both.
CDisplayGroups* BuildGroupsPane(CPane* panel, CBureaucrat* supervisor, CPriceList* list) {
  const long width = GroupsPaneSpan(panel, true);
  const long height = GroupsPaneSpan(panel, false);
  // The scroll pane goes first so that the table, which holds the header's
  // edit buttons, goes before them.
  auto* pane = new CScrollPane(panel, supervisor, width, height - kGroupsHeaderHeight, 0, kGroupsHeaderHeight,
                               sizELASTIC, sizELASTIC, false, true, true);
  auto* header = new CTEMPLFarm(kGroupsHeaderTemplate, panel, supervisor, width, kGroupsHeaderHeight, 0, 0,
                                sizELASTIC, sizFIXEDTOP);
  header->SetBorder(new CPaneBorder(kGroupsHeaderBorder));
  auto* table = new CDisplayGroups(pane, list, header);
  for (CView* view : {static_cast<CView*>(pane), static_cast<CView*>(header), static_cast<CView*>(table)})
    view->Show();
  return table;
}
