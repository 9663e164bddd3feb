#include "platform/memory/Memory.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace plat {
namespace {

// Blocks up to this size live inside their master record. Most handles
// hold the slots of a small array (a few links, a list of one or two
// objects), and a program opening a list of 100,000 records makes several
// of them per record: one heap block each instead of two halves the work
// of the allocator.
constexpr Size kRoom = 48;
// Under the address checker every block is a heap block of its own size,
// so a read or write past a small block's end is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUseRoom = false;
#else
constexpr bool kUseRoom = true;
#endif

// The master record. `data` must stay the first member: a Handle is the
// address of `data`, and the record is found again from it.
struct Master {
  char* data = nullptr;
  Size size = 0;
  Size capacity = 0;
  bool locked = false;
  alignas(std::max_align_t) char room[kRoom];

  bool InRoom() const { return data == room; }
};
static_assert(offsetof(Master, data) == 0);

thread_local OSErr tMemError = noErr;

// Blocks from this size up grow with a reserve.
constexpr Size kGrowthReserveFrom = 4096;

Master* MasterOf(Handle h) { return reinterpret_cast<Master*>(h); }

char* Allocate(Size n) {
  // malloc(0) may answer null; keep one byte so every live block has an address.
  return static_cast<char*>(std::malloc(n > 0 ? std::size_t(n) : 1));
}

Handle Make(Size size, bool clear) {
  if (size < 0 || size > kMaxBlockSize) {
    tMemError = memFullErr;
    return nullptr;
  }
  auto* m = new (std::nothrow) Master;
  if (!m) {
    tMemError = memFullErr;
    return nullptr;
  }
  if (kUseRoom && size <= kRoom) {
    m->data = m->room;
    m->capacity = kRoom;
  } else {
    m->data = Allocate(size);
    if (!m->data) {
      delete m;
      tMemError = memFullErr;
      return nullptr;
    }
    m->capacity = size;
  }
  if (clear && size) std::memset(m->data, 0, std::size_t(size));
  m->size = size;
  tMemError = noErr;
  return &m->data;
}

}  // namespace

Handle NewHandle(Size size) { return Make(size, false); }
Handle NewHandleClear(Size size) { return Make(size, true); }

void DisposeHandle(Handle h) {
  if (!h) {
    tMemError = nilHandleErr;
    return;
  }
  Master* m = MasterOf(h);
  if (!m->InRoom()) std::free(m->data);
  delete m;
  tMemError = noErr;
}

Size GetHandleSize(Handle h) {
  if (!h) {
    tMemError = nilHandleErr;
    return 0;
  }
  tMemError = noErr;
  return MasterOf(h)->size;
}

void SetHandleSize(Handle h, Size newSize) {
  if (!h) {
    tMemError = nilHandleErr;
    return;
  }
  if (newSize < 0 || newSize > kMaxBlockSize) {
    tMemError = memFullErr;
    return;
  }
  Master* m = MasterOf(h);
  if (newSize <= m->capacity) {
    m->size = newSize;
    tMemError = noErr;
    return;
  }
  if (m->locked) {
    tMemError = memFullErr;
    return;
  }
  // A block that grows a little at a time (an array adding a few slots per
  // item) would be copied on most steps; a large one gets half as much
  // again in reserve, so its growth costs linear time. Small blocks stay
  // exact.
  Size reserve = newSize;
  if (newSize >= kGrowthReserveFrom) reserve = newSize + std::min<Size>(newSize / 2, kMaxBlockSize - newSize);
  // A block leaving its record's room is copied out; one already on the
  // heap is reallocated.
  auto grow = [m](Size bytes) -> char* {
    if (!m->InRoom()) return static_cast<char*>(std::realloc(m->data, std::size_t(bytes)));
    char* fresh = Allocate(bytes);
    if (fresh && m->size > 0) std::memcpy(fresh, m->data, std::size_t(m->size));
    return fresh;
  };
  char* moved = grow(reserve);
  if (!moved && reserve > newSize) {
    reserve = newSize;
    moved = grow(reserve);
  }
  if (!moved) {
    tMemError = memFullErr;
    return;
  }
  m->data = moved;
  m->size = newSize;
  m->capacity = reserve;
  tMemError = noErr;
}

void HLock(Handle h) {
  if (h) MasterOf(h)->locked = true;
  tMemError = h ? noErr : nilHandleErr;
}

void HUnlock(Handle h) {
  if (h) MasterOf(h)->locked = false;
  tMemError = h ? noErr : nilHandleErr;
}

bool HIsLocked(Handle h) { return h && MasterOf(h)->locked; }

Handle HandToHand(Handle h) {
  if (!h) {
    tMemError = nilHandleErr;
    return nullptr;
  }
  Size n = MasterOf(h)->size;
  Handle copy = NewHandle(n);
  if (copy && n) std::memcpy(*copy, *h, std::size_t(n));
  return copy;
}

OSErr PtrToHand(const void* src, Handle* dest, Size size) {
  *dest = NewHandle(size);
  if (!*dest) return tMemError;
  if (size) std::memcpy(**dest, src, std::size_t(size));
  return noErr;
}

OSErr PtrAndHand(const void* src, Handle h, Size size) {
  if (!h) return tMemError = nilHandleErr;
  if (size < 0) return tMemError = paramErr;
  Size old = GetHandleSize(h);
  if (size > kMaxBlockSize - old) return tMemError = memFullErr;
  SetHandleSize(h, old + size);
  if (tMemError != noErr) return tMemError;
  if (size) std::memcpy(*h + old, src, std::size_t(size));
  return noErr;
}

OSErr MemError() { return tMemError; }

Ptr NewPtr(Size size) {
  if (size < 0 || size > kMaxBlockSize) {
    tMemError = memFullErr;
    return nullptr;
  }
  Ptr p = static_cast<Ptr>(std::malloc(size > 0 ? std::size_t(size) : 1));
  tMemError = p ? noErr : memFullErr;
  return p;
}

Ptr NewPtrClear(Size size) {
  Ptr p = NewPtr(size);
  if (p && size > 0) std::memset(p, 0, std::size_t(size));
  return p;
}

void DisposePtr(Ptr p) {
  std::free(p);
  tMemError = noErr;
}

}  // namespace plat
