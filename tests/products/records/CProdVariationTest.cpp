// Product variations: their stored form with quote lines, the older form
// with catalogue items made into lines, and damaged data.

#include <memory>
#include <string>
#include <vector>

#include "products/records/CProdVariation.h"
#include "quotes/records/CQuoteEntry.h"
#include "tests/catalogue/records/CatalogueFormsSupport.h"
#include "tests/products/records/PriceRecordsFixture.h"
#include "util/text/NumberText.h"

namespace recordstest {
namespace c_prod_variation_test {

using namespace catforms;
// The office has the price types the lines' stored prices name.
class ProdVariationTest : public PriceRecordsTest {
 protected:
  // Adds two types to those the base set-up leaves in the office. The old-item test asserts at
  // least three in all, so it relies on one being there already.
  void SetUp() override {
    PriceRecordsTest::SetUp();
    Office()->GetPriceTypes()->Append(new CPriceType("Trade", 2));
    Office()->GetPriceTypes()->Append(new CPriceType("Export", 5));
  }
};

// Loads one stored form as the given version would. consumedAll turns true when not a single byte
// is left, which shows that the loader stopped exactly at the end of the form. A failing load
// throws past this helper and takes the variation with it, so tests of failures call LoadDB
// themselves.
std::unique_ptr<CProdVariation> LoadVariation(long version, const Bytes& bytes, bool* consumedAll = nullptr) {
  auto variation = std::make_unique<CProdVariation>();
  auto in = Reading(version, bytes);
  variation->LoadDB(in.get());
  if (consumedAll) *consumedAll = !in->CanReadMore(1);
  return variation;
}

// Items count from 1. The cast gives null for an item of another class.
CQuoteEntry* Line(CProdVariation& variation, long n) { return dynamic_cast<CQuoteEntry*>(variation.NthItem(n)); }

LineFields Fields(const char* code, const char* name) {
  LineFields f;
  f.item.code = code;
  f.item.name = name;
  return f;
}

// Two lines, "Large" and its flag.
Bytes TwoLineForm() {
  // The two zero bytes end the list of lines; the name and the one-byte flag come after that mark.
  // The lines are built in the current version, so storing a loaded variation must give these same
  // bytes back.
  return Cat({Tag(119), LineForm(kStreamVersion, Fields("P-1", "Red")), LineForm(kStreamVersion, Fields("P-2", "Blue")),
              Hex("00 00"), Z("Large"), Hex("01")});
}

// A source file reference as versions 54 to 77 store it: the volume's
// field of 32 bytes, the folder id, the name, no path.
Bytes SourceRef58() {
  // The field keeps its full 32 bytes whatever the name's length. "Office:" has seven characters,
  // so byte 0 holds 7, bytes 1 to 7 hold the text and the rest stay zero.
  Bytes volume(32, 0);
  const std::string name = "Office:";
  volume[0] = (unsigned char)name.size();
  std::copy(name.begin(), name.end(), volume.begin() + 1);
  // The name needs its length written ahead of it: 06 for the six letters of "Prices".
  return Cat({volume, Word(0), Hex("06"), Text("Prices"), Hex("00 00")});
}

// One catalogue item in the old layout. The filled source reference fits versions 54 to 77 only,
// so withSource goes with such a version; the empty reference is made to suit the version given.
Bytes OldItem(long version, const char* code, const char* name, bool withSource) {
  ItemFields f;
  f.code = code;
  f.name = name;
  Bytes out = Cat({Tag(54), Z(f.code), Z(f.name), Short(f.v), Short(f.h), withSource ? SourceRef58() : EmptyRef(version),
                   Z(f.info)});
  // The price type joins the item at version 48; an older item ends with its info text.
  if (version >= 48) out = Cat({out, Word(f.priceType)});
  return out;
}

// An old variation: the object part, its catalogue items, a tag 0, the
// name and (from 51) the flag.
Bytes OldForm(long version, bool withSource = false) {
  Bytes out = Cat({Tag(119), OldItem(version, "P-1", "Red", withSource), OldItem(version, "P-2", "Blue", withSource),
                   Hex("00 00"), Z("Old")});
  // Version 50 therefore ends with the name, and a variation loaded from it has flag 0.
  if (version >= 51) out = Cat({out, Hex("01")});
  return out;
}

TEST_F(ProdVariationTest, AVariationStoresItsLinesNameAndFlag) {
  CProdVariation empty;
  empty.SetVariationName("S");
  // Without any lines the end mark is still written, between the tag and the name.
  EXPECT_EQ(ToHex(StoredForm(empty)), ToHex(Cat({Tag(119), Hex("00 00"), Z("S"), Hex("00")})));

  bool consumedAll = false;
  auto variation = LoadVariation(kStreamVersion, TwoLineForm(), &consumedAll);
  EXPECT_TRUE(consumedAll);
  ASSERT_EQ(variation->GetNumItems(), 2);
  EXPECT_STREQ(Line(*variation, 1)->GetName(), "Red");
  EXPECT_STREQ(Line(*variation, 2)->GetProdCode(), "P-2");
  EXPECT_TRUE(Line(*variation, 1)->IsVariationLine());
  EXPECT_TRUE(Line(*variation, 2)->IsVariationLine());
  EXPECT_STREQ(variation->GetVariationName(), "Large");
  EXPECT_EQ(variation->GetFlag(), 1);
  // Storing again covers the line fields that are not checked one by one above.
  EXPECT_EQ(ToHex(StoredForm(*variation)), ToHex(TwoLineForm()));

  // The clipboard form is the stored form.
  CDBStream clip(kStreamVersion);
  variation->GetClipData(&clip);
  EXPECT_EQ(ToHex(Payload(clip)), ToHex(TwoLineForm()));
  CProdVariation pasted;
  // The temporary reader lives until the whole statement ends, so the bare pointer stays valid
  // during the call.
  pasted.SetClipData(Reading(kStreamVersion, TwoLineForm()).get());
  EXPECT_EQ(ToHex(StoredForm(pasted)), ToHex(TwoLineForm()));
}

TEST_F(ProdVariationTest, ACopyOutlivesItsSource) {
  auto variation = LoadVariation(kStreamVersion, TwoLineForm());
  std::unique_ptr<CProdVariation> copy(variation->Copy());
  // The source goes before the copy is looked at, so the copy must own its lines and not share
  // them.
  variation.reset();
  EXPECT_EQ(ToHex(StoredForm(*copy)), ToHex(TwoLineForm()));
  EXPECT_TRUE(Line(*copy, 2)->IsVariationLine());
}

TEST_F(ProdVariationTest, OldItemsWithoutSourceBecomeLinesAtZeroForEveryOfficePriceType) {
  // The ids are gathered in the office's order, because the stored prices are compared with them
  // place by place.
  std::vector<long> types;
  for (long i = 1; i <= Office()->GetPriceTypes()->GetNumItems(); ++i)
    types.push_back(static_cast<CPriceType*>(Office()->GetPriceTypes()->NthItem(i))->GetID());
  ASSERT_GE(types.size(), 3u);

  // Version 50 lies before the flag was stored and 58 after it, so the expected flag is 0 and then
  // 1.
  for (long version : {50L, 58L}) {
    SCOPED_TRACE(version);
    bool consumedAll = false;
    auto variation = LoadVariation(version, OldForm(version), &consumedAll);
    EXPECT_TRUE(consumedAll);
    ASSERT_EQ(variation->GetNumItems(), 2);
    EXPECT_STREQ(variation->GetVariationName(), "Old");
    EXPECT_EQ(variation->GetFlag(), version >= 51 ? 1 : 0);
    for (long n : {1L, 2L}) {
      CQuoteEntry* line = Line(*variation, n);
      ASSERT_NE(line, nullptr);
      EXPECT_STREQ(line->GetProdCode(), n == 1 ? "P-1" : "P-2");
      EXPECT_STREQ(line->GetName(), n == 1 ? "Red" : "Blue");
      EXPECT_TRUE(line->IsVariationLine());
      EXPECT_FALSE(line->HasASourceDocument());
      // Each line gets one price for each office price type, all of them zero and in the office's
      // order.
      ASSERT_EQ(line->GetStoredPrices().size(), types.size());
      for (std::size_t i = 0; i < types.size(); ++i) {
        EXPECT_EQ(line->GetStoredPrices()[i].priceTypeID, types[i]);
        EXPECT_EQ(line->GetRetail(types[i]), 0.0);
      }
      EXPECT_EQ(line->GetRetail(1), 0.0);
    }
    // Written in the newest layout, the lines read back as they are.
    const Bytes written = StoredForm(*variation);
    EXPECT_EQ(ToHex(StoredForm(*LoadVariation(kStreamVersion, written))), ToHex(written));
  }
}

TEST_F(ProdVariationTest, OldItemsWithASourceKeepItAndWaitForTheirPrices) {
  auto variation = LoadVariation(58, OldForm(58, true));
  ASSERT_EQ(variation->GetNumItems(), 2);
  CQuoteEntry* line = Line(*variation, 1);
  EXPECT_TRUE(line->HasASourceDocument());
  FileRef ref;
  line->GetFileSpec(&ref);
  // The name carries its length in its first byte, with the characters from the second on.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ref.name + 1), ref.name[0]), "Prices");
  EXPECT_FALSE(line->HasStoredPrices());
  // The price is not available rather than zero, unlike that of an item without a source, which
  // gets zeros at once.
  EXPECT_TRUE(IsMoneyNA(line->GetRetail(1)));
}

TEST_F(ProdVariationTest, AnOldItemOfAnotherClassFailsAsAnUnknownTag) {
  Bytes bytes = OldForm(58);
  // Tags take two bytes, high byte first. Bytes 0 and 1 are the variation's own tag, so byte 3 is
  // the low byte of the first item's, changed here from 54 to 57.
  bytes[3] = 57;  // the first item's tag: a bundle
  auto variation = std::make_unique<CProdVariation>();
  EXPECT_EQ(FailureOf([&] { variation->LoadDB(Reading(58, bytes).get()); }), kErrUnknownTagLoading);
  EXPECT_EQ(variation->GetNumItems(), 0);
}

TEST_F(ProdVariationTest, EveryCutVariationFailsAsDamagedData) {
  struct Case {
    long version;
    Bytes bytes;
  };
  // Each case has its own layout: 50 without the flag, 51 with it, 58 with a source reference in
  // each item, and 59 with quote lines in place of catalogue items.
  const Case cases[] = {
      {50, OldForm(50)},
      {51, OldForm(51)},
      {58, OldForm(58, true)},
      {59, Cat({Tag(119), LineForm(59, Fields("P-1", "Red")), LineForm(59, Fields("P-2", "Blue")), Hex("00 00"),
                Z("New"), Hex("00")})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    // The whole form must load first; only then does a failure below come from the cut.
    EXPECT_EQ(LoadVariation(c.version, c.bytes)->GetNumItems(), 2);
    for (std::size_t cut = 0; cut < c.bytes.size(); ++cut) {
      const Bytes shorter(c.bytes.begin(), c.bytes.begin() + long(cut));
      // Made outside the failing call, so that it is still there to be examined after the
      // exception.
      auto variation = std::make_unique<CProdVariation>();
      EXPECT_EQ(FailureOf([&] { variation->LoadDB(Reading(c.version, shorter).get()); }), kFailEndOfData)
          << "cut at " << cut;
      // No lines stay behind, even when the cut falls after both of them, as within the name or
      // before the flag.
      EXPECT_EQ(variation->GetNumItems(), 0) << "cut at " << cut;
    }
  }
}

}  // namespace c_prod_variation_test
}  // namespace recordstest
