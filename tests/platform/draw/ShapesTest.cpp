#include <functional>

#include "DrawFixture.h"

namespace shapes_test {

using namespace plat;
using drawtest::kBlack;
using drawtest::kWhite;

class Shapes : public drawtest::DrawTest {};

struct PixelCase {
  SInt16 h, v;
  UInt32 rgb;
};

TEST_F(Shapes, FramePaintInvertAndFillLandOnTheRightPixels) {
  struct Case {
    const char* name;
    std::function<void()> draw;
    std::vector<PixelCase> pixels;
  };
  const Case cases[] = {
      {"frame",
       [] {
         const Rect r{10, 10, 20, 30};
         FrameRect(&r);
       },
       {{10, 10, kBlack}, {29, 19, kBlack}, {20, 10, kBlack}, {11, 11, kWhite}, {30, 10, kWhite}, {10, 20, kWhite}}},
      {"thick frame",
       [] {
         PenSize(2, 3);
         const Rect r{10, 10, 20, 30};
         FrameRect(&r);
       },
       {{11, 12, kBlack}, {12, 13, kWhite}, {28, 17, kBlack}, {27, 16, kWhite}}},
      {"paint then invert across it",
       [] {
         const Rect a{10, 10, 20, 20}, b{10, 15, 20, 25};
         PaintRect(&a);
         InvertRect(&b);
       },
       {{12, 12, kBlack}, {17, 12, kWhite}, {22, 12, kBlack}, {26, 12, kWhite}}},
      {"fill with grey follows the screen's pixels",
       [] {
         SetOrigin(-3, -5);  // an odd shift must not move the tile
         const Rect r{-5, -3, 15, 17};
         FillRect(&r, &kGrayPattern);
       },
       {{0, 0, kBlack}, {1, 0, kWhite}, {0, 1, kWhite}, {1, 1, kBlack}, {8, 8, kBlack}}},
      {"oval",
       [] {
         const Rect r{0, 0, 8, 8};
         PaintOval(&r);
       },
       {{0, 0, kWhite}, {1, 0, kWhite}, {2, 0, kBlack}, {0, 3, kBlack}, {7, 7, kWhite}, {5, 7, kBlack}}},
      {"framed oval is hollow",
       [] {
         const Rect r{0, 0, 20, 20};
         FrameOval(&r);
       },
       {{10, 0, kBlack}, {0, 10, kBlack}, {10, 10, kWhite}, {0, 0, kWhite}}},
      {"round rect",
       [] {
         const Rect r{0, 0, 10, 10};
         PaintRoundRect(&r, 4, 4);
       },
       {{0, 0, kWhite}, {1, 0, kBlack}, {0, 1, kBlack}, {9, 9, kWhite}}},
      {"quarter arc clockwise from twelve",
       [] {
         const Rect r{0, 0, 20, 20};
         PaintArc(&r, 0, 90);
       },
       {{15, 5, kBlack}, {5, 5, kWhite}, {5, 15, kWhite}, {15, 15, kWhite}}},
      {"anticlockwise arc",
       [] {
         const Rect r{0, 0, 20, 20};
         PaintArc(&r, 0, -90);
       },
       {{15, 5, kWhite}, {5, 5, kBlack}}},
      {"diagonal line",
       [] {
         MoveTo(0, 0);
         LineTo(9, 9);
       },
       {{0, 0, kBlack}, {5, 5, kBlack}, {9, 9, kBlack}, {1, 0, kWhite}, {10, 10, kWhite}}},
      {"wide pen hangs right and below",
       [] {
         PenSize(3, 2);
         MoveTo(10, 10);
         LineTo(20, 10);
       },
       {{10, 10, kBlack}, {22, 11, kBlack}, {23, 10, kWhite}, {10, 12, kWhite}, {10, 9, kWhite}}},
      {"triangle",
       [] {
         PolyHandle p = NewPoly({{0, 0}, {0, 10}, {10, 0}});
         PaintPoly(p);
         KillPoly(p);
       },
       {{1, 1, kBlack}, {8, 8, kWhite}, {0, 8, kBlack}, {8, 0, kBlack}, {0, 9, kWhite}}},
      {"erase with the background colour",
       [] {
         const Rect r{0, 0, 10, 10};
         PaintRect(&r);
         const RGBColor red{0xFFFF, 0, 0};
         RGBBackColor(&red);
         const Rect inner{2, 2, 4, 4};
         EraseRect(&inner);
       },
       {{2, 2, 0xFF0000}, {1, 1, kBlack}}},
      {"paint in colour",
       [] {
         const RGBColor blue{0, 0, 0xFFFF};
         RGBForeColor(&blue);
         const Rect r{0, 0, 10, 10};
         PaintRect(&r);
       },
       {{5, 5, 0x0000FF}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    c.draw();
    for (const PixelCase& p : c.pixels) EXPECT_EQ(Px(p.h, p.v), p.rgb) << "at h " << p.h << ", v " << p.v;
    EXPECT_TRUE(TakeScreenChanged());
  }
}

TEST_F(Shapes, InvertingTwiceLeavesTheScreenAsItWas) {
  // Something to draw over: colour, text and shapes.
  const RGBColor teal{0x2000, 0x8000, 0x9000};
  RGBForeColor(&teal);
  const Rect band{30, 0, 90, 320};
  PaintRect(&band);
  const RGBColor black{};
  RGBForeColor(&black);
  MoveTo(20, 60);
  DrawText("Outline over text");
  const std::vector<UInt32> before = Screenful();

  struct Case {
    const char* name;
    std::function<void()> draw;
  };
  const Case cases[] = {
      {"grey region outline",
       [] {
         RgnHandle l = NewRgn(), leg = NewRgn();
         SetRectRgn(l, 10, 20, 200, 50);
         SetRectRgn(leg, 10, 20, 40, 150);
         UnionRgn(l, leg, l);
         PenMode(notPatXor);
         PenPat(&kGrayPattern);
         FrameRgn(l);
         DisposeRgn(l);
         DisposeRgn(leg);
       }},
      {"thick xor oval",
       [] {
         PenSize(3, 3);
         PenMode(patXor);
         const Rect r{25, 15, 120, 180};
         FrameOval(&r);
       }},
      {"xor lines that cross themselves",
       [] {
         PenMode(patXor);
         PenSize(2, 2);
         PolyHandle p = NewPoly({{20, 20}, {100, 200}, {20, 200}, {100, 20}, {20, 20}});
         FramePoly(p);
         KillPoly(p);
       }},
      {"inverted rectangle", [] {
         const Rect r{5, 5, 200, 300};
         InvertRect(&r);
       }},
      {"highlighted rectangle", [] {
         SetHiliteMode();
         const Rect r{5, 5, 200, 300};
         InvertRect(&r);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PenNormal();
    c.draw();
    EXPECT_NE(Screenful(), before);
    PenNormal();
    c.draw();
    EXPECT_EQ(Screenful(), before);
  }
}

TEST_F(Shapes, HighlightSwapsBackgroundAndHighlightColours) {
  const Rect r{0, 0, 10, 10};
  SetHiliteMode();
  InvertRect(&r);
  EXPECT_EQ(Px(5, 5), kHiliteColor);
  InvertRect(&r);  // the mode lasts one inversion
  EXPECT_EQ(Px(5, 5), kHiliteColor ^ 0xFFFFFF);
}

TEST_F(Shapes, VeilLightensDarkPixelsAndKeepsLightOnes) {
  const Rect black{0, 0, 10, 10}, mid{0, 10, 10, 20};
  PaintRect(&black);
  const RGBColor mixed{0x4000, 0xE000, 0x8000};
  RGBForeColor(&mixed);
  PaintRect(&mid);
  const RGBColor grey{0xC000, 0xC000, 0xC000};
  RGBForeColor(&grey);
  PenMode(patAddMax);
  const Rect all{0, 0, 10, 30};
  PaintRect(&all);
  EXPECT_EQ(Px(5, 5), 0xC0C0C0u);
  EXPECT_EQ(Px(15, 5), 0xC0E0C0u);
  EXPECT_EQ(Px(25, 5), kWhite);
}

TEST_F(Shapes, ClipVisibleRegionAndOriginAreRespected) {
  const Rect clip{10, 10, 20, 20};
  ClipRect(&clip);
  const Rect big{0, 0, 50, 50};
  PaintRect(&big);
  EXPECT_EQ(Px(15, 15), kBlack);
  EXPECT_EQ(Px(5, 5), kWhite);
  EXPECT_EQ(Px(25, 25), kWhite);

  // The origin moves local coordinates; the clip stays where it was in them.
  ClipRect(&kWideOpenRect);
  SetOrigin(100, 50);
  const Rect local{50, 100, 60, 110};
  PaintRect(&local);
  EXPECT_EQ(Px(0, 0), kBlack);
  EXPECT_EQ(Px(9, 9), kBlack);
  EXPECT_EQ(Px(10, 5), kWhite);
  Point p{55, 105};
  LocalToGlobal(&p);
  EXPECT_EQ(p, (Point{5, 5}));

  // The visible region moves with the origin and keeps drawing out.
  SetOrigin(0, 0);
  RgnHandle vis = NewRgn();
  SetRectRgn(vis, 200, 100, 300, 200);
  SetPortVisibleRegion(port, vis);
  const Rect across{90, 150, 110, 250};
  PaintRect(&across);
  EXPECT_EQ(Px(160, 95), kWhite);
  EXPECT_EQ(Px(210, 105), kBlack);
  DisposeRgn(vis);

  // Past the screen's edges nothing is written and nothing fails.
  RgnHandle whole = NewRgn();
  SetRectRgn(whole, -32768, -32768, 32767, 32767);
  SetPortVisibleRegion(port, whole);
  const Rect huge{-100, -100, 1000, 1000};
  PaintRect(&huge);
  EXPECT_EQ(Px(319, 239), kBlack);
  DisposeRgn(whole);
}

TEST_F(Shapes, NoPortNoDrawing) {
  SetPort(nullptr);
  const Rect r{0, 0, 10, 10};
  PaintRect(&r);
  MoveTo(0, 0);
  LineTo(10, 10);
  DrawText("nothing");
  EXPECT_EQ(Px(5, 5), kWhite);
  EXPECT_FALSE(TakeScreenChanged());
}

}  // namespace shapes_test
