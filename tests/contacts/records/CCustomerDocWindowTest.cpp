// The customer list document's window with a stand-in for the table the
// contact windows make: its place and limits, the settings the table hands
// back, drops onto rows and the scripting elements.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "contacts/records/CCustomerDoc.h"
#include "contacts/records/CustListTable.h"
#include "framework/app/WindowLayer.h"
#include "framework/views/CPane.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/DesktopWindowLayer.h"
#include "platform/appleevents/AEObjects.h"
#include "platform/clock/Ticks.h"
#include "platform/draw/Screen.h"
#include "platform/events/Events.h"
#include "platform/windows/Windows.h"
#include "tests/contacts/records/CustomerListFixture.h"
#include "ui/drag/CDragCats.h"

namespace recordstest {
namespace c_customer_doc_window_test {

constexpr OSType kIndexType = FourCC("CNdx");

// The table as the document sees it; it shows the document's own list.
class StandInTable : public CPane, public CCustListTable {
 public:
  // The pane lies inside the scroll pane the document hands over and has the document as its
  // supervisor, so the table belongs to the window that BuildWindow makes.
  StandInTable(CView* enclosure, CCustomerDoc* doc)
      : CPane(enclosure, doc, 300, 100, 0, 0, sizELASTIC, sizELASTIC), doc(doc) {}
  CPane* GetPane() override { return this; }
  // Answers with the document's own list, which is why doc->GetDisplayList() must equal
  // doc->GetCustList() once the table exists.
  CObjectList* GetDisplayList() override { return doc->GetCustList(); }
  // Adding and removing only note the pointer, so a test can see which calls the document passed
  // on. The table owns none of these customers.
  void AddCustomer(CCustomer* c) override { added.push_back(c); }
  void RemoveCustomer(CCustomer* c) override { removed.push_back(c); }
  void DefineColumns(short count, const PopTableColDef* defs) override { cols.assign(defs, defs + count); }
  // Copies no more entries than the caller has room for or DefineColumns stored. With nothing
  // defined, the caller's array is left untouched.
  void GetColDefs(short count, PopTableColDef* defs) override {
    for (short i = 0; i < count && i < short(cols.size()); ++i) defs[i] = cols[size_t(i)];
  }
  // The sort answer is fixed at column 2 and flag 0. TheWindowAndItsTable expects these same two
  // values after storing and rereading the settings.
  void GetSaveSortColumn(short* column, unsigned char* flag) override {
    *column = 2;
    *flag = 0;
  }
  std::vector<CCustomer*> GetSelectedCustomers() override { return selected; }
  // Accepts whatever drag it is asked about, so a refusal must come from the document. The counter
  // tells whether the document asked at all.
  bool DragIsValid(Point, CDragCats*) override {
    ++dragAsked;
    return true;
  }
  void DragNotValid(CDragCats*) override {}
  long GetDropRow() override { return dropRow; }
  // Rows count from 1 and 0 means no row, which is also the starting value of rowAtPoint.
  long RowAtPoint(Point) override { return rowAtPoint; }
  void ClearDropRow() override { dropRow = 0; }

  CCustomerDoc* doc;
  std::vector<CCustomer*> added, removed, selected;
  std::vector<PopTableColDef> cols;
  int dragAsked = 0;
  long dropRow = 0;
  long rowAtPoint = 0;
};

class StandInMaker : public CCustListTableMaker {
 public:
  CCustListTable* MakeCustListTable(CView*, CScrollPane* scroll, CCustomerDoc* doc) override {
    // Only the last table made is remembered, as a plain pointer that the fixture never deletes.
    made = new StandInTable(scroll, doc);
    return made;
  }
  StandInTable* made = nullptr;
};

class CustListWindowTest : public CustomerListTest {
 protected:
  void SetUp() override {
    CustomerListTest::SetUp();
    // The manual clock starts from a fixed tick count, so nothing here depends on real time. The
    // screen and windows come up before the window layer, and the table maker is registered before
    // a test can call BuildWindow.
    plat::UseManualClock(true);
    plat::SetTicks(1000);
    plat::InitScreen(800, 600);
    plat::FlushEvents();
    plat::InitWindows();
    InstallDesktopWindowLayer();
    TheWindowLayer().MakeDesktop();
    TheWindowLayer().MakeDecorator();
    SetCustListTableMaker(&maker);
    doc = std::make_unique<CCustomerDoc>(false, 0, kIndexType);
  }
  void TearDown() override {
    // The scripting test points the global at this document. It is cleared before the document is
    // deleted, so that it does not dangle into the next test.
    if (gCustomerDoc == doc.get()) gCustomerDoc = nullptr;
    // The document goes while the table maker, window layer and screen still exist, because its
    // window was built on them.
    doc.reset();
    SetCustListTableMaker(nullptr);
    RemoveDesktopWindowLayer();
    plat::InitWindows();
    plat::FlushEvents();
    plat::DisposeScreen();
    plat::UseManualClock(false);
    CustomerListTest::TearDown();
  }
  // Packs a full record with one address into a list-entry customer. Release lets go of it in the
  // fixture, so the caller must delete it or hand it on.
  CCustomer* Customer(const std::string& name) {
    auto full = Full(name, {{"A", name, "1"}});
    CCustomer* c = Listed(full.get(), name);
    Release(c);
    return c;
  }

  StandInMaker maker;
  std::unique_ptr<CCustomerDoc> doc;
};

TEST_F(CustListWindowTest, TheWindowAndItsTable) {
  // The offset gives the window its id with the sign turned: 14 becomes -14.
  doc->SetWindowIDOffset(14);
  auto older = Reading(79, {});
  doc->BuildWindow(older.get());
  CWindow* w = doc->GetWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetID(), -14);
  Rect content;
  w->GetBounds(&content);
  // The content starts at 40, 40 and measures 416 by 189: 456 - 40 across and 229 - 40 down.
  EXPECT_EQ(content.left, 40);
  EXPECT_EQ(content.top, 40);
  EXPECT_EQ(content.right, 456);
  EXPECT_EQ(content.bottom, 229);
  EXPECT_EQ(w->GetSizeRect().left, 300) << "the narrowest it may become";
  EXPECT_TRUE(doc->GetChangedCustomer()) << "an older file is written again in the current form";
  ASSERT_NE(maker.made, nullptr);
  EXPECT_EQ(doc->GetMainPane(), static_cast<CPane*>(maker.made));
  // Building the window has already passed the document's column definitions to the table through
  // DefineColumns. The second column shows field 3.
  ASSERT_EQ(maker.made->cols.size(), size_t(kCustListColumns));
  EXPECT_EQ(maker.made->cols[1].fieldIndex, 3);
  EXPECT_EQ(doc->GetDisplayList(), doc->GetCustList());

  CCustomer* one = Customer("one");
  doc->AddCustomer(one);
  // The document takes the customer out of its list and tells the table, but does not delete it.
  // The test therefore deletes it below.
  doc->RemoveCustomerCore(one);
  EXPECT_EQ(maker.made->added, std::vector<CCustomer*>{one});
  EXPECT_EQ(maker.made->removed, std::vector<CCustomer*>{one});
  delete one;

  // What the user made of the columns and the sort goes with the file.
  maker.made->cols[0] = PopTableColDef{9, 80};
  CDBStream out(kStreamVersion);
  // StorePrefs asks the table for its current columns and sort, so the changed first column, field
  // 9 at width 80, ends up in the stream.
  doc->StorePrefs(&out);
  // This second document has no window and no table, so its answers below can only come from the
  // settings it read.
  CCustomerDoc reread(false, 0, kIndexType);
  CDBStream in(static_cast<const char*>(*out.GetDBHandle()), out.GetStoredLength());
  reread.LoadPrefs(&in);
  PopTableColDef cols[kCustListColumns];
  reread.GetColDefs(cols);
  EXPECT_EQ(cols[0].fieldIndex, 9);
  EXPECT_EQ(cols[0].width, 80);
  EXPECT_EQ(reread.GetSortColumn(), 2);
  EXPECT_EQ(reread.GetSortFlag(), 0);
}

TEST_F(CustListWindowTest, AFileOfTheCurrentFormIsNotMarked) {
  auto current = Reading(kStreamVersion, {});
  doc->BuildWindow(current.get());
  EXPECT_FALSE(doc->GetChangedCustomer());
}

TEST_F(CustListWindowTest, DropsGoToARowsCustomerAndNoRowIsACancel) {
  // With no stream to read, the window is built for a document that has no stored settings.
  doc->BuildWindow(nullptr);
  StandInTable* table = maker.made;
  CDragCats memo;
  // The document checks the clip type first. The first type is accepted and passed to the table,
  // the second is refused before the table hears of it.
  memo.AddClipType(FourCC("HotM"));
  CDragCats foreign;
  foreign.AddClipType(FourCC("XXXX"));
  EXPECT_TRUE(doc->DragIsValid(Point{5, 5}, &memo));
  EXPECT_FALSE(doc->DragIsValid(Point{5, 5}, &foreign));
  EXPECT_EQ(table->dragAsked, 1) << "only a drag of a listed flavour reaches the table";
  CCustomer* one = Customer("one");
  doc->AddCustomer(one);
  Point where{5, 5};
  long context = 1;
  CDBStream nothing(kStreamVersion);
  // rowAtPoint is still 0 here, so the drop finds no row although the list holds a customer.
  EXPECT_EQ(FailureOf([&] { doc->Install1Clone(77, &where, &context, &nothing); }), kFailCancelled)
      << "no row under the drop";
  // The list holds one customer, so row 4 lies past its end and must fail in the same way as no
  // row.
  table->rowAtPoint = 4;
  EXPECT_EQ(FailureOf([&] { doc->Install1Clone(77, &where, &context, &nothing); }), kFailCancelled)
      << "a row past the list";
}

TEST_F(CustListWindowTest, ScriptsCountAndReachTheCustomers) {
  for (const char* name : {"one", "two"}) doc->AddCustomer(Customer(name));
  EXPECT_EQ(doc->CountObjects(kClassCustomer), 2);
  // Elements count from 1. With two customers, index 3 is one too many and index 0 below is one
  // too few, and both end as a cancel.
  EXPECT_EQ(FailureOf([&] {
              AEDesc token{};
              doc->GetElementByIndex(kClassCustomer, 3, &token);
            }),
            kFailCancelled);
  EXPECT_EQ(FailureOf([&] {
              AEDesc token{};
              doc->GetElementByIndex(kClassCustomer, 0, &token);
            }),
            kFailCancelled);
  gCustomerDoc = doc.get();
  DescType form = 0;
  AEDesc name{};
  doc->MakeSelfDescriptor(&form, &name);
  EXPECT_EQ(form, plat::formName);
  // The descriptor made by the call belongs to the caller, who has to dispose of it.
  plat::AEDisposeDesc(&name);
}

}  // namespace c_customer_doc_window_test
}  // namespace recordstest
