// The price-list document without a window: a new list's records, opening
// (a missing definitions record, a default price type that is gone), the
// group order, the settings look-ups and their keeping in step with the
// office's price types, deleting products, the rights asked, and saving
// the definitions when the write fails.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "catalogue/records/CProductIcon.h"
#include "products/records/CPriceBreaks.h"
#include "store/objects/StoreIds.h"
#include "util/find/MatchTests.h"
#include "tests/products/records/PriceListFixture.h"

namespace recordstest {
namespace c_price_list_test {

using CPriceListTest = PriceListTest;

// Two passes over one file: the inner block checks the list just made and closes it, then the list
// is opened again after the office has gained a price type. The first pass shows that creation
// leaves nothing to save, the second what opening adds.
TEST_F(CPriceListTest, ANewListHoldsOneSettingItsStartingGroupsAndItsDefinitions) {
  SetOfficeTypes({{"Trade", 9}});
  {
    auto list = NewList("Prices");
    ASSERT_NE(list->GetFile(), nullptr);
    EXPECT_EQ(SettingIDs(list->GetPriceTypeSettings()), std::vector<long>{9});
    EXPECT_EQ(SettingIDs(list->GetDefProdSettings()), std::vector<long>{9});
    EXPECT_EQ(list->GetCurrentPriceID(), 9);
    EXPECT_EQ(list->GetDefaultPriceID(), 9);
    EXPECT_EQ(list->GetSortColumn(), -1) << "a new list is unsorted";
    EXPECT_FALSE(list->GetChanged()) << "everything is in the file";
    EXPECT_FALSE(list->GetDefsChanged());
  }
  // StartingGroups() leaves out the unnamed group, so the file holds one group record more than it
  // has names, and the expected names below get an empty one put in front.
  const std::vector<std::string> starting = StartingGroups();
  EXPECT_EQ(RecordIDs("Prices", kRecPriceListDefs), std::vector<long>{kPriceListDefsID});
  EXPECT_EQ(RecordIDs("Prices", kRecProdGroup).size(), starting.size() + 1);

  // Type 10 appears while the list is closed, so the file still knows type 9 alone and opening has
  // to make the second setting.
  SetOfficeTypes({{"Trade", 9}, {"Retail", 10}});
  auto again = OpenList("Prices");
  std::vector<std::string> expected = starting;
  // Sorted with CompareCStrings because std::string's own order compares character codes and would
  // put "Z" before "a".
  std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
    return CompareCStrings(a.c_str(), b.c_str(), true) < 0;
  });
  expected.insert(expected.begin(), "");
  EXPECT_EQ(GroupNames(*again), expected);
  EXPECT_EQ(SettingIDs(again->GetPriceTypeSettings()), (std::vector<long>{9, 10}))
      << "opening keeps one setting per office type";
  EXPECT_TRUE(again->GetDefsChanged()) << "the new setting is written at the next save";
  EXPECT_EQ(again->GetSortColumn(), 1) << "a list without a column record sorts by its first column";
  // These lists count from 1, so the loop runs up to and including GetNumItems().
  for (long i = 1; i <= again->GetProdGroupList()->GetNumItems(); ++i) {
    auto* group = static_cast<CProdGroup*>(again->GetProdGroupList()->NthItem(i));
    EXPECT_EQ(group->GetDBElementID(), group->GetResID()) << "a group is known by its record id";
  }
}

TEST_F(CPriceListTest, CancellingTheSaveDialogMakesNoList) {
  auto list = std::make_unique<TestPriceList>();
  // No file name is prepared for the save dialog, and NewFile then leaves through a failure, not a
  // return value. FailureOf turns that into its code, or 0 when the call goes through.
  EXPECT_EQ(FailureOf([&] { list->NewFile(); }), kFailCancelled);
  EXPECT_EQ(list->GetFile(), nullptr);
  EXPECT_EQ(list->GetProdGroupList()->GetNumItems(), 0);
}

TEST_F(CPriceListTest, AFileWithoutDefinitionsFailsWith37AndNothingOfItStaysOpen) {
  // The list is made and closed in one statement; just its file is wanted here.
  NewList("Prices").reset();
  {
    // This object works on the file's records directly and does not go through OpenFSFile, so it
    // can take the definitions out without loading them. It closes the file before the list under
    // test opens it.
    TestPriceList raw(true);
    plat::FSSpec spec = ListSpec("Prices");
    raw.MakeQuietFile(&spec, true);
    raw.OpenSharedFile(plat::fsRdWrPerm);
    raw.RemoveRecord(kRecPriceListDefs, kPriceListDefsID);
    raw.CloseSharedFile();
  }
  auto list = std::make_unique<TestPriceList>();
  plat::FSSpec spec = ListSpec("Prices");
  // The failure comes after the file was opened, so the checks that follow look at what opening
  // must undo: the file, the record file, and the groups and settings.
  EXPECT_EQ(FailureOf([&] { list->OpenFSFile(&spec); }), kErrNoPriceListDefs);
  EXPECT_EQ(gLastMessage, SpecifyMsg(kDataErrorList, kErrNoPriceListDefs));
  EXPECT_EQ(list->GetFile(), nullptr);
  EXPECT_EQ(list->RecordFile(), nullptr) << "the file is let go";
  EXPECT_EQ(list->GetProdGroupList()->GetNumItems(), 0);
  EXPECT_EQ(list->GetPriceTypeSettings()->GetNumItems(), 0);
  // The file is not held: another program writes to it at once.
  TestPriceList other(true);
  other.MakeQuietFile(&spec, true);
  EXPECT_EQ(FailureOf([&] { other.OpenSharedFile(plat::fsRdWrPerm); }), 0);
  other.CloseSharedFile();
}

TEST_F(CPriceListTest, ADefaultPriceTypeThatNoSettingHasBecomesTheFirstAndStaysSo) {
  SetOfficeTypes({{"Trade", 9}, {"Retail", 10}});
  {
    auto list = NewList("Prices");
    list->CheckTypeSettings();
    // 42 matches neither office type and has to reach the file as it is. Asking GetDefaultPriceID
    // before the save would already replace it with 9, the first setting's id.
    list->SetDefaultPriceID(42);
    list->SetDefsChanged(true);
    list->SetChanged(true);
    ASSERT_TRUE(list->DoSave());
  }
  auto list = OpenList("Prices");
  // The order of these three lines matters: GetDefaultPriceID resolves 42 to 9 and also stores the
  // 9, so the stored value must be looked at before and after it.
  EXPECT_EQ(list->GetStoredDefaultPriceID(), 42) << "as the file holds it";
  EXPECT_EQ(list->GetDefaultPriceID(), 9);
  EXPECT_EQ(list->GetStoredDefaultPriceID(), 9) << "kept once resolved";
  // The 1 is not an id here but the selector for the default price type, which now resolves to 9.
  EXPECT_EQ(list->GetPrListTypeSetting(1)->GetID(), 9);
}

// ---- The definitions record when its write fails.

class RefusingPriceList : public TestPriceList {
 public:
  using TestPriceList::TestPriceList;
  // Stops the definitions record alone; other records go on to TestPriceList. A write can go wrong
  // in two ways, by answering false or by raising a failure, and DoSave must treat both as a
  // failed save.
  bool AddOrEdit1Object(CDBResObject* object, long id, bool recordHappening) override {
    if (object->GetResType() == kRecPriceListDefs) {
      if (mode == 1) return false;
      if (mode == 2) Failure(plat::ioErr, 0);
    }
    return TestPriceList::AddOrEdit1Object(object, id, recordHappening);
  }
  int mode = 0;  // 1 refuses the write, 2 fails it
};

TEST_F(CPriceListTest, AFailedWriteOfTheDefinitionsFailsTheSaveAndTheNextSaveWritesThem) {
  SetOfficeTypes({{"Trade", 9}, {"Retail", 10}});
  NewList("Prices").reset();
  // Each round expects to find 9 stored in the file, which is what the new list above was given as
  // its default.
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    auto list = OpenList<RefusingPriceList>("Prices");
    list->SetDefaultPriceID(10);
    list->SetDefsChanged(true);
    list->SetChanged(true);
    list->mode = mode;
    // Without this the second round would also count the alert of the first and find two.
    plat::ClearAlertsShown();
    EXPECT_FALSE(list->DoSave()) << "the save reports its failure";
    EXPECT_TRUE(list->GetChanged()) << "the document stays changed";
    EXPECT_TRUE(list->GetDefsChanged()) << "the settings stay to be written";
    EXPECT_EQ(plat::AlertsShown().size(), 1u) << "the failure is shown";
    // Read through a second list opened on the same file, because the list under test holds 10 in
    // memory whether or not it was written.
    EXPECT_EQ(OpenList("Prices")->GetStoredDefaultPriceID(), 9) << "nothing written";

    // The flags are deliberately not set again: the second save writes the definitions because the
    // failed one left them marked.
    list->mode = 0;
    EXPECT_TRUE(list->DoSave());
    EXPECT_FALSE(list->GetChanged());
    EXPECT_FALSE(list->GetDefsChanged());
    EXPECT_EQ(OpenList("Prices")->GetStoredDefaultPriceID(), 10) << "the next save wrote them";
    // Puts 9 back in the file, or the next round would find 10 there and its "nothing written"
    // check would fail.
    list->SetDefaultPriceID(9);
    list->SetDefsChanged(true);
    ASSERT_TRUE(list->DoSave());
  }
}

TEST_F(CPriceListTest, TheDefinitionsCarryTheCostCurrencyAndTheListBreaks) {
  SetOfficeTypes({{"Trade", 9}});
  Office()->AddCurrency("SEK");  // known to the office: nothing to ask
  {
    // The list is closed at the end of this block, so the values checked further down come from
    // the file and not from memory.
    auto list = NewList("Prices");
    list->SetCostCurrencyCode("SEK");
    auto* breaks = new CPriceBreaks;
    breaks->GetPriceBreaksList()->Append(new CQtyDiscount(10, 0.05));
    list->SetPriceBreaks(breaks);
    list->SetDefsChanged(true);
    ASSERT_TRUE(list->DoSave());
  }
  auto list = OpenList("Prices");
  EXPECT_STREQ(list->GetCostCurrencyCode(), "SEK");
  ASSERT_NE(list->GetPriceBreaks(), nullptr);
  EXPECT_EQ(list->GetPriceBreaks()->GetPriceBreaksList()->GetNumItems(), 1);
  EXPECT_FALSE(list->GetDefsChanged()) << "a record of the current layout is not written again";
}

// ---- Groups.

TEST_F(CPriceListTest, GroupsSortWithTheUnnamedFirstAndByNameIgnoringCase) {
  struct Case {
    std::vector<std::string> names;
    std::vector<std::string> sorted;
    bool changed;  // the unnamed group had to be made
  };
  // Reordering alone does not mark the list changed, as the first case shows; making the unnamed
  // group does. In the third case "A" and "a" are equal when case is ignored and are expected in
  // the order they were given.
  const Case cases[] = {
      {{"beta", "Alpha", ""}, {"", "Alpha", "beta"}, false},
      {{"beta", "Alpha"}, {"", "Alpha", "beta"}, true},
      {{"b", "", "A", "a"}, {"", "A", "a", "b"}, false},
      {{}, {""}, true},
  };
  for (const Case& c : cases) {
    TestPriceList list;
    for (const std::string& name : c.names) list.GetProdGroupList()->Append(new CProdGroup(CString(name.c_str())));
    list.SortGroups();
    EXPECT_EQ(GroupNames(list), c.sorted);
    EXPECT_EQ(list.GetChanged(), c.changed);
  }
}

TEST_F(CPriceListTest, GroupIdsPositionsAndNamesAnswerForTheUnnamedGroup) {
  TestPriceList list;
  const char* names[] = {"", "Alpha", "beta"};
  for (long i = 0; i < 3; ++i) {
    auto* group = new CProdGroup(CString(names[i]));
    // The ids 20, 21 and 22 stand at positions 1, 2 and 3, so an id can't be mistaken for a
    // position.
    group->SetElementID(20 + i);
    list.GetProdGroupList()->Append(group);
  }
  struct Case {
    long id;
    long pos;
    const char* name;
  };
  // A null name means the unnamed group's own text is expected. Id 0, for no group, and 99, which
  // no group has, both fall back to that group at position 1.
  const Case cases[] = {{0, 1, nullptr}, {20, 1, nullptr}, {21, 2, "Alpha"}, {22, 3, "beta"}, {99, 1, nullptr}};
  // Taken from the group itself, so the test does not depend on the wording GetGroupName gives for
  // a group without a name.
  const std::string unnamed = static_cast<const char*>(
      static_cast<CProdGroup*>(list.GetProdGroupList()->NthItem(1))->GetGroupName());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(list.GetProdGroupPos(c.id), c.pos);
    EXPECT_EQ(std::string(list.GetProdGroupName(c.id)), c.name ? c.name : unnamed);
  }
  // Position and id do not always convert back: id 20 gives position 1, but position 1 gives 0,
  // while 22 gives 3 and 3 gives 22. A position past the end, here 4, also gives 0.
  EXPECT_EQ(list.GetProdGroupPosID(1), 0) << "position 1 stands for no group";
  EXPECT_EQ(list.GetProdGroupPosID(3), 22);
  EXPECT_EQ(list.GetProdGroupPosID(4), 0);
  EXPECT_STREQ(list.GetProdGroup(21)->GetName(), "Alpha");
  // Unlike the position and name look-ups, GetProdGroup has no fallback to the unnamed group: an
  // unknown id gives null, which a caller has to expect.
  EXPECT_EQ(list.GetProdGroup(99), nullptr);
}

// ---- Icons.

TEST_F(CPriceListTest, AnIconCopyIsAddedOnceAndAnEqualIconAnswersTheOneThere) {
  auto list = NewList("Prices");
  // Builds an icon with one bitmap filled with a single byte value, so two icons are the same
  // picture exactly when their fill is the same.
  auto iconOf = [](unsigned char fill) {
    CProductIcon icon;
    plat::IconFamily family;
    family.large1.assign(plat::kLarge1Size, fill);
    icon.SetSuite(family);
    return icon;
  };
  CProductIcon red = iconOf(0x11);
  const long id = list->AddNewIconCopy(&red);
  ASSERT_NE(id, 0);
  EXPECT_EQ(red.GetResID(), 0) << "the caller's icon is copied, not taken";
  // Found in the file without a save: adding the icon writes its record at once.
  EXPECT_EQ(RecordIDs("Prices", kResTypeProductIcon), std::vector<long>{id});

  // A separate object with the same bytes and no record id, so the match can come from the picture
  // alone.
  CProductIcon again = iconOf(0x11);
  EXPECT_EQ(list->AddNewIconCopy(&again), id) << "the same picture is not stored twice";
  CProductIcon blue = iconOf(0x22);
  const long other = list->AddNewIconCopy(&blue);
  EXPECT_NE(other, 0);
  EXPECT_NE(other, id);
  EXPECT_EQ(RecordIDs("Prices", kResTypeProductIcon).size(), 2u);

  // A product shows its own icon, else its group's; an icon that is gone
  // is forgotten.
  CPriceObject product;
  product.SetIconID(other);
  EXPECT_EQ(list->GetObjIconID(&product), other);
  // The unnamed group sorts first, and a product without a group id falls back to it.
  auto* first = static_cast<CProdGroup*>(list->GetProdGroupList()->NthItem(1));
  first->SetIconID(id);
  product.SetIconID(0);
  EXPECT_EQ(list->GetObjIconID(&product), id) << "no group id: the unnamed group's icon";
  // No icon has the id 999. GetObjIcon then answers null and also sets the product's icon id to 0,
  // so this look-up changes the product it is asked about.
  product.SetIconID(999);
  EXPECT_EQ(list->GetObjIcon(&product), nullptr);
  EXPECT_EQ(product.GetIconID(), 0);
}

// ---- Settings.

TEST_F(CPriceListTest, PriceTypeSelectorsAndUnknownIdsResolveThroughTheSettings) {
  SetOfficeTypes({{"Trade", 9}, {"Retail", 10}});
  TestPriceList list;
  for (auto [name, id, margin] : {std::tuple{"Trade", 9L, 0.2}, std::tuple{"Retail", 10L, 0.4}}) {
    CPriceType type(name, id);
    auto* setting = new CPrListTypeSetting(type);
    setting->SetMargin(margin);
    setting->SetAccountCode(name);
    list.GetPriceTypeSettings()->Append(setting);
  }
  // The loop filled the price type settings alone. This call makes the matching default product
  // settings, which GetDefProdsTypeSetting needs below.
  list.CheckTypeSettings();
  list.SetCurrentPriceID(9);
  list.SetDefaultPriceID(10);
  struct Case {
    long id;
    long setting;
    long index;
  };
  // With 9 current and 10 the default, selector 0 gives 9 and selector 1 gives 10; the ids 9 and
  // 10 give themselves. The unknown 77 gives 9, which here is both the current type and the first
  // setting.
  const Case cases[] = {{0, 9, 1}, {1, 10, 2}, {9, 9, 1}, {10, 10, 2}, {77, 9, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(list.GetPrListTypeSetting(c.id)->GetID(), c.setting);
    EXPECT_EQ(list.GetDefProdsTypeSetting(c.id)->GetID(), c.setting);
    EXPECT_EQ(list.GetAPriceIndex(c.id), c.index);
    EXPECT_EQ(list.GetDefProdMargin(c.id), c.setting == 9 ? 0.2 : 0.4);
    EXPECT_STREQ(list.GetDefAccountCode(c.id), c.setting == 9 ? "Trade" : "Retail");
  }
  // Indexes count from 1 in the order of the settings, so 2 is Retail with id 10, and 3 is one
  // past the end.
  list.SetCurrentPriceIndex(2);
  EXPECT_EQ(list.GetCurrentPriceID(), 10);
  list.SetCurrentPriceIndex(3);
  EXPECT_EQ(list.GetCurrentPriceID(), 10) << "no setting there: unchanged";
  list.SetDefaultPriceID(42);
  EXPECT_EQ(list.GetPrListTypeSetting(1)->GetID(), 9) << "a default that is gone is the first";
  EXPECT_EQ(list.GetStoredDefaultPriceID(), 9);
}

TEST_F(CPriceListTest, CheckingTheSettingsKeepsOnePerOfficeTypeInTheOfficesOrder) {
  SetOfficeTypes({{"Trade", 9}, {"Retail", 10}, {"Web", 11}});
  // The user drops the setting of the type the office does not know.
  struct DroppingList : TestPriceList {
    // Answers in the user's place with the choice that drops the setting, and counts the questions
    // so that a needless one shows.
    long AskAboutMissingType(ConstStringPtr) override {
      ++asked;
      return cmdChoose2Other;
    }
    int asked = 0;
  } list;
  struct Given {
    const char* name;
    long id;
    double margin;
  };
  // Retail first; Trade renumbered in the office (found by name); a second
  // Retail; a setting of a type the office does not know.
  for (const Given& g : {Given{"Retail", 10, 0.4}, Given{"Trade", 5, 0.2}, Given{"Retail", 10, 0.9},
                         Given{"Old", 33, 0.1}}) {
    CPriceType type(g.name, g.id);
    auto* setting = new CPrListTypeSetting(type);
    setting->SetMargin(g.margin);
    list.GetPriceTypeSettings()->Append(setting);
  }
  auto* product = NewProduct("A1", "Apple");
  // The product's own setting still has Trade's former number, 5. It has to be renumbered along
  // with the list's setting, or the two would no longer match.
  auto* own = new CProdTypeSetting;
  own->SetElementID(5);
  product->GetProdTypeSettings()->Append(own);
  list.GetProdList()->Append(product);
  list.SetCurrentPriceID(77);

  // The given ids 10, 5, 10, 33 become 9, 10, 11. Trade is matched by name, renumbered from 5 to 9
  // and moved to the front; the second Retail goes; Old goes after the question; Web is made new.
  EXPECT_TRUE(list.CheckTypeSettings());
  EXPECT_EQ(SettingIDs(list.GetPriceTypeSettings()), (std::vector<long>{9, 10, 11}));
  EXPECT_EQ(list.GetPrListTypeSetting(10)->GetMargin(), 0.4) << "the first of two with one id stays";
  EXPECT_EQ(list.GetPrListTypeSetting(9)->GetMargin(), 0.2) << "found by its name";
  EXPECT_STREQ(list.GetPrListTypeSetting(11)->GetName(), "Web") << "made for the type it lacked";
  EXPECT_EQ(list.asked, 1) << "the user was asked about the type the office does not know";
  EXPECT_EQ(SettingIDs(list.GetDefProdSettings()), (std::vector<long>{9, 10, 11}));
  EXPECT_EQ(list.GetDefProdsTypeSetting(10)->GetMargin(), 0.4);
  EXPECT_EQ(static_cast<CDBEventObj*>(product->GetProdTypeSettings()->NthItem(1))->GetDBElementID(), 9)
      << "the product's setting follows its type";
  EXPECT_TRUE(product->GetResState(kResStateChanged));
  EXPECT_EQ(list.GetCurrentPriceID(), 9) << "a current type without setting is the first";
  EXPECT_TRUE(list.GetDefsChanged());
  EXPECT_TRUE(list.GetChanged());

  // In step already: nothing to write.
  list.SetDefsChanged(false);
  // Nothing is saved in this test, so the flags are cleared by hand; if the second check sets one
  // again, it has found a difference that is not there.
  list.SetChanged(false);
  EXPECT_TRUE(list.CheckTypeSettings());
  EXPECT_FALSE(list.GetDefsChanged());
  EXPECT_FALSE(list.GetChanged());
  EXPECT_EQ(list.asked, 1);
}

// ---- Products.

TEST_F(CPriceListTest, DeletingASavedProductMarksItAndANewOneGoesAtOnce) {
  auto list = NewList("Prices");
  CPriceObject* saved = NewProduct("A1", "Apple");
  // AddSaveObject writes the product to the file and gives it a record id, while the plain Append
  // used for the other product leaves that one in memory only. DeleteProduct treats the two
  // differently because of this.
  ASSERT_EQ(list->AddSaveObject(saved), kSaveOK);
  // Noted while the product still exists; the save at the end takes its record away.
  const long savedID = saved->GetResID();
  CPriceObject* fresh = NewProduct("B2", "Banana");
  list->GetProdList()->Append(fresh);

  list->DeleteProduct(saved);
  EXPECT_TRUE(list->GetProdList()->Contains(saved)) << "until the next save";
  EXPECT_TRUE(saved->GetResState(kResStateDeleted));
  EXPECT_EQ(list->FindByCode("A1"), nullptr) << "no longer a live product";
  // The product marked deleted is still in the list but is not counted, which leaves the one that
  // was not saved.
  EXPECT_EQ(list->CountObjects(kClassPriceObject), 1);

  list->DeleteProduct(fresh);
  EXPECT_FALSE(list->GetProdList()->Contains(fresh)) << "never stored: gone at once";
  EXPECT_EQ(list->CountObjects(kClassPriceObject), 0);

  list->SetChanged(true);
  ASSERT_TRUE(list->DoSave());
  EXPECT_EQ(RecordIDs("Prices", kRecPriceObject), std::vector<long>{}) << "the record left at the save";
  // Shows that there was a record to remove; without it the empty result above would prove
  // nothing.
  EXPECT_NE(savedID, 0);
}

TEST_F(CPriceListTest, FindByCodeAnswersLiveProductsOnly) {
  TestPriceList list;
  CPriceObject* apple = NewProduct("A1", "Apple");
  CPriceObject* gone = NewProduct("G1", "Gone");
  // Marked directly and not through DeleteProduct, which would take a product that was never
  // stored out of the list altogether.
  gone->SetResState(kResStateDeleted, true);
  list.GetProdList()->Append(apple);
  list.GetProdList()->Append(gone);
  EXPECT_EQ(list.FindByCode("A1"), apple);
  // Product codes differ from group names here, which sort without regard to case.
  EXPECT_EQ(list.FindByCode("a1"), nullptr) << "codes compare exactly";
  EXPECT_EQ(list.FindByCode("G1"), nullptr);
}

// ---- Orphans: products another program deleted while open here.

// A product's info window as the price list sees it: a document that can
// be marked changed.
class StandInInfoDoc : public CBaseDoc {
 public:
  // Just the document side is needed, so no window is built; the changed mark comes from CBaseDoc.
  StandInInfoDoc() { SetBuildsWindow(false); }
};

TEST_F(CPriceListTest, AProductDeletedElsewhereWhileOpenHereIsKeptAsAnOrphanUntilSavedAgain) {
  {
    auto list = NewList("Prices");
    ASSERT_EQ(list->AddSaveObject(NewProduct("A1", "Apple")), kSaveOK);
    ASSERT_EQ(list->AddSaveObject(NewProduct("B2", "Banana")), kSaveOK);
  }
  // Two lists are now to work on one file: this one stays open throughout, while the one in the
  // block below plays the other program and has saved and closed before this one looks again.
  auto mine = OpenList("Prices");
  CPriceObject* apple = mine->FindByCode("A1");
  CPriceObject* banana = mine->FindByCode("B2");
  ASSERT_NE(apple, nullptr);
  // Apple gets an info document and banana does not, and that difference alone decides which of
  // them is kept.
  auto* window = new StandInInfoDoc;
  apple->SetInfoDoc(window);  // the product owns its window
  {
    auto other = OpenList("Prices", true);
    other->DeleteProduct(other->FindByCode("A1"));
    other->DeleteProduct(other->FindByCode("B2"));
    other->SetChanged(true);
    // FailureOf gives back the failure code, so the answer of DoSave is carried out through this
    // variable; the save must neither fail nor answer false.
    bool saved = false;
    ASSERT_EQ(FailureOf([&] { saved = other->DoSave(); }), 0);
    ASSERT_TRUE(saved);
  }
  // Brings in what the other list saved. Afterwards banana is used as a pointer to compare and no
  // longer read, while apple can still be read because the orphans' list keeps it.
  ASSERT_EQ(FailureOf([&] { mine->CheckSharedObjects(); }), 0);
  EXPECT_FALSE(mine->GetProdList()->Contains(banana)) << "a product without a window simply goes";
  EXPECT_FALSE(mine->GetProdList()->Contains(apple));
  ASSERT_NE(mine->GetOrphans(), nullptr);
  EXPECT_TRUE(mine->GetOrphans()->Contains(apple)) << "the open one is kept";
  // The orphan still carries the id of its deleted record.
  EXPECT_EQ(apple->GetResID(), 1);
  EXPECT_TRUE(window->GetChanged()) << "its window has something to save";
  EXPECT_EQ(mine->FindByCode("A1"), nullptr);

  // That record is gone from the file, so the id is cleared and the product is saved as one
  // without a record.
  apple->SetResID(0);
  short result = -1;
  ASSERT_EQ(FailureOf([&] { result = mine->AddSaveObject(apple); }), 0);
  ASSERT_EQ(result, kSaveOK);
  EXPECT_TRUE(mine->GetProdList()->Contains(apple)) << "saved again, it is a product of the list";
  // GetOrphans answers null when there are no orphans, not an empty list, so a caller has to test
  // it first.
  EXPECT_EQ(mine->GetOrphans(), nullptr) << "the orphans' list goes when it empties";
  EXPECT_EQ(OpenList("Prices")->FindByCode("A1") != nullptr, true);
}

// ---- Rights.

TEST_F(CPriceListTest, ChangeAndDeleteAskTheirOwnRightOfTheFile) {
  NewList("Prices").reset();
  struct Case {
    unsigned char rights;
    bool change;
    bool remove;
  };
  // Every case includes kRightSee, since a list can't be opened without it. The middle two show
  // that neither of the other rights brings the other with it.
  const Case cases[] = {{kRightSee, false, false},
                        {kRightSee | kRightChange, true, false},
                        {kRightSee | kRightDelete, false, true},
                        {kRightSee | kRightChange | kRightDelete, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.rights));
    // The rights are set before the list is opened, and the list is closed again at the end of
    // each round.
    GrantLocalUser("Prices", c.rights);
    auto list = OpenList("Prices");
    EXPECT_EQ(list->CanChangeFile(kPriceListFunction, false), c.change);
    EXPECT_EQ(list->CanDeleteFile(kPriceListFunction, false), c.remove);
  }
}

TEST_F(CPriceListTest, DeletingAProductWithoutTheDeleteRightIsRefused) {
  {
    auto list = NewList("Prices");
    ASSERT_EQ(list->AddSaveObject(NewProduct("A1", "Apple")), kSaveOK);
  }
  // The right to change is granted as well, so the refusal below can come from the lack of the
  // delete right alone.
  GrantLocalUser("Prices", kRightSee | kRightChange);
  auto list = OpenList("Prices");
  CPriceObject* apple = list->FindByCode("A1");
  ASSERT_NE(apple, nullptr);
  plat::ClearAlertsShown();
  // The refusal is raised as a failure before the product is marked, so the product stays live and
  // a caller's next steps do not run.
  EXPECT_EQ(FailureOf([&] { list->DeleteProduct(apple); }), kFailCancelled);
  EXPECT_FALSE(apple->GetResState(kResStateDeleted));
  EXPECT_FALSE(plat::AlertsShown().empty()) << "the refusal is told";
}

TEST_F(CPriceListTest, WithoutTheSeeRightTheListDoesNotOpen) {
  NewList("Prices").reset();
  // Granting the right to change shows that it does not stand in for the right to see.
  GrantLocalUser("Prices", kRightChange);
  auto list = std::make_unique<TestPriceList>();
  plat::FSSpec spec = ListSpec("Prices");
  EXPECT_EQ(FailureOf([&] { list->OpenFSFile(&spec); }), kFailCancelled);
  // As with a file that has no definitions, a failed opening leaves the list without a file.
  EXPECT_EQ(list->GetFile(), nullptr);
}

}  // namespace c_price_list_test
}  // namespace recordstest
