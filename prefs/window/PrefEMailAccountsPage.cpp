/*
 * Edits the user's mail accounts on copies: a table lists them and the page's fields show the
 * selected one. Fill copies the user's list into the table. A change of selection first collects
 * the fields into the account shown so far and then displays the new one, and the page's
 * CollectData replaces the user's list with fresh copies. Stored passwords stay out of the table's
 * copies; flags kept by copy say which ones still stand, and they are fetched by account ID at the
 * end. The first row is the default account, whose plug-ins the others may borrow.
 */
#include "prefs/window/PrefEMailAccountsPage.h"

#include <algorithm>
#include <string>

#include "framework/core/Failures.h"
#include "framework/core/GUIScale.h"
#include "framework/core/PStrings.h"
#include "framework/menus/CBartender.h"
#include "framework/menus/CBartenderQ.h"
#include "framework/views/CControl.h"
#include "framework/views/CScrollPane.h"
#include "mail/MailMenus.h"
#include "mail/records/CMailCentre.h"
#include "platform/draw/Draw.h"
#include "platform/draw/Fonts.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "prefs/CEMailAccount.h"
#include "prefs/CUserPrefs.h"
#include "prefs/PluginChoicePop.h"
#include "prefs/window/CPrefsDoc.h"
#include "prefs/window/PrefPageOps.h"
#include "store/objects/CObjectList.h"
#include "ui/PaneServices.h"
#include "ui/controls/CAdornBorder.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CCheckBox.h"
#include "ui/controls/CDip.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/dialogs/CIntegerText.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/tables/CNameEditTable.h"
#include "ui/text/CAbstractText.h"
#include "ui/text/SpecialFields.h"

namespace pref_accounts_page {

constexpr short kAccountRowHeight = 12;
constexpr short kAccountTableBorder = 15;
constexpr short kRowFont = 3;
constexpr short kRowTextSize = 9;
constexpr short kRowTextLeft = 2;
constexpr short kRowBaselineAboveBottom = 3;
constexpr unsigned short kPanelGrey = 0xEE14;
// The name of a new account, and a row's text when it has neither name nor address.
constexpr short kUntitledList = 128;
constexpr short kUntitledIndex = 5;
constexpr short kButtonTitles = 2003;
constexpr short kCancelTitle = 2;

void ShowAccountItem(CView* view, bool show) {
  if (!view) return;
  if (show)
    view->Show();
  else
    view->Hide();
}

bool IsVisibleItem(CView* view) { return view && view->IsVisible(); }

std::string FieldText(CDialogTextFix* field) {
  if (!field) return {};
  const CString text = field->GetTextCString();
  return std::string(static_cast<const char*>(text), std::size_t(text.length()));
}

void SetFieldText(CDialogTextFix* field, const CString& text) {
  if (field) field->SetTextCString(text);
}

// Changes only whether the field must be filled in; the length stays without a limit either way.
void RequireField(CDialogTextFix* field, bool required) {
  if (field) field->SetConstraints(required, CDialogText::kNoLimit);
}

void LockAccountField(CDialogText* field, bool lock) {
  if (field) LockFieldText(field, lock);
}

// The number is 1-based while table rows count from 0, so callers holding a cell pass its row plus
// 1: row 0 is account 1. A missing list or a number outside it gives null.
CEMailAccount* AccountIn(CObjectList* list, long n) {
  return list && n >= 1 && n <= list->GetNumItems() ? static_cast<CEMailAccount*>(list->NthItem(n)) : nullptr;
}

// A null list ends the loop before its first step, so callers may pass one and get null, as for an
// unknown ID.
CEMailAccount* AccountWithID(CObjectList* list, long id) {
  for (long i = 1; list && i <= list->GetNumItems(); ++i)
    if (CEMailAccount* a = AccountIn(list, i); a && a->GetID() == id) return a;
  return nullptr;
}

std::string PluginNameFor(CEMailAccount* account, bool receiving) {
  const CString& name = receiving ? account->receivePlugin : account->sendPlugin;
  return std::string(static_cast<const char*>(name), std::size_t(name.length()));
}

unsigned short KindFor(bool receiving) { return receiving ? kPlugInReceive : kPlugInSend; }

}  // namespace pref_accounts_page

using namespace pref_accounts_page;

// ---- the table

CEMailAccountsTable::CEMailAccountsTable(CScrollPane* pane, CPrefEMailAccountsPane* owner)
    : CDragTable(pane, pane, 10, 10, 0, 0, sizELASTIC, sizELASTIC),
      page(owner),
      accounts(std::make_unique<CObjectList>(true, false, false, false)) {
  pane->InstallPanorama(this);
  FitToEnclosure(true, true);
  new CAdornBorder(this, pane, kAccountTableBorder);  // installs itself on the pane
  SetSelectionFlags(kSelOneCell);
  SetDefaultsScale(10, kAccountRowHeight);
  SetObjectType(kKindAccount);
  accounts->SetMasterProc(CUserPrefs_emailAccountList);
  // Rows go nowhere as a stream: neither dragged nor copied.
  SetPermissions(false, false, false);
  // The table shows this list but does not own it through this call: the unique_ptr member does,
  // which is why the destructor takes the list away again.
  SetObjectList(accounts.get());

  // The items are looked up on the page, so the page must have made them before it makes the
  // table. One that is missing or of another class stays null, and the methods below test for that
  // before use.
  nameField = Item<CDialogTextFix>(kAccountNameItem);
  addressField = Item<CDialogTextFix>(kAccountAddressItem);
  signatureField = Item<CDialogTextFix>(kAccountSignatureItem);
  privateBox = Item<CCheckBox>(kAccountPrivateItem);
  pluginFlagBox = Item<CCheckBox>(kAccountPluginFlagItem);
  afterFetchBox = Item<CCheckBox>(kAccountAfterFetchItem);
  receiveViaBox = Item<CCheckBox>(kAccountReceiveViaItem);
  receivePop = Item<CBroadcastPop>(kAccountReceivePopItem);
  checkBox = Item<CCheckBox>(kAccountCheckItem);
  checkNote = Item<CView>(kAccountCheckNoteItem);
  receivePanel = Item<CPane>(kAccountReceivePanelItem);
  receiveServerField = Item<CDialogTextFix>(kAccountReceiveServerItem);
  receiveUserField = Item<CDialogTextFix>(kAccountReceiveUserItem);
  receivePasswordField = Item<CPasswordField>(kAccountReceivePasswordItem);
  leaveBox = Item<CCheckBox>(kAccountLeaveItem);
  daysField = Item<CIntegerText>(kAccountDaysItem);
  deleteBox = Item<CCheckBox>(kAccountDeleteItem);
  sendViaBox = Item<CCheckBox>(kAccountSendViaItem);
  sendPop = Item<CBroadcastPop>(kAccountSendPopItem);
  sendPanel = Item<CPane>(kAccountSendPanelItem);
  sendServerField = Item<CDialogTextFix>(kAccountSendServerItem);
  sendLoginBox = Item<CCheckBox>(kAccountSendLoginItem);
  sendUserField = Item<CDialogTextFix>(kAccountSendUserItem);
  sendPasswordField = Item<CPasswordField>(kAccountSendPasswordItem);

  // Every field starts out optional. RequireServerFields and the page's Show make some of them
  // required later, once they are on screen.
  for (CDialogTextFix* field : {nameField, addressField, signatureField, receiveServerField, receiveUserField,
                                static_cast<CDialogTextFix*>(receivePasswordField), sendServerField, sendUserField,
                                static_cast<CDialogTextFix*>(sendPasswordField)})
    RequireField(field, false);
  for (CDialogTextFix* field : {receiveServerField, receiveUserField,
                                static_cast<CDialogTextFix*>(receivePasswordField), sendServerField, sendUserField,
                                static_cast<CDialogTextFix*>(sendPasswordField)})
    if (field) field->SetGreyBordLock(true);
  for (CPane* panel : {receivePanel, sendPanel})
    if (panel) panel->AppendEnvirons(new CDip(kPanelGrey, kPanelGrey, kPanelGrey));
  BuildPluginChoicePop(receivePop, kPlugInReceive, "");
  BuildPluginChoicePop(sendPop, kPlugInSend, "");
}

// The members are destroyed before the base class's destructor runs, so the base must let go of
// the list here or it would be left pointing at a freed one.
CEMailAccountsTable::~CEMailAccountsTable() { SetObjectList(nullptr); }

// Answers null when the page lacks the item or the item is of another class than the one asked
// for.
template <class T>
T* CEMailAccountsTable::Item(short item) {
  return page ? dynamic_cast<T*>(page->FindMyViewByID(item)) : nullptr;
}

bool CEMailAccountsTable::Checked(CCheckBox* box) const { return box && box->GetValue() != 0; }

void CEMailAccountsTable::SetChecked(CCheckBox* box, bool on) {
  if (box) box->SetValue(on ? 1 : 0);
}

void CEMailAccountsTable::RepaintPanels() {
  for (CPane* panel : {receivePanel, sendPanel}) {
    if (!panel) continue;
    ResetHoles(panel->GetEnvironment());
    panel->Refresh();
  }
}

// The shown account and the password flags are dropped before the old copies are disposed of,
// since both refer to those copies by address. With nothing shown, the selection made at the end
// cannot collect the fields into an account that is gone.
void CEMailAccountsTable::Fill(CObjectList* userAccounts) {
  shown = nullptr;
  keptPasswords.clear();
  DeselectAll(false);
  accounts->DisposeItems();
  for (long i = 1; userAccounts && i <= userAccounts->GetNumItems(); ++i) {
    CEMailAccount* account = AccountIn(userAccounts, i);
    auto* copy = new CEMailAccount(*account);
    // The flags must be taken before the copy's password fields are overwritten. An account with
    // just a receiving password gets only kKeepsReceivePassword, so its sending password will not
    // be looked up later.
    unsigned char kept = 0;
    if (!copy->receivePassword.IsEmpty()) kept |= kKeepsReceivePassword;
    if (!copy->sendPassword.IsEmpty()) kept |= kKeepsSendPassword;
    copy->receivePassword = "";
    copy->sendPassword = "";
    keptPasswords[copy] = kept;
    accounts->Append(copy);
  }
  if (!accounts->IsEmpty()) SelectCell(TableCell{0, 0}, false, true);
  CheckCanClear();
}

// An account without an entry counts as keeping no stored password.
unsigned char CEMailAccountsTable::KeptPasswords(CDBObject* account) const {
  const auto found = keptPasswords.find(account);
  return found == keptPasswords.end() ? 0 : found->second;
}

// The flags are found by the table's copy, but the passwords go into another object, the account
// made from it. The user's list must still hold the old accounts at this point. A password whose
// flag is off stays as typed; one whose flag is on but whose account is no longer in the list ends
// up empty.
void CEMailAccountsTable::ResolvePasswords(CDBObject* copy, CEMailAccount* account, CObjectList* userAccounts) const {
  const unsigned char kept = KeptPasswords(copy);
  if (!kept) return;
  CEMailAccount* stored = AccountWithID(userAccounts, account->GetID());
  if (kept & kKeepsReceivePassword) account->receivePassword = stored ? stored->receivePassword : CString();
  if (kept & kKeepsSendPassword) account->sendPassword = stored ? stored->sendPassword : CString();
}

// Null when no row is selected. This follows the selection, whereas CollectData writes to the
// account last displayed; the two differ while a selection is changing.
CEMailAccount* CEMailAccountsTable::GetCurrentAccount() {
  TableCell cell{0, 0};
  if (!GetSelect(true, &cell)) return nullptr;
  return AccountIn(accounts.get(), cell.v + 1);
}

// The last account cannot be deleted. The answer is how many could go: 2 for three accounts, 0 for
// one, and -1 for an empty table.
long CEMailAccountsTable::CheckCanClear() {
  const long count = accounts->GetNumItems();
  allowClear = count > 1;
  SetEditButtonsActive(true);
  return count - 1;
}

// Shows in the popup the plug-in the account uses. With no account given, or with the box checked
// that borrows from the default account, that is the first account's plug-in. If the name cannot
// be chosen, the item the popup then shows is stored as the new choice, in the account the name
// came from, which may be the first one.
void CEMailAccountsTable::DisplayEMailPlugin(CEMailAccount* account, CBroadcastPop* popup, CCheckBox* button,
                                             bool receiving) {
  if (!popup) return;
  CEMailAccount* first = AccountIn(accounts.get(), 1);
  CEMailAccount* whose = !account || Checked(button) ? first : account;
  if (!whose) return;
  const unsigned short kind = KindFor(receiving);
  const std::string name = PluginNameFor(whose, receiving);
  if (SetPluginChoicePop(popup, kind, name.c_str()) != 0 || !popup->GetWantsClicks()) return;
  // A plug-in no longer registered: the first of its kind takes its place.
  const short chosen = popup->GetMenu()->GetHighlightSelection();
  if (chosen < 1) return;
  const std::string first_name = popup->GetMenu()->GetItemString(chosen);
  whose->SetEmailPlugin(first_name.c_str(), receiving);
  SetPluginChoicePop(popup, kind, first_name.c_str());
}

// Goes by the popup's present choice and not by the account, so the panels follow a new choice
// before it is collected. No choice counts as needing no server.
bool CEMailAccountsTable::GetServerSettingsPluginType(bool receiving) {
  PrinterPlugBlock block;
  if (!GetPluginChoicePop(receiving ? receivePop : sendPop, KindFor(receiving), &block)) return false;
  return PluginNeedsServer(block);
}

// A server field is required only while its panel shows and the page is on screen, so an empty
// field on a hidden panel or page is not demanded. The login name and password for sending are
// never made required here.
void CEMailAccountsTable::RequireServerFields() {
  const bool onScreen = page && page->ReallyVisible();
  const bool receiving = onScreen && IsVisibleItem(receivePanel);
  for (CDialogTextFix* field :
       {receiveServerField, receiveUserField, static_cast<CDialogTextFix*>(receivePasswordField)})
    RequireField(field, receiving);
  RequireField(sendServerField, onScreen && IsVisibleItem(sendPanel));
}

// Called with true when the user switched the box, and with false when the page is filled or the
// popup changed.
void CEMailAccountsTable::ShowReceiveState(bool fromSwitch) {
  const bool via = Checked(receiveViaBox);
  // The popup must show the default account's plug-in before its need for a server is asked below.
  // When the box is switched off again, the popup keeps that plug-in as the starting choice.
  if (fromSwitch && via) DisplayEMailPlugin(nullptr, receivePop, receiveViaBox, true);
  SetPaneReachable(receivePop, !via);
  const bool needs = GetServerSettingsPluginType(true);
  ShowAccountItem(receivePanel, !via && needs);
  ShowAccountItem(checkBox, !via);
  ShowAccountItem(checkNote, !via);
  RequireServerFields();
  RepaintPanels();
}

// Unlike on the receiving side, the popup may be updated last: while the default account's plug-in
// is borrowed the panel is hidden whatever the popup shows.
void CEMailAccountsTable::ShowSendState(bool fromSwitch) {
  const bool via = Checked(sendViaBox);
  SetPaneReachable(sendPop, !via);
  ShowAccountItem(sendPanel, !via && GetServerSettingsPluginType(false));
  RequireServerFields();
  if (!via) ShowLoginState();
  if (fromSwitch && via) DisplayEMailPlugin(nullptr, sendPop, sendViaBox, false);
  RepaintPanels();
}

void CEMailAccountsTable::ShowLoginState() {
  const bool login = Checked(sendLoginBox);
  LockAccountField(sendUserField, !login);
  LockAccountField(sendPasswordField, !login);
}

// The number of days and the deletion box mean something only for messages left on the server.
void CEMailAccountsTable::ShowLeaveState() {
  const bool leave = Checked(leaveBox);
  LockAccountField(daysField, !leave);
  SetPaneReachable(deleteBox, leave);
}

void CEMailAccountsTable::DisplayData() {
  CEMailAccount* account = GetCurrentAccount();
  // Set even when nothing is selected, so that a later CollectData finds no account and writes
  // nothing.
  shown = account;
  if (!account) return;
  // While this is on, the page takes the notices of the controls set below as filling and not as
  // the user's switches. It must be turned off again at the end.
  filling = true;
  const bool isDefault = account == AccountIn(accounts.get(), 1);
  SetFieldText(nameField, account->name);
  SetFieldText(addressField, account->address);
  SetFieldText(signatureField, account->signature);
  SetChecked(privateBox, account->GetAttr(kAccountPrivateFolder));
  SetChecked(pluginFlagBox, account->GetAttr(kAccountPluginFlag));
  SetChecked(afterFetchBox, account->GetAttr(kAccountAfterFetchCommand));
  // The box is the reverse of the stored attribute. It also shows unchecked for an account that
  // receives through the default one, but the first account ignores that attribute, as it has
  // nobody to borrow from.
  SetChecked(checkBox, !(account->GetAttr(kAccountNoMailCheck) ||
                         (account->GetAttr(kAccountReceiveViaDefault) && !isDefault)));

  // Emptied before the account's own values are set, because a value is set below only where it
  // applies; otherwise the last account's servers and logins would stay in the fields.
  for (CDialogTextFix* field : {receiveServerField, receiveUserField, sendServerField, sendUserField})
    SetFieldText(field, "");
  for (CPasswordField* field : {receivePasswordField, sendPasswordField})
    if (field) field->EmptyField();
  // These are also what the panel offers if the user later picks a plug-in that needs a server:
  // messages are left there, for 1 day, without deletion.
  if (daysField) daysField->SetIntValue(1);
  SetChecked(leaveBox, true);
  SetChecked(deleteBox, false);

  SetPaneReachable(receiveViaBox, !isDefault);
  SetPaneReachable(sendViaBox, !isDefault);
  SetChecked(receiveViaBox, !isDefault && account->GetAttr(kAccountReceiveViaDefault));
  SetChecked(sendViaBox, !isDefault && account->GetAttr(kAccountSendViaDefault));

  // The account shown before may have left the popups out of reach. ShowReceiveState and
  // ShowSendState take them away again below if this account borrows.
  SetPaneReachable(receivePop, true);
  SetPaneReachable(sendPop, true);
  DisplayEMailPlugin(account, receivePop, receiveViaBox, true);
  DisplayEMailPlugin(account, sendPop, sendViaBox, false);

  const unsigned char kept = KeptPasswords(account);
  // Looked up after DisplayEMailPlugin, which may just have given the account another plug-in in
  // place of one that is not registered.
  const PrinterPlugBlock* receiver = FindPluginOfKind(kPlugInReceive, PluginNameFor(account, true).c_str());
  if (!Checked(receiveViaBox) && receiver && PluginNeedsServer(*receiver)) {
    SetFieldText(receiveServerField, account->receiveServer);
    SetFieldText(receiveUserField, account->receiveUser);
    if (receivePasswordField) {
      // A stored password shows as a mask, as the copy does not hold it; one typed since the page
      // was filled is in the copy and is shown from there. CollectData tells the two apart by the
      // mask.
      if (kept & kKeepsReceivePassword)
        receivePasswordField->ShowStoredMask();
      else
        receivePasswordField->SetTextCString(account->receivePassword);
    }
    const bool leave = account->GetAttr(kAccountLeaveOnServer);
    SetChecked(leaveBox, leave);
    if (leave) {
      if (daysField) daysField->SetIntValue(account->daysOnServer);
      SetChecked(deleteBox, account->GetAttr(kAccountDeleteFromServer));
    }
  }
  const PrinterPlugBlock* sender = FindPluginOfKind(kPlugInSend, PluginNameFor(account, false).c_str());
  if (!Checked(sendViaBox) && sender && PluginNeedsServer(*sender)) {
    SetFieldText(sendServerField, account->sendServer);
    const bool login = account->GetAttr(kAccountSendAuthenticates);
    SetChecked(sendLoginBox, login);
    if (login) {
      SetFieldText(sendUserField, account->sendUser);
      if (sendPasswordField) {
        if (kept & kKeepsSendPassword)
          sendPasswordField->ShowStoredMask();
        else
          sendPasswordField->SetTextCString(account->sendPassword);
      }
    }
  } else {
    SetChecked(sendLoginBox, false);
  }
  // These run last because they read the boxes and popups set above. False is passed since the
  // popups already show the right plug-ins.
  ShowLeaveState();
  ShowReceiveState(false);
  ShowSendState(false);
  filling = false;
}

// Writes to the account last displayed, not to the selected one, and does nothing when none is
// shown. What the panels hold is taken only while they are visible.
void CEMailAccountsTable::CollectData() {
  CEMailAccount* account = shown;
  if (!account) return;
  account->name = FieldText(nameField).c_str();
  account->address = FieldText(addressField).c_str();
  account->signature = FieldText(signatureField).c_str();
  account->SetAttr(kAccountPrivateFolder, Checked(privateBox));
  account->SetAttr(kAccountPluginFlag, Checked(pluginFlagBox));
  account->SetAttr(kAccountAfterFetchCommand, Checked(afterFetchBox));
  // Receiving through the default account also turns the account's own check off, even if the box,
  // hidden by then, is still checked.
  account->SetAttr(kAccountNoMailCheck, !Checked(checkBox) || Checked(receiveViaBox));
  account->SetAttr(kAccountReceiveViaDefault, Checked(receiveViaBox));
  account->SetAttr(kAccountSendViaDefault, Checked(sendViaBox));
  CollectEMailPlugin(account, receivePop, true);
  CollectEMailPlugin(account, sendPop, false);

  // What the panels no longer show goes, stored passwords included.
  account->ClearServerInfo();
  // The flags are built anew each time. One survives only if its panel is visible and its field
  // still shows the mask; typing a new password or hiding the panel drops it.
  unsigned char kept = 0;
  if (IsVisibleItem(receivePanel)) {
    account->receiveServer = FieldText(receiveServerField).c_str();
    account->receiveUser = FieldText(receiveUserField).c_str();
    if (receivePasswordField && receivePasswordField->ShowsStoredMask())
      kept |= kKeepsReceivePassword;
    else
      account->receivePassword = FieldText(receivePasswordField).c_str();
    if (Checked(leaveBox)) {
      account->SetAttr(kAccountLeaveOnServer, true);
      // Held to what a short can take: 40000 is stored as 32767 and -3 as 0.
      if (daysField) account->daysOnServer = short(std::clamp<long>(daysField->GetIntValue(), 0, 32767));
      account->SetAttr(kAccountDeleteFromServer, Checked(deleteBox));
    } else {
      account->SetAttr(kAccountLeaveOnServer, false);
    }
  }
  if (IsVisibleItem(sendPanel)) {
    account->sendServer = FieldText(sendServerField).c_str();
    account->SetAttr(kAccountSendAuthenticates, Checked(sendLoginBox));
    // Without a login the name and password stay as ClearServerInfo left them, and no stored
    // password is kept.
    if (Checked(sendLoginBox)) {
      account->sendUser = FieldText(sendUserField).c_str();
      if (sendPasswordField && sendPasswordField->ShowsStoredMask())
        kept |= kKeepsSendPassword;
      else
        account->sendPassword = FieldText(sendPasswordField).c_str();
    }
  }
  keptPasswords[account] = kept;
  // The row's text is made from the name and address, which may just have changed.
  RefreshObjectRow(account);
}

// The order matters: the fields still belong to the old account when they are collected, and
// DisplayData needs the new selection to be in place.
void CEMailAccountsTable::SelectRect(TableRange* cells, bool extend, bool redraw) {
  CheckCanClear();
  CollectData();
  CDragTable::SelectRect(cells, extend, redraw);
  DisplayData();
}

// Empty so that a deselection arriving here leaves the row selected and the fields with an account
// to belong to.
void CEMailAccountsTable::DeselectRect(TableRange*, bool) {}

// Refuses to remove the last account. The shown pointer and the flags go before the object does,
// so that the next CollectData does not write to a deleted account.
bool CEMailAccountsTable::DoObjectClear(CDBObject* obj) {
  if (accounts->GetNumItems() < 2) return false;
  if (obj == shown) shown = nullptr;
  keptPasswords.erase(obj);
  if (!CDragTable::DoObjectClear(obj)) return false;
  CheckCanClear();
  return true;
}

// Picks the row above the given one, or the first. With three rows left, row 3 gives row 2 and row
// 0 stays row 0; the result is also held to the last row. An empty table selects nothing.
void CEMailAccountsTable::SelectAfterDelete(long row) {
  const long last = GetRowCount() - 1;
  if (last < 0) return;
  // The selection made here replaces whatever the deletion left of it.
  SelectCell(TableCell{std::min<short>(row <= 0 ? 0 : short(row - 1), last), 0}, false, true);
  ScrollToSelection();
  CheckCanClear();
}

void CEMailAccountsTable::DrawCell(TableCell cell, Rect* r) {
  CEMailAccount* account = AccountIn(accounts.get(), cell.v + 1);
  if (!account) return;
  // The address object is reused from row to row, so both its parts are set each time, lest a part
  // of the last row drawn show up here.
  workAddress.SetCompany(account->name);
  workAddress.SetDestAddress(account->address);
  if (account->name.IsEmpty() && account->address.IsEmpty())
    workAddress.SetCompany(plat::IndString(kUntitledList, kUntitledIndex).c_str());
  plat::TextFont(kRowFont);
  GUITextSize(kRowTextSize);
  // The default account's row is bold; the style is reset after drawing so that it does not carry
  // over to what is drawn next.
  plat::TextFace(cell.v == 0 ? plat::Style(plat::bold) : plat::Style(0));
  plat::MoveTo(short(r->left + kRowTextLeft), short(r->bottom - GUIScaleSize(kRowBaselineAboveBottom)));
  const CString& text = workAddress.GetCompleteString();
  plat::DrawText(std::string(static_cast<const char*>(text), std::size_t(text.length())));
  plat::TextFace(plat::Style(0));
}

// Answers false when the base class does, which NewAccount relies on to give up. The Edit menu
// follows the focus only while the page is on screen.
bool CEMailAccountsTable::BecomeGopher(bool become) {
  if (!CDragTable::BecomeGopher(become)) return false;
  if (ReallyVisible()) FollowEditMenu(become);
  return true;
}

// Hands the account to the table's list. It keeps no stored password, and its flags are entered
// before it is selected and shown. Its row is the count less 1: the third account is row 2.
void CEMailAccountsTable::AddAccount(CEMailAccount* account) {
  keptPasswords[account] = 0;
  accounts->Append(account);
  BecomeGopher(true);
  SelectCell(TableCell{accounts->GetNumItems() - 1, 0}, false, true);
  ScrollToSelection();
  CheckCanClear();
}

// Leaves the account's plug-in alone when the popup is missing, takes no clicks or has nothing
// chosen.
void CollectEMailPlugin(CEMailAccount* account, CBroadcastPop* popup, bool receiving) {
  if (!account || !popup || !popup->GetWantsClicks() || !popup->GetMenu()) return;
  const short chosen = popup->GetMenu()->GetHighlightSelection();
  if (chosen < 1) return;
  account->SetEmailPlugin(popup->GetMenu()->GetItemString(chosen).c_str(), receiving);
}

// ---- the page

CPrefEMailAccountsPane::CPrefEMailAccountsPane(CPrefWindow* window)
    : CTogglePane(window, kPrefEMailAccountsPaneItems) {
  auto* scroll = dynamic_cast<CScrollPane*>(FindMyViewByID(kAccountsTableItem));
  // The table cannot be made without its scroll pane, so a page lacking it fails here.
  if (!scroll) Failure(plat::resNotFound, 0);
  table = new CEMailAccountsTable(scroll, this);
  table->AddEditButtons(this, kEditButtonsAutoPlace | kEditButtonNew | kEditButtonDelete);
}

CPrefEMailAccountsPane::~CPrefEMailAccountsPane() {
  // The table goes before the items it fills; their notices meanwhile find no table.
  table = nullptr;
  DeleteSubviews();
}

void CPrefEMailAccountsPane::MarkChanged() {
  if (auto* window = dynamic_cast<CToggleWind*>(GetWindow())) window->SetChanged(true);
}

void CPrefEMailAccountsPane::DisplayData() {
  if (!gUserPrefs || !table) return;
  // The result is not used: the call is made for its effect on the user's accounts, and so it
  // comes before they are copied into the table.
  gUserPrefs->GetDefaultEMailAccount();
  table->Fill(gUserPrefs->GetEMailAccountList());
}

// The fields of the shown account are collected first, as edits since the last change of selection
// are not yet in its copy.
void CPrefEMailAccountsPane::CollectData() {
  if (!gUserPrefs || !table) return;
  table->CollectData();
  CObjectList* user = gUserPrefs->GetEMailAccountList();
  CObjectList* copies = table->GetAccounts();
  // Made whole before the user's list changes: the stored passwords the
  // copies keep are read from it.
  std::vector<CEMailAccount*> fresh;
  for (long i = 1; i <= copies->GetNumItems(); ++i) {
    auto* account = new CEMailAccount(*AccountIn(copies, i));
    // The copy in the table is the key of what it keeps.
    CEMailAccount* copy = AccountIn(copies, i);
    // Passwords typed on the page are set here; ResolvePasswords then replaces just those flagged
    // as stored.
    account->receivePassword = copy->receivePassword;
    account->sendPassword = copy->sendPassword;
    fresh.push_back(account);
    table->ResolvePasswords(copy, account, user);
  }
  // The old accounts end here, so a pointer to one taken earlier must not be used afterwards; the
  // new list holds other objects in the table's order.
  user->DisposeItems();
  for (CEMailAccount* account : fresh) user->Append(account);
  if (user->IsEmpty()) gUserPrefs->GetDefaultEMailAccount();
  // The account menu is rebuilt only if a mail centre already exists; collecting the page does not
  // create one.
  if (CMailCentre::GetExisting()) RebuildAccountMenu();
}

// Keeps the panels in step with the boxes and popups. While the table fills the fields, or once it
// is gone, that is skipped, but the notice still goes on to the base class.
void CPrefEMailAccountsPane::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (table && !table->IsFilling()) {
    auto is = [this, provider](short item) { return provider == static_cast<CCollaborator*>(FindMyViewByID(item)); };
    if (reason == kControlValueChanged) {
      if (is(kAccountLeaveItem))
        table->ShowLeaveState();
      else if (is(kAccountReceiveViaItem))
        table->ShowReceiveState(true);
      else if (is(kAccountSendViaItem))
        table->ShowSendState(true);
      else if (is(kAccountSendLoginItem))
        table->ShowLoginState();
    } else if (reason == kPopupChanged) {
      // False is passed because the popup already shows what the user chose; only the panels need
      // to follow it.
      if (is(kAccountReceivePopItem))
        table->ShowReceiveState(false);
      else if (is(kAccountSendPopItem))
        table->ShowSendState(false);
    }
  }
  CTogglePane::ProviderChanged(provider, reason, info);
}

void CPrefEMailAccountsPane::DoCommand(long command) {
  if (command == kCmdNewObject && table) {
    NewAccount();
    return;
  }
  if (command == kCmdAccountCheckActions && table) {
    CheckActions();
    return;
  }
  CTogglePane::DoCommand(command);
}

void CPrefEMailAccountsPane::NewAccount() {
  // If the table cannot take the focus, no account is made.
  if (!gUserPrefs || !table->BecomeGopher(true)) return;
  table->CollectData();
  CEMailAccount* account = gUserPrefs->GetNewEMailAccount();
  account->name = plat::IndString(kUntitledList, kUntitledIndex).c_str();
  table->AddAccount(account);
  MarkChanged();
}

// Works on the selected account. Both actions ask for a second confirmation, and declining it
// leaves everything as it was.
void CPrefEMailAccountsPane::CheckActions() {
  CEMailAccount* account = table->GetCurrentAccount();
  if (!account) return;
  std::string message = plat::IndString(kAccountCheckMessages, kAskCheckAction);
  message = ReplaceParam(message, plat::IndString(kButtonTitles, kFetchNowTitle), 0);
  message = ReplaceParam(message, plat::IndString(kButtonTitles, kFetchAllAgainTitle), 1);
  Str255 text;
  // A Str255 holds at most 255 bytes after its length byte, so a longer message is cut.
  plat::SetPString(text, plat::Utf8Cut(message, 255));
  const long answer = Choose2Dialog(text, kFetchNowTitle, kCancelTitle, kFetchAllAgainTitle);
  if (answer == cmdCancel) {
    if (!ConfirmDialogString(kAccountCheckMessages, kAskFetchAllAgain, 0, 0, 0)) return;
    // Set on the table's copy, so it reaches the user's account only when the page is collected;
    // hence the page is marked as changed.
    account->SetAttr(kAccountPluginState, true);
    MarkChanged();
    return;
  }
  if (answer != cmdChoose2Other || PrintPlugins().empty()) return;
  if (!ConfirmDialogString(kAccountCheckMessages, kAskFetchNow, 0, 0, 0)) return;
  // Brings the fields into the copy first, so that the fetch uses what the page shows now.
  table->CollectData();
  // The fetch runs whatever becomes of the window, as the account is now,
  // with the passwords its login needs.
  CEMailAccount fetched(*account);
  // The flags are looked up by the table's copy, while the passwords go into the local account
  // alone and not back into the table.
  table->ResolvePasswords(account, &fetched, gUserPrefs ? gUserPrefs->GetEMailAccountList() : nullptr);
  CMailCentre::GetMailCentre()->GetEMailsFromPlugin(&fetched, true, false);
}

void CPrefEMailAccountsPane::UpdateMenus() {
  CTogglePane::UpdateMenus();
  if (!gBartender || !table) return;
  // Walks outward from the view that has the focus. The command for a new account is enabled only
  // when the table is met on the way; a focus outside it, or none, leaves the menus as the base
  // class set them.
  for (auto* view = dynamic_cast<CView*>(gGopher); view; view = view->GetEnclosure()) {
    if (view != table) continue;
    if (auto* named = dynamic_cast<CBartenderQ*>(gBartender)) named->SetEditObjectType(kKindAccount, 1, false);
    gBartender->EnableCmd(kCmdNewObject);
    return;
  }
}

void CPrefEMailAccountsPane::Show() {
  CTogglePane::Show();
  if (auto* address = dynamic_cast<CDialogTextFix*>(FindMyViewByID(kAccountAddressItem)))
    address->SetConstraints(true, CDialogText::kNoLimit);
  // Asked again here because the page may have been filled while off screen, when
  // RequireServerFields makes no field required.
  if (table) table->RequireServerFields();
}
