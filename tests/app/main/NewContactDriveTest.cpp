// A new contact made from the contact list as a new user makes one, with
// posted clicks and keys only: the town filled while the post code is
// typed, the rest of the address from the chosen post-code plug-in, the
// question about the listed customer of the same name, the where-to-save
// dialog with the office's contact group chosen from its popup, and with
// automatic saving into files of their own the next new contact saved
// without a question.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/main/CQuoteApp.h"
#include "contacts/CSaveWhere.h"
#include "contacts/records/CAddress.h"
#include "contacts/records/CContactList.h"
#include "contacts/records/CCustGroupDoc.h"
#include "contacts/records/CCustomerList.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/ContactFolder.h"
#include "contacts/window/CAddressCard.h"
#include "contacts/window/CCustAddress.h"
#include "contacts/window/CCustWindow.h"
#include "contacts/window/CustAddressItems.h"
#include "documents/shared/CMultiUserDoc.h"
#include "framework/app/AppGlobals.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/files/Files.h"
#include "platform/memory/Memory.h"
#include "platform/menus/Menus.h"
#include "prefs/CUserPrefs.h"
#include "tests/app/PostPluginFixture.h"
#include "tests/app/main/ContactGroups.h"
#include "tests/app/main/DriveHelpers.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "ui/text/CAbstractText.h"
#include "util/files/FileRefs.h"

namespace programtest {
namespace new_contact_drive_test {

namespace fs = std::filesystem;
using namespace cust_address;

std::string S(const CString& s) { return static_cast<const char*>(s); }

class NewContactDriveTest : public CustomerDriveTest {
 protected:
  void SetUp() override {
    CustomerDriveTest::SetUp();
    FirstRun();
    const fs::path plugins = home / "Plug-ins";
    plugintest::MakePluginFolder(plugins);
    postplugintest::InstallTestPostPlugin(plugins);
    WriteGroup(home / "North.cgp", {{"North Ltd", "LS1 1AA", "Leeds", "", "01134960000"},
                                    {"Park Lane Ltd", "LS2 7AA", "", "", ""},
                                    {"Hill Ltd", "LS2 9JT", "Leeds", "West Yorkshire", ""}});
    // The contact folder is remembered for the program's life: one an
    // earlier test's office scan settled is not this home's.
    ForgetDefContactFolder();
    ASSERT_EQ(Start(), 0) << Said();
    gStartupActionsDone = true;
    CustomerPagesApart();
    // New customers are checked by name against the listed ones.
    gUserPrefs->SetPrefAttr(2, 0x100000, true);
    // The post-code plug-in chosen in the preferences.
    gUserPrefs->Fields().contactText = "Test.pspg";
  }
  void TearDown() override {
    plat::SetPopUpMenuHook(nullptr);
    plat::ClearFileDialogScript();
    ForgetDefContactFolder();
    gLastChosenGroup.clear();
    quote = nullptr;
    app.reset();
    CQuoteApp::DisposePendingLists();
    CustomerDriveTest::TearDown();
  }

  static void WriteGroup(const fs::path& path, const std::vector<Listed>& customers) {
    WriteContactGroup(path, customers);
  }
  std::vector<CCustInfo*> CustomerDocs() {
    std::vector<CCustInfo*> found;
    CPtrArray<CDirector>* all = gApplication->GetDirectors();
    for (long i = 1; all && i <= all->GetNumItems(); ++i)
      if (auto* doc = static_cast<CCustInfo*>(all->NthItem(i)->GetBasedOn(kClassCCustInfo))) found.push_back(doc);
    return found;
  }
  CCustWindow* NewCustomerWindow() {
    for (CCustInfo* doc : CustomerDocs())
      if (!doc->GetFile()) return dynamic_cast<CCustWindow*>(doc->GetWindow());
    return nullptr;
  }
  void TypeInto(CView* field, const std::string& text) {
    ClickView(field);
    Type(text);
  }
  // The card's own item: looked for from the page, item 9 would be the
  // card's place on the page rather than the town.
  static std::string Field(CTEMPLFarm* card, short item) {
    CView* view = card->FindMyViewByID(item);
    auto* text = view ? static_cast<CAbstractText*>(view->GetBasedOn(kClassCAbstractText)) : nullptr;
    if (!text) return "<none>";
    Handle h = text->GetTextHandle();
    return h && *h ? std::string(*h, plat::GetHandleSize(h)) : std::string();
  }
  // The contact list's New, with the list in front.
  CCustWindow* NewContact() {
    RunWith([] { PostCommandKey('N'); });
    CCustWindow* window = NewCustomerWindow();
    if (window) {
      window->Select();
      RunWith([] {});
    }
    return window;
  }
  // The customers of the group file as it is on disk now.
  std::vector<std::string> GroupCustomers(const fs::path& path) {
    std::vector<std::string> names;
    plat::FSSpec spec{};
    EXPECT_EQ(plat::PathToFSSpec(path, &spec), plat::noErr);
    CCustGroupDoc group;
    group.SetBuildsWindow(false);
    group.SetHidden(true);
    group.OpenFSFile(&spec);
    CCustomerList* list = group.GetCustList();
    for (long i = 1; i <= list->GetNumItems(); ++i)
      names.push_back(S(static_cast<CCustomer*>(list->NthItem(i))->GetName()));
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(NewContactDriveTest, ANewContactIsCompletedCheckedAndSavedWhereTheUserSays) {
  // Window › Contact List.
  RunWith([] { gApplication->DoCommand(kCmdShowContactList); });
  ASSERT_NE(gCustomerDoc, nullptr) << Said();

  CCustWindow* window = NewContact();
  ASSERT_NE(window, nullptr) << Said();
  CCustAddress* page = window->GetLink()->GetAddressPage();
  ASSERT_NE(page, nullptr);
  CAddressCard* card = page->GetAddressCard();
  ASSERT_NE(card, nullptr);
  const bool stateShown = card->FindMyViewByID(kCardTown) && card->FindMyViewByID(kCardTown)->IsVisible();

  TypeInto(page->FindMyViewByID(kPageCompany), "north ltd");
  // The town fills as the post code is typed, from the listed addresses.
  TypeInto(card->FindMyViewByID(kCardPostCode), "LS2");
  if (stateShown) {
    EXPECT_EQ(Field(card, kCardTown), "Leeds");
    EXPECT_EQ(Field(card, kCardStateOrTown), "West Yorkshire");
  } else {
    EXPECT_EQ(Field(card, kCardStateOrTown), "Leeds");
  }
  // Corrected to a post code the plug-in knows, then Tab: the plug-in
  // completes the address.
  Type("\b1 4AB\t");
  EXPECT_EQ(Field(card, kCardPostCode), "LS1 4AB");
  EXPECT_EQ(Field(card, kCardAddress1), "1 High Street");
  Snap(window, "vq-new-contact-completed.png");

  // File › Save: the listed customer of that name is named; going on, the
  // where-to-save dialog comes with the group chosen from its popup.
  user.met_.clear();
  std::vector<std::string> popup;
  // The question's default button, "Continue", keeps the new customer;
  // in the where-to-save dialog the group is chosen from the popup, then OK.
  const DialogAnswerer::Answer answer = [&popup](CWindow* dialog) {
    auto* pop = dynamic_cast<CPane*>(dialog->FindViewByID(CSaveWhere::kGroupPopupItem));
    if (!pop || !popup.empty()) {
      DialogAnswerer::PostKey('\r');
      return;
    }
    plat::SetPopUpMenuHook([&popup](plat::MenuRef menu, const Rect& frame) {
      for (short item = 1; item <= plat::CountMenuItems(menu); ++item) popup.push_back(plat::GetMenuItemText(menu, item));
      for (short item = 1; item <= plat::CountMenuItems(menu); ++item)
        if (plat::GetMenuItemText(menu, item) == "North.cgp") {
          // Pressed on the popup, dragged down to the group and let go there.
          const Point at = uitest::Centre(plat::MenuItemRect(menu, item, frame));
          plat::ScriptMouse({{Point{short(at.v - 2), at.h}, true}, {at, true}, {at, false}});
        }
    });
    PostClick(uitest::PaneCentreOnScreen(pop));
  };
  for (int i = 0; i < 6; ++i) user.answers.push_back(answer);
  RunWith([] { PostCommandKey('S'); });
  plat::SetPopUpMenuHook(nullptr);
  user.answers.clear();
  ASSERT_GE(user.met_.size(), 2u) << Said();
  EXPECT_NE(user.met_[0].message.find("“North Ltd”"), std::string::npos) << user.met_[0].message;
  EXPECT_NE(user.met_[0].message.find("“Company”"), std::string::npos) << "the name field";
  // Asked once for the one save, however often the save collects the page.
  EXPECT_EQ(std::count_if(user.met_.begin(), user.met_.end(),
                          [](const DialogMet& m) { return m.message.find("“North Ltd”") != std::string::npos; }),
            1)
      << Said();
  EXPECT_TRUE(std::any_of(user.met_.begin(), user.met_.end(),
                          [](const DialogMet& m) { return m.title == "Save Contacts Where"; }))
      << Said();
  EXPECT_EQ(popup, (std::vector<std::string>{"Choose a Group File…", "-", "North.cgp"}));
  EXPECT_EQ(GroupCustomers(home / "North.cgp"),
            (std::vector<std::string>{"Hill Ltd", "North Ltd", "Park Lane Ltd", "north ltd"}))
      << Said();
  EXPECT_TRUE(NewCustomerWindow() == nullptr) << "saved";

  // Automatic saving into files of their own: the next new contact is
  // saved in the contact folder without a question.
  gUserPrefs->SetPrefAttr(2, 0x1000, true);
  gUserPrefs->SetPrefAttr(2, 0x2000, true);
  gUserPrefs->SetPrefAttr(2, 0x10000, false);
  gCustomerDoc->GetWindow()->Select();
  RunWith([] {});
  window = NewContact();
  ASSERT_NE(window, nullptr) << Said();
  page = window->GetLink()->GetAddressPage();
  TypeInto(page->FindMyViewByID(kPageCompany), "Harbour Tiles");
  user.met_.clear();
  RunWith([] { PostCommandKey('S'); });
  EXPECT_TRUE(user.met_.empty()) << Said();
  EXPECT_TRUE(fs::exists(home / "Customers" / "Harbour Tiles.cus")) << Said();
}

}  // namespace new_contact_drive_test
}  // namespace programtest
