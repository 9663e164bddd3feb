/*
 * Reads and writes a picture through the open fork of CDataFile, carrying the header along in a
 * block of its own. ReadAll fills that block and WriteAll puts it in front of the new picture, so
 * a read followed by a write preserves it.
 */
#include "framework/documents/CPictFile.h"

#include <cstring>

#include "framework/core/Allocation.h"
#include "framework/core/Failures.h"
#include "framework/documents/DocumentClassIds.h"
#include "platform/files/Files.h"
#include "platform/files/PictureFile.h"
#include "platform/files/SafeSave.h"
#include "platform/memory/Memory.h"

CPictFile::CPictFile() {
  header = NewHandleCanFail(plat::kPictureHeaderSize);
  if (!header) Fail(kFailMemFull);
  std::memset(*header, 0, plat::kPictureHeaderSize);
}

CPictFile::~CPictFile() {
  CDataFile::DoClose(false);
  _TCLForgetHandle(&header);
}

void* CPictFile::GetBasedOn(short classId) {
  return classId == kClassCPictFile ? this : CDataFile::GetBasedOn(classId);
}

Handle CPictFile::ReadAll() {
  Handle picture = nullptr;
  // The read gets a raw pointer into this block, so the block must not move meanwhile; it is
  // unlocked before a failure is raised.
  plat::HLock(header);
  const OSErr err = plat::ReadPictureFile(refNum, *header, &picture);
  plat::HUnlock(header);
  FailOSErr(err);
  return picture;
}

void CPictFile::WriteAll(Handle picture) {
  FailNIL(picture);
  const plat::Size size = plat::GetHandleSize(picture);
  plat::HLock(header);
  plat::HLock(picture);
  const OSErr err = plat::SafeSaveOpenFile(
      refNum, [&](plat::SInt16 temp) { return plat::WritePictureFile(temp, *header, *picture, size); });
  plat::HUnlock(picture);
  plat::HUnlock(header);
  FailOSErr(err);
  FailOSErr(plat::FlushVol(vRefNum));
}
