/*
 * Checks text on a port: how names map to font families, how size and face change a measured
 * width, and where drawn glyphs put their ink. Widths are compared with one another and not with
 * fixed pixel counts, while drawing is judged by counting pixels that are not white or by
 * comparing copies of the whole screen. Font, size, face, mode and pen belong to the current port,
 * so a step works with whatever the earlier steps left set.
 */
#include "DrawFixture.h"
#include "platform/text/Utf8.h"

namespace fonts_test {

using namespace plat;
using drawtest::kWhite;

class Text : public drawtest::DrawTest {};

TEST_F(Text, ClassicNamesFindTheirFamilies) {
  struct Case {
    const char* name;
    bool found;
    SInt16 family;  // -1: any number of the dynamic range
  };
  const Case cases[] = {
      {"Geneva", true, kFontGeneva},     {"geneva", true, kFontGeneva},      {"Helvetica", true, kFontHelvetica},
      {"Times", true, kFontTimes},       {"Courier", true, kFontCourier},    {"Monaco", true, kFontMonaco},
      {"Lucida Grande", true, systemFont}, {"Chicago", true, -1},          {"Charcoal", true, -1},
      {"DejaVu Sans", true, -1},         {"No Such Face", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SInt16 family = 99;
    EXPECT_EQ(FindFontFamily(c.name, &family), c.found);
    if (!c.found) continue;
    if (c.family >= 0) {
      EXPECT_EQ(family, c.family);
    } else {
      EXPECT_GE(family, 1024);
    }
    // The number found must have a name that can be looked up again. The null pointer asks just
    // whether the name is known.
    EXPECT_TRUE(FindFontFamily(FontFamilyName(family), nullptr));
  }
  Str255 name;
  SetPString(name, "No Such Face");
  // GetFNum gives no result to test, so an unknown name must show as 0 written over the 99.
  SInt16 family = 99;
  GetFNum(name, &family);
  EXPECT_EQ(family, 0);
  GetFontName(applFont, name);
  EXPECT_EQ(PStringView(name), "Geneva");
  EXPECT_FALSE(InstalledFontFamilies().empty());
}

TEST_F(Text, FamiliesSizesAndFacesChangeTheMeasure) {
  TextFont(kFontCourier);
  TextSize(12);
  EXPECT_EQ(TextWidth("iiii"), TextWidth("MMMM"));  // a fixed-pitch family really is used
  TextFont(kFontHelvetica);
  const int narrow = TextWidth("iiii"), wide = TextWidth("MMMM");
  EXPECT_GT(narrow, 0);
  EXPECT_LT(narrow, wide);

  const int plain = TextWidth("Quotation");
  TextSize(24);
  EXPECT_GT(TextWidth("Quotation"), plain * 3 / 2);
  TextSize(12);
  TextFace(bold);
  EXPECT_GT(TextWidth("Quotation"), plain);
  TextFace(condense);
  // Nine letters have eight gaps, so condense takes 8 pixels off and extend adds 8.
  EXPECT_EQ(TextWidth("Quotation"), plain - 8);  // a pixel less between each two characters
  TextFace(extend);
  EXPECT_EQ(TextWidth("Quotation"), plain + 8);
  // Back to the plain face, since the widths below are compared with the plain one.
  TextFace(normal);

  Str255 p;
  SetPString(p, "Quotation");
  EXPECT_EQ(StringWidth(p), plain);
  const char buffer[] = "xxQuotationxx";
  EXPECT_EQ(TextWidth(buffer, 2, 9), plain);
  EXPECT_EQ(TextWidth(buffer, 2, 0), 0);
  EXPECT_GT(TextWidth("\xC3\xA9t\xC3\xA9"), 0);  // UTF-8
  // Both strings have two spaces and differ by the lone \xC3, a lead byte without its continuation
  // byte, so the extra width must come from something shown in its place.
  EXPECT_GT(TextWidth("bad \xC3 byte"), TextWidth("bad  byte"));  // shown, not dropped

  FontInfo info;
  GetFontInfo(&info);
  EXPECT_GT(info.ascent, 6);
  EXPECT_GT(info.descent, 0);
  EXPECT_GE(info.widMax, TextWidth("W"));
  EXPECT_GE(info.leading, 0);
  EXPECT_LE(info.ascent + info.descent, 20);
}

TEST_F(Text, DrawsInsideItsBoxAndMovesThePen) {
  TextFont(kFontGeneva);
  TextSize(14);
  FontInfo info;
  GetFontInfo(&info);
  const int width = TextWidth("Invoice 42");
  MoveTo(40, 100);
  DrawText("Invoice 42");
  Point pen;
  GetPen(&pen);
  EXPECT_EQ(pen, (Point{100, SInt16(40 + width)}));

  int inked = 0, outside = 0;
  for (int v = 60; v < 140; ++v)
    for (int h = 20; h < 40 + width + 20; ++h) {
      if (Px(h, v) == kWhite) continue;
      // The box reaches from the ascent above the baseline at row 100 to the descent below it, and
      // allows one pixel beyond the measured width on either side.
      const bool inBox = h >= 40 - 1 && h <= 40 + width && v >= 100 - info.ascent && v < 100 + info.descent;
      (inBox ? inked : outside)++;
    }
  EXPECT_GT(inked, 30);
  EXPECT_EQ(outside, 0);
  EXPECT_TRUE(TakeScreenChanged());
}

TEST_F(Text, ModesClipAndFaces) {
  // Px gives 0xBADBAD for a point off the screen, which would count as ink, so the rectangles must
  // stay within 320 by 240.
  auto inkIn = [](Rect r) {
    int n = 0;
    for (int v = r.top; v < r.bottom; ++v)
      for (int h = r.left; h < r.right; ++h) n += Px(h, v) != kWhite;
    return n;
  };
  const Rect clip{0, 0, 200, 60};
  ClipRect(&clip);
  MoveTo(40, 40);
  DrawText("Clipped here");
  EXPECT_GT(inkIn({20, 40, 50, 60}), 0);
  EXPECT_EQ(inkIn({20, 60, 50, 200}), 0);

  // Copy mode paints the background behind the glyphs; or mode does not.
  ClipRect(&kWideOpenRect);
  const Rect black{80, 0, 120, 320};
  PaintRect(&black);
  MoveTo(10, 100);
  DrawText("or");
  // Black text on the black band must leave all 400 pixels dark. Copy mode below leaves fewer than
  // 600, because its white background covers part of the band.
  EXPECT_EQ(inkIn({85, 10, 105, 30}), 20 * 20);
  TextMode(srcCopy);
  MoveTo(200, 100);
  DrawText("copy");
  EXPECT_LT(inkIn({85, 200, 105, 230}), 20 * 30);

  // Xor text twice leaves nothing.
  const std::vector<UInt32> before = Screenful();
  TextMode(srcXor);
  TextFace(outline | shadow);
  MoveTo(10, 150);
  DrawText("Twice");
  EXPECT_NE(Screenful(), before);
  // Xor cancels when it hits the same pixels again, and DrawText has moved the pen, so the pen
  // goes back to the same start.
  MoveTo(10, 150);
  DrawText("Twice");
  EXPECT_EQ(Screenful(), before);

  // Text too large for any image moves the pen and draws nothing.
  TextMode(srcOr);
  TextFace(normal);
  TextSize(30000);
  MoveTo(0, 100);
  DrawText("W");
  Point pen;
  GetPen(&pen);
  EXPECT_GT(pen.h, 0);
  EXPECT_EQ(Screenful(), before);
}

}  // namespace fonts_test
