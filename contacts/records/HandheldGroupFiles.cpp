#include "contacts/records/HandheldGroupFiles.h"

#include <filesystem>
#include <string>

#include "app/CKeelixApp.h"
#include "app/office/OfficeRegistries.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CustomerMoves.h"
#include "documents/office/CPropsDoc.h"
#include "documents/shared/CMultiUserDoc.h"
#include "framework/core/Failures.h"
#include "platform/files/SafeNames.h"
#include "platform/text/Utf8.h"
#include "prefs/CUserPrefs.h"
#include "util/files/FileNames.h"
#include "util/files/FileRefs.h"
#include "util/files/FileTypes.h"
#include "util/files/FileRegistries.h"

namespace {

// The folder new contacts are saved in when the user chose one that is
// still there, else the home folder; empty without an application.
std::filesystem::path NewGroupFolder() {
  if (!gKeelixApp) return {};
  std::filesystem::path home = gKeelixApp->GetHomeFolder();
  CPropsDoc* props = gKeelixApp->GetPropsDoc();
  auto* prefs = props ? dynamic_cast<CUserPrefs*>(props->GetUserPrefs()) : nullptr;
  if (!prefs || prefs->Fields().newContactFolderRef.name[0] == 0) return home;
  plat::FSSpec folder{};
  std::filesystem::path path;
  if (!FileRef2FSSpec(prefs->Fields().newContactFolderRef, &folder) || plat::FSSpecToPath(folder, &path) != plat::noErr ||
      !std::filesystem::is_directory(path))
    return home;
  return path;
}

}  // namespace

bool HHFindContactGroupFile(std::string_view name, plat::FSSpec* spec) {
  return FindDocByName(name, ::kGroupFileType, spec, false);
}

bool HHFindNewContactGroupFile(std::string_view name, plat::FSSpec* spec) {
  if (HHFindContactGroupFile(name, spec)) return true;
  // The name is the handheld's: it must not lead out of the folder. A group
  // made from it earlier carries the safe form, which finds it again.
  const std::string safe = plat::SafeFileName(name);
  if (safe != name && HHFindContactGroupFile(safe, spec)) return true;
  Str255 extension;
  plat::SetPString(extension, "x");
  AppendFileTypeToName(extension, ::kGroupFileType);
  if (safe.size() + (extension[0] - 1) > kDataFileNameBytes) return false;
  const std::filesystem::path folder = NewGroupFolder();
  if (folder.empty()) return false;
  plat::FSSpec target{};
  // Only the folder matters: the name is chosen below.
  if (const plat::OSErr err = plat::PathToFSSpec(folder / "x", &target); err != plat::noErr && err != plat::fnfErr)
    FailOSErr(err);
  target.name[0] = 0;
  Str255 free;
  plat::SetPString(free, FileNameFromData(safe));
  AppendFileTypeToName(free, ::kGroupFileType);
  SetUniqueFileName(target, free);
  plat::SetPString(target.name, plat::PStringView(free));

  CMultiUserDoc group(0, 0, ::kGroupFileType);
  group.SetBuildsWindow(false);
  group.SetHidden(true);
  if (!group.DoSaveAs(&target)) return false;
  FileRef entry{};
  FSSpec2FileRef(target, &entry);
  if (CArray* groups = gKeelixApp->GetGroupFiles(); groups && groups->Search(&entry, FindFileRefInList) < 0)
    groups->Add(&entry);
  *spec = target;
  return true;
}
