#pragma once
// What the properties file needs of objects whose classes belong to higher
// layers: each user's preferences (record "uPrf", the preferences layer) and
// the custom contact property definitions (records "cPrp", the contacts
// layer). Those layers implement these classes and register their makers at
// start-up; until a maker is registered the file keeps no such objects.

#include <functional>

#include "store/objects/CDBResObject.h"

constexpr unsigned short kTagUserPrefs = 16965;
constexpr OSType kRecUserPrefs = FourCC("uPrf");
constexpr unsigned short kTagCustProp = 86;
constexpr OSType kRecCustProp = FourCC("cPrp");

// One user's preferences; record id the user's number.
class CUserPrefsBase : public CDBResObject {
 public:
  CUserPrefsBase() : CDBResObject(kTagUserPrefs, FourCC("nada"), kRecUserPrefs, false, false) {}
  // The user's name: the sender's name of to-dos and the name a user is
  // refreshed with.
  virtual CString GetUserName() = 0;
  // Whether every bit of `mask` is set in attribute word `word`.
  virtual bool GetPrefAttr(unsigned char word, unsigned long mask) = 0;
};

class CCustPropValueBase;

// One custom contact property definition. Its code is its string id, unique
// among the live definitions (not marked deleted).
class CCustPropBase : public CDBResObject {
 public:
  CCustPropBase() : CDBResObject(kTagCustProp, FourCC("crpP"), kRecCustProp, true, true) {}
  // 1 yes/no, 2 number, 3 date and time, 4 text.
  virtual short GetPropType() = 0;
  virtual void SetPropType(short type) = 0;
  // Person level, else company level.
  virtual bool IsPersonLevel() = 0;
  virtual void SetPersonLevel(bool person) = 0;
  // The choices of a text definition, one a line, when it has limits.
  virtual bool HasLimits() = 0;
  virtual void SetHasLimits(bool on) = 0;
  virtual CString GetTextLimits() = 0;
  virtual void SetTextLimits(const char* text) = 0;
  virtual void SetDefaultNumber(bool has, double number) = 0;
  // Whether every one of the attribute bits (1, 2) is set.
  virtual bool GetPropAttr(unsigned long bits) = 0;
  // Takes over the definition data a value carries (code, level, type).
  virtual void BorrowPropData(CCustPropValueBase* value) = 0;
  virtual CString GetTypeName() = 0;
};

using UserPrefsMaker = std::function<CUserPrefsBase*()>;
using CustPropMaker = std::function<CCustPropBase*()>;
void SetUserPrefsMaker(UserPrefsMaker maker);
void SetCustPropMaker(CustPropMaker maker);
// Null when no layer has registered a maker.
CUserPrefsBase* MakeUserPrefs();
CCustPropBase* MakeCustProp();
