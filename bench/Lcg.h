#pragma once
// The benchmarks' inputs come from one small fixed-seed generator, so every
// run measures the same bytes and figures compare across machines.

#include <cstdint>

class Lcg {
 public:
  explicit Lcg(std::uint32_t seed) : state(seed) {}
  std::uint32_t Next(std::uint32_t bound) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % bound;
  }

 private:
  std::uint32_t state = 1;
};
