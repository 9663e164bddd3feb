#include "app/main/CQuoteDocServices.h"

#include "app/main/CQuoteApp.h"
#include "app/main/CQuoteOfficeApp.h"
#include "util/files/FileTypes.h"
#include "util/files/NavigationDialogs.h"

bool CQuoteDocServices::GetNewFileName(ConstStringPtr defaultName, OSType fileType, plat::FSSpec* spec) {
  // New files start out beside the office's others, in the home folder.
  plat::SInt32 dirID = 0;
  plat::SInt16 vRefNum = 0;
  CQuoteOfficeApp::HomeFolderIDs(app.GetHomeFolder(), &dirID, &vRefNum);
  const unsigned char noMessage[1] = {0};
  if (dirID != 0) return GetDefFileNameInFolder(spec, defaultName, dirID, vRefNum, fileType, noMessage);
  NavOptions options;
  DefineDefaultFile(&options, defaultName, fileType, noMessage);
  plat::NavDialogOptions platformOptions;
  platformOptions.savedFileName = options.savedFileName;
  plat::NavReplyRecord reply;
  const OSErr result = plat::NavPutFile(platformOptions, fileType, &reply);
  if (!GetReplySpec(result, &reply, spec, false)) return false;
  if (fileType != 0) AppendFileTypeToName(spec->name, fileType);
  return true;
}

bool CQuoteDocServices::ChooseTypeFile(OSType fileType, plat::FSSpec* spec) {
  plat::SInt32 dirID = 0;
  plat::SInt16 vRefNum = 0;
  CQuoteOfficeApp::HomeFolderIDs(app.GetHomeFolder(), &dirID, &vRefNum);
  OSType chosenType = 0;
  if (!ChooseMacAndPC(spec, &chosenType, &fileType, 1, vRefNum, dirID)) return false;
  // The dialog lists only files of the type; a folder chosen as a whole
  // (a package of another kind) is refused as no such file.
  return chosenType == fileType;
}

CDocument* CQuoteDocServices::MatchDirectorDoc(const plat::FSSpec& spec, OSType fileType) {
  return app.MatchDirectorDoc(spec, fileType);
}

CArray* CQuoteDocServices::GetUsefulFiles() { return app.GetUsefulFiles(); }

void CQuoteDocServices::DispatchMouseButton(plat::EventRef event, CView* view, CWindow* window, short menuID) {
  app.DispatchMouseButton(event, view, window, menuID);
}

void CQuoteDocServices::WindowTitleChanged(CWindow* window) { app.WindowTitleChanged(window); }
