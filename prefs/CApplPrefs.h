#pragma once
// What belongs to one computer rather than to a user: where the office's
// properties and mail-centre files are, the program password, the
// registries of the office's files found here, the merge-files folder, the
// language, region and interface scale, and a few switches. It lives in the
// machine preferences file (type 'QPrf', prefs/FORMATS.md) in the
// Preferences folder, and it is the program's locale.

#include <filesystem>
#include <memory>

#include "framework/documents/CDataFile.h"
#include "platform/files/Aliases.h"
#include "prefs/CLocale.h"

constexpr OSType kPrefsFileType = FourCC("QPrf");
constexpr OSType kPrefsCreator = FourCC("vCus");
// 81: the registries hold file names of up to 255 bytes, and the file
// ends with the installation's user number.
constexpr long kPrefsFileVersion = 81;
constexpr long kOldestPrefsFileVersion = 29;
// Older files are converted only when the user agrees.
constexpr long kOldestUnaskedPrefsFileVersion = 80;
// Files of this version or older keep machine and user preferences as one record.
constexpr long kLastCombinedPrefsVersion = 74;

// Application switches.
constexpr unsigned char kAskRegionAtStart = 0x1;
constexpr unsigned char kAskResolveAliases = 0x2;
constexpr unsigned char kQuietOfficeMoves = 0x4;

// The language a new file names; like "UK English", the popup's first
// item, it means the built-in texts.
inline constexpr const char* kNewFileLanguage = "USA English";
inline constexpr const char* kBuiltInLanguage = "UK English";
bool IsBuiltInLanguage(const char* name);

// Set when the user let the sales taxes follow a changed region: the
// preferences window opens at its tax page once the program runs.
extern bool gChangeGST;

class CApplPrefs : public CLocale {
 public:
  CApplPrefs();
  ~CApplPrefs() override;

  // At start-up: reads the file (a new one when missing), asks for region
  // and language when needed, applies the region and opens the language.
  void LoadFromFile();
  // Reads a file's data (taken).
  void LoadPrefs(Handle data);
  // Writes the whole file through a temporary file renamed over it.
  void StorePrefs();
  // A new file (the old one kept beside it under a new name), stored.
  void CreateNewPrefFile();
  // Points the properties-file and mail-centre aliases at the default files
  // of the home folder when they no longer resolve.
  void CheckDefaultFiles();
  void CheckDefaultFileLocation(std::unique_ptr<plat::AliasRecord>* alias, short nameIndex, OSType type);
  // The day watch: 2007 with the seconds the day start moved (negative when
  // the clock was put back).
  void DoIdle();

  // Whether every bit of the mask is set.
  bool GetAppPrefAttr(unsigned char mask) const { return (appPrefFlags & mask) == mask; }
  void SetAppPrefAttr(unsigned char mask, bool on);
  // The stored program password: a hash, an older plain text not yet
  // replaced, or empty for none. Never shown.
  const CString& GetStoredPassword() const { return programPassword; }
  void SetStoredPassword(const CString& stored) { programPassword = stored; }
  plat::AliasRecord* GetPropFile() const { return propFileAlias.get(); }
  void SetPropFile(const plat::AliasRecord* alias);
  plat::AliasRecord* GetMailCentreFile() const { return mailCentreAlias.get(); }
  void SetMailCentreFile(const plat::AliasRecord* alias);
  plat::AliasRecord* GetMergeFolderAlias() const { return mergeFolderAlias.get(); }
  // The merge-templates folder this run's scan found; 0 and 0 before.
  void GetMergeFolder(short* vRefNum, long* dirID) const {
    *vRefNum = mergeFolderVRef;
    *dirID = mergeFolderDirID;
  }
  void SetMergeFolder(short vRefNum, long dirID) {
    mergeFolderVRef = vRefNum;
    mergeFolderDirID = dirID;
  }
  // The merge-files folder of an earlier run comes back as its alias; once
  // the office scan has taken it over, the alias is dropped.
  void ForgetMergeFolderAlias() { mergeFolderAlias.reset(); }
  // The merge-files folder's modification date when it was last listed (0:
  // never). Kept for the run only: the merge-file registry is not stored
  // either, so the first look-up of a run always lists the folder.
  plat::UInt32 GetMergeFolderDate() const { return mergeFolderDate; }
  void SetMergeFolderDate(plat::UInt32 date) { mergeFolderDate = date; }
  // The user this installation works as, kept for a start that finds no
  // to-do file in its home to say so; 0 before it is known.
  unsigned long GetInstallationUser() const { return installationUser; }
  void SetInstallationUser(unsigned long number) { installationUser = number; }
  bool IsFirstRun() const { return firstRun; }
  void SetFirstRun(bool first) { firstRun = first; }
  const CString& GetLanguage() const { return language; }
  void SetLanguage(const char* name) { language = name; }
  // Whether the Shift key was down as the program started; read from the
  // keyboard unless set.
  void SetShiftAtStart(bool down) { shiftAtStart = down ? 1 : 0; }
  bool ShiftAtStart() const;

  // The file in the Preferences folder.
  std::filesystem::path PrefsFilePath() const;
  // The "Lang" folder beside the program; empty without a home folder.
  // Tests point it at a folder of their own (empty puts it back).
  static std::filesystem::path LanguageFolder();
  static void SetLanguageFolder(const std::filesystem::path& folder);

 private:
  // Moves an existing file aside under a name no file has.
  void KeepOldFile();
  void OpenLanguage();
  std::unique_ptr<plat::AliasRecord> MakeMergeFolderAlias() const;

  std::unique_ptr<CDataFile> prefFile;
  CString programPassword;
  std::unique_ptr<plat::AliasRecord> propFileAlias;
  std::unique_ptr<plat::AliasRecord> mailCentreAlias;
  unsigned char appPrefFlags = kAskRegionAtStart;
  std::unique_ptr<plat::AliasRecord> mergeFolderAlias;
  short mergeFolderVRef = 0;
  long mergeFolderDirID = 0;
  plat::UInt32 mergeFolderDate = 0;
  unsigned long installationUser = 0;
  bool firstRun = false;
  bool languageOpen = false;
  CString language;
  int shiftAtStart = -1;  // -1: ask the keyboard
};
