#pragma once
// One e-mail account of a user: the sender's address and name, the
// signature, the mail plug-ins that receive and send its mail with the
// servers they use, and switches. A user's accounts are a list of the
// user's preference record; the first is the user's default account.

#include "store/objects/CDBObject.h"

struct PrinterPlugBlock;

constexpr unsigned short kTagEMailAccount = 16962;
// Stream versions before this hold only the address, name and signature.
constexpr long kFirstFullAccountVersion = 78;

// Attribute bits.
enum : short {
  kAccountPluginFlag = 1,
  kAccountAfterFetchCommand = 2,
  kAccountReceiveViaDefault = 4,
  kAccountSendViaDefault = 8,
  kAccountSendAuthenticates = 16,
  kAccountNoMailCheck = 32,
  kAccountPluginState = 64,
  kAccountLeaveOnServer = 128,
  kAccountDeleteFromServer = 256,
  kAccountPrivateFolder = 512,
};

inline constexpr const char* kDefaultReceivePlugin = "Vendiquill POP";
inline constexpr const char* kDefaultSendPlugin = "Vendiquill SMTP";

class CEMailAccount : public CDBObject {
 public:
  CEMailAccount() : CDBObject(kTagEMailAccount) {}
  CEMailAccount(const CEMailAccount&) = default;
  [[nodiscard]] CDBObject* Copy() override { return new CEMailAccount(*this); }

  // The stored form: the fields in their stored order (prefs/FORMATS.md).
  void StoreDB(CDBStream* stream) override;
  // Before version 78: bit 32 added and id 0, for the user's record to give
  // it one (CUserPrefs::GetNextEMailAccountID).
  void LoadDB(CDBStream* stream) override;

  long GetID() const { return id; }
  void SetID(long newID) { id = newID; }
  // Whether any of the bits is set.
  bool GetAttr(short bits) const { return (attributes & bits) != 0; }
  void SetAttr(short bits, unsigned char on) { attributes = short(on ? (attributes | bits) : (attributes & ~bits)); }
  void SetEmailPlugin(const char* name, unsigned char receive) { (receive ? receivePlugin : sendPlugin) = name; }
  // The name of the plug-in that receives (or sends) this account's mail.
  const CString& GetEmailPluginName(bool receive) const { return receive ? receivePlugin : sendPlugin; }
  // The account whose plug-in and servers receive (or send) this one's
  // mail: the user's default account when this one goes through it
  // (attribute 4 receiving, 8 sending), else this one.
  CEMailAccount* GetSourceAccount(bool receive);
  // A copy of the registration of the plug-in that receives (or sends) the
  // source account's mail; false when no plug-in of that kind and name is
  // registered.
  bool GetEmailPlugin(PrinterPlugBlock* block, bool receive);
  // Clears bit 16 and empties both servers, user names and passwords.
  void ClearServerInfo();
  // The name as a menu item's text: a single blank when it is empty.
  void GetMenuItemText(unsigned char* text) const;

  CString address, name, signature;
  CString receivePlugin = kDefaultReceivePlugin;
  CString sendPlugin = kDefaultSendPlugin;
  short attributes = kAccountReceiveViaDefault | kAccountSendViaDefault;
  CString receiveServer, receiveUser, receivePassword;
  short daysOnServer = 1;
  CString sendServer, sendUser, sendPassword;
  long id = 0;
};

// The user record's list factory of accounts.
CDBObject* CUserPrefs_emailAccountList(unsigned short tag, long masterData);
