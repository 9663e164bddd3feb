#include "app/office/OfficeFolderScan.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "app/CKeelixApp.h"
#include "framework/core/CArray.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/core/LogWindow.h"
#include "framework/core/PStrings.h"
#include "framework/core/ThreadSafe.h"
#include "platform/files/Aliases.h"
#include "platform/files/Files.h"
#include "platform/files/Volumes.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "prefs/CApplPrefs.h"
#include "ui/dialogs/CProgressStatus.h"
#include "util/files/FileRefs.h"
#include "util/files/FileRegistries.h"
#include "util/files/Folders.h"
#include "util/files/OfficeScan.h"
#include "util/find/Sorting.h"
#include "util/services/OfficeApplication.h"
#include "util/services/StandardDialogService.h"
#include "util/services/WaiterService.h"
#include "util/text/ErrorText.h"

namespace office {

namespace {

constexpr short kScanAlerts = 2002;
constexpr short kSharedDataOnLocalDisk = 83;
// The waiter's flags: cancellable, second layout.
constexpr short kScanWaiterFlags = 3;
// The progress a scan shows: ten stages up to the folder walks, then the
// walks take the bar to four of six.
constexpr long kScanStages = 10;
constexpr long kWalkStages = 6;
constexpr short kOfficeFolderDepth = 2;
constexpr short kHomeFolderDepth = 0;
constexpr OSType kPropertiesFileType = FourCC("QPop");
// The merge-files folder of older versions, renamed at start-up.
constexpr std::string_view kOldMergeFolderName = "Merge Files";
constexpr std::string_view kOldSwedishMergeFolderName = "Kopplingsfiler";
constexpr short kSwedenRegion = 6;
// A folder path deeper than this is not walked up any further.
constexpr int kMaxFolderDepth = 512;

bool IsCancel(short code) { return code == kFailCancelled || code == kFailCancelledByUser || code == -128; }

// The machine preferences while they are the program's locale.
CApplPrefs* MachinePrefs() { return dynamic_cast<CApplPrefs*>(CLocale::Current()); }

void RequireMainThread() {
  // The registries broadcast their changes to windows and menus, which
  // live on the main thread only.
  if (!OnMainThread()) Failure(plat::paramErr, 0);
}

void Stage(long level, long position, long maximum) {
  if (gWaiter) gWaiter->SetStage(level, position, maximum);
}

bool HomeFolder(plat::SInt16* vRefNum, plat::SInt32* dirID) {
  *vRefNum = 0;
  *dirID = 0;
  if (!gKeelixApp) return false;
  plat::FSSpec spec;
  if (gKeelixApp->GetHomeFolder().empty() || plat::PathToFSSpec(gKeelixApp->GetHomeFolder(), &spec) != plat::noErr ||
      GetFolderID(spec, dirID) != plat::noErr)
    return false;
  *vRefNum = spec.vRefNum;
  return true;
}

bool MakeDirRef(plat::SInt16 vRefNum, plat::SInt32 dirID, DirRef* ref) {
  try {
    VRef2VolName(vRefNum, ref->vName);
  } catch (const CException&) {
    return false;
  }
  ref->dirID = dirID;
  ref->mark = 0;
  return true;
}

// The folder of a file reference, as the folder registry names folders.
DirRef FolderOf(const FileRef& ref) {
  DirRef folder;
  std::memcpy(folder.vName, ref.vName, sizeof folder.vName);
  folder.dirID = ref.parID;
  return folder;
}

bool IsRegistered(CArray* folders, const FileRef& ref) {
  DirRef folder = FolderOf(ref);
  return folders->Search(&folder, FindDirRefInList) >= 0;
}

// The merge documents as a sorted list of places, so two listings compare
// by what they hold rather than by their order or their count.
// A name's case counts: a document renamed only so shows its new name.
using MergePlace = std::tuple<plat::SInt16, plat::SInt32, std::string>;
std::vector<MergePlace> MergeFilePlaces(CArray* merges) {
  std::vector<MergePlace> places;
  for (long i = 1; i <= merges->GetNumItems(); ++i) {
    MergeFileEntry entry;
    merges->GetArrayItem(&entry, i);
    places.emplace_back(entry.spec.vRefNum, entry.spec.parID, std::string(plat::PStringView(entry.spec.name)));
  }
  std::sort(places.begin(), places.end());
  return places;
}

void DropMissingMergeFiles(CArray* merges) {
  for (long i = merges->GetNumItems(); i >= 1; --i) {
    MergeFileEntry entry;
    merges->GetArrayItem(&entry, i);
    if (!FSSpecExists(entry.spec)) merges->DeleteItem(i);
  }
}

// Step 5: a customer file still there gets its label and date refreshed.
void RefreshCustomerFiles(CArray* customers) {
  const long count = customers->GetNumItems();
  for (long i = count; i >= 1; --i) {
    Stage(1, count - i + 1, count);
    CustFileEntry entry;
    customers->GetArrayItem(&entry, i);
    plat::FSSpec spec;
    plat::CatInfo info;
    if (!FileRef2FSSpec(entry.ref, &spec) || plat::GetCatInfo(spec, &info) != plat::noErr || info.isFolder) {
      customers->DeleteItem(i);
      continue;
    }
    // The label lives in bits 1 to 3 of the finder flags.
    const auto label = plat::SInt16((info.finderInfo.fdFlags >> 1) & 7);
    if (entry.label == label && entry.modDate == info.modDate) continue;
    entry.label = label;
    entry.modDate = info.modDate;
    customers->SetArrayItem(&entry, i);
  }
}

void DropMissingGroupFiles(CArray* groups) {
  for (long i = groups->GetNumItems(); i >= 1; --i) {
    FileRef ref;
    groups->GetArrayItem(&ref, i);
    if (!FileRefExists(ref)) groups->DeleteItem(i);
  }
}

void DropMissingAndRepeatedTypedFiles(CArray* useful) {
  for (long i = useful->GetNumItems(); i >= 1; --i) {
    UsefulFileEntry entry;
    useful->GetArrayItem(&entry, i);
    bool drop = !FileRefExists(entry.ref);
    for (long j = 1; j < i && !drop; ++j) {
      UsefulFileEntry earlier;
      useful->GetArrayItem(&earlier, j);
      drop = EqualFileRef(earlier.ref, entry.ref);
    }
    if (drop) useful->DeleteItem(i);
  }
}

// Step 8: one record a folder, every mark cleared for the new pass.
void StartFolderPass(CArray* folders) {
  for (long i = folders->GetNumItems(); i >= 1; --i) {
    DirRef folder;
    folders->GetArrayItem(&folder, i);
    bool repeated = false;
    for (long j = 1; j < i && !repeated; ++j) {
      DirRef earlier;
      folders->GetArrayItem(&earlier, j);
      repeated = EqualDirRef(earlier, folder);
    }
    if (repeated) {
      folders->DeleteItem(i);
      continue;
    }
    if (folder.mark == 0) continue;
    folder.mark = 0;
    folders->SetArrayItem(&folder, i);
  }
}

std::string VolumeNameOf(ConstStringPtr stored) {
  std::string name(plat::PStringView(stored));
  if (!name.empty() && name.back() == ':') name.pop_back();
  return name;
}

// A folder that leaves the registry is told on the error log, so the user
// knows why its files no longer show; it is gone, so only its volume and
// number can name it.
void NoteDroppedFolder(const DirRef& folder, short err) {
  std::string text = "An office folder ";
  text += err == 0 ? "that is no longer there" : "that could not be read (error " + std::to_string(err) + ")";
  text += " was taken off the office folders (folder " + std::to_string(folder.dirID) + " on “" +
          VolumeNameOf(folder.vName) + "”).";
  LogWindowError(text);
}

// Step 9: every office folder is walked; one that is gone, on a volume not
// mounted or failing its walk leaves the registry. Folders the walks add
// are marked walked already, so they cost a look-up each.
void WalkOfficeFolders(CKeelixApp* app) {
  CArray* folders = app->GetScanFolders();
  for (long i = 1; i <= folders->GetNumItems();) {
    Stage(1, i, folders->GetNumItems());
    DirRef folder;
    folders->GetArrayItem(&folder, i);
    plat::SInt16 vRefNum = 0;
    Str255 name;
    bool walked = VolName2VRef(folder.vName, &vRefNum) && GetFolderName(vRefNum, folder.dirID, name);
    if (!walked) NoteDroppedFolder(folder, 0);
    if (walked) {
      try {
        short depth = kOfficeFolderDepth;
        GetDirFiles(app->GetCustomerFiles(), app->GetGroupFiles(), folder.dirID, vRefNum, folders,
                    app->GetFolderAliases(), app->GetMergeFiles(), app->GetUsefulFiles(), &depth);
      } catch (const CException& e) {
        if (IsCancel(e.Code())) throw;
        NoteDroppedFolder(folder, e.Code());
        walked = false;
      }
    }
    if (walked) {
      ++i;
    } else {
      // The same index now holds the next record.
      folders->DeleteItem(i);
    }
  }
}

void WalkHomeFolder(CKeelixApp* app) {
  plat::SInt16 vRefNum = 0;
  plat::SInt32 dirID = 0;
  if (!HomeFolder(&vRefNum, &dirID)) return;
  short depth = kHomeFolderDepth;
  GetDirFiles(app->GetCustomerFiles(), app->GetGroupFiles(), dirID, vRefNum, app->GetScanFolders(),
              app->GetFolderAliases(), app->GetMergeFiles(), app->GetUsefulFiles(), &depth);
}

// A customer file only counts while a walked folder holds it: one moved
// out of the office folders leaves the registry although it exists.
void DropCustomersOutsideOffice(CKeelixApp* app) {
  CArray* customers = app->GetCustomerFiles();
  for (long i = customers->GetNumItems(); i >= 1; --i) {
    CustFileEntry entry;
    customers->GetArrayItem(&entry, i);
    if (!IsRegistered(app->GetScanFolders(), entry.ref)) customers->DeleteItem(i);
  }
}

// The merge-files folder is not an office folder, but what it holds counts.
bool InMergeFolder(const FileRef& ref) {
  COfficeApplication* office = OfficeApplication();
  if (!office) return false;
  plat::SInt16 vRefNum = 0;
  plat::SInt32 dirID = 0;
  office->GetMergeTemplatesFolder(&vRefNum, &dirID);
  DirRef merge;
  if (dirID == 0 || !MakeDirRef(vRefNum, dirID, &merge)) return false;
  return EqualDirRef(merge, FolderOf(ref));
}

// Step 12, which also collects the copies of the properties file.
void DropTypedOutsideOffice(CKeelixApp* app, CArray* propertiesFiles) {
  CArray* useful = app->GetUsefulFiles();
  for (long i = useful->GetNumItems(); i >= 1; --i) {
    UsefulFileEntry entry;
    useful->GetArrayItem(&entry, i);
    if (!InMergeFolder(entry.ref) && !IsRegistered(app->GetScanFolders(), entry.ref)) {
      useful->DeleteItem(i);
      continue;
    }
    if (entry.type == kPropertiesFileType && FileRefExists(entry.ref) &&
        propertiesFiles->Search(&entry.ref, FindFileRefInList) < 0)
      propertiesFiles->Add(&entry.ref);
  }
}

// The folder registry's first record becomes `target`.
void MakeFirstFolder(CArray* folders, const DirRef& target) {
  DirRef first = target;
  first.mark = 0;
  const long at = folders->Search(&first, FindDirRefInList);
  if (at == 1) return;
  if (at > 1) {
    folders->MoveItemToIndex(at, 1);
    return;
  }
  folders->InsertAtIndex(&first, 1);
}

}  // namespace

void OpenAliases() {
  RequireMainThread();
  CKeelixApp* app = gKeelixApp;
  if (!app) return;
  CArray* folders = app->GetScanFolders();
  CArray* aliases = app->GetFolderAliases();

  plat::FSSpec props;
  DirRef propsFolder;
  if (app->GetPropsFileSpec(&props) && MakeDirRef(props.vRefNum, props.parID, &propsFolder) &&
      folders->Search(&propsFolder, FindDirRefInList) < 0)
    folders->Add(&propsFolder);

  if (aliases->GetNumItems() == 0 || !gResolveAliases) return;
  for (long i = aliases->GetNumItems(); i >= 1 && gResolveAliases; --i) {
    if (CWaiterService* waiter = WaiterService()) waiter->DoWait();
    FileRef ref;
    aliases->GetArrayItem(&ref, i);
    plat::FSSpec spec;
    plat::CatInfo info;
    if (!FileRef2FSSpec(ref, &spec) || plat::GetCatInfo(spec, &info) != plat::noErr) {
      aliases->DeleteItem(i);
      continue;
    }
    const plat::FSSpec aliasFile = spec;
    bool isFolder = false, wasAliased = false;
    // A chain longer than the layer's limit is taken for a loop and fails here.
    OSErr err = plat::ResolveAliasFile(&spec, true, &isFolder, &wasAliased);
    plat::SInt32 dirID = 0;
    if (err == plat::noErr && wasAliased && isFolder) err = GetFolderID(spec, &dirID);
    if (err != plat::noErr) {
      ReportAliasFailure(plat::PStringView(aliasFile.name), err);
      continue;
    }
    DirRef target;
    if (!wasAliased || !isFolder || !MakeDirRef(spec.vRefNum, dirID, &target)) {
      aliases->DeleteItem(i);
      continue;
    }
    MakeFirstFolder(folders, target);
  }
}

short ScanAppFolder(short message) {
  RequireMainThread();
  CKeelixApp* app = gKeelixApp;
  if (!app) return 0;
  CArray* merges = app->GetMergeFiles();

  // 1.-3.
  const bool waiterShowing = gWaiter != nullptr;
  const std::vector<MergePlace> mergesBefore = MergeFilePlaces(merges);
  DropMissingMergeFiles(merges);
  // Removed on every way out, a failure's too.
  std::unique_ptr<CProgressStatus> waiter;
  if (!waiterShowing) {
    waiter = std::make_unique<CProgressStatus>(message, kScanWaiterFlags, false, 0);
    gWaiter = waiter.get();
  }
  Stage(0, 0, kScanStages);
  // 4.-8.
  OpenAliases();
  RefreshCustomerFiles(app->GetCustomerFiles());
  Stage(0, 1, kScanStages);
  DropMissingGroupFiles(app->GetGroupFiles());
  Stage(0, 2, kScanStages);
  DropMissingAndRepeatedTypedFiles(app->GetUsefulFiles());
  Stage(0, 3, kScanStages);
  StartFolderPass(app->GetScanFolders());
  // 9., 10. The marks the walks set carry from one walk to the next, so a
  // folder reached again in this scan (through a link, an alias's target
  // or the home folder's walk) is walked once.
  WalkOfficeFolders(app);
  if (gWaiter) gWaiter->SetOffset(4, kWalkStages);
  WalkHomeFolder(app);
  Stage(0, 5, kWalkStages);
  // 11., 12.
  DropCustomersOutsideOffice(app);
  CArray propertiesFiles(long(sizeof(FileRef)), 4);
  DropTypedOutsideOffice(app, &propertiesFiles);
  // 13.
  waiter.reset();
  // 14. Copies of the properties file: the user keeps one (or quits).
  if (propertiesFiles.GetNumItems() > 1) DeleteFileFromList(&propertiesFiles);
  // 15.
  app->SetFoldersScanned(true);
  // A document replaced by another leaves the count as it was, yet the
  // menu's items would name the old one while a choice merges the new.
  if (MergeFilePlaces(merges) != mergesBefore) app->BuildMergeMenu();
  SortFileAndTypes(app->GetUsefulFiles());
  return CheckForLocalSharedResources();
}

void LookMergeFiles(bool atStartUp) {
  CKeelixApp* app = gKeelixApp;
  COfficeApplication* office = OfficeApplication();
  if (!app || !office || !OnMainThread()) return;
  CApplPrefs* machine = MachinePrefs();
  try {
    const std::string folderName = plat::IndString(kFolderNamesList, kMergeTemplatesFolder);
    plat::SInt16 homeVol = 0;
    plat::SInt32 homeDir = 0;
    const bool haveHome = HomeFolder(&homeVol, &homeDir);
    // 1. The folder's name of older versions.
    if (atStartUp && haveHome && !folderName.empty()) {
      const bool swedish = machine && machine->GetRegion() == kSwedenRegion;
      plat::FSSpec old;
      plat::CatInfo info;
      if (plat::FSMakeFSSpec(homeVol, homeDir, swedish ? kOldSwedishMergeFolderName : kOldMergeFolderName, &old) ==
              plat::noErr &&
          plat::GetCatInfo(old, &info) == plat::noErr && info.isFolder)
        (void)plat::FSpRename(old, folderName);
    }
    // 2. The folder an earlier run knew.
    if (atStartUp && machine && machine->GetMergeFolderAlias()) {
      plat::FSSpec target;
      bool changed = false, isFolder = false;
      plat::SInt32 dirID = 0;
      if (plat::ResolveAlias(machine->GetMergeFolderAlias(), &target, &changed, &isFolder) == plat::noErr &&
          isFolder && GetFolderID(target, &dirID) == plat::noErr)
        office->SetMergeTemplatesFolder(target.vRefNum, dirID);
      machine->ForgetMergeFolderAlias();
    }
    // 3.
    plat::SInt16 vRefNum = 0;
    plat::SInt32 dirID = 0;
    plat::UInt32 modDate = 0;
    office->GetMergeTemplatesFolder(&vRefNum, &dirID);
    if (dirID == 0 || !GetFolderMod(vRefNum, dirID, &modDate)) {
      vRefNum = 0;
      dirID = 0;
      modDate = 0;
      office->SetMergeTemplatesFolder(0, 0);
      plat::FSSpec item;
      plat::CatInfo info;
      if (haveHome && !folderName.empty() && plat::FSMakeFSSpec(homeVol, homeDir, folderName, &item) == plat::noErr &&
          plat::GetCatInfo(item, &info) == plat::noErr) {
        if (info.isFolder) {
          vRefNum = item.vRefNum;
          dirID = info.dirID;
          modDate = info.modDate;
        } else if (info.finderInfo.fdFlags & plat::kIsAlias) {
          bool isFolder = false, wasAliased = false;
          plat::SInt32 targetID = 0;
          if (plat::ResolveAliasFile(&item, true, &isFolder, &wasAliased) != plat::noErr || !isFolder ||
              GetFolderID(item, &targetID, &modDate) != plat::noErr)
            return;
          vRefNum = item.vRefNum;
          dirID = targetID;
        }
        if (dirID != 0) office->SetMergeTemplatesFolder(vRefNum, dirID);
      }
    }
    // 4. Listed already as it is.
    const plat::UInt32 listed = machine ? machine->GetMergeFolderDate() : 0;
    if (modDate != 0 && modDate == listed) return;
    auto noteDate = [&](plat::UInt32 date) {
      if (machine) machine->SetMergeFolderDate(date);
    };
    // 5. Perhaps an office folder holds it.
    if (dirID == 0) {
      if (app->GetFoldersScanned()) {
        noteDate(modDate);
        return;
      }
      if (atStartUp) app->GetScanFolders()->DeleteItems();
      ScanAppFolder(kScanForMergeFolder);
      office->GetMergeTemplatesFolder(&vRefNum, &dirID);
      if (dirID == 0 || !GetFolderMod(vRefNum, dirID, &modDate)) {
        noteDate(0);
        return;
      }
    }
    // 6.
    CArray* merges = app->GetMergeFiles();
    DropMissingMergeFiles(merges);
    short depth = kOfficeFolderDepth;
    GetDirFiles(nullptr, nullptr, dirID, vRefNum, nullptr, nullptr, merges, app->GetUsefulFiles(), &depth);
    app->BuildMergeMenu();
    noteDate(modDate);
  } catch (const CException&) {
    // The merge menu stays as it was.
  }
}

short CheckForLocalSharedResources() {
  CKeelixApp* app = gKeelixApp;
  plat::FSSpec props;
  plat::SInt16 homeVol = 0;
  plat::SInt32 homeDir = 0;
  if (!app || !app->GetPropsFileSpec(&props) || !HomeFolder(&homeVol, &homeDir) || props.vRefNum != homeVol)
    return 0;
  Str255 localVolume;
  try {
    VRef2VolName(homeVol, localVolume);
  } catch (const CException&) {
    return 0;
  }
  FileRef found;
  bool remote = false;
  CArray* useful = app->GetUsefulFiles();
  for (long i = 1; i <= useful->GetNumItems() && !remote; ++i) {
    UsefulFileEntry entry;
    useful->GetArrayItem(&entry, i);
    remote = CheckRemoteServer(entry.ref, localVolume, props.name);
    if (remote) found = entry.ref;
  }
  CArray* groups = app->GetGroupFiles();
  for (long i = 1; i <= groups->GetNumItems() && !remote; ++i) {
    FileRef ref;
    groups->GetArrayItem(&ref, i);
    remote = CheckRemoteServer(ref, localVolume, props.name);
    if (remote) found = ref;
  }
  if (!remote) return 0;
  std::string message = plat::IndString(kScanAlerts, kSharedDataOnLocalDisk);
  message = ReplaceParam(message, plat::PStringView(props.name), 0);
  message = ReplaceParam(message, VolumeNameOf(found.vName), 1);
  if (CStandardDialogService* dialogs = StandardDialogService()) {
    Str255 text;
    plat::SetPString(text, plat::Utf8Cut(message, 255));
    dialogs->AlertDialog(text);
  }
  return 1;
}

bool CheckRemoteServer(const FileRef& file, ConstStringPtr localVolumeName, ConstStringPtr propertiesName) {
  plat::SInt16 vRefNum = 0;
  if (!VolName2VRef(file.vName, &vRefNum)) return false;
  if (EqualFileName(VolumeNameOf(file.vName), VolumeNameOf(localVolumeName))) return false;
  plat::FSSpec spec;
  if (!FileRef2FSSpec(file, &spec) || !FSSpecExists(spec)) return false;
  plat::SInt32 dirID = spec.parID;
  for (int level = 0; level < kMaxFolderDepth; ++level) {
    plat::FSSpec item;
    plat::CatInfo info;
    if (plat::FSMakeFSSpec(vRefNum, dirID, propertiesName, &item) == plat::noErr &&
        plat::GetCatInfo(item, &info) == plat::noErr)
      return false;
    if (dirID == plat::fsRtDirID) return true;
    plat::SInt32 parent = 0;
    // A folder whose parent cannot be told: better to let the start-up go
    // on than to stop it on a guess.
    if (GetFolderParentID(vRefNum, dirID, &parent) != plat::noErr) return false;
    if (parent == plat::fsRtParID) return true;
    dirID = parent;
  }
  return false;
}

}  // namespace office
