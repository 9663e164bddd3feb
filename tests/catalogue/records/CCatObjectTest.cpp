// Catalogue items against real price-list files: the look-ups of the
// source document and product, the prices and texts they give, the status
// an item reports, and the notices of each link state.

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/records/CCatObject.h"
#include "catalogue/records/CStoredPriceEntry.h"
#include "framework/core/CException.h"
#include "framework/scripting/CAppleEvent.h"
#include "framework/scripting/CAppleEventObject.h"
#include "platform/appleevents/AEDesc.h"
#include "quotes/records/CPageQuote.h"
#include "store/objects/StoredAE.h"
#include "platform/resources/Resources.h"
#include "prefs/CLocale.h"
#include "products/records/CPriceBreaks.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/CSalesTaxGroupEnsam.h"
#include "store/objects/StoreIds.h"
#include "tests/products/records/PriceListFixture.h"
#include "tests/products/records/ProductInfoTestWindow.h"
#include "util/text/NumberText.h"

namespace recordstest {
namespace c_cat_object_test {

// Counts the notices an item sends.
class Watcher : public CCollaborator {
 public:
  // Keeps just the reason, in order of arrival and with repeats, so a test can compare the whole
  // sequence and notice an extra or misplaced notice.
  void ProviderChanged(CCollaborator*, long reason, void*) override { reasons.push_back(reason); }
  // Tests clear this between steps, so each comparison covers the notices of one step alone.
  std::vector<long> reasons;
};

// The tests own the list that OpenPrices returns: keeping the pointer keeps the list open, and
// resetting it closes the list while its file stays on disk.
class CatObjectTest : public PriceListTest {
 protected:
  void TearDown() override {
    // The pause is global and would carry over into later tests, whose items would then find no
    // document. A test may therefore end with it still set.
    gCatObjectPause = false;
    PriceListTest::TearDown();
  }

  // A saved list "Prices.pls", open, holding product A1 at `retail` for
  // every type (not available when asked) and a list-wide quantity
  // discount of `discount` from one item on.
  std::unique_ptr<TestPriceList> OpenPrices(double retail, double discount) {
    auto list = NewList("Prices.pls");
    CPriceObject* product = NewProduct("A1", "Apple");
    product->SetPriceList(list.get());
    product->SetCost(40.0);
    list->GetProdList()->Append(product);
    // NthItem counts from 1, so the loop runs up to and including GetNumItems.
    for (long i = 1; i <= list->GetPriceTypeSettings()->GetNumItems(); ++i) {
      // The product's setting starts as a copy of the list's setting for the same type. The mode
      // and price below change that copy, not the list's own setting.
      auto* own = new CProdTypeSetting(*static_cast<CPrListTypeSetting*>(list->GetPriceTypeSettings()->NthItem(i)));
      own->SetRetailMode(kRetailFixedSell);
      // The not-available marker may be passed here as well as an amount; the status table uses
      // that for its row without a retail.
      own->SetFixedSell(retail);
      product->GetProdTypeSettings()->Append(own);
    }
    // The discount is a fraction: 0.1 turns a retail of 100 into 90. It holds from quantity 1, so
    // even a single item shows it. With 0.0 no breaks are set on the list.
    if (discount != 0.0) {
      auto* breaks = new CPriceBreaks;
      breaks->GetPriceBreaksList()->Append(new CQtyDiscount(1, discount));
      list->SetPriceBreaks(breaks);
    }
    return list;
  }
  // An item of product `code` from the file `name` of the test's folder.
  std::unique_ptr<CCatObject> Item(const std::string& code, const std::string& name = "Prices.pls") {
    // The item only receives a code and a file reference here. Neither has to exist, which lets
    // tests ask for product "Z9" or file "Gone.pls".
    auto item = std::make_unique<CCatObject>();
    item->SetProdCode(code.c_str());
    FileRef ref = ListRef(name);
    item->SetFileSpec(&ref);
    return item;
  }
  // Expected texts are read from the same string resources the item uses, so a change of wording
  // does not break the tests.
  static std::string Text(short list, short index) { return plat::IndString(list, index); }
};

// Each row builds one state of list, file and product, then checks cost, value and status
// together. A row with a retail that is not available still expects a cost of 40 and a good
// status: a missing price is not a missing source.
TEST_F(CatObjectTest, PricesAndStatusFollowTheStateOfTheSourceListAndProduct) {
  struct Case {
    const char* what;
    bool source;       // the item names a file
    bool listOpen;     // the list is open
    bool fileThere;    // the list's file exists (closed)
    bool hasProduct;   // the list holds the item's product
    bool retailNA;
    double cost;       // expected GetListCost (NA marks not available)
    double value;      // expected GetListValue
    bool status;
    short text;        // of list 2007, 0 for none
    short icon;
  };
  const double NA = MONEY_VALUE_NA;
  // In the second row the value is 100 less a tenth, 90, while the cost stays at the 40 set by
  // OpenPrices, since the discount does not touch it.
  const Case cases[] = {
      {"new, no source file", false, false, false, false, false, 0.0, 0.0, true, 0, 0},
      {"open list, retail 100, discount 0.1", true, true, true, true, false, 40.0, 90.0, true, 0, 0},
      {"open list, retail not available", true, true, true, true, true, 40.0, NA, true, 0, 0},
      {"open list without the product", true, true, true, false, false, NA, NA, false, 8, 1001},
      {"file present, not open", true, false, true, true, false, NA, NA, false, 7, 1022},
      {"file gone", true, false, false, false, false, NA, NA, false, 6, 1020},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<TestPriceList> list;
    // A list is also made for the row with a closed file, because the file must exist on disk. The
    // next line then closes it before the item is created, so the item never meets it open.
    if (c.listOpen || c.fileThere) list = OpenPrices(c.retailNA ? NA : 100.0, 0.1);
    if (!c.listOpen) list.reset();
    std::unique_ptr<CCatObject> item;
    if (c.source) {
      // "Z9" is a code OpenPrices never adds, so an open list can be searched without success.
      item = Item(c.hasProduct ? "A1" : "Z9", c.fileThere ? "Prices.pls" : "Gone.pls");
    } else {
      item = std::make_unique<CCatObject>();
    }
    // The prices are asked for before the status, so the status is that of an item which has
    // already tried to find its source.
    const double cost = item->GetListCost();
    const double value = item->GetListValue(1);
    // Expected not-available amounts are checked with IsMoneyNA, the program's own test for the
    // marker, and not by comparing numbers.
    if (IsMoneyNA(c.cost)) {
      EXPECT_TRUE(IsMoneyNA(cost)) << cost;
    } else {
      EXPECT_DOUBLE_EQ(cost, c.cost);
    }
    if (IsMoneyNA(c.value)) {
      EXPECT_TRUE(IsMoneyNA(value)) << value;
    } else {
      EXPECT_DOUBLE_EQ(value, c.value);
    }
    // No row expects these starting values, so the checks below also prove that CheckSourceStatus
    // writes both results when the status is good: an empty text and icon 0.
    std::string text = "unset";
    short icon = -1;
    EXPECT_EQ(item->CheckSourceStatus(&text, &icon), c.status);
    EXPECT_EQ(text, c.text ? Text(kCatTextsList, c.text) : std::string());
    EXPECT_EQ(icon, c.icon);
    EXPECT_FALSE(text == "Entry" || text == "Sheet" || text == "Card") << "a status text of its own";
    // Without a tax group nothing after tax is available.
    if (!c.hasProduct) {
      EXPECT_TRUE(IsMoneyNA(item->GetAfterGSTValue()));
    }
    // The item goes first, then the list, then the file, so the next row starts with an empty
    // folder. Removing a file that was never made is harmless: remove just returns false.
    item.reset();
    list.reset();
    std::filesystem::remove(folder / "Prices.pls");
  }
}

TEST_F(CatObjectTest, ANewItemHasTheDefaultsAndAnswersNothingMissing) {
  CCatObject item;
  EXPECT_EQ(item.GetPriceTypeID(), 1);
  EXPECT_EQ(item.GetDefaultIcon(), 1000);
  EXPECT_FALSE(item.HasASourceDocument());
  EXPECT_EQ(item.GetQty(), 1.0);
  // The raw value starts at a real zero, unlike the value after tax below, which is not available.
  // Callers have to tell the two apart.
  EXPECT_EQ(item.GetListValueRaw(1), 0.0);
  EXPECT_TRUE(item.GetListName().IsEmpty());
  EXPECT_EQ(item.GetDocument(true), nullptr);
  EXPECT_EQ(item.GetObject(), nullptr);
  EXPECT_TRUE(IsMoneyNA(item.GetAfterGSTValue())) << "no tax group";
}

// One item is taken through linking, losing its product, finding it again, losing its list and
// losing its file. The steps build on each other, so their order matters.
TEST_F(CatObjectTest, TheLinkStatesAreAnnouncedOnceEach) {
  auto list = OpenPrices(100.0, 0.0);
  auto item = Item("A1");
  Watcher watcher;
  item->AddDependent(&watcher);

  // GetObject has to find the document before it can search it for the product, and the notices
  // follow that order.
  ASSERT_NE(item->GetObject(), nullptr);
  EXPECT_EQ(watcher.reasons, (std::vector<long>{kReasonDocumentLinked, kReasonFileAppeared, kReasonProductLinked}));
  EXPECT_EQ(std::string(item->GetName()), "Apple") << "the item took the product's name";
  EXPECT_EQ(item->GetDocument(false), list.get());

  // A second look-up answers the links without a word.
  watcher.reasons.clear();
  (void)item->GetObject();
  item->SetPriceTypeID(5);
  item->SetPriceTypeID(5);
  EXPECT_EQ(watcher.reasons, (std::vector<long>{kReasonPriceTypeChanged})) << "one notice for two equal ids";

  // The product leaves (its state changes): the link goes, the document stays.
  watcher.reasons.clear();
  // The pointer is kept because the item forgets it in the next step, and the later look-up must
  // return this same product.
  CDBEventObj* product = item->GetSourceProduct();
  // The test plays the product's part and sends the notice itself. The product never really leaves
  // the list, which is why the next look-up finds it again.
  item->ProviderChanged(product, kReasonResStateChanged, nullptr);
  EXPECT_EQ(item->GetSourceProduct(), nullptr);
  EXPECT_EQ(watcher.reasons, (std::vector<long>{kReasonProductLinkLost}));

  // And comes back at the next look-up.
  watcher.reasons.clear();
  EXPECT_EQ(item->GetObject(), product);
  EXPECT_EQ(watcher.reasons, (std::vector<long>{kReasonProductLinked}));

  // The list closes: product and document go, and the file is known to be there.
  watcher.reasons.clear();
  // Destroying the list makes the item drop the product before the document. No notice about the
  // file is expected, as it is still on disk.
  list.reset();
  EXPECT_EQ(item->GetSourceProduct(), nullptr);
  EXPECT_EQ(item->GetDocument(false), nullptr);
  EXPECT_EQ(watcher.reasons, (std::vector<long>{kReasonProductLinkLost, kReasonDocumentLost}));

  // The file goes as well: the next look-up finds that out once.
  watcher.reasons.clear();
  std::filesystem::remove(folder / "Prices.pls");
  std::string text;
  short icon = 0;
  // The item learns of the deletion by looking, so the notice comes with this call. The icon is
  // the one the status table expects for a file that is gone.
  EXPECT_FALSE(item->CheckSourceStatus(&text, &icon));
  EXPECT_EQ(icon, 1020);
  EXPECT_EQ(watcher.reasons, (std::vector<long>{kReasonFileVanished}));
  // The watcher was declared after the item and is destroyed before it, so it is taken off the
  // item while both still exist.
  item->RemoveDependent(&watcher);
}

TEST_F(CatObjectTest, WhileLoadingPausesAnItemNotYetLinkedFindsNoDocument) {
  auto list = OpenPrices(100.0, 0.0);
  auto item = Item("A1");
  // The pause has to be set before the first look-up, since an item that is already linked answers
  // from its link.
  gCatObjectPause = true;
  EXPECT_EQ(item->GetDocument(false), nullptr) << "the open list is not looked up";
  // Without a document there is nothing to search, so the product is not found either.
  EXPECT_EQ(item->GetObject(), nullptr);
  gCatObjectPause = false;
  EXPECT_EQ(item->GetDocument(false), list.get());
  // Once linked the pause no longer matters.
  gCatObjectPause = true;
  EXPECT_EQ(item->GetDocument(false), list.get());
}

TEST_F(CatObjectTest, ThePriceTextIsTheLocalesMoneyOrTheNotAvailableText) {
  auto list = OpenPrices(100.0, 0.1);
  auto item = Item("A1");
  std::string expected;
  // The expected text is built with the current locale's money format, so the test does not depend
  // on one locale. The amount is 100 less the 0.1 discount.
  CLocale::Current()->Double2StringFmt(90.0, &expected, *CLocale::Current()->GetMoneyFormat());
  EXPECT_EQ(std::string(item->GetPriceText(false, 1, false)), expected);

  // The list is open but has no "Z9", so there is no price to format. Both values of the last
  // argument must give the same text.
  auto missing = Item("Z9");
  EXPECT_EQ(std::string(missing->GetPriceText(true, 1, false)), Text(kCatTextsList, kPriceNAText));
  EXPECT_EQ(std::string(missing->GetPriceText(true, 1, true)), Text(kCatTextsList, kPriceNAText));
}

TEST_F(CatObjectTest, TheCopyKeepsTheSettingsButNoLinks) {
  auto list = OpenPrices(100.0, 0.0);
  auto item = Item("A1");
  // Point holds the vertical coordinate first, so h is 30 here.
  item->SetLocation(Point{20, 30});
  // The original is linked before it is copied; otherwise the copy's empty links would prove
  // nothing.
  ASSERT_NE(item->GetObject(), nullptr);
  // Copy hands over a new object that the caller must delete.
  std::unique_ptr<CCatObject> copy(item->Copy());
  EXPECT_EQ(copy->GetSourceProduct(), nullptr);
  EXPECT_EQ(copy->GetPane(), nullptr);
  EXPECT_EQ(copy->GetLocation().h, 30);
  EXPECT_TRUE(copy->HasASourceDocument());
  // The copied code and file reference are enough for the copy to find the same product by itself.
  EXPECT_EQ(copy->GetObject(), item->GetSourceProduct()) << "and links on its own";
}

// ---- Scripting

// The failure's code, 0 when `action` succeeded.
short CodeOf(const std::function<void()>& action) {
  // Only CException is turned into a code; an exception of another type passes through and fails
  // the test.
  try {
    action();
  } catch (const CException& failure) {
    return failure.Code();
  }
  return 0;
}

std::string TextOf(const AEDesc* desc) {
  Str255 text = {};
  CAppleEventObject::GetDescString(desc, text, 255);
  // A Str255 keeps its length in byte 0 and its characters from byte 1 on, so the string is built
  // from the length and needs no terminator.
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

TEST_F(CatObjectTest, ScriptsReadAndSetTheProductCodeAndTheSource) {
  auto list = OpenPrices(100.0, 0.0);
  auto item = Item("A1");
  DescHolder code;
  item->DoPropertyGetDataEvent(FourCC("pCde"), nullptr, code.ptr());
  EXPECT_EQ(TextOf(code.ptr()), "A1");

  DescHolder file;
  item->DoPropertyGetDataEvent(FourCC("fSpc"), nullptr, file.ptr());
  // The type is asserted before the bytes are read as an FSSpec, since another type would fill the
  // structure with unrelated data.
  ASSERT_EQ(file.get().descriptorType, plat::typeFSS);
  plat::FSSpec spec{};
  CAppleEventObject::GetDescData(file.ptr(), &spec, sizeof spec);
  EXPECT_EQ(std::string(plat::PStringView(spec.name)), "Prices.pls");

  // The item is linked first, so the empty product further down shows that setting the code
  // dropped the link.
  ASSERT_NE(item->GetObject(), nullptr);
  // A new code drops the links; the item finds its new product itself.
  DescHolder other;
  // The length is given as 2, so the descriptor holds the two characters without a terminating
  // zero.
  ASSERT_EQ(plat::AECreateDesc(plat::typeChar, "Z9", 2, other.ptr()), plat::noErr);
  item->DoPropertySetDataEvent(FourCC("pCde"), other.ptr());
  EXPECT_EQ(std::string(item->GetProdCode()), "Z9");
  EXPECT_EQ(item->GetSourceProduct(), nullptr);

  // A new source file, as a script gives it.
  std::ofstream(folder / "Other.pls") << "";
  const plat::FSSpec elsewhere = ListSpec("Other.pls");
  DescHolder moved;
  ASSERT_EQ(plat::AECreateDesc(plat::typeFSS, &elsewhere, sizeof elsewhere, moved.ptr()), plat::noErr);
  item->DoPropertySetDataEvent(FourCC("fSpc"), moved.ptr());
  FileRef ref{};
  item->GetFileSpec(&ref);
  EXPECT_TRUE(EqualFileRef(ref, ListRef("Other.pls")));
}

// The program's application counts its documents by their file type, so
// that a script names a price list as "price list 1"; the framework's own
// knows only documents of the generic class. This one answers the test's
// open lists the program's way.
class ListsByTypeApp : public CKeelixApp {
 public:
  // The count and GetElementByIndex below must treat the same class alike, or a script could count
  // lists it cannot reach. Other classes go to the framework.
  long CountObjects(DescType desiredClass) override {
    if (desiredClass == kPriceListFileType) return long(lists.size());
    return CKeelixApp::CountObjects(desiredClass);
  }
  void GetElementByIndex(DescType desiredClass, long index, AEDesc* token) override {
    if (desiredClass != kPriceListFileType) return CKeelixApp::GetElementByIndex(desiredClass, index, token);
    // Scripts count from 1. With two lists open, 1 and 2 are in range and 2 reads lists[1]; the
    // check comes before the subtraction so that 0 cannot wrap around.
    AERangeFail(index, 1, long(lists.size()));
    lists[size_t(index - 1)]->MakeToken(token);
  }
  // Not owned. The position in this vector decides a list's number in scripts, and the pointers
  // must be cleared before the lists are destroyed.
  std::vector<CDocument*> lists;
};

std::vector<char> BytesOf(const AEDesc* desc) {
  // The size is asked for first, so the buffer fits the data exactly and two descriptors can be
  // compared byte by byte.
  std::vector<char> bytes(size_t(plat::AEGetDescDataSize(desc)));
  (void)plat::AEGetDescData(desc, bytes.data(), plat::Size(bytes.size()));
  return bytes;
}

// A specifier's class and index (0 when not by index), and its container.
struct SpecifierParts {
  DescType cls = 0;
  int32_t index = 0;
  DescHolder container;
};
void ReadSpecifier(const AEDesc* spec, SpecifierParts* parts) {
  DescType type = 0;
  plat::Size size = 0;
  // Every specifier must have a class, so this read is checked. The index and container reads
  // below may fail without failing the test, leaving their defaults in place.
  EXPECT_EQ(
      plat::AEGetKeyPtr(spec, plat::keyAEDesiredClass, plat::typeType, &type, &parts->cls, sizeof parts->cls, &size),
      plat::noErr);
  (void)plat::AEGetKeyPtr(spec, plat::keyAEKeyData, plat::typeSInt32, &type, &parts->index, sizeof parts->index, &size);
  (void)plat::AEGetKeyDesc(spec, plat::keyAEContainer, plat::typeWildCard, parts->container.ptr());
}

TEST_F(CatObjectTest, ScriptsReachTheSourceListAndTheProductOrTheCopyItsWindowEdits) {
  // One application at a time, and the office's file opened afresh under
  // it, as the fixture does.
  app->SetPropsDoc(nullptr);
  office.reset();
  app.reset();
  auto lists = std::make_unique<ListsByTypeApp>();
  // The plain pointer is taken before the move, because the list vector is needed later and
  // belongs to the derived class.
  ListsByTypeApp* byType = lists.get();
  app = std::move(lists);
  office = OtherProgram();
  app->SetPropsDoc(office.get());

  auto other = NewList("Other.pls");
  auto list = OpenPrices(100.0, 0.0);
  // The wanted list is put second on purpose: an expected index of 2 shows that the right list was
  // found, where 1 could be a lucky default.
  byType->lists = {other.get(), list.get()};
  auto item = Item("A1");

  DescHolder doc;
  // The item has not been linked yet, so answering the property has to do the look-up itself.
  item->DoPropertyGetDataEvent(FourCC("sDoc"), nullptr, doc.ptr());
  ASSERT_EQ(doc.get().descriptorType, plat::typeObjectSpecifier);
  SpecifierParts docParts;
  ReadSpecifier(doc.ptr(), &docParts);
  EXPECT_EQ(docParts.cls, kPriceListFileType);
  EXPECT_EQ(docParts.index, 2) << "the second list open";
  EXPECT_EQ(item->GetDocument(false), list.get()) << "and the item is linked to it";

  DescHolder product;
  item->DoPropertyGetDataEvent(FourCC("sObj"), nullptr, product.ptr());
  ASSERT_EQ(product.get().descriptorType, plat::typeObjectSpecifier);
  SpecifierParts productParts;
  ReadSpecifier(product.ptr(), &productParts);
  EXPECT_EQ(productParts.cls, kClassPriceObject);
  EXPECT_EQ(productParts.index, 1);
  SpecifierParts listParts;
  // The product's container is itself a specifier, so it is read the same way and must name the
  // list found above.
  ReadSpecifier(productParts.container.ptr(), &listParts);
  EXPECT_EQ(listParts.cls, kPriceListFileType);
  EXPECT_EQ(listParts.index, 2) << "in its list";

  // While the product's info window edits a copy, a script works on that.
  ProductInfoTestWindows windows;
  windows.onCopy = true;
  auto* priced = dynamic_cast<CPriceObject*>(item->GetSourceProduct());
  ASSERT_NE(priced, nullptr);
  ProductInfoWindow* window = windows.Open(priced);
  window->GetWorkingProduct()->SetPriceList(list.get());  // as the real window's copy is
  DescHolder copy;
  item->DoPropertyGetDataEvent(FourCC("sObj"), nullptr, copy.ptr());
  DescHolder expected;
  // The expected answer comes from the window's working copy, and the bytes are compared whole, so
  // class, index and container must all agree.
  window->GetWorkingProduct()->MakeSelfSpecifier(expected.ptr());
  EXPECT_EQ(BytesOf(copy.ptr()), BytesOf(expected.ptr()));
  EXPECT_NE(BytesOf(copy.ptr()), BytesOf(product.ptr())) << "not the list's own product";

  // A source file that is gone answers nothing, without a failure.
  auto lost = Item("A1", "Gone.pls");
  DescHolder none;
  lost->DoPropertyGetDataEvent(FourCC("sDoc"), nullptr, none.ptr());
  EXPECT_EQ(none.get().descriptorType, plat::typeNull);
  lost->DoPropertyGetDataEvent(FourCC("sObj"), nullptr, none.ptr());
  EXPECT_EQ(none.get().descriptorType, plat::typeNull);
  // The application belongs to the fixture and outlives the lists of this test, so it must not
  // keep pointers to them.
  byType->lists.clear();
}

TEST_F(CatObjectTest, AnItemGoesIntoAScriptsRecordAndComesBack) {
  auto item = Item("A1");
  item->SetName("Apple");
  item->SetLocation(Point{30, 20});
  item->SetDisplayInfo("Red and round");
  // The event is never sent; it only serves as the record that StoreAE writes and LoadAE reads
  // back.
  AppleEvent e{};
  ASSERT_EQ(plat::AECreateAppleEvent(FourCC("test"), FourCC("load"), nullptr, plat::kAutoGenerateReturnID,
                                     plat::kAnyTransactionID, &e),
            plat::noErr);
  item->StoreAE(&e);
  AppleEvent reply{};
  {
    // The wrapper works on the event by pointer. The inner block ends its life before the event is
    // disposed of below.
    CAppleEvent wrapped(&e, &reply, 0);
    CString name;
    ASSERT_TRUE(LoadAECString(name, keyObjectName, &wrapped, true));
    EXPECT_EQ(std::string(name), "Apple") << "the display info leaves the name alone";
    CCatObject loaded;
    loaded.LoadAE(&wrapped);
    EXPECT_EQ(std::string(loaded.GetName()), "Apple");
    EXPECT_EQ(std::string(loaded.GetProdCode()), "A1");
    EXPECT_EQ(loaded.GetLocation().h, 20);
    EXPECT_EQ(loaded.GetLocation().v, 30);
    EXPECT_EQ(std::string(loaded.GetDisplayInfo()), "Red and round");
    FileRef ref{};
    loaded.GetFileSpec(&ref);
    EXPECT_TRUE(EqualFileRef(ref, ListRef("Prices.pls")));
    EXPECT_EQ(loaded.GetDefaultIcon(), 1000);
  }
  plat::AEDisposeDesc(&e);

  // Only a class and a code: no source, no name.
  AppleEvent bare{};
  ASSERT_EQ(plat::AECreateAppleEvent(FourCC("test"), FourCC("load"), nullptr, plat::kAutoGenerateReturnID,
                                     plat::kAnyTransactionID, &bare),
            plat::noErr);
  CCatObject plain;
  plain.SetProdCode("B2");
  plain.StoreAE(&bare);
  plat::Size size = 0;
  // A source or name that is not set is left out of the record, not written as an empty value, so
  // asking for its size has to fail.
  EXPECT_NE(plat::AESizeOfParam(&bare, FourCC("kfil"), nullptr, &size), plat::noErr);
  EXPECT_NE(plat::AESizeOfParam(&bare, FourCC("speC"), nullptr, &size), plat::noErr);
  {
    CAppleEvent wrapped(&bare, &reply, 0);
    CCatObject loaded;
    loaded.LoadAE(&wrapped);
    // The loaded item falls back to another icon than the 1000 of an item with a source, and takes
    // its name from the string resources because none was stored.
    EXPECT_EQ(loaded.GetDefaultIcon(), 1005);
    EXPECT_EQ(std::string(loaded.GetName()), Text(128, 5));
  }
  plat::AEDisposeDesc(&bare);
}

TEST_F(CatObjectTest, AnItemAnswersItsPageOnlyOnOne) {
  auto item = Item("A1");
  // An item outside a page fails with code 6 instead of returning null, so callers must expect an
  // exception.
  EXPECT_EQ(CodeOf([&] { item->GetPage(); }), 6);
  EXPECT_EQ(CodeOf([&] { item->DoQEventGetInfo(); }), 6);
  CPageQuote page;
  item->SetContainer(&page);
  EXPECT_EQ(item->GetPage(), &page);
  // The page was declared after the item and is destroyed first, so the item is detached before
  // its container disappears.
  item->SetContainer(static_cast<CDBEventObj*>(nullptr));
}

// ---- Stored-price entries against their product.

TEST_F(CatObjectTest, AnEntryTakesItsProductsPricesAndKeepsThemWhenNotFollowing) {
  auto list = OpenPrices(100.0, 0.0);
  CStoredPriceEntry entry;
  entry.SetProdCode("A1");
  FileRef ref = ListRef("Prices.pls");
  entry.SetFileSpec(&ref);
  // This look-up links the entry and fills its stored prices, one for each of the office's price
  // types.
  ASSERT_NE(entry.GetObject(), nullptr);
  ASSERT_TRUE(entry.HasStoredPrices());
  EXPECT_EQ(entry.GetStoredPrices().size(), size_t(Office()->GetPriceTypes()->GetNumItems()));
  EXPECT_EQ(entry.GetPriceTypeID(), list->GetDefaultPriceID()) << "type 1 becomes the list's default";
  EXPECT_DOUBLE_EQ(entry.GetRetail(entry.GetPriceTypeID()), 100.0);

  // A retail of its own survives a refresh while the entry keeps its prices.
  entry.SetRetail(80.0, entry.GetPriceTypeID());
  entry.UpdateStoredListInfo();
  EXPECT_DOUBLE_EQ(entry.GetRetail(entry.GetPriceTypeID()), 80.0);
}

TEST_F(CatObjectTest, TaxExemptionDropsTheOwnGroupAndItsEndTakesTheProductsAgain) {
  CStoredPriceEntry entry;
  EXPECT_TRUE(entry.GetTaxExempt()) << "no group at all";
  // A tax group of its own makes the entry taxable, which gives the exemption below something to
  // drop.
  entry.SetSalesTaxGroup(new CSalesTaxGroupEnsam(true));
  EXPECT_FALSE(entry.GetTaxExempt());
  entry.SetTaxExempt(true);
  // The exemption is remembered as a flag as well as by the missing group, so an exempt entry can
  // be told from one that never had a group.
  EXPECT_TRUE(entry.GetStoredTaxAcct());
  EXPECT_EQ(entry.GetMySalesTaxGroup(), nullptr);
  EXPECT_TRUE(entry.GetTaxExempt());
  entry.SetTaxExempt(false);
  EXPECT_FALSE(entry.GetStoredTaxAcct());
}

TEST_F(CatObjectTest, AStoredSymbolComesBeforeTheLocalesCurrency) {
  struct Case {
    // The symbol is stored as raw bytes padded with zeros, so one, two or three bytes may be in
    // use. The expected string must stop at the padding.
    std::array<unsigned char, 3> bytes;
    unsigned char before;
    const char* symbol;  // null: the locale's own format
  };
  const Case cases[] = {
      {{0x24, 0, 0}, 1, "$"},
      {{0xE2, 0x82, 0xAC}, 0, "\xE2\x82\xAC"},
      {{0xD0, 0xBB, 0}, 0, "\xD0\xBB"},
      {{0, 0, 0}, 0, nullptr},
  };
  for (const Case& c : cases) {
    CStoredPriceEntry entry;
    // The only stored price is for type 2. Asking for type 2 finds its symbol, while type 3 below
    // falls back to the locale's currency format.
    const std::vector<StoredPrice> items = {StoredPrice{2, 10.0, c.before, c.bytes}};
    entry.SetStoredPrices(&items);
    const NumberPattern* format = entry.GetNumberFormat(true, 2);
    ASSERT_NE(format, nullptr);
    if (!c.symbol) {
      // The pointers are compared, so the entry must hand out the locale's own format object and
      // not an equal copy.
      EXPECT_EQ(format, CLocale::Current()->GetCurrencyFormat());
      continue;
    }
    EXPECT_EQ(format->GetCurrencySymbol(), c.symbol);
    EXPECT_EQ(format->GetCurrencyBefore(), c.before != 0);
    EXPECT_EQ(entry.GetNumberFormat(false, 2), CLocale::Current()->GetMoneyFormat()) << "no symbol asked";
    EXPECT_EQ(entry.GetNumberFormat(true, 3), CLocale::Current()->GetCurrencyFormat()) << "another type";
  }
}

}  // namespace c_cat_object_test
}  // namespace recordstest

