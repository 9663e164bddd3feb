/*
 * Reads one computer's settings from a file in the Preferences folder at start-up, applies region
 * and language, and writes the settings back as one stream. LoadFromFile drives the start: it
 * reads or creates the file, asks for region and language if needed, and only then applies them.
 * The open file object is shared: loading or the first store of a run sets it, later stores reuse
 * it, and making a new file drops it first. The file registries live in the application object, so
 * loading and storing reach through gKeelixApp and cope with its absence. An idle check announces
 * a change of calendar day.
 */
#include "prefs/CApplPrefs.h"

#include <cstring>

#include "app/CKeelixApp.h"
#include "documents/shared/CMultiUserDoc.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/core/GUIScale.h"
#include "framework/core/PlatformHelpers.h"
#include "framework/core/PStrings.h"
#include "framework/menus/CBartenderQ.h"
#include "platform/events/Events.h"
#include "platform/files/Files.h"
#include "platform/files/PreferencesFolder.h"
#include "platform/memory/Memory.h"
#include "platform/resources/Resources.h"
#include "prefs/PrefsDialogs.h"
#include "prefs/PrefsIds.h"
#include "prefs/PrefsStorage.h"
#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/files/FileRegistries.h"
#include "util/files/FileTypes.h"
#include "util/text/ErrorText.h"
#include "util/text/Passwords.h"

bool gChangeGST = false;
// While this is null, LoadFromFile skips the region and language question and goes on with the
// values it has.
PrefsDialogs* gPrefsDialogs = nullptr;

namespace {

// These numbers are positions in three string lists: 1, 10 and 24 in prefs::kFolderNames, 18, 20
// and 86 in prefs::kAlertList, 3 and 17 in prefs::kDefaultFileNames. Reordering a list means
// changing them here too.
constexpr short kPrefsFileName = 1;
constexpr short kMergeFolderName = 10;
constexpr short kOtherMergeFolderName = 24;
constexpr short kConvertQuestion = 18;
constexpr short kDamagedQuestion = 20;
constexpr short kLanguageFailed = 86;
constexpr short kPropsFileName = 3;
constexpr short kMailCentreName = 17;
constexpr long kLayoutNumber = 2;
constexpr unsigned char kNewLocalUser = 101;
constexpr const char* kLangFolder = "Lang";

// Empties the target before copying, so a load replaces a registry and does not add to it. Items
// count from 1. The buffer has the source's element size, so both arrays must hold elements of the
// same size.
void ReplaceItems(CArray* into, CArray* from) {
  if (!into) return;
  into->DeleteItems();
  std::vector<unsigned char> item(std::size_t(from->GetElementSize()));
  for (long i = 1; i <= from->GetNumItems(); ++i) {
    from->GetArrayItem(item.data(), i);
    into->Add(item.data());
  }
}

}  // namespace

// Null and empty names count as built in. The comparison is exact: "UK English" matches, "uk
// english" does not and would be looked for as a language file.
bool IsBuiltInLanguage(const char* name) {
  return !name || !*name || std::strcmp(name, kNewFileLanguage) == 0 || std::strcmp(name, kBuiltInLanguage) == 0;
}

CApplPrefs::CApplPrefs() = default;

CApplPrefs::~CApplPrefs() {
  if (languageOpen) plat::CloseLanguageFile();
}

// With flags 0x5, clearing mask 0x1 leaves 0x4; setting it again gives 0x5. Bits outside the mask
// keep their state.
void CApplPrefs::SetAppPrefAttr(unsigned char mask, bool on) {
  appPrefFlags = on ? (appPrefFlags | mask) : (appPrefFlags & ~mask);
}

// Keeps its own copy, so the caller's record may go away afterwards; null clears the alias.
void CApplPrefs::SetPropFile(const plat::AliasRecord* alias) {
  propFileAlias = alias ? std::make_unique<plat::AliasRecord>(*alias) : nullptr;
}

void CApplPrefs::SetMailCentreFile(const plat::AliasRecord* alias) {
  mailCentreAlias = alias ? std::make_unique<plat::AliasRecord>(*alias) : nullptr;
}

std::filesystem::path CApplPrefs::PrefsFilePath() const {
  std::filesystem::path folder;
  FailOSErr(plat::FindPreferencesFolder(&folder));
  return folder / plat::IndString(prefs::kFolderNames, kPrefsFileName);
}

namespace {
// An empty path means no folder was set, and LanguageFolder then falls back to the home folder.
std::filesystem::path& LanguageFolderSet() {
  static std::filesystem::path folder;
  return folder;
}
}  // namespace

void CApplPrefs::SetLanguageFolder(const std::filesystem::path& folder) { LanguageFolderSet() = folder; }

std::filesystem::path CApplPrefs::LanguageFolder() {
  if (!LanguageFolderSet().empty()) return LanguageFolderSet();
  if (!gKeelixApp || gKeelixApp->GetHomeFolder().empty()) return {};
  return gKeelixApp->GetHomeFolder() / kLangFolder;
}

bool CApplPrefs::ShiftAtStart() const {
  return shiftAtStart < 0 ? KeyIsDown(short(plat::kShiftKeyCode)) : shiftAtStart != 0;
}

void CApplPrefs::LoadFromFile() {
  const std::filesystem::path path = PrefsFilePath();
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    plat::FSSpec spec;
    FailOSErr(plat::PathToFSSpec(path, &spec));
    prefFile = std::make_unique<CDataFile>();
    prefFile->SpecifyFSSpec(&spec);
    // Opened for writing too, because StorePrefs later writes through this same file object.
    prefFile->Open(plat::fsRdWrPerm);
    LoadPrefs(prefFile->ReadAll());
  } else {
    CreateNewPrefFile();
  }
  // Taken from the properties alias, not from whether the file existed: a file stored without that
  // alias still counts as a first run.
  firstRun = propFileAlias == nullptr;
  // The condition groups as (region 0 or the switch set) ? true : Shift, so the Shift key matters
  // only when neither of the first two asks. CreateNewPrefFile sets the switch, which makes a new
  // file lead to the question.
  const bool ask = region == 0 || GetAppPrefAttr(kAskRegionAtStart) ? true : ShiftAtStart();
  if (ask && gPrefsDialogs) {
    gPrefsDialogs->RunFirstStartChoice(this, &region, &language);
    // Stored as soon as the user confirms it, not only at the quit a killed
    // program never reaches. Without the application its registries would
    // be stored empty: that write waits for the quit.
    if (gKeelixApp) StorePrefs();
  }
  // These steps come after the question because they must work with the region and language just
  // chosen.
  InitLocalVars();
  UseRegionFormats();
  OpenLanguage();
  if (auto* bartender = dynamic_cast<CBartenderQ*>(gBartender)) bartender->ParseStartupMenus();
}

// May be called again: a language file still open is closed first. A built-in language or a
// missing folder leaves the built-in texts without a message; only a failed opening alerts the
// user.
void CApplPrefs::OpenLanguage() {
  if (languageOpen) {
    plat::CloseLanguageFile();
    languageOpen = false;
  }
  if (IsBuiltInLanguage(language)) return;
  const std::filesystem::path folder = LanguageFolder();
  std::error_code ec;
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return;
  const OSErr err = plat::OpenLanguageFile(folder, static_cast<const char*>(language));
  if (err == plat::noErr) {
    languageOpen = true;
    return;
  }
  plat::CloseLanguageFile();
  std::string message = plat::IndString(prefs::kAlertList, kLanguageFailed);
  message = ReplaceParam(message, static_cast<const char*>(language), 0);
  message = ReplaceParam(message, kNewFileLanguage, 1);
  FillStringWithError(&message, err, 0);
  Str255 text;
  plat::SetPString(text, message);
  AlertDialog(text);
  // Asked again at the next start.
  region = 0;
}

// Sorts files by version: 80 and 81 are read at once, 77 is read after the user agrees, 70 needs
// the same consent and then takes the damaged-file path, while 28 or 82 leads straight to a new
// file. Declining the conversion fails with kFailCancelled.
void CApplPrefs::LoadPrefs(Handle data) {
  CDBStream stream(data, true);
  const long version = stream.GetVersionNum();
  if (version < kOldestPrefsFileVersion || version > kPrefsFileVersion) {
    CreateNewPrefFile();
    return;
  }
  // Version 80 differs only in the registries' shorter names, which read
  // as they are: nothing to ask.
  if (version < kOldestUnaskedPrefsFileVersion &&
      !ConfirmDialogString(prefs::kAlertList, kConvertQuestion, 0, 0, 0))
    Failure(kFailCancelled, 0);
  try {
    // The combined layout of older files is not read: it goes the way of
    // a damaged file, which keeps it beside the new one.
    if (version <= kLastCombinedPrefsVersion) FailStore(kFailEndOfData);
    // Everything is read into a temporary record first, so a read that fails halfway leaves the
    // members and the application's registries as they were.
    prefsfile::MachineFields read;
    prefsfile::LoadMachineFields(&stream, &read);
    propFileAlias = std::move(read.propFile);
    mailCentreAlias = std::move(read.mailCentre);
    mergeFolderAlias = std::move(read.mergeFolder);
    programPassword = read.password;
    appPrefFlags = read.flags;
    if (gKeelixApp) {
      ReplaceItems(gKeelixApp->GetScanFolders(), read.scanFolders.get());
      ReplaceItems(gKeelixApp->GetCustomerFiles(), read.custFiles.get());
      ReplaceItems(gKeelixApp->GetGroupFiles(), read.groupFiles.get());
      ReplaceItems(gKeelixApp->GetUsefulFiles(), read.usefulFiles.get());
      ReplaceItems(gKeelixApp->GetFolderAliases(), read.aliasFiles.get());
      gKeelixApp->SetCustFilesChanged(read.custFilesChanged);
    }
    language = read.language;
    region = read.region;
    SetGUIScalePercent(read.scale);
    installationUser = read.installationUser;
  } catch (const CException& e) {
    // A cancel passes through without the damaged-file question. For other failures, a refusal
    // passes the error on and leaves the file in place.
    if (e.Code() == kFailCancelled) throw;
    if (!ConfirmDialogString(prefs::kAlertList, kDamagedQuestion, 0, 0, 0)) throw;
    CreateNewPrefFile();
  }
}

// The alias is not for the folder the scan recorded but for a folder beside it: for templates in
// X/A it tries X with the first name, then X with the second. Null when no scan has set a folder
// or neither name gives an alias.
std::unique_ptr<plat::AliasRecord> CApplPrefs::MakeMergeFolderAlias() const {
  if (mergeFolderDirID == 0) return nullptr;
  plat::FSSpec spec;
  std::filesystem::path folder;
  if (plat::FSMakeFSSpec(mergeFolderVRef, plat::SInt32(mergeFolderDirID), std::string_view(), &spec) != plat::noErr ||
      plat::FSSpecToPath(spec, &folder) != plat::noErr)
    return nullptr;
  const std::filesystem::path parent = folder.parent_path();
  std::error_code ec;
  for (short index : {kMergeFolderName, kOtherMergeFolderName}) {
    const std::filesystem::path named = parent / plat::IndString(prefs::kFolderNames, index);
    if (!std::filesystem::is_directory(named, ec)) continue;
    plat::FSSpec target;
    auto alias = std::make_unique<plat::AliasRecord>();
    if (plat::PathToFSSpec(named, &target) == plat::noErr && plat::NewAlias(target, alias.get()) == plat::noErr)
      return alias;
  }
  return nullptr;
}

// The order of the Store calls is the file format. Moving, adding or dropping one must go with the
// same change in prefsfile::LoadMachineFields and a new version number.
void CApplPrefs::StorePrefs() {
  CDBStream stream(kPrefsFileVersion);
  stream.StoreLong(kLayoutNumber);
  stream.StoreAlias(nullptr);
  stream.StoreAlias(propFileAlias.get());
  stream.StoreAlias(mailCentreAlias.get());
  prefsfile::StoreProgramPassword(&stream, programPassword);
  stream.StoreChar(appPrefFlags);
  // Without the application its registries are stored empty.
  const prefsfile::MachineFields empty;
  CKeelixApp* app = gKeelixApp;
  stream.StoreDirRefArray(app ? app->GetScanFolders() : empty.scanFolders.get());
  prefsfile::StoreCustFiles(&stream, app ? app->GetCustomerFiles() : empty.custFiles.get());
  stream.StoreUnsignedLong(app ? app->GetCustFilesChanged() : 0);
  FileRef ref;
  stream.StoreFileRefArray(app ? app->GetGroupFiles() : empty.groupFiles.get(), &ref, sizeof ref);
  prefsfile::StoreUsefulFiles(&stream, app ? app->GetUsefulFiles() : empty.usefulFiles.get());
  stream.StoreFileRefArray(app ? app->GetFolderAliases() : empty.aliasFiles.get(), &ref, sizeof ref);
  // Made for this write only: the scan finds the folder again each run.
  const std::unique_ptr<plat::AliasRecord> merge = MakeMergeFolderAlias();
  stream.StoreAlias(merge.get());
  stream.StoreCString(language);
  stream.StoreShort(region);
  stream.StoreShort(GetGUIScalePercent());
  stream.StoreUnsignedLong(installationUser);

  if (!prefFile) {
    const std::filesystem::path path = PrefsFilePath();
    plat::FSSpec spec;
    const OSErr err = plat::PathToFSSpec(path, &spec);
    // fnfErr is expected here: the file may not exist yet and is created just below.
    if (err != plat::noErr && err != plat::fnfErr) FailOSErr(err);
    prefFile = std::make_unique<CDataFile>();
    prefFile->SpecifyFSSpec(&spec);
    if (!prefFile->ExistsOnDisk()) prefFile->CreateNew(kPrefsCreator, kPrefsFileType);
    prefFile->Open(plat::fsRdWrPerm);
  }
  Handle data = plat::NewHandle(stream.GetStoredLength());
  FailNIL(data);
  std::memcpy(*data, *stream.GetDBHandle(), std::size_t(stream.GetStoredLength()));
  // The handle belongs to this method, so it is released on failure as well before the error goes
  // on.
  try {
    prefFile->WriteAll(data);
  } catch (...) {
    plat::DisposeHandle(data);
    throw;
  }
  plat::DisposeHandle(data);
}

// Tries " (old)", then " (old 2)", " (old 3)" until a name is free. A failed rename raises an
// error, which stops CreateNewPrefFile before it stores anything over the old file.
void CApplPrefs::KeepOldFile() {
  const std::filesystem::path path = PrefsFilePath();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  for (int n = 1;; ++n) {
    std::filesystem::path kept = path;
    kept += n == 1 ? " (old)" : " (old " + std::to_string(n) + ")";
    if (std::filesystem::exists(kept, ec)) continue;
    std::filesystem::rename(path, kept, ec);
    if (ec) FailOSErr(plat::ioErr);
    return;
  }
}

void CApplPrefs::CreateNewPrefFile() {
  SetAppPrefAttr(kAskRegionAtStart, true);
  mergeFolderAlias.reset();
  CMultiUserDoc::SetLocalUserNumber(kNewLocalUser);
  language = kNewFileLanguage;
  // The file must be closed and forgotten before the rename: StorePrefs creates a file at the
  // usual path only when prefFile is null.
  if (prefFile) {
    prefFile->DoClose(false);
    prefFile.reset();
  }
  // The office's aliases and registries may live only in the old file: it
  // stays beside the new one.
  KeepOldFile();
  StorePrefs();
}

void CApplPrefs::CheckDefaultFiles() {
  CheckDefaultFileLocation(&propFileAlias, kPropsFileName, FourCC("QPop"));
  CheckDefaultFileLocation(&mailCentreAlias, kMailCentreName, FourCC("QMal"));
}

void CApplPrefs::CheckDefaultFileLocation(std::unique_ptr<plat::AliasRecord>* alias, short nameIndex, OSType type) {
  if (*alias) {
    // Resolves a copy, so the stored alias stays unchanged whatever ResolveAlias writes into its
    // record.
    plat::AliasRecord copy = **alias;
    plat::FSSpec target;
    bool changed = false;
    if (plat::ResolveAlias(&copy, &target, &changed) == plat::noErr) return;
  }
  if (!gKeelixApp) return;
  const std::filesystem::path home = gKeelixApp->GetHomeFolder();
  Str255 name;
  plat::SetPString(name, plat::IndString(prefs::kDefaultFileNames, nameIndex));
  std::error_code ec;
  // The plain name is tried first; the name with its type added is used only when no such file
  // exists.
  if (!std::filesystem::exists(home / std::string(plat::PStringView(name)), ec)) AppendFileTypeToName(name, type);
  plat::FSSpec spec;
  if (plat::PathToFSSpec(home / std::string(plat::PStringView(name)), &spec) != plat::noErr) return;
  auto made = std::make_unique<plat::AliasRecord>();
  // The old alias is replaced only once a new one has been made; on any earlier return it stays,
  // even if it no longer resolves.
  if (plat::NewAlias(spec, made.get()) == plat::noErr) *alias = std::move(made);
}

void CApplPrefs::DoIdle() {
  const LongDateTime today = StartOfToday();
  if (today == todayStart) return;
  long long moved = today - todayStart;
  // Updated before the broadcast, so a DoIdle call made by a listener finds the day unchanged and
  // does not announce it twice. One day forward sends 86400, one day back -86400. Listeners get a
  // pointer to a local variable, valid only during the call.
  todayStart = today;
  BroadcastChange(kCalendarDayChanged, &moved);
}
