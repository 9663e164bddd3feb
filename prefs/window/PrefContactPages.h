#pragma once
// The contact page (how contacts, addresses and memos are made and shown,
// automatic customer numbers, the postcode look-up) and the catalogue page
// (how catalogue items show, the large pane's size, the default catalogue
// or price list) of the preferences window.

#include <memory>

#include "platform/files/Aliases.h"
#include "ui/text/CTogglePane.h"

class CBroadcastPop;
class CCheckBox;
class CIntegerText;
class CPrefWindow;

constexpr short kPrefContactPaneItems = 1205;

class CPrefContactPane : public CTogglePane {
 public:
  explicit CPrefContactPane(CPrefWindow* window);
  ~CPrefContactPane() override;

  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void DisplayData() override;
  void CollectData() override;

  // Item numbers of the page's item list.
  static constexpr short kPostcodeCheck = 10;
  static constexpr short kPostcodePopup = 11;
  static constexpr short kNumberingCheck = 12;
  static constexpr short kLastNumberField = 13;

 private:
  // The popup follows the box, and stays out of reach without plug-ins.
  void ShowPopupState();
  // The number the page stands for now: -1 while numbering is off.
  long NumberOnPage();

  CCheckBox* postcodeCheck = nullptr;
  CBroadcastPop* postcodePopup = nullptr;
  CCheckBox* numberingCheck = nullptr;
  CIntegerText* lastNumberField = nullptr;
  CToggleWind* window = nullptr;  // the page's window, not owned
  bool hasPlugins = false;
  // The customer number as the page showed it. Only a number the user
  // changed from this is written: other users may have taken numbers since
  // the page was made, and writing back an older number would hand theirs
  // out again.
  long shownNumber = -1;
};

constexpr short kPrefCatPaneItems = 1213;
// Chooses the default catalogue or price list.
constexpr long kCmdChooseDefCatalogue = 2345;

class CPrefCatPane : public CTogglePane {
 public:
  explicit CPrefCatPane(CPrefWindow* window);
  ~CPrefCatPane() override;

  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void DoCommand(long command) override;
  void DisplayData() override;
  void CollectData() override;

  static constexpr short kSizeCheck = 3;
  static constexpr short kWidthField = 4;
  static constexpr short kHeightField = 5;
  static constexpr short kDefCatName = 7;

 private:
  void LockSizes(bool lock);

  // Chosen on the page and not yet the user's default; none until chosen.
  std::unique_ptr<plat::AliasRecord> newCatalogueAlias;
  // Whether the chosen file is a catalogue (else a price list).
  bool isCatalogue = true;
  CCheckBox* sizeCheck = nullptr;
  CToggleWind* window = nullptr;  // not owned
};
