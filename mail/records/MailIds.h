#pragma once
// Class tags, record types and strings of the mail store's records.

#include "framework/core/Toolbox.h"

// The mail store's file and its records.
constexpr OSType kMailCentreFileType = FourCC("QMal");
constexpr OSType kMailCentreExtension = FourCC(".mlc");
constexpr OSType kRecEMailFolder = FourCC("eFld");
constexpr unsigned short kTagEMail = 16723;
constexpr unsigned short kTagEMailAddress = 16724;
constexpr unsigned short kTagEMailExternalIDList = 16726;
constexpr unsigned short kTagEMailFolder = 16978;

// Run-time class ids, answered by GetBasedOn.
constexpr short kClassCMailCentre = 16001;
constexpr short kClassCEMailFolder = 16002;
constexpr short kClassCPlugInAddress = 16003;
constexpr short kClassCEMailAddress = 16004;
constexpr short kClassCEMail = 16005;

// The mail-store file's default name: entry 17 of the default file names.
constexpr short kDefaultFileNameList = 2022;
constexpr short kMailCentreDefaultName = 17;

// The folders' names (list 2041).
constexpr short kFolderNameList = 2041;
constexpr short kFolderNameReceived = 28;
constexpr short kFolderNameOutbox = 29;
constexpr short kFolderNameDrafts = 30;
constexpr short kFolderNameTrash = 31;
constexpr short kFolderNameSixth = 32;
constexpr short kFolderNameSent = 33;
constexpr short kFolderNamePrivate = 39;

// Message locations.
constexpr long kLocationDrafts = 1;
constexpr long kLocationReceived = 2;
constexpr long kLocationOutbox = 3;
constexpr long kLocationSent = 4;
constexpr long kLocationTrash = 5;
constexpr long kLocationSixth = 6;
constexpr long kLocationCustomerCopy = 7;
constexpr long kLocationOwnFile = 8;
constexpr long kLocationPrivateBase = 100;
constexpr long kFirstUserFolderLocation = 1000;
