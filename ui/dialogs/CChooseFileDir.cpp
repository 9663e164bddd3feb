/*
 * Offers an array of files in a choosing dialog and copies the chosen entry to the caller. The
 * dialog and its table work on the caller's own array, so a rescan that rebuilds the array also
 * changes what the table shows. The array must therefore outlive the dialog.
 */
#include "ui/dialogs/CChooseFileDir.h"

#include <memory>

#include "framework/core/CArray.h"
#include "framework/core/PStrings.h"
#include "framework/views/CScrollPane.h"
#include "ui/dialogs/CDialog.h"
#include "ui/tables/CChooseFileRef.h"
#include "util/services/OfficeApplication.h"

CChooseFileDir::CChooseFileDir(CArray* files, OSType fileType, short scanKind, ConstStringPtr name)
    : CChooseDir(0, kChooseFileDialog, false, nullptr), files(files), fileType(fileType), scanKind(scanKind) {
  // The name is copied because a rescan can need it at any time while the dialog is open; with
  // null it stays the empty string.
  if (name) TCLpstrcpy(this->name, name);
}

void CChooseFileDir::DoCommand(long command) {
  if (command != cmdRescanFiles) {
    CChooseDir::DoCommand(command);
    return;
  }
  COfficeApplication* app = OfficeApplication();
  if (!app || !files) return;
  // The folders are scanned before the list is built, so that the rebuilt list can draw on the
  // fresh scan.
  app->ScanAppFolder(scanKind);
  // The list follows the array's notices.
  app->BuildMatchFileList(files, name, fileType);
}

bool ChooseFileFromList(CArray* files, short iconID, void* entry, OSType fileType, short scanKind,
                        ConstStringPtr name, const char* message) {
  std::unique_ptr<CChooseFileDir> dir = std::make_unique<CChooseFileDir>(files, fileType, scanKind, name);
  if (message) dir->SetMessage(message);
  auto* scroll = dynamic_cast<CScrollPane*>(dir->GetScrollingField());
  CChooseFileRef* list = scroll ? new CChooseFileRef(scroll, iconID, dir.get()) : nullptr;
  if (list) list->SetArray(files, false);
  const bool chosen = dir->DoModalDialog(cmdOK) == cmdOK;
  // The line is read while dir still holds the window and its table.
  const long line = list ? list->GetSelectedLine() : -1;
  // The upper bound is taken from the array as it stands after the loop, since a rescan may have
  // changed its length. On false, entry is left untouched.
  if (!chosen || line < 1 || line > files->GetNumItems()) return false;
  files->GetArrayItem(entry, line);
  return true;
}
