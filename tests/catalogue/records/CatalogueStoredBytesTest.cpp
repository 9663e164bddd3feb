// The stored forms of a catalogue item, a tax item and a stored-price entry
// as fixed bytes of the current layout: each reads them and writes them back
// byte for byte, so a change to any field's order, size or encoding shows
// here even when a writer and its reader change together.

#include <array>
#include <memory>
#include <string>

#include "catalogue/records/CCatObject.h"
#include "catalogue/records/CCatTaxObject.h"
#include "catalogue/records/CStoredPriceEntry.h"
#include "products/records/CSalesTax.h"
#include "products/records/CSalesTaxGroupEnsam.h"
#include "tests/products/records/PriceRecordsFixture.h"
#include "util/text/NumberText.h"

namespace recordstest {
namespace catalogue_stored_bytes_test {

using CatalogueStoredBytesTest = PriceRecordsTest;

// Tag 54, product code "P-1", name "Widget", at (v 3, h 4), from the file
// "Prices.pls" in folder 16 of the volume "Disk:", display info "Blue",
// unit "box", supplier code "S-9", price type 2.
const char* const kItem =
    "00 36 50 2D 31 00 57 69 64 67 65 74 00 00 03 00 04 "
    "05 44 69 73 6B 3A 00 00 00 10 0A 50 72 69 63 65 73 2E 70 6C 73 "
    "00 10 44 69 73 6B 3A 5C 50 72 69 63 65 73 2E 70 6C 73 "
    "42 6C 75 65 00 62 6F 78 00 53 2D 39 00 00 00 00 02";

// Its own group: a list (116) of one tax (114) "V" named "V" at 17.5 %,
// based on the price alone, and the list's end mark.
const char* const kOwnGroup =
    "01 00 74 00 72 56 00 56 00 3F C6 66 66 66 66 66 66 00 00 00 00 00 00";

// Keeps its own tax, does not follow the list, retail 12.50, quantity 3,
// then three stored prices: {1, 12.50, before, "$"}, {2, 10.00, after,
// "€"}, {3, 9.00, before, "лв"}.
const char* const kEntryTail =
    "01 00 40 29 00 00 00 00 00 00 40 08 00 00 00 00 00 00 "
    "01 00 00 00 03 "
    "00 00 00 01 40 29 00 00 00 00 00 00 01 24 00 00 "
    "00 00 00 02 40 24 00 00 00 00 00 00 00 E2 82 AC "
    "00 00 00 03 40 22 00 00 00 00 00 00 01 D0 BB 00";

std::string Joined(std::initializer_list<const char*> parts) {
  std::string out;
  for (const char* p : parts) out += std::string(p) + " ";
  return out;
}

template <class T>
void ReadsAndWritesBack(T& record, const Bytes& form) {
  auto in = Reading(kStreamVersion, form);
  record.LoadDB(in.get());
  EXPECT_FALSE(in->CanReadMore(1)) << "every byte belongs to the record";
  EXPECT_EQ(ToHex(StoredForm(record)), ToHex(form));
  std::unique_ptr<T> copy(static_cast<T*>(record.Copy()));
  EXPECT_EQ(ToHex(StoredForm(*copy)), ToHex(form)) << "a copy stores what it copied";
}

TEST_F(CatalogueStoredBytesTest, ACatalogueItemWithItsSourceFile) {
  CCatObject item;
  ReadsAndWritesBack(item, Hex(kItem));
  EXPECT_EQ(std::string(item.GetProdCode()), "P-1");
  EXPECT_EQ(std::string(item.GetName()), "Widget");
  EXPECT_EQ(item.GetLocation().v, 3);
  EXPECT_EQ(item.GetLocation().h, 4);
  FileRef ref;
  item.GetFileSpec(&ref);
  EXPECT_EQ(ref.parID, 16);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ref.name + 1), ref.name[0]), "Prices.pls");
  EXPECT_EQ(std::string(item.GetUnit()), "box");
  EXPECT_EQ(std::string(item.GetSupplierProdCode()), "S-9");
  EXPECT_EQ(item.GetPriceTypeID(), 2);
  EXPECT_EQ(item.GetDefaultIcon(), 1000) << "an item with a source keeps the product icon";
}

TEST_F(CatalogueStoredBytesTest, ATaxItemWithItsOwnGroup) {
  CCatTaxObject item;
  ReadsAndWritesBack(item, Hex(Joined({kItem, kOwnGroup})));
  ASSERT_NE(item.GetMySalesTaxGroup(), nullptr);
  ASSERT_EQ(item.GetMySalesTaxGroup()->GetNumItems(), 1);
  auto* tax = static_cast<CSalesTax*>(item.GetMySalesTaxGroup()->NthItem(1));
  EXPECT_EQ(tax->GetTaxRate(), 0.175);
}

TEST_F(CatalogueStoredBytesTest, AStoredPriceEntryWithThreePrices) {
  // The office has the entry's price types, so loading keeps them.
  for (long id : {2L, 3L})
    if (!Office()->FindPriceTypeByID(id)) Office()->GetPriceTypes()->Append(new CPriceType("Type", id));
  CStoredPriceEntry entry;
  ReadsAndWritesBack(entry, Hex(Joined({kItem, kOwnGroup, kEntryTail})));
  EXPECT_TRUE(entry.GetStoredTaxAcct());
  EXPECT_FALSE(entry.GetFollowsList());
  EXPECT_EQ(entry.GetQty(), 3.0);
  ASSERT_EQ(entry.GetStoredPrices().size(), 3u);
  struct Case {
    long type;
    double retail;
    unsigned char before;
    std::array<unsigned char, 3> symbol;
  };
  const Case cases[] = {{1, 12.5, 1, {0x24, 0, 0}}, {2, 10.0, 0, {0xE2, 0x82, 0xAC}}, {3, 9.0, 1, {0xD0, 0xBB, 0}}};
  for (std::size_t i = 0; i < 3; ++i) {
    const StoredPrice& p = entry.GetStoredPrices()[i];
    EXPECT_EQ(p.priceTypeID, cases[i].type) << i;
    EXPECT_EQ(entry.GetRetail(cases[i].type), cases[i].retail) << i;
    EXPECT_EQ(p.symbolBefore, cases[i].before) << i;
    EXPECT_EQ(p.symbol, cases[i].symbol) << i;
  }
}

}  // namespace catalogue_stored_bytes_test
}  // namespace recordstest
