// The products of a catalogue bundle: the entry's stored form at every
// layout, its discounted and quantity prices, and its list value.

#include <memory>
#include <vector>

#include "catalogue/records/CBundleEntry.h"
#include "tests/catalogue/records/CatalogueFormsSupport.h"
#include "tests/contacts/records/ContactRecordsFixture.h"
#include "util/text/NumberText.h"

namespace recordstest {
namespace c_bundle_entry_test {

using namespace catforms;
using BundleEntryTest = RecordsTest;

// An entry at `version`, without a tax group of its own: use icon set, quantity 2, discount 0.1, list
// value 10.00, retail 12.5 with one stored price.
Bytes BundleEntryForm(long version) {
  Bytes out = ItemPart(version, 56, ItemFields{});
  if (version >= 64)
    out = Cat({out, Hex("00 00 01"), DoubleBytes(12.5), DoubleBytes(2.0), Hex("01"),
               PriceItems({{2, 12.5, 1, "$"}}, true)});
  out = Cat({out, Hex("01")});
  if (version >= 37 && version < 64) out = Cat({out, DoubleBytes(2.0)});
  if (version >= 44) out = Cat({out, DoubleBytes(0.1)});
  if (version >= 59) out = Cat({out, DoubleBytes(10.0)});
  return out;
}

std::unique_ptr<CBundleEntry> LoadEntry(long version, const Bytes& bytes, bool* consumedAll = nullptr) {
  auto entry = std::make_unique<CBundleEntry>();
  auto in = Reading(version, bytes);
  entry->LoadDB(in.get());
  if (consumedAll) *consumedAll = !in->CanReadMore(1);
  return entry;
}

TEST_F(BundleEntryTest, ANewEntryFollowsItsListWithNoListValue) {
  CBundleEntry entry;
  EXPECT_TRUE(entry.GetFollowsList());
  EXPECT_FALSE(entry.GetUseIcon());
  EXPECT_EQ(entry.GetDiscount(), 0.0);
  EXPECT_TRUE(IsMoneyNA(entry.GetStoredListValue()));
  EXPECT_EQ(entry.GetBlockStart(), 56);
  EXPECT_EQ(entry.GetClassID(), FourCC("bntO"));
  EXPECT_EQ(entry.GetBasedOn(kClassCBundleEntry), &entry);
  // Without a source document and a list value taken, the list value is 0.
  EXPECT_EQ(entry.GetListValue(1), 0.0);
}

TEST_F(BundleEntryTest, EveryLayoutReadsItsFieldsAndWritesTheNewestBack) {
  for (long version : {36L, 37L, 43L, 44L, 58L, 59L, 63L, 64L, 80L}) {
    SCOPED_TRACE(version);
    bool consumedAll = false;
    auto entry = LoadEntry(version, BundleEntryForm(version), &consumedAll);
    EXPECT_TRUE(consumedAll);
    EXPECT_STREQ(entry->GetProdCode(), "P-1");
    EXPECT_TRUE(entry->GetUseIcon());
    EXPECT_EQ(entry->GetQty(), version >= 37 ? 2.0 : 1.0);
    EXPECT_EQ(entry->GetDiscount(), version >= 44 ? 0.1 : 0.0);
    if (version >= 59) {
      EXPECT_EQ(entry->GetStoredListValue(), 10.0);
    } else {
      EXPECT_TRUE(IsMoneyNA(entry->GetStoredListValue()));
    }
    const Bytes written = StoredForm(*entry);
    EXPECT_EQ(ToHex(StoredForm(*LoadEntry(kStreamVersion, written))), ToHex(written));
  }
  // The newest layout is what an entry writes.
  auto entry = LoadEntry(kStreamVersion, BundleEntryForm(kStreamVersion));
  EXPECT_EQ(ToHex(StoredForm(*entry)), ToHex(BundleEntryForm(kStreamVersion)));
  std::unique_ptr<CBundleEntry> copy(entry->Copy());
  EXPECT_EQ(ToHex(StoredForm(*copy)), ToHex(BundleEntryForm(kStreamVersion)));
}

TEST_F(BundleEntryTest, EveryCutEntryFailsAsDamagedData) {
  for (long version : {36L, 37L, 43L, 44L, 58L, 59L, 63L, 64L, 80L}) {
    SCOPED_TRACE(version);
    const Bytes bytes = BundleEntryForm(version);
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
      const Bytes shorter(bytes.begin(), bytes.begin() + long(cut));
      EXPECT_EQ(FailureOf([&] { LoadEntry(version, shorter); }), kFailEndOfData) << "cut at " << cut;
    }
  }
}

// The discounted retail and the quantity price are exact decimal products:
// in doubles 1.5 × 2.23 lands below the half cent and rounds to 3.34.
TEST_F(BundleEntryTest, PricesAreTheDiscountedRetailAsExactDecimalProducts) {
  struct Case {
    double retail, discount, qty;
    double unit, qtyPrice;
  };
  const Case cases[] = {
      {10.00, 0.1, 2.0, 9.00, 18.00},
      {2.23, 0.0, 1.5, 2.23, 3.35},
      {0.70, 0.05, 1.0, 0.665, 0.67},
      {0.50, 0.07, 1.0, 0.465, 0.47},
      {5.00, 0.0, 1.0, 5.00, 5.00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.retail);
    CBundleEntry entry;
    entry.SetRetail(c.retail, 1);
    entry.SetDiscount(c.discount);
    entry.SetQty(c.qty);
    EXPECT_DOUBLE_EQ(entry.GetRetail(1), c.unit);
    EXPECT_EQ(entry.GetQtyPrice(1), c.qtyPrice);
  }
  CBundleEntry none;
  none.SetDiscount(0.1);
  EXPECT_TRUE(IsMoneyNA(none.GetRetail(1)));
  EXPECT_TRUE(IsMoneyNA(none.GetQtyPrice(1)));
}

TEST_F(BundleEntryTest, AnEntryWithoutSourceKeepsTheListValueItTook) {
  auto entry = LoadEntry(kStreamVersion, BundleEntryForm(kStreamVersion));
  EXPECT_EQ(entry->GetListValue(2), 10.0);
  EXPECT_FALSE(entry->DiffersFromList());
  entry->ResetListValue();
  EXPECT_EQ(entry->GetStoredListValue(), 10.0);
}

}  // namespace c_bundle_entry_test
}  // namespace recordstest
