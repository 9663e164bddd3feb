#pragma once
// One file on disk, named by volume, folder and name, with the operations
// that need no open fork: create, delete, rename, test for existence, read
// the type and creator, resolve an alias. Every platform error is raised as
// a failure carrying the platform's code.

#include <filesystem>

#include "framework/core/CObject.h"
#include "framework/core/Toolbox.h"
#include "platform/types.h"

class CFile : public CObject {
 public:
  CFile() = default;
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;
  // Closes through the base DoClose, which does nothing: each subclass
  // closes its own fork in its own destructor.
  ~CFile() override;

  void IFile() {}

  virtual void* GetBasedOn(short classId);

  // Name and volume, folder 0 (the working folder); then, when the file
  // exists, ResolveFileAlias.
  virtual void Specify(ConstStringPtr name, short vRefNum);
  virtual void SpecifyHFS(ConstStringPtr name, short vRefNum, long dirID);
  virtual void SpecifyFSSpec(const plat::FSSpec* spec);
  // When the file is an alias (a symbolic link), follows the chain and
  // names its target from then on. A target that is a folder raises -50:
  // a file object never names a folder.
  virtual void ResolveFileAlias();

  virtual void Open(signed char permission);
  void Close();
  virtual bool IsOpen();
  // True when the file's type and creator can be read.
  virtual bool ExistsOnDisk();
  virtual void GetName(Str255 outName);
  virtual void GetMacFileInfo(plat::FInfo* info);
  virtual void GetFSSpec(plat::FSSpec* spec);
  // An existing file raises the platform's error.
  virtual void CreateNew(OSType creator, OSType type);
  // Closes the file and deletes it.
  virtual void ThrowOut();
  // Renames on disk first; on an error the name stays as it was.
  virtual void ChangeName(ConstStringPtr newName);
  // Closes an open fork. The first error is raised when `raise`, else
  // answered.
  virtual OSErr DoClose(bool raise);

 protected:
  plat::FSSpec Spec() const;

  // The platform's names can be longer than the 63 bytes older stored
  // references allowed, so the whole length-prefixed name is kept.
  Str255 name = {};
  short vRefNum = 0;
  long dirID = 0;
};
