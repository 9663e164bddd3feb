/*
 * Runs the preferences page for general mail settings and mail folders. The constructor finds the
 * page's items and fills a table with copies of the store's folders, keeping a snapshot of them.
 * DisplayData loads the user's preferences into the items, and CollectData writes them back, then
 * hands the store the table's current folders together with the snapshot. Folder changes made on
 * the page touch only the copies until that last step. Check boxes are driven by one table of
 * switches, used in the same way for loading and saving.
 */
#include "prefs/window/PrefEMailPage.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/app/CApplication.h"
#include "framework/views/CControl.h"
#include "framework/views/CScrollPane.h"
#include "platform/draw/GrafPort.h"
#include "platform/resources/Resources.h"
#include "platform/speech/Speech.h"
#include "prefs/CUserPrefs.h"
#include "prefs/window/PrefPageOps.h"
#include "store/objects/CObjectList.h"
#include "ui/PaneServices.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CColourSample.h"
#include "ui/controls/CDip.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/dialogs/CIntegerText.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/text/CHTMLPaneCore.h"
#include "util/system/ResourceMenus.h"
#include "util/system/Sounds.h"

namespace pref_email_page {

// A check box over a user switch; an inverted one is checked while the
// switch is off.
struct MailSwitch {
  short item;
  // Passed together with the mask to the preference calls; the pair picks out one switch.
  unsigned char word;
  unsigned long mask;
  bool inverted;
};

// Named apart from the table because CollectData tests and clears these same bits directly.
constexpr unsigned char kAutoCheckWord = 2;
constexpr unsigned long kAutoCheckMask = 0x40000000;
constexpr unsigned char kSpeakWord = 2;
constexpr unsigned long kSpeakMask = 0x80000000;

// DisplayData and CollectData both walk this table, so a switch added here is loaded and saved
// without further code. Item 17 is inverted: its box shows checked while bit 0x20000000 of word 2
// is clear, and checking it clears that bit.
constexpr MailSwitch kMailSwitches[] = {
    {1, 2, 0x10000000, false},
    {CPrefEMailPane::kAutoCheckBox, kAutoCheckWord, kAutoCheckMask, false},
    {CPrefEMailPane::kSpeakBox, kSpeakWord, kSpeakMask, false},
    {15, 3, 0x100000, false},
    {16, 3, 0x40000, false},
    {17, 2, 0x20000000, true},
    {CPrefEMailPane::kHTMLBox, 3, 0x10000, true},
    {19, 3, 0x20000, false},
    {20, 3, 0x40, false},
    {21, 3, 0x10, false},
    {22, 3, 0x20, false},
    {23, 3, 0x1, true},
    {24, 1, 0x40, true},
    {25, 3, 0x4000, false},
};

// The items that show the folder table, hidden when there is no store.
constexpr short kFolderLabel = 36;

// A folder made on the page is named with this text until the user names it.
constexpr short kNewFolderNameList = 128;
constexpr short kNewFolderNameIndex = 5;

// The grey of the mail check's panel, on all three components.
constexpr unsigned short kCheckPanelGrey = 0xEE14;

// The sound popup's items kept from the resource: "none" and the line.
constexpr short kNoSoundItem = 1;

constexpr short kBold = 1;

template <class T>
T* MailItem(CTEMPLFarm* page, short item) {
  // The result is null both when the page has no such item and when the item is of another class,
  // so callers test it before use.
  return dynamic_cast<T*>(page->FindMyViewByID(item));
}

CEMailFolder* FolderOf(CDBObject* obj) {
  return obj ? static_cast<CEMailFolder*>(obj->GetBasedOn(kClassCEMailFolder)) : nullptr;
}

// Inactive and out of the user's reach.
void MakeUnreachable(CControl* control) {
  if (!control) return;
  control->SetActive(false);
  control->SetWantsClicks(false);
}

// The store when it is open or can be opened now; none when the user
// refused its making (a quiet cancel). Other failures are the caller's.
CMailCentre* OpenStore() {
  try {
    return CMailCentre::GetMailCentre();
  } catch (const CException& e) {
    if (e.Code() != kFailCancelled) throw;
    return nullptr;
  }
}

}  // namespace pref_email_page

// ---- The folder table

CEMailFolderTable::CEMailFolderTable(CScrollPane* pane, CPane* supervisor, CDialogTextFix* nameField,
                                     CObjectList* folders)
    : CNameEditTable(pane, supervisor, nameField, folders, true, true) {}

// Reserved folders stay, and so does a row whose object is not a mail folder.
bool CEMailFolderTable::GetCanDelete(CDBObject* obj) {
  CEMailFolder* folder = pref_email_page::FolderOf(obj);
  return folder && !folder->GetIsReserved();
}

// Reserved folders are drawn bold. The base class prepares the row first, so the bold face is set
// after whatever it sets.
void CEMailFolderTable::PrepareRowDraw(CDBObject* obj) {
  CNameEditTable::PrepareRowDraw(obj);
  CEMailFolder* folder = pref_email_page::FolderOf(obj);
  if (folder && folder->GetIsReserved()) plat::TextFace(plat::Style(pref_email_page::kBold));
}

void CEMailFolderTable::GetRowText(CDBObject* obj, Str255 text) {
  // A zero length byte makes an empty Pascal string, which is what an object that is no folder
  // leaves behind.
  text[0] = 0;
  if (CEMailFolder* folder = pref_email_page::FolderOf(obj)) folder->GetName().GetPStr(text);
}

// The name goes into the table's copy only; the store learns of it when the page's CollectData
// applies the edits.
void CEMailFolderTable::CollectData(CDBObject* obj, CString& name) {
  if (CEMailFolder* folder = pref_email_page::FolderOf(obj)) folder->SetName(name);
}

// Lists location ID and name for each folder in table order. The page calls it once for the
// snapshot and again when saving, so both lists are built alike. List positions start at 1, and a
// missing list gives an empty result.
std::vector<EMailFolderEdit> CEMailFolderTable::Edits() const {
  std::vector<EMailFolderEdit> edits;
  for (long i = 1; list && i <= list->GetNumItems(); ++i)
    if (CEMailFolder* folder = pref_email_page::FolderOf(list->NthItem(i)))
      edits.push_back({folder->GetLocationID(), std::string(static_cast<const char*>(folder->GetName()))});
  return edits;
}

// ---- The page

CPrefEMailPane::CPrefEMailPane(CPrefWindow* window) : CTogglePane(window, kPrefEMailPaneItems) {
  using namespace pref_email_page;
  SetFieldReqd(this, kReplyPrefixField, false);
  const short samples[] = {kReadColour, kUnreadColour, kSentColour};
  for (std::size_t i = 0; i < std::size(samples); ++i) {
    colourSamples[i] = MailItem<CColourSample>(this, samples[i]);
    if (colourSamples[i]) colourSamples[i]->SetEditible(true);
  }
  autoCheckBox = MailItem<CControl>(this, kAutoCheckBox);
  speakBox = MailItem<CControl>(this, kSpeakBox);
  soundPopup = MailItem<CBroadcastPop>(this, kSoundPopup);
  fontPopup = MailItem<CBroadcastPop>(this, kFontPopup);

  checkPanel = MailItem<CPane>(this, kAutoCheckPanel);
  if (checkPanel) {
    CEnvirons* env = checkPanel->GetEnvironment();
    // A colour environment already on the panel is recoloured; a new one is appended only where
    // there is none.
    if (auto* dip = env ? static_cast<CDip*>(env->GetBasedOn(kClassCDip)) : nullptr) {
      const RGBColor grey{kCheckPanelGrey, kCheckPanelGrey, kCheckPanelGrey};
      dip->SetColour(&grey);
    } else {
      checkPanel->AppendEnvirons(new CDip(kCheckPanelGrey, kCheckPanelGrey, kCheckPanelGrey));
    }
  }

  // The copy the user edits: every folder this user sees, none marked
  // deleted and no other user's private folder.
  auto* area = MailItem<CScrollPane>(this, kFolderPane);
  CMailCentre* store = area ? OpenStore() : nullptr;
  if (store) {
    auto* copy = new CObjectList(true, false, false, false);
    copy->SetMasterProc(CMailCentre_folderList);
    CObjectList* folders = store->GetEMailFolderList();
    for (long i = 1; i <= folders->GetNumItems(); ++i) copy->Append(folders->NthItem(i)->Copy());
    // Runs from the end because a deletion shifts the later items down: removing item 3 of 5 moves
    // only 4 and 5, which have been checked already.
    for (long i = copy->GetNumItems(); i >= 1; --i) {
      CEMailFolder* folder = FolderOf(copy->NthItem(i));
      if (folder && !folder->GetResState(kResStateDeleted) && !store->IsAnotherUsersPrivateFolder(folder)) continue;
      // The pointer is fetched before DeleteItem, since afterwards position i no longer stands for
      // this object.
      CDBObject* gone = copy->NthItem(i);
      copy->DeleteItem(i);
      delete gone;
    }
    folderTable = new CEMailFolderTable(area, this, MailItem<CDialogTextFix>(this, kFolderNameField), copy);
    // Taken after the filtering, so a folder left out above is in neither of the lists that
    // CollectData passes to the store.
    shownFolders = folderTable->Edits();
  } else {
    // Without a store there are no folders to edit; the switches still
    // are, and the hidden name field must not hold the page.
    for (short item : {kFolderPane, kFolderNameField, kFolderLabel})
      if (CView* view = FindMyViewByID(item)) view->Hide();
    SetFieldReqd(this, kFolderNameField, false);
  }

  // Stands until DisplayData puts in the stored minutes; it remains if there are no user
  // preferences.
  if (auto* minutes = MailItem<CIntegerText>(this, kMinutesField)) minutes->SetIntValue(60);
  if (!plat::SpeechAvailable()) MakeUnreachable(speakBox);
  if (soundPopup) {
    // The sounds must be in the menu before DisplayData runs, because it finds the stored sound by
    // comparing item names.
    AddResourcesToMenu(soundPopup->GetMenuID(), kSoundType);
    soundPopup->GetMenu()->MenuItemsChanged();
  }
}

void CPrefEMailPane::ShowCheckPanel(bool on) {
  if (!checkPanel) return;
  if (on)
    checkPanel->Show();
  else
    checkPanel->Hide();
  // The page's fill leaves a hole where the panel shows, and none where it went.
  ResetHoles(GetEnvironment());
  // Both hole resets come after the panel is shown or hidden, as they depend on its new state, and
  // before the repaint.
  ResetHoles(checkPanel->GetEnvironment());
  Refresh();
}

void CPrefEMailPane::DisplayData() {
  using namespace pref_email_page;
  if (!gUserPrefs) return;
  if (!IsHTMLDisplayAvailable()) MakeUnreachable(MailItem<CControl>(this, kHTMLBox));
  for (const MailSwitch& s : kMailSwitches) SetCheckBoxFromPref(this, s.item, s.word, s.mask, !s.inverted);
  // Reads the box, so it must follow the loop that sets the boxes.
  ShowCheckPanel(autoCheckBox && autoCheckBox->GetValue() != 0);

  const UserPrefsData& prefs = gUserPrefs->Fields();
  if (auto* prefix = MailItem<CDialogTextFix>(this, kReplyPrefixField))
    prefix->SetTextPtr(prefs.replyPrefix, prefs.replyPrefix.length());
  for (std::size_t i = 0; i < std::size(colourSamples); ++i)
    if (colourSamples[i]) colourSamples[i]->SetColour(&prefs.emailColours[i], false);
  // A stored value outside the field's range shows as the nearest limit, and CollectData then
  // saves that limit.
  if (auto* minutes = MailItem<CIntegerText>(this, kMinutesField))
    minutes->SetIntValue(std::clamp(long(prefs.mailCheckMinutes), minutes->GetMinimum(), minutes->GetMaximum()));

  if (soundPopup) {
    CPopupMenu* menu = soundPopup->GetMenu();
    // "None" stays selected when no sound is stored or no menu item bears the stored name.
    short item = kNoSoundItem;
    if (!prefs.emailText.IsEmpty())
      for (short i = kNoSoundItem + 1; i <= menu->GetNumItems(); ++i)
        if (menu->GetItemString(i) == static_cast<const char*>(prefs.emailText)) {
          item = i;
          break;
        }
    menu->SelectItem(item, kPMCheck);
  }

  short font = 0, size = 0;
  gUserPrefs->GetEMailFontAttr(&font, &size);
  if (auto* sizeField = MailItem<CIntegerText>(this, kFontSizeField))
    sizeField->SetIntValue(std::clamp(long(size), sizeField->GetMinimum(), sizeField->GetMaximum()));
  // The item shown is remembered because CollectData passes it to ChosenFontFamily beside the
  // stored font.
  if (fontPopup) shownFontItem = ShowFontFamilyPopup(fontPopup, font);
}

void CPrefEMailPane::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  // While the page is not visible, a changed box or popup neither switches the panel nor plays a
  // sound; the base class still gets the notice.
  if (ReallyVisible()) {
    if (reason == kControlValueChanged && autoCheckBox && provider == static_cast<CCollaborator*>(autoCheckBox)) {
      ShowCheckPanel(autoCheckBox->GetValue() != 0);
    } else if (reason == kPopupChanged && soundPopup && provider == static_cast<CCollaborator*>(soundPopup)) {
      // A notice without an item number counts as "none", so nothing plays.
      const short item = info ? *static_cast<short*>(info) : pref_email_page::kNoSoundItem;
      if (item != pref_email_page::kNoSoundItem) {
        Prepare();
        PlaySoundByName(soundPopup->GetMenu()->GetItemString(item));
      }
    }
  }
  CTogglePane::ProviderChanged(provider, reason, info);
}

void CPrefEMailPane::DoCommand(long command) {
  // Without a folder table, both this command and Clear go on to the base class.
  if (command == kCmdNewObject && folderTable) {
    // The name being edited is taken first; a name the field refuses keeps
    // the user there.
    if (!BecomeGopher(true)) return;
    const std::string name =
        plat::IndString(pref_email_page::kNewFolderNameList, pref_email_page::kNewFolderNameIndex);
    folderTable->NewObject(new CEMailFolder(0, name.c_str()));
    return;
  }
  if (command == cmdClear && folderTable) {
    folderTable->DeleteSelected();
    return;
  }
  CTogglePane::DoCommand(command);
}

void CPrefEMailPane::CollectData() {
  using namespace pref_email_page;
  if (!gUserPrefs) return;
  // Must come before the automatic check is tested below, which reads the bit this loop has just
  // stored.
  for (const MailSwitch& s : kMailSwitches) SetPrefFromCheckBox(this, s.item, s.word, s.mask, !s.inverted);
  UserPrefsData& prefs = gUserPrefs->Fields();

  // The stored font and size are fetched first, so the size survives if the page has no size
  // field.
  short font = 0, size = 0;
  gUserPrefs->GetEMailFontAttr(&font, &size);
  const short newFont = ChosenFontFamily(fontPopup, shownFontItem, font);
  if (auto* sizeField = MailItem<CIntegerText>(this, kFontSizeField)) size = short(sizeField->GetIntValue());
  gUserPrefs->SetEMailFontAttr(newFont, size);

  if (auto* prefix = MailItem<CDialogTextFix>(this, kReplyPrefixField)) prefs.replyPrefix = prefix->GetTextCString();
  // The index is unsigned, so it is tested before it is lowered: three samples give 2, 1, 0, and
  // the loop ends without using a wrapped value.
  for (std::size_t i = std::size(colourSamples); i-- > 0;)
    if (colourSamples[i]) colourSamples[i]->GetColour(&prefs.emailColours[i]);
  if (auto* minutes = MailItem<CIntegerText>(this, kMinutesField))
    prefs.mailCheckMinutes = short(minutes->GetIntValue());

  // The sound and the announcement belong to the automatic check: without
  // it neither is kept, whatever their items show.
  prefs.emailText = CString();
  if (gUserPrefs->GetPrefAttr(kAutoCheckWord, kAutoCheckMask)) {
    const short item = soundPopup ? soundPopup->GetMenu()->GetHighlightSelection() : kNoSoundItem;
    if (item != kNoSoundItem) prefs.emailText = soundPopup->GetMenu()->GetItemString(item).c_str();
  } else {
    // The loop above may have just set this bit: with the speech box checked and the automatic
    // check off, it is stored as on and cleared here.
    gUserPrefs->SetPrefAttr(kSpeakWord, kSpeakMask, false);
  }

  if (!folderTable) return;
  // Comes before Edits, which reads the names from the folder copies.
  folderTable->CollectAllData();
  // Uses only a store that already exists and opens none; without one the folder edits are
  // dropped.
  if (CMailCentre* store = CMailCentre::GetExisting()) store->ApplyEMailFolderEdits(folderTable->Edits(), shownFolders);
}
