// The product window's cost and pricing page as a user works it: the sell
// price, margin and cost worked out for each retail mode and price type,
// the popups the page offers, which views show for which settings, the
// list's defaults (command 3031) and when they are check-marked, a based-on
// choice that would make two types based on each other, and the rights to
// sell prices.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "framework/menus/CBartender.h"
#include "platform/dialogs/ModalDialog.h"
#include "platform/menus/Menus.h"
#include "prefs/CNumberFormat.h"
#include "products/records/CProdGroup.h"
#include "products/records/CSalesTax.h"
#include "products/records/CSalesTaxGroupEnsam.h"
#include "products/records/CSalesTaxGroupPtrs.h"
#include "products/window/CEditSalesTaxGroup.h"
#include "products/window/CPriceCostPane.h"
#include "tests/products/window/PriceInfoDocFixture.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CDecimalText.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/tables/CSelectTable.h"

namespace priceinfotest {
namespace cost_page_test {

// The two ids replace the base fixture's 5000 and 5001, since SetUp disposes of the office's price
// types before adding these. The order in which the types are added gives their place in the
// page's popups: Trade first, Retail second.
constexpr long kTradeID = 7;
constexpr long kRetailID = 9;
// The rights are bits and can be joined with |, so seeing and changing together is 3.
constexpr unsigned char kRightsSee = 1, kRightsChange = 2;
constexpr long kSellFunction = 4002;
// Money answers this for an empty field, so an empty price can be told from a price of 0.00. No
// case here expects a negative amount.
constexpr double kNone = -1;

// One row of the price list's settings as SetListTypes takes them. The margin is a fraction of the
// sell price, not a markup on cost: 0.25 on a cost of 30.00 gives 30 / (1 - 0.25) = 40.00.
struct ListType {
  long id;
  double margin;
  const char* currency;
};

// Drives the page through posted clicks, keys and popup choices, then reads both the fields in
// sight and the settings in the window's copy of the product. A test sets up the list and the
// rights first, calls OpenWidget, acts, and calls CollectData before it reads settings that the
// last action may not have stored yet. The widget, doc and page pointers belong to the window
// opened last, so a test that loops over cases opens a new window for each.
class CostPageTest : public PriceInfoDocTest {
 protected:
  void SetUp() override {
    PriceInfoDocTest::SetUp();
    CPricePrefs* prices = OfficePricePrefs();
    prices->GetPriceTypes()->DisposeItems();
    prices->GetPriceTypes()->Append(new CPriceType("Trade", kTradeID));
    prices->GetPriceTypes()->Append(new CPriceType("Retail", kRetailID));
    auto* euro = new CExchangeRate(CLocale::Current());
    euro->SetCode("EUR");
    // The rate is euros for one unit of the local currency. A local price of 50.00 therefore shows
    // as 62.50, and a typed 100.00 euros counts as 80.00 locally.
    euro->SetRate(1.25);
    prices->GetCurrencies()->Append(euro);
    // Two office taxes, so the tax editor has something to add.
    CSalesTaxGroupEnsam* taxes = prices->GetTaxes();
    taxes->DisposeItems();
    for (const char* code : {"S", "L"}) {
      auto* tax = new CSalesTax;
      tax->SetTaxCode(CString(code));
      tax->SetTaxRate(0.1);
      taxes->Append(tax);
    }
    // This comes after the office's types are in place, because SetListTypes looks each id up
    // among them.
    SetListTypes({{kTradeID, 0.25, ""}, {kRetailID, 0.40, "EUR"}});
    // The user reads each alert and presses Return.
    plat::SetModalDialogHook([this](plat::WindowRef) {
      ++alertsTold;
      PostKey('\r');
    });
  }
  void TearDown() override {
    // The hook captures this fixture, so it has to go before the fixture does; otherwise a later
    // dialog would call into a destroyed object.
    plat::SetModalDialogHook(nullptr);
    PriceInfoDocTest::TearDown();
  }
  // Replaces the list's settings and its defaults for products together, giving both the same
  // values. The first type becomes the default and current one, so the tests find the page opening
  // on Trade. At least one type is needed, as begin() is read without a check, and each id must
  // already be among the office's price types.
  void SetListTypes(std::initializer_list<ListType> types) {
    list->GetPriceTypeSettings()->DisposeItems();
    list->GetDefProdSettings()->DisposeItems();
    for (const ListType& type : types) {
      auto* setting = new CPrListTypeSetting(*OfficePricePrefs()->FindPriceTypeByID(type.id));
      setting->SetMargin(type.margin);
      setting->SetCurrencyCode(type.currency);
      // Both settings start without taxes, so a single tax added on the page is enough to make the
      // product differ from the list.
      setting->GetTaxes()->DisposeItems();
      list->GetPriceTypeSettings()->Append(setting);
      list->GetDefProdSettings()->Append(new CProdTypeSetting(*setting));
    }
    list->SetDefaultPriceID(types.begin()->id);
    list->SetCurrentPriceID(types.begin()->id);
  }
  // A new product costing 30.00 with no settings of its own, its window
  // open on the cost page.
  void OpenWidget() {
    // CloseAll closes windows but leaves the products in the list, so a test looping over cases
    // adds several widgets. Counting on across calls gives each its own code: W1, W2 and so on.
    static int made = 0;
    const std::string code = "W" + std::to_string(++made);
    widget = Add(code.c_str(), "Widget", 30.0);
    doc = Open(widget);
    ASSERT_NE(doc, nullptr);
    page = doc->GetCostPage();
    ASSERT_NE(page, nullptr);
    RunWith([&] { doc->ShowPage(kPriceInfoCostPage); });
    ASSERT_TRUE(page->ReallyVisible());
    EXPECT_FALSE(doc->GetChanged()) << "showing the product changes nothing";
  }
  // "Looping", costing 30.00, stored with settings of these types based on
  // those.
  CPriceObject* AddBased(std::initializer_list<std::pair<long, long>> basings) {
    auto* product = new CPriceObject;
    product->SetProdCode(CString("LOOP"));
    product->SetName("Looping");
    product->SetCost(30.0);
    for (auto [type, basedOn] : basings) {
      // Starting from a copy of the list's setting leaves the basing as the one thing set
      // differently, so any change in price comes from it.
      auto* setting = new CProdTypeSetting(*list->GetPrListTypeSetting(type));
      setting->SetBasedOnType(basedOn);
      product->GetProdTypeSettings()->Append(setting);
    }
    // The method returns a value, so it cannot use ASSERT; a failed save is recorded and the test
    // goes on.
    EXPECT_EQ(list->AddSaveObject(product), kSaveOK);
    return product;
  }
  CView* Item(long id) { return page->FindMyViewByID(id); }
  CDecimalText* Number(long id) { return static_cast<CDecimalText*>(Item(id)->GetBasedOn(kClassCDecimalText)); }
  CBroadcastPop* Pop(long id) { return dynamic_cast<CBroadcastPop*>(Item(id)); }
  // The field's value to the cent; kNone for an empty field.
  double Money(long id) {
    CDecimalText* field = Number(id);
    // Rounding to cents lets the tests compare with EXPECT_EQ. Both sides end as the double
    // nearest to the same two-decimal number, such as 83.34. The margin field goes through here
    // too and answers percent, 25 rather than 0.25.
    return field->GetLength() == 0 ? kNone : std::round(field->GetDecValue() * 100) / 100;
  }
  std::string Text(long id) { return std::string(static_cast<const char*>(GetFieldCString(page, id))); }
  bool Shown(long id) { return Item(id)->IsVisible(); }
  bool Editable(long id) { return static_cast<CDialogTextFix*>(Item(id)->GetBasedOn(kClassCDialogTextFix))->IsEditable(); }
  bool On(long id) { return dynamic_cast<C7IconButton*>(Item(id))->GetState(); }

  void Click(long id) {
    CView* view = Item(id);
    ASSERT_NE(view, nullptr);
    RunWith([&] { PostClick(Middle(view)); });
  }
  // What the user types goes to the current field, then Tab leaves it.
  void TypeAndTab(const char* text) {
    RunWith([&] { PostText(text); });
    RunWith([] { PostKey('\t'); });
  }
  // The field's whole text replaced by typing, then Tab.
  void Retype(long id, const char* text) {
    // Selecting the whole text after the click makes the typing replace it, where the fixture's
    // TypeInto adds at the end. The check on gGopher makes sure the keys go to this field and not
    // to another one.
    auto* field = static_cast<CDialogTextFix*>(Item(id)->GetBasedOn(kClassCDialogTextFix));
    ASSERT_NE(field, nullptr);
    RunWith([&] { PostClick(Middle(field)); });
    ASSERT_EQ(gGopher, field);
    field->SetSelection(0, field->GetLength(), true);
    TypeAndTab(text);
  }
  // The popup's item chosen with the mouse.
  void Choose(long id, short item) {
    CBroadcastPop* pop = Pop(id);
    ASSERT_NE(pop, nullptr);
    // The hook has to be in place before the click, because the menu is tracked while that click
    // is handled. It finds the chosen item's rectangle from the popup's frame and scripts a press
    // and a release at its middle. Items count from 1. It is taken off again afterwards so that it
    // does not answer for another menu.
    plat::SetPopUpMenuHook([item](plat::MenuRef menu, const Rect& frame) {
      const Rect r = plat::MenuItemRect(menu, item, frame);
      const Point at{short((r.top + r.bottom) / 2), short((r.left + r.right) / 2)};
      plat::ScriptMouse({{at, true}, {at, false}});
    });
    RunWith([&] { PostClick(Middle(pop)); });
    plat::SetPopUpMenuHook(nullptr);
  }
  short Chosen(long id) { return Pop(id)->GetMenu()->GetHighlightSelection(); }
  // Reads the window's working copy, not the product in the list, so what the page has collected
  // can be checked without saving.
  CProdTypeSetting* Setting(long type) { return doc->GetCopyObject()->GetMySettingByID(type, false); }

  // Whether command 3031 is check-marked and enabled, as the menus show it
  // with the page (or a view in it) as the target.
  std::pair<bool, bool> DefaultsCommand() {
    // The mark and the enabling are worked out when the menus are updated, so reading them without
    // this call could give the state of an earlier target.
    gBartender->UpdateAllMenus();
    short menuID = 0, item = 0;
    plat::MenuRef menu = nullptr;
    gBartender->FindMenuItem(kCmdCostListDefaults, &menuID, &menu, &item);
    EXPECT_NE(menu, nullptr);
    if (!menu) return {false, false};
    plat::UInt16 mark = 0;
    plat::GetItemMark(menu, item, &mark);
    return {mark != 0, plat::IsMenuItemEnabled(menu, item)};
  }

  int alertsTold = 0;
  CPriceObject* widget = nullptr;
  CPriceInfoDoc* doc = nullptr;
  CPriceCostPane* page = nullptr;
};

// ---- The worked page.

TEST_F(CostPageTest, EachModeAndTypeWorksOutTheSellPriceMarginAndCostAsTheListsSettingsSay) {
  // The cases are built before any window is open. Each act captures this fixture and so reads doc
  // and page when it runs, after OpenWidget has set them. The mode, margin, fixed and basedOn
  // fields are what CollectData should store; those from sell on are what the page should show.
  struct Case {
    const char* name;
    std::function<void()> act;
    short mode;
    double margin;
    double fixed;
    long basedOn;
    long type;
    double sell;  // kNone: the field is empty
    double marginPercent;
    bool marginShown;
    double cost;
    bool costEditable;
  };
  // With a margin, the sell price is cost / (1 - margin), converted at the type's rate. Retail
  // gives 30 / 0.6 = 50.00, or 62.50 euros. Based on Trade it starts from Trade's 40.00: 40 / 0.6
  // rounds to 66.67, and 66.67 * 1.25 rounds to 83.34, where converting before rounding would give
  // 83.33. With a fixed price the margin is worked back: (60 - 30) / 60 is 50 %. That margin is
  // only shown, so the stored one stays 0.
  const Case cases[] = {
      {"Trade, nothing done: the list's margin", [] {}, kRetailListMargin, 0, 0, 0, kTradeID, 40.00,
       25, true, 30.00, true},
      {"Trade, own margin of 50 %",
       [this] {
         Click(kCostOwnMarginRadio);
         EXPECT_EQ(gGopher, Item(kCostMarginField)) << "the margin field takes the typing";
         TypeAndTab("50");
       },
       kRetailOwnMargin, 0.5, 0, 0, kTradeID, 60.00, 50, true, 30.00, true},
      {"Trade, a fixed price of 60.00",
       [this] {
         Click(kCostFixedRadio);
         EXPECT_EQ(gGopher, Item(kCostSellField)) << "the sell price field takes the typing";
         TypeAndTab("60.00");
       },
       kRetailFixedSell, 0, 60.0, 0, kTradeID, 60.00, 50, true, 30.00, true},
      {"Retail in euros, nothing done", [this] { Choose(kCostTypePop, 2); }, kRetailListMargin, 0, 0,
       0, kRetailID, 62.50, 40, true, 30.00, true},
      {"Retail based on Trade",
       [this] {
         Choose(kCostTypePop, 2);
         Choose(kCostBasedPop, 3);
       },
       kRetailListMargin, 0, 0, kTradeID, kRetailID, 83.34, 40, true, 40.00, false},
      {"Retail based on Trade, then a fixed price",
       [this] {
         Choose(kCostTypePop, 2);
         Choose(kCostBasedPop, 3);
         Click(kCostFixedRadio);
         TypeAndTab("100.00");
       },
       // 100.00 euros are 80.00 locally, Trade's 40.00 is half of that.
       kRetailFixedSell, 0, 100.0, kTradeID, kRetailID, 100.00, 50, true, 30.00, true},
      {"Trade, the list's margin at 100 %",
       [this] {
         // At 100 % the divisor 1 - margin is 0, so no sell price exists and the field stays
         // empty. The margin is changed in the list's settings and in its product defaults, which
         // SetListTypes keeps equal. Going to another page and back makes the open page show the
         // new value.
         list->GetPrListTypeSetting(kTradeID)->SetMargin(1.0);
         list->GetDefProdsTypeSetting(kTradeID)->SetMargin(1.0);
         RunWith([this] { doc->GetToggleWindow()->GoPage(kPriceInfoLinksPage); });
         RunWith([this] { doc->GetToggleWindow()->GoPage(kPriceInfoCostPage); });
       },
       kRetailListMargin, 0, 0, 0, kTradeID, kNone, 0, false, 30.00, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetListTypes({{kTradeID, 0.25, ""}, {kRetailID, 0.40, "EUR"}});
    OpenWidget();
    c.act();
    EXPECT_EQ(Money(kCostSellField), c.sell);
    EXPECT_EQ(Money(kCostMarginField), c.marginPercent);
    EXPECT_EQ(Shown(kCostMarginField), c.marginShown);
    EXPECT_EQ(Money(kCostCostField), c.cost);
    EXPECT_EQ(Editable(kCostCostField), c.costEditable);
    EXPECT_EQ(page->GetShownType(), c.type);

    // Collecting moves the fields into the copy's settings. While Retail is based on Trade, the
    // cost field shows Trade's 40.00, so the check on the stored cost makes sure that this figure
    // never replaces the product's own 30.00.
    page->CollectData();
    CProdTypeSetting* setting = Setting(c.type);
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(setting->GetRetailMode(), c.mode);
    EXPECT_DOUBLE_EQ(setting->GetMargin(), c.margin);
    EXPECT_DOUBLE_EQ(setting->GetFixedSell(), c.fixed);
    EXPECT_EQ(setting->GetBasedOnType(), c.basedOn);
    EXPECT_DOUBLE_EQ(doc->GetCopyObject()->GetForeignCost(), 30.0) << "the stored cost is kept";
    EXPECT_EQ(Money(kCostSellField), c.sell) << "collecting shows the same";
    CloseAll();
  }
}

// No CollectData is called here: choosing another type must itself store the fields for the type
// being left before it shows the new one. Switching back then proves that the stored margin
// returns, 50 % giving 60.00 again.
TEST_F(CostPageTest, SwitchingTypesKeepsWhatWasTypedForTheTypeLeft) {
  OpenWidget();
  Click(kCostOwnMarginRadio);
  TypeAndTab("50");
  Choose(kCostTypePop, 2);
  EXPECT_EQ(page->GetShownType(), kRetailID);
  EXPECT_TRUE(On(kCostListMarginRadio)) << "Retail shows its own mode";
  EXPECT_EQ(Money(kCostSellField), 62.50);
  ASSERT_NE(Setting(kTradeID), nullptr);
  EXPECT_EQ(Setting(kTradeID)->GetRetailMode(), kRetailOwnMargin);
  EXPECT_DOUBLE_EQ(Setting(kTradeID)->GetMargin(), 0.5);

  Choose(kCostTypePop, 1);
  EXPECT_TRUE(On(kCostOwnMarginRadio));
  EXPECT_EQ(Money(kCostMarginField), 50);
  EXPECT_EQ(Money(kCostSellField), 60.00);
}

TEST_F(CostPageTest, AFieldLeftBySwitchingTypesGivesItsTypedValueOnlyToTheTypeItWasTypedFor) {
  OpenWidget();
  // Trade's own margin typed and the type switched with the field still
  // holding the target.
  Click(kCostOwnMarginRadio);
  ASSERT_EQ(gGopher, Item(kCostMarginField));
  // No Tab follows, so the typed text is still pending in the field when the type changes. It has
  // to be taken for Trade before the page turns to Retail; taken later, the 50 % would land in
  // Retail's setting.
  RunWith([] { PostText("50"); });
  Choose(kCostTypePop, 2);
  ASSERT_EQ(page->GetShownType(), kRetailID);
  ASSERT_NE(Setting(kRetailID), nullptr);
  EXPECT_EQ(Setting(kRetailID)->GetRetailMode(), kRetailListMargin) << "Retail took nothing of Trade's";
  EXPECT_EQ(Setting(kTradeID)->GetRetailMode(), kRetailOwnMargin);
  EXPECT_DOUBLE_EQ(Setting(kTradeID)->GetMargin(), 0.5);

  // Retail's own margin typed, and back to Trade the same way.
  Click(kCostOwnMarginRadio);
  ASSERT_EQ(gGopher, Item(kCostMarginField));
  // Selecting everything makes 45 replace whatever the margin field already holds instead of
  // joining it.
  RunWith([this] { static_cast<CDialogTextFix*>(Item(kCostMarginField)->GetBasedOn(kClassCDialogTextFix))->SelectAll(true); });
  RunWith([] { PostText("45"); });
  Choose(kCostTypePop, 1);
  ASSERT_EQ(page->GetShownType(), kTradeID);
  EXPECT_EQ(Money(kCostMarginField), 50);
  // A second collection after the switch would show a leak: if the field's 45 were still waiting,
  // it would be written to Trade here.
  page->CollectData();
  EXPECT_DOUBLE_EQ(Setting(kTradeID)->GetMargin(), 0.5) << "Trade kept what was collected before the switch";
  EXPECT_EQ(Setting(kRetailID)->GetRetailMode(), kRetailOwnMargin);
  EXPECT_DOUBLE_EQ(Setting(kRetailID)->GetMargin(), 0.45);
  Choose(kCostTypePop, 2);
  EXPECT_EQ(Money(kCostMarginField), 45);
}

// ---- The popups and the views they decide.

TEST_F(CostPageTest, TheBasedOnPopupOffersTheOtherTypesAndNeverTheTypeItself) {
  OpenWidget();
  Choose(kCostTypePop, 2);
  plat::MenuRef menu = Pop(kCostBasedPop)->GetMenu()->GetMacMenu();
  // The types follow two fixed items, so a type's item is its place in the list plus two: Trade is
  // 3 and Retail is 4. The other tests choose by these numbers. The texts vector counts from 0, so
  // item 3 is texts[2].
  ASSERT_EQ(plat::CountMenuItems(menu), 4);
  std::vector<std::string> texts;
  for (short i = 1; i <= 4; ++i) texts.push_back(plat::GetMenuItemText(menu, i));
  EXPECT_EQ(texts[0], "Cost");
  EXPECT_EQ(texts[2], "Trade");
  EXPECT_EQ(texts[3], "Retail");
  EXPECT_TRUE(plat::IsMenuItemEnabled(menu, 3));
  EXPECT_FALSE(plat::IsMenuItemEnabled(menu, 4)) << "Retail cannot be based on Retail";
  EXPECT_EQ(Chosen(kCostBasedPop), 1);
  EXPECT_EQ(Chosen(kCostTypePop), 2);
}

TEST_F(CostPageTest, TheBasedOnPopupShowsOnlyWithTwoTypesAndAMarginAndTheWorkedOutNoteOnlyWithoutAFixedPrice) {
  struct Case {
    const char* name;
    bool oneType;
    bool fixed;
    bool basedOnShown;
    bool costLabelShown;
    bool workedOutShown;
  };
  // The popup needs both two types and a margin, and the cost label stands in its place whenever
  // it is hidden. The worked-out note depends on the fixed price alone. The office keeps both
  // price types in each case, so it is the list's own settings that count.
  const Case cases[] = {
      {"two types, the list's margin", false, false, true, false, true},
      {"two types, a fixed price", false, true, false, true, false},
      {"one type, the list's margin", true, false, false, true, true},
      {"one type, a fixed price", true, true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.oneType)
      SetListTypes({{kTradeID, 0.25, ""}});
    else
      SetListTypes({{kTradeID, 0.25, ""}, {kRetailID, 0.40, "EUR"}});
    OpenWidget();
    if (c.fixed) Click(kCostFixedRadio);
    EXPECT_EQ(Shown(kCostBasedPop), c.basedOnShown);
    EXPECT_EQ(Shown(kCostNoBasedLabel), c.costLabelShown);
    EXPECT_EQ(Shown(kCostMarginLabel), c.workedOutShown);
    CloseAll();
  }
}

// ---- The free functions.

TEST_F(CostPageTest, TheCostIsTypedWithoutABasedOnTypeOrAtAFixedPriceAndTheDefaultTaxesAreTheGroupsElseTheLists) {
  CProdTypeSetting own;
  EXPECT_TRUE(CanEditCost(&own, false)) << "based on nothing";
  own.SetBasedOnType(kTradeID);
  EXPECT_FALSE(CanEditCost(&own, false)) << "based on Trade, priced by margin";
  EXPECT_TRUE(CanEditCost(&own, true)) << "based on Trade, at a fixed price";

  auto* taxed = new CProdGroup(CString("Taxed"));
  auto* setting = new CPrGroupTypeSetting(*list->GetPrListTypeSetting(kRetailID));
  // No tax is added to this group, yet the first case expects it to win over the list's. Having a
  // tax group decides the choice, not having taxes in it.
  setting->SetTaxes(new CSalesTaxGroupPtrs);
  taxed->GetPrGroupTypeSettings()->Append(setting);
  ASSERT_EQ(list->AddSaveObject(taxed), kSaveOK);
  auto* plain = new CProdGroup(CString("Plain"));
  ASSERT_EQ(list->AddSaveObject(plain), kSaveOK);
  CSalesTaxGroupPtrs* listRetail = list->GetPrListTypeSetting(kRetailID)->GetTaxes();
  CSalesTaxGroupPtrs* listTrade = list->GetPrListTypeSetting(kTradeID)->GetTaxes();

  struct Case {
    const char* name;
    long type;
    long group;
    CSalesTaxGroupPtrs* expected;
  };
  const Case cases[] = {
      {"a group with taxes of its own for the type", kRetailID, taxed->GetDBElementID(), setting->GetTaxes()},
      {"the same group for a type it has no taxes for", kTradeID, taxed->GetDBElementID(), listTrade},
      {"a group without taxes of its own", kRetailID, plain->GetDBElementID(), listRetail},
      {"no group", kRetailID, 0, listRetail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The pointers are compared, so the answer must be the very group held by the setting and not
    // an equal copy.
    EXPECT_EQ(GetProdsDefTaxGroup(c.type, c.group, list.get()), c.expected);
  }
}

// ---- The list's defaults.

TEST_F(CostPageTest, TheListsDefaultsAreMarkedOnlyWhileEveryPartOfThemHolds) {
  struct Case {
    const char* name;
    std::function<void()> breakIt;
  };
  // Each case breaks just one part of the defaults on a fresh product, so a part left out of the
  // comparison would fail under its own name.
  const Case cases[] = {
      {"an own margin", [this] { Click(kCostOwnMarginRadio); }},
      {"an own account code", [this] { Click(kCostOwnAccountBox); }},
      {"no setting of the product's for the type",
       [this] {
         CObjectList* own = doc->GetCopyObject()->GetProdTypeSettings();
         // The item is removed by its place, so the test first makes sure that the first setting
         // is Trade's, the type on show.
         ASSERT_EQ(static_cast<CProdTypeSetting*>(own->NthItem(1))->GetID(), kTradeID);
         own->DisposeItem(1);
       }},
      {"based on another type", [this] { Choose(kCostBasedPop, 4); }},
      {"taxes of its own",
       [this] { page->GetTaxEditor()->DoCommand(kCmdNewObject); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenWidget();
    page->BecomeGopher(true);
    EXPECT_EQ(DefaultsCommand(), std::make_pair(true, false)) << "as the list gives it: marked and disabled";
    c.breakIt();
    // Breaking a default can move the target to a field or elsewhere. The page takes it back so
    // that both readings of the command are made from the same place.
    page->BecomeGopher(true);
    EXPECT_EQ(DefaultsCommand(), std::make_pair(false, true));
    CloseAll();
  }
}

TEST_F(CostPageTest, TheListsDefaultsLeaveWhatWasTypedButStoreTheListsModeCodeBasingAndTaxes) {
  OpenWidget();
  // The basing is chosen before the fixed price because the popup is hidden once the price is
  // fixed.
  Choose(kCostBasedPop, 4);
  Click(kCostFixedRadio);
  TypeAndTab("60.00");
  Click(kCostOwnAccountBox);
  Retype(kCostAccountField, "4100");
  page->GetTaxEditor()->DoCommand(kCmdNewObject);
  page->CollectData();
  CProdTypeSetting* setting = Setting(kTradeID);
  ASSERT_NE(setting, nullptr);
  ASSERT_EQ(setting->GetRetailMode(), kRetailFixedSell);
  ASSERT_EQ(std::string(static_cast<const char*>(setting->GetAccountCode())), "4100");
  ASSERT_NE(setting->GetTaxes(), nullptr);

  // The command resets the controls at once but leaves the typed 60.00 in the sell field. Only the
  // CollectData below stores the list's mode and works the price out again, as 30 / 0.75 = 40.00.
  // The setting pointer read earlier is used again there, so the page must change that setting in
  // place.
  RunWith([&] { page->DoCommand(kCmdCostListDefaults); });
  EXPECT_EQ(Money(kCostSellField), 60.00) << "the typed price stays in sight";
  EXPECT_TRUE(On(kCostListMarginRadio));
  EXPECT_FALSE(On(kCostOwnAccountBox));
  EXPECT_EQ(Chosen(kCostBasedPop), 1);
  EXPECT_TRUE(doc->GetChanged());
  page->CollectData();
  EXPECT_EQ(setting->GetRetailMode(), kRetailListMargin);
  EXPECT_DOUBLE_EQ(setting->GetFixedSell(), 0);
  EXPECT_TRUE(setting->GetAccountCode().IsEmpty());
  EXPECT_EQ(setting->GetBasedOnType(), 0);
  EXPECT_EQ(setting->GetTaxes(), nullptr) << "taxes equal to the list's are not the product's own";
  EXPECT_EQ(Money(kCostSellField), 40.00);
}

// ---- Types based on each other.

TEST_F(CostPageTest, ABasedOnChoiceThatMakesALoopIsToldOnceAndGoesBack) {
  // Trade is stored based on Retail.
  widget = AddBased({{kTradeID, kRetailID}});
  doc = Open(widget);
  ASSERT_NE(doc, nullptr);
  page = doc->GetCostPage();
  Choose(kCostTypePop, 2);
  ASSERT_EQ(page->GetShownType(), kRetailID);
  // Opening and switching types may already have marked the document or raised an alert. Clearing
  // both lets the checks below speak of the refused choice alone.
  doc->SetChanged(false);
  alertsTold = 0;

  // Item 3 is Trade, which is already based on Retail, so accepting it would leave neither type
  // with a cost to start from. Retail must fall back to the product's cost: 30 / 0.6 * 1.25 =
  // 62.50.
  Choose(kCostBasedPop, 3);
  EXPECT_EQ(alertsTold, 1) << "the loop is told once";
  EXPECT_EQ(Chosen(kCostBasedPop), 1) << "the popup goes back";
  EXPECT_EQ(Setting(kRetailID)->GetBasedOnType(), 0);
  EXPECT_FALSE(page->IsComputing());
  EXPECT_FALSE(doc->GetChanged()) << "the refused choice changed nothing";
  EXPECT_EQ(Money(kCostSellField), 62.50) << "prices are asked again";
  EXPECT_EQ(Money(kCostCostField), 30.00);
}

TEST_F(CostPageTest, AProductWhoseStoredTypesAreBasedOnEachOtherStillOpens) {
  widget = AddBased({{kTradeID, kRetailID}, {kRetailID, kTradeID}});
  // The count is cleared before Open because the alert comes while the window is opening. More
  // than one is accepted, as only the telling matters here.
  alertsTold = 0;
  doc = Open(widget);
  ASSERT_NE(doc, nullptr) << "the window opens";
  page = doc->GetCostPage();
  EXPECT_GE(alertsTold, 1) << "the user learns why there is no price";
  EXPECT_EQ(FieldText(doc, kPriceInfoRetail), "") << "the header shows no price";
  // Mended by basing Trade on its cost.
  Choose(kCostBasedPop, 1);
  // Retail is still based on Trade, but with Trade resting on the cost the chain has an end, and
  // Trade's price is 40.00 again.
  EXPECT_EQ(Setting(kTradeID)->GetBasedOnType(), 0);
  EXPECT_EQ(Money(kCostSellField), 40.00);
}

// ---- Rights.

TEST_F(CostPageTest, WithoutTheRightToChangeSellPricesNeitherThePriceNorTheWayItIsFoundChanges) {
  // The rights are set before the window opens, so the page is built under them. Costs and margins
  // keep both rights, which shows that the sell price is locked by its own function alone.
  Rights(kSellFunction, kRightsSee);
  Rights(kPriceMarginsFunction, kRightsSee | kRightsChange);
  OpenWidget();
  EXPECT_FALSE(Editable(kCostSellField));
  EXPECT_TRUE(Editable(kCostCostField)) << "costs follow their own right";
  Click(kCostFixedRadio);
  EXPECT_TRUE(On(kCostListMarginRadio)) << "the mode stays";
  page->BecomeGopher(true);
  EXPECT_EQ(DefaultsCommand().second, false) << "the list's defaults cannot be taken either";
  page->CollectData();
  EXPECT_EQ(Setting(kTradeID)->GetRetailMode(), kRetailListMargin);
}

TEST_F(CostPageTest, WithoutTheRightToSeeCostsTheMarginAndCostAreHidden) {
  Rights(kPriceMarginsFunction, 0);
  OpenWidget();
  EXPECT_TRUE(Shown(kCostSellField));
  // The sell price has a right of its own and stays in sight, while everything that would give the
  // cost away is hidden, labels included.
  for (long id : {kCostMarginField, kCostCostField, kCostNoBasedLabel, kCostCostRights}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(Shown(id));
  }
}

}  // namespace cost_page_test
}  // namespace priceinfotest
