#pragma once
// Numbers the file links and hot links share: run-time class ids, class
// tags, the string lists they speak from and the icons they draw.

#include "framework/core/Toolbox.h"

enum : short {
  kClassCHotLink = 4600,
  kClassCFileBaseHotLink = 4601,
  kClassCFileHotLink = 4602,
  kClassCFileExternalHotLink = 4603,
  kClassCCustBitHotLink = 4604,
  kClassCQuoteHotLink = 4605,
  kClassCMemoHotLink = 4606,
  kClassCDocHotLink = 4607,
  kClassCAddressHotLink = 4608,
  kClassCEMailHotLink = 4609,
  kClassCDialHotLink = 4610,
};

constexpr unsigned short kTagCFileLink = 71;
constexpr unsigned short kTagCHotLink = 74;
constexpr unsigned short kTagCFileHotLink = 75;
constexpr unsigned short kTagCQuoteHotLink = 76;
constexpr unsigned short kTagCMemoHotLink = 78;
constexpr unsigned short kTagCDialHotLink = 104;
constexpr unsigned short kTagCAddressHotLink = 109;
constexpr unsigned short kTagCDocHotLink = 16712;
constexpr unsigned short kTagCEMailHotLink = 16725;
constexpr unsigned short kTagCFileExternalHotLink = 16727;
constexpr unsigned short kTagCCustPropHotLink = 16983;

// The clip type of linked documents dragged between windows (the file
// links' own is the drag machinery's "FLnk").
constexpr OSType kClipTypeDocHotLinks = FourCC("HotC");

// String lists.
constexpr short kAlertList = 2002;
constexpr short kLinkTextList = 2007;
constexpr short kWaitList = 2010;
constexpr short kLinkAlertList = 2057;
constexpr short kStageTextList = 2073;

// Entries of those lists.
constexpr short kAlertCannotOpenHere = 13;  // 2002: ^0 cannot be handed to an application here
constexpr short kAlertNoApplication = 14;   // 2002: no application opens ^0
constexpr short kAlertChooseFile = 44;      // 2002: several files named ^0
constexpr short kAlertFileNotFound = 72;    // 2002: the linked file was not found, then the reason
constexpr short kAlertWillNotRun = 84;      // 2002: ^0 is a program and links never run programs
constexpr short kTextUnknown = 19;          // 2007: no name known
constexpr short kTextApplication = 20;      // 2007: the file is itself an application
constexpr short kTextDefaultApp = 21;       // 2007: ^0 as the link's default application
constexpr short kWaitSearching = 21;        // 2010: looking for a moved file
constexpr short kLinkAlertQuoteGone = 1;    // 2057
constexpr short kLinkAlertRecordGone = 2;   // 2057
constexpr short kLinkAlertMailGone = 30;    // 2057
constexpr short kStageText = 51;            // 2073: stage ^0

constexpr short kGenericDocIcon = 1012;

// The program's own creator and the codes the openers test.
constexpr OSType kOwnCreator = FourCC("vCus");
constexpr OSType kDefaultAppCreator = FourCC("ttxt");
constexpr OSType kAppFileType = FourCC("APPL");
constexpr OSType kAliasFileType = FourCC("adrp");
constexpr OSType kTextFileType = FourCC("TEXT");
constexpr OSType kPictFileType = FourCC("PICT");
constexpr OSType kPCCreator = FourCC("dosa");

// The office-folder scan of every kind.
constexpr short kScanAll = 21;
// A document hot link was re-pointed.
constexpr long kChangeHotLinkRepointed = 2050;

// The program's own icon for one of its own file types; 0 for none.
short OwnFileTypeIcon(OSType type);
