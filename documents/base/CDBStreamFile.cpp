#include "documents/base/CDBStreamFile.h"

#include <algorithm>
#include <cstring>

#include "framework/core/Failures.h"
#include "framework/core/ThreadSafe.h"
#include "platform/clock/Ticks.h"
#include "platform/files/Files.h"
#include "platform/memory/Memory.h"
#include "ui/dialogs/CProgressStatus.h"
#include "ui/dialogs/CWaitStatus.h"

namespace {

[[noreturn]] void FailStreamEnd() { Failure(kFailEndOfData, SpecifyMsg(kDataErrorList, kFailEndOfData)); }

// Sizes `h` to `size`, or to `fallback` when memory is short; answers the
// size it got and raises the lack of memory when neither fits.
long SizeWithFallback(Handle h, long size, long fallback) {
  SetHandleSizeSafe(h, size);
  if (plat::MemError() == plat::noErr) return size;
  SetHandleSizeSafe(h, fallback);
  FailMemError();
  return fallback;
}

}  // namespace

// ---- the temporary file

CSafeTempFile::~CSafeTempFile() { Abandon(); }

void CSafeTempFile::BeginFor(CDataFile* document) {
  FailNIL(document);
  plat::FSSpec spec;
  document->GetFSSpec(&spec);
  plat::FInfo info;
  OSType creator = 0, type = 0;
  if (plat::FSpGetFInfo(spec, &info) == plat::noErr) {
    creator = info.fdCreator;
    type = info.fdType;
  }
  FailOSErr(save.Begin(spec, creator, type));
  refNum = save.RefNum();
}

void CSafeTempFile::Commit() {
  // The fork belongs to the save, which closes it as it commits.
  refNum = 0;
  FailOSErr(save.Commit());
}

void CSafeTempFile::Abandon() {
  refNum = 0;
  save.Abandon();
}

OSErr CSafeTempFile::DoClose(bool /*raise*/) {
  // Closing is part of Commit or Abandon; the fork is never closed apart
  // from them, which would leave a hidden file behind.
  return plat::noErr;
}

// ---- saving

CDBStreamFileSave::CDBStreamFileSave(long streamVersion, CDataFile* file) : CDBStream(streamVersion) {
  Start(file, new CSafeTempFile);
}

CDBStreamFileSave::CDBStreamFileSave(long streamVersion, CDataFile* file, CSafeTempFile* temp)
    : CDBStream(streamVersion) {
  Start(file, temp);
}

void CDBStreamFileSave::Start(CDataFile* file, CSafeTempFile* temp) {
  tempFile = temp;
  FailNIL(tempFile);
  try {
    tempFile->BeginFor(file);
    bufferCapacity = SizeWithFallback(dataHandle, kStreamFileBuffer, kStreamFileBufferShort);
  } catch (const CException&) {
    // A constructor that fails runs no destructor.
    delete tempFile;
    tempFile = nullptr;
    throw;
  }
}

CDBStreamFileSave::~CDBStreamFileSave() { delete tempFile; }

void CDBStreamFileSave::SavePart() {
  if (storedLength <= 0 || !tempFile) return;
  plat::HLock(dataHandle);
  try {
    tempFile->WriteSome(*dataHandle, storedLength);
  } catch (const CException&) {
    plat::HUnlock(dataHandle);
    throw;
  }
  plat::HUnlock(dataHandle);
  storedLength = 0;
}

void CDBStreamFileSave::StorePart(const void* bytes, long n) {
  FailNIL(dataHandle);
  if (n <= 0) return;
  if (n > bufferCapacity - storedLength) SavePart();
  if (n > bufferCapacity) {
    if (n > plat::kMaxBlockSize - kStreamFileBufferSlack) Fail(plat::memFullErr);
    SetHandleSizeSafe(dataHandle, n + kStreamFileBufferSlack);
    FailMemError();
    bufferCapacity = n + kStreamFileBufferSlack;
  }
  std::memcpy(*dataHandle + storedLength, bytes, std::size_t(n));
  storedLength += n;
}

void CDBStreamFileSave::SaveToDisk(CDataFile* file) {
  FailNIL(file);
  FailNIL(tempFile);
  SavePart();
  // The document's fork is closed over the rename and opened again on
  // whichever file then has the name: the new one, or the old one when the
  // rename failed.
  file->DoClose(false);
  try {
    tempFile->Commit();
  } catch (const CException&) {
    delete tempFile;
    tempFile = nullptr;
    file->Open(plat::fsRdWrPerm);
    throw;
  }
  delete tempFile;
  tempFile = nullptr;
  file->Open(plat::fsRdWrPerm);
}

// ---- loading

CDBStreamFileLoad::CDBStreamFileLoad(CDataFile* dataFile) : file(dataFile) {
  FailNIL(file);
  startTicks = plat::TickCount();
  showProgress = gWaiter == nullptr;
  storedLength = file->GetLength();
  const long want = std::min(storedLength, kStreamFileBuffer);
  const long got = SizeWithFallback(dataHandle, want, std::min(storedLength, kStreamFileBufferShort));
  if (got < want) showProgress = false;
  windowOffset = 0;
  windowFill = 0;
  loadPosition = 0;
  file->SetMark(0, plat::fsFromStart);
  LoadFilePart();
  unsigned long word = 0;
  LoadUnsignedLong(&word);
  version = long(word);
}

CDBStreamFileLoad::~CDBStreamFileLoad() { EndProgress(); }

void CDBStreamFileLoad::EndProgress() {
  if (showProgress && gWaiter) delete gWaiter;  // clears gWaiter
  showProgress = false;
}

long CDBStreamFileLoad::GetWindowSize() const { return dataHandle ? plat::GetHandleSize(dataHandle) : 0; }

void CDBStreamFileLoad::CheckWaiter() {
  if (!showProgress || plat::TickCount() - startTicks < kStreamFileProgressDelay) return;
  if (gWaiter) {
    gWaiter->DoWait();
    return;
  }
  try {
    gWaiter = new CProgressStatus(kStreamFileProgressMessage, 3, false, 0);
  } catch (const CException&) {
    showProgress = false;
  }
}

void CDBStreamFileLoad::ReadMore(long n) {
  if (n <= 0) return;
  const long size = GetWindowSize();
  if (windowFill + n > size) {
    SetHandleSizeSafe(dataHandle, windowFill + n);
    FailMemError();
  }
  plat::HLock(dataHandle);
  try {
    file->ReadSome(*dataHandle + windowFill, n);
  } catch (const CException&) {
    plat::HUnlock(dataHandle);
    throw;
  }
  plat::HUnlock(dataHandle);
  windowFill += n;
}

void CDBStreamFileLoad::LoadFilePart() {
  CheckWaiter();
  if (showProgress && gWaiter) {
    gWaiter->SetSuspendStage(false);
    gWaiter->SetStage(0, loadPosition / kStreamFileBuffer + 1, storedLength / kStreamFileBuffer + 1);
    gWaiter->SetSuspendStage(true);
  }
  if (windowOffset >= 1) {
    const long kept = windowFill - windowOffset;
    if (kept > 0) std::memmove(*dataHandle, *dataHandle + windowOffset, std::size_t(kept));
    windowFill = std::max(kept, 0L);
    windowOffset = 0;
  }
  const long leftInFile = storedLength - (loadPosition - windowOffset) - windowFill;
  ReadMore(std::min(GetWindowSize() - windowFill, leftInFile));
}

void CDBStreamFileLoad::LookNextPart(void* buffer, long n) {
  FailNIL(dataHandle);
  if (n < 0 || n > storedLength - loadPosition) FailStreamEnd();
  if (windowOffset + n > windowFill) {
    if (windowOffset != 0) LoadFilePart();
    // A part larger than the window: the window grows to exactly its size.
    // n was checked against what is left in the file above.
    if (n > windowFill) ReadMore(n - windowFill);
  }
  if (buffer && n > 0) std::memcpy(buffer, *dataHandle + windowOffset, std::size_t(n));
}

void CDBStreamFileLoad::LoadPart(void* buffer, long n) {
  LookNextPart(buffer, n);
  windowOffset += n;
  loadPosition += n;
  if (loadPosition >= storedLength) {
    EndProgress();
  } else if (++partsSinceCheck >= kPartsPerWaiterCheck) {
    // A file of many small records is read in millions of parts: the clock
    // is looked at every so many of them, not at each.
    partsSinceCheck = 0;
    CheckWaiter();
  }
}

long CDBStreamFileLoad::GetThisCStrLen() {
  FailNIL(dataHandle);
  long counted = 0;  // bytes from the read position known to be non-zero
  for (;;) {
    const long scanFrom = windowOffset + counted;
    if (scanFrom < windowFill) {
      const char* start = *dataHandle + scanFrom;
      const void* zero = std::memchr(start, 0, std::size_t(windowFill - scanFrom));
      if (zero) return counted + (static_cast<const char*>(zero) - start);
      counted = windowFill - windowOffset;
    }
    const long leftInFile = storedLength - (loadPosition + counted);
    // No terminator before the end: everything that is left, so that
    // reading it fails with the end of the data.
    if (leftInFile <= 0) return counted;
    if (windowOffset != 0)
      LoadFilePart();
    else
      ReadMore(std::min(kStreamFileBufferShort, leftInFile));
  }
}

void CDBStreamFileLoad::StorePart(const void* /*bytes*/, long /*n*/) { Fail(plat::wrPermErr); }

void CDBStreamFileLoad::SetLoadPosition(long position) {
  const long windowStart = loadPosition - windowOffset;
  if (position >= windowStart && position <= windowStart + windowFill) {
    windowOffset = position - windowStart;
    loadPosition = position;
    return;
  }
  // The bytes were slid out of the window: read again from the file.
  loadPosition = position;
  windowOffset = 0;
  windowFill = 0;
  file->SetMark(position, plat::fsFromStart);
  LoadFilePart();
}
