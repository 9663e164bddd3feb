#pragma once
// Numbers the catalogue records share: their class tags (stored), their
// run-time class ids (answered by GetBasedOn, never stored) and the change
// reasons they broadcast.

#include "framework/core/Toolbox.h"

constexpr unsigned short kTagCatObject = 54;
constexpr unsigned short kTagProductIcon = 66;
constexpr OSType kAEClassCatObject = FourCC("catO");
constexpr OSType kAEClassProductIcon = FourCC("icnO");
constexpr OSType kResTypeProductIcon = FourCC("pLiK");

enum : short {
  kClassCCatObject = 11001,
  kClassCCatTaxObject = 11002,
  kClassCStoredPriceEntry = 11003,
  kClassCProductIcon = 11004,
  kClassCPriceIcons = 11005,
};

// The icon family drawn for an item without an icon of its own, and for an
// icon id a price list does not know.
constexpr short kDefaultProductIconFamily = 1000;
// The icon of a loaded item that has no source document.
constexpr short kNoSourceIconFamily = 1005;
// Status icons: the product is not in the open list, the source file is
// gone, the source file is there but not open.
constexpr short kProductMissingIconFamily = 1001;
constexpr short kFileMissingIconFamily = 1020;
constexpr short kFileClosedIconFamily = 1022;

// Texts of the items (string list 2007): the status texts, the price not
// available, the price line and the file line.
constexpr short kCatTextsList = 2007;
constexpr short kFileMissingText = 6;
constexpr short kFileClosedText = 7;
constexpr short kProductMissingText = 8;
constexpr short kPriceNAText = 13;
constexpr short kPriceLineText = 18;
constexpr short kFileLineText = 27;
// Questions about source files (string list 2090).
constexpr short kSourceTextsList = 2090;
constexpr short kNoProductInListText = 6;
constexpr short kChooseLostSourceText = 8;
constexpr short kChooseOtherSourceText = 9;
constexpr short kNoSourceText = 19;
// An object that is on no page (string list 2201).
constexpr short kNotOnPageText = 6;

// Change reasons of catalogue items.
constexpr long kReasonStoredRetailSet = 2018;
constexpr long kReasonDocumentLost = 2019;
constexpr long kReasonDocumentLinked = 2020;
constexpr long kReasonProductLinkLost = 2021;
constexpr long kReasonProductLinked = 2022;
constexpr long kReasonSourceResolved = 2023;
constexpr long kReasonPriceTypeChanged = 2024;
constexpr long kReasonFileAppeared = 2027;
constexpr long kReasonFileVanished = 2028;
constexpr long kReasonScriptSelected = 2052;
constexpr long kReasonScriptDeselected = 2053;
// A record's state bits changed (a product gone from its list, for one).
constexpr long kReasonResStateChanged = 2026;
