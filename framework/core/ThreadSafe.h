#pragma once
// Locks and memory calls that any thread may make.

#include <mutex>
#include <thread>

#include "framework/core/Toolbox.h"

// A recursive lock kept in a variable and made on first use; the same
// thread may take it again. Making it is itself guarded, so two threads
// that take a fresh lock at once still share one lock.
using RecursiveLock = std::recursive_mutex;
void ThreadLock(RecursiveLock** lock);
void ThreadUnlock(RecursiveLock** lock);

using ThreadId = std::thread::id;
ThreadId GetCurrentThreadId();
// The main thread, on which windows and dialogs are shown. Recorded when
// the program starts; the application may set it again at start-up.
extern ThreadId gApplicationThreadId;
bool OnMainThread();

// Raises failure 64 with its message in the data-error list: the block a
// guarded call was given is gone.
[[noreturn]] void FailureThreadMemoryConflict();

// Relocatable blocks under the one memory lock that every thread shares.
Handle NewHandleSafe(long size);
// Releasing no block does nothing.
void DisposeHandleSafe(Handle h);
// Raises failure 64 when there is no block; the caller asks MemError.
void SetHandleSizeSafe(Handle h, long size);
// Replaces *h by a copy of its block and answers the memory error (0 on
// success, when *h is left unchanged otherwise). Raises failure 64 when
// there is no block to copy.
OSErr HandToHandSafe(Handle* h);

// Holds the memory lock for code that does its own memory work beside these
// calls (a network callback, a group of guarded calls). Both arguments are
// ignored, so the function can serve as such a callback; answers true.
bool MemoryProcStart(void* = nullptr, void* = nullptr);
void MemoryProcEnd();
