#pragma once
// Memory calls that any thread may make. Each holds the one process-wide
// memory lock around its memory-manager call; the lock is recursive, so a
// holder may call another of them. The calls that take a block check it
// first and raise failure 64 for a null one, before taking the lock.
//
// NewHandleSafe, DisposeHandleSafe, SetHandleSizeSafe, HandToHandSafe,
// FailureThreadMemoryConflict,
// MemoryProcStart and MemoryProcEnd come with the framework core.

#include "framework/core/Failures.h"
#include "framework/core/ThreadSafe.h"
#include "framework/core/Toolbox.h"

// Holds the memory lock for the life of the object.
class MemoryProcLock {
 public:
  MemoryProcLock() { MemoryProcStart(); }
  ~MemoryProcLock() { MemoryProcEnd(); }
  MemoryProcLock(const MemoryProcLock&) = delete;
  MemoryProcLock& operator=(const MemoryProcLock&) = delete;
};

long GetHandleSizeSafe(Handle h);
// Appends n bytes of p to h; answers the memory error (0 when done).
OSErr PtrAndHandSafe(const void* p, Handle h, long n);
// Appends a's bytes to b; answers the memory error (0 when done).
OSErr HandAndHandSafe(Handle a, Handle b);
void HLockSafe(Handle h);
void HUnlockSafe(Handle h);

// Non-relocatable blocks that know their size. Null when memory is short.
Ptr NewPtrSafe(long size);
// Releasing no block does nothing.
void DisposePtrSafe(Ptr p);
// 0 for no block.
long GetPtrSizeSafe(Ptr p);
// Resizes the block *p points to, which may move. When memory is short the
// block stays as it was and the answer is memFullErr.
OSErr SetPtrSizeSafe(Ptr* p, long size);
