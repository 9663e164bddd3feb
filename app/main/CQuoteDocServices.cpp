#include "app/main/CQuoteDocServices.h"

#include "app/main/CQuoteApp.h"
#include "app/office/OfficeFileChoosing.h"

bool CQuoteDocServices::GetNewFileName(ConstStringPtr defaultName, OSType fileType, plat::FSSpec* spec) {
  // New files start out beside the office's others, in the home folder.
  return app.GetNewFileName(defaultName, spec, fileType, nullptr);
}

bool CQuoteDocServices::ChooseTypeFile(OSType fileType, plat::FSSpec* spec) {
  // Type 0 asks for any file at all, which an empty list of types gives.
  const short count = fileType != 0 ? 1 : 0;
  OSType chosenType = 0;
  if (!app.ChooseTypeFile(spec, &chosenType, &fileType, count)) return false;
  // The dialog lists only files of the type (and an application's
  // aliases beside applications); a folder chosen as a whole, a package of
  // another kind, is refused as no such file.
  return count == 0 || chosenType == fileType ||
         (fileType == FourCC("APPL") && chosenType == kApplicationAliasType);
}

CDocument* CQuoteDocServices::MatchDirectorDoc(const plat::FSSpec& spec, OSType fileType) {
  return app.MatchDirectorDoc(spec, fileType);
}

CArray* CQuoteDocServices::GetUsefulFiles() { return app.GetUsefulFiles(); }

CPropsDoc* CQuoteDocServices::GetPropsDoc() { return app.GetPropsDoc(); }

void CQuoteDocServices::DispatchMouseButton(plat::EventRef event, CView* view, CWindow* window, short menuID) {
  app.DispatchMouseButton(event, view, window, menuID);
}

void CQuoteDocServices::WindowTitleChanged(CWindow* window) { app.WindowTitleChanged(window); }
