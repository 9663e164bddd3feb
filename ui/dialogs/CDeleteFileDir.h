#pragma once
// Deleting surplus copies of a shared file: the copies are listed (name,
// folder and volume), OK deletes the selected one, and the dialog ends by
// itself once a single copy is left. Cancel leaves them all.

#include "ui/dialogs/CChooseDir.h"

class CArray;
class CChooseFileRef;

constexpr short kSharedFileIcon = 137;

class CDeleteFileDir : public CChooseDir {
 public:
  // The array (entries beginning with a FileRef) is the caller's; deleted
  // copies leave it.
  explicit CDeleteFileDir(CArray* copies);
  ~CDeleteFileDir() override = default;

  void DoCommand(long command) override;

  CChooseFileRef* GetList() const { return list; }

 private:
  CArray* copies = nullptr;      // not owned
  CChooseFileRef* list = nullptr;  // owned by its scroll pane
};
