/*
 * Edits the bytes of relocatable blocks in place and manages plain malloc blocks. A handle edit
 * that grows resizes before it writes, while one that shrinks moves its bytes first. The two Safe
 * functions read the size and resize under one MemoryProcLock.
 */
#include "util/text/TextBlocks.h"

#include <cstdlib>
#include <cstring>

#include "framework/core/Failures.h"
#include "platform/memory/Memory.h"
#include "util/threads/ThreadMemory.h"

void InsertTextIntoHandle(Handle h, long offset, const char* text, long count) {
  FailNIL(h);
  const long size = plat::GetHandleSize(h);
  // Comparing count with size - offset avoids a sum that could overflow.
  if (offset < 0 || count < 0 || offset > size || count > size - offset) FailOSErr(plat::paramErr);
  const long length = long(std::strlen(text));
  // With size 10, offset 2, count 3 and a 5-byte text, the 5 tail bytes move from 5 to 7 and the
  // size becomes 12.
  const long tail = size - offset - count;
  if (length > count) {
    // Grow first, so the tail has room to move into.
    plat::SetHandleSize(h, size + length - count);
    FailMemError();
    std::memmove(*h + offset + length, *h + offset + count, std::size_t(tail));
  } else if (length < count) {
    // The tail moves down before the shrink, which would otherwise cut it off.
    std::memmove(*h + offset + length, *h + offset + count, std::size_t(tail));
    plat::SetHandleSize(h, size + length - count);
  }
  std::memcpy(*h + offset, text, std::size_t(length));
}

void AppendEndOfStringSafe(Handle h) {
  if (!h) return;
  MemoryProcLock lock;
  const long size = plat::GetHandleSize(h);
  plat::SetHandleSize(h, size + 1);
  FailMemError();
  (*h)[size] = 0;
}

void ShiftHandleForwardSafe(Handle h, long n) {
  if (!h) FailureThreadMemoryConflict();
  MemoryProcLock lock;
  const long size = plat::GetHandleSize(h);
  if (n <= 0 || n > size) return;
  std::memmove(*h, *h + n, std::size_t(size - n));
  plat::SetHandleSize(h, size - n);
}

// Asks for at least one byte, because malloc(0) may answer null, which callers take for a
// shortage.
void* Pmalloc(long size) { return std::malloc(std::size_t(size > 0 ? size : 1)); }

void Pfree(void* p) { std::free(p); }

// A null `p` makes this a plain Pmalloc.
void* Prealloc(void* p, long oldSize, long newSize) {
  void* fresh = Pmalloc(newSize);
  if (!fresh) return nullptr;
  if (p) {
    long keep = oldSize < newSize ? oldSize : newSize;
    if (keep > 0) std::memcpy(fresh, p, std::size_t(keep));
    Pfree(p);
  }
  return fresh;
}
