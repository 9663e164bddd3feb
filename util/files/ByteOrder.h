#pragma once
// Between the stored byte order and the processor's. Everything the program
// stores is big-endian; on a little-endian processor each call reverses the
// bytes of the value in place and a second call restores it. On a
// big-endian processor the stored order is the processor's and the typed
// calls change nothing.
//
// The widths are the stored ones: a 32-bit field is an SInt32 or UInt32
// (`long` is 64 bits here and takes the 64-bit form).

#include <cstdint>

#include "platform/types.h"

void PCNum(std::int16_t* v);
void PCNum(std::uint16_t* v);
void PCNum(std::int32_t* v);
void PCNum(std::uint32_t* v);
void PCNum(std::int64_t* v);
void PCNum(std::uint64_t* v);
void PCNum(long long* v);
void PCNum(double* v);
// Each coordinate or component on its own.
void PCNum(plat::Rect* r);
void PCNum(plat::Point* p);
void PCNum(plat::RGBColor* c);
// Reverses n bytes as a whole.
void PCNum(void* buffer, long n);

// `to` gets `from`'s coordinates, each with its bytes reversed.
void Rect2MacRect(const plat::Rect& from, plat::Rect* to);
void MacRect2Rect(const plat::Rect& from, plat::Rect* to);
