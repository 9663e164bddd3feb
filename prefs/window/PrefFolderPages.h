#pragma once
// The folder page (where new contacts are saved, where merged documents go
// and which application opens them) and the telephone page (how numbers
// are dialled, caller identification with its memo, the fax plug-in) of
// the preferences window.

#include <memory>
#include <string>
#include <vector>

#include "framework/core/CString.h"
#include "platform/files/Aliases.h"
#include "ui/text/CTogglePane.h"
#include "util/files/FileRef.h"

class CBroadcastPop;
class CButton;
class CCheckBox;
class CPrefWindow;
class CRadioGroupPane;

constexpr short kPrefFolderPaneItems = 1206;
// Chooses the folder or contact-group file new contacts go to.
constexpr long kCmdChooseContactPlace = 2801;
// Chooses the folder merged documents are saved in.
constexpr long kCmdChooseMergeFolder = 2802;

// Lets the user choose a folder. Cancelled: false, nothing changed.
// Chosen: a new minimal alias of the folder replaces *alias (a failure to
// make it raises the platform error and leaves *alias as it was), *name is
// the folder's name, and the answer is true.
bool ChooseAliasFolder(std::unique_ptr<plat::AliasRecord>* alias, CString* name);

class CPrefFolderPane : public CTogglePane {
 public:
  explicit CPrefFolderPane(CPrefWindow* window);
  ~CPrefFolderPane() override;

  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void DoCommand(long command) override;
  void DisplayData() override;
  void CollectData() override;

  // Shows the application that opens merged documents in item 11.
  void ShowDefAppName();

  // Item numbers of the page's item list.
  static constexpr short kPlaceGroup = 1;
  static constexpr short kAskRadio = 2;
  static constexpr short kFolderRadio = 3;
  static constexpr short kGroupFileRadio = 4;
  static constexpr short kPlaceLabel = 5;
  static constexpr short kPlaceName = 6;
  static constexpr short kNoAskingCheck = 7;
  static constexpr short kChooseButton = 8;
  static constexpr short kMergeFolderName = 9;
  static constexpr short kMergeNoAskingCheck = 10;
  static constexpr short kMergeAppName = 11;

 private:
  // A radio button turned on: the choice not collected yet is dropped and
  // the button and label follow the radio.
  void RadioChanged(long radio);
  long ChosenRadio();

  CRadioGroupPane* placeGroup = nullptr;
  CButton* chooseButton = nullptr;
  CView* placeLabel = nullptr;
  CPrefWindow* window = nullptr;  // not owned

  // Chosen on this page since the last radio change and not yet the user's.
  std::unique_ptr<plat::AliasRecord> chosenGroupAlias;
  std::unique_ptr<plat::AliasRecord> chosenMergeFolderAlias;
  FileRef chosenFolderRef{};  // its name is empty while none was chosen
  CString chosenName;
  CString chosenMergeFolderName;
  OSType mergeAppCreator = 0;
};

constexpr short kPrefPhonePaneItems = 1207;

class CPrefPhonePane : public CTogglePane {
 public:
  explicit CPrefPhonePane(CPrefWindow* window);
  ~CPrefPhonePane() override;

  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void DisplayData() override;
  void CollectData() override;

  // Shows the speaker's items for a method above the ports, else the modem's.
  void ShowExtraStuff(short item);
  // The caller identification's items follow its box.
  void SetActivePops();

  // Item numbers of the page's item list.
  static constexpr short kOutsideLineField = 1;
  static constexpr short kInternationalField = 2;
  static constexpr short kVolumePopup = 3;
  static constexpr short kMethodPopup = 4;
  static constexpr short kToneCheck = 5;
  static constexpr short kModemInitField = 6;
  static constexpr short kAfterNumberField = 7;
  static constexpr short kVolumeLabel = 8;
  static constexpr short kCallerIdCheck = 9;
  static constexpr short kMonitorPortPopup = 10;
  static constexpr short kDevicePopup = 11;
  static constexpr short kMemoCheck = 12;
  static constexpr short kMemoField = 13;
  static constexpr short kModemInitLabel = 14;
  static constexpr short kAfterNumberLabel = 15;
  static constexpr short kFaxPopup = 16;

 private:
  // The name of port n (from 1) as listed when the page was made.
  std::string PortName(short n) const;
  bool HasDevices() const;

  CBroadcastPop* volumePopup = nullptr;
  CBroadcastPop* methodPopup = nullptr;
  CBroadcastPop* monitorPortPopup = nullptr;
  CBroadcastPop* devicePopup = nullptr;
  CBroadcastPop* faxPopup = nullptr;
  CCheckBox* callerIdCheck = nullptr;
  CCheckBox* memoCheck = nullptr;
  CPrefWindow* window = nullptr;  // not owned
  short portCount = 0;
  std::vector<std::string> portNames;
  bool faxPlugins = false;
};
