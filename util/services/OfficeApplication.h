#pragma once
// What the office-folder scans, the merge-result names and the file lists
// need of the application object: the user's and the machine's preferences
// that the scans fill in, the synchronisation state that decides how
// duplicate copies are handled, quitting, and rescanning. The application
// object implements it and sets itself as the one instance when it is made;
// tests install their own. Without one, the scans keep nothing in the
// preferences and duplicate copies are left alone.

#include "framework/core/Toolbox.h"
#include "platform/types.h"
#include "util/files/FileRef.h"

class CArray;

class COfficeApplication {
 public:
  virtual ~COfficeApplication() = default;

  // The current user's preferences exist (they are read once the user is known).
  virtual bool UserPrefsExist() = 0;

  // The merge-results folder of the user's preferences, when its alias still
  // leads to a folder.
  virtual bool GetMergeResultsFolder(plat::FSSpec* folder) = 0;
  // The folder name kept with that alias; empty when none is kept.
  virtual void GetMergeResultsFolderName(StringPtr name) = 0;
  // Keeps an alias to `folder` and its name; false when no alias can be
  // made, in which case the kept name is emptied.
  virtual bool SetMergeResultsFolder(const plat::FSSpec& folder) = 0;
  // The switch that saves merge results without asking where.
  virtual bool SaveMergeResultsAutomatically() = 0;

  // The default catalogue of the user's preferences.
  virtual bool HasDefaultCatalogue() = 0;
  virtual void SetDefaultCatalogue(const plat::FSSpec& file) = 0;
  // The user's mailing-label template file.
  virtual void SetLabelTemplate(const FileRef& file) = 0;

  // The merge-templates folder of the machine's preferences (volume 0 when none).
  virtual void GetMergeTemplatesFolder(plat::SInt16* vRefNum, plat::SInt32* dirID) = 0;
  virtual void SetMergeTemplatesFolder(plat::SInt16 vRefNum, plat::SInt32 dirID) = 0;

  // The folder that holds the application.
  virtual void GetHomeFolder(plat::SInt32* dirID, plat::SInt16* vRefNum) = 0;

  // Synchronisation: the user works away from the office, the shared
  // properties document is open, a return synchronisation is running.
  virtual bool AwayFromOffice() = 0;
  virtual bool PropertiesDocOpen() = 0;
  virtual bool DoingReturnSync() = 0;
  virtual void DoCommand(long command) = 0;
  // Asks the application to quit (again, while it still runs).
  virtual void Quit() = 0;

  // Rescans the office folders of that kind, showing its own progress.
  virtual void ScanAppFolder(short scanKind) = 0;
  // Refills `files` with the registered files of `type` whose name matches.
  virtual void BuildMatchFileList(CArray* files, ConstStringPtr name, OSType type) = 0;
  // The template file behind a command of the merge menu; false when the
  // command names none.
  virtual bool GetMergeTemplate(long command, plat::FSSpec* file) = 0;
};

// The application's instance; null until it is made.
COfficeApplication* OfficeApplication();
void SetOfficeApplication(COfficeApplication* app);
