// A product as the numbered parts of a delimited-text row: what each part
// reads on import (texts that do not parse among them), what each writes on
// export, and the cost and margin a user may not see.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "documents/privileges/CPropsPrivileges.h"
#include "prefs/CUserPrefs.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObjImport.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/CStockEvent.h"
#include "documents/links/CFileHotLink.h"
#include "tests/products/records/PriceQuestionsFixture.h"
#include "tests/products/records/PriceRecordsFixture.h"
#include "util/dates/DateTime.h"
#include "util/text/NumberText.h"

namespace recordstest {
namespace c_price_obj_import_test {

// Feeds a product one numbered part of text at a time and checks what ImportPart stores, then
// reads parts back through ExportPart and checks the text. The price type is no argument of either
// call: import takes it from gProdImportPriceTypeID and export from gPriceListExportType, so a
// test must have these globals set before it calls. Import cases look at getters, or at the whole
// stored form where nothing may change. Export cases compare exact texts, first for plain fields,
// then for prices worked out by a price list.
constexpr long kTrade = 7;
constexpr unsigned char kAllRights = 7;

// Fixture for a product that stands alone, without a price list. The base SetUp runs first and the
// base TearDown last, so the globals are changed only while the base environment is up. They
// outlive a test object, hence the reset to 0 and null.
class PriceObjImportTest : public PriceRecordsTest {
 protected:
  void SetUp() override {
    PriceRecordsTest::SetUp();
    gProdImportPriceTypeID = kTrade;
    gPriceListExportType = kTrade;
  }
  void TearDown() override {
    gProdImportPriceTypeID = 0;
    gPriceListExportType = 0;
    // A test may have pointed this at a CUserPrefs on its own stack, which is gone by now.
    // Clearing it keeps later tests from following the old address.
    gUserPrefs = nullptr;
    PriceRecordsTest::TearDown();
  }
  // A product with its own setting for the import type, as the import
  // prepares it, holding 7 in stock.
  static std::unique_ptr<CPriceObjImport> Product() {
    auto product = std::make_unique<CPriceObjImport>();
    auto* setting = new CProdTypeSetting;
    setting->SetElementID(kTrade);
    // Starts in a mode that neither price part selects. The later checks for kRetailFixedSell and
    // kRetailOwnMargin therefore prove that the import changed the mode.
    setting->SetRetailMode(kRetailListMargin);
    product->GetProdTypeSettings()->Append(setting);
    // This makes one stock event and a level of 7, the baseline that the stock cases count from.
    product->AddStockAdjustment(0, CString("start"), 7, 0, true);
    return product;
  }
  // Passing true makes a missing own setting raise a failure instead of coming back as null, so
  // the callers can dereference the result directly.
  static CProdTypeSetting* Own(CPriceObject& product) { return product.GetMySettingByID(kTrade, true); }
  static void Import(CPriceObjImport& product, short part, const char* text) {
    CString value(text);
    product.ImportPart(part, value);
  }
  // Gives the local user these rights for one function. Administrator status is held only around
  // the change and dropped again, so that the export is judged by the rights just given.
  void SetRights(long id, unsigned char rights) {
    CPropsPrivileges* privileges = office->Privileges();
    privileges->SetAdministrator(true);
    ASSERT_TRUE(privileges->SetUserPrivs(id, rights, privileges->GetUsers()->GetLocalUser()));
    privileges->SetAdministrator(false);
  }
};

// Each case gets a new product, so no result can come from an earlier part. Parts 6 and 10 have
// tests of their own, since they touch the supplier links and the stock events.
TEST_F(PriceObjImportTest, ImportedPartsSetTheirFieldsAndPricesForTheImportType) {
  struct Case {
    short part;
    const char* text;
    std::function<void(CPriceObjImport&)> check;
  };
  // What unreadable text does depends on the part: cost, fixed price and margin become "not
  // available", while the reorder level becomes 0. The text parts are taken as they come, commas
  // included.
  const Case cases[] = {
      {1, "P-1", [](CPriceObjImport& p) { EXPECT_EQ(std::string(p.GetProdCode()), "P-1"); }},
      {2, "Nail", [](CPriceObjImport& p) { EXPECT_EQ(std::string(p.GetName()), "Nail"); }},
      {3, "12.5", [](CPriceObjImport& p) { EXPECT_EQ(p.GetForeignCost(), 12.5); }},
      {3, "abc", [](CPriceObjImport& p) { EXPECT_TRUE(IsMoneyNA(p.GetForeignCost())); }},
      {4, "19.99", [](CPriceObjImport& p) {
         EXPECT_EQ(Own(p)->GetFixedSell(), 19.99);
         EXPECT_EQ(Own(p)->GetRetailMode(), kRetailFixedSell);
       }},
      {4, "x", [](CPriceObjImport& p) {
         // The mode switches even though the price did not parse: the product is then on a fixed
         // price that is not available, and does not stay on the list's margin.
         EXPECT_TRUE(IsMoneyNA(Own(p)->GetFixedSell()));
         EXPECT_EQ(Own(p)->GetRetailMode(), kRetailFixedSell);
       }},
      {5, "12.5", [](CPriceObjImport& p) {
         // The margin is read as a percentage and kept as a fraction: "12.5" becomes 12.5 / 100 =
         // 0.125.
         EXPECT_DOUBLE_EQ(Own(p)->GetMargin(), 0.125);
         EXPECT_EQ(Own(p)->GetRetailMode(), kRetailOwnMargin);
       }},
      {5, "x", [](CPriceObjImport& p) {
         EXPECT_TRUE(IsMoneyNA(Own(p)->GetMargin()));
         EXPECT_EQ(Own(p)->GetRetailMode(), kRetailOwnMargin);
       }},
      {7, "Hardware", [](CPriceObjImport& p) { EXPECT_EQ(std::string(p.GetGroupName()), "Hardware"); }},
      {8, "Steel, 40 mm", [](CPriceObjImport& p) { EXPECT_EQ(std::string(p.GetSpec()), "Steel, 40 mm"); }},
      {11, "4", [](CPriceObjImport& p) { EXPECT_EQ(p.GetReorderStockLevel(), 4); }},
      {11, "x", [](CPriceObjImport& p) { EXPECT_EQ(p.GetReorderStockLevel(), 0); }},
      {12, "AC-9", [](CPriceObjImport& p) { EXPECT_EQ(std::string(p.GetSupplierProdCode()), "AC-9"); }},
      {13, "Nails, boxed", [](CPriceObjImport& p) { EXPECT_EQ(std::string(p.GetPurchaseDescription()), "Nails, boxed"); }},
      {14, "box", [](CPriceObjImport& p) { EXPECT_EQ(std::string(p.GetUnit()), "box"); }},
      {15, "N,S", [](CPriceObjImport& p) { EXPECT_EQ(std::string(p.GetTaxCodesText()), "N,S"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.part) + " \"" + c.text + "\"");
    auto product = Product();
    Import(*product, c.part, c.text);
    c.check(*product);
  }

  // A text of more digits than a number format can hold does not parse
  // either: it is no failure of the import.
  const std::string digits(300, '7');
  // 300 sevens are about 7.8e299, which a double could still hold, so it is the number of digits
  // that stops the parse and not the size of the value. The stock level stays at 7, whereas the
  // reorder level goes to 0. The cases keep only a pointer into digits, which must outlive them.
  const Case longTexts[] = {
      {3, digits.c_str(), [](CPriceObjImport& p) { EXPECT_TRUE(IsMoneyNA(p.GetForeignCost())); }},
      {10, digits.c_str(), [](CPriceObjImport& p) { EXPECT_EQ(p.GetStockLevel(), 7); }},
      {11, digits.c_str(), [](CPriceObjImport& p) { EXPECT_EQ(p.GetReorderStockLevel(), 0); }},
  };
  for (const Case& c : longTexts) {
    SCOPED_TRACE(std::to_string(c.part) + " of 300 digits");
    auto product = Product();
    // FailureOf gives 0 when nothing was raised. The assertion comes first because the field check
    // means little after a failed import.
    ASSERT_EQ(FailureOf([&] { Import(*product, c.part, c.text); }), 0);
    c.check(*product);
  }

  // Parts the import does not read change nothing at all.
  for (short part : {short(0), short(9), short(16), short(17), short(20), short(-100), short(-99)}) {
    SCOPED_TRACE(part);
    auto product = Product();
    // Comparing the whole stored form catches a change in any stored field, not just in those with
    // a getter here. Parts 9, 16, 17, -100 and -99 do have a meaning on export, but the import
    // must pass over them.
    const Bytes before = StoredForm(*product);
    Import(*product, part, "42");
    EXPECT_EQ(ToHex(StoredForm(*product)), ToHex(before));
  }
}

// The limit counts bytes, but a cut must not leave half a character. In the accented text 2 + 126
// * 2 = 254 bytes end on a whole character, and byte 255 would be the first half of the next one.
TEST_F(PriceObjImportTest, TextsLongerThanTheirFieldAreCutOnACharacterBoundaryAndTheCutIsKept) {
  // 10 KB of two-byte characters after two one-byte ones: a cut at 255
  // bytes would split a character, so the text keeps 254.
  std::string accents = "xy";
  while (accents.size() < 10240) accents += "\xC3\xA9";
  // Exactly at the limit: 255 bytes fit and leave no note. With one more one-byte character the
  // text is cut to 255, which shows that the 254 of the accented text comes from the character
  // boundary and not from a lower limit.
  const std::string within(255, 'n');
  struct Case {
    const char* what;
    short part;
    std::string text;
    std::size_t kept;
    bool cut;
  };
  const Case cases[] = {
      {"a name of 10 KB", kProdPartName, accents, 254, true},
      {"a name of 255 bytes", kProdPartName, within, 255, false},
      {"a name of 256 bytes", kProdPartName, within + "n", 255, true},
      {"a code of 10 KB", kProdPartCode, accents, 254, true},
      {"a group name of 10 KB", kProdPartGroup, accents, 254, true},
      // A field without a limit takes the text whole.
      {"a specification of 10 KB", kProdPartSpec, accents, accents.size(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto product = Product();
    Import(*product, c.part, c.text.c_str());
    // Picks the getter that belongs to the part. Any part not named here falls through to the
    // specification, so a case for a new part needs its own branch.
    const std::string got = c.part == kProdPartName   ? std::string(product->GetName())
                            : c.part == kProdPartCode ? std::string(product->GetProdCode())
                            : c.part == kProdPartGroup ? std::string(product->GetGroupName())
                                                       : std::string(product->GetSpec());
    EXPECT_EQ(got.size(), c.kept);
    // What is kept is a plain prefix of the text: nothing is added to mark the cut. The mark is
    // the part's number in CutParts.
    EXPECT_EQ(got, c.text.substr(0, c.kept));
    EXPECT_EQ(product->CutParts(), c.cut ? std::vector<short>{c.part} : std::vector<short>{});
  }
  // Each part is noted once, in the order the parts were read, and a copy
  // keeps the notes.
  auto product = Product();
  Import(*product, kProdPartName, accents.c_str());
  Import(*product, kProdPartCode, accents.c_str());
  // The name is cut a second time but is already noted, so the list stays at two entries with the
  // name still first.
  Import(*product, kProdPartName, accents.c_str());
  const CPriceObjImport copy(*product);
  EXPECT_EQ(copy.CutParts(), (std::vector<short>{kProdPartName, kProdPartCode}));
}

TEST_F(PriceObjImportTest, AnAmountIsReadInTheUsersLocale) {
  plat::Intl0Rec comma;
  comma.decimalPt = U',';
  comma.thousSep = U'.';
  // The settings must be in place before ResumeApp, which is where the locale object takes them
  // up. Without that call the amounts below would be read by the earlier separators.
  plat::SetIntlSettings(comma);
  locale->ResumeApp();
  auto product = Product();
  Import(*product, 4, "19,99");
  EXPECT_EQ(Own(*product)->GetFixedSell(), 19.99);
  EXPECT_EQ(Own(*product)->GetRetailMode(), kRetailFixedSell);
  // The point groups thousands here and the comma starts the decimals, so "1.234,5" is 1234.5 and
  // not 1.234.
  Import(*product, 3, "1.234,5");
  EXPECT_EQ(product->GetForeignCost(), 1234.5);
}

// Uses a bare product, because Product() would add the setting whose absence is tested. A fixed
// price and a margin both live in the own setting for the import type. The import must find that
// setting before it writes anything, so the failure leaves the stored form byte for byte the same.
TEST_F(PriceObjImportTest, APriceForATypeWithoutOwnSettingFailsAndChangesNothing) {
  CPriceObjImport product;
  const Bytes before = StoredForm(product);
  for (short part : {short(4), short(5)}) {
    SCOPED_TRACE(part);
    EXPECT_EQ(FailureOf([&] { Import(product, part, "10"); }), kErrNoOwnTypeSetting);
    EXPECT_EQ(ToHex(StoredForm(product)), ToHex(before));
  }
}

// The import gives a level to reach, and the product gets there by an event for the difference.
// From 7, "10" adds an event of +3 and "2.5" one of -4.5. "7" needs no event as the difference is
// 0, and a text that is empty or does not parse leaves the stock alone instead of setting it to 0.
TEST_F(PriceObjImportTest, AnImportedStockLevelIsReachedByOneCountedAdjustment) {
  struct Case {
    const char* text;
    long events;  // after the starting one
    double level;
  };
  const Case cases[] = {{"10", 1, 10}, {"7", 0, 7}, {"x", 0, 7}, {"", 0, 7}, {"2.5", 1, 2.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto product = Product();
    Import(*product, 10, c.text);
    CObjectList* events = product->GetStockEvents();
    ASSERT_EQ(events->GetNumItems(), 1 + c.events);
    EXPECT_EQ(product->GetStockLevel(), c.level);
    if (c.events == 0) continue;
    // NthItem counts from 1, so item 2 is the one that follows the starting adjustment.
    auto* added = static_cast<CStockEvent*>(events->NthItem(2));
    EXPECT_EQ(added->GetQuantity(), c.level - 7);
    EXPECT_EQ(added->GetKind(), kStockKindImport);
    EXPECT_EQ(std::string(added->GetReference()), "");
    EXPECT_TRUE(added->IsCounted());
    // The event carries the start of the day, not the moment of the import.
    EXPECT_EQ(added->GetDate(), StartOfToday());
  }
}

TEST_F(PriceObjImportTest, AnImportedSupplierTextReplacesEverySupplierLink) {
  auto product = Product();
  for (const char* name : {"Acme Ltd", "Bolt plc"}) {
    auto* link = new CFileHotLink;
    link->SetName(name);
    product->GetSupplierList()->Append(link);
  }
  // With links present the supplier text is built from their names, joined by a carriage return.
  // Checking this first shows that the single name afterwards comes from the import and not from a
  // link left in the list.
  EXPECT_EQ(std::string(product->GetSupplierDrawString()), "Acme Ltd\rBolt plc");
  Import(*product, 6, "Nailmakers");
  EXPECT_EQ(product->GetSupplierList()->GetNumItems(), 0);
  EXPECT_EQ(std::string(product->GetSupplierDrawString()), "Nailmakers");
  EXPECT_EQ(std::string(product->ExportPart(6)), "Nailmakers");
}

TEST_F(PriceObjImportTest, ExportedPartsAreTheFieldsAsText) {
  auto source = Product();
  source->SetProdCode("P-1");
  source->SetName("Nail");
  source->SetCost(12.5);
  source->SetSupplier("Acme");
  source->SetSpec("Steel");
  source->SetReorderStockLevel(4);
  source->SetSupplierProdCode("AC-9");
  source->SetPurchaseDescription("Nails, boxed");
  source->SetUnit("box");
  source->SetResID(321);
  source->SetResTimeStamp(0xFFFFFFFE);
  // The group's name is handed in separately. The product has none of its own to give, and part 7
  // writes the name passed here.
  CPriceObjImport product(*source, CString("Hardware"));
  struct Case {
    short part;
    const char* text;
  };
  // The cost and the reorder level are written with two decimals, the stock level as a bare "7",
  // which also shows that the copy carries the stock events. Numbers that stand for no part, 0 and
  // 18, give an empty text and no failure.
  const Case cases[] = {{1, "P-1"},        {2, "Nail"},   {3, "12.50"}, {6, "Acme"},  {7, "Hardware"},
                        {8, "Steel"},      {10, "7"},     {11, "4.00"}, {12, "AC-9"}, {13, "Nails, boxed"},
                        {14, "box"},       {0, ""},       {18, ""},     {-100, "321"},
                        // The stamp is read as a signed number.
                        {-99, "-2"}};
  for (const Case& c : cases) EXPECT_EQ(std::string(product.ExportPart(c.part)), c.text) << c.part;

  // A cost that is not available is an empty text.
  product.SetCost(MONEY_VALUE_NA);
  EXPECT_EQ(std::string(product.ExportPart(3)), "");
}

// Showing the cost takes both user level 2 and the rights for kPriceMarginsFunction. Levels 1 and
// 0 hide it even with all rights, and level 2 hides it without any.
TEST_F(PriceObjImportTest, CostAndMarginAreEmptyForAUserWhoMayNotSeeThem) {
  auto product = Product();
  product->SetCost(12.5);
  CUserPrefs prefs;
  gUserPrefs = &prefs;
  struct Case {
    short level;
    unsigned char rights;
    bool shown;
  };
  const Case cases[] = {{2, kAllRights, true}, {1, kAllRights, false}, {0, kAllRights, false}, {2, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", rights " + std::to_string(c.rights));
    prefs.SetUserLevel(c.level);
    SetRights(kPriceMarginsFunction, c.rights);
    EXPECT_EQ(std::string(product->ExportPart(3)), c.shown ? "12.50" : "");
    // The margin of a type without prices is empty either way; what shows
    // is that hiding it does not fail.
    if (!c.shown) {
      EXPECT_EQ(std::string(product->ExportPart(5)), "");
    }
  }
}

// The price parts are the export type's prices, over the small price list
// of the price questions.
class PriceObjExportPricesTest : public PriceQuestionsTest {
 protected:
  // The tests of this fixture set the export type themselves, case by case, so only the reset is
  // needed here.
  void TearDown() override {
    gPriceListExportType = 0;
    PriceQuestionsTest::TearDown();
  }
  // The product as the export sees it: a copy with its group's name, still
  // asking its price list.
  std::unique_ptr<CPriceObjImport> Exported(CPriceObject* product) {
    auto exported = std::make_unique<CPriceObjImport>(*product, CString(product->GetGroupID() ? "G" : ""));
    // A product without a list fails when asked for it, so the copy is given the list by hand. It
    // gets a bare pointer: the fixture still owns the list, which must outlive the copy.
    exported->SetPriceList(list.get());
    return exported;
  }
};

TEST_F(PriceObjExportPricesTest, PricePartsAreThoseOfTheExportType) {
  CPriceObject* p1 = AddProduct("P1");
  CPriceObject* p2 = AddProduct("P2", kGroupGID);
  CPriceObject* unpriced = AddProduct("P9", 0, MONEY_VALUE_NA);
  struct Case {
    CPriceObject* product;
    long type;
    short part;
    const char* text;
  };
  // Part 16 is the tax on the price in part 4 and part 17 their sum: 40.00 + 7.52 = 47.52 for
  // Trade and 62.50 + 6.25 = 68.75 for Retail. Part 5 is written as a fraction, 0.25 for 25 %.
  // Part 15 names the taxes of the type, so the same product gives "N,S" for one and "N" for the
  // other.
  const Case cases[] = {
      {p1, kTradeTypeID, 4, "40.00"}, {p1, kTradeTypeID, 5, "0.25"},  {p1, kTradeTypeID, 9, "4000"},
      {p1, kTradeTypeID, 15, "N,S"},  {p1, kTradeTypeID, 16, "7.52"}, {p1, kTradeTypeID, 17, "47.52"},
      // The current type stands for Trade.
      {p1, 0, 4, "40.00"},
      // Retail is in EUR.
      {p1, kRetailTypeID, 4, "62.50"}, {p1, kRetailTypeID, 15, "N"}, {p1, kRetailTypeID, 16, "6.25"},
      {p1, kRetailTypeID, 17, "68.75"},
      {p2, kRetailTypeID, 4, "75.00"}, {p2, kRetailTypeID, 9, "4200"}, {p2, kRetailTypeID, 7, "G"},
      // A cost that is not available prices nothing: empty texts, not 0.00.
      {unpriced, kTradeTypeID, 3, ""}, {unpriced, kTradeTypeID, 4, ""}, {unpriced, kTradeTypeID, 16, ""},
      {unpriced, kTradeTypeID, 17, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.product->GetProdCode()) + " type " + std::to_string(c.type) + " part " +
                 std::to_string(c.part));
    // Set before each ExportPart call, as the product holds no export type of its own.
    gPriceListExportType = c.type;
    EXPECT_EQ(std::string(Exported(c.product)->ExportPart(c.part)), c.text);
  }
}

// GetForeignCost is the cost as stored, in the list's cost currency, and GetCost is that amount in
// local money. The export must write the first: writing the converted one would have it converted
// again on the way back in.
TEST_F(PriceObjExportPricesTest, ACostInTheListsCostCurrencyIsWrittenAsStoredAndReadBackUnchanged) {
  struct Case {
    const char* currency;  // the list's cost currency; empty for local money
    double cost;
    const char* text;
  };
  const Case cases[] = {
      {"EUR", 100.0, "100.00"},
      {"EUR", 12.34, "12.34"},
      {"EUR", 1.0, "1.00"},
      {"", 100.0, "100.00"},
  };
  gPriceListExportType = kTradeTypeID;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.currency) + " " + c.text);
    list->SetCostCurrencyCode(CString(c.currency));
    CPriceObject* product = AddProduct(std::string("P-") + c.text, 0, c.cost);
    if (*c.currency) {
      // Makes sure that the conversion really changes the number. If both costs were equal, the
      // text check could not tell which of them was written. With local money there is nothing to
      // convert, so the check is skipped.
      ASSERT_NE(product->GetCost(), c.cost) << "the cost is in another currency";
    }
    const CString written = Exported(product)->ExportPart(kProdPartCost);
    EXPECT_EQ(std::string(written), c.text);
    // The import reads the text as the stored cost, in the list's currency.
    CPriceObjImport row;
    // The row needs the same list before its GetCost is compared, since the list's currency
    // decides how the stored cost converts.
    row.SetPriceList(list.get());
    CString read(written);
    row.ImportPart(kProdPartCost, read);
    EXPECT_EQ(row.GetForeignCost(), product->GetForeignCost());
    EXPECT_EQ(row.GetCost(), product->GetCost());
  }
}

}  // namespace c_price_obj_import_test
}  // namespace recordstest
