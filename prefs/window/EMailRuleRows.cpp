/*
 * Runs the two lists in which a mail rule's conditions and actions are edited, one row per item.
 * ShowRows hands a copy of each item to a row, the row's controls edit that copy, and CollectData
 * replaces the rule's items with fresh copies taken from the rows. Inside a row, a control's
 * change arrives in ProviderChanged, which writes the item, while LayoutFields shows the controls
 * that the chosen kind needs. The rows of a table share its menus, which the table's constructor
 * fills and its destructor removes, so rows must be made after the menus and deleted before them.
 * DisplayRule collects into the old rule before it switches, which means the old rule must still
 * exist at that moment.
 */
#include "prefs/window/EMailRuleRows.h"

#include <algorithm>
#include <string>

#include "documents/office/CPropsDoc.h"
#include "documents/office/PropsLayerObjects.h"
#include "framework/app/CApplication.h"
#include "framework/core/CException.h"
#include "framework/core/GUIScale.h"
#include "framework/menus/CBartender.h"
#include "framework/views/CPaneBorder.h"
#include "framework/views/CScrollPane.h"
#include "mail/MailMenus.h"
#include "mail/ReplyTemplates.h"
#include "mail/records/CMailCentre.h"
#include "platform/draw/DrawTypes.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Shapes.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "prefs/CEMailAccount.h"
#include "prefs/CUserPrefs.h"
#include "ui/controls/CAdornBorder.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/menus/LabelMenus.h"
#include "util/files/FileTypes.h"
#include "util/system/ResourceMenus.h"

namespace rulerows {

// Widths and places are in unscaled units; PlaceAt passes places through Scaled, and Unscaled
// turns measured frames back.
constexpr short kKindPopupWidth = 115;
constexpr short kMatchPopupWidth = 125;
constexpr short kValuePopupWidth = 100;
constexpr short kHeaderTextWidth = 80;
constexpr short kValueTextWidth = 100;
constexpr short kAddressTextWidth = 200;
constexpr short kPopupHeight = 17;
constexpr short kPopupTop = 1;
constexpr short kTextHeight = 13;
constexpr short kTextTop = 3;
constexpr short kPopupFont = 3;
constexpr short kPopupFontSize = 10;
constexpr short kTextFontSize = 11;
constexpr short kControlGap = 5;
// The account popup stands this far right of the kind popup, clear of
// the match popup between them.
constexpr short kAccountPopupGap = 135;
constexpr short kRowTableBorder = 15;
constexpr short kFrameWidth = 2;
constexpr RGBColor kFrameBlack{0, 0, 0};
constexpr RGBColor kFrameWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr RGBColor kFrameGrey{0x7FFF, 0x7FFF, 0x7FFF};

// Undoes the GUI scale: at 150 percent, 300 pixels give 300 * 100 / 150 = 200 units, any fraction
// being dropped. A scale of zero or less returns the pixels unchanged, which also avoids dividing
// by zero.
long Unscaled(long pixels) {
  const short scale = GetGUIScalePercent();
  return scale == 100 || scale <= 0 ? pixels : pixels * 100 / scale;
}

// The command an item without one of its own answers to: its place.
long PlaceCommand(short menu, short item) { return -(long(menu) * 65536 + item); }

// With positive menu and item numbers a place command is negative: menu 300, item 2 gives -(300 *
// 65536 + 2) = -19660802. The sign alone therefore tells it from an ordinary positive command.
bool IsPlaceCommand(long command) { return command < 0; }

// Takes items off the bottom until `keep` remain.
void KeepMenuItems(short menu, short keep) {
  plat::MenuRef ref = gBartender->FindMacMenu(menu);
  if (!ref) return;
  // Going from the bottom up keeps the numbers of the items still to be removed valid. The counter
  // falls on each pass whether or not a removal worked, so the loop ends.
  for (short count = plat::CountMenuItems(ref); count > keep; --count) {
    const long command = gBartender->FindCmdNumber(menu, count);
    // An item whose command number is 0 can't be named by it, so its place is used instead.
    gBartender->RemoveMenuCmd(command != 0 ? command : PlaceCommand(menu, count));
    // If the count has not dropped, the bartender left the item standing and it is deleted from
    // the menu directly.
    if (plat::CountMenuItems(ref) >= count) plat::DeleteMenuItem(ref, count);
  }
}

// An item at the end showing `text` as it stands, answering to its place:
// names may hold characters the item syntax would read as marks.
void AppendMenuText(short menu, const std::string& text) {
  plat::MenuRef ref = gBartender->FindMacMenu(menu);
  if (!ref) return;
  const short count = plat::CountMenuItems(ref);
  // The item goes in as a blank and gets its text in a second step, because the insertion would
  // interpret special characters.
  gBartender->InsertMenuCmd(-1, " ", menu, count);
  if (plat::CountMenuItems(ref) > count) plat::SetMenuItemText(ref, short(count + 1), text);
}

// List strings count from 1 and land in an emptied menu in the same order, so string n becomes
// item n. The rows use the item number as the kind, and for that reason the callers pass the last
// kind's number as the count.
void AppendListTexts(short menu, short list, short count) {
  for (short i = 1; i <= count; ++i) AppendMenuText(menu, plat::IndString(list, i));
}

// This and UserAccounts give null when there are no preferences; callers test the result before
// using it.
CPropsDoc* OfficeProps() { return gUserPrefs ? gUserPrefs->GetPropsDoc() : nullptr; }

CObjectList* UserAccounts() { return gUserPrefs ? gUserPrefs->GetEMailAccountList() : nullptr; }

void SetRowFrameColour(const RGBColor& colour) { plat::RGBForeColor(&colour); }

// FrameRect draws within the rectangle, so a wider pen thickens the frame inwards. The pen size
// stays changed afterwards, and DrawCell resets it.
void FrameInside(Rect r, short width) {
  plat::PenSize(width, width);
  plat::FrameRect(&r);
}

}  // namespace rulerows

// ---- The row tables

CEMailRuleItemTable::CEMailRuleItemTable(CScrollPane* scrollPane, CBureaucrat* page)
    : CSelectTable(scrollPane, page, 10, 10, 0, 0, sizELASTIC, sizELASTIC) {
  // Bound to its rows before it is installed, so that a scroll pane that
  // shows its bar only when needed follows the rows coming and going.
  SetArray(rowPanes.get(), false);
  scrollPane->InstallPanorama(this);
  FitToEnclosure(true, true);
  new CAdornBorder(this, scrollPane, rulerows::kRowTableBorder);  // installs itself on the scroll pane
  // Deleting a row acts on a single selected cell, which this setting matches.
  SetSelectionFlags(kSelOneCell);
  SetPermissions(false, true, false);
  LongRect frame;
  GetFrame(&frame);
  // The frame is measured in pixels while kRuleRowStep is unscaled, so the width is converted back
  // first to give both in the same units.
  SetDefaultsScale(short(rulerows::Unscaled(frame.right - frame.left)), kRuleRowStep);
  // The New and Delete buttons go on the pane around the scroll pane; if that enclosure is missing
  // or is no pane, none are added.
  if (CView* enclosure = scrollPane->GetEnclosure())
    if (auto* pane = dynamic_cast<CPane*>(enclosure))
      AddEditButtons(pane, kEditButtonsAutoPlace | kEditButtonNew | kEditButtonDelete);
}

CEMailRuleItemTable::~CEMailRuleItemTable() {
  // The rows go first, while their menus are still the table's.
  DeleteRows();
  // The table lets go of the array here, while rowPanes still exists; the member itself is
  // destroyed after this body ends.
  SetArray(nullptr, false);
  if (gBartender)
    for (short menu : usedMenus) gBartender->RemoveMenu(menu);
}

void CEMailRuleItemTable::UseMenu(short menuID, bool dimNone) {
  if (!gBartender) return;
  gBartender->AddMenu(menuID, false, 0);
  // A menu that could not be added is not recorded, so the destructor removes just the menus found
  // here.
  if (gBartender->FindMenuIndex(menuID) < 0) return;
  usedMenus.push_back(menuID);
  if (dimNone) gBartender->SetDimOption(menuID, kDimNone);
}

// Gives unscaled units with an inset taken off at both sides: at 200 percent, an 800 pixel frame
// yields 400 less two insets.
long CEMailRuleItemTable::RowWidth() {
  LongRect frame;
  GetFrame(&frame);
  return rulerows::Unscaled(frame.right - frame.left) - 2 * kRuleRowInset;
}

void CEMailRuleItemTable::DeleteRows() {
  // The selection is cleared while the rows it refers to still exist.
  if (CellRegion* sel = GetSelection(); sel && !sel->IsEmpty()) DeselectAll(false);
  while (CountRows() > 0) {
    CPane* row = rowPanes->NthItem(CountRows());
    // The pane leaves the array before it is deleted, so the table never holds a pointer to a dead
    // row. Working from the end spares the remaining rows a change of index.
    rowPanes->DeleteItem(CountRows());
    delete row;
  }
}

void CEMailRuleItemTable::AppendRow(CPane* row) { rowPanes->Add(row); }

// Replaces the rows by new ones for the given items. Without a rule the table is just emptied, and
// a null list gives no rows.
void CEMailRuleItemTable::ShowRows(CObjectList* items, const std::function<CPane*(CDBObject*, long)>& makeRow) {
  DeleteRows();
  if (!rule) return;
  LongPt top{0, 0};
  ScrollTo(&top, false);
  // NextRowPosition is asked anew for each item, after the previous row was appended, so the rows
  // must be made and added one at a time.
  for (long i = 1; items && i <= items->GetNumItems(); ++i)
    if (CDBObject* item = items->NthItem(i)) AppendRow(makeRow(item->Copy(), NextRowPosition()));
  Refresh();
}

// Returns the copies in display order, skipping rows without an item. The rows keep their own
// items, and the caller has to pass on or delete what it receives; CollectData hands the copies to
// the rule.
std::vector<CDBObject*> CEMailRuleItemTable::RowCopies() {
  std::vector<CDBObject*> copies;
  for (long i = 1; i <= CountRows(); ++i)
    if (CDBObject* item = RowItem(NthRow(i))) copies.push_back(item->Copy());
  return copies;
}

// Array indexes count from 1 and cells from 0, so the third row is cell 2. A pane that isn't among
// the rows is ignored.
void CEMailRuleItemTable::SelectPane(CPane* pane) {
  const long index = rowPanes->FindIndex(pane);
  if (index < 1) return;
  SelectCell(TableCell{index - 1, 0}, false, true);
}

// CollectData must run while `rule` is still the old one, or the edited rows would be written into
// the new rule. Passing null stores the edits and leaves the table empty.
void CEMailRuleItemTable::DisplayRule(CEMailRule* newRule) {
  CollectData();
  rule = newRule;
  DisplayData();
}

void CEMailRuleItemTable::DoCommand(long command) {
  if (command == kCmdNewObject) {
    if (!rule) return;
    // The row is appended before it is selected, since its cell, CountRows() - 1, has to exist by
    // then.
    CPane* row = MakeNewPane(NextRowPosition());
    AppendRow(row);
    SelectCell(TableCell{CountRows() - 1, 0}, false, true);
    ScrollToSelection();
    SetChanged(true);
    return;
  }
  if (command == cmdClear) {
    TableCell cell{0, 0};
    if (!GetSelect(true, &cell)) return;
    const long index = cell.v + 1;
    CPane* row = NthRow(index);
    if (!row) return;
    // The deselection comes before the removal, while the cell still stands for this row.
    DeselectAll(true);
    // A field of the row may hold the focus: it gives up its text to the
    // row before the row goes.
    for (auto* view = dynamic_cast<CView*>(gGopher); view; view = view->GetEnclosure())
      if (view == row) {
        // Moving the focus to the table makes the field report kBurGaveUpTarget, and the row then
        // stores the text in an item that still exists.
        BecomeGopher(true);
        break;
      }
    rowPanes->DeleteItem(index);
    delete row;
    // After the removal the followers have moved down one index: when row 2 of 5 goes, the old
    // rows 3 to 5 are now 2 to 4. The loop thus starts at the removed index and moves each of them
    // up one step.
    for (long later = index; later <= CountRows(); ++later)
      rowPanes->NthItem(later)->Offset(0, -Scaled(kRuleRowStep), true);
    Refresh();
    SetChanged(true);
    return;
  }
  CSelectTable::DoCommand(command);
}

// Draws just the frame around a row, since the row's pane draws its own content. It must be able
// to draw over its previous state, because Hilite calls it without erasing.
void CEMailRuleItemTable::DrawCell(TableCell cell, Rect* r) {
  // The thick frame reaches one pixel below the cell, and the white frame uses the same rectangle
  // so that it covers all of the black one.
  const Rect taller{r->top, r->left, short(r->bottom + 1), r->right};
  plat::PenNormal();
  if (IsSelected(cell)) {
    rulerows::SetRowFrameColour(rulerows::kFrameBlack);
    rulerows::FrameInside(taller, rulerows::kFrameWidth);
  } else {
    // White first wipes out the thick black frame a selected row may have left; the thin grey line
    // then goes on top.
    rulerows::SetRowFrameColour(rulerows::kFrameWhite);
    rulerows::FrameInside(taller, rulerows::kFrameWidth);
    rulerows::SetRowFrameColour(rulerows::kFrameGrey);
    rulerows::FrameInside(*r, 1);
  }
  plat::PenNormal();
  rulerows::SetRowFrameColour(rulerows::kFrameBlack);
}

// DrawCell asks IsSelected which frame to draw, so the on/off argument isn't needed, but the
// selection must already be up to date when this runs. The range's bottom row is exclusive.
void CEMailRuleItemTable::Hilite(TableRange* cells, bool /*on*/) {
  if (!cells || !ReallyVisible()) return;
  Prepare();
  for (long row = cells->top; row < cells->bottom; ++row) {
    LongRect pixels;
    GetCellRect(TableCell{row, 0}, &pixels);
    Rect r;
    FrameToQDR(&pixels, &r);
    DrawCell(TableCell{row, 0}, &r);
  }
}

// The menus are filled here, before a row exists, because the rows build their popups on them and
// select items by number or text.
CEMailRuleFilterTable::CEMailRuleFilterTable(CScrollPane* scrollPane, CBureaucrat* page)
    : CEMailRuleItemTable(scrollPane, page) {
  if (!gBartender) return;
  UseMenu(kRuleFilterKindMenu);
  rulerows::KeepMenuItems(kRuleFilterKindMenu, 0);
  rulerows::AppendListTexts(kRuleFilterKindMenu, kRuleFilterKindNames, kFilterKindProperty);
  UseMenu(kRuleMatchMenu);
  UseMenu(kRuleAccountMenu);
  // Item numbers have to agree with places in the account list: SetAccountIndex looks up the
  // chosen item number as an index there.
  rulerows::KeepMenuItems(kRuleAccountMenu, 0);
  if (CObjectList* accounts = rulerows::UserAccounts())
    for (long i = 1; i <= accounts->GetNumItems(); ++i)
      if (auto* account = dynamic_cast<CEMailAccount*>(accounts->NthItem(i))) {
        Str255 text;
        account->GetMenuItemText(text);
        rulerows::AppendMenuText(kRuleAccountMenu, std::string(plat::PStringView(text)));
      }
  UseMenu(kRuleYesNoMenu);
  UseMenu(kRulePropertyMenu);
  // The customer table's header names the menu; a row's popup shows no
  // title beside its box.
  if (plat::MenuRef menu = gBartender->FindMacMenu(kRulePropertyMenu)) {
    // The title is kept so that the destructor can put it back.
    propertyMenuTitle = plat::GetMenuTitle(menu);
    plat::SetMenuTitle(menu, "");
  }
  // Properties are listed in NthProperty order, and the rows later turn an item number back into a
  // property through the same call.
  rulerows::KeepMenuItems(kRulePropertyMenu, 0);
  if (CPropsDoc* props = rulerows::OfficeProps())
    for (long i = 1, n = props->GetNumProperties(); i <= n; ++i)
      if (CCustPropBase* prop = props->NthProperty(i)) rulerows::AppendMenuText(kRulePropertyMenu, StdString(prop->GetName()));
}

// The rows go first, as their popups use the menu. The title is restored here because the base
// destructor, which runs next, removes the menu.
CEMailRuleFilterTable::~CEMailRuleFilterTable() {
  DeleteRows();
  if (plat::MenuRef menu = gBartender ? gBartender->FindMacMenu(kRulePropertyMenu) : nullptr)
    plat::SetMenuTitle(menu, propertyMenuTitle);
}

// Clearing the rule first loses nothing, since the rows hold copies of their own. Conditions end
// up in the order of the rows.
void CEMailRuleFilterTable::CollectData() {
  if (!rule) return;
  rule->ClearFilters();
  for (CDBObject* copy : RowCopies()) rule->AddFilter(static_cast<CEMailRuleFilter*>(copy));
}

void CEMailRuleFilterTable::DisplayData() {
  ShowRows(rule ? rule->GetFilters() : nullptr, [this](CDBObject* copy, long position) -> CPane* {
    return new CFilterRow(this, position, static_cast<CEMailRuleFilter*>(copy));
  });
}

// A pane of another type gives null, which RowCopies skips. This check is what lets CollectData
// cast the copies without testing them.
CDBObject* CEMailRuleFilterTable::RowItem(CPane* row) {
  auto* filterRow = dynamic_cast<CFilterRow*>(row);
  return filterRow ? filterRow->GetFilter() : nullptr;
}

CPane* CEMailRuleFilterTable::MakeNewPane(long position) { return new CFilterRow(this, position); }

CEMailRuleActionTable::CEMailRuleActionTable(CScrollPane* scrollPane, CBureaucrat* page)
    : CEMailRuleItemTable(scrollPane, page) {
  if (!gBartender) return;
  UseMenu(kRuleFolderMenu);
  // The store is made on first use; without one the folder popup is empty
  // and the stored locations stay as they are.
  CMailCentre* store = nullptr;
  try {
    store = CMailCentre::GetMailCentre();
  } catch (const CException&) {
    store = nullptr;
  }
  MakeEMailFolderMenu(store, kRuleFolderMenu);
  UseMenu(kRuleActionKindMenu);
  rulerows::KeepMenuItems(kRuleActionKindMenu, 0);
  rulerows::AppendListTexts(kRuleActionKindMenu, kRuleActionKindNames, kActionKindLabel);
  UseMenu(kRuleSoundMenu);
  // The fixed items stay at the top and the names of the sound resources follow. CActionRow counts
  // on this order when it treats items up to kRuleSoundFixedItems as having no sound name.
  rulerows::KeepMenuItems(kRuleSoundMenu, kRuleSoundFixedItems);
  AddResourcesToMenu(kRuleSoundMenu, kSoundType);
  UseMenu(kRuleReplyMenu);
  rulerows::KeepMenuItems(kRuleReplyMenu, 0);
  // The menu is emptied beforehand so that the replies start at item 1; a row later passes the
  // chosen item number to GetReplyWithSpec.
  BuildReplyWithMenu(kRuleReplyMenu, 1);
  UseMenu(kRuleLabelMenu, false);
  if (gBartender->FindMenuIndex(kRuleLabelMenu) >= 0) RebuildLabelMenu(kRuleLabelMenu);
}

// As with conditions, the old actions are dropped and the rows' copies added from top to bottom,
// so row order becomes action order.
void CEMailRuleActionTable::CollectData() {
  if (!rule) return;
  rule->ClearActions();
  for (CDBObject* copy : RowCopies()) rule->AddAction(static_cast<CEMailRuleAction*>(copy));
}

void CEMailRuleActionTable::DisplayData() {
  ShowRows(rule ? rule->GetActions() : nullptr, [this](CDBObject* copy, long position) -> CPane* {
    return new CActionRow(this, position, static_cast<CEMailRuleAction*>(copy));
  });
}

CDBObject* CEMailRuleActionTable::RowItem(CPane* row) {
  auto* actionRow = dynamic_cast<CActionRow*>(row);
  return actionRow ? actionRow->GetAction() : nullptr;
}

CPane* CEMailRuleActionTable::MakeNewPane(long position) { return new CActionRow(this, position); }

// ---- Rows

namespace rulerows {

// The match popup offers its row's modes: the menu is shared by every row,
// so the row sets it up each time just before it opens.
class CMatchPopup : public CBroadcastPop {
 public:
  CMatchPopup(CFilterRow* row, long width, long h)
      : CBroadcastPop(kRuleMatchMenu, row, row, width, kPopupHeight, h, kPopupTop, false, false, true), row(row) {}

  // The options must be set before the inherited click opens the menu, as another row may have
  // left it with different items enabled.
  void DoClick(EventRef event, Point where, short modifiers, long when) override {
    row->SetMatchOptions(row->MatchRestricted());
    CBroadcastPop::DoClick(event, where, modifiers, when);
  }

 private:
  CFilterRow* row;  // not owned: the enclosure
};

}  // namespace rulerows

// `position` is the top of the row's slot. The pane starts one inset inside it, which leaves room
// for the frame that DrawCell draws around the row.
CRuleRow::CRuleRow(CEMailRuleItemTable* table, long position)
    : CPane(table, table, table->RowWidth(), kRuleRowHeight, kRuleRowInset, position + kRuleRowInset, sizFIXEDLEFT,
            sizFIXEDTOP),
      table(table) {
  SetWantsClicks(true);
}

void CRuleRow::DoClick(EventRef event, Point where, short modifiers, long when) {
  CPane::DoClick(event, where, modifiers, when);
  // If the present focus holder refuses to give up, the click leaves the selection where it was.
  if (!BecomeGopher(true)) return;
  table->SelectPane(this);
}

// Popup items without a command of their own send their place, which means nothing further up. The
// choice itself reaches the row through ProviderChanged.
void CRuleRow::DoCommand(long command) {
  if (rulerows::IsPlaceCommand(command)) return;
  CPane::DoCommand(command);
}

CBroadcastPop* CRuleRow::MakePopup(short menuID, long width, long h) {
  auto* popup =
      new CBroadcastPop(menuID, this, this, width, rulerows::kPopupHeight, h, rulerows::kPopupTop, false, false, true);
  popup->SetTextFont(rulerows::kPopupFont, rulerows::kPopupFontSize);
  return popup;
}

CDialogTextFix* CRuleRow::MakeText(long width, long h) {
  auto* text = new CDialogTextFix(this, this, width, rulerows::kTextHeight, h, rulerows::kTextTop, sizFIXEDLEFT,
                                  sizFIXEDTOP, false, false, true);
  text->SetFontNumber(rulerows::kPopupFont);
  text->SetFontSize(short(GUIScaleSize(rulerows::kTextFontSize)));
  text->SetFieldRequired(false);
  if (!text->GetBorder()) text->SetBorder(new CPaneBorder(15));
  Rect margin{-1, -1, 1, 1};
  text->GetBorder()->SetMargin(&margin);
  return text;
}

// Popups and texts stand at different heights so that their middles line up: 1 + 17 / 2 and 3 + 13
// / 2 both come to 9.5.
void CRuleRow::PlaceAt(CPane* view, long h) {
  if (!view) return;
  const long top = dynamic_cast<CDialogTextFix*>(view) ? rulerows::kTextTop : rulerows::kPopupTop;
  view->Place(Scaled(h), Scaled(top), false);
}

// Sets the views side by side from `h` and returns the place after the last one. Null entries take
// no space. Widths come from the frames, converted back to unscaled units because `h` is unscaled
// too.
long CRuleRow::PlaceInRow(const std::vector<CPane*>& views, long h) {
  for (CPane* view : views) {
    if (!view) continue;
    PlaceAt(view, h);
    LongRect frame;
    view->GetFrame(&frame);
    h += rulerows::Unscaled(frame.right - frame.left) + rulerows::kControlGap;
  }
  return h;
}

// Gives 0 when there is no popup or menu; callers that need a real item raise the result to at
// least 1.
short CRuleRow::ChosenItem(CBroadcastPop* popup) {
  return popup && popup->GetMenu() ? popup->GetMenu()->GetHighlightSelection() : short(0);
}

// Selecting an item announces a change just as a user's choice does, so `displaying` is set
// meanwhile to make ProviderChanged ignore it. The former value is restored rather than false, so
// that a call made during a longer fill doesn't end it early.
void CRuleRow::ShowItem(CBroadcastPop* popup, short item) {
  if (!popup || !popup->GetMenu()) return;
  const bool was = displaying;
  displaying = true;
  popup->GetMenu()->SelectItem(item, kPMCheck);
  displaying = was;
}

// ---- Condition rows

CFilterRow::CFilterRow(CEMailRuleItemTable* table, long position) : CFilterRow(table, position, new CEMailRuleFilter) {}

CFilterRow::CFilterRow(CEMailRuleItemTable* table, long position, CEMailRuleFilter* filter)
    : CRuleRow(table, position), filter(filter) {
  // Build comes first because DisplayData uses the controls without testing for null.
  Build();
  DisplayData();
}

CFilterRow::~CFilterRow() = default;

// Makes the controls for all kinds once; LayoutFields later shows some and hides the rest. A place
// of 0 is provisional, as PlaceInRow sets the real one when the control is shown.
void CFilterRow::Build() {
  using namespace rulerows;
  kindPopup = MakePopup(kRuleFilterKindMenu, kKindPopupWidth, kRuleRowInset);
  matchPopup = new CMatchPopup(this, kMatchPopupWidth, 0);
  matchPopup->SetTextFont(kPopupFont, kPopupFontSize);
  const long kindRight = kRuleRowInset + kKindPopupWidth;
  // The match popup starts 5 after the kind popup and is 125 wide, so with another gap of 5 this
  // one starts 5 + 125 + 5 = 135 after it.
  accountPopup = MakePopup(kRuleAccountMenu, kValuePopupWidth, kindRight + kAccountPopupGap);
  yesNoPopup = MakePopup(kRuleYesNoMenu, kValuePopupWidth, 0);
  propertyPopup = MakePopup(kRulePropertyMenu, kValuePopupWidth, 0);
  headerText = MakeText(kHeaderTextWidth, kindRight + kControlGap);
  valueText = MakeText(kValueTextWidth, 0);
}

// The condition stores an account ID, not a place, and the place is looked up each time the row is
// displayed. Without preferences the result is -1.
long CFilterRow::GetAccountIndex() { return gUserPrefs ? gUserPrefs->GetEMailAccountIndexByID(filter->accountID) : -1; }

void CFilterRow::SetAccountIndex(long index) {
  long id = gUserPrefs ? gUserPrefs->GetEMailAccountIDByIndex(index) : 0;
  // An unknown place means the default account, the first; with no
  // account at all the condition names none rather than making one.
  if (id == 0 && gUserPrefs) id = gUserPrefs->GetEMailAccountIDByIndex(1);
  filter->accountID = id;
}

// Mode values double as item numbers in the match menu. ShowItem keeps this from counting as a
// user's edit.
void CFilterRow::ChooseMatch(unsigned char mode) {
  filter->matchMode = mode;
  ShowItem(matchPopup, mode);
}

bool CFilterRow::MatchRestricted() {
  const short kind = ChosenItem(kindPopup);
  return kind == kFilterKindAccount || kind == kFilterKindLinked;
}

// Account and linked conditions can be matched by equal or not equal alone, so the other modes are
// dimmed for them. The loop also stops at the menu's own length, in case it has fewer items than
// there are modes.
void CFilterRow::SetMatchOptions(bool restricted) {
  plat::MenuRef menu = matchPopup && matchPopup->GetMenu() ? matchPopup->GetMenu()->GetMacMenu() : nullptr;
  if (!menu) return;
  auto offered = [restricted](short mode) { return !restricted || mode == kMatchEqual || mode == kMatchNotEqual; };
  for (short mode = 1; mode <= kMatchModes && mode <= plat::CountMenuItems(menu); ++mode) {
    if (offered(mode))
      plat::EnableMenuItem(menu, mode);
    else
      plat::DisableMenuItem(menu, mode);
  }
  // A mode chosen under an earlier kind may no longer be on offer; the first one that is takes its
  // place, in the filter as well as in the popup.
  const short shown = ChosenItem(matchPopup);
  if (!offered(shown)) {
    short first = 1;
    while (first <= kMatchModes && !offered(first)) ++first;
    ChooseMatch(static_cast<unsigned char>(first));
  }
}

void CFilterRow::DisplayData() {
  // Without this flag, selecting the kind below would run the kind branch of ProviderChanged and
  // empty the value and custom field that are about to be shown.
  displaying = true;
  const short kind = short(filter->GetFilterIndex());
  kindPopup->GetMenu()->SelectItem(kind, kPMCheck);
  accountPopup->GetMenu()->SelectItem(short(GetAccountIndex()), kPMCheck);
  matchPopup->GetMenu()->SelectItem(filter->matchMode, kPMCheck);
  if (kind == kFilterKindCustomHeader) {
    headerText->SetTextCString(filter->customField);
  } else if (kind == kFilterKindProperty) {
    // A property that is gone leaves the popup as it is and its code stored.
    CPropsDoc* props = rulerows::OfficeProps();
    // The filter stores the property's string ID while the menu lists names, so the property is
    // looked up first and its name then searched for in the menu.
    if (CCustPropBase* prop = props ? props->FindProperty(filter->customField) : nullptr) {
      const std::string name = StdString(prop->GetName());
      CPopupMenu* menu = propertyPopup->GetMenu();
      for (short i = 1; i <= menu->GetNumItems(); ++i)
        if (menu->GetItemString(i) == name) {
          menu->SelectItem(i, kPMCheck);
          break;
        }
    }
    headerText->SetTextCString("");
  } else if (kind == kFilterKindLinked) {
    headerText->SetTextCString("");
    CPopupMenu* menu = yesNoPopup->GetMenu();
    // If the stored value matches neither text, the popup keeps its item, and LayoutFields then
    // writes that item's text into the value.
    for (short i = 1; i <= menu->GetNumItems(); ++i)
      if (menu->GetItemString(i) == StdString(filter->value)) {
        menu->SelectItem(i, kPMCheck);
        break;
      }
    valueText->SetTextCString("");
  } else {
    headerText->SetTextCString("");
  }
  if (kind != kFilterKindLinked) valueText->SetTextCString(filter->value);
  displaying = false;
  // Runs last because it reads the kind from the popup, which has to be filled by then.
  LayoutFields();
}

// Besides showing and placing controls, this brings the filter's fields into line with the kind,
// so merely displaying a row can change its item. That item is the row's copy; the rule sees it at
// the next CollectData.
void CFilterRow::LayoutFields() {
  const short kind = ChosenItem(kindPopup);
  CPane* shown[] = {nullptr, nullptr, nullptr};  // placed left to right after the kind popup
  bool restricted = false;
  switch (kind) {
    case kFilterKindAccount:
      // A stored account beyond the first place is kept. When the popup shows the first item or
      // none, or no ID is stored, the ID is set from the popup, with item 0 counted as 1.
      if (ChosenItem(accountPopup) <= 1 || filter->accountID == 0) SetAccountIndex(std::max<short>(1, ChosenItem(accountPopup)));
      // Only custom header and property conditions use this field, so the other kinds empty it,
      // except linked ones, which leave it alone.
      filter->customField = "";
      shown[0] = matchPopup;
      restricted = true;
      break;
    case kFilterKindCustomHeader:
      shown[0] = headerText;
      shown[1] = matchPopup;
      shown[2] = valueText;
      break;
    case kFilterKindLinked: {
      // The value always says what the popup shows, also when a kind change
      // emptied it while the popup showed "No".
      const short item = std::max<short>(1, ChosenItem(yesNoPopup));
      filter->value = plat::IndString(kRuleYesNoTexts, item == 1 ? kRuleYesIndex : kRuleNoIndex).c_str();
      shown[0] = matchPopup;
      shown[1] = yesNoPopup;
      restricted = true;
      break;
    }
    case kFilterKindProperty:
      // Only an empty code is filled in, with the property the popup shows. A stored code is kept,
      // even if its property is gone.
      if (filter->customField.IsEmpty()) {
        CPropsDoc* props = rulerows::OfficeProps();
        const short item = std::max<short>(1, ChosenItem(propertyPopup));
        if (CCustPropBase* prop = props && item <= props->GetNumProperties() ? props->NthProperty(item) : nullptr)
          filter->customField = prop->GetStringID();
      }
      shown[0] = propertyPopup;
      shown[1] = matchPopup;
      shown[2] = valueText;
      break;
    default:
      filter->customField = "";
      shown[0] = matchPopup;
      shown[1] = valueText;
      break;
  }
  // The account popup keeps its own place; the others follow the kind
  // popup, 5 units apart.
  PlaceInRow({shown[0], shown[1], shown[2]}, kRuleRowInset + rulerows::kKindPopupWidth + rulerows::kControlGap);
  CPane* all[] = {matchPopup, accountPopup, yesNoPopup, propertyPopup, headerText, valueText};
  for (CPane* view : all) {
    // The account popup is absent from `shown` because PlaceInRow would move it, so its visibility
    // is tested separately.
    const bool show = std::find(std::begin(shown), std::end(shown), view) != std::end(shown) ||
                      (view == accountPopup && kind == kFilterKindAccount);
    if (show && !view->IsVisible()) view->Show();
    if (!show && view->IsVisible()) view->Hide();
  }
  SetMatchOptions(restricted);
  Refresh();
}

void CFilterRow::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  // Typed text is taken over when a field gives up the focus, not at each keystroke.
  if (reason == kBurGaveUpTarget && (provider == headerText || provider == valueText)) {
    if (provider == headerText)
      filter->customField = headerText->GetTextCString();
    else
      filter->value = valueText->GetTextCString();
    SetChanged(true);
    return;
  }
  if (reason == kPopupChanged) {
    // Filling the controls is no edit of the user's.
    if (displaying) return;
    // For a popup change, `info` points to the chosen item's number; without it the item counts as
    // 0.
    const short item = info ? *static_cast<short*>(info) : short(0);
    if (provider == kindPopup) {
      filter->SetFilterIndex(item);
      // Value and custom field mean something different for each kind, so they don't survive a
      // change. They must be emptied before LayoutFields, which fills in the yes/no text, the
      // property code or the account.
      filter->value = "";
      filter->customField = "";
      valueText->SetTextCString("");
      headerText->SetTextCString("");
      LayoutFields();
    } else if (provider == accountPopup) {
      SetAccountIndex(item);
    } else if (provider == matchPopup) {
      filter->matchMode = static_cast<unsigned char>(item);
    } else if (provider == yesNoPopup) {
      filter->value = plat::IndString(kRuleYesNoTexts, item == 1 ? kRuleYesIndex : kRuleNoIndex).c_str();
    } else if (provider == propertyPopup) {
      CPropsDoc* props = rulerows::OfficeProps();
      if (CCustPropBase* prop = props && item >= 1 && item <= props->GetNumProperties() ? props->NthProperty(item)
                                                                                         : nullptr)
        filter->customField = prop->GetStringID();
    }
    SetChanged(true);
  }
  CRuleRow::ProviderChanged(provider, reason, info);
}

// ---- Action rows

CActionRow::CActionRow(CEMailRuleItemTable* table, long position) : CActionRow(table, position, new CEMailRuleAction) {}

CActionRow::CActionRow(CEMailRuleItemTable* table, long position, CEMailRuleAction* action)
    : CRuleRow(table, position), action(action) {
  Build();
  DisplayData();
}

CActionRow::~CActionRow() = default;

// The value controls all stand at the same place, 100 + 5 units after the kind popup's left edge,
// as no more than one is visible at a time.
void CActionRow::Build() {
  using namespace rulerows;
  kindPopup = MakePopup(kRuleActionKindMenu, kValuePopupWidth, kRuleRowInset);
  const long right = kRuleRowInset + kValuePopupWidth + kControlGap;
  soundPopup = MakePopup(kRuleSoundMenu, kValuePopupWidth, right);
  folderPopup = MakePopup(kRuleFolderMenu, kValuePopupWidth, right);
  replyPopup = MakePopup(kRuleReplyMenu, kValuePopupWidth, right);
  labelPopup = MakePopup(kRuleLabelMenu, kValuePopupWidth, right);
  addressText = MakeText(kAddressTextWidth, right);
}

// Folders are stored by location ID and shown by display index. GetExisting is used so that
// displaying a row doesn't make a store; the result is -1 without one.
long CActionRow::GetEMailFolderIndex() {
  CMailCentre* store = CMailCentre::GetExisting();
  return store ? store->GetDisplayIndexByLocationID(action->valueNumber) : -1;
}

// An item outside the displayed folders, or a missing store, sets the location to 0.
void CActionRow::SetEMailFolderIndex(long item) {
  CMailCentre* store = CMailCentre::GetExisting();
  CEMailFolder* folder = store && item >= 1 && item <= store->GetNumDisplayFolders()
                             ? store->GetEMailFolderByDisplayIndex(item)
                             : nullptr;
  action->valueNumber = folder ? folder->GetLocationID() : 0;
}

void CActionRow::DisplayData() {
  displaying = true;
  const short kind = short(action->GetActionIndex());
  kindPopup->GetMenu()->SelectItem(kind, kPMCheck);
  // Looks for the stored text among the items. If none matches, the popup keeps its item and the
  // stored text stays.
  auto chooseText = [this](CBroadcastPop* popup) {
    CPopupMenu* menu = popup->GetMenu();
    for (short i = 1; i <= menu->GetNumItems(); ++i)
      if (menu->GetItemString(i) == StdString(action->valueText)) {
        menu->SelectItem(i, kPMCheck);
        return;
      }
  };
  // Just the control belonging to the kind is filled, since valueNumber and valueText are shared:
  // the number is a folder's location for one kind and a label for another.
  switch (kind) {
    case kActionKindMove:
    case kActionKindCopy:
      folderPopup->GetMenu()->SelectItem(short(GetEMailFolderIndex()), kPMCheck);
      break;
    case kActionKindReply:
      chooseText(replyPopup);
      break;
    case kActionKindForward:
      addressText->SetTextCString(action->valueText);
      break;
    case kActionKindSound:
      chooseText(soundPopup);
      break;
    case kActionKindLabel:
      labelPopup->GetMenu()->SelectItem(LabelToMenuitem(short(action->valueNumber)), kPMCheck);
      break;
    default:
      break;
  }
  displaying = false;
  LayoutFields();
}

void CActionRow::LayoutFields() {
  const short kind = ChosenItem(kindPopup);
  // An unknown kind leaves the controls as they are. The test relies on move having the lowest
  // kind number and label the highest.
  if (kind < kActionKindMove || kind > kActionKindLabel) return;
  CPane* shown = nullptr;
  switch (kind) {
    case kActionKindMove:
    case kActionKindCopy:
      shown = folderPopup;
      break;
    case kActionKindReply:
      shown = replyPopup;
      break;
    case kActionKindForward:
      shown = addressText;
      break;
    case kActionKindSound:
      shown = soundPopup;
      break;
    case kActionKindLabel:
      shown = labelPopup;
      break;
    default:
      break;
  }
  CPane* all[] = {soundPopup, folderPopup, replyPopup, labelPopup, addressText};
  // No placing is needed here, unlike in CFilterRow, because Build gave the value controls their
  // final place.
  for (CPane* view : all) {
    if (view == shown && !view->IsVisible()) view->Show();
    if (view != shown && view->IsVisible()) view->Hide();
  }
  Refresh();
}

void CActionRow::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (reason == kBurGaveUpTarget && provider == addressText) {
    action->valueText = addressText->GetTextCString();
    SetChanged(true);
    return;
  }
  if (reason == kPopupChanged) {
    if (displaying) return;
    const short item = info ? *static_cast<short*>(info) : short(0);
    if (provider == kindPopup) {
      // The value text and number stay: changing back brings them again.
      action->SetActionIndex(item);
    } else if (provider == soundPopup) {
      // The fixed items store an empty text. For the others the item's own text is stored, which
      // DisplayData searches for later.
      action->valueText = item <= kRuleSoundFixedItems ? "" : soundPopup->GetMenu()->GetItemString(item).c_str();
    } else if (provider == folderPopup) {
      SetEMailFolderIndex(item);
    } else if (provider == replyPopup) {
      plat::FSSpec spec{};
      // If no file belongs to the item, the former reply name stays.
      if (GetReplyWithSpec(&spec, item)) {
        Str255 name;
        // GetFileMainName changes the name in place, so it works on a local copy. The result has
        // to equal the menu's text for DisplayData to find it again.
        plat::SetPString(name, plat::PStringView(spec.name));
        GetFileMainName(name);
        action->valueText = std::string(plat::PStringView(name)).c_str();
      }
    } else if (provider == labelPopup) {
      // The reverse of LabelToMenuitem in DisplayData; the two must stay a matching pair.
      action->valueNumber = MenuitemToLabel(item);
    }
    LayoutFields();
    SetChanged(true);
  }
  CRuleRow::ProviderChanged(provider, reason, info);
}
