// The price settings dialog, driven as the user works it: what typing on a
// price type stores, the step and the tolerances clearing each other, the
// default type and the based-on type, Cancel and OK with the breaks, the
// office's types edited from the dialog, a list of one type, and a user
// without the price settings right; and the popups the dialog shares with
// the product's cost page.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "documents/base/CBaseDoc.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/PropsIds.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "documents/shared/CMultiUserDoc.h"
#include "framework/views/CControl.h"
#include "platform/draw/Screen.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resources.h"
#include "prefs/CLocale.h"
#include "prefs/CNumberFormat.h"
#include "products/records/CPriceBreaks.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceListDefs.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/CSalesTax.h"
#include "products/records/CSalesTaxGroupEnsam.h"
#include "products/records/CSalesTaxGroupPtrs.h"
#include "products/records/ProductRecords.h"
#include "products/window/CPriceBreaksTable.h"
#include "products/window/CPricePrefsDlog.h"
#include "products/window/PricePopups.h"
#include "store/objects/CObjectList.h"
#include "store/recordfile/CRecordFile.h"
#include "store/recordfile/ObjRecord.h"
#include "store/recordfile/RecordFailure.h"
#include "tests/products/window/KeelixAppFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "tests/ui/dialogs/StandardDialogsFixture.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CDecimalText.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/dialogs/CDialog.h"
#include "ui/text/CAbstractText.h"

namespace uitest {
namespace price_prefs_dlog_test {

// The ids are unlike the types' positions, 1 and 2, so code that took an id for a position would
// fail these tests. The tests also use 8 as the id of a type that does not exist.
constexpr long kTrade = 7;
constexpr long kRetail = 9;

// What a popup offers: each item's text, whether it is enabled, and the
// chosen position.
struct Offered {
  std::vector<std::string> texts;
  std::vector<bool> enabled;
  short chosen = 0;
};

// Reads the native menu behind the popup, so the tests compare what the user would see. Menu items
// count from 1 while the vectors count from 0: texts[0] is item 1, and chosen keeps the menu's own
// count. The result is a copy, so a later rebuild of the popup leaves it as it was.
Offered Offers(CBroadcastPop* pop) {
  Offered offered;
  plat::MenuRef mac = pop->GetMenu()->GetMacMenu();
  for (short i = 1; i <= plat::CountMenuItems(mac); ++i) {
    offered.texts.push_back(plat::GetMenuItemText(mac, i));
    offered.enabled.push_back(plat::IsMenuItemEnabled(mac, i));
  }
  offered.chosen = pop->GetMenu()->GetHighlightSelection();
  return offered;
}

// Tests the popup builders on their own, without a price list or the dialog. SetUp gives the
// office two types and two currencies, and settings plays the part of a list's type settings. The
// popups sit in a plain window, and the tests fill them by calling the builders.
class PricePopupsTest : public StandardDialogsTest {
 protected:
  void SetUp() override {
    StandardDialogsTest::SetUp();
    // A failed ASSERT here leaves SetUp at once; the test body is then skipped but TearDown still
    // runs. That is why window starts as null and TearDown checks it before closing.
    ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/pricesettings.json"), plat::noErr);
    locale = keelixtest::PlainLocale();
    RegisterProductRecords();
    keelixtest::StartKeelix(keelix, props);
    CPricePrefs* prices = OfficePricePrefs();
    ASSERT_NE(prices, nullptr);
    // What the office already has is emptied first, here and for the currencies below, because the
    // tests compare the whole of a popup's entries and positions.
    prices->GetPriceTypes()->DisposeItems();
    prices->GetPriceTypes()->Append(new CPriceType("Trade", kTrade));
    prices->GetPriceTypes()->Append(new CPriceType("Retail", kRetail));
    prices->GetCurrencies()->DisposeItems();
    for (const char* code : {"EUR", "USD"}) {
      auto* currency = new CExchangeRate(CLocale::Current());
      currency->SetCode(code);
      prices->GetCurrencies()->Append(currency);
    }
    // The settings are copied from the office's types, so those must be appended before this loop:
    // the result of the search is dereferenced directly. The order, Trade then Retail, gives the
    // positions the tests expect.
    for (long id : {kTrade, kRetail})
      settings.Append(new CPrListTypeSetting(*prices->FindPriceTypeByID(id)));
    window = Window("popups", Rect{60, 40, 200, 400});
    Clean(window);
    based = new CBroadcastPop(kPrefsBasedOnMenu, window, window, 160, 20, 10, 10, false, false);
    currency = new CBroadcastPop(kPrefsTypeCurrencyMenu, window, window, 160, 20, 10, 50, false, false);
  }
  // Undoes SetUp from the last step back: the window with its popups, then the settings, then the
  // application, its properties and the locale.
  void TearDown() override {
    if (window) window->Close();
    window = nullptr;
    settings.DisposeItems();
    keelixtest::DropKeelix(keelix, props, locale);
    StandardDialogsTest::TearDown();
  }

  std::unique_ptr<CLocale> locale;
  std::unique_ptr<CKeelixApp> keelix;
  std::unique_ptr<CPropsDoc> props;
  CObjectList settings{true, false, false, false};
  CWindow* window = nullptr;
  CBroadcastPop* based = nullptr;
  CBroadcastPop* currency = nullptr;
};

// The menu's first item is none and its second the separator, so the list's first type is item 3
// and its second item 4. For Retail based on Trade, item 3 is chosen and item 4, Retail itself, is
// there but disabled.
TEST_F(PricePopupsTest, TheBasedOnPopupOffersNoneThenTheListsTypesWithoutTheTypeItself) {
  // Taken from the menu before any build, so the test does not depend on the wording, and shows
  // that a build keeps this first item.
  const std::string none = plat::GetMenuItemText(based->GetMenu()->GetMacMenu(), 1);
  struct Case {
    long basedOn;
    long self;
    std::vector<bool> enabled;
    short chosen;
  };
  const Case cases[] = {
      {0, kRetail, {true, false, true, false}, 1},
      {kTrade, kRetail, {true, false, true, false}, 3},
      {kRetail, kTrade, {true, false, false, true}, 4},
      // A type the list lacks shows as none.
      {8, kRetail, {true, false, true, false}, 1},
  };
  // One popup is built again for every case. Comparing the full list of texts thus also shows that
  // a build replaces the types of the one before and does not add to them.
  for (const Case& c : cases) {
    BuildBasedTypePop(based, &settings, c.basedOn, c.self);
    const Offered offered = Offers(based);
    EXPECT_EQ(offered.texts, (std::vector<std::string>{none, "-", "Trade", "Retail"})) << c.basedOn;
    // The separator is never a choice.
    EXPECT_EQ(offered.enabled, c.enabled) << c.basedOn << " on " << c.self;
    EXPECT_EQ(offered.chosen, c.chosen) << c.basedOn << " on " << c.self;
  }
}

// A type's position is its place in the list plus 2, for none and the separator: Trade is first
// and gives 3. Id 0 gives 1, the item none. An id the list lacks gives 0, which is no menu item,
// and so does a null list; the popup itself shows none for such an id.
TEST_F(PricePopupsTest, ATypesPositionInTheBasedOnPopup) {
  struct Case {
    long id;
    long position;
  };
  const Case cases[] = {{0, 1}, {kTrade, 3}, {kRetail, 4}, {8, 0}};
  for (const Case& c : cases) EXPECT_EQ(PriceTypeID2Index(&settings, c.id), c.position) << c.id;
  EXPECT_EQ(PriceTypeID2Index(nullptr, kTrade), 0);
}

// Local money is item 1, so the office's first currency is item 2. Codes are matched with their
// case: USD gives item 3, while usd, like the unknown NOK, falls back to item 1. The code is then
// read back from the popup, so building and answering are checked as a pair.
TEST_F(PricePopupsTest, TheCurrencyPopupOffersLocalMoneyThenTheOfficeCurrenciesMatchedExactly) {
  const std::string local = plat::GetMenuItemText(currency->GetMenu()->GetMacMenu(), 1);
  struct Case {
    const char* code;
    short chosen;
    const char* answered;
  };
  const Case cases[] = {{"", 1, ""}, {"EUR", 2, "EUR"}, {"USD", 3, "USD"}, {"usd", 1, ""}, {"NOK", 1, ""}};
  for (const Case& c : cases) {
    BuildCurrencyPop(currency, c.code);
    const Offered offered = Offers(currency);
    EXPECT_EQ(offered.texts, (std::vector<std::string>{local, "EUR", "USD"})) << c.code;
    EXPECT_EQ(offered.chosen, c.chosen) << c.code;
    EXPECT_EQ(GetCurrencyPopCode(currency), c.answered) << c.code;
  }
  // Rebuilt after the office dropped a currency, the popup offers what is
  // left and answers local money past it.
  OfficePricePrefs()->GetCurrencies()->DisposeItem(2);
  // USD was the office's second currency and menu item 3. The menu now ends at item 2, so a choice
  // left over from the earlier builds would point past its end.
  BuildCurrencyPop(currency, "USD");
  EXPECT_EQ(Offers(currency).texts, (std::vector<std::string>{local, "EUR"}));
  EXPECT_EQ(GetCurrencyPopCode(currency), "");
}

// ---- The dialog

constexpr unsigned long kUser = 7;
// The dialog's button that edits the office's price types.
constexpr long kPriceTypesItem = 19;

CSalesTax* Tax(const char* code, double rate) {
  auto* tax = new CSalesTax;
  tax->SetTaxCode(CString(code));
  tax->SetName(code);
  tax->SetTaxRate(rate);
  tax->SetBasedMode(kTaxOnNet);
  return tax;
}

// Builds breaks in the order given, from pairs of quantity and discount. AddPriceBreak hands back
// the entry it has just added, which is then filled in place. The caller gets a new object and has
// to hand it on; MakeList gives it to the price list.
CPriceBreaks* Breaks(std::initializer_list<std::pair<double, double>> breaks) {
  auto* made = new CPriceBreaks;
  for (const auto& [quantity, discount] : breaks) {
    CQtyDiscount* added = made->AddPriceBreak();
    added->SetQuantity(quantity);
    added->SetDiscount(discount);
  }
  return made;
}

// Copies the breaks out as plain pairs, so they can still be compared once the dialog and its
// table are gone. Null breaks and breaks without a list both give an empty vector, so a test that
// must tell null from empty has to look at the pointer itself.
std::vector<std::pair<double, double>> BreaksOf(CPriceBreaks* breaks) {
  std::vector<std::pair<double, double>> out;
  CObjectList* list = breaks ? breaks->GetPriceBreaksList() : nullptr;
  for (long i = 1; list && i <= list->GetNumItems(); ++i) {
    auto* entry = static_cast<CQtyDiscount*>(list->NthItem(i));
    out.emplace_back(entry->GetQuantity(), entry->GetDiscount());
  }
  return out;
}

// A list setting's values, for comparing.
struct Stored {
  double margin, down, up, step;
  std::string account, currency;
  long basedOn;
  // Compares all the fields, and the numbers exactly, without a tolerance. A margin typed as 30
  // must therefore be stored as the very value 0.30, and an untouched setting must not have been
  // rounded.
  bool operator==(const Stored&) const = default;
};

// The values are listed in the order of the struct's fields. The first four are all doubles, so
// two of them swapped would still compile. The texts are copied into strings, so the result stays
// as it was when the setting changes later.
Stored Values(CPrListTypeSetting* s) {
  return {s->GetMargin(),
          s->GetRoundDown(),
          s->GetRoundUp(),
          s->GetRoundTo(),
          static_cast<const char*>(s->GetAccountCode()),
          static_cast<const char*>(s->GetCurrencyCode()),
          s->GetBasedOnType()};
}

// Lets a failed comparison print the values instead of raw bytes. The test library finds it
// because it stands in the same namespace as Stored.
std::ostream& operator<<(std::ostream& out, const Stored& s) {
  return out << "margin " << s.margin << " down " << s.down << " up " << s.up << " step " << s.step << " account "
             << s.account << " currency " << s.currency << " based on " << s.basedOn;
}

class PricePrefsDlogTest : public StandardDialogsTest {
 protected:
  void SetUp() override {
    StandardDialogsTest::SetUp();
    for (const char* file : {"/resources/pricesettings.json", "/resources/pricetaxeditors.json",
                             "/resources/alerts.json", "/resources/privileges.json", "/resources/prodgroups.json"})
      ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + file), plat::noErr);
    locale = keelixtest::PlainLocale();
    RegisterProductRecords();
    CMultiUserDoc::SetLocalUserNumber(kUser);
    keelixtest::StartKeelix(keelix, props);
    CPricePrefs* prices = OfficePricePrefs();
    ASSERT_NE(prices, nullptr);
    prices->GetTaxes()->DisposeItems();
    prices->GetTaxes()->Append(Tax("N", 0.2));
    prices->GetTaxes()->Append(Tax("S", 0.1));
    prices->GetPriceTypes()->DisposeItems();
    prices->GetPriceTypes()->Append(new CPriceType("Trade", kTrade));
    prices->GetPriceTypes()->Append(new CPriceType("Retail", kRetail));
    prices->GetCurrencies()->DisposeItems();
    for (const char* code : {"EUR", "USD"}) {
      auto* currency = new CExchangeRate(CLocale::Current());
      currency->SetCode(code);
      currency->SetRate(std::string(code) == "EUR" ? 1.25 : 1.0);
      prices->GetCurrencies()->Append(currency);
    }
    // mkdtemp replaces the X's in the string itself with a unique ending, so the folder's name is
    // taken from pattern after the call. Every test thus saves its list in a folder of its own.
    std::string pattern = (std::filesystem::temp_directory_path() / "vq-pricesettings-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  void TearDown() override {
    // Choose queues a step that removes its hook, but a dialog that ends early may not reach it.
    // Clearing it here keeps it from the next test.
    plat::SetPopUpMenuHook(nullptr);
    // A document that closes deletes itself.
    if (CPriceList* doc = list.release(); doc && !doc->Close(true)) delete doc;
    keelixtest::DropKeelix(keelix, props, locale);
    // With an error code the removal does not throw, so a folder that cannot be removed does not
    // stop the rest of TearDown. It comes after the list is closed, as the list's file lies in
    // this folder.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    StandardDialogsTest::TearDown();
  }

  // The list of the office's two types (Trade with a margin of 25 %, Retail
  // of 40 % in euros), Trade its default, costs in dollars and one break,
  // saved in a file of its own.
  void MakeList(bool bothTypes = true) {
    list = std::make_unique<CPriceList>();
    AddListSetting(kTrade, "Trade", 0.25, "4000", "");
    if (bothTypes) AddListSetting(kRetail, "Retail", 0.40, "4100", "EUR");
    list->SetDefaultPriceID(kTrade);
    list->SetCostCurrencyCode(CString("USD"));
    list->SetPriceBreaks(Breaks({{100, 0.2}}));
    // Marks the definitions for writing, so that the save below puts their record in the file for
    // StoredDefs and DefsBytes to read. The tests that expect no change afterwards rely on both
    // change marks being clear when MakeList ends.
    list->SetDefsChanged(true);
    plat::FSSpec spec{};
    plat::PathToFSSpec(folder / "Prices", &spec);
    // A failure here leaves MakeList but not the test that called it, as a fatal assertion ends
    // only the function it stands in.
    ASSERT_TRUE(list->DoSaveAs(&spec));
    list->SetChanged(false);
  }
  void AddListSetting(long id, const char* name, double margin, const char* account, const char* currency) {
    auto* setting = new CPrListTypeSetting;
    setting->SetElementID(id);
    setting->SetName(name);
    setting->SetMargin(margin);
    setting->SetAccountCode(account);
    setting->SetCurrencyCode(currency);
    setting->GetTaxes()->DisposeItems();
    setting->GetTaxes()->Append(new CSalesTaxPtr("N"));
    list->GetPriceTypeSettings()->Append(setting);
    // The default product setting is made last, from the finished setting, so it starts with the
    // same id, margin and codes. Both lists are filled in step: position 2 is Retail in the one
    // and in the other.
    list->GetDefProdSettings()->Append(new CProdTypeSetting(*setting));
  }
  // The local user's rights for a function, as the administrator sets them.
  void SetRights(long id, unsigned char rights) {
    // The administrator's role is taken just for this call and given back at once, so the dialog
    // opened afterwards meets an ordinary user with the rights set here.
    props->Privileges()->SetAdministrator(true);
    ASSERT_TRUE(props->Privileges()->SetUserPrivs(id, rights, props->Privileges()->GetUsers()->GetLocalUser()));
    props->Privileges()->SetAdministrator(false);
  }
  // Finds the setting by its id, not its position, and returns a copy of its values. An unknown id
  // is reported as a failure but the test goes on, with zeros and empty texts in the result.
  Stored Setting(long id) {
    CObjectList* settings = list->GetPriceTypeSettings();
    for (long i = 1; i <= settings->GetNumItems(); ++i) {
      auto* setting = static_cast<CPrListTypeSetting*>(settings->NthItem(i));
      if (setting->GetID() == id) return Values(setting);
    }
    ADD_FAILURE() << "no setting " << id;
    return {};
  }
  // The definitions as the list's file holds them, read into a list of
  // their own.
  std::unique_ptr<CPriceList> StoredDefs() {
    auto read = std::make_unique<CPriceList>();
    // The definitions object is tied to the new list, so reading the record fills that list and
    // leaves the tested one alone. The id and type set below choose the record, and the reading
    // goes through the tested list, which has the file open.
    CPriceListDefs defs(read.get());
    defs.SetResID(kPriceListDefsID);
    defs.SetResType(kRecPriceListDefs);
    EXPECT_TRUE(list->Read1Object(&defs));
    return read;
  }
  // The stored bytes of the definitions record.
  std::string DefsBytes() {
    // Opens the file a second time, apart from the list, to see what is really stored. The shared
    // lock comes before the index is loaded, so the index and the record belong to the same state
    // of the file.
    CRecordFile file;
    FailRecordStatus(file.OpenFile((folder / "Prices").string(), false));
    file.SetLockWait(20'000'000);
    FailRecordStatus(file.HoldFile(CRecordFile::LockKind::shared));
    FailRecordStatus(file.LoadIndex());
    ObjRecord record;
    FailRecordStatus(file.GetRecordCopy(&record, kRecPriceListDefs, kPriceListDefsID));
    std::string bytes;
    // The size is passed because the record is binary and may hold zero bytes. The bytes are
    // copied before ForgetRecord lets the record's own data go; a record without data gives an
    // empty string, which the test using this rules out first.
    if (record.data) bytes.assign(*record.data, std::size_t(plat::GetHandleSize(record.data)));
    ForgetRecord(&record);
    return bytes;
  }

  static CPricePrefsDlog* Dialog(CWindow* w) { return w ? dynamic_cast<CPricePrefsDlog*>(w->GetDirector()) : nullptr; }
  // Gives the click in two forms: mouse states, down and then up at one point, for code that
  // tracks the mouse, and the two events that report it. Both use screen coordinates.
  static void ClickAt(Point at) {
    plat::ScriptMouse({{at, true}, {at, false}});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = at});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = at});
  }
  static void ClickItem(CWindow* w, long item) {
    ClickAt(PaneCentreOnScreen(static_cast<CPane*>(Dialog(w)->Item(item))));
  }
  // The user's steps: a click on an item, a popup's entry chosen, a field's
  // text replaced by typing.
  void Click(long item) {
    // The item is captured by value because the step runs long after Click has returned. Its place
    // on screen is worked out when the step runs, since the dialog does not exist yet when the
    // step is queued.
    user.steps.push_back([item](CWindow* w) { ClickItem(w, item); });
  }
  // A break added with the breaks table's own New button.
  void ClickNewBreak() {
    user.steps.push_back([](CWindow* w) {
      CPriceBreaksTable* table = Dialog(w)->GetBreaksTable();
      ASSERT_NE(table, nullptr);
      ASSERT_NE(table->GetNewButton(), nullptr) << "the table's New button";
      ClickAt(PaneCentreOnScreen(table->GetNewButton()));
    });
  }
  void Choose(long item, short entry) {
    user.steps.push_back([item, entry](CWindow* w) {
      // The hook is set before the click, as the menu opens while that click is handled. It then
      // gets the menu's frame and aims the scripted mouse at the middle of the entry, counted from
      // 1. The posted click is handled after this step has returned, so the hook is removed in a
      // step of its own.
      plat::SetPopUpMenuHook([entry](plat::MenuRef menu, const Rect& frame) {
        const Point at = Centre(plat::MenuItemRect(menu, entry, frame));
        plat::ScriptMouse({{at, true}, {at, false}});
      });
      ClickItem(w, item);
    });
    user.steps.push_back([](CWindow*) { plat::SetPopUpMenuHook(nullptr); });
  }
  void Type(long item, const std::string& text) {
    Click(item);
    user.steps.push_back([item, text](CWindow* w) {
      auto* field = dynamic_cast<CAbstractText*>(Dialog(w)->Item(item));
      ASSERT_NE(field, nullptr);
      // The click queued before has made the field the one that takes keys. Selecting its whole
      // text makes the typed text replace the old value: 30 typed over 25 gives 30, not 2530.
      field->SelectAll(true);
      PostText(text.c_str());
    });
  }
  // Runs look while the dialog is still open, which is when its fields can be read. The tests let
  // look capture their local variables by reference; that holds because the dialog runs and ends
  // before those variables go out of scope.
  void Then(std::function<void(CPricePrefsDlog*)> look) {
    user.steps.push_back([look](CWindow* w) {
      CPricePrefsDlog* dialog = Dialog(w);
      ASSERT_NE(dialog, nullptr);
      look(dialog);
    });
  }
  // The value is as the field shows it, so a margin stored as 0.40 reads 40. An item that is no
  // decimal field gives -999, which no test expects.
  static double Decimal(CPricePrefsDlog* dialog, long item) {
    auto* field = dynamic_cast<CDecimalText*>(dialog->Item(item));
    return field ? field->GetDecValue() : -999;
  }
  static short Choice(CPricePrefsDlog* dialog, long item) {
    auto* pop = dynamic_cast<CBroadcastPop*>(dialog->Item(item));
    return pop ? pop->GetMenu()->GetHighlightSelection() : -1;
  }

  std::unique_ptr<CLocale> locale;
  std::unique_ptr<CKeelixApp> keelix;
  std::unique_ptr<CPropsDoc> props;
  std::filesystem::path folder;
  std::unique_ptr<CPriceList> list;
};

TEST_F(PricePrefsDlogTest, WhatIsTypedOnATypeIsStoredAndAStepAndTheTolerancesClearEachOther) {
  MakeList();
  const Stored before = Setting(kTrade);
  struct Case {
    const char* name;
    std::vector<std::pair<long, std::string>> typed;
    double shownDown, shownUp, shownStep;
    double margin, down, up, step;
  };
  // Items 9, 11, 12 and 13 are the margin, the tolerance down, the tolerance up and the step.
  // Tolerances are typed in percent and stored as fractions, 5 as 0.05, while a step of 0.25 is
  // stored as typed. In the second case the step comes last and sets the 5 and 10 back to 0; in
  // the third the 5 comes last and clears the step.
  const Case cases[] = {
      {"tolerances", {{9, "30"}, {13, "0"}, {11, "5"}, {12, "10"}}, 5, 10, 0, 0.30, 0.05, 0.10, 0},
      {"a step after tolerances", {{11, "5"}, {12, "10"}, {13, "0.25"}}, 0, 0, 0.25, 0.25, 0, 0, 0.25},
      {"a tolerance after a step", {{13, "0.25"}, {11, "5"}}, 5, 0, 0, 0.25, 0.05, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one list and each ends with OK, so the values written by the case before are
    // set back first. Position 1 is Trade, the order in which MakeList adds the types.
    auto* trade = static_cast<CPrListTypeSetting*>(list->GetPriceTypeSettings()->NthItem(1));
    trade->SetMargin(before.margin);
    trade->SetRoundDown(0);
    trade->SetRoundUp(0);
    trade->SetRoundTo(0);
    for (const auto& [item, text] : c.typed) Type(item, text);
    double down = -1, up = -1, step = -1;
    Then([&](CPricePrefsDlog* dialog) {
      down = Decimal(dialog, CPricePrefsDlog::kRoundDownItem);
      up = Decimal(dialog, CPricePrefsDlog::kRoundUpItem);
      step = Decimal(dialog, CPricePrefsDlog::kRoundToItem);
      ClickItem(dialog->GetWindow(), CPricePrefsDlog::kOKItem);
    });
    EXPECT_TRUE(RunPricePrefsDlog(list.get()));
    EXPECT_TRUE(user.steps.empty());
    EXPECT_EQ(down, c.shownDown);
    EXPECT_EQ(up, c.shownUp);
    EXPECT_EQ(step, c.shownStep);
    // Starting from the values before the dialog means the account, the currency and the based-on
    // type must come through untouched as well.
    Stored expected = before;
    expected.margin = c.margin;
    expected.down = c.down;
    expected.up = c.up;
    expected.step = c.step;
    EXPECT_EQ(Setting(kTrade), expected);
    EXPECT_TRUE(list->GetDefsChanged()) << "written at the next save";
  }
}

TEST_F(PricePrefsDlogTest, TheDefaultTypeAndABasedOnTypeAreChosenOnTheirType) {
  MakeList();
  // Finer than the field shows: kept, since nobody typed another.
  static_cast<CPrListTypeSetting*>(list->GetPriceTypeSettings()->NthItem(1))->SetMargin(0.12345);
  const Stored trade = Setting(kTrade);
  std::vector<bool> basedOnEnabled;
  short shown = 0;
  Choose(CPricePrefsDlog::kTypesItem, 2);
  Then([&](CPricePrefsDlog* dialog) {
    shown = dialog->GetShownPosition();
    plat::MenuRef menu = dynamic_cast<CBroadcastPop*>(dialog->Item(CPricePrefsDlog::kBasedOnItem))->GetMenu()->GetMacMenu();
    for (short i = 1; i <= plat::CountMenuItems(menu); ++i) basedOnEnabled.push_back(plat::IsMenuItemEnabled(menu, i));
  });
  Click(CPricePrefsDlog::kDefaultTypeItem);
  // Entry 3 is Trade, after none and the separator. The dialog has been switched to Retail by now,
  // so both this choice and the default box belong to Retail.
  Choose(CPricePrefsDlog::kBasedOnItem, 3);
  Click(CPricePrefsDlog::kOKItem);
  EXPECT_TRUE(RunPricePrefsDlog(list.get()));
  EXPECT_TRUE(user.steps.empty());
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(basedOnEnabled, (std::vector<bool>{true, false, true, false})) << "Retail is not based on itself";
  EXPECT_EQ(list->GetStoredDefaultPriceID(), kRetail);
  EXPECT_EQ(Setting(kRetail).basedOn, kTrade);
  EXPECT_EQ(Setting(kTrade), trade);
  // The default product settings follow the list's, in order.
  CObjectList* defaults = list->GetDefProdSettings();
  ASSERT_EQ(defaults->GetNumItems(), 2);
  auto* retail = static_cast<CProdTypeSetting*>(defaults->NthItem(2));
  EXPECT_EQ(retail->GetID(), kRetail);
  EXPECT_EQ(retail->GetBasedOnType(), kTrade);
  EXPECT_EQ(retail->GetMargin(), 0.40);
}

TEST_F(PricePrefsDlogTest, TheDialogOpensOnTheDefaultTypeThatItsPopupNames) {
  MakeList();
  list->SetDefaultPriceID(kRetail);
  short shown = 0, named = 0;
  double margin = 0;
  long box = -1;
  Then([&](CPricePrefsDlog* dialog) {
    shown = dialog->GetShownPosition();
    named = Choice(dialog, CPricePrefsDlog::kTypesItem);
    margin = Decimal(dialog, CPricePrefsDlog::kMarginItem);
    box = dynamic_cast<CControl*>(dialog->Item(CPricePrefsDlog::kDefaultTypeItem))->GetValue();
  });
  // The margin is typed without choosing a type first. If the dialog opened on Trade while its
  // popup named Retail, the 0.45 would land on Trade.
  Type(CPricePrefsDlog::kMarginItem, "45");
  Click(CPricePrefsDlog::kOKItem);
  EXPECT_TRUE(RunPricePrefsDlog(list.get()));
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(named, 2);
  EXPECT_EQ(margin, 40);
  EXPECT_EQ(box, 1);
  EXPECT_EQ(Setting(kRetail).margin, 0.45) << "what was typed under Retail's name went to Retail";
  EXPECT_EQ(Setting(kTrade).margin, 0.25);
}

TEST_F(PricePrefsDlogTest, CancelLeavesTheListAsItWasAndOKPutsTheBreaksInPlaceWithTheSettings) {
  MakeList();
  const Stored trade = Setting(kTrade), retail = Setting(kRetail);
  // A break added, the type switched, a margin typed, costs in euros.
  ClickNewBreak();
  Choose(CPricePrefsDlog::kTypesItem, 2);
  Type(CPricePrefsDlog::kMarginItem, "55");
  Choose(CPricePrefsDlog::kCostCurrencyItem, 2);
  // Going back to Trade makes the dialog leave Retail with 55 typed. Whatever it keeps at that
  // switch must stay in the dialog, as Cancel has to find Retail's 0.40 still in the list.
  Choose(CPricePrefsDlog::kTypesItem, 1);
  size_t rows = 0;
  Then([&](CPricePrefsDlog* dialog) {
    rows = BreaksOf(dialog->GetBreaksTable()->GetBreaks()).size();
    ClickItem(dialog->GetWindow(), CPricePrefsDlog::kCancelItem);
  });
  EXPECT_FALSE(RunPricePrefsDlog(list.get()));
  EXPECT_TRUE(user.steps.empty());
  EXPECT_EQ(rows, 2u);
  EXPECT_EQ(BreaksOf(list->GetPriceBreaks()), (std::vector<std::pair<double, double>>{{100, 0.2}}));
  EXPECT_EQ(Setting(kTrade), trade);
  EXPECT_EQ(Setting(kRetail), retail);
  EXPECT_EQ(list->GetStoredDefaultPriceID(), kTrade);
  EXPECT_STREQ(list->GetCostCurrencyCode(), "USD");
  EXPECT_FALSE(list->GetChanged());
  EXPECT_FALSE(list->GetDefsChanged());

  // The same with OK: everything reaches the list, and its file at the save.
  std::vector<std::pair<double, double>> shownBreaks;
  ClickNewBreak();
  Choose(CPricePrefsDlog::kTypesItem, 2);
  Type(CPricePrefsDlog::kMarginItem, "55");
  Choose(CPricePrefsDlog::kCostCurrencyItem, 2);
  Choose(CPricePrefsDlog::kTypesItem, 1);
  Then([&](CPricePrefsDlog* dialog) {
    // The values of the new break are not fixed here. The test notes what the table shows just
    // before OK and expects the same pairs in the list and, after the save, in the file.
    shownBreaks = BreaksOf(dialog->GetBreaksTable()->GetBreaks());
    ClickItem(dialog->GetWindow(), CPricePrefsDlog::kOKItem);
  });
  EXPECT_TRUE(RunPricePrefsDlog(list.get()));
  ASSERT_EQ(shownBreaks.size(), 2u);
  EXPECT_EQ(BreaksOf(list->GetPriceBreaks()), shownBreaks);
  EXPECT_EQ(Setting(kRetail).margin, 0.55);
  EXPECT_STREQ(list->GetCostCurrencyCode(), "EUR");
  list->SetChanged(true);
  ASSERT_TRUE(list->DoSave());
  auto stored = StoredDefs();
  EXPECT_EQ(BreaksOf(stored->GetPriceBreaks()), shownBreaks);
  EXPECT_STREQ(stored->GetCostCurrencyCode(), "EUR");
  ASSERT_EQ(stored->GetPriceTypeSettings()->GetNumItems(), 2);
  EXPECT_EQ(Values(static_cast<CPrListTypeSetting*>(stored->GetPriceTypeSettings()->NthItem(2))).margin, 0.55);

  // Every break deleted: the list keeps none.
  Click(CPricePrefsDlog::kBreaksItem);
  Then([&](CPricePrefsDlog* dialog) {
    CPriceBreaksTable* table = dialog->GetBreaksTable();
    // The rows below move up, so clearing the first row over and over empties the table. The loop
    // counts on each clear removing a break, as it ends when none is left.
    while (!BreaksOf(table->GetBreaks()).empty()) {
      table->SelectCell(TableCell{0, 0}, false, true);
      dialog->DoCommand(cmdClear);
    }
    ClickItem(dialog->GetWindow(), CPricePrefsDlog::kOKItem);
  });
  EXPECT_TRUE(RunPricePrefsDlog(list.get()));
  // The pointer is tested because BreaksOf gives an empty vector for null and for an empty list
  // alike.
  EXPECT_EQ(list->GetPriceBreaks(), nullptr);
}

TEST_F(PricePrefsDlogTest, EditingTheOfficeTypesDropsWhatWasTypedButKeepsTheBreaks) {
  MakeList();
  // Set to 0 first, so the value noted later must have been set while the dialog ran.
  gPrefContext = 0;
  ClickNewBreak();
  Type(CPricePrefsDlog::kMarginItem, "55");
  Click(kPriceTypesItem);
  double margin = 0;
  size_t rows = 0;
  short context = 0;
  Then([&](CPricePrefsDlog* dialog) {
    context = gPrefContext;
    margin = Decimal(dialog, CPricePrefsDlog::kMarginItem);
    rows = BreaksOf(dialog->GetBreaksTable()->GetBreaks()).size();
    ClickItem(dialog->GetWindow(), CPricePrefsDlog::kOKItem);
  });
  EXPECT_TRUE(RunPricePrefsDlog(list.get()));
  EXPECT_EQ(context, kPriceListPrefContext);
  // The 55 typed before the button was pressed is gone and the field shows the list's 0.25 as 25.
  // OK then stores 0.25, while the added break stays: one from MakeList and one new make two.
  EXPECT_EQ(margin, 25) << "the settings as the list has them";
  EXPECT_EQ(rows, 2u);
  EXPECT_EQ(Setting(kTrade).margin, 0.25);
  EXPECT_EQ(BreaksOf(list->GetPriceBreaks()).size(), 2u);
}

TEST_F(PricePrefsDlogTest, AListOfOneTypeShowsNoBasedOnTypeAndNoDefaultBox) {
  struct Case {
    bool bothTypes;
    bool shown;
  };
  for (const Case& c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.bothTypes ? "two types" : "one type");
    // The second case needs a new list saved under the same name, so the first is closed and its
    // file removed. The pointer is released before closing because a list that closes deletes
    // itself; it is deleted here just when Close refuses.
    if (list) {
      if (CPriceList* doc = list.release(); !doc->Close(true)) delete doc;
      std::filesystem::remove_all(folder / "Prices");
    }
    MakeList(c.bothTypes);
    std::vector<bool> visible;
    Then([&](CPricePrefsDlog* dialog) {
      for (long item : {CPricePrefsDlog::kBasedOnLabelItem, CPricePrefsDlog::kBasedOnItem,
                        CPricePrefsDlog::kDefaultTypeItem})
        visible.push_back(dialog->Item(item)->IsVisible());
      ClickItem(dialog->GetWindow(), CPricePrefsDlog::kCancelItem);
    });
    EXPECT_FALSE(RunPricePrefsDlog(list.get()));
    EXPECT_EQ(visible, std::vector<bool>(3, c.shown));
  }
}

TEST_F(PricePrefsDlogTest, WithoutThePriceSettingsRightTheTypesCanBeViewedButOKWritesNothing) {
  MakeList();
  // A cost currency the office lacks: the popup cannot show it, so writing
  // the definitions again would change them.
  list->SetCostCurrencyCode(CString("usd"));
  list->SetDefsChanged(true);
  list->SetChanged(true);
  ASSERT_TRUE(list->DoSave());
  const std::string before = DefsBytes();
  ASSERT_FALSE(before.empty());
  SetRights(kPriceSettingsFunction, kRightSee);

  // Each flag starts as the opposite of what is expected, so the test fails if the step that reads
  // them does not run.
  bool marginTakesClicks = true, breaksTakeClicks = true, newBreakTakesClicks = true, okTakesClicks = false;
  short shown = 0;
  Then([&](CPricePrefsDlog* dialog) {
    marginTakesClicks = dialog->Item(CPricePrefsDlog::kMarginItem)->GetWantsClicks();
    breaksTakeClicks = dialog->Item(CPricePrefsDlog::kBreaksItem)->GetWantsClicks();
    newBreakTakesClicks = dialog->GetBreaksTable()->GetNewButton()->GetWantsClicks();
    okTakesClicks = dialog->Item(CPricePrefsDlog::kOKItem)->GetWantsClicks() && dialog->Item(CPricePrefsDlog::kOKItem)->IsActive();
  });
  Choose(CPricePrefsDlog::kTypesItem, 2);
  Click(CPricePrefsDlog::kMarginItem);
  // Typed without selecting the field, since the click before it should have had no effect. The 7
  // must not reach Retail's margin, which is checked to be 0.40 still.
  user.steps.push_back([](CWindow*) { PostText("7"); });
  Then([&](CPricePrefsDlog* dialog) { shown = dialog->GetShownPosition(); });
  Click(CPricePrefsDlog::kOKItem);
  EXPECT_FALSE(RunPricePrefsDlog(list.get())) << "OK answers as Cancel";
  EXPECT_TRUE(user.steps.empty());
  EXPECT_FALSE(marginTakesClicks);
  EXPECT_FALSE(breaksTakeClicks);
  EXPECT_FALSE(newBreakTakesClicks);
  EXPECT_TRUE(okTakesClicks);
  EXPECT_EQ(shown, 2) << "the type popup still switches";
  EXPECT_EQ(Setting(kRetail).margin, 0.40);
  EXPECT_FALSE(list->GetDefsChanged());
  EXPECT_FALSE(list->GetChanged());
  EXPECT_STREQ(list->GetCostCurrencyCode(), "usd");
  // The list is marked changed but its definitions are not, so this save must leave their record
  // as it is, byte for byte. Had OK written the dialog's values, the code usd would be lost, as
  // the popup matches codes with their case and has no such entry.
  list->SetChanged(true);
  ASSERT_TRUE(list->DoSave());
  EXPECT_EQ(DefsBytes(), before);
}

}  // namespace price_prefs_dlog_test
}  // namespace uitest
