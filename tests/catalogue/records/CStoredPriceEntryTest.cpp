// Stored-price entries: the entry's own retail beside a stored price per
// price type, quantity prices, and the stored form at every layout.

#include <memory>
#include <vector>

#include "catalogue/records/CStoredPriceEntry.h"
#include "tests/catalogue/records/CatalogueFormsSupport.h"
#include "tests/contacts/records/ContactRecordsFixture.h"
#include "util/text/NumberText.h"

namespace recordstest {
namespace c_stored_price_entry_test {

using namespace catforms;
using StoredPriceEntryTest = RecordsTest;

// Counts the notices an entry sends.
class Watcher : public CCollaborator {
 public:
  // Keeps the reasons in order of arrival, so a test can check both the number of notices and
  // their codes.
  void ProviderChanged(CCollaborator*, long reason, void*) override { reasons.push_back(reason); }
  std::vector<long> reasons;
};

// Fills in only the type and the retail. The symbol flag and symbol bytes stay zero, since the
// lookups tested with these items go by type alone.
std::vector<StoredPrice> Items(const std::vector<std::pair<long, double>>& prices) {
  std::vector<StoredPrice> out;
  for (const auto& [id, retail] : prices) out.push_back(StoredPrice{id, retail, 0, {0, 0, 0}});
  return out;
}

TEST_F(StoredPriceEntryTest, RetailComesFromTheStoredItemOfTheTypeOrTheEntrysOwn) {
  CStoredPriceEntry entry;
  const auto items = Items({{2, 10.00}});
  entry.SetStoredPrices(&items);
  // Type 1 has no stored item, so 12.00 becomes the entry's own retail and the item for type 2
  // keeps its 10.00.
  entry.SetRetail(12.00, 1);
  struct Case {
    long type;
    double retail;
  };
  // Type 2 answers from its item; types 1 and 3 have none and both fall back to the entry's own
  // 12.00.
  const Case cases[] = {{2, 10.00}, {1, 12.00}, {3, 12.00}};
  for (const Case& c : cases) EXPECT_EQ(entry.GetRetail(c.type), c.retail) << c.type;

  // A type without an item: only the entry's own retail changes, and the
  // notice goes out all the same.
  Watcher watcher;
  // Added after the first SetRetail, so the watcher sees only the two calls below.
  entry.AddDependent(&watcher);
  entry.SetRetail(15.00, 3);
  EXPECT_EQ(entry.GetRetail(3), 15.00);
  EXPECT_EQ(entry.GetRetail(2), 10.00);
  EXPECT_EQ(entry.GetStoredPrices(), items);
  // A type with an item changes both places: type 2 reads 11.00 from its item, and type 1, which
  // has none, now reads 11.00 instead of 15.00.
  entry.SetRetail(11.00, 2);
  EXPECT_EQ(entry.GetRetail(2), 11.00);
  EXPECT_EQ(entry.GetRetail(1), 11.00);
  EXPECT_EQ(watcher.reasons, (std::vector<long>{2018, 2018}));
  // The watcher is declared after the entry and so destroyed before it; the link is cut first.
  entry.RemoveDependent(&watcher);
}

TEST_F(StoredPriceEntryTest, QuantityPricesAreNotRoundedAndKeepNotAvailable) {
  CStoredPriceEntry fresh;
  // Until a retail is set, every type asked for gives the not-available marker, while the quantity
  // already starts at 1.
  EXPECT_TRUE(IsMoneyNA(fresh.GetRetail(1)));
  EXPECT_TRUE(IsMoneyNA(fresh.GetRetail(4)));
  EXPECT_TRUE(IsMoneyNA(fresh.GetQtyPrice(1)));
  EXPECT_EQ(fresh.GetQty(), 1.0);
  fresh.SetQty(7.0);
  EXPECT_TRUE(IsMoneyNA(fresh.GetQtyPrice(1))) << "the marker times a quantity is still the marker";

  CStoredPriceEntry entry;
  entry.SetRetail(2.50, 1);
  entry.SetQty(4.0);
  EXPECT_EQ(entry.GetQtyPrice(1), 10.00);
  entry.SetRetail(0.333, 1);
  entry.SetQty(3.0);
  // The product is 0.999. Rounding to cents would make it 1.00, so this exact comparison fails as
  // soon as a rounding step is added.
  EXPECT_EQ(entry.GetQtyPrice(1), 0.333 * 3.0);
}

TEST_F(StoredPriceEntryTest, StoredPricesAreFoundByTheirTypeAlone) {
  // Works like a comparison: 0 means a match. The first pair differs in everything but the type
  // and matches; the second differs only in the type and does not.
  EXPECT_EQ(FindStoredPrice({2, 10.0, 1, {'$', 0, 0}}, {2, 99.0, 0, {0, 0, 0}}), 0);
  EXPECT_EQ(FindStoredPrice({2, 10.0, 1, {'$', 0, 0}}, {3, 10.0, 1, {'$', 0, 0}}), 1);
}

// An entry of the current layout with three stored prices in three currencies.
Bytes EntryForm(long version, const std::vector<PriceItem>& prices, bool taxes) {
  ItemFields item;
  const Bytes group = taxes ? Cat({Hex("01"), OneTaxGroup(version, "V", 0.175)}) : Hex("00");
  Bytes out = ItemPart(version, 54, item);
  // Before version 64 the form ends with the item part, so the prices and taxes passed in have no
  // effect.
  if (version < 64) return out;
  // A presence byte comes first. Without prices it is 00 and no count follows; with prices it is
  // 01, then a four-byte count and the items.
  const Bytes stored = prices.empty() ? Hex("00") : Cat({Hex("01"), PriceItems(prices, true)});
  // The two flag bytes are the entry's own-tax flag, set, and its follow-the-list flag, clear;
  // then come retail 12.5 and quantity 3.
  return Cat({out, group, Hex("01 00"), DoubleBytes(12.5), DoubleBytes(3.0), stored});
}

// The symbols take one, three and two bytes, so both a full symbol field and a zero-padded one are
// covered.
const std::vector<PriceItem> kThree = {{1, 12.5, 1, "$"}, {2, 10.0, 0, "\xE2\x82\xAC"}, {3, 9.0, 1, "\xD0\xBB"}};

TEST_F(StoredPriceEntryTest, AStoredPriceItemIsSixteenBytes) {
  CStoredPriceEntry entry;
  std::vector<StoredPrice> items{{2, 10.00, 1, {0x24, 0, 0}}};
  entry.SetStoredPrices(&items);
  const Bytes form = StoredForm(entry);
  const Bytes tail(form.end() - 16, form.end());
  // Four bytes of type, eight of retail with the high byte first (10.0 is 40 24 and six zeros),
  // one flag byte and three symbol bytes.
  EXPECT_EQ(ToHex(tail), ToHex(Hex("00 00 00 02 40 24 00 00 00 00 00 00 01 24 00 00")));
  // The five bytes before the item are the presence byte and the count of one.
  EXPECT_EQ(ToHex(Bytes(form.end() - 21, form.end() - 16)), ToHex(Hex("01 00 00 00 01")));
}

TEST_F(StoredPriceEntryTest, TheCurrentLayoutReadsAndWritesTheSameBytes) {
  const Bytes form = EntryForm(kStreamVersion, kThree, true);
  CStoredPriceEntry entry;
  auto in = Reading(kStreamVersion, form);
  entry.LoadDB(in.get());
  // Nothing may be left over: a field the reader skips would show here.
  EXPECT_FALSE(in->CanReadMore(1));
  EXPECT_EQ(entry.GetQty(), 3.0);
  EXPECT_TRUE(entry.GetStoredTaxAcct());
  EXPECT_FALSE(entry.GetFollowsList());
  ASSERT_EQ(entry.GetStoredPrices().size(), 3u);
  EXPECT_EQ(entry.GetRetail(2), 10.0);
  EXPECT_EQ(entry.GetStoredPrices()[1].symbol, (std::array<unsigned char, 3>{0xE2, 0x82, 0xAC}));
  EXPECT_EQ(entry.GetStoredPrices()[1].symbolBefore, 0);
  EXPECT_NE(entry.GetMySalesTaxGroup(), nullptr);
  EXPECT_EQ(ToHex(StoredForm(entry)), ToHex(form));
  std::unique_ptr<CStoredPriceEntry> copy(entry.Copy());
  EXPECT_EQ(ToHex(StoredForm(*copy)), ToHex(form));
}

TEST_F(StoredPriceEntryTest, AnOlderLayoutKeepsTheDefaults) {
  CStoredPriceEntry entry;
  // The prices and taxes given here leave no trace in a version 63 form, so the reader must stop
  // after the item part and leave the rest as a new entry has it.
  auto in = Reading(63, EntryForm(63, kThree, true));
  entry.LoadDB(in.get());
  EXPECT_FALSE(in->CanReadMore(1));
  EXPECT_FALSE(entry.GetStoredTaxAcct());
  EXPECT_FALSE(entry.GetFollowsList());
  EXPECT_TRUE(IsMoneyNA(entry.GetRetail(1)));
  EXPECT_EQ(entry.GetQty(), 1.0);
  EXPECT_FALSE(entry.HasStoredPrices());
  EXPECT_EQ(entry.GetMySalesTaxGroup(), nullptr);
}

TEST_F(StoredPriceEntryTest, EveryCutEntryFailsAsDamagedData) {
  struct Case {
    long version;
    Bytes bytes;
  };
  const Case cases[] = {
      {63, EntryForm(63, {}, false)},
      {64, EntryForm(64, kThree, true)},
      {80, EntryForm(80, kThree, true)},
      {80, EntryForm(80, {}, false)},
  };
  for (const Case& c : cases)
    for (std::size_t cut = 0; cut < c.bytes.size(); ++cut) {
      // A fresh entry for each cut, so nothing a failed load left behind reaches the next one. The
      // cut stays below the full size, so at least one byte is missing each time.
      CStoredPriceEntry entry;
      const Bytes shorter(c.bytes.begin(), c.bytes.begin() + long(cut));
      const long failure = FailureOf([&] { entry.LoadDB(Reading(c.version, shorter).get()); });
      EXPECT_TRUE(failure == kFailEndOfData || failure == 9 || failure == 12)
          << c.version << " cut at " << cut << ": " << failure;
    }
  // A count of items beyond what is left fails before room is made.
  Bytes huge = EntryForm(80, {}, false);
  // The last byte of a form without prices is the presence byte; setting it to 1 announces a list.
  huge.back() = 1;
  // The count claims 2,147,483,647 items of sixteen bytes, about 32 GB, with only four bytes
  // behind it. The reader must check the count against what is left before reserving memory.
  huge = Cat({huge, Word(0x7FFFFFFF), Hex("00 00 00 01")});
  CStoredPriceEntry entry;
  EXPECT_EQ(FailureOf([&] { entry.LoadDB(Reading(80, huge).get()); }), kFailEndOfData);
}

}  // namespace c_stored_price_entry_test
}  // namespace recordstest
