/*
 * Walks folder trees recursively, resolves aliases on the way and sorts the files met into the
 * caller's lists. Both walkers check a folder's name, note it in the call's Walk, list its items
 * and pass each through ExamineItem before they descend or classify. The registry scan also
 * records special folders in the application object and marks folders in a caller-owned registry,
 * while the type search fills just its result list. Both run inside RunCancellable and obey
 * gResolveAliases, which a failed alias can switch off midway. A separate routine prunes a list of
 * duplicate copies before the user is asked about them.
 */
#include "util/files/OfficeScan.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/app/AppGlobals.h"
#include "framework/core/CArray.h"
#include "framework/core/CException.h"
#include "framework/core/ErrorAlert.h"
#include "framework/core/Failures.h"
#include "framework/core/PStrings.h"
#include "platform/files/Aliases.h"
#include "platform/files/Files.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "util/files/FileRefs.h"
#include "util/files/FileRegistries.h"
#include "util/files/FileTypes.h"
#include "util/files/Folders.h"
#include "util/services/OfficeApplication.h"
#include "util/services/OfficeScanDialogs.h"
#include "util/services/StandardDialogService.h"
#include "util/services/WaiterService.h"
#include "util/text/ErrorText.h"

bool gResolveAliases = true;
// Zero means that no customer-save folder has been met yet. ScanFolder tests the volume number
// alone and then sets both values, so the two must be changed together.
plat::SInt16 gLastCustSaveVRefNum = 0;
plat::SInt32 gLastCustSaveDirID = 0;
bool gDuplicatePropsSoSynch = false;

namespace {

constexpr short kAlertsList = 2002;
constexpr short kAliasFailed = 22;
constexpr short kSurplusCopies = 68;
// Titles of the button-title list.
constexpr short kGoOnTitle = 4;
constexpr short kStopTitle = 64;
constexpr short kLabelNamesList = 2022;
constexpr short kLabelTemplateName = 4;
constexpr short kCancelled = 1;

using FolderKey = std::pair<plat::SInt16, plat::SInt32>;

// One call of a walker: the folders it entered, so that no link leads it
// into a folder twice.
struct Walk {
  // The key needs the volume as well as the folder id, because an id is unique only within its
  // volume.
  std::set<FolderKey> entered;
};

void LetWaiterRun() {
  if (CWaiterService* waiter = WaiterService()) waiter->DoWait();
}

void ReportStage(long level, long position, long maximum) {
  if (CWaiterService* waiter = WaiterService()) waiter->SetStage(level, position, maximum);
}

bool NeverScanned(ConstStringPtr name) {
  return EqualFileName(plat::PStringView(name), "manual") || MatchesFolderName(name, kNeverScanned) ||
         MatchesFolderName(name, kNeverScanned2);
}

// Application bundles are folders the walkers do not enter; here they are
// known by their name, which ends in ".app".
bool IsPackageFolder(std::string_view name) {
  // The comparison is case-sensitive and wants at least one character before the ending:
  // "Tool.app" is a package, while "Tool.APP" and a bare ".app" are not.
  constexpr std::string_view kApp = ".app";
  return name.size() > kApp.size() && name.substr(name.size() - kApp.size()) == kApp;
}

// One item of a folder as the walkers see it, aliases resolved.
struct Item {
  plat::FSSpec spec;       // the item, or the alias's target
  plat::FSSpec aliasSpec;  // the alias file itself
  plat::CatInfo info;
  bool viaAlias = false;
};

// Describes item `name` of the folder. False when it is to be skipped: it
// cannot be examined, it is an alias while aliases are not followed, or
// an alias that cannot be resolved (the user is asked whether to go on).
bool ExamineItem(plat::SInt16 vRefNum, plat::SInt32 dirID, const std::string& name, Item* item) {
  // Names with a leading dot are skipped before anything is looked up, so hidden items cost no
  // catalogue call.
  if (name.empty() || name[0] == '.') return false;
  item->spec = {};
  item->spec.vRefNum = vRefNum;
  item->spec.parID = dirID;
  plat::SetPString(item->spec.name, name);
  if (plat::GetCatInfo(item->spec, &item->info) != plat::noErr) return false;
  const bool isAlias = !item->info.isFolder && (item->info.finderInfo.fdFlags & plat::kIsAlias);
  if (!isAlias) return true;
  if (!gResolveAliases) return false;
  // ResolveAliasFile overwrites the specification with the target's, so the alias file's own one
  // has to be saved first; ScanFolder registers it for aliases to folders.
  item->aliasSpec = item->spec;
  bool isFolder = false, wasAliased = false;
  OSErr err = plat::ResolveAliasFile(&item->spec, true, &isFolder, &wasAliased);
  // The catalogue data read so far describes the alias file. It is read again for the target, so
  // that the folder test, type, label and date all belong to the file or folder really reached.
  if (err == plat::noErr) err = plat::GetCatInfo(item->spec, &item->info);
  if (err != plat::noErr) {
    // The answer given here may clear gResolveAliases. Later aliases then leave at the test above
    // without another question, and the scan itself carries on with ordinary items.
    ReportAliasFailure(name, err);
    return false;
  }
  item->viaAlias = true;
  return true;
}

// The type a file counts as: its own when it is one of ours, else the
// type its extension stands for (0: not a file the program uses).
OSType ScanType(const Item& item) {
  // For a file with our creator the finder type is final, even when it is 0; the extension is
  // looked at only for files of other creators.
  if (item.info.finderInfo.fdCreator == gSignature) return item.info.finderInfo.fdType;
  return PCFileType2Mac(FName2FileType(item.spec.name));
}

// The finder label lives in bits 1 to 3 of the finder flags.
plat::SInt16 FinderLabel(const plat::FInfo& info) { return plat::SInt16((info.fdFlags >> 1) & 7); }

// Keeps one entry per customer file and refreshes it in place, so a repeated scan brings the
// modification date and label up to date without adding duplicates.
void AddCustomerFile(CArray* customers, const Item& item) {
  if (!customers) return;
  CustFileEntry entry;
  FSSpec2FileRef(item.spec, &entry.ref);
  entry.modDate = item.info.modDate;
  // Flags of 0x000C give label 6: shifted right by one they are 6, and the mask 7 keeps just the
  // three label bits.
  entry.label = FinderLabel(item.info.finderInfo);
  const long at = customers->Search(&entry, FindCustSpecInList);
  if (at < 0) {
    customers->Add(&entry);
    return;
  }
  CustFileEntry stored;
  customers->GetArrayItem(&stored, at);
  // The entry is written back only when the date or label differs, so an unchanged file leaves the
  // registry untouched.
  if (stored.modDate != entry.modDate || stored.label != entry.label) customers->SetArrayItem(&entry, at);
}

void AddFileRefOnce(CArray* registry, const plat::FSSpec& spec) {
  if (!registry) return;
  FileRef ref;
  FSSpec2FileRef(spec, &ref);
  if (registry->Search(&ref, FindFileRefInList) < 0) registry->Add(&ref);
}

void NoteLabelTemplate(const Item& item) {
  COfficeApplication* app = OfficeApplication();
  if (!app) return;
  Str255 main;
  // GetFileMainName works on the string in place, so it gets a copy and the item's own name stays
  // whole for the file reference below.
  TCLpstrcpy(main, item.spec.name);
  GetFileMainName(main);
  if (!EqualFileName(plat::PStringView(main), plat::IndString(kLabelNamesList, kLabelTemplateName))) return;
  FileRef ref;
  FSSpec2FileRef(item.spec, &ref);
  app->SetLabelTemplate(ref);
}

// Bundles the target lists for the recursion. A list may be null, and the check for that sits with
// each use, so new code that reaches a list directly must test it too.
struct Registries {
  CArray* customers;
  CArray* groups;
  CArray* folders;
  CArray* aliases;
  CArray* merges;
  CArray* useful;
};

// The folder's first visit in this pass: registers it with mark 1. False
// when the folders registry shows it scanned already.
bool FirstVisitInPass(CArray* folders, plat::SInt16 vRefNum, plat::SInt32 dirID) {
  // The folder is identified by volume name and folder id, not by the volume reference number,
  // which need not stay the same from one mounting to the next.
  DirRef ref;
  VRef2VolName(vRefNum, ref.vName);
  ref.dirID = dirID;
  ref.mark = 1;
  const long at = folders->Search(&ref, FindDirRefInList);
  if (at < 0) {
    folders->Add(&ref);
    return true;
  }
  DirRef stored;
  folders->GetArrayItem(&stored, at);
  // An entry with any other mark comes from an earlier pass: it is marked again and the folder
  // scanned anew. The mark is set before the folder's items are read, so it says that the scan was
  // begun.
  if (stored.mark == 1) return false;
  stored.mark = 1;
  folders->SetArrayItem(&stored, at);
  return true;
}

// When the lookup fails, only the volume number is filled in and the name and parent keep their
// initial values.
plat::FSSpec FolderSpec(plat::SInt16 vRefNum, plat::SInt32 dirID) {
  plat::FSSpec spec;
  spec.vRefNum = vRefNum;
  plat::CatInfo info;
  if (plat::GetFolderInfo(vRefNum, dirID, &info) == plat::noErr) {
    spec.parID = info.parID;
    plat::SetPString(spec.name, info.name);
  }
  return spec;
}

void ScanFolder(Walk& walk, const Registries& reg, plat::SInt32 dirID, plat::SInt16 vRefNum, short* depth) {
  LetWaiterRun();
  Str255 folderName;
  if (!GetFolderName(vRefNum, dirID, folderName) || NeverScanned(folderName)) return;
  // This check is needed beside the folders registry, because the registry may be null and the
  // merge-templates folder bypasses it; without it a link to an enclosing folder would recurse
  // without end there.
  if (!walk.entered.insert({vRefNum, dirID}).second) return;

  COfficeApplication* app = OfficeApplication();
  const bool templates = MatchesFolderName(folderName, kTemplatesFolder);
  bool mergeTemplates =
      MatchesFolderName(folderName, kMergeTemplatesFolder) || MatchesFolderName(folderName, kMergeTemplatesFolder2);
  // The folder the preferences know is the merge-templates folder whatever
  // its name, as when an alias of the home folder leads to it.
  if (!mergeTemplates && app) {
    plat::SInt16 keptVol = 0;
    plat::SInt32 keptDir = 0;
    app->GetMergeTemplatesFolder(&keptVol, &keptDir);
    // A kept folder id of 0 counts as not set and matches no folder.
    mergeTemplates = keptDir != 0 && keptDir == dirID && keptVol == vRefNum;
  }
  bool mergeResults =
      MatchesFolderName(folderName, kMergeResultsFolder) || MatchesFolderName(folderName, kMergeResultsFolder2);
  if (!mergeResults && app) {
    Str255 kept;
    app->GetMergeResultsFolderName(kept);
    mergeResults = kept[0] > 0 && EqualFileName(plat::PStringView(kept), plat::PStringView(folderName));
  }
  if (gLastCustSaveVRefNum == 0 &&
      (MatchesFolderName(folderName, kCustSaveFolder) || MatchesFolderName(folderName, kCustSaveFolder2))) {
    gLastCustSaveVRefNum = vRefNum;
    gLastCustSaveDirID = dirID;
  }

  // The merge-templates folder is neither looked up nor registered here, so each call that reaches
  // it reads its files again, even within one pass.
  if (!mergeTemplates && reg.folders && !FirstVisitInPass(reg.folders, vRefNum, dirID)) return;

  if (mergeTemplates && app) {
    plat::SInt16 keptVol = 0;
    plat::SInt32 keptDir = 0;
    app->GetMergeTemplatesFolder(&keptVol, &keptDir);
    Str255 ignored;
    // A kept folder is replaced only when none is set or its name can no longer be read, so a
    // second folder with a fitting name does not displace a working choice.
    if (keptVol == 0 || !GetFolderName(keptVol, keptDir, ignored)) app->SetMergeTemplatesFolder(vRefNum, dirID);
  }
  // The merge-results folder is noted at most, and the scan returns before listing it, so neither
  // its files nor its sub-folders reach the other registries.
  if (mergeResults) {
    plat::FSSpec kept;
    if (app && !app->GetMergeResultsFolder(&kept)) app->SetMergeResultsFolder(FolderSpec(vRefNum, dirID));
    return;
  }

  std::vector<std::string> names;
  if (plat::ListFolderNames(vRefNum, dirID, &names) != plat::noErr) return;
  const long count = std::min<long>(long(names.size()), kMaxScanItems);
  for (long index = 1; index <= count; ++index) {
    ReportStage(*depth, index, count);
    Item item;
    if (!ExamineItem(vRefNum, dirID, names[std::size_t(index - 1)], &item)) continue;
    if (item.info.isFolder) {
      ++*depth;
      // The alias is recorded before the package test, so an alias to a package is listed although
      // the package is not entered. That test uses the target's name, not the alias's.
      if (item.viaAlias) AddFileRefOnce(reg.aliases, item.aliasSpec);
      if (!IsPackageFolder(plat::PStringView(item.spec.name)))
        ScanFolder(walk, reg, item.info.dirID, item.spec.vRefNum, depth);
      --*depth;
      continue;
    }
    // This comes before the ScanType test and passes the raw finder type, so a file that counts as
    // type 0 for the program can still serve as a merge template.
    if (mergeTemplates) CheckAddMergeFile(reg.merges, item.spec, item.info.finderInfo.fdType);
    const OSType type = ScanType(item);
    if (type == 0) continue;
    if (type == FourCC("Cust"))
      AddCustomerFile(reg.customers, item);
    else if (type == FourCC("CLot"))
      AddFileRefOnce(reg.groups, item.spec);
    else if (type == FourCC("LTmp"))
      NoteLabelTemplate(item);
    else
      CheckAddUsefulFile(reg.useful, item.spec, type, templates);
  }
}

// A cancel of the waiter ends a scan as the user's cancel.
template <typename F>
void RunCancellable(F&& scan) {
  try {
    scan();
  } catch (const CException& e) {
    // Code 18 is turned into failure 1, so callers see the same code as for any user cancel; other
    // exceptions pass through unchanged.
    if (e.Code() == 18) Failure(kCancelled, 0);
    throw;
  }
}

bool TakenByGetDir(const Item& item, OSType type1, OSType type2, OSType type3) {
  const OSType type = item.info.finderInfo.fdType;
  // With no type asked for, the finder type alone decides: a file without one is left out,
  // whatever its extension.
  if (type1 == 0) return type != 0;
  if (type == type1 || (type2 && type == type2) || (type3 && type == type3)) return true;
  const OSType mapped = PCFileType2Mac(FName2FileType(item.spec.name));
  // The test against 0 keeps an unknown extension from matching an unused type slot. With type2
  // and type3 both 0, a file whose extension maps to nothing would otherwise be taken.
  return mapped != 0 && (mapped == type1 || mapped == type2 || mapped == type3);
}

void WalkForTypes(Walk& walk, CArray* found, plat::SInt32 dirID, plat::SInt16 vRefNum, OSType type1, OSType type2,
                  OSType type3) {
  Str255 folderName;
  if (!GetFolderName(vRefNum, dirID, folderName) || NeverScanned(folderName)) return;
  if (!walk.entered.insert({vRefNum, dirID}).second) return;
  std::vector<std::string> names;
  if (plat::ListFolderNames(vRefNum, dirID, &names) != plat::noErr) return;
  const long count = std::min<long>(long(names.size()), kMaxScanItems);
  for (long index = 1; index <= count; ++index) {
    LetWaiterRun();
    Item item;
    if (!ExamineItem(vRefNum, dirID, names[std::size_t(index - 1)], &item)) continue;
    if (item.info.isFolder) {
      if (!IsPackageFolder(plat::PStringView(item.spec.name)))
        WalkForTypes(walk, found, item.info.dirID, item.spec.vRefNum, type1, type2, type3);
      continue;
    }
    // The walk enters a folder once, but an alias can still lead to a file that is also met
    // directly, so the list is searched before adding.
    if (TakenByGetDir(item, type1, type2, type3) && found->Search(&item.spec, FindFSSpecInList) < 0)
      found->Add(&item.spec);
  }
}

}  // namespace

void GetDirFiles(CArray* customers, CArray* groups, plat::SInt32 dirID, plat::SInt16 vRefNum, CArray* folders,
                 CArray* aliases, CArray* merges, CArray* useful, short* depth) {
  short ownDepth = 0;
  // The scan always counts through a pointer; a caller that does not follow the level gets a local
  // counter starting at 0.
  if (!depth) depth = &ownDepth;
  const Registries reg{customers, groups, folders, aliases, merges, useful};
  Walk walk;
  RunCancellable([&] { ScanFolder(walk, reg, dirID, vRefNum, depth); });
}

void ReportAliasFailure(std::string_view name, OSErr err) {
  std::string message = plat::IndString(kAlertsList, kAliasFailed);
  const std::string ref = "^0";
  if (auto at = message.find(ref); at != std::string::npos) message.replace(at, ref.size(), name);
  FillStringWithError(&message, err, 0);
  Str255 text;
  // A Pascal string counts its length in one byte, so 255 bytes is the most that fits.
  plat::SetPString(text, plat::Utf8Cut(message, 255));
  CStandardDialogService* service = StandardDialogService();
  if (!service || !service->ConfirmDialog(text, kGoOnTitle, kStopTitle, 0)) gResolveAliases = false;
}

void CheckAddUsefulFile(CArray* useful, const plat::FSSpec& spec, OSType type, bool inTemplatesFolder) {
  static constexpr OSType kUseful[] = {FourCC("PLst"), FourCC("QPop"), FourCC("CtLg"), FourCC("Todo"),
                                       FourCC("RBld"), FourCC(".vqt"), FourCC("VQTm"), FourCC("QMal"),
                                       FourCC("QtLt")};
  bool wanted = std::find(std::begin(kUseful), std::end(kUseful), type) != std::end(kUseful);
  // These two types are useful only by their place: the same .htm file outside the templates
  // folder is ignored here.
  if (inTemplatesFolder && (type == FourCC(".vqe") || type == FourCC(".htm"))) wanted = true;
  if (!wanted) return;
  // The default catalogue is set before the null check, so it is found even when the caller keeps
  // no list of useful files.
  if (type == FourCC("CtLg"))
    if (COfficeApplication* app = OfficeApplication(); app && !app->HasDefaultCatalogue())
      app->SetDefaultCatalogue(spec);
  if (!useful) return;
  UsefulFileEntry entry;
  FSSpec2FileRef(spec, &entry.ref);
  entry.type = type;
  if (useful->Search(&entry, FindFileAndTypeInList) < 0) useful->Add(&entry);
}

void CheckAddMergeFile(CArray* merges, const plat::FSSpec& spec, OSType type) {
  if (!merges) return;
  const OSType extension = FName2FileType(spec.name);
  unsigned char kind = 0;
  // The first matching test wins, so the order matters. A file of type "RTF " named "a.htm"
  // becomes HTML, one named "a.txt" becomes rich text, and type "LTmp" overrides every extension.
  if (type == FourCC("LTmp") || extension == FourCC(".lbl"))
    kind = kMergeLabelTemplate;
  else if (extension == FourCC(".htm"))
    kind = kMergeHTML;
  else if (extension == FourCC(".vqt"))
    kind = kMergeLayoutTemplate;
  else if (type == FourCC("RTF ") || extension == FourCC(".rtf"))
    kind = kMergeRichText;
  else if (extension == FourCC(".txt") || extension == FourCC(".vqe"))
    kind = kMergePlainText;
  else
    return;
  MergeFileEntry entry;
  entry.spec = spec;
  entry.kind = kind;
  if (merges->Search(&entry, FindMergeFileInList) < 0) merges->Add(&entry);
}

void DeleteFileFromList(CArray* copies) {
  // The flag is raised first and stays set on the early returns below, which leave the copies
  // untouched; it is cleared once the list can be worked on.
  gDuplicatePropsSoSynch = true;
  COfficeApplication* app = OfficeApplication();
  if (!app || !app->UserPrefsExist()) return;
  if (app->AwayFromOffice()) {
    if (!app->PropertiesDocOpen() || app->DoingReturnSync()) return;
    app->DoCommand(cmdSyncBeforeDuplicates);
  }
  gDuplicatePropsSoSynch = false;

  // Entries may be longer than their FileRef.
  std::vector<char> entry(std::size_t(copies->GetElementSize())), earlier(entry.size());
  // The buffer holds raw bytes of the list's element size, so the leading FileRef is copied out
  // instead of being read through a cast pointer.
  auto refOf = [](std::vector<char>& bytes) {
    FileRef ref;
    std::memcpy(&ref, bytes.data(), sizeof ref);
    return ref;
  };
  // Counting down keeps the positions still to be visited valid, since a deletion only shifts
  // entries already handled.
  for (long i = copies->GetNumItems(); i >= 1; --i) {
    copies->GetArrayItem(entry.data(), i);
    const FileRef ref = refOf(entry);
    plat::SInt16 vRefNum = 0;
    bool drop = !VolName2VRef(ref.vName, &vRefNum) || !FileRefExists(ref);
    // Only earlier entries are compared, so the first of several equal ones survives: from A, B, A
    // the third is dropped and A, B remain.
    for (long j = 1; j < i && !drop; ++j) {
      copies->GetArrayItem(earlier.data(), j);
      drop = EqualFileRef(refOf(earlier), ref);
    }
    if (drop) copies->DeleteItem(i);
  }
  if (copies->GetNumItems() < 2) return;

  COfficeScanDialogs* dialogs = OfficeScanDialogs();
  if (!dialogs) return;
  if (!dialogs->DeleteSurplusCopies(copies, kAlertsList, kSurplusCopies)) {
    app->Quit();
    Failure(kCancelled, 0);
  }
}

void GetDir(CArray* found, plat::SInt32 dirID, plat::SInt16 vRefNum, OSType type1, OSType type2, OSType type3) {
  Walk walk;
  RunCancellable([&] { WalkForTypes(walk, found, dirID, vRefNum, type1, type2, type3); });
}
