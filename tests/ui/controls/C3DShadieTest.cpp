/*
 * Draws one bevel per table row on a window cleaned to white and reads single screen pixels back
 * to check it. A Case sets up the C3DShadie and the screen depth, and its probes name the pixels
 * to read and the colours expected there. The test body takes the same steps for each row, so a
 * new variant of the bevel needs only a new row.
 */
#include "ui/controls/C3DShadie.h"

#include <vector>

#include "tests/ui/UiFixture.h"
#include "ui/controls/PanelColours.h"

namespace uitest {
namespace c3_d_shadie_test {

// The bevel's rectangle in the window; its outermost pixels are columns 30
// and 89 and rows 20 and 59.
constexpr Rect kBevel{20, 30, 60, 90};

// Column first, then row, in window coordinates: the reverse of Rect, whose fields run top, left,
// bottom, right.
struct Probe {
  short h, v;
  plat::UInt32 colour;
};

struct Case {
  const char* what;
  bool raised;
  short depth;
  long flags;
  bool disjoint;
  short screenDepth;
  bool fill;
  std::vector<Probe> probes;
};

// L and W are both 0xFFFFFF, so it is the dark, black and panel probes that tell drawn pixels from
// the cleaned content.
constexpr plat::UInt32 L = kPanelLight, D = kPanelDark, W = kWhite, K = kBlack, F = kPanel;

// At depth 2 the left rings take columns 30 and 31, so 32 is already inside; the right rings take
// 89 and 88, the bottom ones rows 59 and 58.
const Case cases[] = {
    {"raised, two rings: light left and top, dark bottom and right, light where they meet",
     true, 2, kBorderBox, false, 32, false,
     {{30, 40, L}, {31, 40, L}, {32, 40, W}, {60, 20, L}, {60, 21, L}, {60, 22, W},
      {89, 40, D}, {88, 40, D}, {87, 40, W}, {60, 59, D}, {60, 58, D}, {60, 57, W},
      {30, 20, L}, {30, 59, L}, {89, 20, L}, {89, 59, D}, {29, 40, W}, {90, 40, W}}},
    {"sunken is the reverse", false, 2, kBorderBox, false, 32, false,
     {{30, 40, D}, {31, 40, D}, {60, 20, D}, {89, 40, L}, {88, 40, L}, {60, 59, L}, {30, 59, D}, {89, 59, L}}},
    {"one ring deep", true, 1, kBorderBox, false, 32, false, {{30, 40, L}, {31, 40, W}, {89, 40, D}, {88, 40, W}}},
    {"the fill lies inside the rings", true, 2, kBorderBox, false, 32, true,
     {{32, 40, F}, {87, 40, F}, {60, 22, F}, {60, 57, F}, {31, 40, L}, {88, 40, D}}},
    {"the bottom edge alone: one dark row a ring, nothing else", true, 2, kBorderBottom, false, 32, false,
     {{60, 59, D}, {60, 58, D}, {30, 59, D}, {89, 59, D}, {60, 57, W}, {30, 40, W}, {60, 20, W}, {89, 40, W}}},
    {"the bottom edge alone with the fill: the fill reaches the other sides", true, 2, kBorderBottom, false, 32, true,
     {{30, 40, F}, {60, 20, F}, {89, 40, F}, {60, 57, F}, {60, 58, D}}},
    {"rounded: the fill inset by the depth, the corners cut", true, 2, kBorderRounded, false, 32, true,
     {{60, 40, F}, {32, 40, F}, {30, 40, L}, {89, 40, D}, {60, 20, L}, {60, 59, D}, {30, 20, W}, {32, 22, W},
      {89, 59, W}}},
    {"disjoint: a black outline, then the rings a pixel further in", true, 2, kBorderBox, true, 32, false,
     {{30, 40, K}, {31, 40, L}, {32, 40, L}, {33, 40, W}, {89, 40, K}, {88, 40, D}, {87, 40, D}, {60, 20, K},
      {60, 59, K}, {60, 58, D}}},
    {"disjoint with the fill", true, 2, kBorderBox, true, 32, true, {{33, 40, F}, {86, 40, F}, {32, 40, L}}},
    {"a 4-bit screen still shades", true, 2, kBorderBox, false, 4, false, {{30, 40, L}, {89, 40, D}}},
    {"a 1-bit screen draws no bevel", true, 2, kBorderBox, false, 1, true,
     {{30, 40, W}, {31, 40, W}, {60, 40, W}, {89, 40, W}}},
    {"a 1-bit screen frames a disjoint bevel plainly", true, 2, kBorderBox, true, 1, true,
     {{30, 40, K}, {31, 40, W}, {60, 40, W}, {89, 40, K}, {60, 20, K}, {60, 59, K}, {88, 40, W}}},
};

class C3DShadieTest : public UiTest {};

TEST_F(C3DShadieTest, BevelsAndFillsByPixel) {
  CWindow* w = PlainWindow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Erases the bevel of the row before, whose pixels would otherwise answer this row's probes.
    Clean(w);
    ASSERT_EQ(plat::SetScreenDepth(c.screenDepth), plat::noErr);
    C3DShadie shade(&gPanelGrey, c.raised, c.depth, c.disjoint);
    shade.SetFlags(c.flags);
    if (c.flags == kBorderRounded) shade.SetRounded(8);
    // Makes the window the drawing target with its origin at 0, 0, so that kBevel and the probes
    // share coordinates.
    w->Prepare();
    plat::SetOrigin(0, 0);
    // No expected colour is blue, so a shade left behind as the foreground cannot pass for the
    // colour set here.
    const RGBColor blue{0, 0, 0xFFFF};
    plat::RGBForeColor(&blue);
    shade.DrawShade(&kBevel, c.fill);
    RGBColor fore;
    plat::GetForeColor(&fore);
    EXPECT_EQ(fore, blue) << "the foreground is put back";
    for (const Probe& p : c.probes) EXPECT_EQ(Px(w, p.h, p.v), p.colour) << "at " << p.h << ", " << p.v;
  }
  // The last row leaves the screen at 1 bit.
  plat::SetScreenDepth(32);
}

}  // namespace c3_d_shadie_test
}  // namespace uitest
