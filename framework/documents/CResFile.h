#pragma once
// A file with an open resource fork. The platform keeps a file's resources
// beside it in its own writable form (platform/resources/FORMATS.md); while
// the fork is open and current, its resources are found before the
// application's, as language files and translators need.

#include "framework/documents/CFile.h"

class CResFile : public CFile {
 public:
  CResFile() = default;
  // Closes an open fork, writing what changed; errors are ignored.
  ~CResFile() override;

  void IResFile() {}

  void* GetBasedOn(short classId) override;

  // Opens the fork and makes it current; the resource layer's error is
  // raised (fnfErr when the file has no fork).
  void Open(signed char permission) override;
  // Nothing when the fork is not open; else writes what changed and closes it.
  OSErr DoClose(bool raise) override;
  bool IsOpen() override;
  // Creates the file when it does not exist yet, then its fork; a file that
  // has a fork already raises dupFNErr.
  void CreateNew(OSType creator, OSType type) override;
  // The fork goes with the file, and takes the new name with it.
  void ThrowOut() override;
  void ChangeName(ConstStringPtr newName) override;

  // Its resources are searched first from now on.
  virtual void MakeCurrent();
  // True when the file's fork holds a resource.
  virtual bool HasResFork();
  // Writes the changed resources; an error raises.
  virtual void Update();

  short GetRefNum() const { return refNum; }

 protected:
  std::filesystem::path Path() const;

  short refNum = 0;
};
