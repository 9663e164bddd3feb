/*
 * Reverses the bytes of values in place on a little-endian processor, a choice made at compile
 * time. The typed overloads share one template, and structures go through it field by field,
 * because reversing one as a whole would also make its fields change places.
 */
#include "util/files/ByteOrder.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr bool kSwap = std::endian::native == std::endian::little;

template <typename T>
void Reverse(T* v) {
  if constexpr (kSwap) {
    // The 16-bit value 0x0102 lies in little-endian memory as 02 01 and leaves here as 01 02.
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, v, sizeof(T));
    std::reverse(bytes, bytes + sizeof(T));
    std::memcpy(v, bytes, sizeof(T));
  }
}

}  // namespace

void PCNum(std::int16_t* v) { Reverse(v); }
void PCNum(std::uint16_t* v) { Reverse(v); }
void PCNum(std::int32_t* v) { Reverse(v); }
void PCNum(std::uint32_t* v) { Reverse(v); }
void PCNum(std::int64_t* v) { Reverse(v); }
void PCNum(std::uint64_t* v) { Reverse(v); }
void PCNum(long long* v) { Reverse(v); }
void PCNum(double* v) { Reverse(v); }

void PCNum(plat::Rect* r) {
  Reverse(&r->top);
  Reverse(&r->left);
  Reverse(&r->bottom);
  Reverse(&r->right);
}

void PCNum(plat::Point* p) {
  Reverse(&p->v);
  Reverse(&p->h);
}

void PCNum(plat::RGBColor* c) {
  Reverse(&c->red);
  Reverse(&c->green);
  Reverse(&c->blue);
}

void PCNum(void* buffer, long n) {
  if constexpr (kSwap) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    // A count below 2 leaves the buffer alone; a negative one would put the end before the start.
    if (n > 1) std::reverse(bytes, bytes + n);
  }
}

void Rect2MacRect(const plat::Rect& from, plat::Rect* to) {
  *to = from;
  PCNum(to);
}

void MacRect2Rect(const plat::Rect& from, plat::Rect* to) {
  *to = from;
  PCNum(to);
}
