#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/draw/Region.h"

namespace region_test {

using namespace plat;

struct RgnDeleter {
  void operator()(Region* r) const { DisposeRgn(r); }
};
using Rgn = std::unique_ptr<Region, RgnDeleter>;

Rgn Make(std::initializer_list<Rect> rects) {
  Rgn out(NewRgn());
  Rgn one(NewRgn());
  for (const Rect& r : rects) {
    RectRgn(one.get(), &r);
    UnionRgn(out.get(), one.get(), out.get());
  }
  return out;
}

long Area(RgnHandle rgn) {
  long area = 0;
  for (int i = 0, n = cairo_region_num_rectangles(rgn->get()); i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(rgn->get(), i, &r);
    area += long(r.width) * r.height;
  }
  return area;
}

// Each row's [left, right) span of a region made of one span a row.
std::vector<std::pair<int, int>> Rows(RgnHandle rgn) {
  const Rect b = GetRegionBounds(rgn);
  std::vector<std::pair<int, int>> rows;
  for (int v = b.top; v < b.bottom; ++v) {
    int left = b.right, right = b.left;
    for (int h = b.left; h < b.right; ++h)
      if (PtInRgn(Point{SInt16(v), SInt16(h)}, rgn)) {
        left = std::min(left, h);
        right = std::max(right, h + 1);
      }
    rows.emplace_back(left - b.left, right - b.left);
  }
  return rows;
}

TEST(Region, AlgebraOfTwoSquares) {
  using Op = void (*)(RgnHandle, RgnHandle, RgnHandle);
  struct Case {
    const char* name;
    Op op;
    Rect a, b;
    Rect bounds;
    long area;
    bool rectangular;
    Point inside, outside;
  };
  const Rect sq{0, 0, 10, 10}, overlap{5, 5, 15, 15}, apart{20, 20, 30, 30}, within{2, 2, 4, 4};
  const Case cases[] = {
      {"union overlapping", UnionRgn, sq, overlap, {0, 0, 15, 15}, 175, false, {12, 12}, {12, 2}},
      {"union apart", UnionRgn, sq, apart, {0, 0, 30, 30}, 200, false, {25, 25}, {15, 15}},
      {"sect overlapping", SectRgn, sq, overlap, {5, 5, 10, 10}, 25, true, {7, 7}, {2, 2}},
      {"sect apart", SectRgn, sq, apart, {0, 0, 0, 0}, 0, false, {0, 0}, {5, 5}},
      {"diff overlapping", DiffRgn, sq, overlap, {0, 0, 10, 10}, 75, false, {2, 9}, {7, 7}},
      {"diff hole", DiffRgn, sq, within, {0, 0, 10, 10}, 96, false, {9, 9}, {3, 3}},
      {"diff all", DiffRgn, within, sq, {0, 0, 0, 0}, 0, false, {0, 0}, {3, 3}},
      {"xor overlapping", XorRgn, sq, overlap, {0, 0, 15, 15}, 150, false, {12, 12}, {7, 7}},
      {"xor same", XorRgn, sq, sq, {0, 0, 0, 0}, 0, false, {0, 0}, {5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rgn a = Make({c.a}), b = Make({c.b}), out(NewRgn());
    c.op(a.get(), b.get(), out.get());
    EXPECT_EQ(GetRegionBounds(out.get()), c.bounds);
    EXPECT_EQ(Area(out.get()), c.area);
    EXPECT_EQ(IsRegionRectangular(out.get()), c.rectangular);
    EXPECT_EQ(EmptyRgn(out.get()), c.area == 0);
    if (c.area) {
      EXPECT_TRUE(PtInRgn(c.inside, out.get()));
    }
    EXPECT_FALSE(PtInRgn(c.outside, out.get()));
    // The destination may be one of the sources.
    c.op(a.get(), b.get(), a.get());
    EXPECT_TRUE(EqualRgn(a.get(), out.get()));
  }
}

TEST(Region, OffsetAndInsetMoveShrinkAndGrow) {
  struct Case {
    const char* name;
    std::function<void(RgnHandle)> change;
    Rect bounds;
    long area;
  };
  // An L: a 10 × 4 bar with a 4 × 10 leg below its left end.
  const Case cases[] = {
      {"offset", [](RgnHandle r) { OffsetRgn(r, 5, -2); }, {-2, 5, 12, 15}, 80},
      {"shrink by 1", [](RgnHandle r) { InsetRgn(r, 1, 1); }, {1, 1, 13, 9}, 2 * 8 + 2 * 10},
      {"shrink away", [](RgnHandle r) { InsetRgn(r, 2, 2); }, {0, 0, 0, 0}, 0},
      {"shrink across only", [](RgnHandle r) { InsetRgn(r, 0, 1); }, {1, 0, 13, 10}, 2 * 6 + 12 * 4},
      {"grow", [](RgnHandle r) { InsetRgn(r, -1, -2); }, {-2, -1, 16, 11}, 12 * 8 + 6 * 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rgn l = Make({Rect{0, 0, 4, 10}, Rect{4, 0, 14, 4}});
    ASSERT_EQ(Area(l.get()), 80);
    c.change(l.get());
    EXPECT_EQ(GetRegionBounds(l.get()), c.bounds);
    EXPECT_EQ(Area(l.get()), c.area);
  }
}

TEST(Region, PointAndRectangleTestsExcludeTheFarEdges) {
  Rgn r = Make({Rect{10, 10, 20, 20}});
  struct Case {
    Point pt;
    bool in;
  };
  const Case points[] = {{{10, 10}, true}, {{19, 19}, true}, {{20, 15}, false}, {{15, 20}, false}, {{9, 15}, false}};
  for (const Case& c : points) EXPECT_EQ(PtInRgn(c.pt, r.get()), c.in) << c.pt.v << "," << c.pt.h;

  const Rect touching{20, 10, 30, 20}, partly{15, 15, 25, 25}, apart{0, 0, 5, 5}, empty{12, 12, 12, 12};
  EXPECT_FALSE(RectInRgn(&touching, r.get()));
  EXPECT_TRUE(RectInRgn(&partly, r.get()));
  EXPECT_FALSE(RectInRgn(&apart, r.get()));
  EXPECT_FALSE(RectInRgn(&empty, r.get()));

  // The same pixels reached two ways are equal regions.
  Rgn halves = Make({Rect{10, 10, 15, 20}, Rect{15, 10, 20, 20}});
  EXPECT_TRUE(EqualRgn(halves.get(), r.get()));
  EXPECT_TRUE(IsRegionRectangular(halves.get()));
  Rgn empty1(NewRgn()), empty2 = Make({Rect{5, 5, 5, 9}});
  EXPECT_TRUE(EmptyRgn(empty2.get()));
  EXPECT_TRUE(EqualRgn(empty1.get(), empty2.get()));
  EXPECT_EQ(GetRegionBounds(empty1.get()), (Rect{}));
}

TEST(Region, OvalsAndRoundRectanglesAreExactScanlines) {
  struct Case {
    const char* name;
    Rect r;
    bool oval;
    SInt16 ovalWidth, ovalHeight;
    std::vector<std::pair<int, int>> rows;
  };
  const Case cases[] = {
      {"circle 4", {0, 0, 4, 4}, true, 0, 0, {{1, 3}, {0, 4}, {0, 4}, {1, 3}}},
      {"circle 8", {10, 20, 18, 28}, true, 0, 0, {{2, 6}, {1, 7}, {0, 8}, {0, 8}, {0, 8}, {0, 8}, {1, 7}, {2, 6}}},
      {"wide oval", {0, 0, 3, 8}, true, 0, 0, {{1, 7}, {0, 8}, {1, 7}}},
      {"round rect", {0, 0, 6, 10}, false, 4, 4, {{1, 9}, {0, 10}, {0, 10}, {0, 10}, {0, 10}, {1, 9}}},
      {"corners too big", {0, 0, 4, 4}, false, 40, 40, {{1, 3}, {0, 4}, {0, 4}, {1, 3}}},
      {"square corners", {0, 0, 2, 3}, false, 0, 0, {{0, 3}, {0, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rgn rgn(NewRgn());
    if (c.oval) OvalRgn(rgn.get(), &c.r);
    else RoundRectRgn(rgn.get(), &c.r, c.ovalWidth, c.ovalHeight);
    EXPECT_EQ(GetRegionBounds(rgn.get()), c.r);
    EXPECT_EQ(Rows(rgn.get()), c.rows);
  }
  Rgn none(NewRgn());
  const Rect flat{5, 5, 5, 10};
  OvalRgn(none.get(), &flat);
  EXPECT_TRUE(EmptyRgn(none.get()));
}

}  // namespace region_test
