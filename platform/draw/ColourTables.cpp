/*
 * Builds the colour tables for depths of 1, 4 and 8 bits and converts between colours and table
 * indexes. Each table starts with white and ends with black. ClosestColourIndex answers -1 for an
 * empty table, which ColourOfIndex turns into black.
 */
#include "platform/draw/ColourTables.h"

#include <array>

namespace plat {
namespace {

std::vector<RGBColor> OneBit() { return {{0xFFFF, 0xFFFF, 0xFFFF}, {0, 0, 0}}; }

std::vector<RGBColor> FourBit() {
  return {{0xFFFF, 0xFFFF, 0xFFFF}, {0xFC00, 0xF37D, 0x052F}, {0xFFFF, 0x648A, 0x028C}, {0xDD6B, 0x08C2, 0x06A2},
          {0xF2D7, 0x0856, 0x84EC}, {0x46E3, 0x0000, 0xA53E}, {0x0000, 0x0000, 0xD400}, {0x0241, 0xAB54, 0xEAFF},
          {0x1F21, 0xB793, 0x1431}, {0x0000, 0x64AF, 0x11B0}, {0x5600, 0x2C9D, 0x0524}, {0x90D7, 0x7160, 0x3A34},
          {0xC000, 0xC000, 0xC000}, {0x8000, 0x8000, 0x8000}, {0x4000, 0x4000, 0x4000}, {0, 0, 0}};
}

std::vector<RGBColor> EightBit() {
  std::vector<RGBColor> t;
  const std::array<UInt16, 6> steps{0xFFFF, 0xCCCC, 0x9999, 0x6666, 0x3333, 0x0000};
  for (UInt16 r : steps)
    for (UInt16 g : steps)
      for (UInt16 b : steps)
        if (r || g || b) t.push_back({r, g, b});
  // These shades fall between the cube's steps, so nothing repeats: 215 + 4 * 10 + 1 = 256.
  const std::array<UInt16, 10> ramp{0xEEEE, 0xDDDD, 0xBBBB, 0xAAAA, 0x8888, 0x7777, 0x5555, 0x4444, 0x2222, 0x1111};
  for (UInt16 v : ramp) t.push_back({v, 0, 0});
  for (UInt16 v : ramp) t.push_back({0, v, 0});
  for (UInt16 v : ramp) t.push_back({0, 0, v});
  for (UInt16 v : ramp) t.push_back({v, v, v});
  t.push_back({0, 0, 0});
  return t;
}

}  // namespace

const std::vector<RGBColor>& SystemColourTable(int depth) {
  static const std::vector<RGBColor> one = OneBit(), four = FourBit(), eight = EightBit();
  // Any depth other than 8 or 4 gets the two-colour table.
  return depth == 8 ? eight : depth == 4 ? four : one;
}

int ClosestColourIndex(const std::vector<RGBColor>& table, const RGBColor& colour) {
  int best = -1;
  long long bestDistance = 0;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const long long dr = static_cast<long long>(table[i].red) - colour.red;
    const long long dg = static_cast<long long>(table[i].green) - colour.green;
    const long long db = static_cast<long long>(table[i].blue) - colour.blue;
    // Needs 64 bits: white against black gives 3 * 65535 * 65535, about 12.9 billion.
    const long long d = dr * dr + dg * dg + db * db;
    // A tie keeps the lower index.
    if (best < 0 || d < bestDistance) {
      best = int(i);
      bestDistance = d;
    }
  }
  return best;
}

RGBColor ColourOfIndex(const std::vector<RGBColor>& table, int index) {
  if (index < 0 || std::size_t(index) >= table.size()) return {0, 0, 0};
  return table[std::size_t(index)];
}

}  // namespace plat
