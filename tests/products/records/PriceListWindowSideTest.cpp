// What the price list asks of its window, through a stand-in window: the
// window built when a list opens and handed the sort, the question before
// closing on another page, a new group through the group editor, and the
// product table told about products that leave, and the price settings.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "store/objects/CIdleListDispose.h"
#include "tests/products/records/PriceListFixture.h"
#include "tests/products/records/PriceListTestWindow.h"

namespace recordstest {
namespace price_list_window_side_test {

class PriceListWindowSideTest : public PriceListTest {
 protected:
  void SetUp() override {
    PriceListTest::SetUp();
    SetPriceListWindowMaker(MakeTestWindow);
  }
  void TearDown() override {
    SetPriceListWindowMaker(nullptr);
    LastTestWindow() = nullptr;
    delete gDisposePriceListChore;
    PriceListTest::TearDown();
  }
  // A list opened with its window; the caller owns it until Close takes it.
  TestPriceList* OpenWithWindow(const std::string& name) {
    auto* list = new TestPriceList;
    // Must come before the opening, since the window is built while the file opens.
    list->SetBuildsWindow(true);
    plat::FSSpec spec = ListSpec(name);
    list->OpenFSFile(&spec);
    return list;
  }
};

TEST_F(PriceListWindowSideTest, OpeningBuildsTheWindowAndHandsItTheSort) {
  SetOfficeTypes({{"Trade", 9}, {"Retail", 10}});
  NewList("Prices").reset();
  std::unique_ptr<TestPriceList> list(OpenWithWindow("Prices"));
  PriceListTestWindow* window = LastTestWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->built);
  EXPECT_EQ(list->GetListWindow(), window);
  EXPECT_EQ(window->sortColumn, 1) << "the sort of a list without a column record";
  EXPECT_EQ(window->sortOrder, 1);
  EXPECT_EQ(list->GetCurrentPriceID(), list->GetDefaultPriceID()) << "a window shows the default type";
  EXPECT_EQ(window->redrawHeld, 0) << "the table's redrawing is held and let go";
}

TEST_F(PriceListWindowSideTest, ClosingOnAnotherPageAsksAndItsFirstButtonOnlyHidesTheWindow) {
  NewList("Prices").reset();
  struct Case {
    short page;
    bool quitting;
    long answer;
    bool asked;
    bool closed;
    bool visible;
  };
  // The products page closes without a question, and so does any page when quitting, as the last
  // row shows for groups. Otherwise cmdChoose2First closes the list, cmdChoose2Other keeps it open
  // with the window hidden, and cmdCancel changes nothing.
  const Case cases[] = {
      {kPriceListPageProducts, false, cmdCancel, false, true, true},
      {kPriceListPageGroups, false, cmdChoose2Other, true, false, false},
      {kPriceListPageIcons, false, cmdCancel, true, false, true},
      {kPriceListPageStock, false, cmdChoose2First, true, true, true},
      {kPriceListPageGroups, true, cmdCancel, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.page) + (c.quitting ? " quitting" : ""));
    TestPriceList* list = OpenWithWindow("Prices");
    PriceListTestWindow* window = LastTestWindow();
    window->page = c.page;
    window->answer = c.answer;
    const bool closed = list->Close(c.quitting);  // a closed list is gone
    EXPECT_EQ(closed, c.closed);
    // A closed list has taken its window with it, so `window` may not be read any more; the asked
    // and visible columns are compared only for rows that stay open.
    if (closed) continue;
    EXPECT_EQ(window->asked.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_NE(window->asked.front().find("Prices"), std::string::npos) << "the question names the file";
    }
    EXPECT_EQ(window->visible, c.visible);
    EXPECT_NE(list->GetFile(), nullptr) << "the list stays open";
    // A refused close leaves the list with the test, which has to delete it.
    delete list;
  }
}

TEST_F(PriceListWindowSideTest, ANewGroupThroughTheEditorAnswersItsIdOrNothing) {
  NewList("Prices").reset();
  std::unique_ptr<TestPriceList> list(OpenWithWindow("Prices"));
  PriceListTestWindow* window = LastTestWindow();
  const long before = list->GetProdGroupList()->GetNumItems();

  window->editorName = "";  // cancelled
  EXPECT_EQ(list->UserAddGroup(), 0);
  EXPECT_EQ(list->GetProdGroupList()->GetNumItems(), before);

  window->editorName = "Tiles";
  // The editor now names the group and saves it through the document, and its true answer makes
  // UserAddGroup return the new id; 0 is kept for no group.
  const long id = list->UserAddGroup();
  EXPECT_NE(id, 0);
  ASSERT_NE(list->GetProdGroup(id), nullptr);
  EXPECT_STREQ(list->GetProdGroup(id)->GetName(), "Tiles");
  EXPECT_EQ(window->editorRuns, 2);
  // Counts the records in the file and not the list in memory, so a group that was only appended
  // would not pass.
  EXPECT_EQ(RecordIDs("Prices", kRecProdGroup).size(), std::size_t(before + 1)) << "stored";

  GrantLocalUser("Prices", kRightSee);
  // The right is granted before this opening, and the list opened earlier stays open beside it.
  // LastTestWindow now points to the second window, whose editorRuns starts at 0, while `window`
  // still means the first.
  std::unique_ptr<TestPriceList> readOnly(OpenWithWindow("Prices"));
  EXPECT_EQ(FailureOf([&] { readOnly->UserAddGroup(); }), kFailCancelled) << "a new group needs the change right";
  EXPECT_EQ(LastTestWindow()->editorRuns, 0) << "refused before the editor opens";
}

// Counts the list's notices by reason.
class NoticeCounter : public CCollaborator {
 public:
  void ProviderChanged(CCollaborator*, long reason, void*) override { ++counts[reason]; }
  std::map<long, int> counts;
};

TEST_F(PriceListWindowSideTest, PriceSettingsTellTheListenersMarkTheListAndRedrawOnlyAfterOK) {
  NewList("Prices").reset();
  std::unique_ptr<TestPriceList> list(OpenWithWindow("Prices"));
  PriceListTestWindow* window = LastTestWindow();
  NoticeCounter notices;
  notices.DependUpon(list.get());
  struct Case {
    bool ok;
    int notices;
    bool changed;
    int redraws;
  };
  const Case cases[] = {{false, 0, false, 0}, {true, 1, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ok ? "OK" : "Cancel");
    // Every result is reset for each row, so what the OK row finds was caused by its own command.
    list->SetChanged(false);
    notices.counts.clear();
    window->tableRedraws = 0;
    window->settingsAnswer = c.ok;
    list->DoCommand(kCmdPriceSettings);
    // Indexing the map creates a 0 for a reason that never came, which is what the Cancel row
    // expects.
    EXPECT_EQ(notices.counts[kChangePriceSettings], c.notices);
    EXPECT_EQ(list->GetChanged(), c.changed);
    EXPECT_EQ(window->tableRedraws, c.redraws);
  }
  EXPECT_EQ(window->settingsRuns, 2);
  // Ends the dependency while both objects still exist; `notices`, declared later, is destroyed
  // before the list.
  notices.CancelDependency(list.get());
}

TEST_F(PriceListWindowSideTest, ProductsLeavingAreTakenFromTheTableFirst) {
  {
    // The inner scope closes this list, with A1 stored, before the same file is opened with a
    // window.
    auto list = NewList("Prices");
    ASSERT_EQ(list->AddSaveObject(NewProduct("A1", "Apple")), kSaveOK);
  }
  std::unique_ptr<TestPriceList> list(OpenWithWindow("Prices"));
  PriceListTestWindow* window = LastTestWindow();
  // This product is only appended in memory and never saved, so the first half covers a product
  // without a stored record.
  CPriceObject* fresh = NewProduct("N1", "New");
  list->GetProdList()->Append(fresh);
  list->DeleteProduct(fresh);
  ASSERT_EQ(window->removed.size(), 1u);
  // Compares the address only and does not look into the product, which may already be gone after
  // DeleteProduct.
  EXPECT_EQ(window->removed.front(), fresh);
  EXPECT_EQ(window->ignoring, 0) << "the table hears the list again";

  {
    // A second list on the same file acts as the other user; it saves the deletion and closes
    // before the first list looks for changes.
    auto other = OpenList("Prices", true);
    other->DeleteProduct(other->FindByCode("A1"));
    other->SetChanged(true);
    ASSERT_TRUE(other->DoSave());
  }
  window->removed.clear();
  list->CheckSharedObjects();
  EXPECT_EQ(window->removed.size(), 1u) << "another user's deletion leaves the table";
  EXPECT_EQ(list->FindByCode("A1"), nullptr);
  EXPECT_EQ(window->sortSuspended, 0) << "the sort is resumed after other users' changes";
  EXPECT_EQ(window->ignoring, 0);
}

TEST_F(PriceListWindowSideTest, AtMostOneClosedListsProductsWaitToBeDeleted) {
  auto listOf = [](int products) {
    auto list = std::make_unique<TestPriceList>();
    for (int n = 0; n < products; ++n) list->GetProdList()->Append(NewProduct("P" + std::to_string(n), "Product"));
    return list;
  };
  auto waiting = [] {
    // Read anew at each call, because the chore may not exist yet or may have been given another
    // list; without a chore or a list the count is 0.
    CIdleListDispose* chore = gDisposePriceListChore;
    return chore && chore->GetList() ? chore->GetList()->GetNumItems() : 0;
  };
  // Destroying a list hands its products to the chore. The waiting count goes from 3 to 5 when the
  // larger list replaces the first, and stays 5 when the list of 2 is dropped.
  listOf(3).reset();
  EXPECT_EQ(waiting(), 3);
  listOf(5).reset();
  EXPECT_EQ(waiting(), 5) << "a larger list takes the waiting one's place";
  listOf(2).reset();
  EXPECT_EQ(waiting(), 5) << "a smaller one goes at once";
}

}  // namespace price_list_window_side_test
}  // namespace recordstest
