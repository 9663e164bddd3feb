#pragma once
// The customer window's address page in a running program: the program's
// resources, an office properties file in memory with three users, the
// local user's preferences, a locale, and a customer document whose
// one-page window holds the page. Tests type and click into it as a user
// would and read the customer the document keeps.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/CKeelixApp.h"
#include "contacts/records/CAddress.h"
#include "contacts/records/CCustHeader.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/ContactRecords.h"
#include "contacts/window/CAddressCard.h"
#include "contacts/window/CCustAddress.h"
#include "contacts/window/CustAddressItems.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CUser.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "documents/shared/CMultiUserDoc.h"
#include "framework/core/CException.h"
#include "platform/dialogs/Alerts.h"
#include "platform/files/Files.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "prefs/CLocale.h"
#include "prefs/CUserPrefs.h"
#include "prefs/PrefsRegistration.h"
#include "tests/ui/text/EditTextFixture.h"
#include "framework/views/ViewClassIds.h"
#include "ui/controls/ControlClassIds.h"
#include "framework/core/GUIScale.h"
#include "ui/controls/CSplitWindowPane.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/text/CToggleWind.h"
#include "util/files/FileRefs.h"

namespace contactswindowtest {

constexpr short kAddressDialog = 7660;
constexpr unsigned long kMe = 5;
constexpr unsigned long kColleague = 6;

inline std::string S(const CString& s) { return static_cast<const char*>(s); }

class AddressPageTest : public edittest::EditTextTest {
 protected:
  void SetUp() override {
    EditTextTest::SetUp();
    RegisterContactRecords();
    RegisterPrefsClasses();
    // The office's side of the documents: its properties file and rights.
    keelix = std::make_unique<CKeelixApp>();
    gApplication = app.get();
    props = std::make_unique<CPropsDoc>();
    keelix->SetPropsDoc(props.get());
    for (auto [number, name] : {std::pair{kMe, "Mia Berg"}, std::pair{kColleague, "Tom Hale"}}) {
      auto* user = new CUser(props->Users(), number);
      user->SetName(name);
      props->Users()->GetUserList()->Append(user);
    }
    props->Users()->SetLocalUser(kMe);
    CMultiUserDoc::SetLocalUserNumber(kMe);
    prefs = static_cast<CUserPrefs*>(props->GetUserPrefs());
    ASSERT_NE(prefs, nullptr);
    prefs->SetPropsDoc(props.get());
    savedPrefs = gUserPrefs;
    gUserPrefs = prefs;
    locale = std::make_unique<CLocale>();
    StateLayout(false);
    locale->SetRegionFlag(kRegionFlagNewCustomer, false);
    plat::AddResource({FourCC("DLOG"), kAddressDialog, "",
                       {{"bounds", {40, 100, 520, 420}}, {"kind", 8}, {"closeBox", true},
                        {"items", kAddressDialog + 1}, {"title", "Customer"}}});
    plat::AddResource({FourCC("DITL"), kAddressDialog + 1, "",
                       {{"items", nlohmann::json::parse(R"([
                          {"kind":"text","rect":[0,0,480,320],"text":"@\u221E$f$f"}])")}}});
    // The customer document's own menu, which the window's side provides.
    if (!plat::GetResource(FourCC("MENU"), 7))
      plat::AddResource({FourCC("MENU"), 7, "", {{"title", "Customer"}, {"items", nlohmann::json::array()}}});
    // A refusal comes as the plain alert, which the test reads.
    plat::RemoveResource(FourCC("DLOG"), kAlertDLOG);
    plat::ClearAlertsShown();
  }
  void TearDown() override {
    CloseWindow();
    gUserPrefs = savedPrefs;
    locale.reset();
    CMultiUserDoc::SetLocalUserNumber(0);
    keelix->SetPropsDoc(nullptr);
    props.reset();
    keelix.reset();
    gApplication = app.get();
    SetUserPrefsMaker({});
    plat::ClearAlertsShown();
    EditTextTest::TearDown();
  }

  void StateLayout(bool on) { locale->SetRegionFlag(kRegionFlagAddress, on); }
  // The local user's rights of a function: see 1, change 2, delete 4.
  void Rights(long id, unsigned char rights) {
    // As the administrator sets them; the user is no administrator then.
    props->Privileges()->SetAdministrator(true);
    ASSERT_TRUE(props->Privileges()->SetUserPrivs(id, rights, kMe));
    props->Privileges()->SetAdministrator(false);
  }

  // A customer in memory with addresses of these contacts (first, last).
  // A customer with a file of its own, or, with `isNew`, one never saved.
  static CCustomer* Customer(const char* name, std::vector<std::pair<const char*, const char*>> people,
                             bool isNew = false) {
    auto* customer = new CCustomer(false);
    if (!isNew) {
      // Named only: the tests never read or write the file.
      plat::FSSpec spec{};
      plat::PathToFSSpec(std::filesystem::path(::testing::TempDir()) / "Harbour Tiles", &spec);
      FileRef file{};
      FSSpec2FileRef(spec, &file);
      customer->SetFileSpec(&file, 0);
    }
    customer->SetDataDepth(kCustDepthFull);
    customer->SetName(name);
    // A new customer comes with one empty address.
    for (std::size_t i = 0; i < people.size(); ++i) {
      auto [first, last] = people[i];
      CAddress* address = i == 0 && customer->GetNumAddresses() == 1 ? customer->GetAddressByIndex(1)
                                                                      : customer->GetNewAddress();
      address->SetFirstName(first);
      address->SetLastName(last);
    }
    if (customer->GetNumAddresses() > 0) customer->SetDefaultAddrID(customer->GetAddrIDByIndex(1));
    return customer;
  }

  // The customer's document with the page in its window, shown in front.
  // `mergeProfile`: the profiles on the page; `split`: the history beside it.
  CCustAddress* Open(CCustomer* customer, bool mergeProfile = false, bool split = false) {
    doc = new CCustInfo(customer, kLoadMaskAll, false, false, true);
    window = new CToggleResizeWind(1, kAddressDialog, doc, 1);
    doc->SetWindow(window);
    if (split) {
      splitPane = new CSplitWindowPane(window->GetViewPane(), window);
      splitPane->SetLeftPaneWidth(GUIScaleSize(286));
      page = new CCustAddress(splitPane, mergeProfile);
    } else {
      page = new CCustAddress(window, mergeProfile);
    }
    window->SetPaneInfo(0, page, 0, 0, 0, reinterpret_cast<const unsigned char*>("\x07" "Address"));
    window->GoPage(0);
    // As the document shows its customer once the file is read.
    page->SelectAddressIndex(doc->GetCustObject()->GetBestDefaultIndex());
    window->Select();
    RunWith([] {});
    return page;
  }
  void CloseWindow() {
    if (!doc) return;
    CCustInfo* closing = doc;
    doc = nullptr;
    page = nullptr;
    window = nullptr;
    splitPane = nullptr;
    closing->SetChanged(false);
    closing->Close(false);
  }

  CCustomer* Working() { return doc->GetCustObject(); }
  CTEMPLFarm* Card() { return page->GetAddressCard(); }
  CDialogTextFix* CardField(short item) {
    CView* view = Card()->FindMyViewByID(item);
    return view ? static_cast<CDialogTextFix*>(view->GetBasedOn(kClassCDialogTextFix)) : nullptr;
  }
  CDialogTextFix* PageField(short item) {
    CView* view = page->FindMyViewByID(item);
    return view ? static_cast<CDialogTextFix*>(view->GetBasedOn(kClassCDialogTextFix)) : nullptr;
  }
  std::string CardText(short item) {
    CDialogTextFix* field = CardField(item);
    return field ? S(field->GetTextCString()) : "<none>";
  }
  // A click into a field, the caret to the end of its text, then the text
  // typed as keys.
  void TypeInto(CDialogTextFix* field, const char* text) {
    ASSERT_NE(field, nullptr);
    RunWith([&] { PostClick(Middle(field)); });
    ASSERT_EQ(gGopher, field);
    const long end = field->GetLength();
    field->SetSelection(end, end, true);
    RunWith([&] { PostText(text); });
  }
  static Point Middle(CView* view) {
    auto* pane = static_cast<CPane*>(view->GetBasedOn(kClassCPane));
    LongRect frame;
    pane->GetFrame(&frame);
    Rect r;
    pane->FrameToGlobalR(&frame, &r);
    return Point{short((r.top + r.bottom) / 2), short((r.left + r.right) / 2)};
  }
  // Runs a command as the menu would, answering a refusal's cancel.
  short Command(long command) {
    try {
      page->DoCommand(command);
    } catch (const CException& e) {
      return e.Code();
    }
    return 0;
  }
  std::vector<std::string> Contacts() {
    std::vector<std::string> out;
    for (long i = 1; i <= Working()->GetNumAddresses(); ++i) out.push_back(S(Working()->GetWholeContact(i)));
    return out;
  }
  void SavePNG(const char* name) {
    Rect bounds;
    window->GetBounds(&bounds);
    EXPECT_EQ(plat::SaveScreenPNG(std::filesystem::path(::testing::TempDir()) / name, bounds), plat::noErr);
  }

  std::unique_ptr<CKeelixApp> keelix;
  std::unique_ptr<CPropsDoc> props;
  std::unique_ptr<CLocale> locale;
  CUserPrefs* prefs = nullptr;
  CUserPrefs* savedPrefs = nullptr;
  CCustInfo* doc = nullptr;
  CToggleWind* window = nullptr;
  CCustAddress* page = nullptr;
  CSplitWindowPane* splitPane = nullptr;
};

}  // namespace contactswindowtest
