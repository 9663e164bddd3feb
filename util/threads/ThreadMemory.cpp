#include "util/threads/ThreadMemory.h"

#include <cstdlib>
#include <cstring>

#include "platform/memory/Memory.h"

namespace {

// A plain block carries its size in a header in front of what the caller
// sees; the header keeps the caller's bytes aligned for any type.
struct alignas(std::max_align_t) PtrHeader {
  long size = 0;
};

PtrHeader* HeaderOf(Ptr p) { return reinterpret_cast<PtrHeader*>(p) - 1; }

void CheckBlock(Handle h) {
  if (!h) FailureThreadMemoryConflict();
}

}  // namespace

long GetHandleSizeSafe(Handle h) {
  CheckBlock(h);
  MemoryProcLock lock;
  return plat::GetHandleSize(h);
}

OSErr PtrAndHandSafe(const void* p, Handle h, long n) {
  CheckBlock(h);
  MemoryProcLock lock;
  return plat::PtrAndHand(p, h, n);
}

OSErr HandAndHandSafe(Handle a, Handle b) {
  CheckBlock(a);
  CheckBlock(b);
  MemoryProcLock lock;
  // The source is locked so that growing b cannot move it underneath the
  // copy when both are the same block.
  const bool wasLocked = plat::HIsLocked(a);
  if (a == b) {
    const long size = plat::GetHandleSize(a);
    plat::SetHandleSize(b, size * 2);
    if (OSErr err = plat::MemError()) return err;
    std::memcpy(*b + size, *b, std::size_t(size));
    return plat::noErr;
  }
  plat::HLock(a);
  OSErr err = plat::PtrAndHand(*a, b, plat::GetHandleSize(a));
  if (!wasLocked) plat::HUnlock(a);
  return err;
}

void HLockSafe(Handle h) {
  CheckBlock(h);
  MemoryProcLock lock;
  plat::HLock(h);
}

void HUnlockSafe(Handle h) {
  CheckBlock(h);
  MemoryProcLock lock;
  plat::HUnlock(h);
}

Ptr NewPtrSafe(long size) {
  if (size < 0) return nullptr;
  MemoryProcLock lock;
  auto* header = static_cast<PtrHeader*>(std::malloc(sizeof(PtrHeader) + std::size_t(size)));
  if (!header) return nullptr;
  header->size = size;
  return reinterpret_cast<Ptr>(header + 1);
}

void DisposePtrSafe(Ptr p) {
  if (!p) return;
  MemoryProcLock lock;
  std::free(HeaderOf(p));
}

long GetPtrSizeSafe(Ptr p) {
  if (!p) return 0;
  MemoryProcLock lock;
  return HeaderOf(p)->size;
}

OSErr SetPtrSizeSafe(Ptr* p, long size) {
  if (size < 0) return plat::paramErr;
  if (!*p) {
    *p = NewPtrSafe(size);
    return *p ? OSErr(plat::noErr) : OSErr(plat::memFullErr);
  }
  MemoryProcLock lock;
  auto* header = static_cast<PtrHeader*>(std::realloc(HeaderOf(*p), sizeof(PtrHeader) + std::size_t(size)));
  if (!header) return plat::memFullErr;
  header->size = size;
  *p = reinterpret_cast<Ptr>(header + 1);
  return plat::noErr;
}
