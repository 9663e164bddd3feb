/*
 * Builds a small working office on disk for product window tests and takes it apart again after
 * each one. SetUp goes from the outside in: application and folder, then the properties file with
 * its user and preferences, then the price list, which needs those preferences, and last a first
 * product. Tests add products, open their windows, act through posted events, and read the result
 * from the fields, from the record in the file or from the change log. The current preferences and
 * the local user number are global, so SetUp swaps the preferences in and TearDown puts the former
 * ones back before the properties file goes.
 */
#pragma once
// A price list saved in a folder of the test's own, with the office's
// properties file (its change log on) and one user around it, and product
// windows opened on its products as Get Info opens them. A user answers
// the dialogs a save may ask.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CPropsDocDefs.h"
#include "documents/office/CUser.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "documents/shared/CMultiUserDoc.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/views/ViewClassIds.h"
#include "platform/dialogs/Alerts.h"
#include "platform/files/Files.h"
#include "platform/intl/IntlSettings.h"
#include "platform/resources/Resources.h"
#include "prefs/CLocale.h"
#include "prefs/CUserPrefs.h"
#include "prefs/PrefsRegistration.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/ProductRecords.h"
#include "products/window/CPriceInfoDoc.h"
#include "tests/contacts/records/ChangeLogReading.h"
#include "tests/products/window/KeelixAppFixture.h"
#include "tests/ui/dialogs/StandardDialogsFixture.h"
#include "tests/ui/text/EditTextFixture.h"
#include "ui/controls/CCurrencyText.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/text/CToggleWind.h"

namespace priceinfotest {

// The same number names the user in the user list, the local user and the holder of the rights
// that Rights sets, so the three must stay equal.
constexpr unsigned long kMe = 3;
constexpr long kRetail = 5000;
constexpr long kTrade = 5001;

class PriceInfoDocTest : public edittest::EditTextTest {
 protected:
  void SetUp() override {
    EditTextTest::SetUp();
    plat::SetIntlSettings(plat::Intl0Rec{});
    plat::SetNumberParts(plat::NumberParts{});
    RegisterProductRecords();
    RegisterPrefsClasses();
    InstallStandardDialogService();
    app->AssignIdleChore(&user);
    keelix = keelixtest::MakeKeelixBeside();
    // mkdtemp writes the unique name over the X characters, so it needs a writable buffer and not
    // a literal. A folder for each run keeps tests that run side by side apart.
    std::string pattern = (std::filesystem::temp_directory_path() / "vq-prodinfo-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;

    props = std::make_unique<CPropsDoc>();
    auto* me = new CUser(props->Users(), kMe);
    me->SetName("Mia Berg");
    props->Users()->GetUserList()->Append(me);
    props->Users()->SetLocalUser(kMe);
    CMultiUserDoc::SetLocalUserNumber(kMe);
    keelix->SetPropsDoc(props.get());
    plat::FSSpec propsSpec{};
    plat::PathToFSSpec(folder / "Office", &propsSpec);
    ASSERT_TRUE(props->DoSaveAs(&propsSpec));
    props->SetPropAttr(kPropAttrLog, true);
    prefs = static_cast<CUserPrefs*>(props->GetUserPrefs());
    ASSERT_NE(prefs, nullptr);
    // The former preferences are kept before the global is overwritten, as TearDown has no other
    // way to restore them.
    savedPrefs = gUserPrefs;
    gUserPrefs = prefs;
    prefs->SetUserLevel(2);
    locale = std::make_unique<CLocale>();

    CPricePrefs* prices = OfficePricePrefs();
    ASSERT_NE(prices, nullptr);
    prices->GetPriceTypes()->DisposeItems();
    prices->GetPriceTypes()->Append(new CPriceType("Retail", kRetail));
    prices->GetPriceTypes()->Append(new CPriceType("Trade", kTrade));

    list = std::make_unique<CPriceList>();
    // Each type gets a list setting and an equal product default. Margins are fractions of the
    // sell price, so a cost of 10.00 gives 20.00 for Retail and 12.50 for Trade.
    for (auto [id, margin] : {std::pair{kRetail, 0.5}, std::pair{kTrade, 0.2}}) {
      auto* setting = new CPrListTypeSetting;
      setting->SetElementID(id);
      setting->SetMargin(margin);
      list->GetPriceTypeSettings()->Append(setting);
      list->GetDefProdSettings()->Append(new CProdTypeSetting(*setting));
    }
    list->SetDefaultPriceID(kRetail);
    list->SetCurrentPriceID(kRetail);
    plat::FSSpec spec{};
    plat::PathToFSSpec(folder / "Prices", &spec);
    // The list must have its file before the first Add, because Add saves the product's record
    // straight into it.
    ASSERT_TRUE(list->DoSaveAs(&spec));
    apple = Add("A1", "Apple", 10.0);
    InstallPriceInfoDocs();
    plat::RemoveResource(FourCC("DLOG"), kAlertDLOG);
    plat::ClearAlertsShown();
  }
  void TearDown() override {
    // The windows work on products of the list, so they close first. The list is then released
    // from its pointer, since a true answer from Close is taken to mean that it has disposed of
    // itself; it is deleted here only when Close refuses.
    CloseAll();
    if (CPriceList* doc = list.release(); doc && !doc->Close(true)) delete doc;
    RemovePriceInfoDocs();
    app->CancelIdleChore(&user);
    gUserPrefs = savedPrefs;
    keelixtest::DropKeelix(keelix, props, locale);
    std::error_code ec;
    // The folder goes after the documents kept in it have been closed. With the error code passed
    // in, a failed removal does not throw out of TearDown.
    std::filesystem::remove_all(folder, ec);
    EditTextTest::TearDown();
  }

  // A product saved into the list.
  CPriceObject* Add(const char* code, const char* name, double cost) {
    auto* product = new CPriceObject;
    product->SetProdCode(code);
    product->SetName(name);
    product->SetCost(cost);
    EXPECT_EQ(list->AddSaveObject(product), kSaveOK);
    return product;
  }
  // The product's window, as Get Info opens it.
  CPriceInfoDoc* Open(CPriceObject* product) {
    CBaseDoc* doc = product->OpenInfoDoc(nullptr, true);
    RunWith([] {});
    return doc ? static_cast<CPriceInfoDoc*>(doc->GetBasedOn(kClassCPriceInfoDoc)) : nullptr;
  }
  // Every product window closes without asking.
  void CloseAll() {
    // TearDown also runs when SetUp stopped early, and then there may be no list yet.
    if (!list) return;
    for (CObjectList* products : {list->GetProdList(), list->GetOrphans()}) {
      if (!products) continue;
      // Counting down keeps the places still to be visited valid even if closing a window takes
      // its product out of the list. Clearing the changed mark first drops any unsaved edits.
      for (long i = products->GetNumItems(); i >= 1; --i) {
        auto* product = static_cast<CPriceObject*>(products->NthItem(i));
        for (CBaseDoc* doc : {product->GetMatchDoc(), product->GetInfoDoc()}) {
          if (!doc) continue;
          doc->SetChanged(false);
          doc->Close(false);
        }
      }
    }
  }
  // The local user's rights of a function: see 1, change 2, delete 4.
  void Rights(long id, unsigned char rights) {
    // The rights are granted as administrator, and that standing is given up at once so the test
    // then works under the rights it set.
    props->Privileges()->SetAdministrator(true);
    ASSERT_TRUE(props->Privileges()->SetUserPrivs(id, rights, kMe));
    props->Privileges()->SetAdministrator(false);
  }
  static CDialogTextFix* Field(CPriceInfoDoc* doc, long id) {
    CView* view = doc->GetToggleWindow()->FindViewByID(id);
    return view ? static_cast<CDialogTextFix*>(view->GetBasedOn(kClassCDialogTextFix)) : nullptr;
  }
  static std::string FieldText(CPriceInfoDoc* doc, long id) {
    CDialogTextFix* field = Field(doc, id);
    return field ? std::string(static_cast<const char*>(field->GetTextCString())) : "<none>";
  }
  // A click into the field, the caret to its end, then the text typed.
  void TypeInto(CDialogTextFix* field, const char* text) {
    ASSERT_NE(field, nullptr);
    RunWith([&] { PostClick(Middle(field)); });
    ASSERT_EQ(gGopher, field);
    const long end = field->GetLength();
    // The caret goes to the end, so the text is added to what is there: typing 5 into a field
    // holding 10 gives 105.
    field->SetSelection(end, end, true);
    RunWith([&] { PostText(text); });
  }
  static Point Middle(CView* view) {
    auto* pane = static_cast<CPane*>(view->GetBasedOn(kClassCPane));
    LongRect frame;
    pane->GetFrame(&frame);
    Rect r;
    // The frame is in the pane's own coordinates, while posted clicks need global ones. A Point
    // takes the vertical value first, so a top of 100 and a bottom of 120 give 110 as its first
    // number.
    pane->FrameToGlobalR(&frame, &r);
    return Point{short((r.top + r.bottom) / 2), short((r.left + r.right) / 2)};
  }
  // The product as its record stands in the file now.
  std::unique_ptr<CPriceObject> Stored(CPriceObject* product) {
    // A fresh object is filled from the file by the product's record id, so edits that are only in
    // memory or in an open window do not show in it.
    auto read = std::make_unique<CPriceObject>();
    read->SetResID(product->GetResID());
    read->SetResType(kRecPriceObject);
    EXPECT_TRUE(list->Read1Object(read.get()));
    return read;
  }
  // The office change log, one "kind first/second code: name" an entry.
  std::vector<std::string> Logged() { return LoggedChanges(props.get()); }
  // Runs a command as the menu does; answers the failure code, 0 for none.
  static short Failed(const std::function<void()>& run) {
    // Only a CException becomes a code; any other exception passes through and fails the test.
    try {
      run();
    } catch (const CException& e) {
      return e.Code();
    }
    return 0;
  }

  uitest::DialogUser user;
  std::unique_ptr<CKeelixApp> keelix;
  std::unique_ptr<CPropsDoc> props;
  std::unique_ptr<CLocale> locale;
  CUserPrefs* prefs = nullptr;
  CUserPrefs* savedPrefs = nullptr;
  std::filesystem::path folder;
  std::unique_ptr<CPriceList> list;
  // Points to the product that SetUp adds to the list, so it must not be used once TearDown has
  // closed the list.
  CPriceObject* apple = nullptr;
};

}  // namespace priceinfotest
