#pragma once
// The application object's lower half: what the layers above the
// application reach without knowing the program itself. It keeps the
// registries of the office's data files that the office-folder scans fill
// and that the machine preferences store, the program's home folder, the
// cursors, the chores run once the user has left the program alone, and
// the office's properties file once it is open.

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "framework/app/CApplication.h"
#include "framework/core/CArray.h"
#include "framework/core/CPtrArray.h"
#include "platform/cursors/Cursors.h"

class CBaseDoc;
class CChore;
class CCollaborator;
class CPropsDoc;

// The cursors start-up loads; each is required.
constexpr short kHandCursorID = 2000;
constexpr short kGrabCursorID = 2001;
constexpr short kMultiWaitCursorID = 2002;
constexpr short kStretchCursorID = 2003;
constexpr short kResizeCursorID = 2010;
constexpr short kQuoteAddCursorID = 2011;
constexpr short kSortAscCursorID = 2022;
constexpr short kSortDescCursorID = 2023;
constexpr short kOpenLinkCursorID = 2024;

extern plat::Cursor gHandCursor, gGrabCursor, gMultiWaitCursor, gStretchCursor, gResizeCursor, gQuoteAddCursor,
    gSortAscCursor, gSortDescCursor, gOpenLinkCursor;

class CKeelixApp : public CApplication {
 public:
  // Sets gKeelixApp to itself.
  CKeelixApp();
  ~CKeelixApp() override;

  // Clears the application's own fields, then the framework's start-up,
  // which calls MakeHelpers.
  void IKeelixApp();
  // The home folder, the older-drawing marker, the cursors, then the
  // framework's helpers.
  void MakeHelpers() override;

  // The application's home folder (the program's own folder, or the user
  // data folder for an installed program), scanned as the office folder it
  // knows; tests point it elsewhere before start-up.
  const std::filesystem::path& GetHomeFolder() const { return homeFolder; }
  void SetHomeFolder(const std::filesystem::path& folder) { homeFolder = folder; }
  // The home folder as the file system's folder id and volume; 0 before
  // start-up has found it.
  void GetHomeFolder(long* dirID, short* vRefNum) const {
    *dirID = homeDirID;
    *vRefNum = homeVRefNum;
  }

  // The framework's idle pass, then the inactivity chores; an icon's help
  // goes once the pointer has left the icon.
  void Idle(EventRef event) override;

  // Chores run once the user has been inactive; not owned.
  virtual void AssignUserInactiveChore(CChore* chore);
  virtual void CancelUserInactiveChore(CChore* chore);
  // Runs the inactivity chores once the user has left the program alone
  // for more than five minutes (18,000 ticks), at every idle pass until
  // the next key or click; never while a wait status shows behind a modal
  // window.
  virtual void DoUserInactive();
  static constexpr unsigned long kUserInactiveTicks = 18000;
  CPtrArray<CChore>* GetInactiveChores() const { return inactiveChores.get(); }

  // The registries: customer files (CustFileEntry), group files (FileRef),
  // office folders (DirRef), aliases (FileRef), merge files
  // (MergeFileEntry) and useful files (UsefulFileEntry).
  CArray* GetCustomerFiles() const { return customerFiles.get(); }
  CArray* GetGroupFiles() const { return groupFiles.get(); }
  CArray* GetScanFolders() const { return officeFolders.get(); }
  CArray* GetFolderAliases() const { return folderAliases.get(); }
  CArray* GetMergeFiles() const { return mergeFiles.get(); }
  CArray* GetUsefulFiles() const { return usefulFiles.get(); }
  // Whether the office folders were scanned in this run.
  bool GetFoldersScanned() const { return foldersScanned; }
  void SetFoldersScanned(bool scanned) { foldersScanned = scanned; }
  // When the customer and group registries last changed (seconds since 1904).
  unsigned long GetCustFilesChanged() const { return custFilesChanged; }
  void SetCustFilesChanged(unsigned long when) { custFilesChanged = when; }

  // The office's shared properties file while it is open (not owned here).
  CPropsDoc* GetPropsDoc() const { return propsDoc; }
  void SetPropsDoc(CPropsDoc* doc) { propsDoc = doc; }

  // ---- The office-folder scan.
  // Called after the merge-file registry changed: the merge menu lists it.
  // The menus belong to the program's own application object; here there
  // is nothing to rebuild.
  virtual void BuildMergeMenu() {}
  // Where the properties file lies while its document has one.
  virtual bool GetPropsFileSpec(plat::FSSpec* spec) const;

  // ---- Plug-ins (CKeelixAppPlugins.cpp).
  // Registers the built-in plug-ins and reads the plug-in folder (string
  // list 2025 entry 12 in the home folder) into the lists below, only when
  // the folder changed since the last reading and never while a plug-in is
  // being called. A reading replaces what the previous one took from the
  // folder, so a removed plug-in goes and none appears twice; the built-in
  // entries stay. Files that anyone but the user (or root) could have
  // changed, or that are links, are passed over and named once in the
  // error log.
  virtual void LookTranslateFiles();
  // The lists (null until the first discovery): export translators
  // (ExportTranslatorEntry), import translators (ImportTranslatorEntry),
  // caller-ID devices (CallPluginEntry), postcode look-ups and handheld
  // synchronisation (WordPluginEntry); app/PluginLists.h.
  CArray* GetExportTranslators() const { return exportTranslators.get(); }
  CArray* GetImportTranslators() const { return importTranslators.get(); }
  CArray* GetCallPlugins() const { return callPlugins.get(); }
  CArray* GetPostPlugins() const { return postPlugins.get(); }
  CArray* GetHandheldPlugins() const { return handheldPlugins.get(); }
  // The plug-in folder's path, empty when its name is not known.
  std::filesystem::path GetPluginFolder() const;
  static constexpr short kPluginFolderName = 12;  // in string list 2025
  // Names a refused plug-in file in the error log, once a run.
  void LogRefusedPlugin(const std::filesystem::path& file, std::string_view reason);

 protected:
  // The built-in plug-ins are registered at every discovery, before the
  // folder is read, and the output plug-ins collected after it; the layers
  // that own them add them here.
  virtual void RegisterBuiltInPlugins() {}
  virtual void CollectPlugins() {}

 private:
  void MakePluginLists();
  // False when the folder is unchanged since the last reading.
  bool ReadPluginFolder();
  // Reads one file the folder check let through.
  void ReadPluginFile(const plat::FSSpec& spec, int fd);
  // Takes out of every list what the last reading found in that folder.
  void DropFolderEntries(plat::SInt16 vRefNum, plat::SInt32 dirID);

  std::unique_ptr<CArray> importTranslators, callPlugins, postPlugins, handheldPlugins;
  // Where the last reading found the folder; 0 before one.
  plat::SInt16 pluginFolderVRefNum = 0;
  plat::SInt32 pluginFolderDirID = 0;
  std::set<std::string> refusedPluginsLogged;

 public:
  // ---- The contact list, for the records that need it open (the
  // numbering skips the numbers its customers hold). Only the program
  // itself can open it; here nothing happens.
  virtual void OpenCustList(bool /*show*/) {}
  // ---- The default catalogue and the find window, for the panes that add
  // products. Only the program itself opens either; here nothing happens.
  // Opens the user's default catalogue or price list, reporting its own
  // failures.
  virtual void OpenCatalogue(bool /*show*/, bool /*quiet*/) {}
  // Whether the panes that add products already asked in this run for the
  // default catalogue to search when none was open: they ask once.
  bool GetAskedForCatalogue() const { return askedForCatalogue; }
  void SetAskedForCatalogue() { askedForCatalogue = true; }
  // Opens the find window over `doc` for `text` in documents of the types
  // given (0 for none), starting the search at once with `startNow`.
  virtual void DoFind(CBaseDoc* /*doc*/, const char* /*text*/, bool /*startNow*/, short /*field*/,
                      unsigned long /*type1*/, unsigned long /*type2*/, unsigned long /*type3*/) {}

 protected:
  std::filesystem::path homeFolder;
  long homeDirID = 0;
  short homeVRefNum = 0;
  // Export translators found among the plug-ins; none until they are looked for.
  std::unique_ptr<CArray> exportTranslators;
  std::unique_ptr<CPtrArray<CChore>> inactiveChores;
  RecursiveLock* inactiveChoresLock = nullptr;
  std::unique_ptr<CArray> customerFiles, groupFiles, officeFolders, folderAliases, mergeFiles, usefulFiles;
  bool foldersScanned = false;
  bool askedForCatalogue = false;
  unsigned long custFilesChanged = 0;
  CPropsDoc* propsDoc = nullptr;
};

// The application object, or null.
extern CKeelixApp* gKeelixApp;

// ---- What start-up sets for the whole run.
// This copy runs away from the office (a folder of the home folder says so).
extern bool gSynchAwayFromOffice;
// Shift was held at one of the moments start-up looks at it.
extern bool gStartupShiftKeyDown;
// False while nothing may ask the user anything.
extern bool gAllowUserInteraction;
// The guided demonstration never starts by itself once this is set.
extern bool gDemoRunAllStarted;
// The start-up windows may open at the next idle.
extern bool gAllowShowStartWindows;
extern bool gHaveCheckedServerAlias;
extern Rect gDefaultWindRect;
// Broadcasts application-wide document events to its dependents.
extern CCollaborator* gDocWatcher;

// ---- Plug-ins.
// True while a plug-in's code runs: the plug-in lists must not change
// under it, so discovery does nothing then.
extern bool gCallingPlugin;
// The plug-in folder's modification date (seconds since 1904) at the last
// reading; 0 before one, or when there was no folder.
extern plat::UInt32 gLastExportFoldMod;
