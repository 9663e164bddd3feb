#pragma once
// The guided demonstration's import step: a price list imports a file the
// tour names, and a chore fills the file into the import dialog and
// presses its button after a while, so that the tour goes on by itself.

#include <string>

#include "framework/core/CString.h"
#include "platform/files/Files.h"
#include "framework/core/CCollaborator.h"
#include "ui/dialogs/CDemoDialog.h"

class CPriceList;

// The chore's button and delay.
constexpr long kDemoImportButton = 100;
constexpr long kDemoImportDelay = 600;

// The entry of the folder whose name equals `name` (case ignored,
// diacritical marks kept), looked at one index after the other; false
// when the folder ends first.
bool GetFoldersID(plat::SInt32 parentID, plat::SInt16 vRefNum, const std::string& name, plat::SInt32* folderID);

// The file of a tour's path: colon-separated parts from the home folder,
// every part but the last a folder entered by name, the last the file. A
// part that is missing, empty, "." or "..", or that holds "/", leaves the
// file without a name, so that a path never leads out of the home folder.
plat::FSSpec ResolveDemoPath(const CString& path);

// Sends the list its import command; while a demonstration plays, a
// CDoCloseImport with the path's file is at work first. `flag` is the
// step's own and does not change the import.
void SimulateImportFile(CPriceList* list, unsigned char flag, const CString& path);

class CDoCloseImport : public CDemoDialog {
 public:
  CDoCloseImport(CPriceList* list, long command, long delayTicks, const plat::FSSpec& file);
  ~CDoCloseImport() override = default;

  // Nothing unless the list is running an import dialog; the first time,
  // the file (when it has a name) goes to the dialog's importer and its
  // name into the dialog's field 2. Then the dialog's window.
  CDialog* GetDialog();
  bool GetDone() const { return done; }

 protected:
  CDialog* FindDialog() override { return GetDialog(); }

 private:
  // Hears when the list goes, so no pointer to it outlives it.
  class ListWatch : public CCollaborator {
   public:
    explicit ListWatch(CPriceList* list);
    ~ListWatch() override;
    ListWatch(const ListWatch&) = delete;
    ListWatch& operator=(const ListWatch&) = delete;
    void RemoveProvider(CCollaborator* provider) override;
    CPriceList* list;  // not owned; null once it has gone
  };

  ListWatch watch;
  plat::FSSpec file;
  bool done = false;
};
