/*
 * Looks for a running application by walking the process list, and starts a program file as a
 * child process. FindOrOpenApplication joins the two: it returns at once when FindProcess
 * succeeds, otherwise asks FindDesktop for a file to launch. Since FindDesktop answers false here,
 * that path ends in error 50 before any launch. LaunchApplication can also be called directly with
 * a file.
 */
#include "util/system/Applications.h"

#include <filesystem>
#include <thread>

#include "framework/core/Failures.h"
#include "framework/core/PStrings.h"
#include "platform/files/Files.h"
#include "platform/processes/Spawn.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "util/services/StandardDialogService.h"
#include "util/text/Collation.h"
#include "util/text/ErrorText.h"

OSErr FindProcess(OSType type, OSType creator, std::string* name, plat::ProcessSerialNumber* psn) {
  // Copied before the walk, because `name` is both the name wanted and the place where each
  // process's name is written.
  const std::string wanted = name ? *name : std::string();
  plat::ProcessSerialNumber cursor{0, plat::kNoProcess};
  while (plat::GetNextProcess(&cursor) == plat::noErr) {
    plat::ProcessInfoRec info;
    // The cursor has already moved on, so a process that cannot be read is passed over without
    // stalling the walk.
    if (plat::GetProcessInformation(&cursor, &info) != plat::noErr) continue;
    if (name) *name = info.processName;
    const bool same = info.processSignature == creator && info.processType == type;
    // The creator plays no part in this match: the name alone identifies a bundle.
    const bool bundle = type == kApplicationType && info.processType == kBundleType &&
                        EqualIgnoringCaseAndMarks(info.processName, wanted);
    if (same || bundle) {
      if (psn) *psn = cursor;
      return plat::noErr;
    }
  }
  return plat::procNotFound;
}

bool FindDesktop(OSType, OSType, short* vRefNum, long* dirID, short* desktopRef, std::string* name) {
  if (vRefNum) *vRefNum = 0;
  if (dirID) *dirID = 0;
  if (desktopRef) *desktopRef = 0;
  if (name) name->clear();
  return false;
}

void FindOrOpenApplication(OSType creator, plat::ProcessSerialNumber* psn) {
  std::string name;
  if (FindProcess(kApplicationType, creator, &name, psn) == plat::noErr) return;
  short vRefNum = 0;
  long dirID = 0;
  short desktop = 0;
  if (!FindDesktop(creator, kApplicationType, &vRefNum, &dirID, &desktop, &name)) {
    Failure(kNoApplicationError, SpecifyMsg(kDataErrorList, kNoApplicationError));
  }
  plat::FSSpec spec;
  FailOSErr(plat::FSMakeFSSpec(vRefNum, dirID, name, &spec));
  LaunchApplication(spec);
  name.clear();
  FailOSErr(FindProcess(kApplicationType, creator, &name, psn));
}

void LaunchApplication(const plat::FSSpec& application, const std::vector<std::string>& arguments) {
  std::filesystem::path path;
  FailOSErr(plat::FSSpecToPath(application, &path));
  std::vector<std::string> argv{path.string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  pid_t pid = 0;
  const OSErr err = plat::SpawnProgram(path, argv, path.parent_path(), &pid);
  if (err == plat::memFullErr) {
    std::string text;
    plat::GetIndString(text, kGeneralAlertsList, kNoMemoryToLaunch);
    text = ReplaceParam(text, plat::PStringView(application.name), 0);
    if (CStandardDialogService* dialogs = StandardDialogService()) {
      Str255 p;
      plat::SetPString(p, text);
      dialogs->AlertDialog(p);
    }
    // Raised whether or not a dialog service was there to show the alert.
    Failure(kFailCancelled, 0);
  }
  // Must come before the thread starts: `pid` names a child only when the spawn succeeded.
  FailOSErr(err);
  // The program runs on its own; its end is collected so it leaves no
  // zombie behind.
  std::thread([pid] { plat::WaitForProgram(pid); }).detach();
}
