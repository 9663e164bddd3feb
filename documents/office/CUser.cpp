#include "documents/office/CUser.h"

#include <string>

#include "framework/core/CException.h"
#include "documents/office/CPropsUserList.h"
#include "documents/office/PropsIds.h"
#include "store/stream/CDBStream.h"
#include "util/text/Passwords.h"

namespace {
// From this version a user record has its name in the record part and a
// login name; from 70 a password, a time and attributes; from 72 the
// reserved byte.
constexpr long kUserLoginVersion = 75;
constexpr long kUserPasswordVersion = 70;
constexpr long kUserReservedByteVersion = 72;
}  // namespace

CUser::CUser(CPropsUserList* anOwner, unsigned char defaultAttr)
    : CDBResObject(kTagUser, kAEClassNone, kRecUser, false, true), owner(anOwner) {
  CUserX(defaultAttr);
}

CUser::CUser(CPropsUserList* anOwner, unsigned long number) : CUser(anOwner, static_cast<unsigned char>(true)) {
  userNum = number;
}

void* CUser::GetBasedOn(short classId) { return classId == kClassCUser ? this : CDBResObject::GetBasedOn(classId); }

CUser* CUser::Copy() { return new CUser(*this); }

void CUser::CUserX(unsigned char defaultAttr) {
  windowRect = Rect{};
  reserved = 0;
  reservedByte = 0;
  refreshTime = 0;
  userNum = 0;
  attr = defaultAttr ? kUserAttrDefault : 0;
}

void CUser::StoreDB(CDBStream* stream) {
  // A password an older version kept in the clear is never written so
  // again, whichever path writes the user.
  HashLegacyPassword();
  CDBResObject::StoreDB(stream);
  stream->StoreUnsignedLong(userNum);
  stream->StoreRect(&windowRect);
  stream->StoreLong(reserved);
  stream->StoreCString(username);
  stream->StoreCString(password);
  stream->StoreTime(refreshTime);
  stream->StoreChar(attr);
  stream->StoreChar(reservedByte);
}

void CUser::LoadDB(CDBStream* stream) {
  const long version = stream->GetVersionNum();
  if (version >= kUserLoginVersion) {
    CDBResObject::LoadDB(stream);
  } else {
    // The record part of these versions has no name; it follows the
    // reserved value instead.
    std::unique_ptr<CString> keptName = std::move(name);
    try {
      CDBResObject::LoadDB(stream);
    } catch (...) {
      name = std::move(keptName);
      throw;
    }
    name = std::move(keptName);
  }
  stream->LoadUnsignedLong(&userNum);
  stream->LoadRect(&windowRect);
  stream->LoadLong(&reserved);
  if (version >= kUserLoginVersion) {
    stream->LoadCString(username);
    stream->LoadCString(password);
    stream->LoadTime(&refreshTime);
    stream->LoadChar(&attr);
    stream->LoadChar(&reservedByte);
  } else {
    stream->LoadCString(*name);
    if (version >= kUserPasswordVersion) {
      stream->LoadCString(password);
      stream->LoadTime(&refreshTime);
      stream->LoadChar(&attr);
      if (version >= kUserReservedByteVersion) stream->LoadChar(&reservedByte);
    }
  }
  if (owner && userNum != 0 && userNum == owner->GetLocalUser()) owner->SetPropsWindowRect(windowRect);
}

void CUser::SetUsername(const char* text) { username = LowerCaseText(text); }

const CString& CUser::GetUsername() {
  if (username.IsEmpty()) username = CString(("u_" + std::to_string(userNum)).c_str());
  return username;
}

void CUser::SetPassword(const char* text) { password = HashPassword(text); }

bool CUser::HashLegacyPassword() {
  if (password.IsEmpty() || IsPasswordHash(password)) return false;
  password = ::HashLegacyPassword(password);
  return true;
}

bool CUser::CheckPassword(const char* typed) {
  switch (::CheckPassword(password, typed)) {
    case PasswordResult::refused:
      return false;
    case PasswordResult::accepted:
      return true;
    case PasswordResult::acceptedLegacy:
      break;
  }
  password = HashPassword(typed);
  SetResState(kResStateChanged, true);
  try {
    if (owner) owner->UserChanged(this);
  } catch (const CException&) {
    // The login stands; the hash stays marked changed for the next save.
  }
  return true;
}

void CUser::SetAttr(unsigned char bits, unsigned char on) {
  if (on) attr |= bits;
  else attr &= static_cast<unsigned char>(~bits);
}

void CUser::ClearSlot() {
  if (name) *name = "";
  username = "";
  password = "";
  windowRect = Rect{};
  reserved = 0;
  refreshTime = 0;
}
