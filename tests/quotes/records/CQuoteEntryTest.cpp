// Quote lines and the catalogue items under them: their stored forms in
// every layout, their stored prices, and the link an item keeps on its
// product.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/records/CCatObject.h"
#include "platform/text/Utf8.h"
#include "products/records/CSalesTax.h"
#include "products/records/CSalesTaxGroupEnsam.h"
#include "quotes/records/CQuoteEntry.h"
#include "tests/catalogue/records/CatalogueFormsSupport.h"
#include "tests/products/records/PriceRecordsFixture.h"
#include "util/text/NumberText.h"

namespace recordstest {
namespace c_quote_entry_test {

using namespace catforms;
using QuoteEntryTest = RecordsTest;

class Listener : public CCollaborator {
 public:
  void ProviderChanged(CCollaborator*, long reason, void*) override { reasons.push_back(reason); }
  std::vector<long> reasons;
};

// Reads a line from bytes laid out for the given version. consumedAll, when asked for, tells
// whether nothing was left over, which is how a layout read too short shows up. A load that throws
// passes straight through to the tests that expect the failure.
std::unique_ptr<CQuoteEntry> LoadLine(long version, const Bytes& bytes, bool* consumedAll = nullptr) {
  auto line = std::make_unique<CQuoteEntry>();
  auto in = Reading(version, bytes);
  line->LoadDB(in.get());
  if (consumedAll) *consumedAll = !in->CanReadMore(1);
  return line;
}

// A line made through its setters, as the newest layout should hold it.
std::unique_ptr<CQuoteEntry> MadeLine(const LineFields& f) {
  auto line = std::make_unique<CQuoteEntry>();
  line->SetProdCode(f.item.code.c_str());
  line->SetName(f.item.name.c_str());
  line->SetLocation(Point{f.item.v, f.item.h});
  line->SetDisplayInfo(f.item.info.c_str());
  line->SetUnit(f.item.unit.c_str());
  line->SetSupplierProdCode(f.item.supplierCode.c_str());
  line->SetPriceTypeID(f.item.priceType);
  auto* taxes = new CSalesTaxGroupEnsam(true);
  taxes->Append(NewTax({"V", 0.175, 0}));
  line->SetSalesTaxGroup(taxes);
  line->SetStoredTaxAcct(f.keepOwnTax);
  line->SetFollowsList(f.followsList);
  line->SetQty(f.qty);
  std::vector<StoredPrice> prices;
  for (const PriceItem& p : f.prices) {
    StoredPrice s;
    s.priceTypeID = p.id;
    s.retail = p.retail;
    s.symbolBefore = p.before;
    // The symbol has three bytes and no terminator: longer text is cut, and "$" fills only the
    // first.
    for (std::size_t i = 0; i < p.symbol.size() && i < 3; ++i) s.symbol[i] = (unsigned char)p.symbol[i];
    prices.push_back(s);
  }
  line->SetStoredPrices(&prices);
  // SetRetail also writes into a stored price of the type it names, so coming after
  // SetStoredPrices matters once f holds a price of type 1. The default prices are of types 2 and
  // 5 and stay as given.
  line->SetRetail(f.retail, 1);
  line->SetDiscount(f.mode, f.rate);
  line->SetListUpdated(f.updated);
  line->SetShowDiscount(f.show);
  line->SetListValues(f.listAtType, f.listAtBase);
  line->SetStoredCost(f.cost, f.hasCost);
  line->SetAccountCode(f.account.c_str());
  line->SetStoredListValue(f.listValue, f.hasListValue);
  line->SetListQtyDiscount(f.qtyDiscount);
  return line;
}

TEST_F(QuoteEntryTest, ALineWritesItsWholeFormThroughItsBases) {
  const LineFields f;
  auto line = MadeLine(f);
  const Bytes want = LineForm(kStreamVersion, f);
  EXPECT_EQ(ToHex(StoredForm(*line)), ToHex(want));
  // Anchors of the layout: the item part opens it and the quantity
  // discount closes it.
  EXPECT_EQ(ToHex(Bytes(want.begin(), want.begin() + 6)), ToHex(Cat({Tag(55), Z("P-1")})));
  EXPECT_EQ(ToHex(Bytes(want.end() - 8, want.end())), ToHex(DoubleBytes(0.05)));

  bool consumedAll = false;
  auto back = LoadLine(kStreamVersion, want, &consumedAll);
  EXPECT_TRUE(consumedAll);
  EXPECT_EQ(ToHex(StoredForm(*back)), ToHex(want));
}

// The newest form written out byte by byte, so that a change of the layout
// cannot pass by changing the test's builder with it.
TEST_F(QuoteEntryTest, ALineWithAGroupAndStoredPricesWritesTheseBytes) {
  // Numbers are stored high byte first and doubles take eight bytes, so 12.5 is 40 29 and six
  // zeros. A stored price is 4 bytes of type, 8 of retail, 1 for the symbol's place and 3 for the
  // symbol, 16 together. A change of the newest layout needs these bytes changed by hand along
  // with LineForm.
  const Bytes golden = Hex(
      "00 37 50 2D 31 00 57 69 64 67 65 74 00 00 03 00 04 00 42 6C 75 65 00 62 6F 78 00 53 2D 39 00 00 00 00 02"
      // own tax group: one tax "V" at 17.5 %
      " 01 00 74 00 72 56 00 56 00 3F C6 66 66 66 66 66 66 00 00 00 00 00 00"
      // keeps own tax, does not follow the list, retail 12.5, quantity 3
      " 01 00 40 29 00 00 00 00 00 00 40 08 00 00 00 00 00 00"
      // two stored prices of 16 bytes
      " 01 00 00 00 02 00 00 00 02 40 29 00 00 00 00 00 00 01 24 00 00"
      " 00 00 00 05 40 26 00 00 00 00 00 00 00 45 55 52"
      // rate 0.1, updated, no net price, mode 0, shown
      " 3F B9 99 99 99 99 99 9A 00 00 00 00 01 02 03 04 00 00 00 00 00 00 00 00 00 00 01"
      // list values 12.0 and 11.5, stored cost 7.25, account "4000"
      " 40 28 00 00 00 00 00 00 40 27 00 00 00 00 00 00 01 40 1D 00 00 00 00 00 00 34 30 30 30 00"
      // stored list value 12.25, list quantity discount 0.05
      " 01 40 28 80 00 00 00 00 00 3F A9 99 99 99 99 99 9A");
  EXPECT_EQ(ToHex(StoredForm(*MadeLine(LineFields{}))), ToHex(golden));
  bool consumedAll = false;
  auto back = LoadLine(kStreamVersion, golden, &consumedAll);
  EXPECT_TRUE(consumedAll);
  EXPECT_EQ(back->GetStoredPrices().size(), 2u);
  EXPECT_EQ(ToHex(StoredForm(*back)), ToHex(golden));
}

TEST_F(QuoteEntryTest, EveryOlderLayoutReadsIntoTheLinesFields) {
  const LineFields f;
  // Most versions come in pairs around a change, such as 47 and 48. The unit arrives at 77, and
  // its other side, 76, is tried with the item alone further down. No expectation below turns on
  // 64 or 74, so there consumedAll and the second reading do the checking.
  for (long version : {28L, 29L, 40L, 41L, 47L, 48L, 61L, 62L, 63L, 64L, 73L, 74L, 77L, 78L, 80L}) {
    SCOPED_TRACE(version);
    bool consumedAll = false;
    auto line = LoadLine(version, LineForm(version, f), &consumedAll);
    EXPECT_TRUE(consumedAll);
    EXPECT_STREQ(line->GetProdCode(), "P-1");
    EXPECT_STREQ(line->GetName(), "Widget");
    EXPECT_EQ(line->GetQty(), 3.0);
    EXPECT_EQ(line->GetDiscountRate(), 0.1);
    EXPECT_EQ(line->GetUpdated(), 0x01020304);
    EXPECT_EQ(line->GetListValueAtPriceType(), 12.0);
    // Before 48 there is no separate value at the tax base, so the value at the price type serves
    // for both: 12.0 instead of 11.5.
    EXPECT_EQ(line->GetListValueAtTaxBase(), version >= 48 ? 11.5 : 12.0);
    EXPECT_EQ(line->GetStoredCostValue(), 7.25);
    // Before 29 there was no account code, nor a line keeping its own tax.
    EXPECT_STREQ(line->GetMyAccountCode(), version >= 29 ? "4000" : "");
    EXPECT_EQ(line->GetStoredTaxAcct(), version >= 29);
    EXPECT_EQ(line->GetStoredListValueAmount(), 12.25);
    EXPECT_EQ(line->GetListQtyDiscount(), version >= 78 ? 0.05 : 0.0);
    EXPECT_EQ(line->GetPriceTypeID(), version >= 48 ? 2 : 1);
    EXPECT_STREQ(line->GetUnit(), version >= 77 ? "box" : "");
    ASSERT_NE(line->GetMySalesTaxGroup(), nullptr);
    // Before 41 the line had no group: it takes a default one that follows
    // the list, as a quote line's does.
    EXPECT_TRUE(line->GetMySalesTaxGroup()->GetFollow());
    if (version >= 41) {
      EXPECT_EQ(line->GetMySalesTaxGroup()->GetNumItems(), 1);
    }
    ASSERT_EQ(line->HasStoredPrices(), version >= 48);
    if (version >= 48) {
      ASSERT_EQ(line->GetStoredPrices().size(), 2u);
      const StoredPrice& first = line->GetStoredPrices()[0];
      EXPECT_EQ(first.priceTypeID, 2);
      EXPECT_EQ(first.retail, 12.5);
      // Items of 12 bytes are widened with no currency.
      EXPECT_EQ(first.symbolBefore, version >= 62 ? 1 : 0);
      EXPECT_EQ(first.symbol[0], version >= 62 ? '$' : 0);
      EXPECT_EQ(line->GetStoredPrices()[1].symbol[2], version >= 62 ? 'R' : 0);
    }
    // The retail of the older layouts is the line's own retail.
    EXPECT_EQ(line->GetRetail(1), 12.5);
    // What was read writes back and reads again to the same bytes.
    const Bytes written = StoredForm(*line);
    // An older line is written in the newest layout, so its bytes cannot be compared with those it
    // came from. Instead the written form is read and written once more, which must change
    // nothing.
    EXPECT_EQ(ToHex(StoredForm(*LoadLine(kStreamVersion, written))), ToHex(written));
  }
}

TEST_F(QuoteEntryTest, EveryCutLineFailsAsDamagedData) {
  LineFields f;
  for (long version : {28L, 29L, 40L, 41L, 47L, 48L, 61L, 62L, 63L, 64L, 73L, 74L, 77L, 78L, 80L}) {
    SCOPED_TRACE(version);
    const Bytes bytes = LineForm(version, f);
    // Cuts run from no bytes at all to one short of the whole, so each field in turn is the one
    // that breaks off. A field added to a layout must fail here too and not fall back on a
    // default.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
      const Bytes shorter(bytes.begin(), bytes.begin() + long(cut));
      EXPECT_EQ(FailureOf([&] { LoadLine(version, shorter); }), kFailEndOfData) << "cut at " << cut;
    }
  }
}

TEST_F(QuoteEntryTest, AStoredPriceCountBeyondTheDataFailsBeforeAnythingIsMade) {
  LineFields f;
  f.prices = {{2, 1.0, 0, ""}};
  Bytes bytes = LineForm(kStreamVersion, f);
  // The count sits before the one item: claim two billion items.
  const Bytes one = Cat({Word(1), Word(2), DoubleBytes(1.0), Hex("00 00 00 00")});
  // The search looks for the count together with the item after it, 20 bytes in all, since the
  // bytes of a count of 1 alone could turn up elsewhere in the line.
  auto at = std::search(bytes.begin(), bytes.end(), one.begin(), one.end());
  ASSERT_NE(at, bytes.end());
  // This is the count's high byte: 00 00 00 01 becomes 7F 00 00 01, or 2130706433. The load has to
  // hold the count against the data left before it makes room for the items, or it would ask for
  // memory for them all.
  at[0] = 0x7F;
  EXPECT_EQ(FailureOf([&] { LoadLine(kStreamVersion, bytes); }), kFailEndOfData);
}

TEST_F(QuoteEntryTest, ANewLineHasNoPriceAndOneOfEverything) {
  CQuoteEntry line;
  // A missing price is a value of its own and is tested through IsMoneyNA. With no stored prices,
  // types 1 and 3 both fall back on the unset retail field.
  EXPECT_TRUE(IsMoneyNA(line.GetRetail(1)));
  EXPECT_TRUE(IsMoneyNA(line.GetRetail(3)));
  EXPECT_EQ(line.GetQty(), 1.0);
  EXPECT_EQ(line.GetPriceTypeID(), 1);
  EXPECT_TRUE(line.GetFixedName());
  EXPECT_TRUE(line.GetShowDiscount());
  EXPECT_FALSE(line.HasASourceDocument());
  EXPECT_FALSE(line.IsVariationLine());
}

TEST_F(QuoteEntryTest, StoredPricesAnswerForTheirTypesAndTheRetailForTheRest) {
  CQuoteEntry line;
  Listener listener;
  listener.DependUpon(&line);
  std::vector<StoredPrice> prices(1);
  prices[0].priceTypeID = 2;
  prices[0].retail = 10.0;
  // Storing the prices sends no notice though the listener is already attached; the three notices
  // at the end are one for each SetRetail.
  line.SetStoredPrices(&prices);
  line.SetRetail(12.0, 1);
  struct Case {
    long type;
    double want;
  };
  for (const Case& c : {Case{2, 10.0}, Case{1, 12.0}, Case{3, 12.0}}) EXPECT_EQ(line.GetRetail(c.type), c.want) << c.type;

  line.SetRetail(15.0, 3);  // no item of type 3: only the retail field
  EXPECT_EQ(line.GetRetail(3), 15.0);
  EXPECT_EQ(line.GetRetail(2), 10.0);
  // Type 2 has a stored price, so the new retail goes into both that item and the retail field.
  // Type 1 has none and reads the field, so it answers 9.0 as well.
  line.SetRetail(9.0, 2);
  EXPECT_EQ(line.GetRetail(2), 9.0);
  EXPECT_EQ(line.GetRetail(1), 9.0);
  EXPECT_EQ(listener.reasons, (std::vector<long>{kReasonStoredRetailSet, kReasonStoredRetailSet,
                                                 kReasonStoredRetailSet}));
}

TEST_F(QuoteEntryTest, ACopyOutlivesItsSourceWithEverythingItHeld) {
  LineFields f;
  auto line = MadeLine(f);
  line->SetVariationLine(true);
  std::unique_ptr<CQuoteEntry> copy(line->Copy());
  // The source goes before the copy is looked at, so stored prices or a tax group shared between
  // the two would not survive for the checks below.
  line.reset();
  EXPECT_EQ(ToHex(StoredForm(*copy)), ToHex(LineForm(kStreamVersion, f)));
  // The stored form above matched without the variation mark, which is not part of it, so the mark
  // is checked by itself.
  EXPECT_TRUE(copy->IsVariationLine());
  EXPECT_EQ(copy->GetMySalesTaxGroup()->GetTaxValue(100.0, nullptr), 17.5);
}

TEST_F(QuoteEntryTest, SettingTheSourceFileDropsTheProductLink) {
  CQuoteEntry line;
  CDBEventObj product;
  line.SetSourceProduct(&product);
  FileRef ref;
  plat::SetPString(ref.vName, "Office:", kFileRefNameBytes);
  plat::SetPString(ref.name, "Prices", kFileRefNameBytes);
  line.SetFileSpec(&ref);
  EXPECT_EQ(line.GetSourceProduct(), nullptr);
  EXPECT_TRUE(line.HasASourceDocument());
  FileRef back;
  line.GetFileSpec(&back);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.name + 1), back.name[0]), "Prices");
}

// The item's link on its product, cut each way a product can go.
TEST_F(QuoteEntryTest, AnItemForgetsItsProductWhenTheProductLetsGoOfIt) {
  // The link may be cut from either side, and the item must end up the same whichever it is: no
  // product, and exactly one loss notice.
  enum class Way { ProductCancels, StateChanged, ProductDeleted, ItemDrops };
  for (Way way : {Way::ProductCancels, Way::StateChanged, Way::ProductDeleted, Way::ItemDrops}) {
    SCOPED_TRACE(int(way));
    CCatObject item;
    Listener listener;
    listener.DependUpon(&item);
    auto product = std::make_unique<CDBEventObj>();
    item.SetSourceProduct(product.get());
    EXPECT_EQ(item.GetSourceProduct(), product.get());
    switch (way) {
      case Way::ProductCancels:  // what an orphaned product does to each item
        item.CancelDependency(product.get());
        break;
      case Way::StateChanged:
        product->BroadcastChange(kReasonResStateChanged, nullptr);
        break;
      case Way::ProductDeleted:
        product.reset();
        break;
      case Way::ItemDrops:
        item.DropSourceLink();
        break;
    }
    EXPECT_EQ(item.GetSourceProduct(), nullptr);
    EXPECT_EQ(listener.reasons, (std::vector<long>{kReasonProductLinked, kReasonProductLinkLost}));
    // The product no longer tells the item anything.
    if (product) product->BroadcastChange(kReasonResStateChanged, nullptr);
    // Were the item still listening to a living product, the broadcast above could add a third
    // notice.
    EXPECT_EQ(listener.reasons.size(), 2u);
  }
}

TEST_F(QuoteEntryTest, AnItemFollowsItsProductToTheCopyThatReplacesIt) {
  CCatObject item;
  Listener listener;
  listener.DependUpon(&item);
  auto* product = new CDBEventObj;
  auto successor = std::make_unique<CDBEventObj>();
  item.SetSourceProduct(product);
  product->HandInResignation(successor.get());  // deletes the product
  EXPECT_EQ(item.GetSourceProduct(), successor.get());
  // The move to the successor is told as a price type change and not as a lost link.
  EXPECT_EQ(listener.reasons, (std::vector<long>{kReasonProductLinked, kReasonPriceTypeChanged}));
  // Deleting the successor shows that the item now listens to it and does not merely point at it.
  successor.reset();
  EXPECT_EQ(item.GetSourceProduct(), nullptr);
}

TEST_F(QuoteEntryTest, AnItemReadsTheFieldsItsLayoutHolds) {
  struct Case {
    long version;
    long priceType;
    const char* unit;
  };
  const ItemFields f;
  // The price type comes in at 48, the unit and supplier code at 77; 47 and 76 are the last
  // versions without them.
  for (const Case& c : {Case{47, 1, ""}, Case{48, 2, ""}, Case{76, 2, ""}, Case{77, 2, "box"}, Case{80, 2, "box"}}) {
    SCOPED_TRACE(c.version);
    CCatObject item;
    auto in = Reading(c.version, ItemPart(c.version, 54, f));
    item.LoadDB(in.get());
    EXPECT_FALSE(in->CanReadMore(1));
    EXPECT_EQ(item.GetPriceTypeID(), c.priceType);
    EXPECT_STREQ(item.GetUnit(), c.unit);
    EXPECT_STREQ(item.GetSupplierProdCode(), c.version >= 77 ? "S-9" : "");
    EXPECT_STREQ(item.GetDisplayInfo(), "Blue");
    EXPECT_EQ(item.GetLocation().v, 3);
    EXPECT_EQ(item.GetLocation().h, 4);
    // Without a source document it shows the no-source icon.
    EXPECT_EQ(item.GetDefaultIcon(), kNoSourceIconFamily);
    const Bytes bytes = ItemPart(c.version, 54, f);
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
      CCatObject cutItem;
      const Bytes shorter(bytes.begin(), bytes.begin() + long(cut));
      EXPECT_EQ(FailureOf([&] { cutItem.LoadDB(Reading(c.version, shorter).get()); }), kFailEndOfData) << cut;
    }
  }
}

TEST_F(QuoteEntryTest, APriceTypeChangeIsBroadcastOnce) {
  CCatObject item;
  Listener listener;
  listener.DependUpon(&item);
  item.SetPriceTypeID(3);
  item.SetPriceTypeID(3);
  EXPECT_EQ(listener.reasons, std::vector<long>{kReasonPriceTypeChanged});
}

using QuoteEntryOfficeTest = PriceRecordsTest;

// Without type 7 in the office the line falls back to type 1 and drops its stored prices, but
// keeps the price it had: 9.5 from the item of type 7, not 10.0 from the retail field or 12.5 from
// type 2. With the type present the line stays as stored, and 9.5 comes from its item.
TEST_F(QuoteEntryOfficeTest, ALineOfAPriceTypeTheOfficeDroppedTakesType1AtItsPrice) {
  LineFields f;
  f.item.priceType = 7;
  f.retail = 10.0;
  f.prices = {{7, 9.5, 0, ""}, {2, 12.5, 0, ""}};
  // The case without the type has to run first, since the type appended in the second stays in the
  // office.
  for (bool officeHasType : {false, true}) {
    SCOPED_TRACE(officeHasType);
    if (officeHasType) Office()->GetPriceTypes()->Append(new CPriceType("Trade", 7));
    // Cleared after the type is added, so that only the load can set it, which it does when it had
    // to alter the line.
    gResObjectSetChanged = false;
    auto line = LoadLine(kStreamVersion, LineForm(kStreamVersion, f));
    EXPECT_EQ(gResObjectSetChanged, !officeHasType);
    EXPECT_EQ(line->GetPriceTypeID(), officeHasType ? 7 : 1);
    EXPECT_EQ(line->HasStoredPrices(), officeHasType);
    EXPECT_EQ(line->GetRetail(line->GetPriceTypeID()), 9.5);
  }
  gResObjectSetChanged = false;
}

}  // namespace c_quote_entry_test
}  // namespace recordstest
