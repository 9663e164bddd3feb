// A customer's address page and memo pane driven as a new user would, with
// posted clicks and keys only: the window widened by its size box, a new
// person made from the people strip and named, Tab through the card, an
// e-mail line typed with its name and checked on leaving the page; on the History
// page a memo typed into, turned into a call sheet and printed to a PDF;
// saved from the File menu, and found again by a fresh program.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/main/CQuoteApp.h"
#include "contacts/records/CAddress.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CMemo.h"
#include "contacts/window/CAddressCard.h"
#include "contacts/window/CCustAddress.h"
#include "contacts/window/CCustHistory.h"
#include "contacts/window/CCustWindow.h"
#include "contacts/window/CEMailList.h"
#include "contacts/window/CHistoryTable.h"
#include "contacts/window/CMemoInfoPane.h"
#include "contacts/window/CPeopleChooser.h"
#include "contacts/window/CustAddressItems.h"
#include "documents/presets/CEditChoiceField.h"
#include "documents/presets/CPresetChoiceField.h"
#include "framework/app/AppGlobals.h"
#include "framework/views/CScrollPane.h"
#include "framework/views/ViewClassIds.h"
#include "prefs/CUserPrefs.h"
#include "ui/text/PagedClassIds.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/draw/Screen.h"
#include "platform/events/Events.h"
#include "platform/files/Files.h"
#include "platform/print/Printing.h"
#include "platform/windows/Windows.h"
#include "tests/app/main/DriveHelpers.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "tests/platform/print/PrintFixture.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/tables/CPhoneList.h"
#include "ui/text/CTabbedPanel.h"
#include "ui/text/CToggleSwitcher.h"
#include "util/dates/DateTime.h"
#include "util/files/FileRefs.h"

namespace programtest {
namespace address_memo_drive_test {

namespace fs = std::filesystem;
using namespace cust_address;

std::string S(const CString& s) { return static_cast<const char*>(s); }

long WidthOf(CView* view) {
  auto* pane = static_cast<CPane*>(view->GetBasedOn(kClassCPane));
  LongRect frame;
  pane->GetFrame(&frame);
  return frame.right - frame.left;
}

CPhoneList* ListIn(CAddressCard* card, short item) { return ListInCard(card, item); }

class AddressMemoDriveTest : public CustomerDriveTest {
 protected:
  void SetUp() override {
    CustomerDriveTest::SetUp();
    FirstRun();
    ASSERT_EQ(Start(), 0) << Said();
    gStartupActionsDone = true;
    CustomerPagesApart();
    pdfs = printtest::NewPrintFolder("vq-address-memo-drive");
    ASSERT_FALSE(pdfs.empty());
    printtest::UseNoPrinters();
  }
  void TearDown() override {
    plat::ClearFileDialogScript();
    plat::ClearPrintScript();
    plat::SetPrintSpooler({});
    quote = nullptr;
    app.reset();
    CQuoteApp::DisposePendingLists();
    std::error_code ec;
    if (!pdfs.empty()) fs::remove_all(pdfs, ec);
    CustomerDriveTest::TearDown();
  }
  CCustWindow* FrontCustomerWindow() {
    CPtrArray<CDirector>* all = gApplication->GetDirectors();
    for (long i = 1; all && i <= all->GetNumItems(); ++i)
      if (auto* doc = static_cast<CCustInfo*>(all->NthItem(i)->GetBasedOn(kClassCCustInfo)))
        return dynamic_cast<CCustWindow*>(doc->GetWindow());
    return nullptr;
  }
  CCustWindow* OpenFile(const fs::path& path) {
    plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(path));
    RunWith([] { PostCommandKey('O'); });
    CCustWindow* window = FrontCustomerWindow();
    if (window) {
      window->Select();
      RunWith([] {});
    }
    return window;
  }
  void ClickAndType(CView* field, const std::string& text) {
    auto* pane = dynamic_cast<CPane*>(field);
    ASSERT_NE(pane, nullptr);
    Click(uitest::PaneCentreOnScreen(pane));
    Type(text);
  }
  void Tab() {
    RunWith([] { DialogAnswerer::PostKey(9); });
  }
  // The size box dragged to the right by `distance` pixels.
  void DragSizeBox(CWindow* window, short distance) {
    Rect content{};
    plat::GetWindowBounds(window->GetMacWindow(), plat::kWindowContentRgn, &content);
    const Point grab{short(content.bottom - 3), short(content.right - 3)};
    const Point to{grab.v, short(grab.h + distance)};
    std::vector<plat::MouseSample> samples;
    for (int i = 0; i <= 4; ++i) samples.push_back({{grab.v, short(grab.h + distance * i / 4)}, true});
    samples.push_back({to, false});
    RunWith([&] {
      plat::ScriptMouse(samples);
      plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = grab});
      plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = to});
    });
  }
  fs::path pdfs;
};

TEST_F(AddressMemoDriveTest, ANewPersonAnEMailAndACallSheetMemoTypedInAreSavedAndFoundAgain) {
  const fs::path path = home / "Harbour Tiles.cus";
  {
    auto* customer = new CCustomer(false);
    customer->SetDataDepth(kCustDepthFull);
    customer->SetName("Harbour Tiles");
    if (customer->GetNumAddresses() == 0) customer->GetNewAddress();
    customer->SetWholeContact("Ann Smith", 1);
    // A memo made today, not yet written.
    CMemo* memo = customer->AddNewMemo();
    memo->SetDate(LongDateToSeconds(2026, 12, 16));
    memo->SetDone(0);
    CCustInfo writer(customer, kLoadMaskFull, 0, 1, 1);
    writer.SetChanged(true);
    // Saved straight into its file: a new customer's save would ask where.
    plat::FSSpec spec{};
    plat::PathToFSSpec(path, &spec);
    ASSERT_TRUE(writer.DoSaveAs(&spec)) << Said();
  }

  // File › Open.
  CCustWindow* window = OpenFile(path);
  ASSERT_NE(window, nullptr) << Said();
  CCustAddress* page = window->GetLink()->GetAddressPage();
  ASSERT_NE(page, nullptr);
  CAddressCard* card = page->GetAddressCard();
  CPeopleChooser* chooser = page->GetPeopleChooser();
  ASSERT_NE(chooser, nullptr);
  EXPECT_TRUE(chooser->IsVisible());
  EXPECT_EQ(chooser->GetColCount(), 2) << "Ann and the new-person cell";

  // The size box dragged 60 pixels wider: the page and its fields follow.
  CView* company = page->FindMyViewByID(kPageCompany);
  CView* address1 = card->FindMyViewByID(kCardAddress1);
  const long pageWidth = WidthOf(page), companyWidth = WidthOf(company), address1Width = WidthOf(address1);
  DragSizeBox(window, 60);
  const long change = WidthOf(page) - pageWidth;
  EXPECT_GT(change, 0) << "the window grew";
  EXPECT_EQ(WidthOf(company) - companyWidth, change / 2);
  EXPECT_EQ(WidthOf(address1) - address1Width, change / 2);
  Snap(window, "vq-address-wider.png");

  // The new-person cell makes a person; a name typed into it.
  Click(uitest::Centre(uitest::CellOnScreen(chooser, Point{0, 1})));
  ASSERT_EQ(page->GetCustObject()->GetNumAddresses(), 2) << Said();
  EXPECT_EQ(chooser->GetColCount(), 3);
  CView* firstName = card->FindMyViewByID(kCardFirstName);
  ClickAndType(firstName, "Bo");
  // Tab through the card: last name, job, the phone list's first line.
  Tab();
  EXPECT_EQ(gGopher, card->FindMyViewByID(kCardLastName));
  Type("Ek");
  Tab();
  auto* job = static_cast<CPresetChoiceField*>(card->FindMyViewByID(kCardJob)->GetBasedOn(kClassCPresetChoiceField));
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(gGopher, job->GetEditField());
  Tab();
  EXPECT_EQ(gGopher, ListIn(card, kCardPhones)->GetNthField(1));

  // An e-mail with its name, checked when the line is left.
  CPhoneList* emails = ListIn(card, kCardEMails);
  ASSERT_NE(emails, nullptr);
  ClickAndType(emails->GetNthField(1), "Sales Desk <sales@example.com>");
  Tab();
  EXPECT_NE(gGopher, emails->GetNthField(1)) << "the line was left";
  short style = 0;
  EXPECT_EQ(chooser->GetPersonText(1, &style), "Bo Ek") << "the strip names the new person";

  // The History page: the memo's row opens the memo pane.
  // Leaving the page checks its e-mail lines: the line keeps the bare address.
  ClickPage(window, kCustHistoryPage);
  ASSERT_EQ(window->GetPageNum(), kCustHistoryPage);
  EXPECT_EQ(S(emails->GetNthField(1)->GetTextCString()), "sales@example.com");
  auto* history = dynamic_cast<CCustHistory*>(window->GetLink()->GetHistoryPane());
  ASSERT_NE(history, nullptr);
  CMemo* memo = nullptr;
  for (long n = 1; n <= history->NumCustObjects() && !memo; ++n)
    memo = dynamic_cast<CMemo*>(history->NthCustObject(n));
  ASSERT_NE(memo, nullptr);
  Click(uitest::Centre(uitest::CellOnScreen(history->GetTable(), Point{short(history->CustObjectOffset(memo)), 1})));
  auto* pane = dynamic_cast<CMemoInfoPane*>(history->GetCurrentPane());
  ASSERT_NE(pane, nullptr) << "the memo pane shows the memo";
  ClickAndType(pane->GetNotesField(), "Wants blue tiles");
  Click(uitest::PaneCentreOnScreen(static_cast<CPane*>(pane->FindMyViewByID(kMemoCallSheetBox))));
  ASSERT_TRUE(pane->GetObjectivesField()->IsVisible()) << "a call sheet shows its objectives";
  ClickAndType(pane->GetObjectivesField(), "Order samples");
  Snap(window, "vq-memo-call-sheet.png");

  // File › Print, with no printer: the pages go to the PDF file the save
  // dialog chose.
  const fs::path pdf = pdfs / "memo.pdf";
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(pdf));
  RunWith([] { PostCommandKey('P'); });
  ASSERT_FALSE(plat::FileDialogsShown().empty());
  EXPECT_EQ(plat::FileDialogsShown().back().title, "Save as PDF");
  ASSERT_TRUE(fs::exists(pdf)) << Said();
  const std::string text = PdfText(pdf);
  for (const char* expected : {"Harbour Tiles", "Order samples", "Wants blue tiles"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in:\n" << text;

  // File › Save, then a fresh program opens the file.
  RunWith([] { PostCommandKey('S'); });
  RunAndExit();
  ASSERT_EQ(Start(), 0) << Said();
  window = OpenFile(path);
  ASSERT_NE(window, nullptr) << Said();
  CCustomer* customer = window->GetLink()->GetAddressPage()->GetCustObject();
  ASSERT_EQ(customer->GetNumAddresses(), 2);
  std::vector<std::string> people;
  for (long i = 1; i <= customer->GetNumAddresses(); ++i) people.push_back(S(customer->GetWholeContact(i)));
  EXPECT_EQ(people, (std::vector<std::string>{"Ann Smith", "Bo Ek"}));
  const long bo = people[0] == "Bo Ek" ? 1 : 2;
  EXPECT_EQ(S(customer->GetEMail(bo)), "sales@example.com");
  CMemo* stored = nullptr;
  for (long n = 1; n <= customer->GetMemoList()->GetNumItems() && !stored; ++n)
    stored = dynamic_cast<CMemo*>(customer->GetMemoList()->NthItem(n));
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(S(stored->GetNotes()), "Wants blue tiles");
  EXPECT_EQ(S(stored->GetObjectives()), "Order samples");
  EXPECT_TRUE(stored->GetCallSheet());
}

}  // namespace address_memo_drive_test
}  // namespace programtest
