#include "app/CKeelixApp.h"

#include "util/files/FileRegistries.h"

CKeelixApp* gKeelixApp = nullptr;

namespace {

std::filesystem::path ProgramFolder() {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : program.parent_path();
}

}  // namespace

CKeelixApp::CKeelixApp()
    : homeFolder(ProgramFolder()),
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
