/*
 * Keeps a file's identity as volume, folder id and length-prefixed name, and builds a fresh spec
 * from those fields for the platform calls on the file. The Specify methods set the fields and,
 * when the item exists, run ResolveFileAlias, which may replace them with the alias's target.
 * Open, IsOpen and DoClose do nothing here, so a subclass with a fork overrides them; Close and
 * ThrowOut reach its DoClose through the virtual call.
 */
#include "framework/documents/CFile.h"

#include <cstring>

#include "framework/core/Failures.h"
#include "framework/documents/DocumentClassIds.h"
#include "platform/files/Aliases.h"
#include "platform/files/Files.h"

CFile::~CFile() { CFile::DoClose(false); }

void* CFile::GetBasedOn(short classId) { return classId == kClassCFile ? this : nullptr; }

plat::FSSpec CFile::Spec() const {
  plat::FSSpec spec;
  spec.vRefNum = vRefNum;
  spec.parID = plat::SInt32(dirID);
  // Copies the length byte and that many characters, so a name of 8 characters moves 9 bytes.
  std::memcpy(spec.name, name, std::size_t(name[0]) + 1);
  return spec;
}

void CFile::Specify(ConstStringPtr newName, short newVRefNum) {
  std::memcpy(name, newName, std::size_t(newName[0]) + 1);
  vRefNum = newVRefNum;
  dirID = 0;
  plat::FSSpec spec;
  // Only an existing item can be an alias; a new file's name is kept.
  if (plat::FSMakeFSSpec(vRefNum, 0, newName, &spec) == plat::noErr) ResolveFileAlias();
}

void CFile::SpecifyHFS(ConstStringPtr newName, short newVRefNum, long newDirID) {
  plat::FSSpec spec;
  const OSErr err = plat::FSMakeFSSpec(newVRefNum, plat::SInt32(newDirID), newName, &spec);
  // A missing file is accepted, since CreateNew may make it later; other errors raise before this
  // object's fields change.
  if (err != plat::noErr && err != plat::fnfErr) FailOSErr(err);
  SpecifyFSSpec(&spec);
}

void CFile::SpecifyFSSpec(const plat::FSSpec* spec) {
  std::memcpy(name, spec->name, std::size_t(spec->name[0]) + 1);
  vRefNum = spec->vRefNum;
  dirID = spec->parID;
  plat::FSSpec probe;
  if (plat::FSMakeFSSpec(vRefNum, plat::SInt32(dirID), name, &probe) == plat::noErr) ResolveFileAlias();
}

void CFile::ResolveFileAlias() {
  plat::FSSpec spec = Spec();
  bool isFolder = false;
  bool wasAliased = false;
  // The fields already hold the new name here, so a failure leaves the object naming the
  // unresolved item.
  FailOSErr(plat::ResolveAliasFile(&spec, true, &isFolder, &wasAliased));
  if (isFolder) Fail(plat::paramErr);
  if (wasAliased) {
    std::memcpy(name, spec.name, std::size_t(spec.name[0]) + 1);
    vRefNum = spec.vRefNum;
    dirID = spec.parID;
  }
}

void CFile::Open(signed char) {}

void CFile::Close() { DoClose(true); }

bool CFile::IsOpen() { return false; }

bool CFile::ExistsOnDisk() {
  plat::FInfo info;
  return plat::FSpGetFInfo(Spec(), &info) == plat::noErr;
}

void CFile::GetName(Str255 outName) { std::memcpy(outName, name, std::size_t(name[0]) + 1); }

void CFile::GetMacFileInfo(plat::FInfo* info) { FailOSErr(plat::FSpGetFInfo(Spec(), info)); }

void CFile::GetFSSpec(plat::FSSpec* spec) { *spec = Spec(); }

void CFile::CreateNew(OSType creator, OSType type) { FailOSErr(plat::FSpCreate(Spec(), creator, type)); }

void CFile::ThrowOut() {
  // A close that fails raises here, before anything is deleted.
  Close();
  FailOSErr(plat::FSpDelete(Spec()));
}

void CFile::ChangeName(ConstStringPtr newName) {
  FailOSErr(plat::FSpRename(Spec(), newName));
  std::memcpy(name, newName, std::size_t(newName[0]) + 1);
}

OSErr CFile::DoClose(bool) { return plat::noErr; }
