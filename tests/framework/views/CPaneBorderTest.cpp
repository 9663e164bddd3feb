/*
 * Checks pane borders from three sides: the rectangle they cover, how they are read from a
 * resource, and the pixels they leave in a window. Resource tests write a record as hex words
 * through the fixture, let a border read it back by id and compare the getters; drawing tests
 * paint straight into the fixture's window and sample single pixels. The records live in the
 * platform's shared resource table, so what a test adds has to be removed before the next one.
 * Rectangles are given as top, left, bottom, right.
 */
#include <cstdio>

#include "ViewFixture.h"
#include "framework/core/Failures.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"

namespace c_pane_border_test {

using namespace viewtest;

class Borders : public ViewTest {
 protected:
  // Resources outlive the test object, so both test ids are cleared here whether or not the test
  // added them; a leftover pattern would make the missing-pattern case succeed.
  void TearDown() override {
    plat::RemoveResource(kPaneBorderType, kID);
    plat::RemoveResource(plat::FourCC("PAT "), kPatternID);
    ViewTest::TearDown();
  }
  static constexpr short kID = 30001;
  static constexpr short kPatternID = 30002;

  // The fields stand in the order AddBorder writes them, vertical before horizontal. The defaults
  // describe a record without a shadow, since both shadow sizes are zero.
  struct Stored {
    long flags = 0;
    short penV = 1, penH = 1, startV = 2, startH = 2, sizeV = 0, sizeH = 0, roundV = 16, roundH = 16, pattern = 0;
    short margin[4] = {0, 0, 0, 0};
  };
  // Builds the record from 15 words, 30 bytes in all, then drops `cut` bytes from the end; a cut
  // of 1 leaves the last margin incomplete. Loops call this again with the same id and rely on the
  // newest record being the one that is read.
  static void AddBorder(const Stored& s, int cut = 0) {
    std::string hex;
    auto word = [&hex](long n) {
      char b[8];
      // The mask keeps a negative value to four digits: -1 becomes FFFF. Eight digits would be
      // truncated by the buffer and misplace the fields after it.
      std::snprintf(b, sizeof b, "%04X", unsigned(n) & 0xFFFF);
      hex += b;
    };
    // The long goes out high word first, matching the order of the digits within each word.
    word(s.flags >> 16);
    word(s.flags);
    for (short n : {s.penV, s.penH, s.startV, s.startH, s.sizeV, s.sizeH, s.roundV, s.roundH, s.pattern}) word(n);
    for (short n : s.margin) word(n);
    hex.resize(hex.size() - std::size_t(cut) * 2);
    plat::AddResource({kPaneBorderType, kID, "", nlohmann::json{{"hex", hex}}});
  }
};

// A side without a line keeps the frame's edge: with top and right set and a pen 3 wide and 2
// high, 10, 10, 50, 100 becomes 8, 10, 50, 103. Margin and pen add up, so a margin of 2 and a pen
// of 1 move each edge by 3. The shadow's size extends the bottom and right, while its start offset
// of 2 does not count.
TEST(PaneBorder, BorderRectGrowsByMarginPenAndShadow) {
  struct Case {
    long flags;
    short penH, penV;
    Rect margin;
    short shadowH, shadowV;
    Rect expected;
  };
  const Case cases[] = {
      {kBorderBox, 1, 1, {}, 0, 0, {9, 9, 51, 101}},
      {kBorderTop | kBorderRight, 3, 2, {}, 0, 0, {8, 10, 50, 103}},
      {kBorderLeft | kBorderBottom, 1, 1, {}, 0, 0, {10, 9, 51, 100}},
      {kBorderBox, 1, 1, {-2, -2, 2, 2}, 0, 0, {7, 7, 53, 103}},
      {kBorderBox, 1, 1, {}, 3, 4, {9, 9, 55, 104}},
      {kBorderOval, 2, 2, {}, 0, 0, {8, 8, 52, 102}},
      {kBorderRounded, 1, 2, {}, 0, 0, {8, 9, 52, 101}},
  };
  for (const Case& c : cases) {
    CPaneBorder b(c.flags);
    b.SetPenSize(c.penH, c.penV);
    Rect m = c.margin;
    b.SetMargin(&m);
    // SetShadow turns the border into a box even when a size is zero, so it is skipped where the
    // case's own flags must survive.
    if (c.shadowH) b.SetShadow(2, 2, c.shadowH, c.shadowV);
    Rect r{10, 10, 50, 100};
    b.CalcBorderRect(&r);
    EXPECT_EQ(r, c.expected) << "flags " << c.flags;
  }
}

// Setting a shadow or rounding also replaces the flags. Switching from the box to separate sides
// discards the shadow for good: going back to the box does not bring it back.
TEST(PaneBorder, ShadowAndRoundingSetTheKindOfBorder) {
  CPaneBorder b(kBorderTop);
  b.SetShadow(2, 2, 0, 3);
  EXPECT_EQ(b.GetBorderFlags(), kBorderBox);
  EXPECT_FALSE(b.HasShadow()) << "a zero size gives no shadow";
  b.SetShadow(2, 2, 3, 3);
  EXPECT_TRUE(b.HasShadow());
  b.SetBorderFlags(kBorderBox);
  EXPECT_TRUE(b.HasShadow());
  b.SetBorderFlags(kBorderTop | kBorderBottom);
  EXPECT_FALSE(b.HasShadow());
  b.SetBorderFlags(kBorderBox);
  EXPECT_FALSE(b.HasShadow());
  b.SetRounding(12, 8);
  EXPECT_EQ(b.GetBorderFlags(), kBorderRounded);
  short h = 0, v = 0;
  b.GetRounding(&h, &v);
  EXPECT_EQ(h, 12);
  EXPECT_EQ(v, 8);
}

// The two pen sizes differ so that a swapped read shows up: height 2 is stored before width 3, yet
// GetPenSize hands out h first. The margin words fill the rectangle as top, left, bottom, right.
TEST_F(Borders, AResourceBorderReadsEveryField) {
  const plat::Pattern stripes{{0xF0, 0x0F, 0xF0, 0x0F, 0xF0, 0x0F, 0xF0, 0x0F}};
  plat::AddResource({plat::FourCC("PAT "), kPatternID, "", nlohmann::json{{"hex", "F00FF00FF00FF00F"}}});
  Stored s;
  s.flags = kBorderLeft | kBorderTop;
  s.penV = 2;
  s.penH = 3;
  s.pattern = kPatternID;
  s.margin[0] = -1;
  s.margin[1] = -2;
  s.margin[2] = 3;
  s.margin[3] = 4;
  AddBorder(s);
  CPaneBorder b;
  b.IResPaneBorder(kID);
  EXPECT_EQ(b.GetBorderFlags(), kBorderLeft | kBorderTop);
  short h = 0, v = 0;
  b.GetPenSize(&h, &v);
  EXPECT_EQ(h, 3);
  EXPECT_EQ(v, 2);
  plat::Pattern pat;
  b.GetPattern(&pat);
  EXPECT_EQ(pat, stripes);
  Rect m;
  b.GetMargin(&m);
  EXPECT_EQ(m, (Rect{-1, -2, 3, 4}));
}

// Both shadow sizes must be non-zero for a stored shadow to count. With 2 by 3 the rounded record
// reads back as a box; with 0 by 3 the shadow is dropped and the rounded flag stays.
TEST_F(Borders, AStoredShadowOverridesRoundingButARoundedBoxWithoutOneStaysRounded) {
  struct Case {
    short sizeV, sizeH;
    long flags;
    bool shadow;
  };
  const Case cases[] = {{2, 3, kBorderBox, true}, {0, 3, kBorderRounded, false}, {0, 0, kBorderRounded, false}};
  for (const Case& c : cases) {
    Stored s;
    s.flags = kBorderRounded;
    s.sizeV = c.sizeV;
    s.sizeH = c.sizeH;
    s.roundV = 8;
    s.roundH = 12;
    AddBorder(s);
    CPaneBorder b;
    b.IResPaneBorder(kID);
    EXPECT_EQ(b.GetBorderFlags(), c.flags) << c.sizeV << "x" << c.sizeH;
    EXPECT_EQ(b.HasShadow(), c.shadow);
    short sh = 0, sv = 0, zh = 0, zv = 0;
    b.GetShadow(&sh, &sv, &zh, &zv);
    if (c.shadow) {
      EXPECT_EQ(zh, c.sizeH);
      EXPECT_EQ(zv, c.sizeV);
    }
  }
}

// The record with the missing pattern is otherwise complete, with box flags and a pen of 1 by 1.
// Finding the old flags and a pen 3 wide afterwards shows that nothing is taken over until the
// whole read has succeeded. The pane must likewise still hold the very same border object after
// SetResBorder throws.
TEST_F(Borders, AMissingOrDamagedResourceFailsAndTheBorderKeepsWhatItHad) {
  auto* p = new Probe(win, "P", 40, 30, 10, 10, nullptr);
  auto* original = new CPaneBorder(kBorderTop | kBorderRight);
  original->SetPenSize(3, 2);
  p->SetBorder(original);

  Stored withPattern;
  withPattern.flags = kBorderBox;
  withPattern.pattern = kPatternID;  // there is no such pattern
  struct Case {
    const char* what;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"no border resource", [] { plat::RemoveResource(kPaneBorderType, kID); }},
      {"a cut-short border", [] { AddBorder(Stored{kBorderBox}, 1); }},
      {"a missing pattern", [&withPattern] { AddBorder(withPattern); }},
  };
  for (const Case& c : cases) {
    c.arrange();
    CPaneBorder b(kBorderTop | kBorderRight);
    b.SetPenSize(3, 2);
    try {
      b.IResPaneBorder(kID);
      ADD_FAILURE() << c.what << " was accepted";
    } catch (const CException& e) {
      EXPECT_EQ(e.Code(), kFailResNotFound) << c.what;
    }
    EXPECT_EQ(b.GetBorderFlags(), kBorderTop | kBorderRight) << c.what;
    short h = 0, v = 0;
    b.GetPenSize(&h, &v);
    EXPECT_EQ(h, 3) << c.what;

    EXPECT_THROW(p->SetResBorder(kID), CException) << c.what;
    EXPECT_EQ(p->GetBorder(), original) << c.what;
  }

  // A negative pattern id that is missing gives black without a failure.
  withPattern.pattern = -kPatternID;
  // -30002 is stored as the word 8ACE and has to be read as a signed number to count as negative.
  AddBorder(withPattern);
  p->SetResBorder(kID);
  plat::Pattern pat;
  p->GetBorder()->GetPattern(&pat);
  EXPECT_EQ(pat, plat::kBlackPattern);
}

// A one-pixel pen around this frame covers rows 9 and 50 and columns 9 and 100. The white samples
// guard against drawing inside the frame, beyond the ring or on a side that was not asked for.
TEST_F(Borders, BordersDrawAroundTheFrame) {
  struct Case {
    long flags;
    bool red;
    std::vector<std::pair<Point, plat::UInt32>> pixels;  // window points (v, h)
  };
  const plat::UInt32 kRed = 0xFF0000;
  const Case cases[] = {
      {kBorderBox, false,
       {{{9, 9}, kBlack}, {{9, 100}, kBlack}, {{50, 100}, kBlack}, {{30, 9}, kBlack}, {{10, 10}, kWhite},
        {{8, 8}, kWhite}, {{51, 101}, kWhite}}},
      {kBorderBox, true, {{{9, 50}, kRed}, {{50, 50}, kRed}}},
      {kBorderTop | kBorderRight, false,
       {{{9, 50}, kBlack}, {{30, 100}, kBlack}, {{30, 9}, kWhite}, {{50, 50}, kWhite}}},
      {kBorderBottom, false, {{{50, 10}, kBlack}, {{50, 99}, kBlack}, {{9, 50}, kWhite}}},
  };
  for (const Case& c : cases) {
    // Lines left from an earlier case would make the white samples fail.
    win->Clean();
    CPaneBorder b(c.flags);
    if (c.red) b.SetBorderColour(0xFFFF, 0, 0);
    Rect frame{10, 10, 50, 100};
    b.DrawBorder(&frame);
    // Points hold v first, while Px takes h first.
    for (const auto& [pt, colour] : c.pixels)
      EXPECT_EQ(win->Px(pt.h, pt.v), colour) << "flags " << c.flags << " at " << pt.v << "," << pt.h;
  }
}

// The box ends at row 50 and column 100, so the shadow fills rows 51 to 53 beneath it and columns
// 101 and 102 beside it.
TEST_F(Borders, ADropShadowHangsBelowAndRightPastItsStart) {
  CPaneBorder b;
  b.SetShadow(4, 6, 2, 3);  // starts 4 across and 6 down, 2 wide and 3 deep
  Rect frame{10, 10, 50, 100};
  b.DrawBorder(&frame);
  // The box is (9, 9, 51, 101); the shadow lies outside it.
  EXPECT_EQ(win->Px(9, 9), kBlack);
  EXPECT_EQ(win->Px(100, 50), kBlack);
  EXPECT_EQ(win->Px(50, 53), kBlack);   // under the box
  // Column 12 is 3 from the box's left edge at 9, short of the start of 4.
  EXPECT_EQ(win->Px(12, 52), kWhite);   // before the shadow starts
  EXPECT_EQ(win->Px(102, 20), kBlack);  // right of the box
  // Row 14 is 5 below the box's top at 9, short of the start of 6.
  EXPECT_EQ(win->Px(102, 14), kWhite);
}

TEST_F(Borders, TheShippedBordersAllRead) {
  ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/borders.json"), plat::noErr);
  struct Case {
    short id;
    long flags;
    bool shadow;
  };
  const Case cases[] = {{128, kBorderBox, false},
                        {129, kBorderBox, true},
                        {130, kBorderRounded, false},
                        {131, kBorderBottom, false},
                        {132, kBorderBox, false}};
  for (const Case& c : cases) {
    CPaneBorder b;
    b.IResPaneBorder(c.id);
    EXPECT_EQ(b.GetBorderFlags(), c.flags) << c.id;
    EXPECT_EQ(b.HasShadow(), c.shadow) << c.id;
  }
  CPaneBorder grey;
  grey.IResPaneBorder(132);
  plat::Pattern pat;
  grey.GetPattern(&pat);
  EXPECT_EQ(pat, plat::kGrayPattern);
  // TearDown knows just the two test ids, so the borders and the pattern that came with the file
  // are removed here. The checks above use EXPECT, so a mismatch still lets this run.
  for (const Case& c : cases) plat::RemoveResource(kPaneBorderType, c.id);
  plat::RemoveResource(plat::FourCC("PAT "), 128);
}

}  // namespace c_pane_border_test
