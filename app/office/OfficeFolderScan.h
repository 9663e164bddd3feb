#pragma once
// The scan of the office folders: it walks every registered office folder
// and the home folder and brings the application's file registries up to
// date, turns the aliases found there into office folders, lists the
// merge-files folder, and stops the start-up when the shared properties
// file lies on this machine's own disk while office data lies elsewhere.
//
// The registries are the application object's (gKeelixApp), and they are
// the main thread's: everything here runs there. The machine preferences
// are the one locale while it is the application's CApplPrefs; without
// them nothing is kept there and no merge-files folder is known.

#include "framework/core/Toolbox.h"
#include "platform/types.h"
#include "util/files/FileRef.h"

namespace office {

// The progress messages of the scans (string list 2010).
constexpr short kScanFirstUse = 1;
constexpr short kScanAtStartup = 21;
constexpr short kScanForMergeFolder = 35;

// The whole scan, showing a progress waiter with message `message` of the
// wait messages unless one shows already. Answers the shared-resource
// check's answer (1: the start-up must stop). A cancel of the waiter ends
// the scan and passes on as the cancel failure.
short ScanAppFolder(short message);

// Registers the properties file's folder, then resolves the alias
// registry into office folders (a folder target becomes the first one).
void OpenAliases();

// Finds the merge-files folder and lists it into the merge-file registry;
// rebuilds the merge menu. Never fails: the registry then stays as it was.
void LookMergeFiles(bool atStartUp);

// 1 after its alert when the properties file lies on the home folder's
// volume while a registered typed or group file lies on another mounted
// volume with no file named like the properties file on its way up to
// that volume's root; else 0.
short CheckForLocalSharedResources();

// True when `file` lies on a mounted volume other than `localVolumeName`
// (names with or without their colon, compared without regard to case)
// and no folder from its own up to that volume's root holds an item named
// `propertiesName`.
bool CheckRemoteServer(const FileRef& file, ConstStringPtr localVolumeName, ConstStringPtr propertiesName);

}  // namespace office
