#pragma once
// Text inside relocatable blocks, and plain blocks.

#include "framework/core/Toolbox.h"

// Replaces `count` bytes at `offset` of the block by the zero-terminated
// `text`. Raises paramErr when the range lies outside the block, and the
// memory error (leaving the block as it was) when it cannot grow.
void InsertTextIntoHandle(Handle h, long offset, const char* text, long count);
// Grows the block by one byte and writes a 0 there, under the memory lock;
// a null block is left alone. Raises the memory error when it cannot grow.
void AppendEndOfStringSafe(Handle h);
// Drops the first n bytes of the block, under the memory lock. n equal to
// the size empties it; n above the size, 0 or below changes nothing. A null
// block raises failure 64.
void ShiftHandleForwardSafe(Handle h, long n);

// A plain block; null when memory is short (the caller checks).
void* Pmalloc(long size);
void Pfree(void* p);
// A new block of `newSize` holding the first min(oldSize, newSize) bytes
// of `p`, which is released. When no block can be had, `p` is kept and the
// answer is null.
void* Prealloc(void* p, long oldSize, long newSize);
