/*
 * Holds one reference number from the platform's resource layer, where 0 means the fork is closed,
 * and turns that layer's error codes into raised failures. Open stores the number, MakeCurrent and
 * Update work on it, and DoClose gives it up. Creating, deleting and renaming let CFile deal with
 * the file itself before they touch the fork beside it.
 */
#include "framework/documents/CResFile.h"

#include "framework/core/Failures.h"
#include "framework/documents/DocumentClassIds.h"
#include "platform/files/Files.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"

// Passes false because a failure raised out of a destructor would end the program.
CResFile::~CResFile() { CResFile::DoClose(false); }

void* CResFile::GetBasedOn(short classId) { return classId == kClassCResFile ? this : CFile::GetBasedOn(classId); }

std::filesystem::path CResFile::Path() const {
  std::filesystem::path path;
  FailOSErr(plat::FSSpecToPath(Spec(), &path));
  return path;
}

void CResFile::Open(signed char permission) {
  const plat::SInt16 ref = plat::OpenResFile(Path(), permission);
  if (ref < 0) {
    refNum = 0;
    FailOSErr(plat::ResError());
  }
  refNum = ref;
}

OSErr CResFile::DoClose(bool raise) {
  if (!IsOpen()) return plat::noErr;
  const short ref = refNum;
  // Cleared before the close, so even a failed close leaves the object closed and a second call
  // does nothing.
  refNum = 0;
  OSErr err = plat::CloseResFile(ref);
  if (err == plat::noErr) err = plat::FlushVol(vRefNum);
  if (raise) FailOSErr(err);
  return err;
}

bool CResFile::IsOpen() { return refNum != 0; }

void CResFile::CreateNew(OSType creator, OSType type) {
  if (!ExistsOnDisk()) CFile::CreateNew(creator, type);
  FailOSErr(plat::CreateResFile(Path()));
}

void CResFile::ThrowOut() {
  const std::filesystem::path fork = plat::ResourceForkPath(Path());
  CFile::ThrowOut();
  std::error_code ignored;
  std::filesystem::remove(fork, ignored);
}

void CResFile::ChangeName(ConstStringPtr newName) {
  // Taken before the rename, since Path follows the file's current spec.
  const std::filesystem::path oldFork = plat::ResourceForkPath(Path());
  CFile::ChangeName(newName);
  // The file has its new name; its resources follow it when it has any.
  std::error_code ec;
  if (!std::filesystem::exists(oldFork, ec)) return;
  std::filesystem::rename(oldFork, plat::ResourceForkPath(Path()), ec);
  if (ec) Fail(plat::ioErr);
}

void CResFile::MakeCurrent() {
  plat::UseResFile(refNum);
  FailOSErr(plat::ResError());
}

bool CResFile::HasResFork() { return plat::HasResourceFork(Path()); }

void CResFile::Update() {
  FailOSErr(plat::UpdateResFile(refNum));
  FailOSErr(plat::FlushVol(vRefNum));
}
