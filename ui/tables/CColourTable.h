#pragma once
// A table pane that maps between colours and the indexes of the standard
// colour tables of 1, 4 and 8 bits. Without colour drawing it knows only
// white (0) and black (any other index).

#include <vector>

#include "ui/tables/CTable.h"

class CColourTable : public CTable {
 public:
  enum DepthMode : short { kOneBit = 0, kFourBits = 1, kEightBits = 2 };

  CColourTable(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v);

  virtual void SetDepth(short mode) { depthMode = mode; }
  short GetDepth() const { return depthMode; }
  // The table of the depth mode: 1 the 4-bit, 2 the 8-bit, else the 1-bit.
  const std::vector<RGBColor>& GetClut() const;
  // The closest entry; without colour drawing 1 for a dark colour, 0 for a light one.
  short Colour2IndexDepth(const RGBColor& rgb) const;
  void Index2ColourDepth(short index, RGBColor* rgb) const;

 protected:
  short depthMode = kOneBit;
};
