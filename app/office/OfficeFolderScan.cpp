#include "app/office/OfficeFolderScan.h"

namespace office {

short ScanAppFolder(short /*message*/) { return 0; }
void OpenAliases() {}
void LookMergeFiles(bool /*atStartUp*/) {}
short CheckForLocalSharedResources() { return 0; }
bool CheckRemoteServer(const FileRef&, ConstStringPtr, ConstStringPtr) { return false; }

}  // namespace office
