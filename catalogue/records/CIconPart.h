#pragma once
// One icon type of a product icon's family seen as a square of pixels:
// single pixels as colour indexes or colours, whole images converted
// between types (size and depth), overlaid through a mask, and drawn
// alone. The data are the family's own bytes (borrowed) or a duplicate the
// part owns.

#include <memory>
#include <vector>

#include "platform/draw/Icons.h"
#include "framework/core/Toolbox.h"
#include "platform/types.h"

class CColBitMap;

// The codes that name the mask half of the one-bit types.
constexpr OSType kLargeMaskType = FourCC("bigM");
constexpr OSType kSmallMaskType = FourCC("smlM");

class CIconPart {
 public:
  CIconPart() = default;
  // Binds to that type of `suite`; "bigM" and "smlM" select the mask half
  // of "ICN#" and "ics#". Fails with paramErr without a suite.
  CIconPart(plat::IconFamily* suite, OSType type);
  // Same type and mask half; with `copyData` a duplicate of the other's
  // data that this part owns, else the same data.
  CIconPart(const CIconPart& other, bool copyData);
  CIconPart& operator=(const CIconPart&) = delete;
  virtual ~CIconPart() = default;

  // Back to no data without touching what was bound.
  void CIconPartX();
  void SetIconData(plat::IconFamily* suite, OSType type);

  OSType GetType() const { return type; }
  // 32 or 16 for the six icon types, 1 for any other.
  short GetSide() const;
  // 1, 4 or 8 bits a pixel; 1 for any other type.
  short GetDepth() const;
  bool GetIsMask() const { return isMask; }
  void SetIsMask(bool mask) { isMask = mask; }
  // The bytes, or null when the family lacks the type.
  std::vector<plat::UInt8>* GetData() const;
  // The standard colour table of the part's depth.
  const std::vector<RGBColor>& GetClut() const;

  // 0 without data or beyond it.
  short operator[](Point pt) const;
  // Nothing is written without data or beyond it.
  void SetPix(Point pt, short index);
  void GetPixColour(Point pt, RGBColor* colour) const;
  void SetPixColour(Point pt, const RGBColor* colour);
  long Colour2IndexDepth(const RGBColor* colour) const;
  void Index2ColourDepth(long index, RGBColor* colour) const;

  // This part's pixels become the source's, by nearest neighbour, indexes
  // copied at equal depths and through colours otherwise.
  CIconPart& operator<=(const CIconPart& source);
  CIconPart& operator<=(CColBitMap& bitmap);
  // The source's indexes with its top-left at (v, h), only where `mask`
  // (when given) is non-zero; what falls outside this part is skipped.
  void OverLay(const CIconPart& source, short h, short v, const CIconPart* mask);
  // The part alone as a full opaque square: one-bit images black on white,
  // masks as their black shape, colour images in colour.
  void DrawPart(const Rect* r, bool hilite) const;

  // Where a pixel lies: -1 beyond the data.
  long ByteOf(Point pt) const;
  int ShiftOf(Point pt) const;

 private:
  bool IsColour() const;

  std::vector<plat::UInt8>* data = nullptr;  // borrowed from a family, or `owned`
  std::unique_ptr<std::vector<plat::UInt8>> owned;
  OSType type = 0;
  bool isMask = false;
};

// The one-bit type of the same size: "ics#" for the small types, "ICN#"
// for every other.
OSType GetTypeMask(OSType type);
// The index of the closest colour of `table`: an equal entry at once, else
// the smallest sum of the absolute differences of red, green and blue, the
// lowest index on a tie; 0 for an empty table.
long FindIndexInClut(const std::vector<RGBColor>& table, const RGBColor* colour);
