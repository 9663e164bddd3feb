#pragma once
// One user of the office, a record "pSer" of the properties file. Users are
// identified by their number, the salesperson number other records store.
// Numbers from 4,000,000,000 up are names-only users: people known only by
// name, who log in nowhere and have no rights of their own.
//
// The password is kept only as a hash (util/text/Passwords); CheckPassword
// is the one place a typed password is compared.

#include "platform/types.h"
#include "store/objects/CDBResObject.h"

class CPropsUserList;

class CUser : public CDBResObject {
 public:
  // An empty user of `owner` (not owned, may be null), with attribute bits 1
  // or 0 as asked.
  CUser(CPropsUserList* owner, unsigned char defaultAttr);
  CUser(CPropsUserList* owner, unsigned long number);
  CUser(const CUser& other) = default;
  ~CUser() override = default;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CUser* Copy() override;

  // Empties the rectangle, the reserved fields, the time and the number; the
  // attribute bits become 1 or 0.
  void CUserX(unsigned char defaultAttr);

  // Stream version 80: the record part, u32 number, rectangle, i32 reserved,
  // login name, password, time, u8 attributes, u8 reserved. Older versions
  // are read as documents/FORMATS.md gives them.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  // Login names are kept in lower case. An empty one becomes "u_" and the
  // number, and stays so.
  void SetUsername(const char* text);
  const CString& GetUsername();

  // Stores a hash of the text as typed; the empty text clears the password.
  void SetPassword(const char* text);
  [[nodiscard]] bool HasPassword() const { return !password.IsEmpty(); }
  // Whether the typed text is the user's password. A password an older
  // version kept in the clear is replaced by the typed text's hash once it
  // has been accepted, and the user is saved through its owner.
  [[nodiscard]] bool CheckPassword(const char* typed);
  // Replaces a password an older version kept in the clear by a hash that
  // checks the same (of the lower-cased text); answers whether it did.
  // Writing the user does it first.
  bool HashLegacyPassword();
  // The stored form, for the record's bytes and their tests only.
  const CString& GetStoredPassword() const { return password; }

  [[nodiscard]] bool GetAttr(unsigned char bits) const { return (attr & bits) != 0; }
  void SetAttr(unsigned char bits, unsigned char on);

  unsigned long GetUserNum() const { return userNum; }
  void SetUserNum(unsigned long number) { userNum = number; }
  const Rect& GetWindowRect() const { return windowRect; }
  void SetWindowRect(const Rect& r) { windowRect = r; }
  long long GetRefreshTime() const { return refreshTime; }
  void SetRefreshTime(long long t) { refreshTime = t; }
  CPropsUserList* GetOwner() const { return owner; }
  void SetOwner(CPropsUserList* o) { owner = o; }

  // Empties name, login name, password, rectangle, reserved value and time.
  void ClearSlot();

 private:
  CString username;
  CString password;
  CPropsUserList* owner = nullptr;  // not owned
  unsigned long userNum = 0;
  Rect windowRect;
  long reserved = 0;
  long long refreshTime = 0;
  unsigned char reservedByte = 0;
  unsigned char attr = kUserAttrDefaultValue;

  static constexpr unsigned char kUserAttrDefaultValue = 1;
};
