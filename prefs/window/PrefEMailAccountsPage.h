#pragma once
// The e-mail accounts page of the preferences window: a table of copies of
// the user's accounts (the first is the default account, which the others
// may receive or send through) beside the selected account's name, address,
// signature, switches and mail plug-ins with the server settings a plug-in
// needs. OK replaces the user's accounts by the copies in table order.
//
// Passwords stay in the user's own password store: the copies carry none.
// A stored password shows as the password field's fixed mask; left so, OK
// keeps it; typed over, the typed one replaces it; where the account no
// longer uses the server (its panel hidden, or the send login off) it goes.

#include <map>
#include <memory>

#include "mail/records/CEMailAddress.h"
#include "ui/tables/CDragTable.h"
#include "ui/text/CTogglePane.h"

class CBroadcastPop;
class CCheckBox;
class CDialogTextFix;
class CEMailAccount;
class CIntegerText;
class CObjectList;
class CPane;
class CPasswordField;
class CPrefEMailAccountsPane;
class CPrefWindow;
class CScrollPane;

constexpr short kPrefEMailAccountsPaneItems = 1217;

// The page's items.
enum : short {
  kAccountsTableItem = 1,
  kAccountNameItem = 2,
  kAccountAddressItem = 3,
  kAccountSignatureItem = 4,
  kAccountPrivateItem = 5,
  kAccountPluginFlagItem = 6,
  kAccountAfterFetchItem = 7,
  kAccountReceiveViaItem = 8,
  kAccountReceivePopItem = 9,
  kAccountCheckItem = 10,
  kAccountCheckNoteItem = 11,
  kAccountReceivePanelItem = 12,
  kAccountReceiveServerItem = 13,
  kAccountReceiveUserItem = 14,
  kAccountReceivePasswordItem = 15,
  kAccountLeaveItem = 16,
  kAccountDaysItem = 17,
  kAccountDeleteItem = 18,
  kAccountSendViaItem = 19,
  kAccountSendPopItem = 20,
  kAccountSendPanelItem = 21,
  kAccountSendServerItem = 22,
  kAccountSendLoginItem = 23,
  kAccountSendUserItem = 24,
  kAccountSendPasswordItem = 25,
};

// The account check actions and their texts.
constexpr long kCmdAccountCheckActions = 2373;
constexpr short kAccountCheckMessages = 2152;
constexpr short kAskFetchNow = 8;
constexpr short kAskFetchAllAgain = 9;
constexpr short kAskCheckAction = 10;
constexpr short kFetchNowTitle = 142;
constexpr short kFetchAllAgainTitle = 143;
// The Edit menu's kind of object (list 2015).
constexpr short kKindAccount = 46;

class CEMailAccountsTable : public CDragTable {
 public:
  // Which stored passwords an account keeps (bits).
  enum : unsigned char { kKeepsReceivePassword = 1, kKeepsSendPassword = 2 };

  CEMailAccountsTable(CScrollPane* pane, CPrefEMailAccountsPane* page);
  ~CEMailAccountsTable() override;

  void SelectRect(TableRange* cells, bool extend, bool redraw) override;
  // A row stays selected until another is chosen.
  void DeselectRect(TableRange* cells, bool redraw) override;
  bool DoObjectClear(CDBObject* obj) override;
  void SelectAfterDelete(long row) override;
  void DrawCell(TableCell cell, Rect* r) override;
  bool BecomeGopher(bool become) override;

  // Copies of the user's accounts, without passwords, the first selected.
  void Fill(CObjectList* userAccounts);
  // The selected account into the page's items, and back.
  void DisplayData();
  void CollectData();
  CEMailAccount* GetCurrentAccount();
  void DisplayEMailPlugin(CEMailAccount* account, CBroadcastPop* popup, CCheckBox* button, bool receiving);
  // Whether the plug-in chosen in the receive (or send) popup needs server settings.
  bool GetServerSettingsPluginType(bool receiving);
  // The delete permission follows the count; answers the count minus 1.
  long CheckCanClear();
  // Appends a copy of the account, selects it and shows it.
  void AddAccount(CEMailAccount* account);

  CObjectList* GetAccounts() const { return accounts.get(); }
  unsigned char KeptPasswords(CDBObject* account) const;
  // Gives `account` the passwords the table's `copy` stands for: the stored
  // ones it keeps, from `userAccounts`; the typed ones are the copy's own.
  void ResolvePasswords(CDBObject* copy, CEMailAccount* account, CObjectList* userAccounts) const;

  // The panels and popups follow the switches (the page's notices).
  void ShowReceiveState(bool fromSwitch);
  void ShowSendState(bool fromSwitch);
  void ShowLoginState();
  void ShowLeaveState();
  void RequireServerFields();
  bool IsFilling() const { return filling; }

 private:
  template <class T>
  T* Item(short item);
  bool Checked(CCheckBox* box) const;
  void SetChecked(CCheckBox* box, bool on);
  void RepaintPanels();

  CPrefEMailAccountsPane* page;  // not owned
  std::unique_ptr<CObjectList> accounts;
  std::map<CDBObject*, unsigned char> keptPasswords;
  CEMailAddress workAddress;
  CEMailAccount* shown = nullptr;  // whose values the items hold
  bool filling = false;

  CDialogTextFix* nameField = nullptr;
  CDialogTextFix* addressField = nullptr;
  CDialogTextFix* signatureField = nullptr;
  CCheckBox* privateBox = nullptr;
  CCheckBox* pluginFlagBox = nullptr;
  CCheckBox* afterFetchBox = nullptr;
  CCheckBox* receiveViaBox = nullptr;
  CBroadcastPop* receivePop = nullptr;
  CCheckBox* checkBox = nullptr;
  CView* checkNote = nullptr;
  CPane* receivePanel = nullptr;
  CDialogTextFix* receiveServerField = nullptr;
  CDialogTextFix* receiveUserField = nullptr;
  CPasswordField* receivePasswordField = nullptr;
  CCheckBox* leaveBox = nullptr;
  CIntegerText* daysField = nullptr;
  CCheckBox* deleteBox = nullptr;
  CCheckBox* sendViaBox = nullptr;
  CBroadcastPop* sendPop = nullptr;
  CPane* sendPanel = nullptr;
  CDialogTextFix* sendServerField = nullptr;
  CCheckBox* sendLoginBox = nullptr;
  CDialogTextFix* sendUserField = nullptr;
  CPasswordField* sendPasswordField = nullptr;
};

// Sets the account's receive (or send) plug-in to the popup's choice when
// the popup takes clicks.
void CollectEMailPlugin(CEMailAccount* account, CBroadcastPop* popup, bool receiving);

class CPrefEMailAccountsPane : public CTogglePane {
 public:
  explicit CPrefEMailAccountsPane(CPrefWindow* window);
  ~CPrefEMailAccountsPane() override;

  void DisplayData() override;
  void CollectData() override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void DoCommand(long command) override;
  void UpdateMenus() override;
  void Show() override;

  CEMailAccountsTable* GetTable() const { return table; }
  void MarkChanged();

 private:
  void NewAccount();
  void CheckActions();

  CEMailAccountsTable* table = nullptr;  // a subview
};
