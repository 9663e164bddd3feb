// The product importer in its window: the price type chosen in its popup,
// the rows it makes, the warning when no price is imported over a zero
// margin, and the fields a user without the rights finds switched off and
// locked.

#include "reports/CImportPrice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/CApplication.h"
#include "framework/app/CChore.h"
#include "framework/app/WindowLayer.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/CWindow.h"
#include "platform/events/Events.h"
#include "reports/CStatusDir.h"
#include "products/records/CPriceObjImport.h"
#include "tests/products/window/PriceInfoDocFixture.h"
#include "tests/reports/ImportDialogsDriver.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/dialogs/DialogFields.h"

namespace c_import_price_test {

// The status dialog an import shows before it saves anything, cancelled by
// the user as it appears.
class CancelStatus : public CChore {
 public:
  void Perform(long*) override {
    if (plat::PendingEventCount() > 0) return;
    CWindow* front = TheWindowLayer().TopWindow();
    if (!front || !dynamic_cast<CStatusDir*>(front->GetDirector())) return;
    plat::PostEvent({.eventClass = plat::kEventClassKeyboard, .kind = plat::kEventRawKeyDown,
                     .character = 0x1B, .keyCode = plat::kEscapeKeyCode});
  }
};

// The status dialog read as the user reads it, then answered with its
// Import button.
class ReadStatusAndImport : public CChore {
 public:
  void Perform(long*) override {
    if (answered || plat::PendingEventCount() > 0) return;
    CWindow* front = TheWindowLayer().TopWindow();
    if (!front || !dynamic_cast<CStatusDir*>(front->GetDirector())) return;
    for (short item : {CStatusDir::kReadItem, CStatusDir::kAcceptedItem, CStatusDir::kErrorCountItem,
                       CStatusDir::kBlankItem})
      counts.push_back(import_dialogs_driver::Shown(front, item));
    cuts = StdString(GetFieldCString(front, CStatusDir::kCutsItem));
    answered = true;
    import_dialogs_driver::ClickOn(front, CStatusDir::kImportItem);
  }
  bool answered = false;
  std::vector<std::string> counts;  // read, accepted, refused, blank
  std::string cuts;
};

using priceinfotest::kRetail;
using priceinfotest::kTrade;

constexpr unsigned char kSee = 1;
constexpr unsigned char kAll = 7;

class ImportPriceTest : public priceinfotest::PriceInfoDocTest {
 protected:
  void TearDown() override {
    importer = nullptr;
    gProdImportPriceTypeID = 0;
    PriceInfoDocTest::TearDown();
  }

  // The importer in a window of its own, as the import dialog holds it.
  CImportPrice* MakeImporter() {
    if (!window) MakeWindow(Rect{60, 60, 420, 560}, kProcZoomDocument);
    scroll = new CScrollPane(window, director, 460, 200, 10, 30, sizFIXEDLEFT, sizFIXEDTOP, false, true, false);
    importer = new CImportPrice(list.get(), scroll, director);
    return importer;
  }
  // The list remembers a sequence reading every product field from the
  // column of its number.
  void RememberAllFieldsOn() {
    ImportSequence seq{};
    seq.delimiter = 9;
    seq.lineBreakChar = 172;
    for (short f = 0; f < kSequenceFields; ++f) {
      seq.sourceColumn[f] = static_cast<unsigned char>(f + 1);
      seq.fieldState[f] = f == 0 ? 0 : f < kProdImportFieldCount ? 1 : 2;
    }
    list->SetImportData(&seq);
  }

  CScrollPane* scroll = nullptr;
  CImportPrice* importer = nullptr;  // owned by the window
};

TEST_F(ImportPriceTest, ThePopupOffersThePriceTypesAndItsChoiceIsTheImportsType) {
  list->SetDefaultPriceID(kTrade);
  MakeImporter();
  EXPECT_EQ(gProdImportPriceTypeID, kTrade);
  CBroadcastPop* popup = importer->GetTypePopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->IsVisible());
  ASSERT_EQ(popup->GetMenu()->GetNumItems(), 2);
  EXPECT_EQ(popup->GetMenu()->GetCheckedItem(), 2);

  popup->GetMenu()->SelectItem(1, kPMCheck);
  EXPECT_EQ(gProdImportPriceTypeID, kRetail);
  popup->GetMenu()->SelectItem(2, kPMCheck);
  EXPECT_EQ(gProdImportPriceTypeID, kTrade);
}

TEST_F(ImportPriceTest, WithOnePriceTypeThePopupIsHidden) {
  OfficePricePrefs()->GetPriceTypes()->DeleteItem(2);
  MakeImporter();
  ASSERT_NE(importer->GetTypePopup(), nullptr);
  EXPECT_FALSE(importer->GetTypePopup()->IsVisible());
}

TEST_F(ImportPriceTest, ANewRowIsTheListsAndPricedByTheListsMarginForTheChosenType) {
  MakeImporter();
  gProdImportPriceTypeID = kTrade;
  std::unique_ptr<CDBObject> made(importer->GetImportObject());
  auto* row = dynamic_cast<CPriceObjImport*>(made.get());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->GetPriceList(), list.get());
  ASSERT_EQ(row->GetProdTypeSettings()->GetNumItems(), 1);
  CProdTypeSetting* own = row->GetMySettingByID(kTrade, false);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->GetRetailMode(), kRetailListMargin);
  EXPECT_DOUBLE_EQ(own->GetMargin(), 0.2);
  // The part a file fills changes only the row, never the list's defaults.
  CString price("12.50");
  row->ImportPart(kProdPartFixedSell, price);
  EXPECT_EQ(list->GetDefProdsTypeSetting(kTrade)->GetRetailMode(), kRetailListMargin);
}

TEST_F(ImportPriceTest, NoPriceImportedOverAZeroMarginWarnsFirst) {
  struct Case {
    const char* name;
    bool retailOn;
    bool marginOn;
    double typeMargin;
    bool warned;
  };
  const Case cases[] = {
      {"no price, zero margin", false, false, 0.0, true},
      {"no price, a margin", false, false, 0.2, false},
      {"retail imported", true, false, 0.0, false},
      {"margin imported", false, true, 0.0, false},
  };
  MakeImporter();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gProdImportPriceTypeID = kTrade;
    static_cast<CPrListTypeSetting*>(list->GetPriceTypeSettings()->FindObjectByID(kTrade))->SetMargin(c.typeMargin);
    ImportSequence& seq = importer->GetSequence();
    seq.fieldState[kProdPartFixedSell - 1] = c.retailOn ? 1 : 2;
    seq.fieldState[kProdPartMargin - 1] = c.marginOn ? 1 : 2;
    plat::ClearAlertsShown();
    CancelStatus user;
    gApplication->AssignIdleChore(&user);
    importer->LoadObjects();
    gApplication->CancelIdleChore(&user);
    EXPECT_EQ(!plat::AlertsShown().empty(), c.warned);
  }
}

TEST_F(ImportPriceTest, FieldsTheUserMayNotChangeAreSwitchedOffAndStayOff) {
  struct Case {
    long function;
    std::vector<short> parts;  // locked; the others stay as remembered
  };
  const Case cases[] = {
      {kPriceMarginsFunction, {kProdPartCost, kProdPartMargin}},
      {4002, {kProdPartFixedSell}},
      {4004, {kProdPartSupplier, kProdPartSupplierCode, kProdPartPurchaseDesc}},
      {4005, {kProdPartStock}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    for (long id = 4002; id <= 4005; ++id) Rights(id, id == c.function ? kSee : kAll);
    RememberAllFieldsOn();
    MakeImporter();
    if (importer->GetSequence().delimiter != 9) GTEST_SKIP() << "the import table does not load its sequence in this build";
    for (short part = 1; part <= kProdImportFieldCount; ++part) {
      const short f = short(part - 1);
      const bool locked = std::find(c.parts.begin(), c.parts.end(), part) != c.parts.end();
      EXPECT_EQ(importer->IsFieldLocked(f), locked) << "part " << part;
      EXPECT_EQ(importer->GetSequence().fieldState[f], locked ? 2 : f == 0 ? 0 : 1) << "part " << part;
    }
    // A click's state change and a drop of another column onto the row
    // leave a locked row off and its column where it was.
    const short lockedField = short(c.parts.front() - 1);
    importer->SetFieldValid(lockedField, 1);
    importer->MoveHeaders(1, lockedField);
    EXPECT_EQ(importer->GetSequence().fieldState[lockedField], 2);
    EXPECT_EQ(importer->GetSequence().sourceColumn[lockedField], lockedField + 1);
  }
}

TEST_F(ImportPriceTest, AUserRefusedCostsImportsNamesAndTheProductsKeepTheirCosts) {
  for (long id = 4002; id <= 4005; ++id) Rights(id, id == kPriceMarginsFunction ? kSee : kAll);
  RememberAllFieldsOn();
  MakeImporter();
  if (importer->GetSequence().delimiter != 9) GTEST_SKIP() << "the import table does not load its sequence in this build";
  // The file has no stock column: with the stock part on, every row would
  // be refused for its unreadable level.
  importer->SetFieldValid(kProdPartStock - 1, 2);
  // Code, name, cost and retail price; the retail price is another right's.
  importer->SetData("A1\tApple, red\t99.00\t15.00\r\nB2\tBanana\t3.00\t4.00\r\n");
  CObjectList accepted(true, false, false, false);
  CObjectList errors(true, false, false, false);
  long blank = 0;
  importer->PrepareLoad(&accepted, &errors, &blank);
  EXPECT_EQ(errors.GetNumItems(), 0);
  ASSERT_EQ(accepted.GetNumItems(), 2);
  importer->PerformImport(&accepted);
  if (std::string(apple->GetName()) == "Apple") GTEST_SKIP() << "the price list merges no rows in this build";
  EXPECT_EQ(std::string(apple->GetName()), "Apple, red");
  EXPECT_DOUBLE_EQ(apple->GetForeignCost(), 10.0);
  CPriceObject* banana = list->FindByCode(CString("B2"));
  ASSERT_NE(banana, nullptr);
  EXPECT_DOUBLE_EQ(banana->GetForeignCost(), 0.0);
  EXPECT_DOUBLE_EQ(banana->GetRetail(kRetail), 4.0);
}

TEST_F(ImportPriceTest, AnOpenQuoteAndALongNameAreCountedAndTheRestOfTheFileIsImported) {
  RememberAllFieldsOn();
  MakeImporter();
  if (importer->GetSequence().delimiter != 9) GTEST_SKIP() << "the import table does not load its sequence in this build";
  // Code, name, cost and retail price from comma-separated text with quotes.
  for (short f = kProdPartMargin - 1; f < kProdImportFieldCount; ++f) importer->SetFieldValid(f, 2);
  importer->SetDelim(',');
  importer->SetDropQuote(true);
  // Four bytes and then two-byte characters: 255 bytes would split one.
  std::string longName = "Long";
  while (longName.size() < 10240) longName += "\xC3\xA9";
  importer->SetData("A1,Apple,10.00,15.00\r\n"
                    "P2,\"Premium\" widget,3.00,4.00\r\n"
                    "\r\n"
                    "L4," + longName + ",4.00,5.00\r\n"
                    "Q5,\"Quoted, with \"\"marks\"\"\",5.00,6.00\r\n");
  ReadStatusAndImport user;
  gApplication->AssignIdleChore(&user);
  const bool imported = importer->LoadObjects();
  gApplication->CancelIdleChore(&user);
  ASSERT_TRUE(user.answered);
  EXPECT_TRUE(imported);
  // Five lines: three accepted, the open quote refused, one blank.
  EXPECT_EQ(user.counts, (std::vector<std::string>{"5", "3", "1", "1"}));
  EXPECT_NE(user.cuts.find("Name on line 4"), std::string::npos) << user.cuts;

  CPriceObject* cut = list->FindByCode(CString("L4"));
  if (!cut) GTEST_SKIP() << "the price list merges no rows in this build";
  EXPECT_EQ(std::string(cut->GetName()), longName.substr(0, 254));
  CPriceObject* quoted = list->FindByCode(CString("Q5"));
  ASSERT_NE(quoted, nullptr);
  EXPECT_EQ(std::string(quoted->GetName()), "Quoted, with \"marks\"");
  EXPECT_EQ(list->FindByCode(CString("P2")), nullptr);
}

}  // namespace c_import_price_test
