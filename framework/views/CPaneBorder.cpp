/*
 * Holds a border's shape, pen, shadow, rounding and margin, and draws it around a pane's frame.
 * The values come from the setters or from a resource that IResPaneBorder decodes and passes to
 * those same setters. SetBorderFlags, SetShadow and SetRounding each overwrite the flags, so the
 * last one called decides the shape. CalcBorderRect grows a frame to the area the border covers,
 * and DrawBorder starts from that area and takes shadow or pen widths off again where lines are
 * drawn.
 */
#include "framework/views/CPaneBorder.h"

#include <vector>

#include "framework/core/Failures.h"
#include "framework/views/ViewClassIds.h"
#include "platform/draw/Draw.h"
#include "platform/resources/Resources.h"

namespace {

// The stored border, see FORMATS.md.
constexpr std::size_t kBorderResourceSize = 30;

// Big-endian and signed: bytes FF FE give -2. The index is not checked, so the caller checks the
// size first.
short Word(const std::vector<plat::UInt8>& b, std::size_t at) { return short((b[at] << 8) | b[at + 1]); }

// Bytes are widened to unsigned before shifting, and the step through 32 bits keeps the sign where
// long is wider.
long Long(const std::vector<plat::UInt8>& b, std::size_t at) {
  return long(std::int32_t((plat::UInt32(b[at]) << 24) | (plat::UInt32(b[at + 1]) << 16) |
                           (plat::UInt32(b[at + 2]) << 8) | plat::UInt32(b[at + 3])));
}

}  // namespace

void* CPaneBorder::GetBasedOn(short classId) { return classId == kClassCPaneBorder ? this : nullptr; }

void CPaneBorder::IResPaneBorder(short resID) {
  // Everything is read and checked before anything is set, so a failure
  // leaves the border as it was.
  const std::vector<plat::UInt8> bytes = plat::GetResourceBytes(kPaneBorderType, resID);
  // The last word read, at 28, ends with byte 29, so this one test covers every read below.
  if (bytes.size() != kBorderResourceSize) Failure(kFailResNotFound, 0);
  const short patternID = Word(bytes, 20);
  plat::Pattern pat = plat::kBlackPattern;
  // Id 0 means black without a lookup. A missing pattern fails only for a positive id; a negative
  // one falls back to black.
  if (patternID != 0 && !plat::GetPattern(patternID, &pat)) {
    if (patternID > 0) Failure(kFailResNotFound, 0);
    pat = plat::kBlackPattern;
  }

  // SetBorderFlags keeps the shadow of a box and SetShadow is skipped for sizes of zero or less,
  // so an earlier shadow would otherwise survive.
  hasShadow = false;
  SetPattern(&pat);
  SetBorderFlags(Long(bytes, 0));
  // The resource stores vertical before horizontal while the setters take horizontal first, hence
  // the swapped offsets.
  SetPenSize(Word(bytes, 6), Word(bytes, 4));
  const short shadowV = Word(bytes, 12), shadowH = Word(bytes, 14);
  if (shadowV > 0 && shadowH > 0) SetShadow(Word(bytes, 10), Word(bytes, 8), shadowH, shadowV);
  // The shadow makes a box first, so a rounded border with a shadow stays a box.
  if (flags & kBorderRounded) SetRounding(Word(bytes, 18), Word(bytes, 16));
  Rect m{Word(bytes, 22), Word(bytes, 24), Word(bytes, 26), Word(bytes, 28)};
  SetMargin(&m);
}

void CPaneBorder::SetBorderFlags(long f) {
  flags = f;
  if (f != kBorderBox) hasShadow = false;
}

void CPaneBorder::GetPenSize(short* h, short* v) {
  *h = penSize.h;
  *v = penSize.v;
}

void CPaneBorder::SetShadow(short startH, short startV, short sizeH, short sizeV) {
  flags = kBorderBox;
  hasShadow = sizeV != 0 && sizeH != 0;
  shadowStart = {startV, startH};
  shadowSize = {sizeV, sizeH};
}

void CPaneBorder::GetShadow(short* startH, short* startV, short* sizeH, short* sizeV) {
  *startH = shadowStart.h;
  *startV = shadowStart.v;
  *sizeH = shadowSize.h;
  *sizeV = shadowSize.v;
}

void CPaneBorder::SetRounding(short h, short v) {
  flags = kBorderRounded;
  rounding = {v, h};
}

void CPaneBorder::GetRounding(short* h, short* v) {
  *h = rounding.h;
  *v = rounding.v;
}

void CPaneBorder::CalcBorderRect(Rect* r) {
  // The margin is added to every edge, so negative top and left values but positive bottom and
  // right values move the border outwards. A frame of 10, 10, 50, 50 with margin -2, -2, 2, 2 and
  // a box pen of 1 becomes 7, 7, 53, 53.
  r->top = short(r->top + margin.top);
  r->left = short(r->left + margin.left);
  r->bottom = short(r->bottom + margin.bottom);
  r->right = short(r->right + margin.right);
  if (flags == kBorderBox || flags == kBorderOval || flags == kBorderRounded) {
    r->top = short(r->top - penSize.v);
    r->bottom = short(r->bottom + penSize.v);
    r->left = short(r->left - penSize.h);
    r->right = short(r->right + penSize.h);
    if (hasShadow) {
      r->bottom = short(r->bottom + shadowSize.v);
      r->right = short(r->right + shadowSize.h);
    }
    return;
  }
  if (flags & kBorderLeft) r->left = short(r->left - penSize.h);
  if (flags & kBorderTop) r->top = short(r->top - penSize.v);
  if (flags & kBorderRight) r->right = short(r->right + penSize.h);
  if (flags & kBorderBottom) r->bottom = short(r->bottom + penSize.v);
}

void CPaneBorder::DrawBorder(Rect* frame) {
  Rect r = *frame;
  CalcBorderRect(&r);
  plat::PenPat(&pattern);
  plat::PenSize(penSize.h, penSize.v);
  plat::PenMode(plat::patCopy);
  const RGBColor black{0, 0, 0};
  plat::RGBForeColor(useColour ? &colour : &black);

  if (flags == kBorderBox) {
    if (!hasShadow) {
      plat::FrameRect(&r);
    } else {
      // CalcBorderRect included the shadow, so it comes off to find the box itself. The shadow is
      // then two lines drawn with a pen of the shadow's size, which hangs into exactly the strip
      // removed here.
      r.bottom = short(r.bottom - shadowSize.v);
      r.right = short(r.right - shadowSize.h);
      plat::FrameRect(&r);
      plat::PenSize(shadowSize.h, shadowSize.v);
      plat::MoveTo(short(r.left + shadowStart.h), r.bottom);
      plat::LineTo(r.right, r.bottom);
      plat::MoveTo(r.right, short(r.top + shadowStart.v));
      plat::LineTo(r.right, r.bottom);
    }
  } else if (flags & kBorderRounded) {
    plat::FrameRoundRect(&r, rounding.h, rounding.v);
  } else if (flags & kBorderOval) {
    plat::FrameOval(&r);
  } else {
    // The pen hangs below and to the right of each line.
    r.bottom = short(r.bottom - penSize.v);
    r.right = short(r.right - penSize.h);
    if (flags & kBorderTop) {
      plat::MoveTo(r.left, r.top);
      plat::LineTo(r.right, r.top);
    }
    if (flags & kBorderLeft) {
      plat::MoveTo(r.left, r.top);
      plat::LineTo(r.left, r.bottom);
    }
    if (flags & kBorderRight) {
      plat::MoveTo(r.right, r.top);
      plat::LineTo(r.right, r.bottom);
    }
    if (flags & kBorderBottom) {
      plat::MoveTo(r.left, r.bottom);
      plat::LineTo(r.right, r.bottom);
    }
  }
  // PenNormal does not reset the colour, so both calls are needed to keep this border's settings
  // out of later drawing.
  plat::RGBForeColor(&black);
  plat::PenNormal();
}
