/*
 * Reads and writes single pixels inside the packed bytes of one icon type, and builds image
 * conversion, overlaying and drawing on top of that. A part is first bound to a type of a family
 * by SetIconData; until then reads give 0 and writes do nothing. Pixel access goes through ByteOf
 * and ShiftOf, which turn a point into a byte and a bit position. The two conversion operators
 * walk this part's pixels, fetch the matching source pixel and pass it through RGB when the index
 * cannot be copied. DrawPart wraps the bytes in a temporary family so the platform can plot them
 * alone.
 */
#include "catalogue/records/CIconPart.h"

#include <cstdlib>

#include "framework/app/AppGlobals.h"
#include "framework/core/Failures.h"
#include "platform/draw/ColourTables.h"
#include "ui/controls/CColBitMap.h"

namespace {

constexpr long kWhiteHalf = 32767;
constexpr unsigned short kFull = 65535;

bool IsOneBitType(OSType t) { return t == FourCC("ICN#") || t == FourCC("ics#"); }

}  // namespace

OSType GetTypeMask(OSType type) {
  if (type == FourCC("ics#") || type == FourCC("ics4") || type == FourCC("ics8")) return FourCC("ics#");
  return FourCC("ICN#");
}

long FindIndexInClut(const std::vector<RGBColor>& table, const RGBColor* colour) {
  long best = 0;
  // No real sum is negative, so -1 marks that no entry has been measured yet and the first one is
  // taken whatever its distance.
  long bestSum = -1;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const RGBColor& e = table[i];
    if (e == *colour) return long(i);
    const long sum = std::labs(long(e.red) - colour->red) + std::labs(long(e.green) - colour->green) +
                     std::labs(long(e.blue) - colour->blue);
    if (bestSum < 0 || sum < bestSum) {
      bestSum = sum;
      best = long(i);
    }
  }
  return best;
}

CIconPart::CIconPart(plat::IconFamily* suite, OSType type) { SetIconData(suite, type); }

// Without a duplicate both parts write to the same vector, and this one must not outlive the
// family or part that holds it.
CIconPart::CIconPart(const CIconPart& other, bool copyData) : type(other.type), isMask(other.isMask) {
  if (copyData && other.data) {
    owned = std::make_unique<std::vector<plat::UInt8>>(*other.data);
    data = owned.get();
  } else {
    data = other.data;
  }
}

void CIconPart::CIconPartX() {
  // The owned data, if any, stay with whoever took them over.
  (void)owned.release();
  data = nullptr;
  type = 0;
  isMask = false;
}

void CIconPart::SetIconData(plat::IconFamily* suite, OSType newType) {
  owned.reset();
  data = nullptr;
  isMask = false;
  if (!suite) FailOSErr(plat::paramErr);
  // A family keeps image and mask in one vector under the one-bit type, so the mask codes are
  // turned into that type plus a flag, which ByteOf later uses to reach the second half.
  if (newType == kLargeMaskType || newType == kSmallMaskType) {
    isMask = true;
    newType = newType == kLargeMaskType ? FourCC("ICN#") : FourCC("ics#");
  }
  type = newType;
  data = suite->Part(newType);
}

short CIconPart::GetSide() const {
  switch (type) {
    case FourCC("ICN#"):
    case FourCC("icl4"):
    case FourCC("icl8"): return 32;
    case FourCC("ics#"):
    case FourCC("ics4"):
    case FourCC("ics8"): return 16;
    default: return 1;
  }
}

short CIconPart::GetDepth() const {
  switch (type) {
    case FourCC("icl4"):
    case FourCC("ics4"): return 4;
    case FourCC("icl8"):
    case FourCC("ics8"): return 8;
    default: return 1;
  }
}

// Without colour drawing in the system a 4- or 8-bit part is treated like a one-bit one: colours
// become index 0 or 1, and any index but 0 reads back as black.
bool CIconPart::IsColour() const { return GetDepth() > 1 && SystemHas(kSysColorDrawing); }

std::vector<plat::UInt8>* CIconPart::GetData() const { return data && !data->empty() ? data : nullptr; }

const std::vector<RGBColor>& CIconPart::GetClut() const { return plat::SystemColourTable(GetDepth()); }

// Rows follow each other without padding, the mask right behind the image. In "icl4", v 2 and h 5
// give (2 * 32 + 5) / 2 = byte 34; in the mask of "ICN#" the same point gives 69 / 8 = 8, plus
// 128, so 136. The caller keeps h below the side, since a larger h counts on into the next row.
long CIconPart::ByteOf(Point pt) const {
  if (!GetData() || pt.v < 0 || pt.h < 0) return -1;
  const long side = GetSide();
  const long perByte = 8 / GetDepth();
  long byte = (pt.v * side + pt.h) / perByte;
  if (isMask) byte += side * side / 8;
  return byte < long(data->size()) ? byte : -1;
}

// The leftmost pixel of a byte has the highest bits. At depth 1, h 0 shifts by 7; at depth 4, h 5
// is the second pixel of its byte and shifts by 0.
int CIconPart::ShiftOf(Point pt) const {
  const int depth = GetDepth();
  const int perByte = 8 / depth;
  return (perByte - pt.h % perByte - 1) * depth;
}

short CIconPart::operator[](Point pt) const {
  const long byte = ByteOf(pt);
  if (byte < 0) return 0;
  const int fieldMask = (1 << GetDepth()) - 1;
  return short(((*data)[std::size_t(byte)] >> ShiftOf(pt)) & fieldMask);
}

void CIconPart::SetPix(Point pt, short index) {
  const long byte = ByteOf(pt);
  if (byte < 0) return;
  const int fieldMask = (1 << GetDepth()) - 1;
  const int shift = ShiftOf(pt);
  plat::UInt8& b = (*data)[std::size_t(byte)];
  // Clears only this pixel's bits, so its neighbours in the byte survive: at depth 4 with shift 4,
  // index 3 turns 0xAB into 0x3B. An index too large for the depth loses its high bits.
  b = plat::UInt8((b & ~(fieldMask << shift)) | ((index & fieldMask) << shift));
}

void CIconPart::GetPixColour(Point pt, RGBColor* colour) const { Index2ColourDepth((*this)[pt], colour); }

void CIconPart::SetPixColour(Point pt, const RGBColor* colour) { SetPix(pt, short(Colour2IndexDepth(colour))); }

// A one-bit image turns black when any component is below the half, so pure red is black; a mask
// is opaque for all but pure white. A grey of 40000 therefore gives 0 in an image and 1 in a mask.
long CIconPart::Colour2IndexDepth(const RGBColor* colour) const {
  if (IsColour()) return FindIndexInClut(GetClut(), colour);
  if (isMask) return colour->red < kFull || colour->green < kFull || colour->blue < kFull ? 1 : 0;
  return colour->red < kWhiteHalf || colour->green < kWhiteHalf || colour->blue < kWhiteHalf ? 1 : 0;
}

void CIconPart::Index2ColourDepth(long index, RGBColor* colour) const {
  if (IsColour()) {
    const std::vector<RGBColor>& table = GetClut();
    if (index >= 0 && index < long(table.size())) {
      *colour = table[std::size_t(index)];
      return;
    }
  }
  *colour = index == 0 ? RGBColor{kFull, kFull, kFull} : RGBColor{0, 0, 0};
}

CIconPart& CIconPart::operator<=(const CIconPart& source) {
  if (!GetData()) return *this;
  const short side = GetSide();
  const short sourceSide = source.GetSide();
  const bool sameDepth = GetDepth() == source.GetDepth();
  for (short r = 0; r < side; ++r)
    for (short c = 0; c < side; ++c) {
      // Scales by whole-number division: from side 16 to 32, row 5 reads row 2; from 32 to 16, row
      // 5 reads row 10.
      const Point from{short(r * sourceSide / side), short(c * sourceSide / side)};
      const short index = source[from];
      if (sameDepth) {
        SetPix(Point{r, c}, index);
      } else {
        RGBColor colour;
        // The source translates its own index, because an index has a meaning only in the table of
        // its depth.
        source.Index2ColourDepth(index, &colour);
        SetPix(Point{r, c}, short(Colour2IndexDepth(&colour)));
      }
    }
  return *this;
}

CIconPart& CIconPart::operator<=(CColBitMap& bitmap) {
  if (!GetData()) return *this;
  LongRect bounds;
  bitmap.GetBounds(&bounds);
  const long width = bounds.right - bounds.left;
  const long height = bounds.bottom - bounds.top;
  const short side = GetSide();
  for (short r = 0; r < side; ++r)
    for (short c = 0; c < side; ++c) {
      RGBColor colour;
      // Samples one bitmap pixel for each icon pixel: with a width of 48 and a side of 32, column
      // 10 reads column 15.
      bitmap.GetPixelColour(Point{short(r * height / side), short(c * width / side)}, &colour);
      SetPix(Point{r, c}, short(Colour2IndexDepth(&colour)));
    }
  return *this;
}

// Indexes are copied without conversion, so both parts should have the same depth. Negative h or v
// cut off the source's top or left.
void CIconPart::OverLay(const CIconPart& source, short h, short v, const CIconPart* mask) {
  const short side = GetSide();
  if (!GetData() || v >= side || h >= side) return;
  const short sourceSide = source.GetSide();
  for (short r = 0; r < sourceSide && v + r < side; ++r) {
    if (v + r < 0) continue;
    for (short c = 0; c < sourceSide && h + c < side; ++c) {
      if (h + c < 0) continue;
      const Point from{r, c};
      // The mask is read at the source's coordinates, not at the place written to.
      if (mask && (*mask)[from] == 0) continue;
      SetPix(Point{short(v + r), short(h + c)}, source[from]);
    }
  }
}

void CIconPart::DrawPart(const Rect* r, bool hilite) const {
  if (!GetData()) return;
  const std::size_t side = std::size_t(GetSide());
  const std::size_t half = side * side / 8;
  plat::IconFamily suite;
  // Image half and mask half, both all ones. The mask half stays that way, which makes the whole
  // square opaque; a one-bit part's chosen half replaces only the image half.
  std::vector<plat::UInt8> oneBit(2 * half, 0xFF);
  if (IsOneBitType(type)) {
    if (data->size() < 2 * half) return;
    const std::size_t from = isMask ? half : 0;
    std::copy(data->begin() + long(from), data->begin() + long(from + half), oneBit.begin());
  } else if (std::vector<plat::UInt8>* own = suite.Part(type)) {
    *own = *data;
  }
  *suite.Part(side == 16 ? FourCC("ics#") : FourCC("ICN#")) = std::move(oneBit);
  plat::PlotIconFamily(r, plat::kAlignNone, hilite ? plat::kTransformSelected : plat::kTransformNone, suite);
}
