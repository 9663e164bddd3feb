// The customer window in a started program: File › New's contact opens it
// on its address page, the other pages are made on their first visit, the
// user's layout switches and level decide which pages are offered, the
// window is named after its file, the menus offer what a customer's file
// allows, and a saved customer reopens in its window.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main/CQuoteApp.h"
#include "contacts/CSaveWhere.h"
#include "contacts/records/CAddress.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustInfoWindow.h"
#include "contacts/records/CCustomer.h"
#include "contacts/window/CCustAddress.h"
#include "contacts/window/CCustHistory.h"
#include "contacts/window/CCustProfile.h"
#include "contacts/window/CCustWindow.h"
#include "contacts/window/CLinkInfoPane.h"
#include "documents/office/CPropsDoc.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "documents/shared/CMultiUserDoc.h"
#include "framework/app/AppGlobals.h"
#include "framework/core/CException.h"
#include "framework/menus/BartenderLayer.h"
#include "framework/menus/CBartender.h"
#include "platform/dialogs/Alerts.h"
#include "platform/draw/Screen.h"
#include "platform/windows/Windows.h"
#include "contacts/records/CMemo.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/files/Files.h"
#include "platform/menus/Menus.h"
#include "platform/text/Utf8.h"
#include "prefs/CUserPrefs.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/text/CAbstractText.h"
#include "tests/app/main/DriveHelpers.h"
#include "tests/app/main/QuoteStartFixture.h"

namespace programtest {
namespace cust_window_test {

namespace fs = std::filesystem;

constexpr long kCmdNewContact = 2810;
constexpr long kCmdSave = 5;
constexpr long kCmdCancelWindow = 101;
constexpr short kCompanyItem = 2;
// The user's switches (word 2) that put the history or the profile on the
// address page.
constexpr unsigned long kHistoryOnAddress = 0x40;
constexpr unsigned long kProfileOnAddress = 0x20;

std::string S(const CString& s) { return static_cast<const char*>(s); }

std::string Title(CWindow* window) {
  Str255 title;
  window->GetTitle(title);
  return std::string(reinterpret_cast<const char*>(title + 1), title[0]);
}

// Whether the item of a command is enabled after a menu update; false for a
// command no item carries.
bool Offered(long command) {
  short menu = 0, item = 0;
  plat::MenuRef found = nullptr;
  gBartender->FindMenuItem(command, &menu, &found, &item);
  return found && item > 0 && plat::IsMenuItemEnabled(found, item);
}

class CustWindowTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    if (HasFatalFailure()) return;
    // Every page a page of its own unless a case asks otherwise.
    gUserPrefs->SetPrefAttr(2, kHistoryOnAddress, false);
    gUserPrefs->SetPrefAttr(2, kProfileOnAddress, false);
  }
  std::vector<CCustInfo*> CustomerDocs() {
    std::vector<CCustInfo*> found;
    CPtrArray<CDirector>* all = gApplication->GetDirectors();
    for (long i = 1; all && i <= all->GetNumItems(); ++i)
      if (auto* doc = static_cast<CCustInfo*>(all->NthItem(i)->GetBasedOn(kClassCCustInfo))) found.push_back(doc);
    return found;
  }
  // File › New's contact, as the New dialog's entry 10 makes it.
  CCustInfo* NewContact() {
    quote->DoCommand(kCmdNewContact);
    Drain();
    std::vector<CCustInfo*> docs = CustomerDocs();
    EXPECT_EQ(docs.size(), 1u);
    return docs.empty() ? nullptr : docs.back();
  }
  static CCustWindow* WindowOf(CCustInfo* doc) { return dynamic_cast<CCustWindow*>(doc->GetWindow()); }
  // The address page's own field rules are its tests' concern: here the
  // user may leave it as it is.
  static void NameCompany(CCustWindow* window, const char* name) {
    auto* page = window->GetLink()->GetAddressPage();
    ASSERT_NE(page, nullptr);
    for (short item = 1; item <= 60; ++item)
      if (page->FindMyViewByID(item)) SetFieldReqd(page, item, false);
    if (auto* field = dynamic_cast<CAbstractText*>(page->FindMyViewByID(kCompanyItem)))
      field->SetTextPtr(name, long(std::strlen(name)));
  }
  static CTogglePane* PageOf(CCustWindow* window, short page) {
    paneInfoStruct info;
    window->GetPaneInfo(page, &info);
    return info.pane;
  }
  static bool Offers(CCustWindow* window, short page) {
    paneInfoStruct info;
    window->GetPaneInfo(page, &info);
    return info.shown;
  }
  CPropsPrivileges* Privileges() {
    CPropsDoc* props = quote->GetPropsDoc();
    return props ? props->Privileges() : nullptr;
  }
};

TEST_F(CustWindowTest, ANewContactOpensOnItsAddressPageAndTheOtherPagesAreMadeOnTheirFirstVisit) {
  CCustInfo* doc = NewContact();
  ASSERT_NE(doc, nullptr);
  CCustWindow* window = WindowOf(doc);
  ASSERT_NE(window, nullptr) << "the customer's own window";
  EXPECT_EQ(Title(window), "Contact: Untitled") << "no file yet";
  EXPECT_EQ(window->GetPageNum(), kCustAddressPage);
  EXPECT_NE(dynamic_cast<CCustAddress*>(PageOf(window, kCustAddressPage)), nullptr);
  for (short page : {kCustHistoryPage, kCustProfilePage, kCustLinksPage})
    EXPECT_EQ(PageOf(window, page), nullptr) << "page " << page << " waits for its first visit";
  EXPECT_FALSE(doc->HasHist());
  EXPECT_FALSE(doc->HasLinkInfo());

  struct Label {
    short page;
    const char* name;
    short icon;
  };
  for (const Label& l : {Label{kCustAddressPage, "Address", 1032}, Label{kCustHistoryPage, "History", 1035},
                         Label{kCustProfilePage, "Profile", 137}, Label{kCustLinksPage, "Links", 1037}}) {
    Str255 name;
    short icon = 0;
    window->GetPaneDisplay(l.page, name, &icon);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), l.name) << l.page;
    EXPECT_EQ(icon, l.icon) << l.page;
  }

  // The document's callers reach the pages as a user does.
  NameCompany(window, "Harbour Tiles");
  doc->GoPage(kCustHistoryPage);
  EXPECT_EQ(window->GetPageNum(), kCustHistoryPage);
  EXPECT_NE(dynamic_cast<CCustHistory*>(PageOf(window, kCustHistoryPage)), nullptr);
  EXPECT_TRUE(doc->HasHist());
  EXPECT_EQ(doc->GetHist(), PageOf(window, kCustHistoryPage)) << "made once";
  EXPECT_EQ(doc->GetShownAddressIndex(), 0) << "the address page is not showing";
  doc->GoPage(kCustLinksPage);
  EXPECT_NE(dynamic_cast<CLinkInfoPane*>(PageOf(window, kCustLinksPage)), nullptr);
  EXPECT_EQ(doc->GetLinkInfoPane(), PageOf(window, kCustLinksPage));
  doc->GoPage(kCustProfilePage);
  EXPECT_EQ(window->GetPageNum(), kCustProfilePage) << "the full level sees the profile";
  EXPECT_NE(dynamic_cast<CCustProfile*>(PageOf(window, kCustProfilePage)), nullptr);
  doc->GoPage(kCustAddressPage);
  EXPECT_EQ(window->GetPageNum(), kCustAddressPage);
  window->Update();
  Rect frame{};
  plat::GetWindowBounds(window->GetMacWindow(), plat::kWindowStructureRgn, &frame);
  EXPECT_EQ(plat::SaveScreenPNG(fs::path(::testing::TempDir()) / "vq-customer-window.png", frame), plat::noErr);

  // A record selected from elsewhere (a link, a script) shows on the
  // history page.
  auto* memo = new CMemo;
  doc->AppendNewObject(memo);
  EXPECT_EQ(window->GetPageNum(), kCustHistoryPage);
  doc->SelectAddressByIndex(1);
  EXPECT_EQ(window->GetPageNum(), kCustAddressPage) << "an address shows on the address page";

  // Cancel closes the unsaved customer without a question.
  user.met_.clear();
  doc->DoCommand(kCmdCancelWindow);
  Drain();
  EXPECT_TRUE(CustomerDocs().empty());
  EXPECT_TRUE(user.met_.empty()) << Said();
}

TEST_F(CustWindowTest, TheHistorysNewRecordCommandsGoToTheHistoryPageFirst) {
  CCustInfo* doc = NewContact();
  ASSERT_NE(doc, nullptr);
  CCustWindow* window = WindowOf(doc);
  ASSERT_NE(window, nullptr);
  NameCompany(window, "Harbour Tiles");
  // The history takes the command; one it passes back up ends further up
  // the chain rather than coming round again.
  doc->DoCommand(2240);
  Drain();
  EXPECT_EQ(window->GetPageNum(), kCustHistoryPage);
  EXPECT_TRUE(doc->HasHist());
  doc->DoCommand(kCmdCancelWindow);
  Drain();
  EXPECT_TRUE(CustomerDocs().empty());
}

TEST_F(CustWindowTest, TheLayoutSwitchesAndTheUserLevelDecideWhichPagesAreOffered) {
  struct Case {
    bool historyOnAddress;
    bool profileOnAddress;
    short level;
    bool historyOffered;
    bool profileOffered;
  };
  const Case cases[] = {
      {false, false, 2, true, true},
      {true, false, 2, false, true},
      {false, true, 2, true, false},
      {false, false, 1, true, false},
      {false, true, 1, true, false},
  };
  CUserPrefs* prefs = gUserPrefs;
  ASSERT_NE(prefs, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.historyOnAddress << c.profileOnAddress << " level " << c.level);
    prefs->SetPrefAttr(2, kHistoryOnAddress, c.historyOnAddress);
    prefs->SetPrefAttr(2, kProfileOnAddress, c.profileOnAddress);
    prefs->SetUserLevel(c.level);
    CCustInfo* doc = NewContact();
    ASSERT_NE(doc, nullptr);
    CCustWindow* window = WindowOf(doc);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Offers(window, kCustHistoryPage), c.historyOffered);
    EXPECT_EQ(Offers(window, kCustProfilePage), c.profileOffered);
    EXPECT_TRUE(Offers(window, kCustLinksPage));
    NameCompany(window, "Harbour Tiles");
    // A page held by the address page stands for itself: page 0 shows.
    doc->GoPage(kCustHistoryPage);
    EXPECT_EQ(window->GetPageNum(), c.historyOnAddress ? kCustAddressPage : kCustHistoryPage);
    EXPECT_EQ(PageOf(window, kCustHistoryPage) != nullptr, !c.historyOnAddress);
    doc->GoPage(kCustProfilePage);
    if (c.profileOnAddress) {
      EXPECT_EQ(window->GetPageNum(), kCustAddressPage);
    }
    doc->DoCommand(kCmdCancelWindow);
    Drain();
    ASSERT_TRUE(CustomerDocs().empty());
  }
  prefs->SetUserLevel(2);
}

TEST_F(CustWindowTest, ChangingTheUserLevelHidesAndOffersTheProfilePageAgain) {
  CCustInfo* doc = NewContact();
  ASSERT_NE(doc, nullptr);
  CCustWindow* window = WindowOf(doc);
  ASSERT_NE(window, nullptr);
  NameCompany(window, "Harbour Tiles");
  doc->GoPage(kCustProfilePage);
  ASSERT_EQ(window->GetPageNum(), kCustProfilePage);
  CUserPrefs* prefs = gUserPrefs;
  prefs->SetUserLevel(1);
  doc->SetViewRestrictions();
  EXPECT_FALSE(Offers(window, kCustProfilePage));
  EXPECT_NE(window->GetPageNum(), kCustProfilePage) << "the user is moved off the hidden page";
  prefs->SetUserLevel(2);
  doc->SetViewRestrictions();
  EXPECT_TRUE(Offers(window, kCustProfilePage));
  doc->DoCommand(kCmdCancelWindow);
  Drain();
}

TEST_F(CustWindowTest, AUserWhoMayNotSeeTheHistoryOrProfileIsToldAndTheRequestEnds) {
  CPropsPrivileges* privileges = Privileges();
  ASSERT_NE(privileges, nullptr);
  const unsigned long me = CMultiUserDoc::LocalUserNumber();
  privileges->SetAdministrator(true);
  ASSERT_TRUE(privileges->SetUserPrivs(2000, 0, me));
  ASSERT_TRUE(privileges->SetUserPrivs(3000, 0, me));
  gUserPrefs->SetPrefAttr(2, kHistoryOnAddress, true);  // asked for, but refused
  CCustInfo* doc = NewContact();
  ASSERT_NE(doc, nullptr);
  CCustWindow* window = WindowOf(doc);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(Offers(window, kCustHistoryPage));
  EXPECT_FALSE(Offers(window, kCustProfilePage));
  EXPECT_FALSE(window->GetLink()->HistoryOnAddressPage()) << "no split without the history";
  for (auto ask : {&CCustInfo::GetHist, &CCustInfo::GetProfile}) {
    user.met_.clear();
    short code = 0;
    try {
      (doc->*ask)();
    } catch (const CException& e) {
      code = e.Code();
    }
    EXPECT_EQ(code, 1);
    EXPECT_EQ(user.met_.size(), 1u) << "the user is told why";
  }
  EXPECT_FALSE(doc->HasHist());
  doc->DoCommand(kCmdCancelWindow);
  Drain();
}

TEST_F(CustWindowTest, TheWindowIsNamedAfterItsFileOrItsGroupFileAndItsCustomer) {
  struct Case {
    const char* file;
    long subFile;
    const char* name;
    const char* firstContact;
    const char* title;
  };
  const Case cases[] = {
      {"Harbour Group", 7, "Harbour Tiles", "", "Harbour Group: Harbour Tiles"},
      {"Harbour Group", 7, "", "Ann Smith", "Harbour Group: Ann Smith"},
      {"Harbour Group", 7, "", "", "Harbour Group: Untitled"},
      {"harbour.cus", 0, "Harbour Tiles", "", "Contact: harbour"},
      {"harbour", 0, "", "", "Contact: harbour"},
      {"", 0, "Harbour Tiles", "", "Contact: Untitled"},
  };
  for (const Case& c : cases) {
    CCustomer customer(false);
    customer.SetDataDepth(kCustDepthFull);
    FileRef ref{};
    plat::SetPString(ref.name, "Harbour Group");
    if (c.subFile) customer.SetFileSpec(&ref, c.subFile);
    customer.SetName(c.name);
    if (*c.firstContact) {
      // A full customer starts with one empty address: it is the contact.
      CAddress* address = customer.GetNumAddresses() > 0 ? customer.GetAddressByIndex(1) : customer.GetNewAddress();
      ASSERT_NE(address, nullptr);
      address->SetFirstName("Ann");
      address->SetLastName("Smith");
      address->SetWholeContact(c.firstContact);
    }
    EXPECT_EQ(S(GetMyWindName(CString(c.file), &customer)), c.title) << c.file << " / " << c.name;
  }

  // The title changes only when it differs, case counting.
  CCustInfo* doc = NewContact();
  ASSERT_NE(doc, nullptr);
  CWindow* window = doc->GetWindow();
  CCustomer named(false);
  Str255 lower;
  plat::SetPString(lower, "contact: harbour");
  window->SetTitle(lower);
  SetMyWindName(window, CString("harbour.cus"), &named);
  EXPECT_EQ(Title(window), "Contact: harbour");
  doc->DoCommand(kCmdCancelWindow);
  Drain();
}

TEST_F(CustWindowTest, TheMenusOfferTheFileCommandsOnlyOnceTheCustomerHasAFile) {
  CCustInfo* doc = NewContact();
  ASSERT_NE(doc, nullptr);
  CCustWindow* window = WindowOf(doc);
  ASSERT_NE(window, nullptr);
  window->Select();
  Drain();
  TheMenuBarLayer().UpdateAllMenus();
  for (long command : {8L, 9L, 2090L}) EXPECT_TRUE(Offered(command)) << command;
  for (long command : {2248L, 2091L}) EXPECT_FALSE(Offered(command)) << command << " needs a file";
  for (long command : {2055L, 3073L, 3074L, 2092L, 2365L})
    EXPECT_FALSE(Offered(command)) << command << " waits for its service";

  // File › Save, answered with a name in the contacts' folder.
  NameCompany(window, "Harbour Tiles");
  const fs::path path = home / "Harbour Tiles.cus";
  // A file of its own, named in the save dialog.
  // Without a default contact group a file of its own is on offer.
  gUserPrefs->SetPrefAttr(2, 0x10000, false);
  user.answers.push_back(DialogAnswerer::ClickThenReturn(CSaveWhere::kOwnFileItem));
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(home / "Harbour Tiles"));
  doc->DoCommand(kCmdSave);
  Drain();
  std::string made;
  for (const auto& entry : fs::directory_iterator(home)) made += entry.path().filename().string() + "; ";
  ASSERT_TRUE(fs::exists(path)) << made << Said();
  EXPECT_EQ(Title(window), "Contact: Harbour Tiles");
  TheMenuBarLayer().UpdateAllMenus();
  for (long command : {2248L, 2091L}) EXPECT_TRUE(Offered(command)) << command;
  // Nothing shows a customer's file yet, so having one does not offer it.
  EXPECT_FALSE(Offered(2092));

  // Save and Close: the window goes, the file stays.
  doc->DoCommand(2180);
  Drain();
  EXPECT_TRUE(CustomerDocs().empty());
  EXPECT_TRUE(fs::exists(path));
}

TEST_F(CustWindowTest, DeletingTheCustomerAsksWithItsNameAndKeepsItWhenTheUserCancels) {
  CCustInfo* doc = NewContact();
  ASSERT_NE(doc, nullptr);
  CCustWindow* window = WindowOf(doc);
  ASSERT_NE(window, nullptr);
  NameCompany(window, "Harbour Tiles");
  // As the address page writes the company name into the customer.
  doc->GetCustObject()->SetName("Harbour Tiles");
  const fs::path path = home / "Harbour Tiles.cus";
  // A file of its own, named in the save dialog.
  // Without a default contact group a file of its own is on offer.
  gUserPrefs->SetPrefAttr(2, 0x10000, false);
  user.answers.push_back(DialogAnswerer::ClickThenReturn(CSaveWhere::kOwnFileItem));
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(home / "Harbour Tiles"));
  doc->DoCommand(kCmdSave);
  Drain();
  ASSERT_TRUE(fs::exists(path)) << Said();

  user.met_.clear();
  user.answers.push_back(DialogAnswerer::Escape());
  doc->DoCommand(2248);
  Drain();
  ASSERT_EQ(user.met_.size(), 1u) << Said();
  EXPECT_NE(user.met_[0].message.find("Harbour Tiles"), std::string::npos) << user.met_[0].message;
  EXPECT_TRUE(fs::exists(path)) << "cancelled";
  ASSERT_EQ(CustomerDocs().size(), 1u);

  user.met_.clear();
  doc->DoCommand(2248);  // answered with Return: delete
  Drain();
  EXPECT_EQ(user.met_.size(), 1u) << Said();
  EXPECT_FALSE(fs::exists(path)) << Said();
  EXPECT_TRUE(CustomerDocs().empty());
}

}  // namespace cust_window_test
}  // namespace programtest
