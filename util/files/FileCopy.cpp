/*
 * Copies and reads data forks through the platform's file calls, raising their error codes with
 * FailOSErr. The file-level CopyFile opens both forks, lets the fork-level one move the bytes in
 * pieces, closes both and sets the file information last. ForkCloser holds each opened reference
 * number, so a raised failure still closes the fork.
 */
#include "util/files/FileCopy.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "platform/files/Files.h"
#include "platform/memory/Memory.h"
#include "util/threads/ThreadMemory.h"

namespace {

constexpr plat::Size kCopyPiece = 10000;

// Closes an open fork at the end of a scope, failure or not.
class ForkCloser {
 public:
  explicit ForkCloser(plat::SInt16 refNum) : refNum(refNum) {}
  ~ForkCloser() {
    // 0 means there is nothing left to close, which is the state Close leaves. The result is
    // ignored, because a throw from here during another failure would end the program.
    if (refNum) plat::FSClose(refNum);
  }
  // A copy would close the same reference number a second time.
  ForkCloser(const ForkCloser&) = delete;
  ForkCloser& operator=(const ForkCloser&) = delete;
  // Closes now, so that a failure to close is raised.
  void Close() { FailOSErr(plat::FSClose(std::exchange(refNum, 0))); }

 private:
  plat::SInt16 refNum = 0;
};

}  // namespace

bool HasResFork(const plat::FSSpec& spec) {
  plat::CatInfo info;
  return plat::GetCatInfo(spec, &info) == plat::noErr && info.rsrcLength > 0;
}

void CopyFile(const plat::FSSpec& source, const plat::FSSpec& destination) {
  plat::FInfo info;
  FailOSErr(plat::FSpGetFInfo(source, &info));
  plat::SInt16 in = 0;
  FailOSErr(plat::FSpOpenDF(source, plat::fsRdPerm, &in));
  ForkCloser inCloser(in);

  // Only a destination this copy made is deleted on failure: one that was
  // there already belongs to someone else.
  FailOSErr(plat::FSpCreate(destination, info.fdCreator, info.fdType));
  try {
    plat::SInt16 out = 0;
    FailOSErr(plat::FSpOpenDF(destination, plat::fsRdWrPerm, &out));
    // Declared inside the try block, so the fork is closed before the handler deletes the file.
    ForkCloser outCloser(out);
    CopyFile(in, out);
    // Closing inside the try block makes an error on closing count as a failed copy, which removes
    // the destination.
    outCloser.Close();
    inCloser.Close();
    FailOSErr(plat::FSpSetFInfo(destination, info));
  } catch (const CException&) {
    plat::FSpDelete(destination);
    throw;
  }
}

void CopyFile(plat::SInt16 sourceRefNum, plat::SInt16 destinationRefNum) {
  plat::Size length = 0;
  FailOSErr(plat::GetEOF(sourceRefNum, &length));
  if (length == 0) return;
  plat::Size position = 0;
  FailOSErr(plat::GetFPos(sourceRefNum, &position));
  std::vector<char> piece(static_cast<std::size_t>(kCopyPiece));
  while (position < length) {
    // From mark 0, a fork of 25,000 bytes goes in pieces of 10,000, 10,000 and 5,000.
    plat::Size count = std::min(kCopyPiece, length - position);
    OSErr err = plat::FSRead(sourceRefNum, &count, piece.data());
    // Reaching the end is no failure here: bytes that were read before it are still written.
    if (err != plat::eofErr) FailOSErr(err);
    if (count == 0) break;  // the source became shorter while being copied
    FailOSErr(plat::FSWrite(destinationRefNum, &count, piece.data()));
    position += count;
  }
  FailOSErr(plat::SetEOF(destinationRefNum, length));
}

Handle ReadFile(const plat::FSSpec& spec) {
  plat::SInt16 refNum = 0;
  FailOSErr(plat::FSpOpenDF(spec, plat::fsRdPerm, &refNum));
  ForkCloser closer(refNum);
  plat::Size length = 0;
  FailOSErr(plat::GetEOF(refNum, &length));
  Handle data = plat::NewHandle(length);
  FailMemError();
  FailNIL(data);
  plat::Size count = length;
  OSErr err = plat::FSRead(refNum, &count, *data);
  // A short read without an error becomes eofErr, so the caller never gets a partly filled block.
  if (err == plat::noErr && count != length) err = plat::eofErr;
  if (err != plat::noErr) {
    // Nothing else owns the block yet, so it is released before the failure is raised.
    plat::DisposeHandle(data);
    FailOSErr(err);
  }
  return data;
}

void ForgetAlias(plat::AliasRecord** alias) {
  if (!alias || !*alias) return;
  // The caller's pointer is cleared first, so it never points at a deleted record.
  plat::AliasRecord* record = std::exchange(*alias, nullptr);
  MemoryProcLock lock;
  delete record;
}
