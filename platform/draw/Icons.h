#pragma once
// Icon families and small icon lists, plotted into the current port.
//
// A family is up to six parts, each kept in the byte layout the program's
// icon files have always used (see FORMATS.md beside this file):
//   "ICN#" 32×32 one-bit icon and mask, "icl4" and "icl8" 32×32 at 4 and 8
//   bits a pixel, "ics#" 16×16 icon and mask, "ics4" and "ics8".
// Colour parts are indices into the standard 4-bit and 8-bit system colour
// tables. A "SICN" resource is a list of 16×16 one-bit icons without masks.

#include <vector>

#include "platform/draw/Region.h"
#include "platform/types.h"

namespace plat {

// Alignments inside the rectangle given to a plot call.
enum IconAlignment : SInt16 {
  kAlignNone = 0,            // the icon square at the rectangle's top-left
  kAlignAbsoluteCenter = 5,  // centred both ways
};

// Transforms, combined: one of the state transforms plus a label value.
enum IconTransform : SInt16 {
  kTransformNone = 0,
  kTransformDisabled = 1,       // dimmed towards white
  kTransformSelected = 0x4000,  // darkened
};
// Label n (1 to 7) is added to the transform as n × 256; its colour tints the icon.
constexpr SInt16 kTransformLabelShift = 8;
constexpr SInt16 kTransformLabelMask = 0x0F00;

// The parts of one family, as their raw bytes; an empty part is absent.
// Parts of the wrong length are treated as absent when plotting.
struct IconFamily {
  std::vector<UInt8> large1;  // "ICN#": 128 bytes of icon, 128 of mask
  std::vector<UInt8> large4;  // "icl4": 512 bytes, high nibble leftmost
  std::vector<UInt8> large8;  // "icl8": 1024 bytes
  std::vector<UInt8> small1;  // "ics#": 32 bytes of icon, 32 of mask
  std::vector<UInt8> small4;  // "ics4": 128 bytes
  std::vector<UInt8> small8;  // "ics8": 256 bytes

  bool Empty() const {
    return large1.empty() && large4.empty() && large8.empty() && small1.empty() && small4.empty() && small8.empty();
  }

  // The part of that four-character type ("ICN#", "icl4", "icl8", "ics#",
  // "ics4", "ics8"); null for a type a family never holds. Clearing the
  // part removes the type.
  std::vector<UInt8>* Part(OSType type);
  const std::vector<UInt8>* Part(OSType type) const;
};

// Exact byte sizes of the parts.
constexpr std::size_t kLarge1Size = 256, kLarge4Size = 512, kLarge8Size = 1024;
constexpr std::size_t kSmall1Size = 64, kSmall4Size = 128, kSmall8Size = 256;
constexpr std::size_t kSICNSize = 32;

// The standard system colour tables: 16 entries for 4-bit parts, 256 for
// 8-bit parts (index 0 white, the last black in both).
RGBColor SystemColor4(int index);
RGBColor SystemColor8(int index);

// The colours of labels 1 to 7; others answer black. Settable because the
// office chooses its own labels.
RGBColor GetIconLabelColor(SInt16 label);
void SetIconLabelColor(SInt16 label, RGBColor color);

// Reads every part of family `id` from the resources; false when it has none.
bool GetIconFamily(SInt16 id, IconFamily* family);

// Plots a family into `r` (local coordinates of the current port): the
// 32-pixel parts when the rectangle's smaller side is 32 or more, else the
// 16-pixel ones (the other size when that size has no parts), the deepest
// part present, scaled to a square of the smaller side and drawn through
// the part size's mask (or whole when the mask is missing).
// Answers noErr, or paramErr for an empty rectangle and resNotFound for a
// family without usable parts.
OSErr PlotIconFamily(const Rect* r, SInt16 align, SInt16 transform, const IconFamily& family);
OSErr PlotIconID(const Rect* r, SInt16 align, SInt16 transform, SInt16 id);

// The pixels a plot of the family into `r` would cover: the mask of the
// very part PlotIconFamily chooses, scaled exactly as it is plotted (the
// whole square when that size has no mask). Errors as plotting answers
// them, with `rgn` left empty.
OSErr IconFamilyToRgn(RgnHandle rgn, const Rect* r, SInt16 align, const IconFamily& family);
OSErr IconIDToRgn(RgnHandle rgn, const Rect* r, SInt16 align, SInt16 id);
// Whether `pt` lies in that region; false where plotting would fail.
bool PtInIconFamily(Point pt, const Rect* r, SInt16 align, const IconFamily& family);
bool PtInIconID(Point pt, const Rect* r, SInt16 align, SInt16 id);

// Icon `index` (0-based) of "SICN" `id`: its set bits in black, the rest untouched.
OSErr PlotSICN(const Rect* r, SInt16 align, SInt16 transform, SInt16 id, SInt16 index);

}  // namespace plat
