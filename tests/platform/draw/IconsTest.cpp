/*
 * Builds icon resources from plain byte patterns, plots them and reads single pixels back to see
 * which part was chosen, where it landed and how a transform changed it. Each part is filled so
 * that its colour or shape gives it away, and a red page shows what a mask leaves uncovered.
 * Outline regions and hit tests are checked against the pixels a real plot covers. Resources are
 * shared between tests, so the fixture empties them before and after each one, and table cases
 * start on a fresh port.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawFixture.h"
#include "platform/draw/Draw.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"

namespace icons_test {

using namespace plat;
using drawtest::kBlack;
using drawtest::kWhite;

std::string Hex(const std::vector<UInt8>& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  // The high four bits come first, so 225, which is 0xE1, becomes "E1".
  for (UInt8 b : bytes) s += {digits[b >> 4], digits[b & 15]};
  return s;
}

void AddBytes(const char* type, SInt16 id, const std::vector<UInt8>& bytes) {
  Resource r;
  r.type = FourCCFrom(type);
  r.id = id;
  // Resource data is handed over as text under the key "hex", so the bytes are turned into digits
  // first.
  r.data = {{"hex", Hex(bytes)}};
  AddResource(r);
}

// A 32×32 one-bit icon: left half black, right half white; mask: the top 16 rows only.
std::vector<UInt8> HalfIconWithTopMask() {
  std::vector<UInt8> b(kLarge1Size, 0);
  // A row is 4 bytes with the leftmost pixel in the highest bit, so filling bytes 0 and 1 blackens
  // pixels 0 to 15.
  for (int y = 0; y < 32; ++y) b[std::size_t(y * 4)] = b[std::size_t(y * 4 + 1)] = 0xFF;
  // The mask follows the icon's 32 rows of 4 bytes and so begins at byte 128.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 4; ++x) b[std::size_t(128 + y * 4 + x)] = 0xFF;
  return b;
}

class IconsTest : public drawtest::DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    ClearResources();
  }
  void TearDown() override {
    // Resources go before the base class disposes of the port and the screen, the reverse of the
    // order in SetUp.
    ClearResources();
    DrawTest::TearDown();
  }
};

TEST_F(IconsTest, SystemColourTablesFollowTheirFixedLayout) {
  struct Case {
    int depth, index;
    UInt32 rgb;
  };
  // Both tables run from white at index 0 to black at their last index. Entries 3, 35 and 225 are
  // the colours the plotting tests below rely on to recognise a part.
  const Case cases[] = {
      {4, 0, 0xFFFFFF}, {4, 3, 0xDD0806}, {4, 12, 0xC0C0C0}, {4, 15, 0x000000},
      {8, 0, 0xFFFFFF}, {8, 5, 0xFFFF00},  {8, 35, 0xFF0000}, {8, 215, 0xEE0000},
      {8, 225, 0x00EE00}, {8, 244, 0x000011}, {8, 245, 0xEEEEEE}, {8, 255, 0x000000},
  };
  for (const Case& c : cases) {
    const RGBColor got = c.depth == 4 ? SystemColor4(c.index) : SystemColor8(c.index);
    EXPECT_EQ(got, RGBColorOf(c.rgb)) << c.depth << "-bit index " << c.index;
  }
}

constexpr UInt32 kRed = 0xFF0000;

// A red page, so that what the mask leaves out shows.
void RedPage() {
  const RGBColor red = RGBColorOf(kRed), black{};
  RGBForeColor(&red);
  const Rect all = ScreenBounds();
  PaintRect(&all);
  // The foreground goes back to black so that the red does not stay set in the port for later
  // drawing.
  RGBForeColor(&black);
}

TEST_F(IconsTest, OneBitIconIsDrawnThroughItsMask) {
  AddBytes("ICN#", 200, HalfIconWithTopMask());
  RedPage();
  // The rectangle starts at 10 and is 32 wide, so the icon keeps its real size and Px(40, 11) is
  // its pixel 30 in row 1. Px(11, 40) falls in row 30, below the 16 rows of the mask.
  const Rect r{10, 10, 42, 42};
  ASSERT_EQ(PlotIconID(&r, kAlignNone, kTransformNone, 200), noErr);
  EXPECT_EQ(Px(11, 11), kBlack);   // left half, masked in
  EXPECT_EQ(Px(40, 11), kWhite);   // right half, masked in
  EXPECT_EQ(Px(11, 40), kRed);     // bottom rows are outside the mask
  EXPECT_EQ(Px(43, 11), kRed);     // nothing outside the rectangle
}

TEST_F(IconsTest, PlotsTheDeepestPartOfTheSizeTheRectangleAsks) {
  // Each part is one solid colour, so the colour tells which part was drawn.
  const std::vector<UInt8> mask32(kLarge1Size, 0xFF), mask16(kSmall1Size, 0xFF);
  // A byte of 0x33 holds two 4-bit pixels of index 3, which is 0xDD0806. At 8 bits a byte is one
  // pixel: index 35 is 0xFF0000 and index 225 is 0x00EE00.
  const std::vector<UInt8> large4(kLarge4Size, 0x33), large8(kLarge8Size, 35), small8(kSmall8Size, 225);
  struct Case {
    const char* what;
    bool withLarge4, withLarge8, withSmall8;
    Rect r;
    UInt32 expected;
  };
  const Case cases[] = {
      {"32: 8-bit over 4-bit", true, true, true, {10, 10, 42, 42}, 0xFF0000},
      {"32: 4-bit over one-bit", true, false, true, {10, 10, 42, 42}, 0xDD0806},
      {"32: one-bit icon of all set bits", false, false, true, {10, 10, 42, 42}, kBlack},
      {"16: small part", true, true, true, {10, 10, 26, 26}, 0x00EE00},
      {"16 without small parts: large scaled", true, true, false, {10, 10, 26, 26}, 0xFF0000},
      {"48: large scaled up", true, true, true, {10, 10, 58, 58}, 0xFF0000},
  };
  for (const Case& c : cases) {
    // Parts left from the case before would be found under the same id 300 and could win over the
    // ones meant here.
    ClearResources();
    Fresh();
    std::vector<UInt8> solid32 = mask32;  // icon bits and mask all set
    AddBytes("ICN#", 300, solid32);
    if (c.withLarge4) AddBytes("icl4", 300, large4);
    if (c.withLarge8) AddBytes("icl8", 300, large8);
    if (c.withSmall8) {
      AddBytes("ics#", 300, mask16);
      AddBytes("ics8", 300, small8);
    }
    ASSERT_EQ(PlotIconID(&c.r, kAlignNone, kTransformNone, 300), noErr) << c.what;
    // The first and last pixel inside show that the part fills the whole rectangle, also when
    // scaled. Right and bottom are exclusive, so for the 48-pixel case 57 is covered and 58 stays
    // white.
    EXPECT_EQ(Px(c.r.left, c.r.top), c.expected) << c.what;
    EXPECT_EQ(Px(c.r.right - 1, c.r.bottom - 1), c.expected) << c.what;
    EXPECT_EQ(Px(c.r.right, c.r.bottom), kWhite) << c.what;
  }
}

TEST_F(IconsTest, CentredAlignmentPlacesTheSquareInTheMiddle) {
  AddBytes("ICN#", 201, std::vector<UInt8>(kLarge1Size, 0xFF));
  const Rect r{10, 10, 42, 74};  // 64 wide, 32 high
  ASSERT_EQ(PlotIconID(&r, kAlignAbsoluteCenter, kTransformNone, 201), noErr);
  // The 32-pixel square leaves 64 - 32 = 32 pixels over, 16 on each side, so it covers 26 to 57.
  // Without alignment it stays at the left edge, covers 10 to 41 and is not stretched.
  EXPECT_EQ(Px(25, 20), kWhite);
  EXPECT_EQ(Px(26, 20), kBlack);
  EXPECT_EQ(Px(57, 20), kBlack);
  EXPECT_EQ(Px(58, 20), kWhite);
  Fresh();
  ASSERT_EQ(PlotIconID(&r, kAlignNone, kTransformNone, 201), noErr);
  EXPECT_EQ(Px(10, 20), kBlack);
  EXPECT_EQ(Px(42, 20), kWhite);
}

TEST_F(IconsTest, TransformsDarkenDimAndTint) {
  AddBytes("ICN#", 202, HalfIconWithTopMask());
  SetIconLabelColor(2, RGBColorOf(0xFF0000));
  struct Case {
    const char* what;
    SInt16 transform;
    UInt32 black, white;
  };
  // Selecting darkens each channel, 0xFF to 0x9F, and leaves black alone; disabling lifts black to
  // 0x7F and leaves white alone. A label puts its colour in place of white. Its number sits in the
  // bits above the shift, so it can be combined with selected, and red then becomes 0x9F0000.
  const Case cases[] = {
      {"none", kTransformNone, kBlack, kWhite},
      {"selected", kTransformSelected, kBlack, 0x9F9F9F},
      {"disabled", kTransformDisabled, 0x7F7F7F, 0xFFFFFF},
      {"label 2", SInt16(2 << kTransformLabelShift), kBlack, 0xFF0000},
      {"label 2 selected", SInt16(kTransformSelected | 2 << kTransformLabelShift), kBlack, 0x9F0000},
  };
  for (const Case& c : cases) {
    Fresh();
    const Rect r{10, 10, 42, 42};
    ASSERT_EQ(PlotIconID(&r, kAlignNone, c.transform, 202), noErr);
    EXPECT_EQ(Px(11, 11), c.black) << c.what;
    EXPECT_EQ(Px(40, 11), c.white) << c.what;
  }
}

TEST_F(IconsTest, SmallIconListsPlotByIndex) {
  std::vector<UInt8> list(2 * kSICNSize, 0);
  // The icons lie one after another, so icon 1 begins kSICNSize bytes in. Indexes start at 0, and
  // with two icons the index 2 is already past the end and answers like a missing resource.
  list[kSICNSize] = 0x80;  // icon 1: its top-left pixel only
  AddBytes("SICN", 400, list);
  RedPage();
  const Rect r{10, 10, 26, 26};
  ASSERT_EQ(PlotSICN(&r, kAlignNone, kTransformNone, 400, 1), noErr);
  EXPECT_EQ(Px(10, 10), kBlack);
  EXPECT_EQ(Px(11, 10), kRed);  // clear bits leave the page
  EXPECT_EQ(PlotSICN(&r, kAlignNone, kTransformNone, 400, 2), resNotFound);
  EXPECT_EQ(PlotSICN(&r, kAlignNone, kTransformNone, 401, 0), resNotFound);
}

TEST_F(IconsTest, MissingAndDamagedFamiliesDrawNothing) {
  // A 32 by 32 part at 8 bits needs 1024 bytes. With its one part ignored the family has nothing
  // to plot, which gives the same error as an id that does not exist.
  AddBytes("icl8", 203, std::vector<UInt8>(100, 35));  // too short: ignored
  const Rect r{10, 10, 42, 42};
  EXPECT_EQ(PlotIconID(&r, kAlignNone, kTransformNone, 203), resNotFound);
  EXPECT_EQ(PlotIconID(&r, kAlignNone, kTransformNone, 999), resNotFound);
  // Top equals bottom and left equals right. The rectangle is refused although the family itself
  // can be plotted, as the last lines show.
  const Rect empty{10, 10, 10, 10};
  IconFamily f;
  f.large1.assign(kLarge1Size, 0xFF);
  EXPECT_EQ(PlotIconFamily(&empty, kAlignNone, kTransformNone, f), paramErr);
  EXPECT_EQ(Px(11, 11), kWhite);
  // A family held in memory plots without any resource.
  EXPECT_EQ(PlotIconFamily(&r, kAlignNone, kTransformNone, f), noErr);
  EXPECT_EQ(Px(11, 11), kBlack);
}

// The outline of a plot is exactly what the plot covers: checked pixel by
// pixel against a plot onto a red page, for each size the part is scaled to.
TEST_F(IconsTest, OutlineIsTheMaskOfThePartPlotted) {
  AddBytes("ICN#", 210, HalfIconWithTopMask());
  struct Case {
    const char* what;
    Rect r;
    SInt16 align;
    Rect bounds;
  };
  // The mask covers the upper half, so the bounds have half the height of the square: 16 rows at
  // real size, 8 when halved, 24 when scaled to 48. The centred square starts at 10 + 16 = 26.
  const Case cases[] = {
      {"32 at real size", {10, 10, 42, 42}, kAlignNone, {10, 10, 26, 42}},
      {"16: the large part halved", {10, 10, 26, 26}, kAlignNone, {10, 10, 18, 26}},
      {"48: scaled up", {10, 10, 58, 58}, kAlignNone, {10, 10, 34, 58}},
      {"centred in a wide rectangle", {10, 10, 42, 74}, kAlignAbsoluteCenter, {10, 26, 26, 58}},
  };
  for (const Case& c : cases) {
    Fresh();
    RedPage();
    Region rgn;
    ASSERT_EQ(IconIDToRgn(&rgn, &c.r, c.align, 210), noErr) << c.what;
    EXPECT_EQ(GetRegionBounds(&rgn), c.bounds) << c.what;
    ASSERT_EQ(PlotIconID(&c.r, c.align, kTransformNone, 210), noErr) << c.what;
    for (SInt16 v = 0; v < 80; ++v)
      for (SInt16 h = 0; h < 80; ++h) {
        const bool inside = PtInRgn(Point{v, h}, &rgn);
        // The icon itself has just black and white pixels, so a pixel that is no longer red was
        // covered by the plot. Region, pixels and hit test must agree at each point, edges
        // included.
        ASSERT_EQ(inside, Px(h, v) != kRed) << c.what << " at " << h << ", " << v;
        ASSERT_EQ(PtInIconID(Point{v, h}, &c.r, c.align, 210), inside) << c.what;
      }
  }
}

TEST_F(IconsTest, OutlineOfAPartWithoutMaskIsItsSquare) {
  IconFamily f;
  // An 8-bit part carries no mask of its own, and without large1 there is none to borrow, so the
  // whole square counts as covered.
  f.large8.assign(kLarge8Size, 35);
  // A small one-bit part has 16 rows of 2 bytes, so its mask begins at byte 32.
  f.small1.assign(kSmall1Size, 0);  // a small mask that hides everything
  f.small1[32] = 0x80;              // but its top-left pixel
  const Rect large{0, 0, 32, 32}, small{0, 0, 16, 16};
  Region rgn;
  ASSERT_EQ(IconFamilyToRgn(&rgn, &large, kAlignNone, f), noErr);
  EXPECT_EQ(GetRegionBounds(&rgn), large);
  EXPECT_TRUE(IsRegionRectangular(&rgn));
  // The 16-pixel rectangle takes the small part, whose mask is one pixel.
  ASSERT_EQ(IconFamilyToRgn(&rgn, &small, kAlignNone, f), noErr);
  EXPECT_EQ(GetRegionBounds(&rgn), (Rect{0, 0, 1, 1}));
  EXPECT_TRUE(PtInIconFamily(Point{0, 0}, &small, kAlignNone, f));
  EXPECT_FALSE(PtInIconFamily(Point{5, 5}, &small, kAlignNone, f));
  EXPECT_TRUE(PtInIconFamily(Point{5, 5}, &large, kAlignNone, f));
}

TEST_F(IconsTest, OutlinesAnswerAsPlottingDoes) {
  IconFamily f;
  f.large1.assign(kLarge1Size, 0xFF);
  const Rect r{0, 0, 32, 32}, empty{5, 5, 5, 5};
  // The region starts out filled, and is filled again before later calls, so that finding it empty
  // proves the failed call emptied it.
  Region rgn(r);
  EXPECT_EQ(IconFamilyToRgn(&rgn, &empty, kAlignNone, f), paramErr);
  EXPECT_TRUE(EmptyRgn(&rgn));
  EXPECT_FALSE(PtInIconFamily(Point{5, 5}, &empty, kAlignNone, f));
  rgn = Region(r);
  EXPECT_EQ(IconFamilyToRgn(&rgn, &r, kAlignNone, IconFamily{}), resNotFound);
  EXPECT_TRUE(EmptyRgn(&rgn));
  AddBytes("icl8", 211, std::vector<UInt8>(100, 35));  // the wrong length: absent
  rgn = Region(r);
  EXPECT_EQ(IconIDToRgn(&rgn, &r, kAlignNone, 211), resNotFound);
  EXPECT_TRUE(EmptyRgn(&rgn));
  EXPECT_EQ(IconIDToRgn(&rgn, &r, kAlignNone, 999), resNotFound);
  EXPECT_FALSE(PtInIconID(Point{5, 5}, &r, kAlignNone, 999));
}

TEST_F(IconsTest, APartIsReachedByItsType) {
  IconFamily f;
  const char* types[] = {"ICN#", "icl4", "icl8", "ics#", "ics4", "ics8"};
  UInt8 n = 1;
  // Part returns a pointer to the family's own vector, so writing through it changes the family.
  // The numbers 1 to 6 follow the order of the types, which shows that no two types reach the same
  // part.
  for (const char* t : types) f.Part(FourCCFrom(t))->assign(1, n++);
  EXPECT_EQ(f.large1, (std::vector<UInt8>{1}));
  EXPECT_EQ(f.large4, (std::vector<UInt8>{2}));
  EXPECT_EQ(f.large8, (std::vector<UInt8>{3}));
  EXPECT_EQ(f.small1, (std::vector<UInt8>{4}));
  EXPECT_EQ(f.small4, (std::vector<UInt8>{5}));
  EXPECT_EQ(f.small8, (std::vector<UInt8>{6}));
  // An unknown type gives null, so a caller must check before using the pointer unless the type is
  // one of the six above.
  EXPECT_EQ(f.Part(FourCCFrom("PICT")), nullptr);
  f.Part(FourCCFrom("icl8"))->clear();
  EXPECT_TRUE(f.large8.empty());
}

}  // namespace icons_test
