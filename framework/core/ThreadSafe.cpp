/*
 * Guards shared state with two internal locks: one covers the making and reading of callers' lock
 * pointers, the other serialises the handle calls made here.
 */
#include "framework/core/ThreadSafe.h"

#include "framework/core/Failures.h"
#include "platform/memory/Memory.h"

ThreadId gApplicationThreadId = std::this_thread::get_id();

namespace {

std::mutex& LockMaking() {
  static std::mutex m;
  return m;
}

// Recursive, so a thread that holds it through MemoryProcStart can still call NewHandleSafe and
// the others.
std::recursive_mutex& MemoryLock() {
  static std::recursive_mutex m;
  return m;
}

// Made while the program starts, before any worker thread exists.
[[maybe_unused]] std::recursive_mutex& gMemoryLockAtStart = MemoryLock();

}  // namespace

void ThreadLock(RecursiveLock** lock) {
  RecursiveLock* l;
  {
    std::lock_guard guard(LockMaking());
    if (!*lock) *lock = new RecursiveLock;
    l = *lock;
  }
  // Waits only after the making guard is released; otherwise the owner could not get through
  // ThreadUnlock, and both threads would stand still.
  l->lock();
}

void ThreadUnlock(RecursiveLock** lock) {
  RecursiveLock* l;
  {
    std::lock_guard guard(LockMaking());
    l = *lock;
  }
  if (l) l->unlock();
}

ThreadId GetCurrentThreadId() { return std::this_thread::get_id(); }

bool OnMainThread() { return GetCurrentThreadId() == gApplicationThreadId; }

Handle NewHandleSafe(long size) {
  std::lock_guard guard(MemoryLock());
  return plat::NewHandle(size);
}

void DisposeHandleSafe(Handle h) {
  if (!h) return;
  std::lock_guard guard(MemoryLock());
  plat::DisposeHandle(h);
}

void FailureThreadMemoryConflict() { Failure(kFailNoHandle, SpecifyMsg(kDataErrorList, kFailNoHandle)); }

void SetHandleSizeSafe(Handle h, long size) {
  if (!h) FailureThreadMemoryConflict();
  std::lock_guard guard(MemoryLock());
  plat::SetHandleSize(h, size);
}

OSErr HandToHandSafe(Handle* h) {
  if (!h || !*h) FailureThreadMemoryConflict();
  std::lock_guard guard(MemoryLock());
  Handle copy = plat::HandToHand(*h);
  // Read while the lock is still held, so another guarded call cannot replace the error first.
  OSErr err = plat::MemError();
  if (copy) *h = copy;
  if (copy) return plat::noErr;
  return err != plat::noErr ? err : OSErr(plat::memFullErr);
}

// Each call needs a MemoryProcEnd on the same thread.
bool MemoryProcStart(void*, void*) {
  MemoryLock().lock();
  return true;
}

void MemoryProcEnd() { MemoryLock().unlock(); }
