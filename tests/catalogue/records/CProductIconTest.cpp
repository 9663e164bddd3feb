// Product icons and a price list's icon list: stored forms, equality,
// finding and drawing by id.

#include <functional>
#include <memory>
#include <vector>

#include "catalogue/records/CPriceIcons.h"
#include "catalogue/records/CProductIcon.h"
#include "platform/draw/Draw.h"
#include "tests/catalogue/records/IconDrawingFixture.h"
#include "tests/contacts/records/ContactRecordsFixture.h"

namespace recordstest {
namespace c_product_icon_test {

using ProductIconTest = RecordsTest;
using Part = std::vector<plat::UInt8>;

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
  icon.reset();
  EXPECT_EQ(ToHex(StoredForm(*copy)), ToHex(want));
}

TEST_F(ProductIconTest, OnlyTheOldestLayoutGivesTheIconItsStoredElementID) {
  CProductIcon old;
  old.LoadDB(Reading(34, OldIconForm(1234)).get());
  EXPECT_EQ(old.GetDBElementID(), 1234);
  EXPECT_EQ(old.GetSuite().large1, (Part{1, 2, 3}));

  CProductIcon current;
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
    for (std::size_t cut = 0; cut < c.bytes.size(); ++cut) {
      CProductIcon icon;
      const Bytes shorter(c.bytes.begin(), c.bytes.begin() + long(cut));
      EXPECT_EQ(FailureOf([&] { icon.LoadDB(Reading(c.version, shorter).get()); }), kFailEndOfData)
          << c.version << " cut at " << cut;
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
    EXPECT_EQ(EqualProductIcon(*c.b, *c.a), c.equal) << c.what;
  }
}

TEST_F(ProductIconTest, AListFindsItsIconsByIdAndByLikeness) {
  CPriceIcons icons;
  icons.Append(Icon(5, {1}, {}, {8}).release());
  icons.Append(Icon(9, {2}, {}, {8}).release());
  EXPECT_EQ(icons.FindObjByID(9), icons.NthItem(2));
  EXPECT_EQ(icons.FindObjByID(7), nullptr);
  auto like = Icon(12, {2}, {3}, {8});
  EXPECT_EQ(icons.FindObjByIcon(like.get()), icons.NthItem(2));
  auto unlike = Icon(12, {3}, {}, {8});
  EXPECT_EQ(icons.FindObjByIcon(unlike.get()), nullptr);

  // The list (tag 67) stores its icons and reads them back through its factory.
  const Bytes form = StoredForm(icons);
  EXPECT_EQ(ToHex(Bytes(form.begin(), form.begin() + 12)), ToHex(Cat({Tag(67), PlainPart(66)})));
  CPriceIcons back;
  back.LoadDB(Reading(kStreamVersion, form).get());
  EXPECT_EQ(back.GetNumItems(), 2);
  std::unique_ptr<CPriceIcons> copy(back.Copy());
  EXPECT_EQ(ToHex(StoredForm(*copy)), ToHex(form));
}

using ProductIconDrawingTest = IconDrawingTest<RecordsTest>;

TEST_F(ProductIconDrawingTest, AListDrawsItsIconByIdAndTheDefaultFamilyForAnUnknownId) {
  CPriceIcons icons;
  Part large1(plat::kLarge1Size, 0xFF);  // all black, all opaque
  icons.Append(Icon(5, large1, {}, {}).release());
  const auto blank = Drawn([](const Rect*) {});
  const auto own = Drawn([&](const Rect* r) { icons.PlotIconByID(r, false, 5); });
  const auto direct = Drawn([&](const Rect* r) { icons.FindObjByID(5)->PlotIconObj(r, false); });
  const auto unknown = Drawn([&](const Rect* r) { icons.PlotIconByID(r, false, 6); });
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

}  // namespace c_product_icon_test
}  // namespace recordstest
