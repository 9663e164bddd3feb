#pragma once
// Numbers of the properties file's users and privileges: class tags, record
// types and ids, run-time class ids and the strings they show.

#include "platform/types.h"

// Run-time class ids, answered by GetBasedOn; never stored.
enum : short {
  kClassCUser = 4100,
  kClassCPrivList = 4101,
  kClassCFilePrivUsers = 4102,
  kClassCLabelColour = 4103,
};

constexpr unsigned short kTagUser = 16721;
constexpr unsigned short kTagPrivList = 16716;
constexpr unsigned short kTagLabelColour = 16984;
constexpr OSType kRecUser = FourCC("pSer");
constexpr OSType kRecPrivileges = FourCC("uPrv");
constexpr OSType kAEClassNone = FourCC("nada");
constexpr long kFunctionPrivsID = 1;  // "uPrv" 1, in the properties file
constexpr long kFilePrivsID = 2;      // "uPrv" 2, in each shared data file

// The notice the properties file sends when its custom property
// definitions change, and the editing kind of those definitions.
constexpr long kReasonPropsChanged = 2051;
constexpr short kPropertyKind = 24;

// Names-only users (people known by name alone) are numbered from here up.
constexpr unsigned long kFirstNamesOnlyUser = 4000000000UL;

// Rights: a byte of bits.
constexpr unsigned char kRightSee = 1;
constexpr unsigned char kRightChange = 2;
constexpr unsigned char kRightDelete = 4;
constexpr unsigned char kRightsAll = 7;

// User attribute bits. 1 is what older files give every user; 0x80 marks the
// office's administrator, who alone edits rights.
constexpr unsigned char kUserAttrDefault = 1;
constexpr unsigned char kUserAttrAdministrator = 0x80;

// Strings.
constexpr short kPropsMessages = 2073;  // 40 the unknown user's name, 88 "cannot ^0 ^1"
constexpr short kNoUserNameIndex = 40;
constexpr short kCantDoIndex = 88;
constexpr short kPrivNames = 2078;
constexpr short kCanDoTexts = 2079;  // 1 see, 2 change, 3 delete
