#include <cstdio>
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "DrawFixture.h"
#include "platform/draw/Picture.h"
#include "platform/memory/Memory.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"

namespace picture_test {

using namespace plat;
using drawtest::kBlack;
using drawtest::kWhite;

constexpr Rect kFrame{0, 0, 100, 120};
constexpr UInt32 kRed = 0xFF0000;

// A bit of everything the recorder knows, drawn from a port in its first state.
void Scene() {
  const RGBColor red{0xFFFF, 0, 0}, blue{0, 0, 0xFFFF}, black{0, 0, 0};
  PenSize(3, 2);
  const Rect box{5, 5, 40, 50};
  FrameRect(&box);
  RGBForeColor(&red);
  const Rect oval{10, 60, 40, 110};
  PaintOval(&oval);
  RGBForeColor(&black);
  PenNormal();
  const Rect round{45, 5, 70, 50};
  FrameRoundRect(&round, 12, 8);
  const Rect arc{45, 60, 95, 110};
  FillArc(&arc, 45, 120, &kGrayPattern);
  PolyHandle poly = NewPoly({{75, 10}, {95, 30}, {75, 50}, {75, 10}});
  PaintPoly(poly);
  FramePoly(poly);
  KillPoly(poly);
  RgnHandle rgn = NewRgn();
  const Rect a{80, 60, 90, 80}, b{85, 70, 98, 118};
  RectRgn(rgn, &a);
  RgnHandle other = NewRgn();
  RectRgn(other, &b);
  UnionRgn(rgn, other, rgn);
  InvertRgn(rgn);
  DisposeRgn(rgn);
  DisposeRgn(other);
  MoveTo(0, 99);
  LineTo(119, 42);
  RGBForeColor(&blue);
  TextFont(kFontGeneva);
  TextSize(14);
  TextFace(bold);
  MoveTo(12, 30);
  DrawText("Quote 42");
  RGBForeColor(&black);
  // A one-bit image of a diagonal copied in at twice its size.
  std::vector<UInt8> bits(2 * 8, 0);
  for (int i = 0; i < 8; ++i) bits[std::size_t(i) * 2] = UInt8(0x80 >> i);
  BitMap image;
  image.baseAddr = reinterpret_cast<Ptr>(bits.data());
  image.rowBytes = 2;
  image.bounds = Rect{0, 0, 8, 8};
  image.pixelSize = 1;
  const Rect src{0, 0, 8, 8}, dst{50, 90, 66, 106};
  CopyBits(&image, GetPortBitMapForCopyBits(GetPort()), &src, &dst, srcCopy, nullptr);
}

std::string Hex(const std::vector<UInt8>& bytes) {
  std::string out;
  char two[3];
  for (UInt8 b : bytes) {
    std::snprintf(two, sizeof two, "%02X", b);
    out += two;
  }
  return out;
}

std::vector<UInt8> Bytes(PicHandle pic) {
  return std::vector<UInt8>(reinterpret_cast<UInt8*>(*pic), reinterpret_cast<UInt8*>(*pic) + GetHandleSize(pic));
}

void Put16(std::vector<UInt8>& out, int n) {
  out.push_back(UInt8(n >> 8));
  out.push_back(UInt8(n));
}
void Put32(std::vector<UInt8>& out, UInt32 n) {
  Put16(out, int(n >> 16));
  Put16(out, int(n & 0xFFFF));
}
// A header with the frame 0, 0, 100, 100.
std::vector<UInt8> Header() {
  std::vector<UInt8> out;
  for (int n : {1, 0, 0, 100, 100}) Put16(out, n);
  return out;
}
void PutCommand(std::vector<UInt8>& out, int op, const std::vector<UInt8>& payload) {
  Put16(out, op);
  Put32(out, UInt32(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
}
std::vector<UInt8> RectPayload(int top, int left, int bottom, int right) {
  std::vector<UInt8> out;
  for (int n : {top, left, bottom, right}) Put16(out, n);
  return out;
}
void PutEnd(std::vector<UInt8>& out) { PutCommand(out, 0x00FF, {}); }

class Pictures : public drawtest::DrawTest {
 protected:
  void TearDown() override {
    for (PicHandle p : made) KillPicture(p);
    ClearResources();
    DrawTest::TearDown();
  }
  PicHandle Record(const Rect& frame, void (*draw)()) {
    PicHandle pic = OpenPicture(&frame);
    EXPECT_NE(pic, nullptr);
    draw();
    ClosePicture();
    EXPECT_EQ(QDError(), noErr);
    made.push_back(pic);
    return pic;
  }
  PicHandle Keep(PicHandle pic) {
    if (pic) made.push_back(pic);
    return pic;
  }
  // The scene drawn straight onto a fresh screen, then the screen made white again.
  std::vector<UInt32> DirectScene() {
    Fresh();
    Scene();
    std::vector<UInt32> direct = Screenful();
    Fresh();
    return direct;
  }
  bool AllWhite() {
    for (UInt32 px : Screenful())
      if (px != kWhite) return false;
    return true;
  }
  std::vector<PicHandle> made;
};

TEST_F(Pictures, RecordingShowsNothingAndReplayMatchesDrawingDirectly) {
  const std::vector<UInt32> direct = DirectScene();
  ASSERT_FALSE(std::all_of(direct.begin(), direct.end(), [](UInt32 p) { return p == kWhite; }));

  PicHandle pic = Record(kFrame, Scene);
  EXPECT_TRUE(AllWhite()) << "drawing while a picture is open is recorded, not shown";
  Point pen;
  GetPen(&pen);
  EXPECT_GT(pen.h, 12) << "text still moves the pen while recorded";
  EXPECT_EQ(GetPictureFrame(pic), kFrame);

  // The port's own state must neither leak into the replay nor be lost by it.
  const RGBColor green{0, 0x8000, 0};
  Fresh();
  RGBForeColor(&green);
  PenSize(7, 7);
  TextSize(30);
  DrawPicture(pic, &kFrame);
  EXPECT_EQ(QDError(), noErr);
  EXPECT_TRUE(Screenful() == direct);
  RGBColor fore;
  GetForeColor(&fore);
  PenState state;
  GetPenState(&state);
  EXPECT_EQ(fore, green);
  EXPECT_EQ(state.pnSize, (Point{7, 7}));
  EXPECT_EQ(GetPortTextSize(port), 30);
}

TEST_F(Pictures, DrawsMovedAndScaledIntoTheDestination) {
  PicHandle pic = Record(Rect{0, 0, 50, 50}, [] {
    const Rect all{0, 0, 50, 50}, inner{10, 10, 20, 20}, outside{40, 40, 90, 90};
    FrameRect(&all);
    PaintRect(&inner);
    PaintRect(&outside);  // runs off the frame
    TextSize(20);
    MoveTo(5, 45);
    DrawText("H");
  });
  struct Case {
    const char* name;
    Rect dst;
    std::vector<std::pair<Point, UInt32>> pixels;  // (v, h)
  };
  const Case cases[] = {
      {"moved at the same size",
       {100, 200, 150, 250},
       {{{100, 200}, kBlack}, {{101, 201}, kWhite}, {{110, 210}, kBlack}, {{109, 209}, kWhite}, {{120, 220}, kWhite},
        {{149, 249}, kBlack}, {{150, 250}, kWhite}}},
      {"twice the size: coordinates and the pen double",
       {0, 0, 100, 100},
       {{{0, 0}, kBlack}, {{1, 1}, kBlack}, {{2, 2}, kWhite}, {{10, 1}, kBlack}, {{10, 2}, kWhite}, {{20, 20}, kBlack}, {{39, 39}, kBlack},
        {{40, 40}, kWhite}, {{19, 19}, kWhite}, {{98, 98}, kBlack}, {{100, 100}, kWhite}, {{120, 120}, kWhite}}},
      {"half the size: a pen never thins to nothing",
       {0, 0, 25, 25},
       {{{0, 0}, kBlack}, {{24, 12}, kBlack}, {{1, 1}, kWhite}, {{5, 5}, kBlack}, {{4, 4}, kWhite}, {{10, 10}, kWhite}}},
      {"stretched one way only",
       {0, 0, 50, 150},
       {{{10, 30}, kBlack}, {{10, 59}, kBlack}, {{10, 60}, kWhite}, {{19, 30}, kBlack}, {{20, 30}, kWhite}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    DrawPicture(pic, &c.dst);
    EXPECT_EQ(QDError(), noErr);
    for (const auto& [pt, rgb] : c.pixels) EXPECT_EQ(Px(pt.h, pt.v), rgb) << "at h " << pt.h << ", v " << pt.v;
  }
}

TEST_F(Pictures, TextGrowsWithTheDestination) {
  PicHandle pic = Record(Rect{0, 0, 40, 40}, [] {
    TextSize(16);
    MoveTo(4, 30);
    DrawText("H");
  });
  auto inkHeight = [this, pic](const Rect& dst) {
    Fresh();
    DrawPicture(pic, &dst);
    int top = 1000, bottom = -1;
    for (int v = 0; v < 240; ++v)
      for (int h = 0; h < 320; ++h)
        if (Px(h, v) != kWhite) {
          top = std::min(top, v);
          bottom = std::max(bottom, v);
        }
    return bottom - top + 1;
  };
  const int once = inkHeight(Rect{0, 0, 40, 40});
  const int twice = inkHeight(Rect{0, 0, 80, 80});
  ASSERT_GT(once, 5);
  EXPECT_GE(twice, once * 2 - 3);
  EXPECT_LE(twice, once * 2 + 3);
}

TEST_F(Pictures, BytesAndResourcesGiveBackTheSamePicture) {
  const std::vector<UInt32> direct = DirectScene();
  PicHandle pic = Record(kFrame, Scene);
  const std::vector<UInt8> bytes = Bytes(pic);

  PicHandle copy = Keep(NewPictureFromBytes(bytes.data(), bytes.size()));
  ASSERT_NE(copy, nullptr);
  DrawPicture(copy, &kFrame);
  EXPECT_EQ(QDError(), noErr);
  EXPECT_TRUE(Screenful() == direct);

  AddResource({FourCC("PICT"), 128, "scene", {{"hex", Hex(bytes)}}});
  PicHandle fromResource = GetPicture(128);
  ASSERT_NE(fromResource, nullptr);
  EXPECT_EQ(GetPicture(128), fromResource) << "the same resource, the same handle";
  EXPECT_TRUE(IsResourcePicture(fromResource));
  EXPECT_FALSE(IsResourcePicture(copy));
  EXPECT_TRUE(PictureIsPurgeable(fromResource));
  Fresh();
  DrawPicture(fromResource, &kFrame);
  EXPECT_TRUE(Screenful() == direct);
  KillPicture(fromResource);  // the resource layer's: left alone
  EXPECT_EQ(GetPictureFrame(fromResource), kFrame);

  EXPECT_EQ(GetPicture(129), nullptr);
  EXPECT_EQ(QDError(), resNotFound);
  AddResource({FourCC("PICT"), 130, "", {{"hex", "00020000000000640064"}}});
  EXPECT_EQ(GetPicture(130), nullptr) << "version 2 is not ours";
  EXPECT_EQ(QDError(), paramErr);
}

TEST_F(Pictures, HeadersThatAreNotPicturesAreRefused) {
  struct Case {
    const char* name;
    std::vector<UInt8> bytes;
  };
  std::vector<UInt8> wrongVersion = Header();
  wrongVersion[1] = 2;
  const Case cases[] = {
      {"nothing", {}},
      {"a version alone", {0, 1}},
      {"a frame cut short", {0, 1, 0, 0, 0, 0, 0, 100, 0}},
      {"another version", wrongVersion},
      {"zeros", std::vector<UInt8>(40, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Keep(NewPictureFromBytes(c.bytes.data(), c.bytes.size())), nullptr);
    EXPECT_EQ(QDError(), paramErr);
    Handle h = nullptr;
    ASSERT_EQ(PtrToHand(c.bytes.data(), &h, Size(c.bytes.size())), noErr);
    EXPECT_EQ(GetPictureFrame(h), Rect{});
    DrawPicture(h, &kFrame);
    EXPECT_EQ(QDError(), paramErr);
    DisposeHandle(h);
  }
  EXPECT_TRUE(AllWhite());
}

TEST_F(Pictures, DamageStopsTheDrawingWhereItIsAndIsReported) {
  // Every picture paints 10..20 first, so each case shows how far it got.
  struct Case {
    const char* name;
    std::vector<UInt8> after;  // commands after the first paint
    OSErr err;
    bool secondDrawn;          // a paint of 30..40 placed after the damage
  };
  auto paint = [](int top) {
    std::vector<UInt8> out;
    PutCommand(out, 0x0021, RectPayload(top, top, top + 10, top + 10));
    return out;
  };
  auto concat = [](std::vector<UInt8> a, const std::vector<UInt8>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  std::vector<UInt8> end;
  PutEnd(end);
  std::vector<UInt8> hugeLength;
  Put16(hugeLength, 0x0021);
  Put32(hugeLength, 0xFFFFFFFF);
  std::vector<UInt8> shortRect;
  PutCommand(shortRect, 0x0021, {0, 1, 0, 2});
  std::vector<UInt8> unknown;
  PutCommand(unknown, 0x7777, {1, 2, 3, 4, 5});
  std::vector<UInt8> laterVerb;
  PutCommand(laterVerb, 0x0027, RectPayload(50, 50, 60, 60));
  std::vector<UInt8> polyCount;
  {
    std::vector<UInt8> p;
    Put32(p, 0x40000000);
    Put16(p, 1);
    Put16(p, 1);
    PutCommand(polyCount, 0x0041, p);
  }
  std::vector<UInt8> regionCount;
  {
    std::vector<UInt8> p;
    Put32(p, 3);
    const std::vector<UInt8> one = RectPayload(0, 0, 5, 5);
    p.insert(p.end(), one.begin(), one.end());
    PutCommand(regionCount, 0x0049, p);
  }
  auto bits = [](int width, int height, int depth, std::size_t pixelBytes) {
    std::vector<UInt8> p = RectPayload(50, 50, 60, 60);
    Put16(p, 0);
    Put16(p, width);
    Put16(p, height);
    Put16(p, depth);
    p.push_back(0);
    Put32(p, 0);
    p.insert(p.end(), pixelBytes, 0);
    std::vector<UInt8> out;
    PutCommand(out, 0x0050, p);
    return out;
  };
  std::vector<UInt8> fontName;
  PutCommand(fontName, 0x0006, {200, 'G', 'e'});
  std::vector<UInt8> extraBytes;
  {
    std::vector<UInt8> p = RectPayload(50, 50, 60, 60);
    p.insert(p.end(), {9, 9, 9});
    PutCommand(extraBytes, 0x0021, p);
  }

  const Case cases[] = {
      {"complete", end, noErr, false},
      {"no end command", {}, paramErr, false},
      {"a command header cut short", {0x00, 0x21, 0x00}, paramErr, false},
      {"a length past the end", hugeLength, paramErr, false},
      {"a rectangle too short for its command", concat(shortRect, concat(paint(30), end)), paramErr, false},
      {"an unknown command is skipped", concat(unknown, concat(paint(30), end)), noErr, true},
      {"a verb of a later version is skipped", concat(laterVerb, concat(paint(30), end)), noErr, true},
      {"extra payload bytes are ignored", concat(extraBytes, concat(paint(30), end)), noErr, true},
      {"a polygon count beyond its payload", concat(polyCount, concat(paint(30), end)), paramErr, false},
      {"a region count beyond its payload", concat(regionCount, concat(paint(30), end)), paramErr, false},
      {"pixels of an unknown depth", concat(bits(2, 2, 8, 16), concat(paint(30), end)), paramErr, false},
      {"fewer pixels than the size says", concat(bits(100, 100, 32, 12), concat(paint(30), end)), paramErr, false},
      {"the largest size with no pixels", concat(bits(65535, 65535, 32, 0), concat(paint(30), end)), paramErr, false},
      {"a font name longer than its command", concat(fontName, concat(paint(30), end)), paramErr, false},
      {"an empty image is drawn as nothing", concat(bits(0, 0, 32, 0), concat(paint(30), end)), noErr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    const std::vector<UInt8> bytes = concat(concat(Header(), paint(10)), c.after);
    PicHandle pic = Keep(NewPictureFromBytes(bytes.data(), bytes.size()));
    ASSERT_NE(pic, nullptr);
    const Rect dst{0, 0, 100, 100};
    DrawPicture(pic, &dst);
    EXPECT_EQ(QDError(), c.err);
    EXPECT_EQ(Px(15, 15), kBlack) << "what came before the damage is drawn";
    EXPECT_EQ(Px(35, 35), c.secondDrawn ? kBlack : kWhite);
  }
}

TEST_F(Pictures, EveryCutAndFlippedByteIsReadSafely) {
  PicHandle pic = Record(kFrame, Scene);
  const std::vector<UInt8> whole = Bytes(pic);
  // Cut at every length: below the header it is refused, above it draws
  // what it can and reports the missing end.
  for (std::size_t n = 0; n < whole.size(); ++n) {
    PicHandle cut = NewPictureFromBytes(whole.data(), n);
    if (n < 10) {
      EXPECT_EQ(cut, nullptr) << n;
      continue;
    }
    ASSERT_NE(cut, nullptr) << n;
    DrawPicture(cut, &kFrame);
    EXPECT_EQ(QDError(), paramErr) << "cut at " << n;
    KillPicture(cut);
  }
  // Flipped bytes may draw anything, but never read outside the picture
  // (the sanitizer build watches) and never hang.
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::vector<UInt8> damaged = whole;
    for (int i = 0; i < 3; ++i) damaged[10 + random() % (damaged.size() - 10)] ^= UInt8(1 + random() % 255);
    PicHandle bad = NewPictureFromBytes(damaged.data(), damaged.size());
    ASSERT_NE(bad, nullptr);
    const Rect small{0, 0, 60, 60};
    DrawPicture(bad, &small);
    KillPicture(bad);
  }
}

TEST_F(Pictures, OpenAndCloseAreKeptInStep) {
  const Rect frame{0, 0, 10, 10};
  PicHandle pic = Keep(OpenPicture(&frame));
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(OpenPicture(&frame), nullptr) << "one picture at a time in a port";
  EXPECT_EQ(QDError(), paramErr);
  ClosePicture();
  ClosePicture();
  EXPECT_EQ(QDError(), paramErr) << "nothing open";
  const Rect r{0, 0, 5, 5};
  PaintRect(&r);
  EXPECT_EQ(Px(2, 2), kBlack) << "drawing shows again once closed";

  // A picture killed while open, and a port disposed while recording.
  PicHandle killed = OpenPicture(&frame);
  KillPicture(killed);
  PaintRect(&r);
  ClosePicture();
  PicHandle orphan = Keep(OpenPicture(&frame));
  PaintRect(&r);
  DisposePort(port);
  port = CreateNewPort();
  SetPort(port);
  EXPECT_EQ(GetPictureFrame(orphan), frame);
  DrawPicture(orphan, &frame);
  EXPECT_EQ(QDError(), paramErr) << "never closed: no end";
}

TEST_F(Pictures, APictureDrawnWhileRecordingIsRecordedToo) {
  PicHandle inner = Record(Rect{0, 0, 10, 10}, [] {
    const Rect r{0, 0, 5, 5};
    PaintRect(&r);
  });
  const Rect outerFrame{0, 0, 100, 100};
  PicHandle outer = Keep(OpenPicture(&outerFrame));
  const Rect twice{20, 20, 40, 40};
  DrawPicture(inner, &twice);
  ClosePicture();
  EXPECT_TRUE(AllWhite());
  DrawPicture(outer, &outerFrame);
  EXPECT_EQ(Px(29, 29), kBlack);
  EXPECT_EQ(Px(30, 30), kWhite);
  EXPECT_EQ(Px(19, 19), kWhite);
}

}  // namespace picture_test
