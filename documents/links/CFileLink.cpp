/*
 * Remembers a file of any type as an alias, a file reference and the spec last found, along with
 * its creator, type, date and the names of its file, folder and volume. GetFileSpec resolves the
 * alias and raises an error on failure; GetLastFileSpec tries only the remembered places and
 * answers false. PreFlightDisplay refreshes the remembered values, and FindFile searches the
 * application's office folders when the alias fails. New aliases are made or loaded before the old
 * one is dropped, so a failure up to then keeps the link's old target.
 */
#include "documents/links/CFileLink.h"

#include <cstring>
#include <string>
#include <utility>

#include "framework/core/CArray.h"
#include "framework/core/Failures.h"
#include "framework/core/PStrings.h"
#include "platform/draw/Icons.h"
#include "platform/files/DesktopApps.h"
#include "platform/files/Files.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "documents/base/CSearchValue.h"
#include "documents/links/LinkIds.h"
#include "documents/links/LinkServices.h"
#include "store/stream/CDBStream.h"
#include "ui/dialogs/CProgressStatus.h"
#include "ui/dialogs/CWaitStatus.h"
#include "util/files/FileCopy.h"
#include "util/files/FileRefs.h"
#include "util/files/FileTypes.h"
#include "util/dates/DateTime.h"
#include "util/files/Folders.h"
#include "util/services/StandardDialogService.h"
#include "util/text/ErrorText.h"

namespace {

constexpr OSType kRecordType = FourCC("fLOb");
constexpr OSType kAEClass = FourCC("fLnK");

std::string ListString(short list, short index) {
  std::string s;
  plat::GetIndString(s, list, index);
  return s;
}

// Empty text is held as null, so the getters need one test only for a missing value.
std::unique_ptr<CString> OptionalText(const CString& text) {
  return text.IsEmpty() ? nullptr : std::make_unique<CString>(text);
}

std::unique_ptr<CString> CopyText(const std::unique_ptr<CString>& text) {
  return text ? std::make_unique<CString>(*text) : nullptr;
}

// The caller owns the record until ReplaceAlias takes it, and must free it if something fails in
// between.
plat::AliasRecord* MakeAlias(const plat::FSSpec& spec) {
  plat::AliasRecord made;
  FailOSErr(plat::NewAlias(spec, &made));
  auto* record = new (std::nothrow) plat::AliasRecord(std::move(made));
  FailNIL(record);
  return record;
}

bool SpecHasName(const plat::FSSpec& spec) { return spec.name[0] != 0; }

}  // namespace

// Answers 0 for a type without an icon of its own. Dotted types such as ".cus" also give 0, so
// they have to be mapped first, as CFileHotLink::SetFileType does.
short OwnFileTypeIcon(OSType type) {
  switch (type) {
    case FourCC("PLst"):
      return 130;
    case FourCC("CtLg"):
      return 131;
    case FourCC("QtLt"):
      return 133;
    case FourCC("RBld"):
      return 138;
    case FourCC("Rept"):
      return 139;
    case FourCC("Cust"):
    case FourCC("CLot"):
      return 141;
    default:
      return 0;
  }
}

CFileLink::CFileLink() : CDBReportObject(kTagCFileLink, kAEClass, kRecordType, false, false) {}

CFileLink::CFileLink(plat::FSSpec* spec) : CFileLink() { SetFileSpec(spec); }

CFileLink::CFileLink(FileRef* ref) : CFileLink() {
  plat::FSSpec spec;
  FileRef2FSSpec(*ref, &spec);
  SetFileSpec(&spec);
}

CFileLink::CFileLink(plat::AliasRecord** aliasRecord) : CFileLink() { SetFileSpec(aliasRecord); }

// Alias and optional texts are duplicated, not shared, because each link frees its own; texts that
// are null stay null.
CFileLink::CFileLink(const CFileLink& other)
    : CDBReportObject(other),
      defaultApp(other.defaultApp),
      fileCreator(other.fileCreator),
      fileType(other.fileType),
      note(CopyText(other.note)),
      folderName(CopyText(other.folderName)),
      volumeName(CopyText(other.volumeName)),
      lastFileName(other.lastFileName),
      lastSpec(other.lastSpec),
      fileRef(other.fileRef),
      createDate(other.createDate) {
  if (other.alias) {
    alias = new (std::nothrow) plat::AliasRecord(*other.alias);
    FailNIL(alias);
  }
}

CFileLink::~CFileLink() { ForgetAlias(&alias); }

CFileLink* CFileLink::Copy() { return new CFileLink(*this); }

// Takes ownership of `made`. It must not be the record already held, as that one is freed first
// and there is no test for it.
void CFileLink::ReplaceAlias(plat::AliasRecord* made) {
  ForgetAlias(&alias);
  alias = made;
}

// ---- stored form

void CFileLink::StoreDB(CDBStream* stream) {
  // The order is the one LoadDB reads. Missing texts go out as empty strings, which loading turns
  // back into null; the last spec is not stored.
  CDBResObject::StoreDB(stream);
  stream->StoreCString(volumeName ? static_cast<const char*>(*volumeName) : "");
  stream->StoreCString(folderName ? static_cast<const char*>(*folderName) : "");
  stream->StoreCString(note ? static_cast<const char*>(*note) : "");
  stream->StoreAlias(alias);
  stream->StoreUnsignedLong(defaultApp);
  stream->StoreUnsignedLong(fileCreator);
  stream->StoreUnsignedLong(fileType);
  stream->StoreCString(lastFileName);
  stream->StoreUnsignedLong(createDate);
  stream->StoreFileRef(&fileRef);
}

void CFileLink::LoadDB(CDBStream* stream) {
  CDBResObject::LoadDB(stream);
  CString volume, folder, text, name;
  plat::AliasRecord* loaded = nullptr;
  unsigned long app = 0, creator = 0, type = 0, date = 0;
  FileRef ref;
  stream->LoadCString(volume);
  stream->LoadCString(folder);
  stream->LoadCString(text);
  stream->LoadAlias(&loaded);
  // A later field that fails leaves the link as it was.
  try {
    stream->LoadUnsignedLong(&app);
    stream->LoadUnsignedLong(&creator);
    stream->LoadUnsignedLong(&type);
    stream->LoadCString(name);
    stream->LoadUnsignedLong(&date);
    if (stream->GetVersionNum() >= kFileLinkRefVersion) stream->LoadFileRef(&ref);
  } catch (...) {
    ForgetAlias(&loaded);
    throw;
  }
  // All reads have succeeded here, so from this point the link takes over the loaded values, the
  // alias included.
  ReplaceAlias(loaded);
  volumeName = OptionalText(volume);
  folderName = OptionalText(folder);
  note = OptionalText(text);
  defaultApp = app;
  fileCreator = creator;
  fileType = type;
  lastFileName = name;
  createDate = date;
  fileRef = ref;
  // The remembered spec belonged to the previous file; clearing it makes the next lookup start
  // from the loaded reference or alias.
  lastSpec = plat::FSSpec();
}

// ---- pointing and locating

void CFileLink::SetFileSpec(plat::FSSpec* spec) {
  // The new alias is made before anything changes, so that a file that
  // cannot be aliased leaves the link whole.
  plat::AliasRecord* made = MakeAlias(*spec);
  // Building the reference can still fail while `made` has no owner but this method, hence the
  // freeing by hand.
  FileRef ref;
  try {
    FSSpec2FileRef(*spec, &ref);
  } catch (...) {
    ForgetAlias(&made);
    throw;
  }
  ReplaceAlias(made);
  // Set before the two calls below: PreFlightDisplay looks for the file through the reference, and
  // SetFolderName takes the volume name from it.
  fileRef = ref;
  lastSpec = *spec;
  PreFlightDisplay(true);
  SetFolderName(spec);
}

// The caller keeps its record. A copy is made and resolved, so an update made while resolving
// lands in the copy and the given record stays unchanged. A null pointer at either level is raised
// as a failure.
void CFileLink::SetFileSpec(plat::AliasRecord** given) {
  FailNIL(given ? *given : nullptr);
  auto* copy = new (std::nothrow) plat::AliasRecord(**given);
  FailNIL(copy);
  plat::FSSpec spec;
  FileRef ref;
  try {
    bool changed = false;
    FailOSErr(plat::ResolveAlias(copy, &spec, &changed));
    FSSpec2FileRef(spec, &ref);
  } catch (...) {
    ForgetAlias(&copy);
    throw;
  }
  ReplaceAlias(copy);
  fileRef = ref;
  lastSpec = spec;
  PreFlightDisplay(true);
  SetFolderName(&spec);
}

// Both names are dropped first, so one that cannot be determined ends up null rather than stale.
// The folder comes from `spec`, the volume from the file reference.
void CFileLink::SetFolderName(plat::FSSpec* spec) {
  folderName.reset();
  volumeName.reset();
  Str255 name = {};
  if (spec && ::GetFolderName(spec->vRefNum, spec->parID, name)) folderName = std::make_unique<CString>(name);
  if (fileRef.vName[0] != 0) volumeName = std::make_unique<CString>(fileRef.vName);
}

// Resolves into a local, so the caller's spec is untouched on failure. The last file name follows
// each success, which picks up a renamed file; the remembered spec and reference are renewed only
// if the alias reports a change or no spec was held.
void CFileLink::GetFileSpec(plat::FSSpec* spec) {
  if (!alias) FailOSErr(plat::fnfErr);
  bool updated = false;
  plat::FSSpec found;
  FailOSErr(plat::ResolveAlias(alias, &found, &updated));
  *spec = found;
  if (updated) SetFolderName(&found);
  lastFileName = CString(found.name);
  if (updated || !SpecHasName(lastSpec)) {
    lastSpec = found;
    FSSpec2FileRef(found, &fileRef);
  }
}

void CFileLink::GetFileSpec(FileRef* ref) {
  plat::FSSpec spec;
  GetFileSpec(&spec);
  FSSpec2FileRef(spec, ref);
}

// Tries the remembered spec, then one rebuilt from the file reference, and leaves the alias alone.
// The caller's spec is emptied when neither leads to a file.
bool CFileLink::GetLastFileSpec(plat::FSSpec* spec) {
  if (SpecHasName(lastSpec) && FSSpecExists(lastSpec)) {
    *spec = lastSpec;
    return true;
  }
  if (fileRef.name[0] != 0) {
    plat::FSSpec fromRef;
    if (FileRef2FSSpec(fileRef, &fromRef)) {
      // Kept even if no file is there, so a name in `lastSpec` does not prove that the file
      // exists.
      lastSpec = fromRef;
      if (FSSpecExists(fromRef)) {
        *spec = fromRef;
        return true;
      }
    }
  }
  *spec = plat::FSSpec();
  return false;
}

// Answers whether the remembered values changed. Failures are swallowed, as a missing file must
// not stop a display. With a file reference, the alias is resolved only if `resolve` is set and
// the reference leads to no file; without one, the alias is used whatever `resolve` says.
bool CFileLink::PreFlightDisplay(unsigned char resolve) {
  bool changed = false;
  plat::FSSpec spec;
  try {
    if (fileRef.name[0] != 0) {
      GetLastFileSpec(&spec);
      if (resolve && !FSSpecExists(spec)) {
        const bool hadName = SpecHasName(lastSpec);
        GetFileSpec(&spec);
        // Gaining a spec where there was none counts as a change, even if creator, type and date
        // turn out equal.
        if (!hadName && SpecHasName(lastSpec)) changed = true;
      }
    } else {
      // A link without an alias finds no file; a history lists thousands of
      // links, and a failure raised and caught for each is not free.
      if (!alias) return changed;
      GetFileSpec(&spec);
    }
  } catch (...) {
    return changed;
  }
  // No file was found, so creator, type and date stay as last known.
  if (!SpecHasName(spec)) return changed;
  plat::CatInfo info;
  if (plat::GetCatInfo(spec, &info) != plat::noErr) return changed;
  if (info.finderInfo.fdCreator == fileCreator && info.finderInfo.fdType == fileType &&
      info.createDate == createDate)
    return changed;
  fileCreator = info.finderInfo.fdCreator;
  fileType = info.finderInfo.fdType;
  createDate = info.createDate;
  return true;
}

// Tries the alias first, then the office folders. True means the file was found either way;
// `relinked` becomes true only when the search gave the link a new target.
bool CFileLink::FindFile(unsigned char* relinked) {
  if (relinked) *relinked = false;
  short lastError = plat::fnfErr;
  try {
    plat::FSSpec spec;
    GetFileSpec(&spec);
    return true;
  } catch (const CException& e) {
    lastError = e.Code();
  }
  CLinkApplication* app = LinkApplication();
  // The scan waits until the alias has failed, and is skipped when the folders are already known.
  if (app && !app->OfficeFoldersScanned()) app->ScanAppFolder(kScanAll);

  const CString& name = GetLastFileName();
  Str255 pName = {};
  plat::SetPString(pName, std::string_view(name, std::size_t(name.length())));
  if (!gWaiter) gWaiter = new CProgressStatus(kWaitSearching, 3, false, 0);
  CArray candidates(sizeof(FileRef), 4);
  FileRef chosen;
  bool found = false;
  try {
    const std::vector<DirRef> folders = app ? app->GetOfficeFolders() : std::vector<DirRef>();
    const long n = long(folders.size());
    // Looks for the same name directly in each folder, not in folders below it. The count starts
    // at 1 for the progress stage, so with three folders the last round has i = 3 and reads
    // folders[2].
    for (long i = 1; i <= n; ++i) {
      if (gWaiter) gWaiter->SetStage(1, i, n);
      FileRef ref;
      CopyPString(folders[std::size_t(i - 1)].vName, ref.vName);
      ref.parID = folders[std::size_t(i - 1)].dirID;
      plat::SetPString(ref.name, plat::PStringView(pName), kFileRefNameBytes);
      if (FileRefExists(ref)) candidates.Add(&ref);
    }
    // Two or more matches are put to a choice, and a single one is taken unasked. `app` cannot be
    // null here, since without it there are no folders and so no candidates.
    if (candidates.GetNumItems() >= 2) {
      std::string message = ReplaceParam(ListString(kAlertList, kAlertChooseFile), plat::PStringView(pName), 0);
      found = app->ChooseFileFromList(&candidates, pName, message.c_str(), &chosen);
    } else if (candidates.GetNumItems() == 1) {
      candidates.GetItem(&chosen, 1);
      found = true;
    }
  } catch (...) {
    delete gWaiter;
    throw;
  }
  delete gWaiter;

  plat::FSSpec spec;
  // A match that cannot be turned into a spec counts as not found.
  if (found && !FileRef2FSSpec(chosen, &spec)) found = false;
  if (!found) {
    std::string message = ListString(kAlertList, kAlertFileNotFound);
    // The alert reports the alias's failure from the start of the method, not the outcome of the
    // search.
    FillStringWithError(&message, lastError, 0);
    Str255 text = {};
    plat::SetPString(text, message);
    if (CStandardDialogService* dialogs = StandardDialogService()) dialogs->AlertDialog(text);
    return false;
  }
  // The alias first: when it cannot be made the link keeps all it had.
  plat::AliasRecord* made = MakeAlias(spec);
  ReplaceAlias(made);
  // Creator, type and date keep their old values until PreFlightDisplay next runs.
  fileRef = chosen;
  lastSpec = spec;
  SetFolderName(&spec);
  if (relinked) *relinked = true;
  return true;
}

// A file that cannot be located is passed over quietly, but failing to delete one that was located
// is raised. The link keeps its alias and names.
void CFileLink::DeleteFile() {
  plat::FSSpec spec;
  try {
    GetFileSpec(&spec);
  } catch (...) {
    return;
  }
  FailOSErr(plat::FSpDelete(spec));
}

// ---- values

unsigned long CFileLink::GetFileType() {
  // The stored type wins; one is derived from the file name only when it is 0. The derived type is
  // not saved, so PreFlightDisplay still compares with the stored 0.
  if (fileType != 0 || fileRef.name[0] == 0) return fileType;
  const OSType mapped = PCFileType2Mac(FName2FileType(fileRef.name));
  return mapped;
}

// Zero stands for the default application, so this setter replaces it with that creator.
void CFileLink::SetDefaultApp(unsigned long creator) { defaultApp = creator ? creator : kDefaultAppCreator; }

// Fills an empty name from the file reference on first use and keeps it, so the getter can change
// the link.
CString& CFileLink::GetLastFileName() {
  if (lastFileName.IsEmpty() && fileRef.name[0] != 0) lastFileName = CString(fileRef.name);
  return lastFileName;
}

CString CFileLink::GetVolumeName() {
  // The text for an unknown volume comes from the string list and is not saved in the link; the
  // folder name works the same way.
  return volumeName ? *volumeName : CString(ListString(kLinkTextList, kTextUnknown).c_str());
}

CString CFileLink::GetFolderName() {
  return folderName ? *folderName : CString(ListString(kLinkTextList, kTextUnknown).c_str());
}

// Without a note the answer is a shared string, emptied on each call so that text written into it
// by one caller does not reach the next. Changing it does not give the link a note; SetNote does.
CString& CFileLink::GetNote() {
  static CString empty;
  if (note) return *note;
  empty = "";
  return empty;
}

void CFileLink::SetNote(const char* text) {
  if (!text || !*text)
    note.reset();
  else
    note = std::make_unique<CString>(text);
}

// The result is one string shared by all links, so it must be used or copied before the next call.
// The type for applications is tested first, then the desktop's application for the file name,
// then the default one; a failure on the way ends at the text for unknown.
CString& CFileLink::GetApplicationName() {
  static CString shared;
  try {
    const unsigned long type = GetFileType();
    if (type == kAppFileType) {
      shared = ListString(kLinkTextList, kTextApplication).c_str();
      return shared;
    }
    const CString& name = GetLastFileName();
    const std::string app = plat::DesktopApplicationNameFor(std::string_view(name, std::size_t(name.length())));
    if (!app.empty()) {
      shared = app.c_str();
      return shared;
    }
    // No desktop database lists applications by creator here, so the
    // default application can be named only when the desktop knows one
    // for plain text.
    if (defaultApp != kDefaultAppCreator || type == kTextFileType || type == kPictFileType) {
      const std::string text = plat::DesktopApplicationNameFor("x.txt");
      if (!text.empty()) {
        shared = ReplaceParam(ListString(kLinkTextList, kTextDefaultApp), text, 0).c_str();
        return shared;
      }
    }
  } catch (...) {
  }
  shared = ListString(kLinkTextList, kTextUnknown).c_str();
  return shared;
}

// The program's own icons are used only for files that also carry its creator code, since the type
// alone does not say whose file it is. A file not located, an error or an icon that cannot be
// drawn leads to the generic document icon.
void CFileLink::DrawIcon(Rect* rect) {
  plat::FSSpec spec;
  short id = 0;
  try {
    if (GetLastFileSpec(&spec)) {
      plat::FInfo info;
      if (plat::FSpGetFInfo(spec, &info) == plat::noErr && info.fdCreator == kOwnCreator)
        id = OwnFileTypeIcon(info.fdType);
    }
  } catch (...) {
    id = 0;
  }
  // The icon family picks its small or large set from the rectangle.
  if (id == 0 || plat::PlotIconID(rect, 0, 0, id) != plat::noErr) plat::PlotIconID(rect, 0, 0, kGenericDocIcon);
}

// The first filter must select the linked documents and the second picks the field; with other
// filters the value is left untouched.
void CFileLink::FillReportValue(CSearchValue* value) {
  if (!value || value->GetFilter(0) != kReportLinkedDocs) return;
  switch (value->GetFilter(1)) {
    case FourCC("2DDk"):
      value->SetTextValue(GetVolumeName());
      break;
    case FourCC("2DFd"):
      value->SetTextValue(GetFolderName());
      break;
    case FourCC("2DFn"):
      value->SetTextValue(GetLastFileName());
      break;
    case FourCC("2DAp"):
      value->SetTextValue(GetApplicationName());
      break;
    case FourCC("2DNt"):
      value->SetTextValue(GetNote());
      break;
    case FourCC("2DMd"):
      // The integer division drops the time of day, so files made on the same day get equal
      // values. With 86400 seconds to a day, 200000 becomes 2 * 86400 = 172800.
      value->SetDateValue(static_cast<long long>(createDate / kSecondsPerDay) * kSecondsPerDay);
      break;
    default:
      break;
  }
}
