/*
 * Works on the file registries the application object keeps: customer files, group files and one
 * mixed list of useful files. Lookups that need filled registries first ask the office application
 * for a folder scan, unless the application says the folders were scanned in this run.
 * FindLostFile is the centre: it scans if needed, has BuildMatchFileList collect the existing
 * files that match, drops the excluded ones and then answers, refuses or asks the user. The search
 * for default layouts runs through it without asking. Registry positions count from 1, and a
 * search result below 1 means not found.
 */
#include "app/office/OfficeRegistries.h"

#include <memory>
#include <string>

#include "app/CKeelixApp.h"
#include "framework/core/CArray.h"
#include "framework/core/CException.h"
#include "framework/core/PStrings.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "prefs/CUserPrefs.h"
#include "prefs/PrefsIds.h"
#include "store/objects/CDBResObject.h"
#include "ui/dialogs/CChooseFileDir.h"
#include "util/files/FileRefs.h"
#include "util/files/FileRegistries.h"
#include "util/files/FileTypes.h"
#include "util/services/OfficeApplication.h"

// Named for this file: the layer's files are compiled together.
namespace office_registries {

// Customer and group files have a registry each; a file of another type is looked up in the useful
// files by its type.
constexpr OSType kCustomerType = FourCC("Cust");
constexpr OSType kGroupType = FourCC("CLot");
constexpr OSType kLayoutType = FourCC("QtLt");
// The questions of the chooser (2002): several files of a name, or of a kind.
constexpr short kChooseNamed = 44;
constexpr short kChooseUnnamed = 47;
// The progress message of a scan for a registry's first use.
constexpr short kFirstUseScan = 1;

// Without an office application this does nothing, and the callers go on with the registries as
// they stand.
void ScanOfficeFolders(short message) {
  if (COfficeApplication* app = OfficeApplication()) app->ScanAppFolder(message);
}

// The layout kinds whose default a first start looks for: the names (2022)
// of the file to look for, and of an older name tried when the first is
// not found.
struct DefaultTemplate {
  short nameIndex;
  short otherNameIndex;
  short kind;
};
// The first row, for example, looks for layout kind 3 under name 5 and then under name 11.
constexpr DefaultTemplate kDefaultTemplates[] = {{5, 11, 3}, {6, 12, 4},  {7, 13, 5},
                                                 {8, 14, 7}, {9, 15, 8}, {10, 16, 6}};

}  // namespace office_registries

using namespace office_registries;

// The array stays the application's own, so a caller's changes to it are changes to the registry.
CArray* GetLoadCustFiles() {
  if (!gKeelixApp) return nullptr;
  if (!gKeelixApp->GetFoldersScanned()) ScanOfficeFolders(kFirstUseScan);
  return gKeelixApp->GetCustomerFiles();
}

CArray* GetLoadCustGroupFiles() {
  if (!gKeelixApp) return nullptr;
  if (!gKeelixApp->GetFoldersScanned()) ScanOfficeFolders(kFirstUseScan);
  return gKeelixApp->GetGroupFiles();
}

// Zero means equal, as in a comparison, so a difference in either type or file must give a nonzero
// answer.
long FindUsefulFileRef(const void* a, const void* b) {
  const auto* x = static_cast<const UsefulFileEntry*>(a);
  const auto* y = static_cast<const UsefulFileEntry*>(b);
  return x->type == y->type && EqualFileRef(x->ref, y->ref) ? 0 : 1;
}

// The search needs only the file reference filled in. Without an application, a registry, both
// references or a matching entry, nothing changes.
void CustFileChanged(const FileRef* oldRef, const FileRef* newRef) {
  CArray* files = gKeelixApp ? gKeelixApp->GetCustomerFiles() : nullptr;
  if (!files || !oldRef || !newRef) return;
  CustFileEntry entry;
  entry.ref = *oldRef;
  const long index = files->Search(&entry, FindCustSpecInList);
  if (index < 1) return;
  // Reads the stored entry back whole, so that writing it again alters its reference and keeps its
  // other fields.
  files->GetArrayItem(&entry, index);
  entry.ref = *newRef;
  files->SetArrayItem(&entry, index);
}

// Each pair is the icon and then the scan message. An unlisted type gets 0 for both, while three
// layout types share one answer.
LostFileKind LostFileKindOf(OSType type) {
  switch (type) {
    case FourCC("Cust"):
      return {141, 1};
    case FourCC("CLot"):
      return {145, 1};
    case FourCC("CtLg"):
      return {131, 20};
    case FourCC("PLst"):
      return {130, 19};
    case FourCC("QPop"):
      return {137, 31};
    case FourCC("QtLt"):
    case FourCC("VQTm"):
    case FourCC(".vqt"):
      return {133, 2};
    default:
      return {0, 0};
  }
}

bool FindLostFile(ConstStringPtr name, FileRef* result, OSType type, ConstStringPtr prompt, short flags,
                  CArray* exclude) {
  if (!gKeelixApp) return false;
  const LostFileKind kind = LostFileKindOf(type);
  if (!gKeelixApp->GetFoldersScanned()) ScanOfficeFolders(kind.scanMessage);

  // Owned here, so it goes whatever passes through below.
  auto candidates = std::make_unique<CArray>(long(sizeof(FileRef)), 3);
  // The scan has to come before this, since the list is filled from the registries and not from
  // the disk folders.
  BuildMatchFileList(candidates.get(), name, type);
  if (exclude && exclude->GetNumItems() > 0 && candidates->GetNumItems() > 0) {
    // Runs from the end because deleting an entry moves the later ones down; going upwards would
    // skip the entry after each deletion.
    for (long i = candidates->GetNumItems(); i >= 1; --i) {
      FileRef ref;
      candidates->GetArrayItem(&ref, i);
      if (exclude->Search(&ref, FindFileRefInList) >= 1) candidates->DeleteItem(i);
    }
  }

  const bool named = name && name[0] != 0;
  const long count = candidates->GetNumItems();
  // With a name, no candidate fails and one is taken at once, whatever the flags. Without a name
  // even a single candidate goes on to the chooser, because nothing shows that it is the file
  // wanted. A name matching 51 files arrives here with an empty list and fails too.
  if (count < 2 && named) {
    if (count == 0) return false;
    candidates->GetArrayItem(result, 1);
    return true;
  }
  if (!(flags & kLostFileAsk)) return false;

  // The caller's prompt goes first, then the question with the name put in, then the general one
  // for a nameless search.
  std::string question;
  if (prompt && prompt[0] != 0) {
    question = std::string(plat::PStringView(prompt));
  } else if (named) {
    question = ReplaceParam(plat::IndString(prefs::kAlertList, kChooseNamed), plat::PStringView(name), 0);
  } else {
    question = plat::IndString(prefs::kAlertList, kChooseUnnamed);
  }
  return ::ChooseFileFromList(candidates.get(), kind.icon, result, type, kind.scanMessage, name, question.c_str());
}

// The name is converted to a length-prefixed text and serves as the prompt as well. The result is
// written only after a file was found.
bool FindDocByName(std::string_view name, OSType type, plat::FSSpec* result, bool ask) {
  Str255 pname = {};
  plat::SetPString(pname, name);
  FileRef found;
  if (!FindLostFile(pname, &found, type, pname, ask ? kLostFileAsk : 0, nullptr)) return false;
  return FileRef2FSSpec(found, result);
}

// The list is emptied before anything else can end the method, so old entries never remain, even
// without an application.
void BuildMatchFileList(CArray* list, ConstStringPtr name, OSType type) {
  if (!list) return;
  list->DeleteItems();
  if (!gKeelixApp) return;

  const std::string wanted(name ? plat::PStringView(name) : std::string_view());
  Str255 full = {}, main = {};
  // Prepares the two other spellings once, before the loop over the registry. Their length bytes
  // are tested later so that an empty spelling matches nothing.
  if (!wanted.empty()) {
    plat::SetPString(full, wanted);
    AppendFileTypeToName(full, type);
    plat::SetPString(main, wanted);
    GetFileMainName(main);
  }
  auto matches = [&](const FileRef& ref) {
    if (wanted.empty()) return true;
    const std::string_view file = plat::PStringView(ref.name);
    return EqualFileName(file, wanted) || (full[0] != 0 && EqualFileName(file, plat::PStringView(full))) ||
           (main[0] != 0 && EqualFileName(file, plat::PStringView(main)));
  };
  // False once there are too many: a name that common tells nothing.
  auto take = [&](FileRef ref) {
    // The name is compared first, so the disk is asked only about files that match. True means go
    // on, also for a file passed over.
    if (!matches(ref) || !FileRefExists(ref)) return true;
    list->Add(&ref);
    // The 51st match empties the list and stops the walk; 50 matches are still kept.
    if (list->GetNumItems() <= kMaxMatchingFiles) return true;
    list->DeleteItems();
    return false;
  };

  if (type == kCustomerType) {
    CArray* files = gKeelixApp->GetCustomerFiles();
    for (long i = 1; i <= files->GetNumItems(); ++i) {
      CustFileEntry entry;
      files->GetArrayItem(&entry, i);
      if (!take(entry.ref)) return;
    }
  } else if (type == kGroupType) {
    CArray* files = gKeelixApp->GetGroupFiles();
    for (long i = 1; i <= files->GetNumItems(); ++i) {
      FileRef ref;
      files->GetArrayItem(&ref, i);
      if (!take(ref)) return;
    }
  } else {
    CArray* files = gKeelixApp->GetUsefulFiles();
    for (long i = 1; i <= files->GetNumItems(); ++i) {
      UsefulFileEntry entry;
      files->GetArrayItem(&entry, i);
      // This registry mixes types, so the type is checked before the name and the limit come into
      // play.
      if (entry.type == type && !take(entry.ref)) return;
    }
  }
}

// A default whose file exists is left alone. One whose file is gone is searched for by its own
// name only; the two listed names serve a kind that never had a default.
void CheckDefTemplate(CUserPrefs* prefs, short nameIndex, short otherNameIndex, short kind) {
  if (!prefs) return;
  FileRef current;
  const bool had = prefs->GetDefaultLayout(&current, kind);
  if (had && FileRefExists(current)) return;

  auto find = [&](std::string_view name, FileRef* found) {
    if (name.empty()) return false;
    Str255 pname = {};
    plat::SetPString(pname, name);
    // Flags of 0 keep the search silent: several files of the name count as not found and leave
    // the default as it was.
    return FindLostFile(pname, found, kLayoutType, nullptr, 0, nullptr);
  };
  FileRef found;
  bool ok = find(had ? plat::PStringView(current.name)
                     : std::string_view(plat::IndString(prefs::kDefaultFileNames, nameIndex)),
                 &found);
  if (!ok && !had) ok = find(plat::IndString(prefs::kDefaultFileNames, otherNameIndex), &found);
  if (!ok) return;
  prefs->SetDefaultLayout(&found, kind);
  // Marks the preferences as changed only once a new default is in them.
  prefs->SetResState(kResStateChanged, true);
}

void CheckDefTemplates(CUserPrefs* prefs) {
  for (const DefaultTemplate& t : kDefaultTemplates) {
    // The try stands inside the loop, so a failure with one kind still lets the remaining kinds be
    // checked.
    try {
      CheckDefTemplate(prefs, t.nameIndex, t.otherNameIndex, t.kind);
    } catch (const CException&) {
      // A default not found is only a help missed; the user picks it later.
    }
  }
}

// The registry is known by its address, not by its contents. A null provider is refused first, as
// it would otherwise equal a registry that is itself null.
RegistryChange RegistryChangeOf(CCollaborator* provider, long reason) {
  if (!gKeelixApp || !provider) return RegistryChange::kNone;
  if (reason != kArrInserted && reason != kArrDeleted && reason != kArrChanged) return RegistryChange::kNone;
  if (provider == gKeelixApp->GetCustomerFiles()) return RegistryChange::kCustomerFiles;
  if (provider == gKeelixApp->GetGroupFiles()) return RegistryChange::kGroupFiles;
  if (provider == gKeelixApp->GetUsefulFiles()) return RegistryChange::kUsefulFiles;
  return RegistryChange::kNone;
}
