// The guided demonstration's import: the tour's path resolved inside the
// home folder, and the chore that fills the file into the import dialog.

#include "reports/ImportDemo.h"

#include <filesystem>
#include <vector>

#include "app/CKeelixApp.h"
#include "framework/core/CException.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceListTransfer.h"
#include "reports/CImport.h"
#include "reports/CImportDialog.h"
#include "util/demo/DemoState.h"
#include "util/files/Folders.h"
#include "platform/text/Utf8.h"
#include "util/find/MatchTests.h"

namespace import_demo {

// The parts of a colon-separated path, empty ones kept.
std::vector<std::string> PathParts(const std::string& path) {
  // "Tour:Lists:" gives "Tour", "Lists" and an empty part, and an empty path gives one empty part.
  // The result is therefore never empty, which lets ResolveDemoPath call back() on it.
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  while (true) {
    const std::string::size_type colon = path.find(':', start);
    parts.push_back(path.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
    if (colon == std::string::npos) return parts;
    start = colon + 1;
  }
}

// A part that could lead elsewhere than into the folder it is looked up in.
bool SafePart(const std::string& part) {
  // The slash is refused because a single part holding one could name a path of several steps.
  return !part.empty() && part != "." && part != ".." && part.find('/') == std::string::npos &&
         part.find('\0') == std::string::npos;
}

// Prefers the folder ID the application holds; an ID of 0 counts as unset, and the home folder's
// path is then resolved instead.
bool HomeFolder(plat::SInt32* dirID, plat::SInt16* vRefNum) {
  if (!gKeelixApp) return false;
  long id = 0;
  short volume = 0;
  gKeelixApp->GetHomeFolder(&id, &volume);
  if (id != 0) {
    *dirID = plat::SInt32(id);
    *vRefNum = volume;
    return true;
  }
  plat::FSSpec home{};
  if (gKeelixApp->GetHomeFolder().empty() || plat::PathToFSSpec(gKeelixApp->GetHomeFolder(), &home) != plat::noErr)
    return false;
  *vRefNum = home.vRefNum;
  return GetFolderID(home, dirID) == plat::noErr;
}

}  // namespace import_demo

bool GetFoldersID(plat::SInt32 parentID, plat::SInt16 vRefNum, const std::string& name, plat::SInt32* folderID) {
  for (long index = 1;; ++index) {
    plat::CatInfo info;
    // Any error ends the search, including the one that comes after the last entry.
    if (plat::GetCatInfoByIndex(vRefNum, parentID, index, &info) != plat::noErr) return false;
    if (CompareCStrings(info.name.c_str(), name.c_str(), true) != 0) continue;
    // A plain file of the same name does not end the search.
    if (!info.isFolder) continue;
    *folderID = info.dirID;
    return true;
  }
}

plat::FSSpec ResolveDemoPath(const CString& path) {
  using namespace import_demo;
  // Stays zeroed until the last step succeeds, so every early return hands back a file without a
  // name, which GetDialog takes as nothing to open.
  plat::FSSpec file{};
  const std::string text(static_cast<const char*>(path));
  if (text.empty()) return file;
  plat::SInt32 folder = 0;
  plat::SInt16 volume = 0;
  if (!HomeFolder(&folder, &volume)) return file;
  const std::vector<std::string> parts = PathParts(text);
  // For "Tour:Lists:items.txt" this enters Tour and then Lists, each looked up in the folder
  // before it; items.txt is left for the step below.
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    plat::SInt32 inner = 0;
    if (!SafePart(parts[i]) || !GetFoldersID(folder, volume, parts[i], &inner)) return file;
    folder = inner;
  }
  if (!SafePart(parts.back())) return file;
  plat::FSSpec made{};
  const plat::OSErr err = plat::FSMakeFSSpec(volume, folder, parts.back(), &made);
  // A file that does not exist yet still gives a usable name and folder; other errors leave the
  // result nameless.
  if (err == plat::noErr || err == plat::fnfErr) file = made;
  return file;
}

void SimulateImportFile(CPriceList* list, unsigned char /*flag*/, const CString& path) {
  if (!list) return;
  const plat::FSSpec file = ResolveDemoPath(path);
  // Created before the command is sent, so the chore is already waiting when the list starts its
  // import.
  if (DemoRunning()) new CDoCloseImport(list, kDemoImportButton, kDemoImportDelay, file);
  list->DoCommand(kCmdPriceListImport);
}

CDoCloseImport::ListWatch::ListWatch(CPriceList* aList) : list(aList) {
  if (list) DependUpon(list);
}

CDoCloseImport::ListWatch::~ListWatch() {
  // After RemoveProvider the pointer is null and there is no dependency left to cancel.
  if (list) CancelDependency(list);
}

void CDoCloseImport::ListWatch::RemoveProvider(CCollaborator* provider) {
  // Cleared so that GetDialog, which may be called later, finds no list instead of a stale
  // pointer.
  if (provider == list) list = nullptr;
  CCollaborator::RemoveProvider(provider);
}

CDoCloseImport::CDoCloseImport(CPriceList* list, long command, long delayTicks, const plat::FSSpec& aFile)
    : CDemoDialog(nullptr, command, delayTicks), watch(list), file(aFile) {}

// May be called repeatedly: it answers null until the import dialog is up, and fills in the file
// once.
CDialog* CDoCloseImport::GetDialog() {
  if (!watch.list) return nullptr;
  auto* dialog = static_cast<CImportDialog*>(watch.list->GetRunningImport());
  if (!dialog) return nullptr;
  if (!done && file.name[0] != 0) {
    // Set before the file is opened, so a failed attempt is not repeated on the next call.
    done = true;
    if (CImport* importer = dialog->GetImporter()) {
      try {
        importer->OpenFile(file);
      } catch (const CException&) {
        // The tour goes on with the dialog as it is.
      }
    }
    // The name is shown even when opening failed or the dialog has no importer.
    dialog->ShowFileName(std::string(plat::PStringView(file.name)));
  }
  return dialog->GetDialog();
}
