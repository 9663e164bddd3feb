#include "app/office/OfficeFileChoosing.h"

#include <algorithm>
#include <vector>

#include "app/CKeelixApp.h"
#include "framework/app/CApplication.h"
#include "framework/core/Failures.h"
#include "platform/dialogs/StandardFile.h"
#include "util/files/FileTypes.h"
#include "util/files/Folders.h"
#include "util/files/NavigationDialogs.h"

// Named for this file: the layer's files are compiled together.
namespace office_file_choosing {

constexpr OSType kApplicationFileType = FourCC("APPL");

// The home folder as the dialogs take it; both 0 when there is none (an
// application not started, or a folder that has gone), and the dialogs
// then start where the last one was answered.
void HomeFolderIDs(plat::SInt32* dirID, plat::SInt16* vRefNum) {
  *dirID = 0;
  *vRefNum = 0;
  if (!gKeelixApp) return;
  long id = 0;
  short volume = 0;
  gKeelixApp->GetHomeFolder(&id, &volume);
  if (id != 0) {
    *dirID = plat::SInt32(id);
    *vRefNum = volume;
    return;
  }
  // Before start-up has noted its ids, the folder is found from its path.
  plat::FSSpec spec;
  plat::SInt32 folderID = 0;
  const auto& path = gKeelixApp->GetHomeFolder();
  if (path.empty() || plat::PathToFSSpec(path, &spec) != plat::noErr || GetFolderID(spec, &folderID) != plat::noErr)
    return;
  *dirID = folderID;
  *vRefNum = spec.vRefNum;
}

}  // namespace office_file_choosing

using namespace office_file_choosing;

bool ChooseFile(plat::FSSpec* spec, OSType* type) {
  if (!gApplication || !gApplication->RequestInteraction(true)) FailEvent();
  // A count of -1 (any type) or 0 leaves the list empty: every file shows.
  const short count =
      std::clamp<short>(gApplication->GetFileTypeCount(), 0, CApplication::kMaxFileTypes);
  plat::SInt32 dirID = 0;
  plat::SInt16 vRefNum = 0;
  HomeFolderIDs(&dirID, &vRefNum);
  return ChooseMacAndPC(spec, type, gApplication->GetFileTypes(), count, vRefNum, dirID);
}

bool GetNewFileName(ConstStringPtr name, plat::FSSpec* spec, OSType type, ConstStringPtr prompt) {
  plat::SInt32 dirID = 0;
  plat::SInt16 vRefNum = 0;
  HomeFolderIDs(&dirID, &vRefNum);
  if (dirID != 0) return GetDefFileNameInFolder(spec, name, dirID, vRefNum, type, prompt);
  // Without a home folder the dialog opens where the last one was answered.
  NavOptions options;
  DefineDefaultFile(&options, name, type, prompt);
  plat::NavDialogOptions platformOptions;
  platformOptions.savedFileName = options.savedFileName;
  platformOptions.message = options.message;
  plat::NavReplyRecord reply;
  const OSErr result = plat::NavPutFile(platformOptions, type, &reply);
  if (!GetReplySpec(result, &reply, spec, false)) return false;
  if (type != 0) AppendFileTypeToName(spec->name, type);
  return true;
}

bool ChooseTypeFile(plat::FSSpec* spec, OSType* type, const OSType* types, short count) {
  std::vector<OSType> offered;
  for (short i = 0; i < count && short(offered.size()) < kMaxChooseFileTypes; ++i) {
    offered.push_back(types[i]);
    if (types[i] == kApplicationFileType && short(offered.size()) < kMaxChooseFileTypes)
      offered.push_back(kApplicationAliasType);
  }
  plat::SInt32 dirID = 0;
  plat::SInt16 vRefNum = 0;
  HomeFolderIDs(&dirID, &vRefNum);
  return ChooseMacAndPC(spec, type, offered.data(), short(offered.size()), vRefNum, dirID);
}
