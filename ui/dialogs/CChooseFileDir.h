#pragma once
// Choosing one of the registered files of a kind: a list of the files (name,
// folder and volume), OK, Cancel and a button that scans the office folders
// again and rebuilds the list.

#include "framework/core/Toolbox.h"
#include "ui/dialogs/CChooseDir.h"

class CArray;

constexpr short kChooseFileDialog = 1111;
constexpr long cmdRescanFiles = 2281;

class CChooseFileDir : public CChooseDir {
 public:
  // The array is the caller's; a rescan refills it with the files of
  // `fileType` named `name`, after a scan of the office folders of
  // `scanKind`.
  CChooseFileDir(CArray* files, OSType fileType, short scanKind, ConstStringPtr name);
  ~CChooseFileDir() override = default;

  void DoCommand(long command) override;

 private:
  CArray* files = nullptr;  // not owned
  OSType fileType = 0;
  short scanKind = 0;
  Str255 name = {};
};

// Lets the user choose an entry of `files` (entries beginning with a
// FileRef). True when the user chose a row with OK: the whole entry is
// copied to `entry`, which holds one entry of the array. The message is
// shown above the list. The dialog is gone when this returns, also when a
// failure passes through.
bool ChooseFileFromList(CArray* files, short iconID, void* entry, OSType fileType, short scanKind,
                        ConstStringPtr name, const char* message);
