#include "app/CKeelixApp.h"

#include "platform/files/UserFolders.h"
#include "util/files/FileRegistries.h"

CKeelixApp* gKeelixApp = nullptr;
bool gSynchAwayFromOffice = false;

CKeelixApp::CKeelixApp()
    : homeFolder(plat::ApplicationHomeFolder()),
      customerFiles(NewCustFileRegistry()),
      groupFiles(NewFileRefRegistry()),
      officeFolders(NewDirRefRegistry()),
      folderAliases(NewFileRefRegistry()),
      mergeFiles(NewMergeFileRegistry()),
      usefulFiles(NewUsefulFileRegistry()) {
  gKeelixApp = this;
}

CKeelixApp::~CKeelixApp() {
  if (gKeelixApp == this) gKeelixApp = nullptr;
}
