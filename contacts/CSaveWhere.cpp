/*
 * Asks whether a contact goes into a file of its own, a new group or an existing group, and
 * creates the group file for the second case. SaveContactWhere runs the dialog and answers through
 * two flags; both false means a new group, whose file SaveNewContactGroup then makes. Choosing or
 * making a group records its name in gLastChosenGroup, which decides the popup's first selection
 * when the next dialog is built.
 */
#include "contacts/CSaveWhere.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>

#include "app/CKeelixApp.h"
#include "contacts/records/CContactCollection.h"
#include "contacts/records/CCustGroupDoc.h"
#include "contacts/records/CCustomerDoc.h"
#include "contacts/records/ContactRecordServices.h"
#include "documents/base/CBaseDoc.h"
#include "documents/office/CPropsDoc.h"
#include "framework/core/CArray.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/core/PStrings.h"
#include "framework/views/CControl.h"
#include "framework/windows/CWindow.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "prefs/CUserPrefs.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/files/FileNames.h"
#include "util/files/FileRefs.h"
#include "util/files/FileRegistries.h"
#include "util/files/FileTypes.h"
#include "util/files/NavigationDialogs.h"
#include "util/find/Sorting.h"
#include "util/text/ErrorText.h"

std::string gLastChosenGroup;

namespace save_where {

constexpr short kFolderNames = 2025;
constexpr short kNewGroupNameIndex = 21;
constexpr short kSaveWhereMessages = 2089;
constexpr short kGroupNotCreated = 1;
constexpr short kContactNotSaved = 2;
constexpr short kSaveWherePrompts = 2073;
constexpr short kManyOwnFilesQuestion = 18;
constexpr short kManyOwnFilesOK = 4;
// More customers than this in files of their own make a folder slow to
// scan: the user confirms one more.
constexpr long kManyOwnFiles = 200;
constexpr unsigned char kSwitchWord = 2;
constexpr unsigned long kDefaultGroupSwitch = 0x10000;

// Null without an application, an open properties file or preferences of this class, so callers
// have to test the result.
CUserPrefs* LocalPrefs() {
  CPropsDoc* props = gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr;
  return props ? dynamic_cast<CUserPrefs*>(props->GetUserPrefs()) : nullptr;
}

std::string NameOf(const FileRef& ref) { return std::string(plat::PStringView(ref.name)); }

// The sizes are compared first because std::equal reads as many bytes from `b` as `a` has. The
// casts matter too: tolower is undefined for the negative chars that bytes above 127 can become.
bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The popup shows names as the office-file menus do: a hyphen would be
// read as a line by the menu.
std::string MenuName(std::string name) {
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

// A group chosen while the user keeps a default group but has not named
// one becomes that default.
void RememberGroup(const std::string& name) {
  // Kept before the preferences are looked at, so the name is remembered for this run even when
  // there are none.
  gLastChosenGroup = std::string(plat::Utf8Cut(name, kGroupNameBytes));
  CUserPrefs* prefs = LocalPrefs();
  if (!prefs || !prefs->GetPrefAttr(kSwitchWord, kDefaultGroupSwitch)) return;
  if (prefs->Fields().contactGroupName.IsEmpty()) prefs->Fields().contactGroupName = name.c_str();
}

CControl* ControlOf(CView* w, short item) { return dynamic_cast<CControl*>(w->FindViewByID(item)); }

// A missing or hidden control counts as off whatever its value, so a hidden own-file choice can't
// be taken as the answer.
bool IsOn(CView* w, short item) {
  CControl* c = ControlOf(w, item);
  return c && c->IsVisible() && c->GetValue() != 0;
}

}  // namespace save_where

using namespace save_where;

// The popup is filled in the order of `groups`, so item kFirstGroupMenuItem + i stands for
// groups[i]. DoWhat maps the selection back by that rule; change both together.
CSaveWhere::CSaveWhere() : CDLOGExtraDir(kSaveWhereDialog, kSaveWhereTitle) {
  CView* w = GetWindow();
  if (CurrentUserSwitch(kSwitchWord, kDefaultGroupSwitch))
    if (CView* own = w->FindViewByID(kOwnFileItem)) own->Hide();
  if (CArray* registered = gKeelixApp ? gKeelixApp->GetGroupFiles() : nullptr) {
    // Files that went away leave the registry here, as the user sees the
    // list without them.
    for (long i = registered->GetNumItems(); i >= 1; --i) {
      FileRef ref{};
      registered->GetArrayItem(&ref, i);
      if (!FileRefExists(ref)) registered->DeleteItem(i);
    }
    SortFileRefs(registered);
    for (long i = 1; i <= registered->GetNumItems(); ++i) {
      FileRef ref{};
      registered->GetArrayItem(&ref, i);
      groups.push_back(ref);
    }
  }
  auto* pop = dynamic_cast<CBroadcastPop*>(w->FindViewByID(kGroupPopupItem));
  if (!pop || !pop->GetMenu()) return;
  CPopupMenu* menu = pop->GetMenu();
  // Item 1 stays, as it leads to the file dialog. The rest is deleted at position 2 each time,
  // since every deletion moves the next item up.
  plat::MenuRef mac = menu->GetMacMenu();
  while (plat::CountMenuItems(mac) > 1) plat::DeleteMenuItem(mac, 2);
  short chosen = kChooseGroupFileItem;
  if (!groups.empty()) {
    plat::InsertMenuItemText(mac, "-", 1);
    // The separator has become item 2, so the first group goes in after it as item 3; three groups
    // take items 3 to 5.
    short after = 2;
    for (const FileRef& ref : groups) plat::InsertMenuItemText(mac, MenuName(NameOf(ref)), after++);
    chosen = kFirstGroupMenuItem;
    // Compares the file names, not the menu texts, in which hyphens were replaced. Should two
    // groups share the name, the later one is selected; without a match the first group stays
    // selected.
    for (std::size_t i = 0; i < groups.size(); ++i)
      if (SameNameIgnoringCase(NameOf(groups[i]), gLastChosenGroup)) chosen = short(kFirstGroupMenuItem + i);
  }
  menu->MenuItemsChanged();
  menu->SelectItem(chosen, kPMCheck);
}

// `ownFile` carries the proposal in and the answer out. False means cancelled or no usable file;
// the flags may have changed by then, so read them only after true. `spec` is filled only for an
// existing group.
bool CSaveWhere::DoWhat(plat::FSSpec* spec, bool* ownFile, bool* existingGroup) {
  CView* w = GetWindow();
  CControl* ownBox = ControlOf(w, kOwnFileItem);
  const bool ownShown = ownBox && ownBox->IsVisible();
  // Without a listed group the proposal is a new one: an existing group
  // proposed where none exists would lead OK to an empty file dialog.
  const short proposed = *ownFile && ownShown ? kOwnFileItem : groups.empty() ? kNewGroupItem : kExistingGroupItem;
  if (CControl* start = ControlOf(w, proposed)) start->SetValue(1);
  BeginModalDialog();
  const bool accepted = DoModalDialog(cmdOK) == cmdOK;
  const bool newGroup = IsOn(w, kNewGroupItem);
  const bool own = IsOn(w, kOwnFileItem);
  auto* pop = dynamic_cast<CBroadcastPop*>(w->FindViewByID(kGroupPopupItem));
  const short item = pop && pop->GetMenu() ? pop->GetMenu()->GetHighlightSelection() : 0;
  if (!accepted) return false;
  *existingGroup = false;
  if (newGroup) {
    *ownFile = false;
    return true;
  }
  *ownFile = own;
  if (own) return true;
  const long k = item - kFirstGroupMenuItem;
  if (item >= kFirstGroupMenuItem && k < long(groups.size())) {
    // A listed file that can no longer be resolved ends like a cancel, and its name is not
    // remembered.
    if (!FileRef2FSSpec(groups[std::size_t(k)], spec)) return false;
    *existingGroup = true;
    RememberGroup(NameOf(groups[std::size_t(k)]));
    return true;
  }
  // Item 1: a group file somewhere on disk.
  CDocumentServices* services = DocumentServices();
  if (!services || !services->ChooseTypeFile(kGroupFileType, spec)) return false;
  *existingGroup = true;
  RememberGroup(std::string(plat::PStringView(spec->name)));
  return true;
}

void CSaveWhere::DoCommand(long command) {
  // Asked before the base class sees OK, so declining returns with the dialog still open. Exactly
  // 200 registered files pass without the question; 201 bring it up.
  if (command == cmdOK && IsOn(GetWindow(), kOwnFileItem)) {
    CArray* own = gKeelixApp ? gKeelixApp->GetCustomerFiles() : nullptr;
    if (own && own->GetNumItems() > kManyOwnFiles &&
        !ConfirmDialogString(kSaveWherePrompts, kManyOwnFilesQuestion, kManyOwnFilesOK, 0, 0))
      return;
  }
  CDLOGExtraDir::DoCommand(command);
}

void CSaveWhere::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  // Picking from the popup also turns on the existing-group choice; otherwise DoWhat would follow
  // whichever button was on and ignore the pick.
  if (reason == kPopupChanged)
    if (CControl* existing = ControlOf(GetWindow(), kExistingGroupItem)) existing->SetValue(1);
  CDLOGExtraDir::ProviderChanged(provider, reason, info);
}

bool SaveContactWhere(plat::FSSpec* spec, bool* ownFile, bool* existingGroup) {
  auto dialog = std::make_unique<CSaveWhere>();
  return dialog->DoWhat(spec, ownFile, existingGroup);
}

void TellContactNotSaved(const std::string& name) {
  const std::string message = ReplaceParam(plat::IndString(kSaveWhereMessages, kContactNotSaved), name, 0);
  Str255 text;
  // A Str255 holds at most 255 bytes, and a long contact name can push the message past that.
  plat::SetPString(text, plat::Utf8Cut(message, 255));
  AlertDialog(text);
}

// False means no contact folder was found, the naming dialog gave no file, or the save reported
// failure. An error thrown by the save is shown here and leaves as a cancel.
bool SaveNewContactGroup(plat::FSSpec* spec) {
  plat::SInt16 vRef = 0;
  plat::SInt32 dirID = 0;
  // The first lookup may find no folder set; FindDefContactFolder then gets its chance to set one
  // before the second lookup decides.
  if (!GetDefContactFolder(&vRef, &dirID)) FindDefContactFolder();
  if (!GetDefContactFolder(&vRef, &dirID)) return false;
  Str255 name;
  plat::SetPString(name, plat::IndString(kFolderNames, kNewGroupNameIndex));
  // The type is added before the name is made unique, so that the check is made on the full file
  // name.
  AppendFileTypeToName(name, kGroupFileType);
  plat::FSSpec folder{};
  folder.vRefNum = vRef;
  folder.parID = dirID;
  SetUniqueFileName(folder, name);
  plat::FSSpec chosen{};
  if (!GetDefFileNameInFolder(&chosen, name, dirID, vRef, kGroupFileType, nullptr)) return false;
  auto group = std::make_unique<CCustGroupDoc>();
  // The document exists only to write the file, so it gets no window and stays hidden.
  group->SetBuildsWindow(false);
  group->SetHidden(true);
  try {
    if (!group->DoSaveAs(&chosen)) return false;
  } catch (const CException& e) {
    // Cancels go on to the caller without a message. Other errors are reported below and then
    // raised as kFailCancelled, so that a caller treating cancels quietly does not report them
    // twice.
    if (e.Code() == kFailCancelled || e.Code() == plat::userCanceledErr) throw;
    // The user named the file: a save that simply did not happen would
    // leave them believing the contacts went into it.
    std::string message = ReplaceParam(plat::IndString(kSaveWhereMessages, kGroupNotCreated),
                                       plat::PStringView(chosen.name), 0);
    FillStringWithError(&message, e.Code(), e.message);
    Str255 text;
    plat::SetPString(text, plat::Utf8Cut(message, 255));
    group.reset();
    AlertDialog(text);
    // This must not return: `group` is already null and the code below uses it.
    Failure(kFailCancelled, 0);
  }
  plat::FSSpec made{};
  // Taken from the saved document, and before `group` is released or reset, as it can't be asked
  // afterwards.
  group->GetFile()->GetFSSpec(&made);
  CCustomerDoc* list = gCustomerDoc;
  auto* collection = list ? static_cast<CContactCollection*>(list->GetBasedOn(kClassCContactCollection)) : nullptr;
  if (collection) {
    // The list owns it from here and registers its file.
    collection->CustGroupOpened(group.release());
  } else {
    // With no collection to take the document over, it is closed and its file registered here,
    // unless the search finds it listed already.
    group.reset();
    FileRef entry{};
    FSSpec2FileRef(made, &entry);
    if (CArray* registered = gKeelixApp ? gKeelixApp->GetGroupFiles() : nullptr)
      if (registered->Search(&entry, FindFileRefInList) < 0) registered->Add(&entry);
  }
  // Makes the new group the popup's selection the next time the dialog is built.
  RememberGroup(std::string(plat::PStringView(made.name)));
  *spec = made;
  return true;
}
