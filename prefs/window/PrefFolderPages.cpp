/*
 * Runs two preference pages: one for where new contacts and merged documents go, one for dialling,
 * fax and caller ID. On both, DisplayData copies the preferences into the controls and CollectData
 * writes them back. The folder page keeps the user's picks in members until CollectData, and
 * RadioChanged drops the picked contact place when the radio changes. On the telephone page menu
 * item numbers stand for ports, in the order in which the constructor read them into portNames.
 * Its CollectData also replaces the caller ID monitor, so that the monitor starts from the new
 * settings.
 */
#include "prefs/window/PrefFolderPages.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "app/CKeelixApp.h"
#include "app/PluginLists.h"
#include "comms/CDialMonitor.h"
#include "comms/SerialDrivers.h"
#include "contacts/CSaveWhere.h"
#include "documents/links/FileLinkOpen.h"
#include "framework/core/CArray.h"
#include "framework/core/Failures.h"
#include "framework/core/PStrings.h"
#include "framework/views/CControl.h"
#include "platform/files/DesktopApps.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "prefs/CUserPrefs.h"
#include "prefs/PluginChoicePop.h"
#include "prefs/window/CPrefsDoc.h"
#include "prefs/window/PrefPageOps.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CButton.h"
#include "ui/controls/CCheckBox.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/controls/CRadioControl.h"
#include "ui/controls/CRadioGroupPane.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/dialogs/CTitlePane.h"
#include "ui/dialogs/DialogFields.h"
#include "util/files/FileRefs.h"
#include "util/text/Collation.h"

namespace pref_folder_pages {

// Switches of the folder page (word 2).
constexpr unsigned char kFolderWord = 2;
// These two bits hold one three-way choice: folder, group file, or neither for asking. CollectData
// never sets both, and DisplayData lets the group file win if it finds both.
constexpr unsigned long kFolderFilesMask = 0x2000;
constexpr unsigned long kGroupFileMask = 0x10000;
constexpr unsigned long kNoAskingMask = 0x1000;
constexpr unsigned long kMergeNoAskingMask = 0x800;

constexpr short kButtonTitles = 2003;
constexpr short kChooseFolderTitle = 84;
constexpr short kChooseFileTitle = 38;
constexpr short kPlaceLabels = 2024;
constexpr short kFolderLabel = 53;
constexpr short kGroupFileLabel = 56;
constexpr short kFieldTexts = 2007;
constexpr short kUnknownAppText = 19;

// Merged documents are RTF: the desktop's application for that kind opens them.
constexpr std::string_view kMergedDocumentName = "Merged.rtf";

constexpr OSType kGroupFileType = FourCC("CLot");

constexpr short kDiallingTexts = 2302;
constexpr short kSpeakerText = 11;
constexpr short kModemOnPortText = 12;
constexpr short kPluginTexts = 2310;
constexpr short kCallMemoText = 13;

void SetButtonTitle(CButton* button, short listId, short index) {
  if (!button) return;
  Str255 title;
  plat::SetPString(title, plat::IndString(listId, index));
  button->SetTitle(title);
}

// Menu items count from 1, so 0 can stand for a missing popup, and the callers take it as no
// choice.
short Chosen(CBroadcastPop* popup) { return popup ? popup->GetMenu()->GetHighlightSelection() : 0; }

void Choose(CBroadcastPop* popup, short item) {
  if (popup && popup->GetMenu()->GetNumItems() > 0) popup->GetMenu()->SelectItem(item, kPMCheck);
}

// Appended as it stands: a port or device name may hold characters that
// menu texts would read as marks or styles.
void AppendItem(CBroadcastPop* popup, std::string_view text) {
  if (popup) plat::AppendMenuItemText(popup->GetMenu()->GetMacMenu(), text);
}

// Used to look up the stored modem port, so a name that differs only in case still finds its item.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return CollationCharacters(a, true) == CollationCharacters(b, true);
}

bool Checked(CCheckBox* box) { return box && box->GetValue() != 0; }

std::string FieldText(CView* page, short item) { return StdString(GetFieldCString(page, item)); }

// The caller-ID devices installed, or null when there is none.
CArray* CallPlugins() {
  CArray* devices = gKeelixApp ? gKeelixApp->GetCallPlugins() : nullptr;
  return devices && devices->GetNumItems() > 0 ? devices : nullptr;
}

// The index counts from 1. The name lies in the local entry, so its text is copied into the string
// returned.
std::string DeviceName(CArray* devices, long index) {
  CallPluginEntry entry;
  devices->GetArrayItem(&entry, index);
  return std::string(plat::PStringView(entry.spec.name));
}

}  // namespace pref_folder_pages

namespace fp = pref_folder_pages;

// Asks for a folder and gives back an alias to it and its name; either output may be null. False
// means no folder was chosen, and both outputs are as they were. The alias is built aside in
// fresh, so an error reaches Failure before the caller's alias is touched.
bool ChooseAliasFolder(std::unique_ptr<plat::AliasRecord>* alias, CString* name) {
  plat::FSSpec folder;
  if (!GetFolder(&folder)) return false;
  auto fresh = std::make_unique<plat::AliasRecord>();
  const OSErr err = plat::NewAlias(folder, fresh.get());
  if (err != plat::noErr) Failure(err, 0);
  if (alias) *alias = std::move(fresh);
  if (name) *name = CString(folder.name);
  return true;
}

// ---- The folder page

CPrefFolderPane::CPrefFolderPane(CPrefWindow* owner) : CTogglePane(owner, kPrefFolderPaneItems), window(owner) {
  placeGroup = dynamic_cast<CRadioGroupPane*>(FindMyViewByID(kPlaceGroup));
  chooseButton = dynamic_cast<CButton*>(FindMyViewByID(kChooseButton));
  placeLabel = FindMyViewByID(kPlaceLabel);
  // The button stays off and the label hidden until DisplayData knows the radio and RadioChanged
  // sets both to match.
  SetPrefControlActive(chooseButton, false);
  SetFieldVisible(this, kPlaceLabel, false);
  if (gUserPrefs) mergeAppCreator = gUserPrefs->Fields().defMergeApp;
}

CPrefFolderPane::~CPrefFolderPane() = default;

long CPrefFolderPane::ChosenRadio() { return placeGroup ? placeGroup->GetStationID() : 0; }

void CPrefFolderPane::DisplayData() {
  if (!gUserPrefs) return;
  const UserPrefsData& fields = gUserPrefs->Fields();
  ShowDefAppName();
  long radio = kAskRadio;
  if (gUserPrefs->GetPrefAttr(fp::kFolderWord, fp::kGroupFileMask))
    radio = kGroupFileRadio;
  else if (gUserPrefs->GetPrefAttr(fp::kFolderWord, fp::kFolderFilesMask))
    radio = kFolderRadio;
  if (placeGroup) placeGroup->SetStationID(radio);
  // Must come before the stored name is filled in, because RadioChanged empties the name field.
  RadioChanged(radio);
  SetFieldContent(this, kPlaceName, static_cast<const char*>(fields.contactGroupName));
  SetCheckBoxFromPref(this, kNoAskingCheck, fp::kFolderWord, fp::kNoAskingMask, true);
  SetFieldContent(this, kMergeFolderName, static_cast<const char*>(fields.mergeDocFolderName));
  SetCheckBoxFromPref(this, kMergeNoAskingCheck, fp::kFolderWord, fp::kMergeNoAskingMask, true);
}

// Sets the button, its title and the label for the radio turned on, and forgets any place picked
// before, since a folder cannot serve as a group file or the reverse. Switching from folder to
// group file thus leaves an empty name until the user picks again.
void CPrefFolderPane::RadioChanged(long radio) {
  SetFieldContent(this, kPlaceName, "");
  chosenFolderRef.name[0] = 0;
  chosenGroupAlias.reset();
  chosenName = "";
  const bool folder = radio == kFolderRadio;
  if (folder || radio == kGroupFileRadio) {
    fp::SetButtonTitle(chooseButton, fp::kButtonTitles, folder ? fp::kChooseFolderTitle : fp::kChooseFileTitle);
    SetPrefControlActive(chooseButton, true);
    if (auto* label = dynamic_cast<CTitlePane*>(placeLabel))
      label->SetStrIndex(fp::kPlaceLabels, folder ? fp::kFolderLabel : fp::kGroupFileLabel);
    SetFieldVisible(this, kPlaceLabel, true);
  } else {
    SetPrefControlActive(chooseButton, false);
    SetFieldVisible(this, kPlaceLabel, false);
  }
}

void CPrefFolderPane::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (reason == kControlValueChanged) {
    auto* radio = dynamic_cast<CRadioControl*>(provider);
    const long id = radio ? radio->GetID() : 0;
    // The value 1 singles out the radio being turned on, and the enclosure test leaves out radios
    // outside the group.
    if ((id == kAskRadio || id == kFolderRadio || id == kGroupFileRadio) && radio->GetValue() == 1 &&
        radio->GetEnclosure() == placeGroup)
      RadioChanged(id);
  }
  CTogglePane::ProviderChanged(provider, reason, info);
}

void CPrefFolderPane::DoCommand(long command) {
  if (command == kCmdChooseContactPlace) {
    // The radio decides whether the one button asks for a file or a folder. A choice given up
    // returns before the name shown and the changed mark are touched; a pick stays in the page
    // until CollectData stores it.
    if (ChosenRadio() == kGroupFileRadio) {
      OSType type = 0;
      const CString name = ChooseAliasFile(fp::kGroupFileType, 0, &chosenGroupAlias, &type);
      if (name.IsEmpty()) return;
      chosenName = name;
    } else {
      plat::FSSpec folder;
      if (!GetFolder(&folder)) return;
      FSSpec2FileRef(folder, &chosenFolderRef);
      chosenName = CString(folder.name);
    }
    SetFieldContent(this, kPlaceName, static_cast<const char*>(chosenName));
    window->SetChanged(true);
    return;
  }
  if (command == kCmdChooseMergeFolder) {
    if (!ChooseAliasFolder(&chosenMergeFolderAlias, &chosenMergeFolderName)) return;
    SetFieldContent(this, kMergeFolderName, static_cast<const char*>(chosenMergeFolderName));
    window->SetChanged(true);
    return;
  }
  CTogglePane::DoCommand(command);
}

void CPrefFolderPane::ShowDefAppName() {
  // Merged documents open in the desktop's application for their kind: an
  // application cannot be named by a creator code here.
  const std::string name = plat::DesktopApplicationNameFor(fp::kMergedDocumentName);
  if (name.empty())
    SetFieldStrindx(this, kMergeAppName, fp::kFieldTexts, fp::kUnknownAppText);
  else
    SetFieldContent(this, kMergeAppName, name.c_str());
}

void CPrefFolderPane::CollectData() {
  if (!gUserPrefs) return;
  UserPrefsData& fields = gUserPrefs->Fields();
  fields.defMergeApp = mergeAppCreator;

  // Without a new pick the stored place stands. At most one of the two is set, because
  // RadioChanged clears both, so storing both also wipes the place of the other kind.
  if (chosenFolderRef.name[0] != 0 || chosenGroupAlias) {
    fields.contactGroupName = chosenName;
    fields.newContactFolderRef = chosenFolderRef;
    fields.contactGroupAlias = std::move(chosenGroupAlias);
    // With the alias moved out and this byte cleared, a second collection skips the block and does
    // not put a null alias over the stored one.
    chosenFolderRef.name[0] = 0;
  }

  // Each case writes both bits and clears what the other choices use, so the preferences name one
  // kind of place. The default also takes the 0 that ChosenRadio gives without a radio group.
  switch (ChosenRadio()) {
    case kFolderRadio:
      gUserPrefs->SetPrefAttr(fp::kFolderWord, fp::kFolderFilesMask, true);
      gUserPrefs->SetPrefAttr(fp::kFolderWord, fp::kGroupFileMask, false);
      fields.contactGroupAlias.reset();
      break;
    case kGroupFileRadio:
      gUserPrefs->SetPrefAttr(fp::kFolderWord, fp::kFolderFilesMask, false);
      gUserPrefs->SetPrefAttr(fp::kFolderWord, fp::kGroupFileMask, true);
      fields.newContactFolderRef.name[0] = 0;
      // The group remembered is held to kGroupNameBytes by the cut; an empty name leaves the last
      // one as it was.
      if (!fields.contactGroupName.IsEmpty())
        gLastChosenGroup = std::string(plat::Utf8Cut(StdString(fields.contactGroupName), kGroupNameBytes));
      break;
    default:
      gUserPrefs->SetPrefAttr(fp::kFolderWord, fp::kFolderFilesMask, false);
      gUserPrefs->SetPrefAttr(fp::kFolderWord, fp::kGroupFileMask, false);
      fields.newContactFolderRef.name[0] = 0;
      fields.contactGroupAlias.reset();
      fields.contactGroupName = "";
      break;
  }

  SetPrefFromCheckBox(this, kNoAskingCheck, fp::kFolderWord, fp::kNoAskingMask, true);
  SetPrefFromCheckBox(this, kMergeNoAskingCheck, fp::kFolderWord, fp::kMergeNoAskingMask, true);

  // Moving the alias out leaves this member null, so the next collection keeps the stored folder
  // unless another is picked.
  if (chosenMergeFolderAlias) {
    fields.mergeDocFolderName = chosenMergeFolderName;
    fields.mergeDocFolderAlias = std::move(chosenMergeFolderAlias);
  }
}

// ---- The telephone page

CPrefPhonePane::CPrefPhonePane(CPrefWindow* owner) : CTogglePane(owner, kPrefPhonePaneItems), window(owner) {
  volumePopup = dynamic_cast<CBroadcastPop*>(FindMyViewByID(kVolumePopup));
  methodPopup = dynamic_cast<CBroadcastPop*>(FindMyViewByID(kMethodPopup));
  monitorPortPopup = dynamic_cast<CBroadcastPop*>(FindMyViewByID(kMonitorPortPopup));
  devicePopup = dynamic_cast<CBroadcastPop*>(FindMyViewByID(kDevicePopup));
  faxPopup = dynamic_cast<CBroadcastPop*>(FindMyViewByID(kFaxPopup));
  callerIdCheck = dynamic_cast<CCheckBox*>(FindMyViewByID(kCallerIdCheck));
  memoCheck = dynamic_cast<CCheckBox*>(FindMyViewByID(kMemoCheck));

  for (short item : {kOutsideLineField, kInternationalField, kModemInitField, kAfterNumberField, kMemoField})
    SetFieldReqd(this, item, false);
  for (short item : {kModemInitField, kAfterNumberField, kMemoField})
    if (auto* field = dynamic_cast<CDialogTextFix*>(FindMyViewByID(item))) field->SetGreyBordLock(true);

  const UserPrefsData* fields = gUserPrefs ? &gUserPrefs->Fields() : nullptr;
  // True only if the popup exists and got at least one item; CollectData relies on this and uses
  // faxPopup without a null test.
  faxPlugins = faxPopup && BuildPluginChoicePop(faxPopup, kPlugInOutput,
                                                fields ? static_cast<const char*>(fields->phoneText7) : "") > 0;
  if (!faxPlugins) SetPaneReachable(faxPopup, false);

  if (CArray* devices = fp::CallPlugins(); devices && devicePopup) {
    const std::string chosen = fields ? StdString(fields->phoneText4) : std::string();
    // Item 1 stands when the stored device is no longer installed. With two devices and the second
    // one stored, the loop gives 2.
    short selected = 1;
    for (long i = 1; i <= devices->GetNumItems(); ++i) {
      const std::string name = fp::DeviceName(devices, i);
      fp::AppendItem(devicePopup, name);
      // Byte for byte: two devices may differ only in case.
      if (name == chosen && selected == 1) selected = short(i);
    }
    // The items went straight into the underlying menu, so the popup's menu object is told before
    // Choose asks it for the number of items.
    devicePopup->GetMenu()->MenuItemsChanged();
    fp::Choose(devicePopup, selected);
  } else {
    SetPaneReachable(devicePopup, false);
    SetPaneReachable(callerIdCheck, false);
  }

  const std::string pattern = plat::IndString(fp::kDiallingTexts, fp::kModemOnPortText);
  // Item n of both popups is port n, and the method popup ends with the speaker as item portCount
  // + 1. With two ports, items 1 and 2 are the modem on each port and 3 is the speaker. PortName,
  // DisplayData and CollectData depend on this order.
  for (short n = 1;; ++n) {
    // Both buffers start zeroed, so a number for which nothing is filled in leaves name[0] at 0
    // and ends the loop.
    Str255 name{}, device{};
    GetSerialDriverData(n, name, device);
    if (name[0] == 0) break;
    const std::string port(plat::PStringView(name));
    portNames.push_back(port);
    fp::AppendItem(methodPopup, ReplaceParam(pattern, port, 0));
    fp::AppendItem(monitorPortPopup, port);
  }
  portCount = short(portNames.size());
  fp::AppendItem(methodPopup, plat::IndString(fp::kDiallingTexts, fp::kSpeakerText));
  if (methodPopup) methodPopup->GetMenu()->MenuItemsChanged();
  if (monitorPortPopup && portCount > 0) monitorPortPopup->GetMenu()->MenuItemsChanged();
}

CPrefPhonePane::~CPrefPhonePane() = default;

// Takes a 1-based menu item; a number outside the ports, such as the speaker item or 0, gives an
// empty name.
std::string CPrefPhonePane::PortName(short n) const {
  return n >= 1 && n <= portCount ? portNames[std::size_t(n - 1)] : std::string();
}

bool CPrefPhonePane::HasDevices() const { return fp::CallPlugins() != nullptr; }

void CPrefPhonePane::DisplayData() {
  if (!gUserPrefs) return;
  const UserPrefsData& fields = gUserPrefs->Fields();

  // An empty stored port means the speaker, the item after the last port. Otherwise the port is
  // looked up by name, since item numbers depend on the ports found this time. If it is not found
  // item 1 is used, which is itself the speaker when no ports are left.
  short method = short(portCount + 1);
  if (!fields.modemPort.IsEmpty()) {
    method = 0;
    const std::string stored = StdString(fields.modemPort);
    for (short n = 1; n <= portCount && method == 0; ++n)
      if (fp::SameIgnoringCase(PortName(n), stored)) method = n;
    if (method == 0) {
      // The port is gone: the first method is stored on OK.
      method = 1;
      window->MarkPageChanged(kPrefPhonePage);
    }
  }
  fp::Choose(methodPopup, method);

  // The box shows tone but the preference holds pulse, so the value is turned round here and again
  // in CollectData.
  if (auto* tone = dynamic_cast<CControl*>(FindMyViewByID(kToneCheck))) tone->SetValue(fields.pulseDial ? 0 : 1);
  // The volume is stored from 0 and the menu counts from 1: a stored 3 selects item 4.
  fp::Choose(volumePopup, short(fields.speakerVolume + 1));
  SetFieldContent(this, kModemInitField, static_cast<const char*>(fields.modemInit));
  SetFieldContent(this, kAfterNumberField, static_cast<const char*>(fields.phoneText1));
  SetFieldContent(this, kOutsideLineField, static_cast<const char*>(fields.phoneText2));
  SetFieldContent(this, kInternationalField, static_cast<const char*>(fields.phoneText3));
  ShowExtraStuff(method);

  // Caller ID has no switch of its own: it is on when a source port is stored. A stored port that
  // is not found falls back to item 1.
  const bool callerId = !fields.callerIdSource.IsEmpty();
  if (callerIdCheck) callerIdCheck->SetValue(callerId ? 1 : 0);
  short portItem = 1;
  if (callerId) {
    const std::string source = StdString(fields.callerIdSource);
    for (short n = 1; n <= portCount; ++n)
      if (PortName(n) == source) {
        portItem = n;
        break;
      }
  }
  fp::Choose(monitorPortPopup, portItem);

  const bool memo = !fields.phoneText6.IsEmpty();
  if (memoCheck) memoCheck->SetValue(memo ? 1 : 0);
  if (memo) SetFieldContent(this, kMemoField, static_cast<const char*>(fields.phoneText6));
  // Comes last because it reads the two boxes set above.
  SetActivePops();
}

void CPrefPhonePane::ShowExtraStuff(short item) {
  // The speaker is the first item past the ports: with two ports, item 3 shows the volume, and
  // items 1 and 2 show the modem fields.
  const bool speaker = item > portCount;
  for (short shown : {kVolumePopup, kVolumeLabel}) SetFieldVisible(this, shown, speaker);
  for (short shown : {kToneCheck, kModemInitLabel, kAfterNumberLabel, kModemInitField, kAfterNumberField})
    SetFieldVisible(this, shown, !speaker);
}

// Caller ID governs the port, device and memo controls. The device popup also needs a device
// installed, and the memo field stays locked unless both boxes are on.
void CPrefPhonePane::SetActivePops() {
  const bool on = fp::Checked(callerIdCheck);
  SetPaneReachable(monitorPortPopup, on);
  SetPaneReachable(memoCheck, on);
  SetPaneReachable(devicePopup, on && HasDevices());
  LockFieldText(this, kMemoField, !(on && fp::Checked(memoCheck)));
}

void CPrefPhonePane::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (ReallyVisible()) {
    if (reason == kControlValueChanged && callerIdCheck && provider == static_cast<CCollaborator*>(callerIdCheck)) {
      SetActivePops();
    } else if (reason == kControlValueChanged && memoCheck && provider == static_cast<CCollaborator*>(memoCheck)) {
      // Turning the box on supplies a text only if the field is empty, so words already typed are
      // kept. The stored memo comes first; otherwise the standard text is made with the chosen
      // device's name, which is empty if there is no device.
      if (fp::Checked(memoCheck) && GetFieldCString(this, kMemoField).IsEmpty()) {
        const UserPrefsData* fields = gUserPrefs ? &gUserPrefs->Fields() : nullptr;
        std::string text;
        if (fields && !fields->phoneText6.IsEmpty()) {
          text = StdString(fields->phoneText6);
        } else {
          const short device = fp::Chosen(devicePopup);
          const std::string deviceName =
              HasDevices() && device >= 1 ? devicePopup->GetMenu()->GetItemString(device) : std::string();
          text = ReplaceParam(plat::IndString(fp::kPluginTexts, fp::kCallMemoText), deviceName, 0);
        }
        SetFieldContent(this, kMemoField, text.c_str());
      }
      SetActivePops();
    } else if (reason == kPopupChanged && methodPopup && provider == static_cast<CCollaborator*>(methodPopup)) {
      ShowExtraStuff(fp::Chosen(methodPopup));
    }
  }
  CTogglePane::ProviderChanged(provider, reason, info);
}

void CPrefPhonePane::CollectData() {
  if (!gUserPrefs) return;
  UserPrefsData& fields = gUserPrefs->Fields();
  // The stored fax choice stays as it is when the popup has nothing to offer or takes no clicks.
  if (faxPlugins && faxPopup->GetWantsClicks()) {
    const short item = fp::Chosen(faxPopup);
    if (item >= 1) fields.phoneText7 = faxPopup->GetMenu()->GetItemString(item).c_str();
  }
  const short method = fp::Chosen(methodPopup);
  // The speaker item lies past the ports and so stores an empty name, which DisplayData reads back
  // as the speaker.
  fields.modemPort = method >= 1 && method <= portCount ? PortName(method).c_str() : "";
  // A missing choice, 0, is raised to 1 before the subtraction; otherwise 0 - 1 would become 255
  // in the unsigned char.
  if (volumePopup) fields.speakerVolume = static_cast<unsigned char>(std::max<short>(fp::Chosen(volumePopup), 1) - 1);
  if (auto* tone = dynamic_cast<CControl*>(FindMyViewByID(kToneCheck))) fields.pulseDial = tone->GetValue() ? 0 : 1;
  fields.modemInit = GetFieldCString(this, kModemInitField);
  fields.phoneText1 = GetFieldCString(this, kAfterNumberField);
  fields.phoneText2 = GetFieldCString(this, kOutsideLineField);
  fields.phoneText3 = GetFieldCString(this, kInternationalField);

  // The old monitor goes before the caller ID settings change. A new one is made only after they
  // are all written, because it is handed gUserPrefs; with caller ID off there is none.
  gUserPrefs->dialMonitor.reset();
  if (!fp::Checked(callerIdCheck)) {
    // Empty texts are how off is stored. phoneText4 is left alone, so the constructor can select
    // the same device again.
    fields.phoneText6 = "";
    fields.callerIdSource = "";
    return;
  }
  fields.callerIdSource = PortName(fp::Chosen(monitorPortPopup)).c_str();
  const short device = fp::Chosen(devicePopup);
  fields.phoneText4 =
      HasDevices() && device >= 1 ? CString(devicePopup->GetMenu()->GetItemString(device).c_str()) : CString();
  fields.phoneText6 = fp::Checked(memoCheck) ? GetFieldCString(this, kMemoField) : CString();
  // Without a port there is nothing to listen on.
  if (gUserPrefs->WantsCallerIDMonitor()) gUserPrefs->dialMonitor = std::make_unique<CDialMonitor>(gUserPrefs);
  CheckAddCallerMenuitem();
}
