// The product window's stock page as a user works it: the events in their
// order with the stock level under them, a date changed and the edited row
// following its event, a new event, events of other kinds seen and deleted
// but never changed, the level row never taken, the rights for new and
// deleted events, a stock adjustment from the price list while the window
// is open, and the page's work saved into the file.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialogs/Alerts.h"
#include "platform/draw/Screen.h"
#include "products/records/CStockEvent.h"
#include "products/window/CStockInfoPane.h"
#include "tests/products/window/PriceInfoDocFixture.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CDateMgr.h"
#include "ui/controls/CDecimalText.h"
#include "ui/controls/CTimeBasePane.h"
#include "ui/text/TextCommands.h"
#include "util/dates/DateTime.h"

namespace priceinfotest {
namespace {

constexpr unsigned char kRightsSee = 1, kRightsChange = 2, kRightsDelete = 4;

LongDateTime Day(int month, int day) { return LongDateToSeconds(2024, month, day); }
// "Now" for the tests: 2024-05-06 10:30.
LongDateTime Now() { return LongDateToSeconds(2024, 5, 6, 10, 30); }

class StockPageTest : public PriceInfoDocTest {
 protected:
  void SetUp() override {
    PriceInfoDocTest::SetUp();
    SetDateTimeSource([] { return Now(); });
  }
  void TearDown() override {
    SetDateTimeSource({});
    PriceInfoDocTest::TearDown();
  }
  // The worked events: +10 counted on 05-02 "INV-7", -3 counted on 05-03
  // "INV-8", +20 expected on 05-10 "PO-9", stored with the product.
  void AddWorkedEvents(CPriceObject* product) {
    product->AddStockAdjustment(0, CString("INV-7"), 10, Day(5, 2), 1);
    product->AddStockAdjustment(0, CString("INV-8"), -3, Day(5, 3), 1);
    product->AddStockAdjustment(0, CString("PO-9"), 20, Day(5, 10), 0);
  }
  CPriceInfoDoc* OpenOnStock(CPriceObject* product) {
    CPriceInfoDoc* doc = Open(product);
    if (!doc) return nullptr;
    RunWith([&] { doc->ShowPage(kPriceInfoStockPage); });
    page = doc->GetStockPage();
    table = page ? page->GetTable() : nullptr;
    return doc;
  }
  // The rows as "reference|quantity|mark" in table order, the level row last.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (short row = 0; row < table->GetRowCount(); ++row)
      rows.push_back(table->CellText({row, 0}) + "|" + table->CellText({row, 2}) + "|" + table->CellText({row, 3}));
    return rows;
  }
  Point CellPoint(short row, short col) {
    LongRect r;
    table->GetCellRect(Point{row, col}, &r);
    r = {(r.top + r.bottom) / 2, (r.left + r.right) / 2, (r.top + r.bottom) / 2 + 1, (r.left + r.right) / 2 + 1};
    Rect g;
    table->FrameToGlobalR(&r, &g);
    return {g.top, g.left};
  }
  void ClickRow(short row) {
    RunWith([&] { PostClick(CellPoint(row, 0)); });
  }
  void Click(CView* view) {
    ASSERT_NE(view, nullptr);
    RunWith([&] { PostClick(Middle(view)); });
  }
  CView* Item(long id) { return page->FindMyViewByID(id); }
  // The field's whole text replaced by typing.
  void Retype(long id, const char* text) {
    auto* field = static_cast<CDialogTextFix*>(Item(id)->GetBasedOn(kClassCDialogTextFix));
    ASSERT_NE(field, nullptr);
    RunWith([&] { PostClick(Middle(field)); });
    ASSERT_EQ(gGopher, field);
    field->SetSelection(0, field->GetLength(), true);
    RunWith([&] { PostText(text); });
  }
  std::string Reference() { return std::string(static_cast<const char*>(GetFieldCString(page, kStockReferenceField))); }
  double Quantity() { return dynamic_cast<CDecimalText*>(Item(kStockQuantityField))->GetDecValue(); }
  CDateMgr* DateField() { return dynamic_cast<CDateMgr*>(Item(kStockDateField)); }
  bool FieldsShown() { return Item(kStockReferenceField)->IsVisible(); }
  bool Selected(short row) { return table->IsSelected(Point{row, 0}); }
  void SavePicture(CPriceInfoDoc* doc, const char* name) {
    doc->GetToggleWindow()->Update();
    const auto png = std::filesystem::path(::testing::TempDir()) / name;
    EXPECT_EQ(plat::SaveScreenPNG(png, Bounds(doc->GetToggleWindow(), plat::kWindowStructureRgn)), plat::noErr);
  }

  CStockInfoPane* page = nullptr;
  CStockEventTable* table = nullptr;
};

TEST_F(StockPageTest, EventsShowCountedAndLatestFirstAndADateChangeResortsWithTheEditedRowFollowing) {
  AddWorkedEvents(apple);
  CPriceInfoDoc* doc = OpenOnStock(apple);
  ASSERT_NE(doc, nullptr);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(doc->GetToggleWindow()->GetPageNum(), kPriceInfoStockPage);
  EXPECT_EQ(table->GetEvents(), doc->GetCopyObject()->GetStockEvents()) << "the page works on the copy";
  EXPECT_EQ(Rows(), (std::vector<std::string>{"INV-8|-3|ö", "INV-7|10|ö", "PO-9|20|", "Stock level|7|"}));
  EXPECT_FALSE(table->HasSelection()) << "no row is selected at first";
  EXPECT_FALSE(FieldsShown());
  SavePicture(doc, "vq-stock-page.png");

  // The +10 event's row: its fields show it.
  ClickRow(1);
  EXPECT_EQ(table->GetEditedRow(), 2);
  ASSERT_TRUE(FieldsShown());
  EXPECT_EQ(Reference(), "INV-7");
  EXPECT_DOUBLE_EQ(Quantity(), 10);
  EXPECT_EQ(DateField()->GetLongValue(), Day(5, 2));
  EXPECT_TRUE(dynamic_cast<C7IconButton*>(Item(kStockCountedButton))->GetState());
  SavePicture(doc, "vq-stock-page-editing.png");
  EXPECT_TRUE(NoLogChange(&doc->GetLogChange())) << "showing an event is no change";
  ASSERT_TRUE(doc->GetToggleWindow()->Validate());
  EXPECT_TRUE(NoLogChange(&doc->GetLogChange())) << "nor is validating the shown event";

  // Its day stepped up twice to 05-04: it goes first and stays edited.
  Click(DateField()->DayPart());
  RunWith([] {
    PostKey(0, kUpArrowKey);
    PostKey(0, kUpArrowKey);
  });
  EXPECT_EQ(Rows(), (std::vector<std::string>{"INV-7|10|ö", "INV-8|-3|ö", "PO-9|20|", "Stock level|7|"}));
  EXPECT_EQ(table->GetEditedRow(), 1);
  EXPECT_TRUE(Selected(0));
  EXPECT_FALSE(Selected(1));
  EXPECT_EQ(Reference(), "INV-7");
  EXPECT_TRUE(HasChange(&doc->GetLogChange(), 1, kProductLogStock));
  EXPECT_EQ(apple->FindStockByRef(0, CString("INV-7"), Day(5, 2)), apple->GetStockEvents()->NthItem(1))
      << "the listed product waits for the save";

  // The quantity typed and the field left: the level follows.
  Retype(kStockQuantityField, "100");
  ClickRow(2);
  EXPECT_EQ(Rows()[3], "Stock level|97|");
  EXPECT_EQ(Reference(), "PO-9");

  doc->SetChanged(true);
  ASSERT_TRUE(doc->DoSave());
  apple = list->FindByCode("A1");
  std::unique_ptr<CPriceObject> stored = Stored(apple);
  CStockEvent* moved = stored->FindStockByRef(0, CString("INV-7"), Day(5, 4));
  ASSERT_NE(moved, nullptr) << "the changed date is saved";
  EXPECT_DOUBLE_EQ(moved->GetQuantity(), 100);
  EXPECT_DOUBLE_EQ(stored->GetStockLevel(), 97);
}

TEST_F(StockPageTest, NewMakesACountedEventDatedNowSelectedForEditingAndTheLevelRowIsNeverTaken) {
  AddWorkedEvents(apple);
  CPriceInfoDoc* doc = OpenOnStock(apple);
  ASSERT_NE(table, nullptr);
  ASSERT_NE(table->GetNewButton(), nullptr);

  // A click on the level row selects nothing; Clear then deletes nothing.
  ClickRow(3);
  EXPECT_FALSE(table->HasSelection());
  EXPECT_EQ(table->GetEditedRow(), 0);
  RunWith([&] { table->DoCommand(kCmdClearStockEvent); });
  EXPECT_EQ(table->GetEvents()->GetNumItems(), 3);

  Click(table->GetNewButton());
  ASSERT_EQ(table->GetEvents()->GetNumItems(), 4);
  CStockEvent* made = table->GetEditedEvent();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetDate(), Now());
  EXPECT_DOUBLE_EQ(made->GetQuantity(), 0);
  EXPECT_TRUE(made->IsCounted());
  EXPECT_EQ(made->GetKind(), 0);
  // Counted and the latest: first, selected, its fields shown.
  EXPECT_EQ(table->GetEditedRow(), 1);
  EXPECT_TRUE(Selected(0));
  EXPECT_TRUE(FieldsShown());
  EXPECT_EQ(Rows()[4], "Stock level|7|") << "a new event moves nothing";
  EXPECT_TRUE(HasChange(&doc->GetLogChange(), 1, kProductLogStock));

  // A reference and a quantity typed, the date left alone: its time of day stays.
  Retype(kStockReferenceField, "Count");
  Retype(kStockQuantityField, "4");
  ClickRow(4);
  EXPECT_EQ(std::string(made->GetReference()), "Count");
  EXPECT_DOUBLE_EQ(made->GetQuantity(), 4);
  EXPECT_EQ(made->GetDate(), Now());
  EXPECT_EQ(Rows()[4], "Stock level|11|");
  EXPECT_FALSE(table->HasSelection());
  EXPECT_FALSE(FieldsShown());
}

TEST_F(StockPageTest, AnEventOfAnotherKindIsShownWithItsLabelLockedAndCanOnlyBeDeleted) {
  apple->AddStockAdjustment(kStockKindInvoice, CString("INV-7"), -2, Day(5, 2), 1);
  apple->AddStockAdjustment(0, CString("start"), 10, Day(5, 1), 1);
  CPriceInfoDoc* doc = OpenOnStock(apple);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(Rows()[0], "Invoice INV-7|-2|ö");

  ClickRow(0);
  ASSERT_EQ(table->GetEditedRow(), 1);
  EXPECT_EQ(Reference(), "Invoice INV-7");
  EXPECT_FALSE(DateField()->GetWantsClicks());
  EXPECT_FALSE(Item(kStockCountedButton)->GetWantsClicks());
  // Typing into the locked quantity and leaving changes nothing.
  auto* quantity = static_cast<CDialogTextFix*>(Item(kStockQuantityField)->GetBasedOn(kClassCDialogTextFix));
  RunWith([&] { PostClick(Middle(quantity)); });
  RunWith([] { PostText("9"); });
  ClickRow(1);
  CStockEvent* invoice = doc->GetCopyObject()->FindStockByRef(kStockKindInvoice, CString("INV-7"), 1);
  ASSERT_NE(invoice, nullptr);
  EXPECT_DOUBLE_EQ(invoice->GetQuantity(), -2);
  EXPECT_EQ(std::string(invoice->GetReference()), "INV-7") << "the label is never stored into the reference";
  // The page of an unlocked event still edits.
  EXPECT_EQ(Reference(), "start");

  ClickRow(0);
  EXPECT_EQ(gGopher, table);
  ASSERT_NE(table->GetDeleteButton(), nullptr);
  Click(table->GetDeleteButton());
  EXPECT_EQ(doc->GetCopyObject()->FindStockByRef(kStockKindInvoice, CString("INV-7"), 1), nullptr);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"start|10|ö", "Stock level|10|"}));
  EXPECT_FALSE(FieldsShown());
  EXPECT_TRUE(HasChange(&doc->GetLogChange(), 1, kProductLogStock));
}

TEST_F(StockPageTest, TheStockRightsRefuseNewAndClearWithTheRightsAlert) {
  AddWorkedEvents(apple);
  struct Case {
    const char* name;
    unsigned char rights;
    long command;
  };
  for (const Case& c : {Case{"no delete right", kRightsSee | kRightsChange, kCmdClearStockEvent},
                        Case{"no change right", kRightsSee | kRightsDelete, kCmdNewStockEvent}}) {
    SCOPED_TRACE(c.name);
    Rights(4005, c.rights);
    CPriceInfoDoc* doc = OpenOnStock(apple);
    ASSERT_NE(table, nullptr);
    ClickRow(0);
    plat::ClearAlertsShown();
    EXPECT_EQ(Failed([&] { table->DoCommand(c.command); }), kFailCancelled);
    EXPECT_FALSE(plat::AlertsShown().empty()) << "the rights test tells the user";
    EXPECT_EQ(table->GetEvents()->GetNumItems(), 3) << "nothing added or deleted";
    EXPECT_TRUE(NoLogChange(&doc->GetLogChange()));
    CloseAll();
  }
}

TEST_F(StockPageTest, WithoutTheStockRightsTheTableIsHiddenOrLocked) {
  AddWorkedEvents(apple);
  Rights(4005, 0);
  OpenOnStock(apple);
  ASSERT_NE(table, nullptr);
  EXPECT_FALSE(Item(kStockTableArea)->IsVisible()) << "no see right";
  EXPECT_FALSE(Item(kStockSeeOnlyView)->IsVisible());
  CloseAll();

  Rights(4005, kRightsSee);
  OpenOnStock(apple);
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(Item(kStockTableArea)->IsVisible());
  EXPECT_TRUE(Item(kStockSeeOnlyView)->IsVisible());
  EXPECT_FALSE(table->GetWantsClicks()) << "no change right: locked";
  ClickRow(0);
  EXPECT_FALSE(table->HasSelection());
  EXPECT_FALSE(FieldsShown());
}

TEST_F(StockPageTest, StockChangedInThePriceListReachesTheOpenWindowsCopyAndPage) {
  AddWorkedEvents(apple);
  CPriceInfoDoc* doc = OpenOnStock(apple);
  ASSERT_NE(table, nullptr);
  ClickRow(2);
  ASSERT_EQ(Reference(), "PO-9");

  // An adjustment recorded on the listed product (as the price list's
  // stock-adjustment command does) shows on the page at once.
  apple->AddStockAdjustment(kStockKindDialog, CString("recount"), 5, Day(5, 20), 1);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Adjustment recount|5|ö", "INV-8|-3|ö", "INV-7|10|ö", "PO-9|20|",
                                              "Stock level|12|"}));
  EXPECT_EQ(Reference(), "PO-9");
  EXPECT_EQ(std::string(table->GetEditedEvent()->GetReference()), "PO-9") << "editing stays with its event";
  EXPECT_TRUE(Selected(3));

  // The listed product's event removed (as the price list's stock view
  // does): the copy's goes too, and editing it ends first.
  apple->UserRemoveStockEvent(apple->FindStockByRef(0, CString("PO-9"), Day(5, 10)));
  EXPECT_EQ(doc->GetCopyObject()->FindStockByRef(0, CString("PO-9"), 1), nullptr);
  EXPECT_EQ(table->GetEditedRow(), 0);
  EXPECT_FALSE(FieldsShown());
  EXPECT_EQ(Rows().size(), 4u);

  // Saving the window keeps both.
  doc->SetChanged(true);
  ASSERT_TRUE(doc->DoSave());
  std::unique_ptr<CPriceObject> stored = Stored(list->FindByCode("A1"));
  EXPECT_NE(stored->FindStockByRef(kStockKindDialog, CString("recount"), 1), nullptr);
  EXPECT_EQ(stored->FindStockByRef(0, CString("PO-9"), 1), nullptr);
}

TEST_F(StockPageTest, TheReorderLevelIsShownAndCollected) {
  apple->SetReorderStockLevel(12);
  CPriceInfoDoc* doc = OpenOnStock(apple);
  ASSERT_NE(page, nullptr);
  EXPECT_DOUBLE_EQ(dynamic_cast<CDecimalText*>(Item(kStockReorderField))->GetDecValue(), 12);
  Retype(kStockReorderField, "125");
  doc->SetChanged(true);
  ASSERT_TRUE(doc->DoSave());
  EXPECT_DOUBLE_EQ(Stored(list->FindByCode("A1"))->GetReorderStockLevel(), 125);
}

}  // namespace
}  // namespace priceinfotest
