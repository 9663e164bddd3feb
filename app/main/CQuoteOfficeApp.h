#pragma once
// What the office-folder scans and the merge-result names ask of the
// application, answered from its machine and user preferences, its home
// folder and its state. Not in CQuoteApp itself: several of its questions
// share names with the framework application's own (Quit, GetHomeFolder)
// but not their meaning.

#include <filesystem>

#include "util/services/OfficeApplication.h"

class CQuoteApp;

class CQuoteOfficeApp final : public COfficeApplication {
 public:
  explicit CQuoteOfficeApp(CQuoteApp& app) : app(app) {}

  bool UserPrefsExist() override;
  bool GetMergeResultsFolder(plat::FSSpec* folder) override;
  void GetMergeResultsFolderName(StringPtr name) override;
  bool SetMergeResultsFolder(const plat::FSSpec& folder) override;
  bool SaveMergeResultsAutomatically() override;
  bool HasDefaultCatalogue() override;
  void SetDefaultCatalogue(const plat::FSSpec& file) override;
  void SetLabelTemplate(const FileRef& file) override;
  void GetMergeTemplatesFolder(plat::SInt16* vRefNum, plat::SInt32* dirID) override;
  void SetMergeTemplatesFolder(plat::SInt16 vRefNum, plat::SInt32 dirID) override;
  void GetHomeFolder(plat::SInt32* dirID, plat::SInt16* vRefNum) override;
  bool AwayFromOffice() override;
  bool PropertiesDocOpen() override;
  // No return synchronisation exists yet.
  bool DoingReturnSync() override { return false; }
  void DoCommand(long command) override;
  void Quit() override;
  void ScanAppFolder(short scanKind) override;
  // The registries' own matching.
  void BuildMatchFileList(CArray* files, ConstStringPtr name, OSType type) override;
  // The document the merge menu's item shows.
  bool GetMergeTemplate(long command, plat::FSSpec* file) override;

  // The folder's id and volume; false (and zeros) when it names no folder.
  static bool HomeFolderIDs(const std::filesystem::path& folder, plat::SInt32* dirID, plat::SInt16* vRefNum);

 private:
  CQuoteApp& app;
};
