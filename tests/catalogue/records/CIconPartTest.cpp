// The icon bitmap: pixel addressing, colour rules, conversions between
// types, overlays and drawing one part alone.

#include <vector>

#include "catalogue/records/CIconPart.h"
#include "framework/app/AppGlobals.h"
#include "framework/core/CException.h"
#include "platform/draw/ColourTables.h"
#include "platform/draw/Draw.h"
#include "tests/catalogue/records/IconDrawingFixture.h"
#include "tests/contacts/records/ContactRecordsFixture.h"

namespace recordstest {
namespace c_icon_part_test {

// The colour rules apply with colour drawing, as the program runs.
template <class Base>
class WithColour : public Base {
 protected:
  // The base is set up first. The flags word is then replaced, not added to, so the colour bit is
  // the only one set.
  void SetUp() override {
    Base::SetUp();
    gSystem.flags = short(1 << kSysColorDrawing);
  }
  // The flags are global, so they are cleared before the base goes, or later tests in the same run
  // would draw in colour too.
  void TearDown() override {
    gSystem.flags = 0;
    Base::TearDown();
  }
};
using IconPartTest = WithColour<RecordsTest>;
using IconPartDrawingTest = WithColour<IconDrawingTest<RecordsTest>>;
using Bytes8 = std::vector<plat::UInt8>;

constexpr RGBColor kWhite{65535, 65535, 65535};
constexpr RGBColor kBlack{0, 0, 0};

// A family with every type present and blank (all zero).
plat::IconFamily Blank() {
  plat::IconFamily f;
  f.large1.assign(plat::kLarge1Size, 0);
  f.large4.assign(plat::kLarge4Size, 0);
  f.large8.assign(plat::kLarge8Size, 0);
  f.small1.assign(plat::kSmall1Size, 0);
  f.small4.assign(plat::kSmall4Size, 0);
  f.small8.assign(plat::kSmall8Size, 0);
  return f;
}

TEST_F(IconPartTest, TypesKnowTheirSideAndDepth) {
  struct Case {
    const char* type;
    short side, depth;
  };
  const Case cases[] = {{"ICN#", 32, 1}, {"icl4", 32, 4}, {"icl8", 32, 8}, {"ics#", 16, 1},
                        {"ics4", 16, 4}, {"ics8", 16, 8}, {"bigM", 32, 1}, {"smlM", 16, 1},
                        {"PICT", 1, 1}};
  plat::IconFamily f = Blank();
  for (const Case& c : cases) {
    CIconPart part(&f, plat::FourCCFrom(c.type));
    EXPECT_EQ(part.GetSide(), c.side) << c.type;
    EXPECT_EQ(part.GetDepth(), c.depth) << c.type;
  }
  // A mask part reports the type whose data holds it, so GetType gives "ICN#" for the image and
  // the mask alike, and GetIsMask is what tells them apart.
  EXPECT_EQ(CIconPart(&f, kLargeMaskType).GetType(), FourCC("ICN#"));
  EXPECT_TRUE(CIconPart(&f, kSmallMaskType).GetIsMask());
  // Colour types have no mask of their own: each size borrows the one in its one-bit type. A type
  // outside the family, such as "PICT", falls back to the large one.
  EXPECT_EQ(GetTypeMask(FourCC("ics8")), FourCC("ics#"));
  EXPECT_EQ(GetTypeMask(FourCC("icl4")), FourCC("ICN#"));
  EXPECT_EQ(GetTypeMask(FourCC("PICT")), FourCC("ICN#"));
}

TEST_F(IconPartTest, PixelsAreAddressedInThePackedData) {
  struct Case {
    const char* type;
    Point pt;
    long byte;
    int shift;
  };
  // Points are {v, h} and the leftmost pixel takes the highest bits. "icl4" has 16 bytes a row, so
  // {1, 3} is byte 16 + 3 / 2 = 17, low half. Masks lie behind their image: "bigM" {0, 9} is byte
  // 128 + 9 / 8 = 129, shift 7 - 1 = 6, and "smlM" {15, 15} is 32 + 30 + 1 = 63.
  const Case cases[] = {
      {"icl4", {1, 3}, 17, 0},  {"bigM", {0, 9}, 129, 6}, {"ICN#", {0, 9}, 1, 6},
      {"icl8", {2, 5}, 69, 0},  {"ics#", {15, 0}, 30, 7}, {"smlM", {15, 15}, 63, 0},
      {"ics4", {0, 0}, 0, 4},
  };
  plat::IconFamily f = Blank();
  for (const Case& c : cases) {
    CIconPart part(&f, plat::FourCCFrom(c.type));
    EXPECT_EQ(part.ByteOf(c.pt), c.byte) << c.type;
    EXPECT_EQ(part.ShiftOf(c.pt), c.shift) << c.type;
    // Writing the pixel touches exactly that field.
    f = Blank();
    // The family's arrays were just replaced, so the part must be pointed at the new data before
    // it writes.
    part.SetIconData(&f, plat::FourCCFrom(c.type));
    part.SetPix(c.pt, 1);
    const Bytes8& bytes = *part.GetData();
    // Every byte is compared, so a write that spills into a neighbour fails. For "bigM" {0, 9},
    // byte 129 holds 1 << 6 = 64 and the others hold 0.
    for (std::size_t i = 0; i < bytes.size(); ++i)
      EXPECT_EQ(bytes[i], i == std::size_t(c.byte) ? 1 << c.shift : 0) << c.type << " byte " << i;
    EXPECT_EQ(part[c.pt], 1) << c.type;
  }
}

TEST_F(IconPartTest, NothingIsReadOrWrittenBeyondTheData) {
  plat::IconFamily f;
  f.large8.assign(10, 7);  // damaged: far too short
  CIconPart part(&f, FourCC("icl8"));
  // At eight bits a byte is one pixel, so ten bytes reach column 9 of row 0. The limit is the
  // data's real length, not the 32 by 32 the type promises; past it, and at negative coordinates,
  // a read gives 0 and a write does nothing.
  EXPECT_EQ(part[(Point{0, 9})], 7);
  EXPECT_EQ(part[(Point{0, 10})], 0);
  EXPECT_EQ(part[(Point{31, 31})], 0);
  EXPECT_EQ(part[(Point{-1, 0})], 0);
  part.SetPix(Point{5, 5}, 3);
  part.SetPix(Point{0, -1}, 3);
  EXPECT_EQ(f.large8, Bytes8(10, 7));
  // A missing type: nothing at all.
  CIconPart none(&f, FourCC("icl4"));
  EXPECT_EQ(none.GetData(), nullptr);
  EXPECT_EQ(none[(Point{0, 0})], 0);
  // Writing to a missing type must not create it, so the array is still empty afterwards.
  none.SetPix(Point{0, 0}, 3);
  EXPECT_TRUE(f.large4.empty());
  // A family is required even though a type in it may be missing: null throws at construction,
  // while an empty type gives a part without data.
  EXPECT_THROW(CIconPart(nullptr, FourCC("icl4")), CException);
}

TEST_F(IconPartTest, ColoursBecomeIndexesByEachPartsRule) {
  plat::IconFamily f = Blank();
  const RGBColor red{65535, 0, 0}, grey{52428, 52428, 52428}, offWhite{65535, 65535, 65534};
  struct Case {
    const char* type;
    RGBColor colour;
    long index;
  };
  // In a one-bit image a single channel below 32767 is enough for black: 32766 beside two full
  // channels gives 1, three channels at 32767 give 0. A mask is stricter and takes all but pure
  // white, so one channel at 65534 already counts as opaque. Deeper types take the nearest colour
  // in their table.
  const Case cases[] = {
      {"ICN#", red, 1},         {"ICN#", grey, 0},      {"ICN#", {32766, 65535, 65535}, 1},
      {"ICN#", {32767, 32767, 32767}, 0},
      {"bigM", red, 1},         {"bigM", grey, 1},      {"bigM", offWhite, 1}, {"bigM", kWhite, 0},
      {"icl8", red, 35},        {"icl8", kWhite, 0},    {"icl8", kBlack, 255},
      // Between the 4-bit table's two darker greys: the lower index.
      {"icl4", {0x6000, 0x6000, 0x6000}, 13},
      {"icl4", {0x6001, 0x6001, 0x6001}, 13},
      {"icl4", {0x5FFF, 0x5FFF, 0x5FFF}, 14},
  };
  for (const Case& c : cases) {
    CIconPart part(&f, plat::FourCCFrom(c.type));
    EXPECT_EQ(part.Colour2IndexDepth(&c.colour), c.index) << c.type << " " << c.colour.red;
  }
  // Back to colours: the table's, or white for 0 and black for anything else.
  RGBColor got;
  CIconPart one(&f, FourCC("ICN#"));
  one.Index2ColourDepth(0, &got);
  EXPECT_EQ(got, kWhite);
  one.Index2ColourDepth(1, &got);
  EXPECT_EQ(got, kBlack);
  CIconPart eight(&f, FourCC("icl8"));
  eight.Index2ColourDepth(35, &got);
  EXPECT_EQ(got, red);
  // 300 lies past the 256 colours of an eight-bit table and must come back as black instead of
  // reading beyond the table.
  eight.Index2ColourDepth(300, &got);
  EXPECT_EQ(got, kBlack);
}

TEST_F(IconPartTest, TiesInAnyTableGoToTheLowerIndex) {
  const std::vector<RGBColor> table{{0, 0, 0}, {100, 100, 100}, {200, 200, 200}, {100, 100, 100}};
  const RGBColor between{150, 150, 150}, exact{100, 100, 100};
  // 150 is 50 away from both 100 and 200 in each channel, so entries 1, 2 and 3 tie and entry 1
  // wins. The exact colour stands at 1 and 3 and gives 1 as well.
  EXPECT_EQ(FindIndexInClut(table, &between), 1);
  EXPECT_EQ(FindIndexInClut(table, &exact), 1);
  // An empty table also gives 0, so the result is no proof that an entry exists.
  EXPECT_EQ(FindIndexInClut({}, &exact), 0);
}

TEST_F(IconPartTest, ColourImagesConvertToOneBitImagesAndMasks) {
  plat::IconFamily f = Blank();
  CIconPart source(&f, FourCC("icl8"));
  const RGBColor red{65535, 0, 0}, grey{52428, 52428, 52428};
  source.SetPixColour(Point{0, 0}, &red);
  source.SetPixColour(Point{0, 1}, &grey);
  source.SetPix(Point{0, 2}, 0);  // white
  // With false the new part shares the source's pixels and owns none of its own.
  CIconPart kept(source, false);
  CIconPart image(&f, FourCC("ICN#"));
  // The operator converts the right part into the left one by the left one's colour rule. Grey
  // therefore splits: its channels, 52428, are too light for black in the image, but it is not
  // pure white, so the mask below makes it opaque.
  image <= kept;
  EXPECT_EQ(image[(Point{0, 0})], 1);
  EXPECT_EQ(image[(Point{0, 1})], 0);
  EXPECT_EQ(image[(Point{0, 2})], 0);
  CIconPart mask(&f, kLargeMaskType);
  mask <= kept;
  EXPECT_EQ(mask[(Point{0, 0})], 1);
  EXPECT_EQ(mask[(Point{0, 1})], 1);
  EXPECT_EQ(mask[(Point{0, 2})], 0);
  // The image half is not touched by the mask's conversion.
  EXPECT_EQ(f.large1[0], 0x80);
}

TEST_F(IconPartTest, SmallImagesDoubleAndLargeOnesHalve) {
  plat::IconFamily f = Blank();
  CIconPart small(&f, FourCC("ics4"));
  // v * 16 is a multiple of 16, so each pixel's value is its column, 0 to 15, which just fits four
  // bits.
  for (short v = 0; v < 16; ++v)
    for (short h = 0; h < 16; ++h) small.SetPix(Point{v, h}, short((v * 16 + h) % 16));
  CIconPart source(small, false);
  CIconPart large(&f, FourCC("icl4"));
  // Each small pixel fills a block of two by two: large {5, 7} comes from small {2, 3}.
  large <= source;
  for (short v = 0; v < 32; ++v)
    for (short h = 0; h < 32; ++h)
      ASSERT_EQ(large[(Point{v, h})], source[(Point{short(v / 2), short(h / 2)})]) << v << ", " << h;
  // Back down: every second pixel of every second row.
  plat::IconFamily g = Blank();
  CIconPart down(&g, FourCC("ics4"));
  // Halving drops three pixels of each block, but doubling made the four alike, so the small image
  // returns byte for byte.
  down <= large;
  EXPECT_EQ(g.small4, f.small4);
}

TEST_F(IconPartTest, OverlaysClipToThePartAndFollowTheMask) {
  struct Case {
    short h, v;
    bool masked;
    int rowFrom, rowTo, colFrom, colTo;  // the rectangle written, inclusive
  };
  // The source is 16 by 16, so at h 8, v 11 it covers columns 8 to 23 and rows 11 to 26. At h -4,
  // v -2 its first four columns and two rows are cut off, which leaves columns 0 to 11 and rows 0
  // to 13. At h 32 it lies just past the right edge; the range from 1 to 0 is empty, so no pixel
  // counts as written.
  const Case cases[] = {
      {8, 11, false, 11, 26, 8, 23},
      {20, 20, false, 20, 31, 20, 31},
      {-4, -2, false, 0, 13, 0, 11},
      {32, 0, false, 1, 0, 1, 0},  // nothing
      {0, 0, true, 0, 7, 0, 15},   // the mask's top half only
  };
  for (const Case& c : cases) {
    plat::IconFamily f = Blank();
    // The source is 9 throughout and the destination 0, so a 9 in the destination marks a written
    // pixel.
    f.small8.assign(plat::kSmall8Size, 9);
    // "ics#" has two bytes a row: 32 bytes of image, then 32 of mask. Sixteen bytes from 32 on are
    // thus mask rows 0 to 7.
    for (std::size_t i = 0; i < 16; ++i) f.small1[32 + i] = 0xFF;  // mask rows 0 to 7
    CIconPart source(&f, FourCC("ics8"));
    CIconPart mask(&f, kSmallMaskType);
    CIconPart sourceKept(source, false);
    CIconPart dest(&f, FourCC("icl8"));
    // Without a mask the whole square is written, whatever the family's own mask says.
    dest.OverLay(sourceKept, c.h, c.v, c.masked ? &mask : nullptr);
    for (short v = 0; v < 32; ++v)
      for (short h = 0; h < 32; ++h) {
        const bool written = v >= c.rowFrom && v <= c.rowTo && h >= c.colFrom && h <= c.colTo;
        ASSERT_EQ(dest[(Point{v, h})], written ? 9 : 0) << c.h << "," << c.v << " at " << v << ", " << h;
      }
  }
}

TEST_F(IconPartTest, AnOwnedCopyLeavesTheFamilyAlone) {
  plat::IconFamily f = Blank();
  CIconPart part(&f, FourCC("ics8"));
  // With true the copy has pixels of its own, so its write stays out of the family; with false,
  // below, the write goes through to it.
  CIconPart copy(part, true);
  copy.SetPix(Point{0, 0}, 5);
  EXPECT_EQ(f.small8[0], 0);
  CIconPart shared(part, false);
  shared.SetPix(Point{0, 0}, 5);
  EXPECT_EQ(f.small8[0], 5);
}

TEST_F(IconPartDrawingTest, APartDrawsAloneAsAFullSquare) {
  plat::IconFamily f = Blank();
  // Image: the top-left pixel black; mask: the left column only.
  f.large1[0] = 0x80;
  // The mask starts at byte 128 with four bytes a row, and 0x80 is the leftmost pixel of its byte.
  for (int v = 0; v < 32; ++v) f.large1[std::size_t(128 + v * 4)] = 0x80;
  f.large8.assign(plat::kLarge8Size, 35);
  const plat::UInt32 black = 0x000000, white = 0xFFFFFF, red = 0xFF0000;
  struct Case {
    const char* type;
    plat::UInt32 topLeft, topRight, bottomLeft;
  };
  // The family's mask covers the left column alone, yet "icl8" is red at the top right too: a part
  // drawn alone is not clipped by the mask. The bottom left pixel separates image from mask, being
  // white in one and black in the other.
  const Case cases[] = {
      {"ICN#", black, white, white},  // the image, opaque everywhere
      {"bigM", black, white, black},  // the mask's shape in black
      {"icl8", red, red, red},
  };
  for (const Case& c : cases) {
    CIconPart part(&f, plat::FourCCFrom(c.type));
    const std::vector<plat::UInt32> px = Drawn([&](const Rect* r) { part.DrawPart(r, false); });
    // The pixels come row by row, 32 to a row, so 31 is the top right and 31 * 32 the bottom left.
    EXPECT_EQ(px[0], c.topLeft) << c.type;
    EXPECT_EQ(px[31], c.topRight) << c.type;
    EXPECT_EQ(px[31 * 32], c.bottomLeft) << c.type;
  }
  CIconPart none(&f, FourCC("ics4"));
  // The type is emptied after the part was made on it; drawing must cope with that and leave the
  // square white.
  f.small4.clear();
  const std::vector<plat::UInt32> px = Drawn([&](const Rect* r) { none.DrawPart(r, false); });
  EXPECT_EQ(px[0], white);
}

}  // namespace c_icon_part_test
}  // namespace recordstest
