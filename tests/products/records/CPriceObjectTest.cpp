// The product record: its stored form in the newest layout and every older
// one, damaged records, copies, the notices its setters send, its supplier
// text and its catalogue items.

#include <memory>
#include <string>
#include <vector>

#include "catalogue/records/CCatObject.h"
#include "documents/base/CBaseDoc.h"
#include "documents/links/CFileHotLink.h"
#include "documents/links/CFileLink.h"
#include "products/records/CPriceBreaks.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/CProdProp.h"
#include "products/records/CProdVariation.h"
#include "products/records/CSalesTaxGroupPtrs.h"
#include "products/records/CStockEvent.h"
#include "tests/products/records/PriceRecordsFixture.h"
#include "tests/products/records/ProductRecordsFixture.h"

namespace recordstest {
namespace c_price_object_test {

using PriceObjectTest = PriceRecordsTest;

// Past 2^31, so that a four-byte time read as signed would go wrong.
constexpr long long kUpdated = 3'900'000'000LL;

// Hands back a bare pointer; the tests append it straight to a product's supplier list and never
// delete it themselves.
CFileHotLink* SupplierLink(const char* name) {
  auto* link = new CFileHotLink;
  link->SetName(name);
  return link;
}

// A product with every list and a price break table.
std::unique_ptr<CPriceObject> FullProduct() {
  auto product = std::make_unique<CPriceObject>();
  product->SetProdCode("P-100");
  product->SetName("Widget");
  product->SetIconID(3);
  product->SetGroupID(5);
  // The supplier text "Acme" differs on purpose from the linked supplier "Acme Ltd" added below,
  // so a test can tell which of the two GetSupplierDrawString answered with.
  product->SetSupplier("Acme");
  product->SetSpec("Steel");
  product->SetSuggestions("P-200");
  product->SetImpSeq(9);
  product->SetCost(12.5);
  product->SetUpdated(kUpdated);
  product->SetReorderStockLevel(4);
  product->SetPurchaseDescription("Widgets, steel");
  product->SetSupplierProdCode("AC-1");
  product->SetUnit("box");
  product->GetDocLinkList()->Append(new CFileLink);
  product->GetSupplierList()->Append(SupplierLink("Acme Ltd"));
  // AddStockEvent puts the event in the product's list and returns it, so only its fields are
  // filled in here and it must not be appended again. Its quantity of 10 is the stock level the
  // later tests start from.
  CStockEvent* event = product->AddStockEvent();
  event->SetQuantity(10);
  event->SetReference("D-1");
  event->SetDate(kUpdated);
  auto* variation = new CProdVariation;
  variation->SetVariationName("Red");
  product->GetVariations()->Append(variation);
  auto* setting = new CProdTypeSetting;
  setting->SetElementID(5000);
  product->GetProdTypeSettings()->Append(setting);
  product->GetContactProps()->Append(new CProdProp(CString("PRP-1")));
  auto* breaks = new CPriceBreaks;
  // Called without arguments, this adds a row of quantity 10 and discount 0.1; the hand-written
  // bytes in the golden record rely on those two defaults.
  breaks->AddPriceBreak();
  product->SetPriceBreaks(breaks);
  return product;
}

// A list that is present is stored as a byte 01 followed by the list's own form. The form is taken
// from the live list, so this checks the flag and the position of a list in the record, not the
// bytes of its items.
Bytes FlagAndList(CObjectList* list) { return Cat({Hex("01"), Stored(*list)}); }

TEST_F(PriceObjectTest, StoredInTheNewestLayoutWithEveryList) {
  std::unique_ptr<CPriceObject> product = FullProduct();
  // The order here is the layout itself: the plain fields, then seven flagged sections for
  // document links, suppliers, stock events, variations, price type settings, contact properties
  // and price breaks. Stock events, contact properties and breaks are spelt out by hand, so a
  // change in how those items are stored shows up here too.
  const Bytes golden = Cat({
      CodedPart(48, "P-100", "Widget"), Word(3), Word(5), Z("Acme"), Z("Steel"), Z("P-200"), Word(9),
      DoubleBytes(12.5), Long8(kUpdated), DoubleBytes(4), Z("Widgets, steel"), Z("AC-1"), Z("box"),
      FlagAndList(product->GetDocLinkList()), FlagAndList(product->GetSupplierList()),
      Hex("01"), ListForm(StockEventForm(80, 10, "D-1", kUpdated, true, 0)),
      FlagAndList(product->GetVariations()), FlagAndList(product->GetProdTypeSettings()),
      Hex("01"), ListForm(Cat({Tag(16708), Z("PRP-1")})),
      Hex("01"), ListForm(Cat({Tag(16728), DoubleBytes(10), DoubleBytes(0.1)})),
  });
  EXPECT_EQ(ToHex(StoredForm(*product)), ToHex(golden));

  CPriceObject loaded;
  loaded.LoadDB(Reading(80, golden).get());
  EXPECT_EQ(ToHex(StoredForm(loaded)), ToHex(golden));
  EXPECT_EQ(std::string(loaded.GetProdCode()), "P-100");
  EXPECT_EQ(std::string(loaded.GetName()), "Widget");
  EXPECT_EQ(loaded.GetUpdated(), kUpdated);
  EXPECT_EQ(std::string(loaded.GetUnit()), "box");
  // The level is not a field of the record; it follows from the stock events, here the single one
  // of 10.
  EXPECT_EQ(loaded.GetStockLevel(), 10);
  EXPECT_EQ(std::string(loaded.GetSupplierDrawString()), "Acme Ltd");
  EXPECT_TRUE(loaded.HasVariations());
  EXPECT_TRUE(loaded.HasProdTypeSettings());
  EXPECT_TRUE(loaded.HasContactProps());
  ASSERT_NE(loaded.GetPriceBreaks(), nullptr);
  // A quantity of 20 lies above the only row, which starts at 10, so that row's discount of 0.1
  // applies.
  EXPECT_EQ(loaded.GetPriceBreaks()->GetDiscountForQty(20), 0.1);

  // The clipboard form is the stored form.
  CDBStream clip(kStreamVersion);
  product->GetClipData(&clip);
  EXPECT_EQ(ToHex(Payload(clip)), ToHex(golden));
  CPriceObject pasted;
  pasted.SetClipData(Reading(80, golden).get());
  EXPECT_EQ(ToHex(StoredForm(pasted)), ToHex(golden));
}

TEST_F(PriceObjectTest, ANewProductHoldsNothingAndEmptyListsAreNotWritten) {
  CPriceObject product;
  const Bytes head = Cat({CodedPart(48, "", ""), Word(0), Word(0), Z(""), Z(""), Z(""), Word(0), DoubleBytes(0),
                          Long8(0), DoubleBytes(0), Z(""), Z(""), Z("")});
  // One zero byte for each of the seven sections, the price breaks last.
  EXPECT_EQ(ToHex(StoredForm(product)), ToHex(Cat({head, Hex("00 00 00 00 00 00 00")})));
  EXPECT_FALSE(product.HasVariations());
  EXPECT_FALSE(product.HasProdTypeSettings());
  EXPECT_FALSE(product.HasContactProps());
  EXPECT_EQ(product.GetPriceBreaks(), nullptr);

  // Lists made and left empty, or emptied, are written as absent; an empty
  // breaks table is written all the same.
  product.GetDocLinkList();
  product.GetSupplierList();
  product.GetVariations();
  product.GetProdTypeSettings();
  product.GetContactProps();
  // Adding an event makes the list and removing it leaves the list empty but still there, as the
  // next line checks. The zero flag below therefore comes from the list being empty, not from its
  // being null.
  product.UserRemoveStockEvent(product.AddStockEvent());
  ASSERT_NE(product.GetStockEvents(), nullptr);
  product.SetPriceBreaks(new CPriceBreaks);
  const Bytes stored = StoredForm(product);
  EXPECT_EQ(ToHex(stored), ToHex(Cat({head, Hex("00 00 00 00 00 00 01"), ListForm({})})));

  CPriceObject loaded;
  loaded.LoadDB(Reading(80, stored).get());
  EXPECT_FALSE(loaded.HasVariations());
  ASSERT_NE(loaded.GetPriceBreaks(), nullptr);
  // The empty table comes back as a table without rows rather than as null. Otherwise the last
  // flag would turn from 01 to 00 on the next save and the two stored forms would differ.
  EXPECT_EQ(loaded.GetPriceBreaks()->GetPriceBreaksList()->GetNumItems(), 0);
  EXPECT_EQ(ToHex(StoredForm(loaded)), ToHex(stored));
}

// A product's record in the layout of `version`, with every list that
// layout can hold that the test can build by hand.
Bytes ProductAt(long version) {
  // The record is built strictly in reading order, each condition marking the versions in which a
  // field exists. A new field must go in at the point where the loader reads it, since everything
  // behind it shifts.
  Bytes b = Cat({CodedPart(48, "P-1", "Bolt"), Word(3), Word(5), Z("Acme"), Z("M6"), Z("P-2")});
  // Up to 47 the account code sits between the suggestions and the import sequence. It reappears
  // after loading as the account code of a price type setting.
  if (version <= 47) b = Cat({b, Z("4000")});
  b = Cat({b, Word(9), DoubleBytes(0.12)});
  if (version <= 47) b = Cat({b, DoubleBytes(0.25), Short(1), DoubleBytes(0.3)});
  // kUpdated is below 2^32 (4,294,967,296), so it still fits the four bytes used up to 73 when
  // they are taken as unsigned.
  b = Cat({b, version <= 73 ? Word((unsigned long)kUpdated) : Long8(kUpdated)});
  if (version >= 77) b = Cat({b, DoubleBytes(50), Z("Bolts"), Z("B-6"), Z("bag")});
  b = Cat({b, Hex("00 00")});  // no document links, no suppliers
  // Only versions 41 to 47 carry the product's own taxes: a flag, the tag of a tax group, then one
  // tax with the code N. Version 40 has nothing here, not even a zero flag.
  if (version >= 41 && version <= 47) b = Cat({b, Hex("01"), Tag(116), Tag(115), Z("N"), Hex("00 00")});
  if (version >= 44) b = Cat({b, Hex("01"), ListForm(StockEventForm(version, 7, "D-1", kUpdated, true, 1))});
  if (version >= 45) {
    // Before 59 a variation held catalogue items up to a tag 0; this one
    // holds none.
    CProdVariation variation;
    variation.SetVariationName("Red");
    // From 59 on the present stored form of a variation serves as it is. Earlier forms are written
    // by hand: the tag 0 ends the catalogue items at once, the name follows, and from 51 there is
    // one more byte.
    const Bytes form = version >= 59 ? Stored(variation) : Cat({Tag(119), Tag(0), Z("Red"), version >= 51 ? Hex("00") : Bytes()});
    b = Cat({b, Hex("01"), ListForm(form)});
  }
  if (version >= 48) {
    CProdTypeSetting setting;
    setting.SetElementID(5000);
    // The setting is stored for the given version because its own layout changes between versions
    // as well. Contact properties start at 48 together with the settings.
    b = Cat({b, Hex("01"), ListForm(Stored(setting, version)), Hex("01"), ListForm(Cat({Tag(16708), Z("PRP-1")}))});
  }
  if (version >= 71) b = Cat({b, Hex("01"), ListForm(Cat({Tag(16728), DoubleBytes(10), DoubleBytes(0.1)}))});
  return b;
}

TEST_F(PriceObjectTest, OlderLayoutsAreReadAndWrittenBackInTheNewest) {
  struct Case {
    long version;
    long stockEvents;
    bool variations, breaks, supplierData;
  };
  // The versions stand in pairs on either side of a change: 40 and 41 for the taxes, 47 and 48 for
  // the old price fields, 70 and 71 for the breaks, 73 and 74 for the width of the time, 76 and 77
  // for the supplier data. A new layout needs its own pair.
  const Case cases[] = {
      {40, 0, false, false, false}, {41, 0, false, false, false}, {47, 1, true, false, false},
      {48, 1, true, false, false},  {70, 1, true, false, false},  {71, 1, true, true, false},
      {73, 1, true, true, false},   {74, 1, true, true, false},   {76, 1, true, true, false},
      {77, 1, true, true, true},    {80, 1, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    CPriceObject product;
    product.LoadDB(Reading(c.version, ProductAt(c.version)).get());
    EXPECT_EQ(std::string(product.GetProdCode()), "P-1");
    EXPECT_EQ(std::string(product.GetSpec()), "M6");
    EXPECT_EQ(product.GetImpSeq(), 9);
    EXPECT_EQ(product.GetForeignCost(), 0.12);
    EXPECT_EQ(product.GetUpdated(), kUpdated) << "four bytes up to 73, eight from 74";
    EXPECT_EQ(product.GetReorderStockLevel(), c.supplierData ? 50 : 0);
    EXPECT_EQ(std::string(product.GetPurchaseDescription()), c.supplierData ? "Bolts" : "");
    EXPECT_EQ(std::string(product.GetSupplierProdCode()), c.supplierData ? "B-6" : "");
    EXPECT_EQ(std::string(product.GetUnit()), c.supplierData ? "bag" : "");
    EXPECT_EQ(c.version >= 44 ? product.GetStockEvents()->GetNumItems() : 0, c.version >= 44 ? 1 : 0);
    if (c.version >= 44) {
      auto* event = static_cast<CStockEvent*>(product.GetStockEvents()->NthItem(1));
      EXPECT_EQ(event->GetKind(), c.version >= 45 ? 1 : 0);
    }
    EXPECT_EQ(product.HasVariations(), c.version >= 45);
    EXPECT_EQ(product.HasContactProps(), c.version >= 48);
    EXPECT_EQ(product.GetPriceBreaks() != nullptr, c.breaks);
    // Either the record's own setting or the old fields' one, never both.
    ASSERT_TRUE(product.HasProdTypeSettings());
    ASSERT_EQ(product.GetProdTypeSettings()->GetNumItems(), 1);
    auto* setting = static_cast<CProdTypeSetting*>(product.GetProdTypeSettings()->NthItem(1));
    if (c.version <= 47) {
      // The old per-type fields, as a setting of price type 0.
      EXPECT_EQ(setting->GetID(), 0);
      EXPECT_EQ(setting->GetRetailMode(), 1);
      // The old record holds 0.25, 1 and 0.3 in that order, and they must land as fixed sell,
      // retail mode and margin. The values all differ, so a swap would show.
      EXPECT_EQ(setting->GetMargin(), 0.3);
      EXPECT_EQ(setting->GetFixedSell(), 0.25);
      EXPECT_EQ(std::string(setting->GetAccountCode()), "4000");
      if (c.version >= 41) {
        ASSERT_NE(setting->GetTaxes(), nullptr);
        EXPECT_EQ(std::string(setting->GetTaxes()->GetTaxCodes()), "N");
      } else {
        // Without a taxes section the setting has no tax group at all, rather than an empty one.
        EXPECT_EQ(setting->GetTaxes(), nullptr);
      }
    }
    // Written back in the newest layout, which reads back to the same.
    const Bytes newest = StoredForm(product);
    CPriceObject again;
    again.LoadDB(Reading(80, newest).get());
    // This compares two newest forms only, so a value lost in the first load would go unnoticed
    // here; the getters above are what catch that.
    EXPECT_EQ(ToHex(StoredForm(again)), ToHex(newest));
  }
}

TEST_F(PriceObjectTest, AnOldSettingFollowsTheOtherLists) {
  // A version-47 record whose loader already holds a setting (a reload):
  // the old fields' setting comes after it.
  CPriceObject product;
  auto* own = new CProdTypeSetting;
  own->SetElementID(5000);
  product.GetProdTypeSettings()->Append(own);
  product.LoadDB(Reading(47, ProductAt(47)).get());
  ASSERT_EQ(product.GetProdTypeSettings()->GetNumItems(), 2);
  // Comparing pointers shows that loading added to the existing list and neither replaced nor
  // moved the setting already in it.
  EXPECT_EQ(product.GetProdTypeSettings()->NthItem(1), own);
  EXPECT_EQ(static_cast<CProdTypeSetting*>(product.GetProdTypeSettings()->NthItem(2))->GetID(), 0);
}

TEST_F(PriceObjectTest, ADamagedRecordFailsWhereverItIsCut) {
  for (long version : {40L, 41L, 47L, 48L, 70L, 71L, 73L, 74L, 76L, 77L, 80L}) {
    SCOPED_TRACE(version);
    const Bytes whole = ProductAt(version);
    for (std::size_t n = 0; n < whole.size(); ++n) {
      // A fresh product for each length keeps the remains of one failed load out of the next.
      // Every proper prefix, the empty one included, must fail with 7.
      CPriceObject product;
      EXPECT_EQ(FailureOf([&] { product.LoadDB(Reading(version, Bytes(whole.begin(), whole.begin() + long(n))).get()); }),
                7)
          << n;
    }
    CPriceObject product;
    // The uncut record must load, which proves that the failures above come from the cut and not
    // from wrongly built bytes.
    EXPECT_EQ(FailureOf([&] { product.LoadDB(Reading(version, whole).get()); }), 0);
  }
  // A list holding a class its factory does not make.
  Bytes strange = ProductAt(80);
  const Bytes tail = Cat({Hex("01"), ListForm(Cat({Tag(16728), DoubleBytes(10), DoubleBytes(0.1)}))});
  strange.resize(strange.size() - tail.size());
  // The breaks section, the last in version 80, is replaced by one whose item has another tag. The
  // twenty zero bytes give the loader enough to read, so the failure is 9 for the class and not 7
  // for a record that ends early.
  strange = Cat({strange, Hex("01"), ListForm(Cat({Tag(118), Bytes(20, 0)}))});
  CPriceObject product;
  EXPECT_EQ(FailureOf([&] { product.LoadDB(Reading(80, strange).get()); }), 9);
}

TEST_F(PriceObjectTest, ACopyOutlivesItsSource) {
  std::unique_ptr<CPriceObject> source = FullProduct();
  int editor = 0;
  source->SetFileSaveDoc(reinterpret_cast<CPriceInfoDoc*>(&editor));
  const Bytes before = StoredForm(*source);
  std::unique_ptr<CPriceObject> copy(source->Copy());
  CObjectList* sourceStock = source->GetStockEvents();
  // The copy must have its own lists, because the source is destroyed next and all checks after
  // that use the copy alone.
  EXPECT_NE(copy->GetStockEvents(), sourceStock);
  source.reset();

  EXPECT_EQ(ToHex(StoredForm(*copy)), ToHex(before));
  EXPECT_EQ(std::string(copy->GetSupplierDrawString()), "Acme Ltd");
  copy->AddStockAdjustment(0, "more", 5, 0, true);
  // The copied event of 10 plus the adjustment of 5.
  EXPECT_EQ(copy->GetStockLevel(), 15);
  EXPECT_EQ(copy->GetPriceBreaks()->GetDiscountForQty(10), 0.1);
  EXPECT_EQ(FailureOf([&] { copy->GetFileSaveDoc(); }), 2) << "the info window is not copied";

  // Lists the source lacks, the copy lacks too.
  CPriceObject bare;
  std::unique_ptr<CPriceObject> bareCopy(bare.Copy());
  EXPECT_EQ(ToHex(StoredForm(*bareCopy)), ToHex(StoredForm(bare)));
  EXPECT_EQ(bareCopy->GetPriceBreaks(), nullptr);
}

TEST_F(PriceObjectTest, SettersTellTheDependentsWhatChanged) {
  CPriceObject product;
  // Group and icon are set before the recorder attaches, so these notices are not counted and the
  // "same" cases below have a value to repeat.
  product.SetGroupID(5);
  product.SetIconID(3);
  objtest::Recorder recorder;
  recorder.DependUpon(&product);
  struct Case {
    const char* what;
    std::function<void()> change;
    long reason;
    long notices;
  };
  // The cases run in order on one product, and each relies on the state left by those before it.
  // Repeating a spec still sends a notice, while a repeated group or icon sends none. Reason 2026
  // goes out only when the deleted bit is being set, alone or with others, not when it is cleared.
  const Case cases[] = {
      {"spec", [&] { product.SetSpec("Steel"); }, 2023, 1},
      {"the same spec again", [&] { product.SetSpec("Steel"); }, 2023, 1},
      {"name", [&] { product.SetName("Widget"); }, 2023, 1},
      {"the same group", [&] { product.SetGroupID(5); }, 2023, 0},
      {"a new group", [&] { product.SetGroupID(6); }, 2023, 1},
      {"the same icon", [&] { product.SetIconID(3); }, 2023, 0},
      {"a new icon", [&] { product.SetIconID(4); }, 2023, 1},
      {"marked deleted", [&] { product.SetResState(kResStateDeleted, true); }, 2026, 1},
      {"deleted mark cleared", [&] { product.SetResState(kResStateDeleted, false); }, 2026, 0},
      {"marked changed", [&] { product.SetResState(kResStateChanged, true); }, 2026, 0},
      {"marked changed and deleted", [&] { product.SetResState(kResStateChanged | kResStateDeleted, true); }, 2026, 1},
  };
  for (const Case& c : cases) {
    recorder.notices.clear();
    c.change();
    EXPECT_EQ(recorder.Count(c.reason), c.notices) << c.what;
    // The total is checked as well, so a notice sent for some other reason also fails the case.
    EXPECT_EQ(long(recorder.notices.size()), c.notices) << c.what;
  }
  EXPECT_EQ(product.GetGroupID(), 6);
  EXPECT_TRUE(product.GetResState(kResStateDeleted | kResStateChanged));
  recorder.CancelDependency(&product);
}

TEST_F(PriceObjectTest, TheSupplierTextJoinsTheLinkedSuppliersNames) {
  struct Case {
    std::vector<const char*> links;  // none: no list at all
    bool list;
    std::string text;
  };
  // The plain text is used only when there are no links. Links with empty names are skipped
  // without leaving a separator, so "A", "", "B" gives "A\rB", but two empty names give an empty
  // text and not "Acme".
  const Case cases[] = {
      {{}, false, "Acme"},
      {{}, true, "Acme"},
      {{"A", "", "B"}, true, "A\rB"},
      {{"", "A"}, true, "A"},
      {{"", ""}, true, ""},
      {{"A", "B", "C"}, true, "A\rB\rC"},
  };
  for (const Case& c : cases) {
    CPriceObject product;
    product.SetSupplier("Acme");
    if (c.list) product.GetSupplierList();
    for (const char* name : c.links) product.GetSupplierList()->Append(SupplierLink(name));
    EXPECT_EQ(std::string(product.GetSupplierDrawString()), c.text) << c.text;
  }
  // Each answer is the caller's own: a second product's does not replace it.
  CPriceObject first, second;
  first.GetSupplierList()->Append(SupplierLink("First"));
  second.GetSupplierList()->Append(SupplierLink("Second"));
  const CString one = first.GetSupplierDrawString();
  const CString two = second.GetSupplierDrawString();
  EXPECT_EQ(std::string(one), "First");
  EXPECT_EQ(std::string(two), "Second");
}

TEST_F(PriceObjectTest, TheInfoWindowIsAskedForAndAnEmptyLinksListGoesWithTheLastDocument) {
  CPriceObject product;
  EXPECT_EQ(FailureOf([&] { product.GetFileSaveDoc(); }), 2);
  int editor = 0;
  product.SetFileSaveDoc(reinterpret_cast<CPriceInfoDoc*>(&editor));
  EXPECT_EQ(product.GetFileSaveDoc(), reinterpret_cast<CPriceInfoDoc*>(&editor));
  // Cleared because editor is declared after the product and so goes out of scope before it.
  product.SetFileSaveDoc(nullptr);

  // Watches a list being deleted.
  struct Watcher : CCollaborator {
    void RemoveProvider(CCollaborator* provider) override {
      CCollaborator::RemoveProvider(provider);
      gone = true;
    }
    bool gone = false;
  };
  struct Case {
    bool link;      // the links list holds a link
    bool matchDoc;  // a match document stays open
    bool listGoes;
  };
  // The list goes only if it is empty and no match document is open; either one alone keeps it.
  const Case cases[] = {{false, false, true}, {true, false, false}, {false, true, false}};
  for (const Case& c : cases) {
    CPriceObject record;
    auto* info = new CBaseDoc;
    record.SetInfoDoc(info);
    CBaseDoc* match = nullptr;
    if (c.matchDoc) {
      match = new CBaseDoc;
      record.SetMatchDoc(match);
    }
    if (c.link) record.GetDocLinkList()->Append(new CFileLink);
    Watcher watcher;
    // GetDocLinkList makes the list if there is none, so the cases without a link have an empty
    // list to watch.
    watcher.DependUpon(record.GetDocLinkList());
    delete info;
    EXPECT_EQ(watcher.gone, c.listGoes) << c.link << c.matchDoc;
    // Asked only while the list still exists, since the getter would otherwise make a new list
    // that the watcher never depended on.
    if (!watcher.gone) watcher.CancelDependency(record.GetDocLinkList());
  }
}

TEST_F(PriceObjectTest, AnOrphanLetsItsCatalogueItemsGo) {
  auto product = std::make_unique<CPriceObject>();
  CCatObject first, second;
  objtest::Recorder other;
  first.SetSourceProduct(product.get());
  second.SetSourceProduct(product.get());
  // A dependent that is no catalogue item, so that SetAsOrphan meets a mixture and must still
  // release both items.
  other.DependUpon(product.get());
  product->SetAsOrphan();
  EXPECT_EQ(first.GetSourceProduct(), nullptr);
  EXPECT_EQ(second.GetSourceProduct(), nullptr);
  // The items keep their own data and outlive the product.
  product.reset();
  EXPECT_EQ(first.GetSourceProduct(), nullptr);
}

TEST_F(PriceObjectTest, ReplacingThePriceBreaksDropsTheOldTable) {
  CPriceObject product;
  auto* first = new CPriceBreaks;
  first->AddPriceBreak();
  product.SetPriceBreaks(first);
  // The product owns the table it is given, so setting the same one again must not delete it
  // first; that would leave the product holding a dead pointer.
  product.SetPriceBreaks(first);  // the same table is kept
  EXPECT_EQ(product.GetPriceBreaks(), first);
  auto* second = new CPriceBreaks;
  // From here on first must not be used, as the product has dropped it.
  product.SetPriceBreaks(second);
  EXPECT_EQ(product.GetPriceBreaks(), second);
  product.SetPriceBreaks(nullptr);
  EXPECT_EQ(product.GetPriceBreaks(), nullptr);
}

}  // namespace c_price_object_test
}  // namespace recordstest
