/*
 * Reads and writes a file's data fork through one reference number and turns platform errors into
 * exceptions. Open sets the number and DoClose clears it; the methods that read, write, position
 * or size the file use it without checking, so they need an open file.
 */
#include "framework/documents/CDataFile.h"

#include "framework/core/Allocation.h"
#include "framework/core/Failures.h"
#include "framework/documents/DocumentClassIds.h"
#include "platform/files/Files.h"
#include "platform/files/SafeSave.h"
#include "platform/memory/Memory.h"

// The call is qualified because a destructor cannot reach a subclass's override, and passes false
// so that nothing is raised during destruction.
CDataFile::~CDataFile() { CDataFile::DoClose(false); }

void* CDataFile::GetBasedOn(short classId) {
  return classId == kClassCDataFile ? this : CFile::GetBasedOn(classId);
}

void CDataFile::Open(signed char permission) {
  plat::SInt16 ref = 0;
  FailOSErr(plat::FSpOpenDF(Spec(), permission, &ref));
  refNum = ref;
}

OSErr CDataFile::DoClose(bool raise) {
  if (!IsOpen()) return plat::noErr;
  const short ref = refNum;
  // Cleared before the close, so the object counts as closed even when closing fails, and a second
  // call does nothing.
  refNum = 0;
  OSErr err = plat::FSClose(ref);
  if (err == plat::noErr) err = plat::FlushVol(vRefNum);
  if (raise) FailOSErr(err);
  return err;
}

bool CDataFile::IsOpen() { return refNum > 0; }

void CDataFile::SetLength(long length) { FailOSErr(plat::SetEOF(refNum, length)); }

long CDataFile::GetLength() {
  plat::Size length = 0;
  FailOSErr(plat::GetEOF(refNum, &length));
  return long(length);
}

void CDataFile::SetMark(long offset, short mode) { FailOSErr(plat::SetFPos(refNum, mode, offset)); }

long CDataFile::GetMark() {
  plat::Size mark = 0;
  FailOSErr(plat::GetFPos(refNum, &mark));
  return long(mark);
}

Handle CDataFile::ReadAll() {
  const long length = GetLength();
  Handle h = NewHandleCanFail(length);
  if (!h) Fail(kFailMemFull);
  try {
    SetMark(0, plat::fsFromStart);
    if (length > 0) {
      plat::HLock(h);
      plat::Size count = length;
      const OSErr err = plat::FSRead(refNum, &count, *h);
      // Unlocked before the error is raised; the handler below then disposes of the block.
      plat::HUnlock(h);
      FailOSErr(err);
    }
  } catch (const CException&) {
    plat::DisposeHandle(h);
    throw;
  }
  return h;
}

void CDataFile::ReadSome(char* buffer, long count) {
  plat::Size n = count;
  FailOSErr(plat::FSRead(refNum, &n, buffer));
}

void CDataFile::WriteAll(Handle data) {
  FailNIL(data);
  const plat::Size size = plat::GetHandleSize(data);
  plat::HLock(data);
  // The block stays locked until the whole save is over, since the callback writes straight from
  // its memory.
  const OSErr err = plat::SafeSaveOpenFile(refNum, [&](plat::SInt16 temp) {
    plat::Size count = size;
    if (OSErr e = plat::FSWrite(temp, &count, *data)) return e;
    return plat::SetEOF(temp, size);
  });
  plat::HUnlock(data);
  FailOSErr(err);
  FailOSErr(plat::FlushVol(vRefNum));
}

void CDataFile::WriteSome(const char* buffer, long count) {
  plat::Size n = count;
  FailOSErr(plat::FSWrite(refNum, &n, buffer));
}
