#pragma once
// The standard colour tables of 1, 4 and 8 bits a pixel, as indexed pixel
// data and colour pickers use them, and the closest entry to a colour.

#include <vector>

#include "platform/types.h"

namespace plat {

// Depth 1: white, black. Depth 4: sixteen colours from white to black.
// Depth 8: a 6 × 6 × 6 cube from white down, ramps of red, green, blue and
// grey, and black last. Any other depth gives the 1-bit table.
const std::vector<RGBColor>& SystemColourTable(int depth);
// The index of the entry nearest to `colour` (squared distance of the
// three components; the lowest index on a tie); -1 for an empty table.
int ClosestColourIndex(const std::vector<RGBColor>& table, const RGBColor& colour);
// The entry at `index`; black outside the table.
RGBColor ColourOfIndex(const std::vector<RGBColor>& table, int index);

}  // namespace plat
