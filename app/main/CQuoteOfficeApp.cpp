/*
 * Answers the office scans from three places: the user's preferences record, the machine's
 * preferences and the application itself. Questions about the user go through LoadedPrefs, and
 * without a loaded record they give false or an empty name, while the setters change nothing. A
 * setter edits the record in memory and then marks it with kResStateChanged; nothing in these
 * methods writes it out.
 */
#include "app/main/CQuoteOfficeApp.h"

#include <memory>

#include "app/CKeelixApp.h"
#include "app/main/CQuoteApp.h"
#include "app/office/OfficeRegistries.h"
#include "framework/core/CArray.h"
#include "framework/core/PStrings.h"
#include "platform/files/Aliases.h"
#include "platform/files/Files.h"
#include "platform/text/Utf8.h"
#include "prefs/CApplPrefs.h"
#include "prefs/CUserPrefs.h"
#include "util/files/Folders.h"

namespace {
// The user's switch (word 2) that saves merged documents without asking.
constexpr unsigned char kMergeSwitchWord = 2;
// This is a mask, not a bit number: 0x800 has only bit 11 set, counting from 0.
constexpr unsigned long kSaveMergeResultsSwitch = 0x800;

// The current user's record once loaded; the scans keep nothing in a
// record that is not the user's yet.
CUserPrefs* LoadedPrefs(CQuoteApp& app) {
  CUserPrefs* prefs = app.GetUserPrefsRecord();
  return prefs && prefs->IsLoaded() ? prefs : nullptr;
}
}  // namespace

// Both results are zeroed before anything can fail, and the id is collected in a local, so a
// failure at either step leaves zeros and not half an answer. GetHomeFolder ignores the returned
// bool and relies on this.
bool CQuoteOfficeApp::HomeFolderIDs(const std::filesystem::path& folder, plat::SInt32* dirID,
                                    plat::SInt16* vRefNum) {
  *dirID = 0;
  *vRefNum = 0;
  plat::FSSpec spec;
  plat::SInt32 id = 0;
  // The order matters: GetFolderID reads the spec that PathToFSSpec fills, and the || stops at the
  // first failure.
  if (folder.empty() || plat::PathToFSSpec(folder, &spec) != plat::noErr || GetFolderID(spec, &id) != plat::noErr)
    return false;
  *dirID = id;
  *vRefNum = spec.vRefNum;
  return true;
}

bool CQuoteOfficeApp::UserPrefsExist() { return LoadedPrefs(app) != nullptr; }

// The caller's folder is written only on success; after false it still holds whatever it held
// before.
bool CQuoteOfficeApp::GetMergeResultsFolder(plat::FSSpec* folder) {
  CUserPrefs* prefs = LoadedPrefs(app);
  plat::AliasRecord* alias = prefs ? prefs->Fields().mergeDocFolderAlias.get() : nullptr;
  if (!alias) return false;
  bool changed = false;
  bool isFolder = false;
  plat::FSSpec target;
  // A folder moved or replaced by a file no longer counts.
  if (plat::ResolveAlias(alias, &target, &changed, &isFolder) != plat::noErr || !isFolder) return false;
  *folder = target;
  return true;
}

void CQuoteOfficeApp::GetMergeResultsFolderName(StringPtr name) {
  CUserPrefs* prefs = LoadedPrefs(app);
  plat::SetPString(name, prefs ? std::string_view(prefs->Fields().mergeDocFolderName) : std::string_view());
}

// False has two meanings here: without a loaded record nothing changed, but when the alias cannot
// be made the folder chosen earlier has been forgotten as well.
bool CQuoteOfficeApp::SetMergeResultsFolder(const plat::FSSpec& folder) {
  CUserPrefs* prefs = LoadedPrefs(app);
  if (!prefs) return false;
  UserPrefsData& data = prefs->Fields();
  auto alias = std::make_unique<plat::AliasRecord>();
  if (plat::NewAlias(folder, alias.get()) != plat::noErr) {
    // The alias and the name describe the same folder, so they are cleared together; a name left
    // behind would still be given out by GetMergeResultsFolderName with no folder to match it. The
    // record is marked because this too is a change.
    data.mergeDocFolderAlias.reset();
    data.mergeDocFolderName = "";
    prefs->SetResState(kResStateChanged, true);
    return false;
  }
  data.mergeDocFolderAlias = std::move(alias);
  data.mergeDocFolderName = CString(folder.name);
  prefs->SetResState(kResStateChanged, true);
  return true;
}

bool CQuoteOfficeApp::SaveMergeResultsAutomatically() {
  CUserPrefs* prefs = LoadedPrefs(app);
  return prefs && prefs->GetPrefAttr(kMergeSwitchWord, kSaveMergeResultsSwitch);
}

bool CQuoteOfficeApp::HasDefaultCatalogue() {
  CUserPrefs* prefs = LoadedPrefs(app);
  return prefs && prefs->GetDefCatFile() != nullptr;
}

void CQuoteOfficeApp::SetDefaultCatalogue(const plat::FSSpec& file) {
  CUserPrefs* prefs = LoadedPrefs(app);
  plat::AliasRecord alias;
  // A catalogue that cannot be named by an alias is not remembered: the
  // next scan offers it again.
  if (!prefs || plat::NewAlias(file, &alias) != plat::noErr) return;
  // The present flag is passed back in, so choosing another catalogue leaves that setting as it
  // was.
  prefs->SetDefCatFile(&alias, prefs->Fields().defCatFlag != 0);
  prefs->SetResState(kResStateChanged, true);
}

void CQuoteOfficeApp::SetLabelTemplate(const FileRef& file) {
  CUserPrefs* prefs = LoadedPrefs(app);
  if (!prefs) return;
  prefs->Fields().labelLayoutRef = file;
  prefs->SetResState(kResStateChanged, true);
}

void CQuoteOfficeApp::GetMergeTemplatesFolder(plat::SInt16* vRefNum, plat::SInt32* dirID) {
  // The locals start at zero and are copied out even without machine preferences, so the caller
  // then receives volume 0 and folder 0.
  short volume = 0;
  long folder = 0;
  if (CApplPrefs* machine = app.GetApplPrefs()) machine->GetMergeFolder(&volume, &folder);
  *vRefNum = volume;
  *dirID = plat::SInt32(folder);
}

void CQuoteOfficeApp::SetMergeTemplatesFolder(plat::SInt16 vRefNum, plat::SInt32 dirID) {
  if (CApplPrefs* machine = app.GetApplPrefs()) machine->SetMergeFolder(vRefNum, dirID);
}

void CQuoteOfficeApp::GetHomeFolder(plat::SInt32* dirID, plat::SInt16* vRefNum) {
  HomeFolderIDs(app.GetHomeFolder(), dirID, vRefNum);
}

bool CQuoteOfficeApp::AwayFromOffice() { return gSynchAwayFromOffice; }

bool CQuoteOfficeApp::PropertiesDocOpen() { return app.GetPropsDoc() != nullptr; }

void CQuoteOfficeApp::DoCommand(long command) { app.DoCommand(command); }

void CQuoteOfficeApp::Quit() { app.Quit(); }

void CQuoteOfficeApp::ScanAppFolder(short scanKind) { app.ScanAppFolder(scanKind); }

void CQuoteOfficeApp::BuildMatchFileList(CArray* files, ConstStringPtr name, OSType type) {
  ::BuildMatchFileList(files, name, type);
}
