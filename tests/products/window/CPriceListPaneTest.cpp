// The product table of a price list as the user works it: what each column
// shows at each user level, switch and right; sorting by every column both
// ways; the group filter; the price-type popup; stock adjustments; dropping
// own prices; the group popup's keys; and how the table follows products
// that come, change group or go.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "documents/office/CPropsDoc.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "documents/shared/CMultiUserDoc.h"
#include "framework/core/CException.h"
#include "framework/menus/CBartender.h"
#include "framework/views/CScrollPane.h"
#include "platform/draw/Screen.h"
#include "platform/intl/IntlSettings.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resources.h"
#include "prefs/CLocale.h"
#include "prefs/CNumberFormat.h"
#include "prefs/CUserPrefs.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPriceObjectClip.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/CProdGroup.h"
#include "products/records/CSalesTax.h"
#include "products/records/CSalesTaxGroupPtrs.h"
#include "products/records/CStockEvent.h"
#include "products/records/ProductRecords.h"
#include "products/window/CPriceListPane.h"
#include "store/objects/CObjectList.h"
#include "store/stream/CDBStream.h"
#include "util/files/FileRefs.h"
#include "tests/products/window/KeelixAppFixture.h"
#include "tests/ui/dialogs/StandardDialogsFixture.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CPopupMenu.h"

namespace uitest {
namespace price_list_pane_test {

constexpr long kRetail = 5000;
constexpr long kTrade = 5001;
// The user number under which the local user is known to the multi-user documents. SetRights()
// changes the rights of that same local user.
constexpr unsigned long kUser = 7;
constexpr unsigned char kAllRights = 7;
// Bits for SetPrefAttr(). At user level 1 the first brings the product code back into view and the
// second the supplier's fields; level 2 shows them without either.
constexpr unsigned long kCodeSwitch = 0x20000;
constexpr unsigned long kSupplierSwitch = 0x40000;

// The code doubles as the name, and the tax is always charged on net. The rate is a fraction, so
// 0.2 means 20 percent.
CSalesTax* Tax(const char* code, double rate) {
  auto* tax = new CSalesTax;
  tax->SetTaxCode(CString(code));
  tax->SetName(code);
  tax->SetTaxRate(rate);
  tax->SetBasedMode(kTaxOnNet);
  return tax;
}

CSalesTaxGroupPtrs* Refs(std::initializer_list<const char*> codes) {
  auto* group = new CSalesTaxGroupPtrs;
  for (const char* code : codes) group->Append(new CSalesTaxPtr(code));
  return group;
}

// What a product is made of in these tests.
struct Spec {
  const char* code;
  const char* name;
  double cost;
  double margin;  // an own margin for the retail type; 0: none
  const char* account;
  const char* taxes;  // own taxes, comma-separated; empty: the list's
  const char* group;  // by name; empty: the first group
  const char* spec;
  double stock;
  double reorder;
  const char* supplierCode;
  const char* purchase;
  const char* unit;
  long icon;
  long import;
};

// One stock adjustment as the table's answerer saw and gave it.
struct AskedAdjust {
  std::string code, name;
  // The answer as it was proposed, copied before the asker writes its own into it. The tests use
  // it to see what each dialog would have started from.
  StockAdjustAnswer shown;
};
std::vector<AskedAdjust> gAsked;
std::vector<StockAdjustAnswer> gAnswers;  // answered in turn; none left: Cancel

// Stands in for the stock dialog. It notes the proposal first, then gives the next queued answer;
// with none left it returns false, which the table takes as Cancel, and leaves the proposal
// untouched.
bool RecordingAsker(CPriceObject* product, StockAdjustAnswer* answer) {
  gAsked.push_back({StdString(product->GetProdCode()), StdString(product->GetName()), *answer});
  if (gAnswers.empty()) return false;
  *answer = gAnswers.front();
  gAnswers.erase(gAnswers.begin());
  return true;
}

// Runs the table on a real price list saved in a temporary folder, with two taxes, two price types
// and three groups. Tests add products with Add() and call MakeTable() to get the window.
class PriceListPaneTest : public StandardDialogsTest {
 protected:
  void SetUp() override {
    StandardDialogsTest::SetUp();
    for (const char* file : {"/resources/producttable.json", "/resources/prodgroups.json", "/resources/alerts.json",
                             "/resources/privileges.json", "/resources/listtables.json", "/resources/dialogs.json",
                             "/resources/controls.json", "/resources/pricelistwindow.json",
                             "/resources/editbuttons.json"})
      ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + file), plat::noErr);
    locale = keelixtest::PlainLocale();
    RegisterProductRecords();
    CMultiUserDoc::SetLocalUserNumber(kUser);
    keelixtest::StartKeelix(keelix, props);
    savedPrefs = gUserPrefs;
    // The global points at a member of the fixture from here on, so TearDown has to put the saved
    // pointer back before the fixture goes.
    gUserPrefs = &prefs;
    prefs.SetUserLevel(2);
    CPricePrefs* prices = OfficePricePrefs();
    ASSERT_NE(prices, nullptr);
    prices->GetTaxes()->DisposeItems();
    prices->GetTaxes()->Append(Tax("N", 0.2));
    prices->GetTaxes()->Append(Tax("S", 0.1));
    prices->GetPriceTypes()->DisposeItems();
    // The type popup follows this order: item 1 is Retail and item 2 is Trade.
    prices->GetPriceTypes()->Append(new CPriceType("Retail", kRetail));
    prices->GetPriceTypes()->Append(new CPriceType("Trade", kTrade));
    auto* euro = new CExchangeRate(CLocale::Current());
    euro->SetCode("EUR");
    // Two euros make one unit of local money, so a cost of 80 EUR is 40 in local money.
    euro->SetRate(2.0);
    prices->GetCurrencies()->Append(euro);

    std::string pattern = (std::filesystem::temp_directory_path() / "vq-prodtable-XXXXXX").string();
    // mkdtemp() writes the unique name into the string it is given, so `pattern` holds the real
    // folder afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    list = std::make_unique<CPriceList>();
    // Retail has no currency code and is priced in local money, while Trade is priced in EUR.
    // Margins and accounts differ too, so a value taken from the wrong setting shows.
    AddListSetting(kRetail, 0.2, "4000", {"N"}, "");
    AddListSetting(kTrade, 0.5, "4100", {"N"}, "EUR");
    list->SetDefaultPriceID(kRetail);
    list->SetCurrentPriceID(kRetail);
    plat::FSSpec spec{};
    plat::PathToFSSpec(folder / "Prices", &spec);
    // The list gets its file now, because the groups saved below and the file reference carried by
    // copied products both need one.
    ASSERT_TRUE(list->DoSaveAs(&spec));
    // The unnamed group comes first and serves products without a known group. "beta" is added
    // before "Alpha" so that list order and alphabetical order differ.
    for (const char* name : {"", "beta", "Alpha"}) ASSERT_EQ(list->AddSaveObject(new CProdGroup(CString(name))), kSaveOK);
    CPriceListPane::SetStockAdjustAsker(RecordingAsker);
    gAsked.clear();
    gAnswers.clear();
  }
  void TearDown() override {
    // The asker is shared by all tables, so it is reset for the tests that follow.
    CPriceListPane::SetStockAdjustAsker(nullptr);
    // The window takes the table with it. This comes before the list is closed, since the table
    // shows the list's products.
    if (window) window->Close();
    window = nullptr;
    table = nullptr;
    // The products were never saved: the list closes without asking.
    list->GetProdList()->DisposeItems();
    list->SetChanged(false);
    // A list that closes deletes itself, so the unique_ptr gives it up first. Only when Close()
    // refuses is it still there to be deleted here.
    if (CPriceList* doc = list.release(); doc && !doc->Close(true)) delete doc;
    gUserPrefs = savedPrefs;
    keelixtest::DropKeelix(keelix, props, locale);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    StandardDialogsTest::TearDown();
  }

  void AddListSetting(long id, double margin, const char* account, std::initializer_list<const char*> taxes,
                      const char* currency) {
    auto* setting = new CPrListTypeSetting;
    setting->SetElementID(id);
    setting->SetMargin(margin);
    setting->SetAccountCode(account);
    setting->SetCurrencyCode(currency);
    // A new setting may bring taxes of its own; they are thrown out so that the setting holds
    // exactly the codes given.
    setting->GetTaxes()->DisposeItems();
    for (const char* code : taxes) setting->GetTaxes()->Append(new CSalesTaxPtr(code));
    list->GetPriceTypeSettings()->Append(setting);
    // The defaults for new products get an object of their own, copied from the setting, so that
    // the two lists share nothing.
    list->GetDefProdSettings()->Append(new CProdTypeSetting(*setting));
  }
  void SetRights(long id, unsigned char rights) {
    // Administrator mode is switched on just long enough to set the rights and then off again, so
    // the test goes on as an ordinary user whose rights count.
    props->Privileges()->SetAdministrator(true);
    ASSERT_TRUE(props->Privileges()->SetUserPrivs(id, rights, props->Privileges()->GetUsers()->GetLocalUser()));
    props->Privileges()->SetAdministrator(false);
  }
  long GroupID(const char* name) {
    // 0 means no group, and an unknown name gives 0 as well. The table counts such products under
    // the first, unnamed group.
    if (!*name) return 0;
    CObjectList* groups = list->GetProdGroupList();
    for (long i = 1; i <= groups->GetNumItems(); ++i) {
      auto* group = static_cast<CProdGroup*>(groups->NthItem(i));
      if (std::string(group->GetName()) == name) return group->GetDBElementID();
    }
    return 0;
  }

  // Makes a product from its Spec and puts it into the list. Texts and numbers are set first, an
  // own retail setting only where the Spec asks for one, and the returned pointer stays the
  // list's.
  CPriceObject* Add(const Spec& s) {
    auto* product = new CPriceObject;
    product->SetProdCode(s.code);
    product->SetName(s.name);
    product->SetCost(s.cost);
    product->SetGroupID(GroupID(s.group));
    product->SetSpec(CString(s.spec));
    product->SetReorderStockLevel(s.reorder);
    product->SetSupplierProdCode(CString(s.supplierCode));
    product->SetPurchaseDescription(CString(s.purchase));
    product->SetUnit(CString(s.unit));
    product->SetIconID(s.icon);
    product->SetImpSeq(s.import);
    product->SetPriceList(list.get());
    // Without an own margin, account or tax the product gets no setting and follows the list's.
    // Tests that compare own with followed prices rest on this.
    if (s.margin != 0 || *s.account || *s.taxes) {
      // The own setting starts as a copy of the list's retail setting, so what the Spec leaves
      // empty keeps the list's value: kWidget gives no account and so shows "4000".
      auto* own = new CProdTypeSetting(*static_cast<CPrListTypeSetting*>(
          list->GetPriceTypeSettings()->FindObjectByID(kRetail)));
      if (s.margin != 0) {
        // The margin counts only in this mode; setting the number alone would leave the product on
        // the price it follows.
        own->SetRetailMode(kRetailOwnMargin);
        own->SetMargin(s.margin);
      }
      if (*s.account) own->SetAccountCode(s.account);
      if (*s.taxes) {
        auto* taxes = new CSalesTaxGroupPtrs;
        std::string all = s.taxes;
        // Cuts the text at its commas. For "N,S" the first pass finds the comma at 1, takes "N"
        // and goes on at 2; the second finds none, takes "S" and ends the loop.
        for (std::size_t at = 0; at < all.size();) {
          const std::size_t comma = all.find(',', at);
          taxes->Append(new CSalesTaxPtr(all.substr(at, comma - at).c_str()));
          at = comma == std::string::npos ? all.size() : comma + 1;
        }
        own->SetTaxes(taxes);
      }
      product->GetProdTypeSettings()->Append(own);
    }
    if (s.stock != 0) product->AddStockAdjustment(3, CString(""), s.stock, 0, 1);
    // Appending comes last, because a table that is already open hears of it at once and must find
    // the product complete.
    list->GetProdList()->Append(product);
    return product;
  }

  void MakeTable() {
    window = Window("products", Rect{60, 20, 460, 720});
    Clean(window);
    auto* panel = new CPane(window, window, 700, 400, 0, 0, sizELASTIC, sizELASTIC);
    panel->SetWantsClicks(true);
    // The scroll pane starts 60 below the top and leaves a bar there for the popups and the edit
    // buttons.
    auto* scroll = new CScrollPane(panel, window, 700, 340, 0, 60, sizELASTIC, sizELASTIC, true, true, true);
    table = new CPriceListPane(panel, scroll, list.get());
    // Three columns: code, then whatever a test asks for.
    const PopTableColDef defs[3] = {{kPTFieldCode, 100}, {kPTFieldName, 150}, {kPTFieldRetail, 120}};
    table->DefineColumns(3, defs);
    window->Update();
  }
  // Reads the table's display list, which is filtered and sorted, and not the price list's own
  // products.
  std::vector<std::string> ShownCodes() {
    std::vector<std::string> codes;
    CObjectList* shown = table->GetDisplayList();
    for (long i = 1; i <= shown->GetNumItems(); ++i)
      codes.push_back(StdString(static_cast<CPriceObject*>(shown->NthItem(i))->GetProdCode()));
    return codes;
  }
  void ChooseGroupItem(short item) { table->GetGroupPop()->GetMenu()->SelectItem(item, kPMCheck); }
  short GroupItem() { return table->GetGroupPop()->GetMenu()->GetHighlightSelection(); }
  static std::string Money(const CNumberFormat* format, double value) {
    std::string text;
    format->Double2String(value, &text);
    return text;
  }
  std::string Hidden() { return ListText(kHiddenValueList, kHiddenValueIndex); }

  std::unique_ptr<CLocale> locale;
  std::unique_ptr<CKeelixApp> keelix;
  std::unique_ptr<CPropsDoc> props;
  CUserPrefs prefs;
  CUserPrefs* savedPrefs = nullptr;
  std::filesystem::path folder;
  std::unique_ptr<CPriceList> list;
  CWindow* window = nullptr;
  CPriceListPane* table = nullptr;
};

// Has a value in nearly every field, with line breaks in the two long texts and both taxes, so
// that a hidden field can be told from an empty one.
const Spec kWidget{"W-1", "Widget", 80.0, 0.6, "", "N,S", "beta", "Steel\rblue", 5, 1234, "SUP-9", "Bulk\rbox",
                   "box", 0, 7};

// ---- What each column shows

TEST_F(PriceListPaneTest, EachFieldShowsItsValueOrTheHiddenTextByLevelSwitchAndRight) {
  CPriceObject* widget = Add(kWidget);
  // The foreign cost column now shows euros while the cost column shows local money, so mixing the
  // two up cannot go unseen.
  list->SetCostCurrencyCode(CString("EUR"));
  MakeTable();
  CNumberFormat* price = CLocale::Current()->GetPriceCurrencyFormat();
  CNumberFormat* plain = CLocale::Current()->GetCurrencyFormat();
  CExchangeRate* euro = list->GetCostCurrency();
  ASSERT_NE(euro, nullptr);
  std::string margin, reorder;
  CLocale::Current()->Dec2PcntStr(0.6, &margin, true);
  CLocale::Current()->Double2String(1234, &reorder, true);
  // The index is the field's number, so entry 0 is only a filler. A line break inside a text is
  // drawn as the sign \xC2\xAC to keep the cell on one line.
  const std::string full[kPTFieldCount + 1] = {
      "",
      "W-1",
      "Widget",
      Money(euro, 80.0),  // the foreign cost in the list's cost currency
      Money(price, widget->GetRetail(0)),
      margin,
      "",  // no supplier
      "beta",
      "Steel\xC2\xAC" "blue",
      "4000",
      StdString(widget->GetStockLevelDrawText()),
      reorder,
      "SUP-9",
      "Bulk\xC2\xAC" "box",
      "box",
      "N,S",
      Money(plain, widget->GetGSTValue(0)),
      Money(plain, widget->GetAfterGSTValue(0)),
      Money(price, 40.0),  // the cost in local money: 80 EUR at 2.0
      Money(price, widget->GetLocalRetail(0)),
      "",
      "7",
  };
  // The stock text is taken from the product itself, so it is checked once against the plain 5
  // before it serves as an expected value.
  EXPECT_EQ(full[10], "5");
  struct Case {
    const char* what;
    short level;
    unsigned long switches;
    unsigned char costRights;
    std::vector<long> hidden;
  };
  // Field numbers whose text must be hidden. The missing right hides 3, 5 and 18 even at level 2.
  // Level 1 hides those and four more; the code switch brings back 1 and the supplier switch 6, 12
  // and 13.
  const Case cases[] = {
      {"level 2", 2, 0, kAllRights, {}},
      {"level 2 without the right to see costs", 2, 0, 0, {3, 5, 18}},
      {"level 1", 1, 0, kAllRights, {1, 3, 5, 6, 12, 13, 18}},
      {"level 1 with codes", 1, kCodeSwitch, kAllRights, {3, 5, 6, 12, 13, 18}},
      {"level 1 with suppliers", 1, kSupplierSwitch, kAllRights, {1, 3, 5, 18}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prefs.SetUserLevel(c.level);
    // Both switches are set or cleared in every case, so that none carries over from the case
    // before.
    prefs.SetPrefAttr(1, kCodeSwitch, (c.switches & kCodeSwitch) != 0);
    prefs.SetPrefAttr(1, kSupplierSwitch, (c.switches & kSupplierSwitch) != 0);
    SetRights(kPriceMarginsFunction, c.costRights);
    for (long field = 1; field <= kPTFieldCount; ++field) {
      SCOPED_TRACE("field " + std::to_string(field));
      const bool hidden = std::find(c.hidden.begin(), c.hidden.end(), field) != c.hidden.end();
      // All fields are checked in every case, also those that must stay visible, so hiding too
      // much fails just as hiding too little does.
      EXPECT_EQ(StdString(table->FieldText(widget, field)), hidden ? Hidden() : full[field]);
    }
    // Costs and margins go to the right only at the full level.
    EXPECT_EQ(CPriceListPane::FieldRightAligned(kPTFieldCost), c.level == 2);
    EXPECT_TRUE(CPriceListPane::FieldRightAligned(kPTFieldRetail));
    EXPECT_FALSE(CPriceListPane::FieldRightAligned(kPTFieldName));
  }
}

TEST_F(PriceListPaneTest, RetailAndTaxFollowTheCurrencyOfTheChosenPriceType) {
  CPriceObject* widget = Add(kWidget);
  MakeTable();
  // Retail is priced in local money; Trade in EUR, its list setting's currency.
  const std::string retail = StdString(table->FieldText(widget, kPTFieldRetail));
  EXPECT_EQ(retail, Money(CLocale::Current()->GetPriceCurrencyFormat(), widget->GetRetail(0)));

  // The popup lists both office types; item 2 prices by the second setting.
  CBroadcastPop* types = table->GetTypePop();
  ASSERT_NE(types, nullptr);
  ASSERT_EQ(types->GetMenu()->GetNumItems(), 2);
  // Choosing the item changes the current type of the price list itself and not only the table's
  // view.
  types->GetMenu()->SelectItem(2, kPMCheck);
  EXPECT_EQ(list->GetCurrentPriceID(), kTrade);
  // The argument 0 stands for the list's current price type, which is now Trade, so the euro is
  // expected here.
  CExchangeRate* euro = widget->GetCurrency(0);
  ASSERT_NE(euro, nullptr);
  EXPECT_EQ(StdString(euro->GetCode()), "EUR");
  EXPECT_EQ(StdString(table->FieldText(widget, kPTFieldRetail)), Money(euro, widget->GetRetail(0)));
  EXPECT_EQ(StdString(table->FieldText(widget, kPTFieldTaxAmount)), Money(euro, widget->GetGSTValue(0)));
  EXPECT_NE(StdString(table->FieldText(widget, kPTFieldRetail)), retail);

  // An item past the office's types never changes the price type: the
  // popup is filled again with the current one.
  plat::AppendMenuItemText(types->GetMenu()->GetMacMenu(), "Stale");
  types->GetMenu()->MenuItemsChanged();
  types->GetMenu()->SelectItem(3, kPMCheck);
  EXPECT_EQ(list->GetCurrentPriceID(), kTrade);
  // The extra item is gone again and item 2 is highlighted, so the popup agrees with the list once
  // more.
  EXPECT_EQ(types->GetMenu()->GetNumItems(), 2);
  EXPECT_EQ(types->GetMenu()->GetHighlightSelection(), 2);
}

TEST_F(PriceListPaneTest, TheColumnMenuOffersOnlyTheFieldsTheUserMaySee) {
  MakeTable();
  // Item n of this menu stands for field n, which is why the loop below can use one number for
  // both.
  plat::MenuRef menu = gBartender->FindMacMenu(short(kPriceTableHeaderMenu));
  ASSERT_NE(menu, nullptr);
  struct Case {
    const char* what;
    short level;
    unsigned long switches;
    unsigned char costRights;
    std::vector<long> disabled;
  };
  // These sets are not the same as those for hidden texts: at level 1 the stock field, 10, is not
  // offered although its text shows, while 12 and 13 stay on offer.
  const Case cases[] = {
      {"level 2", 2, 0, kAllRights, {}},
      {"level 2 without the right to see costs", 2, 0, 0, {3, 5, 18}},
      {"level 1", 1, 0, kAllRights, {1, 3, 5, 6, 10, 18}},
      {"level 1 with both switches", 1, kCodeSwitch | kSupplierSwitch, kAllRights, {3, 5, 10, 18}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prefs.SetUserLevel(c.level);
    prefs.SetPrefAttr(1, kCodeSwitch, (c.switches & kCodeSwitch) != 0);
    prefs.SetPrefAttr(1, kSupplierSwitch, (c.switches & kSupplierSwitch) != 0);
    SetRights(kPriceMarginsFunction, c.costRights);
    // A change of the user level is told to every table.
    prefs.BroadcastChange(2009, nullptr);
    for (short field = 1; field <= kPTFieldCount; ++field) {
      const bool disabled = std::find(c.disabled.begin(), c.disabled.end(), field) != c.disabled.end();
      // Checked for each field in both directions, so an item that was disabled in one case must
      // come back in the next.
      EXPECT_EQ(plat::IsMenuItemEnabled(menu, field), !disabled) << "field " << field;
    }
  }
}

TEST_F(PriceListPaneTest, GetInfoOfANeverSavedProductSavesTheListFirstOrGivesUp) {
  // The product is only in memory so far. Its resource ID is 0 until the list is saved, and that
  // is what the checks below go by.
  CPriceObject* fresh = Add({"N", "New one", 1, 0, "", "", "", "", 0, 0, "", "", "", 0, 0});
  MakeTable();
  // Cancel: nothing is saved.
  user.steps.push_back([this](CWindow* w) {
    user.seen.push_back(w ? Text(w, 3) + Text(w, 4) : "");
    PostEscape();
  });
  EXPECT_FALSE(table->DoObjectGetInfo(fresh));
  EXPECT_TRUE(user.steps.empty());
  EXPECT_EQ(fresh->GetResID(), 0);
  ASSERT_EQ(user.seen.size(), 1u);
  EXPECT_NE(user.seen[0].find("New one"), std::string::npos);
  // Save: the list is saved and the product has its record.
  user.steps.push_back([](CWindow*) { PostReturn(); });
  // The result is not looked at here. What counts is that Return answered the question and that
  // the product has an ID afterwards.
  table->DoObjectGetInfo(fresh);
  EXPECT_TRUE(user.steps.empty());
  EXPECT_NE(fresh->GetResID(), 0);
}

// ---- Sorting

TEST_F(PriceListPaneTest, EveryColumnSortsSmallerFirstAscendingAndKeepsEqualRowsInListOrder) {
  // Three products whose values differ in every field, and a fourth equal
  // to the first in each field where a tie is wanted.
  Add({"b", "beta", 20, 0.3, "20", "S", "beta", "b", 5, 2, "b", "b", "box", 3, 2});
  Add({"A", "Alpha", 10, 0.1, "10", "N", "", "a", 3, 1, "A", "A", "Box", 1, 1});
  Add({"c", "gamma", 30, 0.2, "30", "N,S", "Alpha", "C", 7, 3, "c", "c", "each", 2, 3});
  MakeTable();
  struct Case {
    long field;
    std::vector<std::string> ascending, descending;
  };
  const std::vector<std::string> abc{"A", "b", "c"}, cba{"c", "b", "A"};
  // Margins of 0.3, 0.1 and 0.2 for b, A and c give A, c, b. For the unit, "box" and "Box" are
  // equal, so b stays ahead of A in both directions: descending is not simply the ascending list
  // turned round.
  const Case cases[] = {
      {kPTFieldCode, abc, cba},
      {kPTFieldName, abc, cba},
      {kPTFieldForeignCost, abc, cba},
      {kPTFieldRetail, abc, cba},
      {kPTFieldMargin, {"A", "c", "b"}, {"b", "c", "A"}},
      {kPTFieldGroup, {"A", "c", "b"}, {"b", "c", "A"}},  // by position: none, Alpha, beta
      {kPTFieldSpec, abc, cba},
      {kPTFieldAccount, abc, cba},
      {kPTFieldStock, abc, cba},
      {kPTFieldReorder, abc, cba},
      {kPTFieldSupplierCode, abc, cba},
      {kPTFieldPurchaseDesc, abc, cba},
      {kPTFieldUnit, {"b", "A", "c"}, {"c", "b", "A"}},  // box and Box are equal
      {kPTFieldTaxCodes, {"A", "c", "b"}, {"b", "c", "A"}},
      {kPTFieldTaxAmount, abc, cba},
      {kPTFieldWithTax, abc, cba},
      {kPTFieldCost, abc, cba},
      {kPTFieldLocalRetail, abc, cba},
      {kPTFieldIcon, {"A", "c", "b"}, {"b", "c", "A"}},
      {kPTFieldImportPos, abc, cba},
      // Without a value every row is equal: the list's order stays.
      {kPTFieldSupplier, {"b", "A", "c"}, {"b", "A", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("field " + std::to_string(c.field));
    // One column is given each field in turn, so the whole set can be sorted through column 2
    // without building a new table.
    table->SetColIndex(2, c.field);
    // From the list's order each time, so ties show the list's order.
    table->BuildDisplayList();
    table->SortListByCol(2, true);
    EXPECT_EQ(ShownCodes(), c.ascending);
    table->BuildDisplayList();
    table->SortListByCol(2, false);
    EXPECT_EQ(ShownCodes(), c.descending);
  }
}

TEST_F(PriceListPaneTest, EveryColumnSortsTwoThousandProductsAsTheRowByRowComparisonOrdersThem) {
  // Values drawn from small pools, so that every field has many ties,
  // empty texts, accents and case differences, zero and negative stock and
  // stock that shows the date of an uncounted delivery.
  const char* const names[] = {"", "apple", "Apple", "élan", "Elan", "elan", "Ölfass", "zeta", "Zeta 2", "zeta 10"};
  const char* const words[] = {"", "b", "B", "a", "é", "box", "Box", "each"};
  const char* const groups[] = {"", "beta", "Alpha"};
  const char* const taxes[] = {"", "N", "S", "N,S"};
  // A fixed start value and plain 32-bit arithmetic give the same products in every run. The low
  // bits of such a generator repeat quickly, so they are shifted out before the remainder is
  // taken.
  std::uint32_t state = 95;
  const auto next = [&state](std::uint32_t bound) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % bound;
  };
  for (int i = 0; i < 2000; ++i) {
    // 2000 products share at most 700 codes, so even the code column is bound to have ties.
    const std::string code = "P" + std::to_string(next(700));
    // The values stand in a braced list, which is evaluated from left to right, so the draws fall
    // to the same fields with every compiler.
    CPriceObject* product =
        Add({code.c_str(), names[next(10)], double(next(5)) * 2.5, next(3) ? 0 : 0.1 * double(next(4)),
             words[next(8)], taxes[next(4)], groups[next(3)], words[next(8)], 0, double(next(4)), words[next(8)],
             words[next(8)], words[next(8)], long(next(3)), long(next(5))});
    // Two of the five draws reach the default case. Together the cases give no stock event,
    // counted stock of 0 to 15 in steps of 5, stock of 0 to -2, and an uncounted 4 dated on one of
    // three successive days.
    switch (next(5)) {
      case 0: break;  // no stock at all
      case 1: product->AddStockAdjustment(3, CString(""), double(next(4)) * 5, 0, 1); break;
      case 2: product->AddStockAdjustment(3, CString(""), -double(next(3)), 0, 1); break;
      default: product->AddStockAdjustment(3, CString(""), 4, 3'900'000'000LL + next(3) * 86'400LL, 0); break;
    }
  }
  MakeTable();
  for (long field = 1; field <= kPTFieldCount; ++field) {
    for (const bool ascending : {true, false}) {
      SCOPED_TRACE("field " + std::to_string(field) + (ascending ? " ascending" : " descending"));
      table->SetColIndex(2, field);
      table->BuildDisplayList();
      CObjectList* shown = table->GetDisplayList();
      std::vector<CDBObject*> expected;
      // The order is copied before the table sorts, so both sorts start from the same rows and a
      // tie has one right answer.
      for (long i = 1; i <= shown->GetNumItems(); ++i) expected.push_back(shown->NthItem(i));
      PriceTableSortKey key{field, list.get()};
      // The reference result: a stable sort that asks the comparison function for each pair. The
      // table may sort in another way but must come to the same order.
      std::stable_sort(expected.begin(), expected.end(), [&](CDBObject* a, CDBObject* b) {
        const int order = CPriceListPane_CompareObjects(a, b, &key);
        // Descending turns the test round instead of reversing the result. Equal rows give false
        // both ways and so keep the list's order.
        return ascending ? order < 0 : order > 0;
      });
      table->SortListByCol(2, ascending);
      ASSERT_EQ(shown->GetNumItems(), long(expected.size()));
      // Rows in the wrong place are counted and checked once, so a broken sort gives one message
      // for the column and not up to 2000.
      long differ = 0;
      for (long i = 1; i <= shown->GetNumItems(); ++i)
        if (shown->NthItem(i) != expected[std::size_t(i - 1)]) ++differ;
      EXPECT_EQ(differ, 0);
    }
  }
}

// Texts that agree in their first sixteen characters and more are told
// apart by the rest: case, accents, a text that begins another, equal ones.
TEST_F(PriceListPaneTest, LongTextsThatBeginAlikeSortAsTheRowByRowComparisonOrdersThem) {
  const char* const texts[] = {"Stainless steel hinge 40mm", "stainless steel hinge 4mm", "Stainless steel hinge",
                               "STAINLESS STEEL HINGE 40MM", "Stainless steel hinge, brass", "Stainless steel hingé",
                               "Stainless steel hinge 40mm", "Stainless", "Stainless steel hingf",
                               "Stainless steel hinge 40mm black"};
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    // Since 3 and 10 have no common factor, i * 3 modulo 10 meets each text exactly once: 0, 3, 6,
    // 9, 2 and so on. The codes thus hold the same texts in another order, with a different ending
    // on every second one.
    const std::string code = std::string(texts[(i * 3) % std::size(texts)]) + " #" + std::to_string(i % 2);
    Add({code.c_str(), texts[i], 1, 0, "", "", "", "", 0, 0, "", "", "", 0, 0});
  }
  MakeTable();
  for (const long field : {kPTFieldName, kPTFieldCode}) {
    for (const bool ascending : {true, false}) {
      SCOPED_TRACE("field " + std::to_string(field) + (ascending ? " ascending" : " descending"));
      table->SetColIndex(2, field);
      table->BuildDisplayList();
      CObjectList* shown = table->GetDisplayList();
      // The expected order is again built from the rows as they stand before the table sorts them.
      std::vector<CDBObject*> expected;
      for (long i = 1; i <= shown->GetNumItems(); ++i) expected.push_back(shown->NthItem(i));
      PriceTableSortKey key{field, list.get()};
      std::stable_sort(expected.begin(), expected.end(), [&](CDBObject* a, CDBObject* b) {
        const int order = CPriceListPane_CompareObjects(a, b, &key);
        return ascending ? order < 0 : order > 0;
      });
      table->SortListByCol(2, ascending);
      ASSERT_EQ(shown->GetNumItems(), long(expected.size()));
      for (long i = 1; i <= shown->GetNumItems(); ++i)
        EXPECT_EQ(shown->NthItem(i), expected[std::size_t(i - 1)]) << "row " << i;
    }
  }
}

TEST_F(PriceListPaneTest, AChangedRowMovesToItsSortedPlace) {
  Add({"a", "Apple", 1, 0, "", "", "", "", 0, 0, "", "", "", 0, 0});
  CPriceObject* moving = Add({"b", "Banana", 1, 0, "", "", "", "", 0, 0, "", "", "", 0, 0});
  Add({"c", "Cherry", 1, 0, "", "", "", "", 0, 0, "", "", "", 0, 0});
  MakeTable();
  // Column 1 is the name, as columns count from 0. The table keeps this sort, and that is what
  // makes the changed row move below.
  table->SetSortColumn(1, true);  // by name
  EXPECT_EQ(ShownCodes(), (std::vector<std::string>{"a", "b", "c"}));
  moving->SetName("Zucchini");
  // Offset() counts from 0 and the array's messages from 1.
  long at = table->GetDisplayList()->Offset(moving) + 1;
  // Setting the name tells nobody. This message is what makes the table compare the row again and
  // move it behind Cherry.
  table->GetDisplayList()->GetList()->BroadcastChange(kArrChanged, &at);
  EXPECT_EQ(ShownCodes(), (std::vector<std::string>{"a", "c", "b"}));
  EXPECT_EQ(StdString(table->GetRowsColText(2, 1)), "Zucchini");
}

// ---- The group filter

TEST_F(PriceListPaneTest, TheGroupPopupFiltersByTheProductsEffectiveGroup) {
  Add({"none", "", 1, 0, "", "", "", "", 0, 0, "", "", "", 0, 0});
  CPriceObject* lost = Add({"lost", "", 1, 0, "", "", "", "", 0, 0, "", "", "", 0, 0});
  lost->SetGroupID(9999);  // a group that was deleted
  Add({"al", "", 1, 0, "", "", "Alpha", "", 0, 0, "", "", "", 0, 0});
  Add({"be", "", 1, 0, "", "", "beta", "", 0, 0, "", "", "", 0, 0});
  CPriceObject* gone = Add({"gone", "", 1, 0, "", "", "", "", 0, 0, "", "", "", 0, 0});
  // A product marked as deleted is still in the list but must not show under any filter, not even
  // under all groups.
  gone->SetResState(kResStateDeleted, true);
  MakeTable();
  CPopupMenu* groups = table->GetGroupPop()->GetMenu();
  ASSERT_EQ(groups->GetNumItems(), 5);  // all, a line, three groups
  EXPECT_EQ(groups->GetItemString(3), ListText(kProdGroupNamesList, kUnnamedGroupItem));
  // The popup sorts the named groups, so Alpha comes before beta although it was added later. The
  // unnamed group stays ahead of both.
  EXPECT_EQ(groups->GetItemString(4), "Alpha");
  EXPECT_EQ(groups->GetItemString(5), "beta");
  // Item 2 is the dividing line and cannot be chosen, so it has no case.
  struct Case {
    short item;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {1, {"none", "lost", "al", "be"}},
      {3, {"none", "lost"}},  // an unknown group counts as the first
      {4, {"al"}},
      {5, {"be"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    ChooseGroupItem(c.item);
    EXPECT_EQ(ShownCodes(), c.shown);
  }
  ChooseGroupItem(3);
  // The table's row count has to follow the display list each time the filter changes, or empty
  // rows would be drawn or products cut off.
  EXPECT_EQ(table->GetRowCount(), 2);
  ChooseGroupItem(1);
  EXPECT_EQ(table->GetRowCount(), 4);
  window->Update();
  const auto png = std::filesystem::path(::testing::TempDir()) / "vq-product-table.png";
  EXPECT_EQ(plat::SaveScreenPNG(png, Bounds(window, plat::kWindowStructureRgn)), plat::noErr);
  // A product moved to another group leaves the filtered table at once and
  // joins the one it now belongs to; the product itself is matched, not its
  // code, which another product shares.
  ChooseGroupItem(5);
  CPriceObject* twin = Add({"al", "", 1, 0, "", "", "beta", "", 0, 0, "", "", "", 0, 0});
  table->BuildDisplayList();
  EXPECT_EQ(ShownCodes(), (std::vector<std::string>{"be", "al"}));
  CObjectList* products = list->GetProdList();
  twin->SetGroupID(GroupID("Alpha"));
  long at = products->Offset(twin) + 1;
  // The message comes from the list of all products and not from the display list. The table has
  // to work out for itself that the product no longer fits the filter.
  products->GetList()->BroadcastChange(kArrChanged, &at);
  EXPECT_EQ(ShownCodes(), (std::vector<std::string>{"be"}));
  ChooseGroupItem(4);
  // The choice of a group builds the display list anew, and both products with the code "al" are
  // found under Alpha.
  EXPECT_EQ(ShownCodes(), (std::vector<std::string>{"al", "al"}));
  EXPECT_EQ(table->GetRowCount(), 2);
  twin->SetGroupID(GroupID("beta"));
  products->GetList()->BroadcastChange(kArrChanged, &at);
  ASSERT_EQ(table->GetDisplayList()->GetNumItems(), 1);
  // Both had the same code, so only the pointer can tell that the right one was dropped.
  EXPECT_NE(table->GetDisplayList()->NthItem(1), twin);
}

TEST_F(PriceListPaneTest, TheGroupKeysStepOverTheLineAndStopAtEitherEnd) {
  MakeTable();
  struct Case {
    long command;
    short from, to;
  };
  // Item 2 is the line: going down from 1 lands on 3 and going up from 3 lands on 1. At 5 and at 1
  // the selection stays where it is.
  const Case cases[] = {
      {kCmdGroupPopDown, 1, 3}, {kCmdGroupPopDown, 3, 4}, {kCmdGroupPopDown, 5, 5},
      {kCmdGroupPopUp, 3, 1},   {kCmdGroupPopUp, 1, 1},   {kCmdGroupPopUp, 5, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.command) + " from " + std::to_string(c.from));
    ChooseGroupItem(c.from);
    table->DoCommand(c.command);
    EXPECT_EQ(GroupItem(), c.to);
  }
}

// ---- Commands on the selected products

TEST_F(PriceListPaneTest, StockAdjustmentAsksForEachProductStartingFromTheLastAnswer) {
  CPriceObject* first = Add({"P1", "First", 1, 0, "", "", "", "", 0, 0, "", "", "", 0, 0});
  CPriceObject* second = Add({"P2", "Second", 1, 0, "", "", "", "", 0, 0, "", "", "", 0, 0});
  Add({"P3", "Third", 1, 0, "", "", "", "", 0, 0, "", "", "", 0, 0});
  MakeTable();
  // The first call replaces the selection; the two that follow pass true to extend it, so all
  // three products are chosen.
  table->SelectCell(TableCell{0, 0}, false, false);
  table->SelectCell(TableCell{1, 0}, true, false);
  table->SelectCell(TableCell{2, 0}, true, false);
  StockAdjustAnswer one{4.0, CString("delivery 1"), 1000000, false};
  StockAdjustAnswer two{2.5, CString("delivery 2"), 2000000, true};
  // Two answers for three products: the asker returns false when the queue is empty, which is the
  // Cancel.
  gAnswers = {one, two};  // the third product is cancelled
  table->DoCommand(kCmdStockAdjust);
  // The third product was still asked about, so the cancelled one counts here although nothing is
  // booked for it.
  ASSERT_EQ(gAsked.size(), 3u);
  EXPECT_EQ(gAsked[0].code, "P1");
  EXPECT_EQ(gAsked[0].name, "First");
  // These are the proposals for the first product: quantity 1, no reference, counted, and a date
  // already filled in.
  EXPECT_EQ(gAsked[0].shown.quantity, 1.0);
  EXPECT_TRUE(StdString(gAsked[0].shown.reference).empty());
  EXPECT_TRUE(gAsked[0].shown.counted);
  EXPECT_NE(gAsked[0].shown.date, 0);
  // The second dialog starts from the first's answers.
  EXPECT_EQ(gAsked[1].code, "P2");
  EXPECT_EQ(gAsked[1].shown.quantity, 4.0);
  EXPECT_EQ(StdString(gAsked[1].shown.reference), "delivery 1");
  EXPECT_EQ(gAsked[1].shown.date, 1000000);
  // The first answer said not counted, against the proposal of true, so this value can only come
  // from that answer.
  EXPECT_FALSE(gAsked[1].shown.counted);
  ASSERT_EQ(first->GetStockEvents()->GetNumItems(), 1);
  auto* event = static_cast<CStockEvent*>(first->GetStockEvents()->NthItem(1));
  EXPECT_EQ(event->GetKind(), 3);
  EXPECT_EQ(event->GetQuantity(), 4.0);
  EXPECT_EQ(StdString(event->GetReference()), "delivery 1");
  EXPECT_FALSE(event->IsCounted());
  ASSERT_EQ(second->GetStockEvents()->GetNumItems(), 1);
  EXPECT_EQ(static_cast<CStockEvent*>(second->GetStockEvents()->NthItem(1))->GetQuantity(), 2.5);
  // Cancel leaves the third product alone, while the adjustments already given for the first two
  // stay booked.
  EXPECT_EQ(static_cast<CPriceObject*>(list->GetProdList()->NthItem(3))->GetStockLevel(), 0.0);

  // Without the stock right nothing is asked and the command fails.
  gAsked.clear();
  SetRights(4005, 1);
  // The refusal's alert is modal and has to be answered, or the command would never come back.
  user.steps.push_back([](CWindow*) { PostReturn(); });  // the refusal's alert
  short failure = 0;
  try {
    table->DoCommand(kCmdStockAdjust);
  } catch (const CException& e) {
    failure = e.Code();
  }
  EXPECT_EQ(failure, 1);
  // The right is checked before the first question, so the user is not asked for values that could
  // not be booked.
  EXPECT_TRUE(gAsked.empty());
}

TEST_F(PriceListPaneTest, TheStockDialogShowsTheProductAndTakesTheUsersAnswer) {
  CPriceObject* first = Add({"P1", "First", 1, 0, "", "", "", "", 0, 0, "", "", "", 0, 0});
  CPriceObject* second = Add({"P2", "Second", 1, 0, "", "", "", "", 0, 0, "", "", "", 0, 0});
  MakeTable();
  CPriceListPane::SetStockAdjustAsker(nullptr);  // the dialog itself
  table->SelectObject(first, false, false);
  table->SelectObject(second, true, false);
  // Items 3 to 6 are the code, the name, the quantity and the reference. The texts are recorded
  // before the fields are changed, so they show what the dialog started with.
  user.steps.push_back([this](CWindow* w) {
    user.seen.push_back(Text(w, 3) + "|" + Text(w, 4) + "|" + Text(w, 5) + "|" + Text(w, 6));
    const auto png = std::filesystem::path(::testing::TempDir()) / "vq-stock-adjustment.png";
    EXPECT_EQ(plat::SaveScreenPNG(png, Bounds(w, plat::kWindowStructureRgn)), plat::noErr);
    SetFieldContent(w, 5, "12");
    SetFieldContent(w, 6, "Count in May");
    PostReturn();
  });
  // The second product's dialog must open with the 12 and the reference typed for the first.
  // Escape then cancels this product only.
  user.steps.push_back([this](CWindow* w) {
    user.seen.push_back(Text(w, 3) + "|" + Text(w, 4) + "|" + Text(w, 5) + "|" + Text(w, 6));
    PostEscape();
  });
  table->DoCommand(kCmdStockAdjust);
  EXPECT_TRUE(user.steps.empty());
  std::string one;
  // The expected numbers are made by the same locale that fills the field, so the test does not
  // depend on how a number is written.
  CLocale::Current()->Double2String(1.0, &one, false);
  std::string twelve;
  CLocale::Current()->Double2String(12.0, &twelve, false);
  EXPECT_EQ(user.seen, (std::vector<std::string>{"P1|First|" + one + "|", "P2|Second|" + twelve + "|Count in May"}));
  ASSERT_EQ(first->GetStockEvents()->GetNumItems(), 1);
  auto* event = static_cast<CStockEvent*>(first->GetStockEvents()->NthItem(1));
  EXPECT_EQ(event->GetQuantity(), 12.0);
  EXPECT_EQ(StdString(event->GetReference()), "Count in May");
  // The step did not touch this setting, so the proposal of counted went through as it was.
  EXPECT_TRUE(event->IsCounted());
  EXPECT_EQ(second->GetStockLevel(), 0.0);
}

TEST_F(PriceListPaneTest, FollowingTheGroupDropsOnlyTheCurrentTypesOwnSettings) {
  CPriceObject* own = Add({"own", "", 10, 0.5, "", "", "", "", 0, 0, "", "", "", 0, 0});
  CPriceObject* plain = Add({"plain", "", 10, 0, "", "", "", "", 0, 0, "", "", "", 0, 0});
  // A second own setting, for the type that is not current, must still be there after the command.
  auto* trade = new CProdTypeSetting;
  trade->SetElementID(kTrade);
  own->GetProdTypeSettings()->Append(trade);
  MakeTable();
  // The number after # ties the menu item to its command. The small menu is made up here so that
  // the table has an item to enable or disable.
  plat::AddResource({FourCC("MENU"), 77, "", {{"title", "P"}, {"items", {{{"text", "Prices#3031"}}}}}});
  gBartender->AddMenu(77, true, 0);
  plat::MenuRef menu = gBartender->FindMacMenu(77);
  // Updating the menus asks the gopher and those behind it, so the table must be the gopher to
  // have its say.
  gGopher = table;
  // Checked when no selected product prices by its own; enabled when one does.
  table->SelectObject(plain, false, false);
  gBartender->UpdateAllMenus();
  EXPECT_FALSE(plat::IsMenuItemEnabled(menu, 1));
  // Adds to the selection, so one product with an own price and one without are chosen together; a
  // single own price is enough to enable the item.
  table->SelectObject(own, true, false);
  gBartender->UpdateAllMenus();
  EXPECT_TRUE(plat::IsMenuItemEnabled(menu, 1));

  // Taken while the own margin of 0.5 still counts; the list's margin is 0.2, so the price has to
  // change.
  const double before = own->GetRetail(0);
  table->DoCommand(kCmdFollowGroupPrice);
  EXPECT_EQ(own->GetMySettingByID(kRetail, false), nullptr);
  EXPECT_NE(own->GetMySettingByID(kTrade, false), nullptr);
  EXPECT_TRUE(own->GetResState(kResStateChanged));
  // Only a product that lost a setting is marked as changed, so the other one is not saved for
  // nothing.
  EXPECT_FALSE(plain->GetResState(kResStateChanged));
  // Both products cost 10, so once both follow the list their prices must agree.
  EXPECT_EQ(own->GetRetail(0), plain->GetRetail(0));
  EXPECT_NE(own->GetRetail(0), before);
  // The table goes with its window in TearDown, so the global must not go on pointing at it.
  gGopher = nullptr;
}

// The New, Delete and Info buttons sit in the bar above the table's top
// right corner, clear of each other and of both popups, at the window's
// default width and at the narrowest one; Delete and Info take clicks only
// with a selection.
TEST_F(PriceListPaneTest, TheEditButtonsSitInTheBarClearOfThePopupsAndFollowTheSelection) {
  CPriceObject* one = Add({"A", "Apple", 1, 0, "", "", "", "", 0, 0, "", "", "", 0, 0});
  MakeTable();
  C7IconButton* buttons[] = {table->GetNewButton(), table->GetDeleteButton(), table->GetInfoButton()};
  for (C7IconButton* b : buttons) ASSERT_NE(b, nullptr);
  EXPECT_EQ(buttons[0]->GetClickCmd(), kCmdTableNewProduct);
  EXPECT_EQ(buttons[1]->GetClickCmd(), cmdClear);
  EXPECT_EQ(buttons[2]->GetClickCmd(), 2002);
  ASSERT_TRUE(table->GetTypePop()->IsVisible()) << "two price types";
  // Turns a pane's frame into window coordinates. The buttons, popups and table each have a frame
  // of their own, and only in common coordinates can the places be compared.
  auto inWindow = [](CPane* pane) {
    LongRect frame{};
    pane->GetFrame(&frame);
    Rect r{};
    pane->FrameToWindR(&frame, &r);
    return r;
  };
  // Rectangles that only share an edge do not meet: with a.right equal to b.left the second test,
  // b.left < a.right, is false.
  auto meet = [](const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  };
  // The widths get smaller from pass to pass on the same window, so the buttons have to move along
  // with each change of size.
  for (short width : {700, 510, 450}) {
    SCOPED_TRACE(width);
    window->ChangeSize(width, 400);
    const Rect content = Bounds(window);
    // Only the width is needed: the frames being compared are in window coordinates, where the
    // content starts at 0.
    const short right = short(content.right - content.left);
    const Rect table_ = inWindow(table);
    std::vector<Rect> placed;
    for (C7IconButton* b : buttons) {
      const Rect r = inWindow(b);
      EXPECT_TRUE(b->ReallyVisible());
      EXPECT_GE(r.left, 0);
      EXPECT_LE(r.right, right) << "inside the window";
      EXPECT_LE(r.bottom, table_.top) << "above the table";
      EXPECT_FALSE(meet(r, inWindow(table->GetTypePop())));
      EXPECT_FALSE(meet(r, inWindow(table->GetGroupPop())));
      // Each button is compared with those placed before it, which covers every pair once.
      for (const Rect& other : placed) EXPECT_FALSE(meet(r, other));
      placed.push_back(r);
    }
  }
  window->Update();
  const auto png = std::filesystem::path(::testing::TempDir()) / "vq-product-table-buttons.png";
  EXPECT_EQ(plat::SaveScreenPNG(png, Bounds(window, plat::kWindowStructureRgn)), plat::noErr);

  // New needs no selection and takes clicks at once; the other two act on the selected products
  // and have to wait for one.
  EXPECT_TRUE(buttons[0]->GetWantsClicks());
  EXPECT_FALSE(buttons[1]->GetWantsClicks());
  EXPECT_FALSE(buttons[2]->GetWantsClicks());
  table->SelectObject(one, false, false);
  EXPECT_TRUE(buttons[1]->GetWantsClicks());
  EXPECT_TRUE(buttons[2]->GetWantsClicks());
  // Taking the selection away must switch the buttons off again, not only the first selection on.
  table->DeselectAll(false);
  EXPECT_FALSE(buttons[1]->GetWantsClicks());
  EXPECT_FALSE(buttons[2]->GetWantsClicks());
}

TEST_F(PriceListPaneTest, ClearAsksTheDeleteRightFirstAndTheTableLetsTheProductGo) {
  CPriceObject* doomed = Add({"D", "Doomed", 1, 0, "", "", "", "", 0, 0, "", "", "", 0, 0});
  Add({"K", "Kept", 1, 0, "", "", "", "", 0, 0, "", "", "", 0, 0});
  MakeTable();
  table->SelectObject(doomed, false, false);
  SetRights(kPriceListFunction, 3);
  // Only the refusal is shown: no question about what will not happen.
  user.steps.push_back([](CWindow*) { PostReturn(); });
  // This step would answer a question that must not come. It stays in the queue when all is well,
  // and it leaves a trace in `seen` if it ever runs.
  user.steps.push_back([this](CWindow* w) {
    user.seen.push_back("asked " + Text(w, 3));
    PostReturn();
  });
  short failure = 0;
  try {
    table->DoCommand(cmdClear);
  } catch (const CException& e) {
    failure = e.Code();
  }
  EXPECT_EQ(failure, 1);
  // One step was used for the refusal and the other is left, so exactly one dialog was shown.
  EXPECT_EQ(user.steps.size(), 1u);
  EXPECT_TRUE(user.seen.empty());
  EXPECT_EQ(ShownCodes(), (std::vector<std::string>{"D", "K"}));
  EXPECT_TRUE(list->GetProdList()->Contains(doomed));

  // With the right the question comes; Cancel keeps the product.
  user.steps.clear();
  SetRights(kPriceListFunction, kAllRights);
  table->SelectObject(doomed, false, false);
  user.steps.push_back([](CWindow*) { PostEscape(); });
  table->DoCommand(cmdClear);
  EXPECT_TRUE(user.steps.empty());
  EXPECT_TRUE(list->GetProdList()->Contains(doomed));
  user.steps.push_back([](CWindow*) { PostReturn(); });
  // The product is still selected after the Cancel, so the same command can be given again.
  table->DoCommand(cmdClear);
  EXPECT_TRUE(user.steps.empty());
  // The product must leave the table as well as the list; a display list that kept it would point
  // at an object that is gone.
  EXPECT_EQ(ShownCodes(), (std::vector<std::string>{"K"}));
  EXPECT_FALSE(list->GetProdList()->Contains(doomed));
}

TEST_F(PriceListPaneTest, ProductsOfTheListJoinTheTableAndCellsAreEmptyWhileSuspended) {
  MakeTable();
  // The table is already open, so this product reaches it only through the message the list sends
  // when it grows.
  CPriceObject* late = Add({"L", "Late", 1, 0, "", "", "beta", "", 0, 0, "", "", "", 0, 0});
  EXPECT_EQ(ShownCodes(), (std::vector<std::string>{"L"}));
  // A product the user adds is the selected row; one an import brings is not.
  EXPECT_EQ(table->GetSelectedProducts(), std::vector<CPriceObject*>{late});
  EXPECT_EQ(table->GetRowCount(), 1);
  // Bulk update marks what an import does. The product still joins the table, but the user's
  // selection stays where it was.
  list->SetBulkUpdate(true);
  Add({"I", "Imported", 1, 0, "", "", "", "", 0, 0, "", "", "", 0, 0});
  list->SetBulkUpdate(false);
  EXPECT_EQ(table->GetSelectedProducts(), std::vector<CPriceObject*>{late});
  EXPECT_EQ(table->GetRowCount(), 2);
  EXPECT_EQ(StdString(table->GetRowsColText(0, 0)), "L");
  table->SetSuspended(true);
  // Suspended, the cell gives an empty text although its product is still there; the row is only
  // not read.
  EXPECT_EQ(StdString(table->GetRowsColText(0, 0)), "");
  table->SetSuspended(false);
  // A product filtered out does not join.
  ChooseGroupItem(4);
  Add({"M", "Other", 1, 0, "", "", "beta", "", 0, 0, "", "", "", 0, 0});
  EXPECT_TRUE(ShownCodes().empty());
  // Removing one the table shows leaves no row behind.
  ChooseGroupItem(1);
  table->RemoveProduct(late);
  EXPECT_EQ(ShownCodes(), (std::vector<std::string>{"I", "M"}));
  EXPECT_EQ(table->GetRowCount(), 2);
}

TEST_F(PriceListPaneTest, CopiedProductsCarryTheListsFileAndTheirGroupsName) {
  CPriceObject* inBeta = Add({"B", "In beta", 1, 0, "", "", "beta", "", 0, 0, "", "", "", 0, 0});
  CPriceObject* inNone = Add({"N", "In none", 1, 0, "", "", "", "", 0, 0, "", "", "", 0, 0});
  MakeTable();
  table->SelectObject(inBeta, false, false);
  table->SelectObject(inNone, true, false);
  CString name;
  short icon = 0;
  ASSERT_TRUE(table->GetDragClipGuff(name, &icon));
  EXPECT_EQ(icon, 1000);
  // With several products the name is that of the first one selected.
  EXPECT_EQ(StdString(name), "In beta");
  EXPECT_EQ(table->GetDragPicture(), nullptr);  // two products: no picture

  // The stream belongs to the caller. It has to stay alive through the loop, because `in` reads
  // the bytes of its handle.
  std::unique_ptr<CDBStream> stream(table->GetCloners(Point{0, 0}));
  ASSERT_NE(stream, nullptr);
  Handle bytes = stream->GetDBHandle();
  CDBStream in(*bytes, plat::GetHandleSize(bytes));
  plat::FSSpec listSpec{};
  list->GetFile()->GetFSSpec(&listSpec);
  FileRef listFile{};
  FSSpec2FileRef(listSpec, &listFile);
  struct Expected {
    const char* name;
    const char* group;
  };
  // Both clips are read from one stream, one after the other. Each must take exactly its own
  // bytes, or the second product would come out wrong.
  for (const Expected& e : {Expected{"In beta", "beta"}, Expected{"In none", ""}}) {
    SCOPED_TRACE(e.name);
    CPriceObjectClip clip;
    clip.SetClipData(&in);
    EXPECT_EQ(StdString(clip.GetName()), e.name);
    // The group travels by name and not by ID. The unnamed group gives an empty text.
    EXPECT_EQ(StdString(clip.GetGroupName()), e.group);
    FileRef file{};
    clip.GetFileSpec(&file);
    EXPECT_TRUE(EqualFileRef(file, listFile));
  }
  // One product: its icon (here the system's, none of its own) is no
  // picture either, and the name is its own.
  table->SelectObject(inNone, false, false);
  // The same variables are used again, so the new name also shows that the old one was replaced.
  ASSERT_TRUE(table->GetDragClipGuff(name, &icon));
  EXPECT_EQ(StdString(name), "In none");
}

}  // namespace price_list_pane_test
}  // namespace uitest
