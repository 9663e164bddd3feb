#pragma once
// The application object's lower half: what the layers above the
// application reach without knowing the program itself. It keeps the
// registries of the office's data files that the office-folder scans fill
// and that the machine preferences store, the program's home folder, and
// the office's properties file once it is open.

#include <filesystem>
#include <memory>

#include "framework/app/CApplication.h"
#include "framework/core/CArray.h"

class CPropsDoc;

class CKeelixApp : public CApplication {
 public:
  // Sets gKeelixApp to itself.
  CKeelixApp();
  ~CKeelixApp() override;

  // The application's home folder (the program's own folder, or the user
  // data folder for an installed program), scanned as the office folder it
  // knows; tests point it elsewhere.
  const std::filesystem::path& GetHomeFolder() const { return homeFolder; }
  void SetHomeFolder(const std::filesystem::path& folder) { homeFolder = folder; }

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

 protected:
  std::filesystem::path homeFolder;
  std::unique_ptr<CArray> customerFiles, groupFiles, officeFolders, folderAliases, mergeFiles, usefulFiles;
  bool foldersScanned = false;
  unsigned long custFilesChanged = 0;
  CPropsDoc* propsDoc = nullptr;
};

// The application object, or null.
extern CKeelixApp* gKeelixApp;

// ---- What start-up sets for the whole run.
// This copy runs away from the office (a folder of the home folder says so).
extern bool gSynchAwayFromOffice;
