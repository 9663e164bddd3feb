// Opening a price list whose settings are out of step with the office's
// price types: settings found by name, duplicates, types the office lacks
// (dropped, added to the office, or the opening cancelled, as the user
// answers; an example file's added silently), unknown currencies, taxes the
// office no longer has, and old files' settings of price type 0.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "documents/shared/MultiUserDocFile.h"
#include "products/records/CSalesTax.h"
#include "products/records/CSalesTaxGroupPtrs.h"
#include "store/objects/StoreIds.h"
#include "tests/products/records/PriceListFixture.h"
#include "tests/products/records/PriceListTestWindow.h"
#include "tests/store/recordfile/RecordFileTestSupport.h"

namespace recordstest {
namespace price_type_check_test {

// A list that answers the question about a type the office lacks as the
// test says, and remembers what it was asked (also when the opening fails).
class AskedPriceList : public TestPriceList {
 public:
  using TestPriceList::TestPriceList;
  long AskAboutMissingType(ConstStringPtr message) override {
    // message[0] holds the length and the text starts at message + 1, so the copy is given the
    // length and looks for no terminator.
    Asked().emplace_back(reinterpret_cast<const char*>(message + 1), message[0]);
    return Answer();
  }
  // A function-local static, since a test chooses the answer before OpenList has made the list.
  // The reference serves for reading and setting, and the value lasts from test to test until
  // SetUp puts it back.
  static long& Answer() {
    static long answer = cmdCancel;
    return answer;
  }
  // Static too, because a list whose opening fails is gone before the test could ask it anything.
  static std::vector<std::string>& Asked() {
    static std::vector<std::string> asked;
    return asked;
  }
};

// The alerts and confirmations the check shows, the confirmations answered
// as the test says.
class CheckAlerts : public RecordAlerts {
 public:
  bool ConfirmDialog(ConstStringPtr message, short, short, short) override {
    confirms.emplace_back(reinterpret_cast<const char*>(message + 1), message[0]);
    return confirm;
  }
  std::vector<std::string> confirms;
  bool confirm = true;
};

struct SettingSpec {
  const char* name;
  long id;
  double margin = 0.2;
  const char* currency = "";
  const char* extraTax = nullptr;  // a tax code besides the default one
};

class PriceTypeCheckTest : public PriceListTest {
 protected:
  // The office has to exist before SaveOfficeTypes writes to it, so the base goes first. The
  // statics of AskedPriceList outlive a test and are reset here.
  void SetUp() override {
    PriceListTest::SetUp();
    SetStandardDialogService(&checks);
    AskedPriceList::Answer() = cmdCancel;
    AskedPriceList::Asked().clear();
    SaveOfficeTypes({{"Trade", 9}, {"Retail", 10}});
  }

  // The office's price types, as its file holds them.
  void SaveOfficeTypes(const std::vector<std::pair<std::string, long>>& types) {
    CObjectList list(true, false, false, false);
    for (const auto& [name, id] : types) list.Append(new CPriceType(name.c_str(), id));
    PricePrefsEdit edit;
    edit.priceTypes = &list;
    Office()->SaveEdit(office.get(), edit);
  }
  // The ids of the office's types as another program reads the file.
  std::vector<long> OfficeTypesOnFile() {
    // A new reader opens the file on each call, so this shows what was really saved and not what
    // the office object holds in memory.
    auto other = OtherProgram();
    return SettingIDs(Prices(*other)->GetPriceTypes());
  }

  // A list file with these settings, one product "A1" and one group
  // "Doors" with an own setting for each of `ownIDs`.
  void WriteList(const std::string& name, const std::vector<SettingSpec>& settings, const std::vector<long>& ownIDs,
                 const char* costCurrency = "") {
    auto list = NewList(name);
    CObjectList* listSettings = list->GetPriceTypeSettings();
    listSettings->DisposeItems();
    for (const SettingSpec& spec : settings) {
      CPriceType type(spec.name, spec.id);
      auto* setting = new CPrListTypeSetting(type);
      setting->SetMargin(spec.margin);
      setting->SetCurrencyCode(spec.currency);
      // Appended behind the taxes the setting already has, so the extra code is the last entry;
      // the test of missing taxes relies on that to take it out again.
      if (spec.extraTax) setting->GetTaxes()->Append(new CSalesTaxPtr(spec.extraTax));
      listSettings->Append(setting);
    }
    list->SetCostCurrencyCode(CString(costCurrency));
    CPriceObject* product = NewProduct("A1", "Apple");
    auto* group = new CProdGroup(CString("Doors"));
    // Product and group get the same ids in the same order, with margins 0.3 and 0.35. Given {33,
    // 9}, both hold 33 first, which shows later whether the order was kept.
    for (long id : ownIDs) {
      auto* own = new CProdTypeSetting;
      own->SetElementID(id);
      own->SetRetailMode(kRetailOwnMargin);
      own->SetMargin(0.3);
      product->GetProdTypeSettings()->Append(own);
      auto* groupOwn = new CPrGroupTypeSetting;
      groupOwn->SetElementID(id);
      groupOwn->SetMargin(0.35);
      group->GetPrGroupTypeSettings()->Append(groupOwn);
    }
    ASSERT_EQ(list->AddSaveObject(product), kSaveOK);
    ASSERT_EQ(list->AddSaveObject(group), kSaveOK);
    list->SetDefsChanged(true);
    list->SetChanged(true);
    ASSERT_TRUE(list->DoSave());
  }

  static std::vector<long> ProductIDs(CPriceList& list) {
    CPriceObject* product = list.FindByCode("A1");
    // -99 stands for a missing product, so it cannot be mistaken for a product without own
    // settings, which gives an empty vector.
    return product ? SettingIDs(product->GetProdTypeSettings()) : std::vector<long>{-99};
  }
  static CProdGroup* Doors(CPriceList& list) {
    for (long i = 1; i <= list.GetProdGroupList()->GetNumItems(); ++i) {
      auto* group = static_cast<CProdGroup*>(list.GetProdGroupList()->NthItem(i));
      if (std::string(group->GetName()) == "Doors") return group;
    }
    return nullptr;
  }
  static std::vector<long> GroupIDs(CPriceList& list) {
    CProdGroup* group = Doors(list);
    return group ? SettingIDs(group->GetPrGroupTypeSettings()) : std::vector<long>{-99};
  }
  // The local user's rights to the price settings.
  void GrantPriceSettings(unsigned char rights) {
    CPropsPrivileges* privs = office->Privileges();
    // Administrator is on just while the rights are written and off again afterwards, so the
    // openings that follow run with the rights given here.
    privs->SetAdministrator(true);
    ASSERT_TRUE(privs->SetUserPrivs(kPriceSettingsFunction, rights, privs->GetUsers()->GetLocalUser()));
    privs->SetAdministrator(false);
  }

  CheckAlerts checks;
};

// ---- Settings matched to the office's types.

TEST_F(PriceTypeCheckTest, ASettingFoundByNameTakesTheTypesIdWithItsProductsAndGroupsSettings) {
  // The list knows Trade as 5 and the office as 9, while Retail agrees at 10. The match by name
  // has to turn 5 into 9 in the list's setting, the product's own setting and the group's.
  WriteList("Prices", {{"Trade", 5, 0.2}, {"Retail", 10, 0.4}}, {5});
  auto list = OpenList<AskedPriceList>("Prices");
  EXPECT_EQ(SettingIDs(list->GetPriceTypeSettings()), (std::vector<long>{9, 10}));
  EXPECT_EQ(list->GetPrListTypeSetting(9)->GetMargin(), 0.2) << "the renamed type kept its setting";
  EXPECT_EQ(ProductIDs(*list), std::vector<long>{9});
  EXPECT_EQ(GroupIDs(*list), std::vector<long>{9});
  EXPECT_TRUE(list->FindByCode("A1")->GetResState(kResStateChanged));
  EXPECT_TRUE(Doors(*list)->GetResState(kResStateChanged));
  EXPECT_TRUE(list->GetDefsChanged());
  EXPECT_TRUE(list->GetChanged());
  EXPECT_TRUE(AskedPriceList::Asked().empty()) << "nothing to ask";
  EXPECT_EQ(SettingIDs(list->GetDefProdSettings()), (std::vector<long>{9, 10}));

  // Saved, the list opens in step and unchanged.
  ASSERT_TRUE(list->DoSave());
  // The first list is closed before the second opening, so what follows comes from disk; anything
  // still out of step would set the changed flags again.
  list.reset();
  auto again = OpenList<AskedPriceList>("Prices");
  EXPECT_EQ(ProductIDs(*again), std::vector<long>{9});
  EXPECT_FALSE(again->GetChanged());
  EXPECT_FALSE(again->GetDefsChanged());
}

TEST_F(PriceTypeCheckTest, OfTwoSettingsWithOneIdTheFirstStaysAndTheSettingsEndInTheOfficesOrder) {
  // The two settings of id 10 differ in margin, 0.4 and 0.9, so the margin tells which one stayed.
  // Retail stands before Trade in the file, so {9, 10} can only come from reordering.
  WriteList("Prices", {{"Retail", 10, 0.4}, {"Trade", 9, 0.2}, {"Retail", 10, 0.9}}, {});
  auto list = OpenList<AskedPriceList>("Prices");
  EXPECT_EQ(SettingIDs(list->GetPriceTypeSettings()), (std::vector<long>{9, 10}));
  EXPECT_EQ(list->GetPrListTypeSetting(10)->GetMargin(), 0.4);
  EXPECT_EQ(SettingIDs(list->GetDefProdSettings()), (std::vector<long>{9, 10}));
  EXPECT_TRUE(list->GetDefsChanged());
}

TEST_F(PriceTypeCheckTest, AListWithoutASettingForAnOfficeTypeGetsOneAndACurrentTypeWithoutSettingIsTheFirst) {
  WriteList("Prices", {{"Retail", 10, 0.4}}, {});
  SaveOfficeTypes({{"Trade", 9}, {"Retail", 10}, {"Web", 11}});
  auto list = std::make_unique<AskedPriceList>();
  // 77 belongs to no type here, so it must give way to 9, the first setting after the check. It
  // has to be set before the file is opened, hence no OpenList.
  list->SetCurrentPriceID(77);
  plat::FSSpec spec = ListSpec("Prices");
  list->OpenFSFile(&spec);
  EXPECT_EQ(SettingIDs(list->GetPriceTypeSettings()), (std::vector<long>{9, 10, 11}));
  EXPECT_STREQ(list->GetPrListTypeSetting(11)->GetName(), "Web");
  EXPECT_EQ(list->GetCurrentPriceID(), 9);
}

// ---- A setting of a type the office lacks.

TEST_F(PriceTypeCheckTest, ASettingOfATypeTheOfficeLacksIsDroppedAddedOrCancelledAsTheUserAnswers) {
  struct Case {
    const char* name;
    const char* file;
    bool mayChangePrices;
    long answer;
    bool asked;
    short failure;
    bool officeGains;  // the office's file holds the type afterwards
    bool cantShown;
  };
  // The silent rows answer cmdCancel on purpose: had the question been asked, the opening would
  // fail instead of adding the type. Without the right to change prices an example file asks like
  // any other, and choosing to add then shows a refusal and cancels. The last row fails with the
  // same code but without an alert, which tells the two apart.
  const Case cases[] = {
      {"an example file gains the type silently", "Example", true, cmdCancel, false, 0, true, false},
      {"in either language and any case", "eXEMPEL", true, cmdCancel, false, 0, true, false},
      {"an example file asks without the right", "Example", false, cmdChoose2Other, true, 0, false, false},
      {"and cannot add it then", "Example", false, cmdChoose2First, true, kFailCancelled, false, true},
      {"another file: drop", "Prices", true, cmdChoose2Other, true, 0, false, false},
      {"another file: add to the office", "Prices", true, cmdChoose2First, true, 0, true, false},
      {"another file: cancel", "Prices", true, cmdCancel, true, kFailCancelled, false, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file's name decides whether it counts as an example, so a case cannot vary it; a folder
    // for each case keeps files of the same name apart.
    const std::string folderName = "case" + std::to_string(++n);
    std::filesystem::create_directory(folder / folderName);
    const std::string file = folderName + "/" + c.file;
    // Web is an office type only until the list is written. Taking it away below leaves the list
    // with a setting of unknown type 33, and also undoes what an earlier case added.
    SaveOfficeTypes({{"Trade", 9}, {"Retail", 10}, {"Web", 33}});
    WriteList(file, {{"Trade", 9}, {"Web", 33, 0.5}, {"Retail", 10}}, {33, 9});
    SaveOfficeTypes({{"Trade", 9}, {"Retail", 10}});
    GrantPriceSettings(c.mayChangePrices ? kRightSee | kRightChange | kRightDelete : kRightSee);
    AskedPriceList::Answer() = c.answer;
    AskedPriceList::Asked().clear();
    plat::ClearAlertsShown();

    std::unique_ptr<AskedPriceList> list;
    // When the opening fails, the assignment inside the lambda never happens and list stays null,
    // as the nullptr check below expects. 0 means no failure.
    EXPECT_EQ(FailureOf([&] { list = OpenList<AskedPriceList>(file); }), c.failure);
    ASSERT_EQ(AskedPriceList::Asked().size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(AskedPriceList::Asked()[0],
                std::string(multidoc::ListMessage(2060, 16, "Web", std::string(GetIndCString(2022, 3)))));
      // The expected text above comes from the same ListMessage call, so both could lack the name
      // and still be equal; this makes sure the user reads which type is meant.
      EXPECT_NE(AskedPriceList::Asked()[0].find("Web"), std::string::npos);
    }
    EXPECT_EQ(plat::AlertsShown().size(), c.cantShown ? 1u : 0u) << "the refusal of the price settings";
    EXPECT_EQ(OfficeTypesOnFile(), c.officeGains ? (std::vector<long>{9, 10, 33}) : (std::vector<long>{9, 10}));
    if (c.failure) {
      EXPECT_EQ(list, nullptr);
      EXPECT_EQ(SettingIDs(Office()->GetPriceTypes()), (std::vector<long>{9, 10}));
      continue;
    }
    ASSERT_NE(list, nullptr);
    if (c.officeGains) {
      EXPECT_EQ(SettingIDs(Office()->GetPriceTypes()), (std::vector<long>{9, 10, 33}));
      // Web stood between Trade and Retail in the file and now comes last, as in the office. The
      // product's and group's own settings keep the order they were written in, {33, 9}.
      EXPECT_EQ(SettingIDs(list->GetPriceTypeSettings()), (std::vector<long>{9, 10, 33}));
      EXPECT_EQ(list->GetPrListTypeSetting(33)->GetMargin(), 0.5);
      EXPECT_EQ(ProductIDs(*list), (std::vector<long>{33, 9}));
      EXPECT_EQ(GroupIDs(*list), (std::vector<long>{33, 9}));
    } else {
      EXPECT_EQ(SettingIDs(list->GetPriceTypeSettings()), (std::vector<long>{9, 10}));
      EXPECT_EQ(ProductIDs(*list), std::vector<long>{9}) << "the product's setting of the type went";
      EXPECT_EQ(GroupIDs(*list), std::vector<long>{9}) << "and the group's";
      EXPECT_TRUE(list->FindByCode("A1")->GetResState(kResStateChanged));
      EXPECT_TRUE(Doors(*list)->GetResState(kResStateChanged));
      EXPECT_TRUE(list->GetDefsChanged());
    }
  }
}

// ---- Currencies and taxes.

TEST_F(PriceTypeCheckTest, AnUnknownCurrencyIsAddedToTheOfficeOrEmptiedAsTheUserAnswers) {
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    const std::string name = yes ? "Yes" : "No";
    // Each round needs codes of its own: answering yes leaves XYA and CYA in the office, so they
    // would no longer be unknown in the second round. Retail has no currency code and causes no
    // question.
    const std::string code = yes ? "XYA" : "XYB";
    const std::string cost = yes ? "CYA" : "CYB";
    WriteList(name, {{"Trade", 9, 0.2, code.c_str()}, {"Retail", 10}}, {}, cost.c_str());
    checks.confirm = yes;
    checks.confirms.clear();
    auto list = OpenList<AskedPriceList>(name);
    EXPECT_EQ(checks.confirms, (std::vector<std::string>{std::string(multidoc::ListMessage(2060, 26, code)),
                                                         std::string(multidoc::ListMessage(2060, 26, cost))}))
        << "the setting's code, then the cost currency's";
    EXPECT_EQ(std::string(list->GetPrListTypeSetting(9)->GetCurrencyCode()), yes ? code : "");
    EXPECT_EQ(std::string(list->GetCostCurrencyCode()), yes ? cost : "");
    EXPECT_TRUE(list->GetDefsChanged());
    EXPECT_TRUE(list->GetChanged());
    auto other = OtherProgram();
    EXPECT_EQ(Prices(*other)->FindCurrencyByCode(code.c_str()) != nullptr, yes) << "as the office's file holds it";
    EXPECT_EQ(Prices(*other)->FindCurrencyByCode(cost.c_str()) != nullptr, yes);
  }
}

TEST_F(PriceTypeCheckTest, SettingsChargingTaxesTheOfficeLacksAreToldOnceAndTheCheckAnswersFalse) {
  WriteList("Prices", {{"Trade", 9, 0.2, "", "ZZ"}, {"Retail", 10, 0.4, "", "YY"}}, {});
  auto list = OpenList<AskedPriceList>("Prices");
  EXPECT_EQ(checks.shown, std::vector<std::string>{std::string(multidoc::ListMessage(2060, 19))})
      << "once for the two settings";
  checks.shown.clear();
  // Telling the user repairs nothing, so a second check finds the same taxes missing, answers
  // false and tells it once more.
  EXPECT_FALSE(list->CheckTypeSettings());
  EXPECT_EQ(checks.shown.size(), 1u);

  for (long id : {9L, 10L}) {
    CSalesTaxGroupPtrs* taxes = list->GetPrListTypeSetting(id)->GetTaxes();
    // The last entry is the extra code that WriteList appended, so ZZ and YY go and the remaining
    // references are ones the office can resolve.
    taxes->DisposeItem(taxes->GetNumItems());
    ASSERT_TRUE(taxes->HasValidPtrs());
  }
  checks.shown.clear();
  EXPECT_TRUE(list->CheckTypeSettings());
  EXPECT_TRUE(checks.shown.empty());
}

// ---- The product table while the check runs.

// A window that notes what the document said when it held and released
// the product table.
class HeldWindow : public PriceListTestWindow {
 public:
  using PriceListTestWindow::PriceListTestWindow;
  // The flag is read at the moment the hold arrives, so a document that suspended its table only
  // after holding it would be caught. Both notes start as false, so a hold that never came fails
  // too.
  void HoldTableRedraw(bool hold, bool redraw) override {
    PriceListTestWindow::HoldTableRedraw(hold, redraw);
    if (hold) suspendedWhenHeld = doc->IsTableSuspended();
    else redrawnAtRelease = redraw;
  }
  bool suspendedWhenHeld = false;
  bool redrawnAtRelease = false;
  // The maker hands the window over to the document, so the test has only this borrowed pointer,
  // good while the list lives. It is cleared before each opening so that an earlier window cannot
  // pass for the new one.
  static HeldWindow*& Last() {
    static HeldWindow* last = nullptr;
    return last;
  }
};

TEST_F(PriceTypeCheckTest, TheProductTableIsHeldWhileTheCheckRunsAndRedrawsAfterADialog) {
  // Asking holds a type the office lacks and brings up the question, answered by dropping the
  // type; Quiet is in step and asks nothing. Only the first may redraw at release.
  WriteList("Asking", {{"Trade", 9}, {"Web", 33}, {"Retail", 10}}, {});
  WriteList("Quiet", {{"Trade", 9}, {"Retail", 10}}, {});
  SetPriceListWindowMaker([](CPriceList* doc) -> std::unique_ptr<CPriceListWindow> {
    auto window = std::make_unique<HeldWindow>(doc);
    HeldWindow::Last() = window.get();
    return window;
  });
  AskedPriceList::Answer() = cmdChoose2Other;
  for (const char* name : {"Asking", "Quiet"}) {
    SCOPED_TRACE(name);
    HeldWindow::Last() = nullptr;
    auto list = std::make_unique<AskedPriceList>();
    list->SetBuildsWindow(true);
    plat::FSSpec spec = ListSpec(name);
    list->OpenFSFile(&spec);
    HeldWindow* held = HeldWindow::Last();
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(held->suspendedWhenHeld) << "the table reads the flag while it is held";
    EXPECT_EQ(held->redrawHeld, 0) << "held and released";
    EXPECT_EQ(held->redrawnAtRelease, std::string(name) == "Asking") << "redrawn only after a dialog";
    EXPECT_FALSE(list->IsTableSuspended());
  }
  // The maker stays set beyond this test's objects, so it is taken out again for the tests that
  // follow.
  SetPriceListWindowMaker(nullptr);
}

}  // namespace price_type_check_test
}  // namespace recordstest
