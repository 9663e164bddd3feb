/*
 * Maps colours to table indexes and back: Colour2IndexDepth searches the table that GetClut picks
 * from depthMode, and Index2ColourDepth reads the same table. Both fall back to black and white
 * when the system has no colour drawing.
 */
#include "ui/tables/CColourTable.h"

#include "framework/app/AppGlobals.h"
#include "platform/draw/ColourTables.h"
#include "ui/controls/Colours.h"

CColourTable::CColourTable(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v)
    : CTable(enclosure, supervisor, width, height, h, v, sizFIXEDSTICKY, sizFIXEDSTICKY) {}

const std::vector<RGBColor>& CColourTable::GetClut() const {
  return plat::SystemColourTable(depthMode == kEightBits ? 8 : depthMode == kFourBits ? 4 : 1);
}

short CColourTable::Colour2IndexDepth(const RGBColor& rgb) const {
  if (!SystemHas(kSysColorDrawing)) return IsBlackRGB(&rgb) ? 1 : 0;
  return short(plat::ClosestColourIndex(GetClut(), rgb));
}

void CColourTable::Index2ColourDepth(short index, RGBColor* rgb) const {
  const std::vector<RGBColor>& table = GetClut();
  // An index beyond the table falls through to the black and white answer.
  if (SystemHas(kSysColorDrawing) && index >= 0 && std::size_t(index) < table.size()) {
    *rgb = table[std::size_t(index)];
    return;
  }
  *rgb = index == 0 ? RGBColor{0xFFFF, 0xFFFF, 0xFFFF} : RGBColor{0, 0, 0};
}
