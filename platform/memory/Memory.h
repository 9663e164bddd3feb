#pragma once
// Relocatable blocks. A Handle points at a master pointer that points at the
// block, so code that keeps the Handle still finds the block after it moves.
// A locked block never moves; growing it past its room fails instead.

#include "platform/types.h"

namespace plat {

// The largest block the layer hands out: sizes are 32-bit signed in every
// stored format, and a request above that is a damaged length, not a need.
constexpr Size kMaxBlockSize = 0x7FFFFFFF;

// Each returns null and sets MemError() instead of failing the program.
Handle NewHandle(Size size);
Handle NewHandleClear(Size size);
void DisposeHandle(Handle h);
Size GetHandleSize(Handle h);
// Keeps the first min(old, new) bytes; a locked block that would have to
// move fails with memFullErr and is left as it was.
void SetHandleSize(Handle h, Size newSize);
void HLock(Handle h);
void HUnlock(Handle h);
bool HIsLocked(Handle h);
// A new block holding a copy of `h`'s bytes, or null.
Handle HandToHand(Handle h);
OSErr PtrToHand(const void* src, Handle* dest, Size size);
OSErr PtrAndHand(const void* src, Handle h, Size size);

// Non-relocatable blocks; null and memFullErr when there is no memory or
// the size is negative or above kMaxBlockSize. Disposing of null does
// nothing.
Ptr NewPtr(Size size);
Ptr NewPtrClear(Size size);
void DisposePtr(Ptr p);

// The result of the most recent memory call on this thread.
OSErr MemError();

}  // namespace plat
