// Product icons and a price list's icon list: stored forms, equality,
// finding and drawing by id.

#include <functional>
#include <memory>
#include <vector>

#include "catalogue/records/CPriceIcons.h"
#include "catalogue/records/CProductIcon.h"
#include "catalogue/records/CIconPart.h"
#include "framework/app/AppGlobals.h"
#include "framework/core/CException.h"
#include "framework/documents/CClipboard.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/clipboard/Scrap.h"
#include "platform/draw/Draw.h"
#include "platform/draw/Picture.h"
#include "platform/memory/Memory.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "tests/catalogue/records/IconDrawingFixture.h"
#include "tests/contacts/records/ContactRecordsFixture.h"

namespace recordstest {
namespace c_product_icon_test {

using ProductIconTest = RecordsTest;
using Part = std::vector<plat::UInt8>;

// Builds an icon from raw arrays of any length, which lets the tests use one to three bytes in
// place of whole bitmaps. "ics#" and "ics4" are left missing.
std::unique_ptr<CProductIcon> Icon(long id, Part large1, Part large4, Part large8, Part small8 = {}) {
  auto icon = std::make_unique<CProductIcon>();
  icon->SetElementID(id);
  plat::IconFamily f;
  f.large1 = std::move(large1);
  f.large4 = std::move(large4);
  f.large8 = std::move(large8);
  f.small8 = std::move(small8);
  icon->SetSuite(f);
  return icon;
}

// "ICN#" 1 2 3 and "ics8" 9, the other types missing.
Bytes Counted() { return Cat({Word(3), Hex("01 02 03"), Word(0), Word(0), Word(0), Word(0), Word(1), Hex("09")}); }

// The record form of versions 29 to 34: tag, the old element id, the stamp.
Bytes OldIconForm(unsigned long oldID) { return Cat({Tag(66), Word(oldID), Word(7), Counted()}); }

TEST_F(ProductIconTest, AnIconStoresItsSixTypesCountedInOrder) {
  auto icon = Icon(0, {1, 2, 3}, {}, {}, {9});
  // A type is stored as its byte count and then its bytes, and a missing type as a count of 0.
  // Here that is 3 with 01 02 03, four zero counts, and 1 with 09, so the position alone tells
  // which type is meant.
  const Bytes want = Cat({PlainPart(66), Counted()});
  EXPECT_EQ(ToHex(StoredForm(*icon)), ToHex(want));

  CProductIcon back;
  auto in = Reading(kStreamVersion, want);
  back.LoadDB(in.get());
  EXPECT_FALSE(in->CanReadMore(1));
  EXPECT_EQ(back.GetSuite().large1, (Part{1, 2, 3}));
  EXPECT_EQ(back.GetSuite().small8, (Part{9}));
  EXPECT_TRUE(back.GetSuite().large8.empty());
  EXPECT_EQ(ToHex(StoredForm(back)), ToHex(want));

  std::unique_ptr<CProductIcon> copy(icon->Copy());
  // The original is destroyed before the copy is stored, so the copy must own its pixels.
  icon.reset();
  EXPECT_EQ(ToHex(StoredForm(*copy)), ToHex(want));
}

TEST_F(ProductIconTest, OnlyTheOldestLayoutGivesTheIconItsStoredElementID) {
  CProductIcon old;
  old.LoadDB(Reading(34, OldIconForm(1234)).get());
  EXPECT_EQ(old.GetDBElementID(), 1234);
  EXPECT_EQ(old.GetSuite().large1, (Part{1, 2, 3}));

  CProductIcon current;
  // The id is set to 5 beforehand to show that loading the current form leaves it alone, where a
  // fresh icon could not tell that from a reset.
  current.SetElementID(5);
  current.LoadDB(Reading(kStreamVersion, Cat({PlainPart(66), Counted()})).get());
  EXPECT_EQ(current.GetDBElementID(), 5);
}

TEST_F(ProductIconTest, EveryCutIconFailsAsDamagedData) {
  struct Case {
    long version;
    Bytes bytes;
  };
  const Case cases[] = {{34, OldIconForm(1234)}, {80, Cat({PlainPart(66), Counted()})}};
  for (const Case& c : cases) {
    // Each cut length short of the whole form is tried, including 0, and must fail with the same
    // code.
    for (std::size_t cut = 0; cut < c.bytes.size(); ++cut) {
      CProductIcon icon;
      const Bytes shorter(c.bytes.begin(), c.bytes.begin() + long(cut));
      EXPECT_EQ(FailureOf([&] { icon.LoadDB(Reading(c.version, shorter).get()); }), kFailEndOfData)
          << c.version << " cut at " << cut;
      // A cut in the last type comes after "ICN#" was complete in the stream, and still nothing of
      // it may stay: a failed load leaves the icon empty.
      EXPECT_TRUE(icon.GetSuite().Empty());
    }
  }
  // A count beyond the data fails before room is made for it.
  CProductIcon icon;
  EXPECT_EQ(FailureOf([&] { icon.LoadDB(Reading(80, Cat({PlainPart(66), Word(0x7FFFFFFF), Hex("01")})).get()); }),
            kFailEndOfData);
}

TEST_F(ProductIconTest, IconsAreEqualByTheirLargeAndEightBitSmallTypes) {
  struct Case {
    const char* what;
    std::unique_ptr<CProductIcon> a, b;
    bool equal;
  };
  // The ids decide first: when both are 0 the icons are equal even with pixels {1} and {2}.
  // Otherwise "ICN#", "icl8" and "ics8" must agree, a missing type differs from a present one, and
  // "icl4" is not looked at.
  Case cases[] = {
      {"both without an id, whatever their pixels", Icon(0, {1}, {}, {}), Icon(0, {2}, {}, {}), true},
      {"only the 4-bit type differs", Icon(1, {1}, {4}, {8}, {6}), Icon(2, {1}, {5}, {8}, {6}), true},
      {"one lacks the one-bit type", Icon(1, {1}, {}, {8}), Icon(2, {}, {}, {8}), false},
      {"the 8-bit large types differ", Icon(1, {1}, {}, {8}), Icon(2, {1}, {}, {7}), false},
      {"the 8-bit small types differ", Icon(1, {1}, {}, {8}, {6}), Icon(2, {1}, {}, {8}, {5}), false},
      {"one id is 0 and the pixels differ", Icon(0, {1}, {}, {}), Icon(3, {2}, {}, {}), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EqualProductIcon(*c.a, *c.b), c.equal) << c.what;
    // Asked both ways round, since the answer must not depend on which icon has id 0 or lacks a
    // type.
    EXPECT_EQ(EqualProductIcon(*c.b, *c.a), c.equal) << c.what;
  }
}

TEST_F(ProductIconTest, AListFindsItsIconsByIdAndByLikeness) {
  CPriceIcons icons;
  icons.Append(Icon(5, {1}, {}, {8}).release());
  icons.Append(Icon(9, {2}, {}, {8}).release());
  // NthItem counts from 1, so the icon with id 9, appended second, is item 2.
  EXPECT_EQ(icons.FindObjByID(9), icons.NthItem(2));
  EXPECT_EQ(icons.FindObjByID(7), nullptr);
  // Neither its id 12 nor its extra "icl4" matters for likeness, so it matches the second icon.
  // The next one shares "icl8" with both icons but differs in "ICN#" and finds nothing.
  auto like = Icon(12, {2}, {3}, {8});
  EXPECT_EQ(icons.FindObjByIcon(like.get()), icons.NthItem(2));
  auto unlike = Icon(12, {3}, {}, {8});
  EXPECT_EQ(icons.FindObjByIcon(unlike.get()), nullptr);

  // The list (tag 67) stores its icons and reads them back through its factory.
  const Bytes form = StoredForm(icons);
  // The first icon's own opening part follows the list's tag directly.
  EXPECT_EQ(ToHex(Bytes(form.begin(), form.begin() + 12)), ToHex(Cat({Tag(67), PlainPart(66)})));
  CPriceIcons back;
  back.LoadDB(Reading(kStreamVersion, form).get());
  EXPECT_EQ(back.GetNumItems(), 2);
  std::unique_ptr<CPriceIcons> copy(back.Copy());
  // The form has gone through loading, copying and storing by now, so equal bytes mean that none
  // of the three steps lost anything.
  EXPECT_EQ(ToHex(StoredForm(*copy)), ToHex(form));
}

using ProductIconDrawingTest = IconDrawingTest<RecordsTest>;

TEST_F(ProductIconDrawingTest, AListDrawsItsIconByIdAndTheDefaultFamilyForAnUnknownId) {
  CPriceIcons icons;
  Part large1(plat::kLarge1Size, 0xFF);  // all black, all opaque
  icons.Append(Icon(5, large1, {}, {}).release());
  // An empty drawing gives the bare background, against which the others prove that they drew
  // something.
  const auto blank = Drawn([](const Rect*) {});
  const auto own = Drawn([&](const Rect* r) { icons.PlotIconByID(r, false, 5); });
  // Looking the icon up first and drawing it directly must give the same pixels as drawing by id.
  const auto direct = Drawn([&](const Rect* r) { icons.FindObjByID(5)->PlotIconObj(r, false); });
  const auto unknown = Drawn([&](const Rect* r) { icons.PlotIconByID(r, false, 6); });
  // The platform draws the default family itself here, so an unknown id is checked against the
  // real family and not merely against "something else".
  const auto family = Drawn([&](const Rect* r) { plat::PlotIconID(r, plat::kAlignNone, 0, kDefaultProductIconFamily); });
  EXPECT_NE(own, blank);
  EXPECT_EQ(own, direct);
  EXPECT_NE(unknown, blank);
  EXPECT_NE(unknown, own);
  EXPECT_EQ(unknown, family);
  // Selected, the icon is drawn darkened: the default family's white parts
  // no longer show white.
  const auto selected = Drawn([&](const Rect* r) { icons.PlotIconByID(r, true, 6); });
  EXPECT_NE(selected, unknown);
}

// With a clipboard and colour drawing, as the program pastes.
class IconClipboardTest : public IconDrawingTest<RecordsTest> {
 protected:
  // The scrap is emptied before the clipboard object is made, so that nothing from an earlier test
  // is there to be pasted.
  void SetUp() override {
    IconDrawingTest<RecordsTest>::SetUp();
    gSystem.flags = short(1 << kSysColorDrawing);
    plat::ClearCurrentScrap();
    clipboard = std::make_unique<CClipboard>(false);
  }
  // The clipboard object goes first, while the platform is still set up; the base is torn down
  // last.
  void TearDown() override {
    clipboard.reset();
    plat::ClearCurrentScrap();
    gSystem.flags = 0;
    IconDrawingTest<RecordsTest>::TearDown();
  }
  // Puts `bytes` under `type`, beside what is there, as another program would.
  void Put(const char* type, const Part& bytes) {
    // The bytes are copied into a handle, which is still ours after the call and is freed here. A
    // failed assertion leaves only this helper, not the test that called it.
    Handle h = nullptr;
    ASSERT_EQ(plat::PtrToHand(bytes.data(), &h, plat::Size(bytes.size())), plat::noErr);
    gClipboard->PutGlobalScrap(plat::FourCCFrom(type), h);
    plat::DisposeHandle(h);
  }
  std::unique_ptr<CClipboard> clipboard;
};

// "ICN#": the left half of each row black, mask the top 16 rows.
Part HalfBlackICN() {
  // One array holds both halves: bytes 0 to 127 are the image, 128 to 255 the mask. Sixteen mask
  // rows of four bytes fill 128 to 191, so the lower half stays transparent.
  Part b(plat::kLarge1Size, 0);
  for (int y = 0; y < 32; ++y) b[std::size_t(y * 4)] = b[std::size_t(y * 4 + 1)] = 0xFF;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 4; ++x) b[std::size_t(128 + y * 4 + x)] = 0xFF;
  return b;
}

TEST_F(IconClipboardTest, PastingOnlyAOneBitIconFillsEveryType) {
  Put("ICN#", HalfBlackICN());
  ASSERT_TRUE(CPriceIcons::ValidPossPaste());
  CProductIcon icon;
  // An id is set first to show that loading from the clipboard clears it: the pixels no longer
  // belong to that list entry.
  icon.SetElementID(44);
  icon.LoadFromClipboard();
  EXPECT_EQ(icon.GetDBElementID(), 0);
  const plat::IconFamily& f = icon.GetSuite();
  for (OSType t : kProductIconTypes) EXPECT_EQ(f.Part(t)->size(), IconTypeSize(t)) << plat::FourCCString(t);
  // The type that was on the clipboard stays as it came, mask included; the others are made around
  // it.
  EXPECT_EQ(f.large1, HalfBlackICN());
  // "ics8" at half size: black is the table's black, white its white.
  for (short v = 0; v < 16; ++v)
    for (short h = 0; h < 16; ++h) ASSERT_EQ(icon[FourCC("ics8")][(Point{v, h})], h < 8 ? 255 : 0) << v << "," << h;
  // "ics#" and its mask from "ics8": opaque exactly where it is not pure white.
  for (short v = 0; v < 16; ++v)
    for (short h = 0; h < 16; ++h) {
      ASSERT_EQ(icon[FourCC("ics#")][(Point{v, h})], h < 8 ? 1 : 0);
      // The small mask comes from the colours of "ics8" and not from the pasted mask: that one
      // covers the top half, this one the left half of all 16 rows.
      ASSERT_EQ(icon[kSmallMaskType][(Point{v, h})], h < 8 ? 1 : 0);
      ASSERT_EQ(icon[FourCC("ics4")][(Point{v, h})], h < 8 ? 15 : 0);
    }
  // "icl8" from "ICN#", "icl4" from "icl8".
  for (short v = 0; v < 32; ++v)
    for (short h = 0; h < 32; ++h) {
      // Index 255 is black in the eight-bit table and 15 in the four-bit one; 0 is white in both.
      ASSERT_EQ(icon[FourCC("icl8")][(Point{v, h})], h < 16 ? 255 : 0);
      ASSERT_EQ(icon[FourCC("icl4")][(Point{v, h})], h < 16 ? 15 : 0);
    }
}

TEST_F(IconClipboardTest, PastingOnlyASmallColourIconFillsEveryType) {
  Part small8(plat::kSmall8Size, 0);
  for (std::size_t i = 0; i < small8.size(); ++i) small8[i] = (i / 16) < 4 ? 35 : 0;  // top 4 rows red
  Put("ics8", small8);
  CProductIcon icon;
  icon.LoadFromClipboard();
  const plat::IconFamily& f = icon.GetSuite();
  EXPECT_EQ(f.small8, small8);
  for (short v = 0; v < 32; ++v)
    for (short h = 0; h < 32; ++h) {
      // Small rows 0 to 3 double to large rows 0 to 7.
      const bool red = v < 8;
      ASSERT_EQ(icon[FourCC("icl8")][(Point{v, h})], red ? 35 : 0) << v << "," << h;
      // Red has channels at 0, so it turns black in the one-bit image, and as it is not white it
      // is opaque in the mask too.
      ASSERT_EQ(icon[FourCC("ICN#")][(Point{v, h})], red ? 1 : 0);
      ASSERT_EQ(icon[kLargeMaskType][(Point{v, h})], red ? 1 : 0);
      ASSERT_EQ(icon[FourCC("icl4")][(Point{v, h})], red ? 3 : 0);  // the 4-bit table's red
    }
  for (short v = 0; v < 16; ++v) ASSERT_EQ(icon[FourCC("ics#")][(Point{v, 0})], v < 4 ? 1 : 0);
}

TEST_F(IconClipboardTest, TypesOfTheWrongLengthAreRepairedNotKept) {
  Put("ICN#", HalfBlackICN());
  // A 32 by 32 type at eight bits needs 1024 bytes, so 300 cannot be right and the whole type is
  // dropped. Had its bytes been kept, the pixel below would be 35 and not 255.
  Put("icl8", Part(300, 35));  // damaged
  CProductIcon icon;
  icon.LoadFromClipboard();
  EXPECT_EQ(icon.GetSuite().large8.size(), plat::kLarge8Size);
  EXPECT_EQ(icon[FourCC("icl8")][(Point{0, 0})], 255);  // made from the one-bit type
}

TEST_F(IconClipboardTest, WithoutAnyTypeTheStandInStaysAndServesTheOthers) {
  CProductIcon icon;
  icon.ValidateAllHandles();
  // The first type filled keeps the stand-in; each later one is made from
  // the deepest filled before it.
  EXPECT_EQ(icon.GetSuite().small8, plat::GetResourceBytes(FourCC("ics8"), kStandInIconID));
  CProductIcon expected;
  plat::IconFamily f;
  f.small8 = icon.GetSuite().small8;
  expected.SetSuite(f);
  expected.ValidateAllHandles();
  for (OSType t : kProductIconTypes) {
    EXPECT_EQ(icon.GetSuite().Part(t)->size(), IconTypeSize(t)) << plat::FourCCString(t);
    EXPECT_EQ(*icon.GetSuite().Part(t), *expected.GetSuite().Part(t)) << plat::FourCCString(t);
  }
}

TEST_F(IconClipboardTest, APictureBecomesTheLargeColourIcon) {
  const Rect frame{0, 0, 32, 32};
  plat::PicHandle pic = plat::OpenPicture(&frame);
  const RGBColor red{65535, 0, 0};
  plat::RGBForeColor(&red);
  // Rectangles are top, left, bottom, right, so this paints columns 0 to 15 of all 32 rows.
  const Rect left{0, 0, 32, 16};
  plat::PaintRect(&left);
  plat::ClosePicture();
  // The bytes are copied out through the handle, which has to happen before KillPicture frees it.
  Put("PICT", Part(*pic, *pic + plat::GetHandleSize(pic)));
  plat::KillPicture(pic);
  ASSERT_TRUE(CPriceIcons::ValidPossPaste());
  CProductIcon icon;
  icon.LoadFromClipboard();
  EXPECT_EQ(icon[FourCC("icl8")][(Point{5, 5})], 35);
  // Column 25 lies outside the painted half and comes out white, index 0.
  EXPECT_EQ(icon[FourCC("icl8")][(Point{5, 25})], 0);
  EXPECT_EQ(icon[FourCC("ICN#")][(Point{5, 5})], 1);
  EXPECT_EQ(icon.GetSuite().small8.size(), plat::kSmall8Size);
}

TEST_F(IconClipboardTest, AnIconGoesToTheClipboardAndComesBack) {
  EXPECT_FALSE(CPriceIcons::ValidPossPaste());
  CProductIcon icon;
  icon.LoadFromResource(kStandInIconID);
  icon[FourCC("icl8")].SetPix(Point{3, 3}, 35);
  icon.StoreToClipboard();
  CProductIcon back;
  back.LoadFromClipboard();
  for (OSType t : kProductIconTypes) EXPECT_EQ(*back.GetSuite().Part(t), *icon.GetSuite().Part(t));
}

TEST_F(ProductIconTest, TheWorkingPartIsOnePartRepointed) {
  CProductIcon icon;
  icon.LoadFromResource(kStandInIconID);
  // Indexing an icon hands out a reference to one working part and points it at the type asked
  // for. The next indexing changes it under whoever still holds the reference, so `first` turns
  // into the mask below.
  CIconPart& first = icon[FourCC("icl8")];
  // This part must be made before the next indexing. It shares the pixels but keeps its own type,
  // which is the way to work with two types of one icon at once.
  CIconPart kept(first, false);
  CIconPart& second = icon[kLargeMaskType];
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(first.GetType(), FourCC("ICN#"));
  EXPECT_TRUE(first.GetIsMask());
  EXPECT_EQ(kept.GetType(), FourCC("icl8"));
}

TEST_F(ProductIconTest, AnIconIsWrittenAsResourcesAndReadBack) {
  const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "icons";
  // A file left by an earlier run would be in the way of creating a new one.
  std::filesystem::remove(plat::ResourceForkPath(file));
  ASSERT_EQ(plat::CreateResFile(file), plat::noErr);
  const plat::SInt16 ref = plat::OpenResFile(file, 3);
  ASSERT_GT(ref, 0);
  CProductIcon icon;
  icon.LoadFromResource(kStandInIconID);
  // One type is removed to show that a missing type stays missing through the resources and is not
  // filled in on the way.
  icon.GetSuitePtr()->small4.clear();
  icon.StoreToResource(300);
  // The file is closed and opened again, so that the icon is read from what was written and not
  // from resources still in memory.
  ASSERT_EQ(plat::CloseResFile(ref), plat::noErr);
  ASSERT_GT(plat::OpenResFile(file, 1), 0);
  CProductIcon back;
  back.LoadFromResource(300);
  EXPECT_TRUE(back.GetSuite().small4.empty());
  EXPECT_EQ(back.GetSuite().large8, icon.GetSuite().large8);
  EXPECT_EQ(back.GetSuite().large1, icon.GetSuite().large1);
  // The second opening did not keep its reference number, so the file is closed as the current
  // one.
  plat::CloseResFile(plat::CurResFile());
}

TEST_F(ProductIconDrawingTest, OutlinesAndHitsFollowTheMaskForKnownAndUnknownIds) {
  CPriceIcons icons;
  icons.Append(Icon(5, HalfBlackICN(), {}, {}).release());
  const Rect r{0, 0, 32, 32};
  plat::Region rgn;
  icons.IconToRgnByID(&rgn, &r, 5);
  // The region follows the mask, rows 0 to 15 at full width, and not the black half of the image.
  EXPECT_EQ(plat::GetRegionBounds(&rgn), (Rect{0, 0, 16, 32}));
  // Row 15, column 31 is white in the image but inside the mask, so it is a hit; row 16 is the
  // first one below the mask.
  EXPECT_TRUE(icons.PtInThisIconID(Point{15, 31}, &r, 5));
  EXPECT_FALSE(icons.PtInThisIconID(Point{16, 0}, &r, 5));
  // The default family: its corners are outside its mask.
  EXPECT_FALSE(icons.PtInThisIconID(Point{0, 0}, &r, 6));
  EXPECT_TRUE(icons.PtInThisIconID(Point{16, 16}, &r, 6));
  icons.IconToRgnByID(&rgn, &r, 6);
  EXPECT_FALSE(plat::EmptyRgn(&rgn));
  CProductIcon empty;
  // An icon with no types has no mask to outline. That is an error and not an empty region.
  EXPECT_THROW(empty.IconObjToRgn(&rgn, &r), CException);
}

TEST_F(ProductIconDrawingTest, ASmallCellShowsTheDefaultFamilysSmallIcon) {
  CPriceIcons icons;
  const Rect cell{0, 0, 16, 16};
  // The rectangle offered by the helper is ignored: the 16 by 16 cell is drawn in the top left
  // corner of the 32 by 32 square. The list is empty, so id 0 leads to the default family.
  const auto drawn = Drawn([&](const Rect*) { icons.PlotIconByID(&cell, false, 0); });
  plat::IconFamily f;
  ASSERT_TRUE(plat::GetIconFamily(kDefaultProductIconFamily, &f));
  ASSERT_EQ(f.small1.size(), plat::kSmall1Size);
  for (short v = 0; v < 16; ++v)
    for (short h = 0; h < 16; ++h) {
      // Two bytes make a row and the leftmost pixel is the highest bit: column 9 is bit 6 of the
      // row's second byte.
      const int bit = (f.small1[std::size_t(v * 2 + h / 8)] >> (7 - h % 8)) & 1;
      // The drawn square is still 32 pixels wide, so its rows are 32 apart although the icon's are
      // 16.
      ASSERT_EQ(drawn[std::size_t(v * 32 + h)], bit ? 0x000000u : 0xFFFFFFu) << v << "," << h;
    }
}

}  // namespace c_product_icon_test
}  // namespace recordstest
