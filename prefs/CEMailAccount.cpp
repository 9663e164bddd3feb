/*
 * Stores and loads an account in a stream, and finds the account and plug-in that carry its mail.
 * StoreDB and LoadDB walk the same sequence of fields, so a change to one needs the same change to
 * the other. GetEmailPlugin works in two steps: GetSourceAccount picks this account or the user's
 * default one, and that account's plug-in name is then looked up for the direction asked.
 */
#include "prefs/CEMailAccount.h"

#include "platform/text/Utf8.h"
#include "prefs/CUserPrefs.h"
#include "prefs/PluginChoicePop.h"
#include "store/stream/CDBStream.h"

void CEMailAccount::StoreDB(CDBStream* stream) {
  CDBObject::StoreDB(stream);
  stream->StoreCString(address);
  stream->StoreCString(name);
  stream->StoreCString(signature);
  stream->StoreLong(id);
  stream->StoreShort(attributes);
  stream->StoreCString(receivePlugin);
  stream->StoreCString(receiveServer);
  stream->StoreCString(receiveUser);
  stream->StoreCString(receivePassword);
  stream->StoreShort(daysOnServer);
  stream->StoreCString(sendPlugin);
  stream->StoreCString(sendServer);
  stream->StoreCString(sendUser);
  stream->StoreCString(sendPassword);
}

void CEMailAccount::LoadDB(CDBStream* stream) {
  // Read whole before anything changes, so a failure leaves the account.
  CEMailAccount read;
  // Qualified, so that the base's own load runs; a plain read.LoadDB would enter this override
  // again without end.
  read.CDBObject::LoadDB(stream);
  stream->LoadCString(read.address);
  stream->LoadCString(read.name);
  stream->LoadCString(read.signature);
  // Version 77 takes this branch, 78 the other. Attributes 12 become 44 here. The servers, users
  // and passwords stay empty in the temporary, so the assignments below blank the account's.
  if (stream->GetVersionNum() < kFirstFullAccountVersion) {
    read.attributes = short(attributes | kAccountNoMailCheck);
    read.receivePlugin = receivePlugin;
    read.sendPlugin = sendPlugin;
    read.daysOnServer = daysOnServer;
    // The user's record gives it an id among its accounts.
    read.id = 0;
  } else {
    stream->LoadLong(&read.id);
    stream->LoadShort(&read.attributes);
    stream->LoadCString(read.receivePlugin);
    stream->LoadCString(read.receiveServer);
    stream->LoadCString(read.receiveUser);
    stream->LoadCString(read.receivePassword);
    stream->LoadShort(&read.daysOnServer);
    stream->LoadCString(read.sendPlugin);
    stream->LoadCString(read.sendServer);
    stream->LoadCString(read.sendUser);
    stream->LoadCString(read.sendPassword);
  }
  address = read.address;
  name = read.name;
  signature = read.signature;
  receivePlugin = read.receivePlugin;
  sendPlugin = read.sendPlugin;
  attributes = read.attributes;
  receiveServer = read.receiveServer;
  receiveUser = read.receiveUser;
  receivePassword = read.receivePassword;
  daysOnServer = read.daysOnServer;
  sendServer = read.sendServer;
  sendUser = read.sendUser;
  sendPassword = read.sendPassword;
  id = read.id;
}

void CEMailAccount::ClearServerInfo() {
  SetAttr(kAccountSendAuthenticates, false);
  receiveServer = receiveUser = receivePassword = "";
  sendServer = sendUser = sendPassword = "";
}

void CEMailAccount::GetMenuItemText(unsigned char* text) const {
  plat::SetPString(text, name.IsEmpty() ? std::string_view(" ") : std::string_view(static_cast<const char*>(name)));
}

CDBObject* CUserPrefs_emailAccountList(unsigned short tag, long) {
  return tag == kTagEMailAccount ? new CEMailAccount : nullptr;
}

// The default account is followed one step: its own bits 4 and 8 are not looked at, so a default
// account that has them set is its own source. Without a user record or a default account, this
// one is the source.
CEMailAccount* CEMailAccount::GetSourceAccount(bool receive) {
  if (!GetAttr(receive ? kAccountReceiveViaDefault : kAccountSendViaDefault) || !gUserPrefs) return this;
  CEMailAccount* source = gUserPrefs->GetDefaultEMailAccount();
  return source ? source : this;
}

// A null block just asks whether the plug-in is registered. On false the block is left as it was.
bool CEMailAccount::GetEmailPlugin(PrinterPlugBlock* block, bool receive) {
  const CEMailAccount* source = GetSourceAccount(receive);
  const PrinterPlugBlock* found =
      FindPluginOfKind(receive ? kPlugInReceive : kPlugInSend, source->GetEmailPluginName(receive));
  if (!found) return false;
  if (block) *block = *found;
  return true;
}
