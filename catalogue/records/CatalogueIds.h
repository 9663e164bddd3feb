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

// Change reasons of catalogue items.
constexpr long kReasonStoredRetailSet = 2018;
constexpr long kReasonProductLinkLost = 2021;
constexpr long kReasonProductLinked = 2022;
constexpr long kReasonPriceTypeChanged = 2024;
// A record's state bits changed (a product gone from its list, for one).
constexpr long kReasonResStateChanged = 2026;
