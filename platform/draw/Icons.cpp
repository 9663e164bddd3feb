/*
 * Turns icon bytes from resources into 32-bit pixels and a mask, then copies them into the current
 * port or answers which points they cover. A call by id loads the family and hands it on;
 * ChooseFor picks a part, IconSquare places it, and Plot or MaskRegion does the rest. Plotting and
 * hit-testing share those helpers, so a change to one of them affects both. Each plot reads the
 * shared label colours afresh.
 */
#include "platform/draw/Icons.h"

#include <algorithm>
#include <array>

#include "platform/draw/GrafPort.h"
#include "platform/draw/Images.h"
#include "platform/draw/Region.h"
#include "platform/resources/Resources.h"

namespace plat {
namespace {

// The sixteen colours of 4-bit icons, in their fixed order.
constexpr std::array<UInt32, 16> kColors4{0xFFFFFF, 0xFCF305, 0xFF6402, 0xDD0806, 0xF20884, 0x4600A5,
                                          0x0000D4, 0x02ABEA, 0x1FB714, 0x006411, 0x562C05, 0x90713A,
                                          0xC0C0C0, 0x808080, 0x404040, 0x000000};
// The ramps after the 6×6×6 cube of the 8-bit table, brightest first.
constexpr std::array<UInt8, 10> kRamp{0xEE, 0xDD, 0xBB, 0xAA, 0x88, 0x77, 0x55, 0x44, 0x22, 0x11};

// Slot 0 only fills the place so that a label number indexes the table directly; reads and writes
// outside 1 to 7 are turned away before they get here.
std::array<RGBColor, 8> gLabelColors{RGBColor{0, 0, 0},          RGBColor{0xFFFF, 0x6666, 0x0000},
                                     RGBColor{0xDDDD, 0x0000, 0x0000}, RGBColor{0xFFFF, 0x0000, 0x9999},
                                     RGBColor{0x0000, 0x9999, 0xFFFF}, RGBColor{0x0000, 0x0000, 0xDDDD},
                                     RGBColor{0x0000, 0xAAAA, 0x0000}, RGBColor{0x6666, 0x3333, 0x0000}};

UInt32 Rgb(const RGBColor& c) { return UInt32(c.red >> 8) << 16 | UInt32(c.green >> 8) << 8 | UInt32(c.blue >> 8); }

// Calls f with each channel's value and its bit position, so that f can pick the same channel out
// of another colour. The results are not masked, so f must answer 0 to 255.
UInt32 Channelwise(UInt32 p, auto f) {
  return UInt32(f(int(p >> 16 & 0xFF), 16)) << 16 | UInt32(f(int(p >> 8 & 0xFF), 8)) << 8 | UInt32(f(int(p & 0xFF), 0));
}

// The steps run in a fixed order, tint, darken, dim, and each works on the last one's result. A
// white pixel under label 1 (0xFF6600 at first) that is also selected becomes 0x9F3F00: 255 × 5 /
// 8 is 159 and 102 × 5 / 8 is 63. Black stays black until the dimming.
UInt32 ApplyTransform(UInt32 p, SInt16 transform) {
  const SInt16 label = SInt16((transform & kTransformLabelMask) >> kTransformLabelShift);
  if (label >= 1 && label <= 7) {
    const UInt32 tint = Rgb(gLabelColors[std::size_t(label)]);
    p = Channelwise(p, [tint](int c, int shift) { return c * int(tint >> shift & 0xFF) / 255; });
  }
  if (transform & kTransformSelected) p = Channelwise(p, [](int c, int) { return c * 5 / 8; });
  // The whole low byte is compared, so it must equal kTransformDisabled; the label and selected
  // bits lie above it and combine freely with it.
  if ((transform & 0x00FF) == kTransformDisabled) p = Channelwise(p, [](int c, int) { return (c + 0xFF) / 2; });
  return p;
}

// The leftmost pixel is the high bit of its byte: x = 10 tests 0x20 in the row's second byte.
bool Bit(const UInt8* bits, int rowBytes, int x, int y) { return bits[y * rowBytes + x / 8] & (0x80 >> (x % 8)); }

// One part chosen for plotting: its pixels (0x00RRGGBB) and its mask, square.
struct Chosen {
  int size = 0;
  std::vector<UInt32> pixels;
  std::vector<bool> mask;
};

// On failure out is left untouched, which lets ChooseFor try the other size with the same Chosen.
bool Choose(const IconFamily& f, bool large, Chosen* out) {
  const int n = large ? 32 : 16;
  const std::vector<UInt8>& one = large ? f.large1 : f.small1;
  const std::vector<UInt8>& four = large ? f.large4 : f.small4;
  const std::vector<UInt8>& eight = large ? f.large8 : f.small8;
  // Only an exact length counts. The loop below indexes without further checks and relies on this.
  const bool hasOne = one.size() == (large ? kLarge1Size : kSmall1Size);
  const bool hasFour = four.size() == (large ? kLarge4Size : kSmall4Size);
  const bool hasEight = eight.size() == (large ? kLarge8Size : kSmall8Size);
  if (!hasOne && !hasFour && !hasEight) return false;
  out->size = n;
  out->pixels.assign(std::size_t(n * n), 0xFFFFFF);
  out->mask.assign(std::size_t(n * n), true);
  const int rowBytes1 = n / 8;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const std::size_t i = std::size_t(y * n + x);
      if (hasEight) {
        out->pixels[i] = Rgb(SystemColor8(eight[i]));
      } else if (hasFour) {
        const UInt8 b = four[i / 2];
        out->pixels[i] = Rgb(SystemColor4(x % 2 ? b & 0x0F : b >> 4));
      } else {
        out->pixels[i] = Bit(one.data(), rowBytes1, x, y) ? 0x000000 : 0xFFFFFF;
      }
      // The mask follows the icon in the same part, 128 bytes in for the large size and 32 for the
      // small.
      if (hasOne) out->mask[i] = Bit(one.data() + rowBytes1 * n, rowBytes1, x, y);
    }
  return true;
}

// Alignments other than kAlignAbsoluteCenter leave the square at the top-left. For a rectangle 41
// wide and 32 high, centring moves it right by 9 / 2 = 4.
Rect IconSquare(const Rect& r, SInt16 align) {
  const int side = std::min(r.Width(), r.Height());
  Rect sq{r.top, r.left, SInt16(r.top + side), SInt16(r.left + side)};
  if (align == kAlignAbsoluteCenter) {
    const int dh = (r.Width() - side) / 2, dv = (r.Height() - side) / 2;
    sq = {SInt16(sq.top + dv), SInt16(sq.left + dh), SInt16(sq.bottom + dv), SInt16(sq.right + dh)};
  }
  return sq;
}

// The chosen part's mask in destination coordinates: each run of a row,
// scaled as the pixels are.
void MaskRegion(const Chosen& c, const Rect& dst, RgnHandle mask) {
  SetEmptyRgn(mask);
  RgnHandle run = NewRgn();
  const int dw = dst.Width(), dh = dst.Height();
  for (int y = 0; y < c.size; ++y) {
    // A row's bottom and the next row's top come from the same formula, so rows meet without gaps.
    // Scaling 16 rows to 24, row 1 covers 1 to 3 and row 2 starts at 3.
    const int top = dst.top + y * dh / c.size, bottom = dst.top + (y + 1) * dh / c.size;
    for (int x = 0; x < c.size;) {
      if (!c.mask[std::size_t(y * c.size + x)]) {
        ++x;
        continue;
      }
      int end = x;
      while (end < c.size && c.mask[std::size_t(y * c.size + end)]) ++end;
      SetRectRgn(run, SInt16(dst.left + x * dw / c.size), SInt16(top), SInt16(dst.left + end * dw / c.size),
                 SInt16(bottom));
      UnionRgn(mask, run, mask);
      x = end;
    }
  }
  DisposeRgn(run);
}

// Copies the chosen part, transformed, into `dst` through its mask scaled alike.
void Plot(const Chosen& c, const Rect& dst, SInt16 transform) {
  GrafPtr port = GetPort();
  const BitMap* portBits = port ? GetPortBitMapForCopyBits(port) : nullptr;
  if (!portBits) return;
  std::vector<UInt32> pixels(c.pixels.size());
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = ApplyTransform(c.pixels[i], transform);
  BitMap src;
  // src only points at these pixels, so the vector must outlive the CopyBits call.
  src.baseAddr = reinterpret_cast<Ptr>(pixels.data());
  src.rowBytes = c.size * 4;
  src.bounds = {0, 0, SInt16(c.size), SInt16(c.size)};
  src.pixelSize = 32;
  RgnHandle mask = NewRgn();
  MaskRegion(c, dst, mask);
  // CopyBits clips to the port as well, and records the copy instead when a picture is open on it.
  CopyBits(&src, portBits, &src.bounds, &dst, srcCopy, mask);
  DisposeRgn(mask);
}

// The part a plot into `r` takes, as PlotIconFamily chooses it.
OSErr ChooseFor(const Rect* r, const IconFamily& family, Chosen* c) {
  if (!r || r->Empty()) return paramErr;
  const bool large = std::min(r->Width(), r->Height()) >= 32;
  if (!Choose(family, large, c) && !Choose(family, !large, c)) return resNotFound;
  return noErr;
}

}  // namespace

RGBColor SystemColor4(int index) {
  const UInt32 c = kColors4[std::size_t(std::clamp(index, 0, 15))];
  return RGBColorOf(c);
}

// Entries 0 to 214 count down a 6 × 6 × 6 cube with blue changing fastest: index 1 is 0xFFFFCC and
// index 35 is 0xFF0000. The cube's last colour, black, is left to index 255, which matches neither
// branch.
RGBColor SystemColor8(int index) {
  index = std::clamp(index, 0, 255);
  UInt8 r = 0, g = 0, b = 0;
  if (index < 215) {
    r = UInt8((5 - index / 36) * 0x33);
    g = UInt8((5 - index / 6 % 6) * 0x33);
    b = UInt8((5 - index % 6) * 0x33);
  } else if (index < 255) {
    // Ten steps each of red, green, blue and grey: index 226 gives (226 - 215) / 10 = 1 and step
    // 1, the green 0x00DD00.
    const UInt8 level = kRamp[std::size_t((index - 215) % 10)];
    switch ((index - 215) / 10) {
      case 0: r = level; break;
      case 1: g = level; break;
      case 2: b = level; break;
      default: r = g = b = level; break;
    }
  }
  return RGBColorOf(UInt32(r) << 16 | UInt32(g) << 8 | b);
}

RGBColor GetIconLabelColor(SInt16 label) {
  return label >= 1 && label <= 7 ? gLabelColors[std::size_t(label)] : RGBColor{};
}

void SetIconLabelColor(SInt16 label, RGBColor color) {
  if (label >= 1 && label <= 7) gLabelColors[std::size_t(label)] = color;
}

bool GetIconFamily(SInt16 id, IconFamily* family) {
  IconFamily f;
  f.large1 = GetResourceBytes(FourCC("ICN#"), id);
  f.large4 = GetResourceBytes(FourCC("icl4"), id);
  f.large8 = GetResourceBytes(FourCC("icl8"), id);
  f.small1 = GetResourceBytes(FourCC("ics#"), id);
  f.small4 = GetResourceBytes(FourCC("ics4"), id);
  f.small8 = GetResourceBytes(FourCC("ics8"), id);
  // Asked before the move below, which takes the parts out of f.
  const bool found = !f.Empty();
  if (family) *family = std::move(f);
  return found;
}

std::vector<UInt8>* IconFamily::Part(OSType type) {
  return const_cast<std::vector<UInt8>*>(static_cast<const IconFamily*>(this)->Part(type));
}

const std::vector<UInt8>* IconFamily::Part(OSType type) const {
  switch (type) {
    case FourCC("ICN#"): return &large1;
    case FourCC("icl4"): return &large4;
    case FourCC("icl8"): return &large8;
    case FourCC("ics#"): return &small1;
    case FourCC("ics4"): return &small4;
    case FourCC("ics8"): return &small8;
    default: return nullptr;
  }
}

OSErr PlotIconFamily(const Rect* r, SInt16 align, SInt16 transform, const IconFamily& family) {
  Chosen c;
  if (const OSErr err = ChooseFor(r, family, &c)) return err;
  Plot(c, IconSquare(*r, align), transform);
  return noErr;
}

OSErr IconFamilyToRgn(RgnHandle rgn, const Rect* r, SInt16 align, const IconFamily& family) {
  if (!rgn) return paramErr;
  SetEmptyRgn(rgn);
  Chosen c;
  if (const OSErr err = ChooseFor(r, family, &c)) return err;
  MaskRegion(c, IconSquare(*r, align), rgn);
  return noErr;
}

OSErr IconIDToRgn(RgnHandle rgn, const Rect* r, SInt16 align, SInt16 id) {
  // Emptied here too, because a missing family returns before IconFamilyToRgn can do it.
  if (rgn) SetEmptyRgn(rgn);
  IconFamily f;
  if (!GetIconFamily(id, &f)) return resNotFound;
  return IconFamilyToRgn(rgn, r, align, f);
}

bool PtInIconFamily(Point pt, const Rect* r, SInt16 align, const IconFamily& family) {
  Region rgn;
  return IconFamilyToRgn(&rgn, r, align, family) == noErr && PtInRgn(pt, &rgn);
}

bool PtInIconID(Point pt, const Rect* r, SInt16 align, SInt16 id) {
  IconFamily f;
  return GetIconFamily(id, &f) && PtInIconFamily(pt, r, align, f);
}

OSErr PlotIconID(const Rect* r, SInt16 align, SInt16 transform, SInt16 id) {
  IconFamily f;
  if (!GetIconFamily(id, &f)) return resNotFound;
  return PlotIconFamily(r, align, transform, f);
}

OSErr PlotSICN(const Rect* r, SInt16 align, SInt16 transform, SInt16 id, SInt16 index) {
  if (!r || r->Empty()) return paramErr;
  const std::vector<UInt8> list = GetResourceBytes(FourCC("SICN"), id);
  // The sign test comes first, as a negative index would turn huge in the cast. Index 2 needs 96
  // bytes.
  if (index < 0 || list.size() < (std::size_t(index) + 1) * kSICNSize) return resNotFound;
  const UInt8* bits = list.data() + std::size_t(index) * kSICNSize;
  Chosen c;
  c.size = 16;
  // The pixels are black throughout and the bits become the mask, so labels and selection do not
  // show; only the disabled transform changes them, to 0x7F7F7F.
  c.pixels.assign(256, 0x000000);
  c.mask.assign(256, false);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) c.mask[std::size_t(y * 16 + x)] = Bit(bits, 2, x, y);
  Plot(c, IconSquare(*r, align), transform);
  return noErr;
}

}  // namespace plat
