// The product window's specification page as a user works it: the unit,
// specification and suggestions typed and stored with their change-log
// bits; the group popup, whose entries below the groups choose no group;
// a new group made from the popup through the group editor; and a group
// that another user deletes from the file while the window shows it.

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "framework/menus/CBartenderQ.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "products/records/CProdGroup.h"
#include "products/window/CEditGroupDlog.h"
#include "products/window/CPriceSpecPane.h"
#include "products/window/CSuggestionEntry.h"
#include "tests/products/window/PriceListWindFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/dialogs/DialogFields.h"

namespace priceinfotest {
namespace spec_page_test {

// A menu bar of the test's own.
constexpr short kTestBar = 2999;
constexpr short kTestFileMenu = 2998;

// The other program's price list: its own descriptor, no window.
class OtherPriceList : public CPriceList {
 public:
  // Both settings are made in the constructor, so they are in place before a test calls OpenFSFile
  // on the list.
  OtherPriceList() {
    SetBuildsWindow(false);
    SetHidden(true);
  }
  // Refusing to borrow keeps this list off a file reference that the fixture's list already holds
  // in the same process. With a shared reference the two would not stand for two users.
  bool BorrowFileRef() override { return false; }
};

// Sets up the list window, a menu bar and the two named groups, and gives the tests helpers that
// work the page by clicks and typing. OpenOnSpec must come before any helper that reads `page`.
class SpecPageTest : public PriceListWindTest {
 protected:
  void SetUp() override {
    // The group menu is rebuilt only in the program's own menu bar.
    usersPrefsReady = CBartenderQ::cUserPrefsReady;
    CBartenderQ::cUserPrefsReady = true;
    ASSERT_EQ(Failed([&] { PriceListWindTest::SetUp(); }), 0) << "the list window";
    using plat::AddResource;
    AddResource({FourCC("MBAR"), kTestBar, "", {{"menus", {kTestFileMenu}}}});
    AddResource({FourCC("MENU"), kTestFileMenu, "", {{"title", "File"}, {"items", {{{"text", "Page Setup#8"}}, {{"text", "Print#9"}}}}}});
    // The old bar is noted before the new one is built, so that TearDown can put it back. The
    // global is a plain pointer; `bar` owns the object.
    savedBar = gBartender;
    ASSERT_EQ(Failed([&] { bar = std::make_unique<CBartenderQ>(kTestBar); }), 0) << "the bar";
    gBartender = bar.get();
    CMultiUserDoc::SetLockWaitTicks(20'000'000);
    ASSERT_EQ(Failed([&] { fruit = list->GetProdGroupID("Fruit", 1); }), 0) << "fruit";
    ASSERT_EQ(Failed([&] { nuts = list->GetProdGroupID("Nuts", 1); }), 0) << "nuts";
    // Zero is the ID of no group. If either lookup gave zero, the later checks could not tell a
    // chosen group from none.
    ASSERT_NE(fruit, 0);
    ASSERT_NE(nuts, 0);
  }
  // The order matters: windows close while the test's bar still exists, and the global leaves that
  // bar before it is destroyed. The preferences flag goes back last, after the base fixture has
  // finished.
  void TearDown() override {
    plat::SetPopUpMenuHook(nullptr);
    CloseAll();
    gBartender = savedBar;
    bar.reset();
    PriceListWindTest::TearDown();
    CBartenderQ::cUserPrefsReady = usersPrefsReady;
  }
  // Opens the product's window, turns it to the specification page and keeps that pane in `page`.
  // When no window opens, `page` stays null, as it does if the pane is of another class, so a test
  // that asserts `page` has also covered a null document.
  CPriceInfoDoc* OpenOnSpec(CPriceObject* product) {
    CPriceInfoDoc* doc = Open(product);
    if (!doc) return nullptr;
    RunWith([&] { doc->ShowPage(kPriceInfoSpecPage); });
    paneInfoStruct info;
    doc->GetToggleWindow()->GetPaneInfo(kPriceInfoSpecPage, &info);
    page = dynamic_cast<CPriceSpecPane*>(info.pane);
    return doc;
  }
  // Gives null when the page has no view with this ID. Otherwise GetBasedOn is asked for the text
  // field class first, and the static cast relies on its answer.
  CDialogTextFix* TextField(long id) {
    CView* view = page->FindMyViewByID(id);
    return view ? static_cast<CDialogTextFix*>(view->GetBasedOn(kClassCDialogTextFix)) : nullptr;
  }
  std::string FieldText(long id) { return StdString(GetFieldCString(page, short(id))); }
  // Positions count from 1, so the entry for no group is 1 and the first named group is 2.
  short GroupShown() { return page->GetGroupPopup()->GetMenu()->GetHighlightSelection(); }
  std::string GroupShownName() { return page->GetGroupPopup()->GetMenu()->GetCurrItemString(); }
  // A click on the group popup, and on its entry at `item` once it opens.
  void ChooseGroupEntry(short item) {
    // The entry's place on screen is known only once the menu has its frame, so the mouse is
    // scripted from inside the hook: a press and a release at the middle of the entry. The hook
    // must be set before the click that opens the menu.
    plat::SetPopUpMenuHook([item](plat::MenuRef menu, const Rect& frame) {
      const Point at = uitest::Centre(plat::MenuItemRect(menu, item, frame));
      plat::ScriptMouse({{at, true}, {at, false}});
    });
    RunWith([&] { PostClick(Middle(page->GetGroupPopup())); });
    plat::SetPopUpMenuHook(nullptr);
  }
  bool Save(CPriceInfoDoc* doc) {
    // Stays false unless DoSave runs and reports success.
    bool saved = false;
    RunWith([&] { saved = doc->DoSave(); });
    return saved;
  }

  bool usersPrefsReady = false;
  CBartender* savedBar = nullptr;
  std::unique_ptr<CBartenderQ> bar;
  long fruit = 0;
  long nuts = 0;
  CPriceSpecPane* page = nullptr;
};

TEST_F(SpecPageTest, TheUnitSpecificationAndSuggestionsAreShownTypedAndStored) {
  apple->SetUnit(CString("kg"));
  apple->SetSpec(CString("Crisp"));
  apple->SetSuggestions(CString("{1*B2} Pear"));
  CPriceInfoDoc* doc = OpenOnSpec(apple);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(FieldText(kSpecUnitItem), "kg");
  EXPECT_EQ(FieldText(kSpecTextItem), "Crisp");
  EXPECT_EQ(Text(page->GetSuggestions()), "{1*B2} Pear");
  EXPECT_TRUE(NoLogChange(&doc->GetLogChange()));

  TypeInto(TextField(kSpecUnitItem), "s");
  EXPECT_TRUE(NoLogChange(&doc->GetLogChange())) << "the unit has no bit of its own";
  TypeInto(TextField(kSpecTextItem), " and sweet");
  EXPECT_TRUE(HasChange(&doc->GetLogChange(), 1, kProductLogSpec));
  EXPECT_FALSE(HasChange(&doc->GetLogChange(), 1, kProductLogSuggestions));
  RunWith([&] { PostClick(Middle(page->GetSuggestions())); });
  ASSERT_EQ(gGopher, page->GetSuggestions());
  // The click leaves the insertion point wherever it landed. An empty selection at 0 moves it to
  // the start, so "Also: " goes in front of "{1*B2} Pear".
  page->GetSuggestions()->SetSelection(0, 0, true);
  RunWith([&] { PostText("Also: "); });
  EXPECT_TRUE(HasChange(&doc->GetLogChange(), 1, kProductLogSuggestions));
  EXPECT_TRUE(doc->GetChanged());

  ASSERT_TRUE(Save(doc));
  std::unique_ptr<CPriceObject> stored = Stored(list->FindByCode("A1"));
  // The unit sets no change bit, so only the stored record shows that its edit was kept: "kg" with
  // "s" typed after it gives "kgs".
  EXPECT_EQ(StdString(stored->GetUnit()), "kgs");
  EXPECT_EQ(StdString(stored->GetSpec()), "Crisp and sweet");
  EXPECT_EQ(StdString(stored->GetSuggestions()), "Also: {1*B2} Pear");
}

TEST_F(SpecPageTest, TheGroupPopupTakesAGroupButNotAnEntryBelowTheGroups) {
  apple->SetGroupID(fruit);
  CPriceInfoDoc* doc = OpenOnSpec(apple);
  ASSERT_NE(page, nullptr);
  // The unnamed group, Fruit, Nuts, then the entries below them.
  ASSERT_EQ(list->GetProdGroupList()->GetNumItems(), 3);
  EXPECT_EQ(GroupShown(), 2);
  EXPECT_EQ(GroupShownName(), "Fruit");

  // The three groups fill positions 1 to 3, so 4 and 5 are the first two entries past them.
  for (short below : {4, 5}) {
    SCOPED_TRACE(below);
    user.steps.push_back([](CWindow* w) {
      // The entry for a new group asks for it; the user thinks better of it.
      if (auto* editor = w ? dynamic_cast<CEditGroupDlog*>(w->GetDirector()) : nullptr) editor->DoCommand(cmdCancel);
    });
    ChooseGroupEntry(below);
    // An entry that opens no dialog leaves its step unused. Cleared here, it cannot answer a
    // dialog in the next round.
    user.steps.clear();
    EXPECT_EQ(GroupShown(), 2) << "set back";
    EXPECT_EQ(doc->GetCopyObject()->GetGroupID(), fruit);
    EXPECT_FALSE(HasChange(&doc->GetLogChange(), 1, kProductLogGroup));
  }
  EXPECT_EQ(list->GetProdGroupList()->GetNumItems(), 3) << "no group was made";

  ChooseGroupEntry(3);
  EXPECT_EQ(GroupShownName(), "Nuts");
  EXPECT_EQ(doc->GetCopyObject()->GetGroupID(), nuts);
  EXPECT_TRUE(HasChange(&doc->GetLogChange(), 1, kProductLogGroup));
  EXPECT_TRUE(doc->GetChanged());
  ChooseGroupEntry(1);
  EXPECT_EQ(doc->GetCopyObject()->GetGroupID(), 0) << "the first entry is no group";
  ASSERT_TRUE(Save(doc));
  EXPECT_EQ(Stored(list->FindByCode("A1"))->GetGroupID(), 0);
}

TEST_F(SpecPageTest, ANewGroupMadeThroughTheEditorIsTheProductsGroup) {
  CPriceInfoDoc* doc = OpenOnSpec(apple);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(GroupShown(), 1);
  // A failed ASSERT inside the step leaves only the lambda, and a step that never runs fails
  // nothing. The flag lets the test itself stop in both cases.
  bool asked = false;
  user.steps.push_back([&](CWindow* w) {
    auto* editor = w ? dynamic_cast<CEditGroupDlog*>(w->GetDirector()) : nullptr;
    ASSERT_NE(editor, nullptr) << "the group editor";
    asked = true;
    SetFieldContent(editor->Item(CEditGroupDlog::kNameItem), CEditGroupDlog::kNameItem, "Apples");
    editor->DoCommand(cmdOK);
  });
  RunWith([&] { page->DoCommand(kCmdNewProductGroup); });
  ASSERT_TRUE(asked);
  const long made = list->GetProdGroupID("Apples", 0);
  ASSERT_NE(made, 0);
  EXPECT_EQ(doc->GetCopyObject()->GetGroupID(), made);
  // The expected position is asked of the list, so the check does not depend on where the new
  // group is sorted.
  EXPECT_EQ(GroupShown(), list->GetProdGroupPos(made));
  EXPECT_EQ(GroupShownName(), "Apples");
  EXPECT_TRUE(HasChange(&doc->GetLogChange(), 1, kProductLogGroup));
  EXPECT_TRUE(doc->GetChanged());

  // Cancelled, the editor makes nothing and the product keeps its group.
  user.steps.push_back([](CWindow* w) {
    if (auto* editor = w ? dynamic_cast<CEditGroupDlog*>(w->GetDirector()) : nullptr) editor->DoCommand(cmdCancel);
  });
  RunWith([&] { page->DoCommand(kCmdNewProductGroup); });
  EXPECT_EQ(doc->GetCopyObject()->GetGroupID(), made);
  // The three groups from before and "Apples" make four; a fifth would mean the cancelled editor
  // had added one.
  EXPECT_EQ(list->GetProdGroupList()->GetNumItems(), 4);
}

TEST_F(SpecPageTest, AGroupAnotherUserDeletesLeavesThePopupOnTheFirstEntry) {
  apple->SetGroupID(nuts);
  CPriceInfoDoc* doc = OpenOnSpec(apple);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(GroupShownName(), "Nuts");

  {
    // Another user's list on the same file, with a descriptor of its own.
    OtherPriceList other;
    other.SetAlerts(false);
    plat::FSSpec spec{};
    plat::PathToFSSpec(folder / "Prices", &spec);
    other.OpenFSFile(&spec);
    // The ID taken from the first list also finds the group here, but the object passed to
    // DeleteObject must be this list's own.
    ASSERT_NE(other.GetProdGroup(nuts), nullptr);
    ASSERT_TRUE(other.DeleteObject(other.GetProdGroup(nuts), true));
  }
  // The other list is already destroyed at this point. The three minutes are only an upper limit:
  // the loop ends as soon as the group is gone from this list.
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  while (list->GetProdGroup(nuts) && std::chrono::steady_clock::now() < until) {
    // The window's list learns of the deletion by checking the shared file, so the check is
    // repeated with short pauses.
    list->CheckSharedObjects();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The loop also ends when time runs out, so this tells a late deletion from a wrong reaction to
  // it.
  ASSERT_EQ(list->GetProdGroup(nuts), nullptr) << "the deletion arrived";
  // Nothing was chosen on the page; the open copy went from Nuts to no group through the shared
  // update alone.
  EXPECT_EQ(doc->GetCopyObject()->GetGroupID(), 0);
  EXPECT_EQ(GroupShown(), 1);
  EXPECT_EQ(GroupShownName(), StdString(list->GetProdGroupName(0)));
}

}  // namespace spec_page_test
}  // namespace priceinfotest
