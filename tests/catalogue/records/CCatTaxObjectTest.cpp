// A catalogue item's own tax group: copied from the office's taxes only
// when every reference is good, stored from version 64, and cut forms
// failing as damaged data.

#include <memory>

#include "catalogue/records/CCatTaxObject.h"
#include "products/records/CSalesTax.h"
#include "products/records/CSalesTaxGroupEnsam.h"
#include "products/records/CSalesTaxGroupPtrs.h"
#include "tests/catalogue/records/CatalogueFormsSupport.h"
#include "tests/products/records/PriceRecordsFixture.h"

namespace recordstest {
namespace c_cat_tax_object_test {

using namespace catforms;
using CatTaxObjectTest = PriceRecordsTest;

// Makes references by code alone, in the order given, without looking the codes up. A code the
// office has no tax for can therefore be put in, as "Z" is below.
CSalesTaxGroupPtrs Refs(std::initializer_list<const char*> codes) {
  CSalesTaxGroupPtrs group;
  for (const char* code : codes) group.Append(new CSalesTaxPtr(code));
  return group;
}

TEST_F(CatTaxObjectTest, AnOwnGroupIsCopiedOnlyFromGoodReferences) {
  FillTaxes(*Office()->GetTaxes(), {{"A", 0.10, 0}, {"B", 0.08, 1}});
  CCatTaxObject item;
  CSalesTaxGroupPtrs good = Refs({"A", "B"});
  item.CopySalesTaxGroup(&good);
  ASSERT_NE(item.GetMySalesTaxGroup(), nullptr);
  EXPECT_TRUE(item.GetMySalesTaxGroup()->GetFollow()) << "its taxes follow the office's";
  EXPECT_EQ(item.GetMySalesTaxGroup()->GetNumItems(), 2);

  // One bad reference spoils the whole copy: "A" is found and "Z" is not, and the group left from
  // the good copy must be gone, neither kept nor half filled.
  CSalesTaxGroupPtrs bad = Refs({"A", "Z"});
  item.CopySalesTaxGroup(&bad);
  EXPECT_EQ(item.GetMySalesTaxGroup(), nullptr);
  // The good group goes back in first, so the null seen after the next call comes from the null
  // argument and not from the failed copy above.
  item.CopySalesTaxGroup(&good);
  item.CopySalesTaxGroup(static_cast<CSalesTaxGroupPtrs*>(nullptr));
  EXPECT_EQ(item.GetMySalesTaxGroup(), nullptr);
}

// From version 64 a flag byte follows the item part: 01 and then one group, or 00 alone. Below 64
// withGroup is ignored, so TaxItemForm(63, true) is just the item part.
Bytes TaxItemForm(long version, bool withGroup) {
  const Bytes item = ItemPart(version, 54, ItemFields{});
  if (version < 64) return item;
  return Cat({item, withGroup ? Cat({Hex("01"), OneTaxGroup(version, "V", 0.175)}) : Hex("00")});
}

TEST_F(CatTaxObjectTest, TheGroupIsStoredFromVersion64AndReadsBackTheSame) {
  const Bytes form = TaxItemForm(kStreamVersion, true);
  CCatTaxObject item;
  auto in = Reading(kStreamVersion, form);
  item.LoadDB(in.get());
  // No byte may be left over; a rest would mean that reading and the stored layout disagree on
  // length.
  EXPECT_FALSE(in->CanReadMore(1));
  ASSERT_NE(item.GetMySalesTaxGroup(), nullptr);
  EXPECT_EQ(item.GetMySalesTaxGroup()->GetNumItems(), 1);
  EXPECT_TRUE(item.GetMySalesTaxGroup()->GetFollow());
  EXPECT_EQ(ToHex(Stored(item)), ToHex(form));
  std::unique_ptr<CCatTaxObject> copy(item.Copy());
  // Comparing stored forms checks the copied group together with the item's other stored fields.
  EXPECT_EQ(ToHex(Stored(*copy)), ToHex(form));

  CCatTaxObject old;
  auto in63 = Reading(63, TaxItemForm(63, true));
  old.LoadDB(in63.get());
  EXPECT_FALSE(in63->CanReadMore(1));
  EXPECT_EQ(old.GetMySalesTaxGroup(), nullptr);
}

TEST_F(CatTaxObjectTest, EveryCutTaxItemFailsAsDamagedData) {
  struct Case {
    long version;
    Bytes bytes;
  };
  const Case cases[] = {{63, TaxItemForm(63, true)}, {64, TaxItemForm(64, true)}, {80, TaxItemForm(80, true)}};
  // Cuts run from 0 to one byte short of the whole form, since the whole form is good. With a
  // group they fall in the item part, at the flag and within the group.
  for (const Case& c : cases)
    for (std::size_t cut = 0; cut < c.bytes.size(); ++cut) {
      CCatTaxObject item;
      const Bytes shorter(c.bytes.begin(), c.bytes.begin() + long(cut));
      const long failure = objtest::FailureOf([&] { item.LoadDB(Reading(c.version, shorter).get()); });
      EXPECT_TRUE(failure == kFailEndOfData || failure == 9 || failure == 12)
          << c.version << " cut at " << cut << ": " << failure;
    }
}

}  // namespace c_cat_tax_object_test
}  // namespace recordstest
