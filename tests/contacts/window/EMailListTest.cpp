// The address page's e-mail lines driven by clicks and keys: typed
// addresses checked when the page is left, the own-domain buttons of one
// domain kept alike, what the page stores, the lock of a file the user may
// not change, and a new message started from a line.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "contacts/window/CEMailList.h"
#include "mail/records/CEMail.h"
#include "mail/records/CEMailAddress.h"
#include "mail/records/CMailCentre.h"
#include "mail/records/MailRecords.h"
#include "store/objects/CObjectList.h"
#include "tests/mail/records/RecordingMailServices.h"
#include "tests/contacts/window/AddressPageFixture.h"
#include "ui/controls/C7IconButton.h"

namespace contactswindowtest {
namespace email_list_test {

// Each test stores a customer, opens its address page and works the e-mail lines with posted
// clicks and typed text, then reads back line texts, button states, alerts or the customer the
// page collected into. OpenWith or Open has to run first, because List, Line and Lines reach the
// controls through the open page. Stored lines are separated by a carriage return, and the list
// ends with an empty entry line, so one stored address gives two lines. Checking happens in
// PaneValidate and storing in CollectData, so typing alone does neither.
class EMailListTest : public AddressPageTest {
 protected:
  void TearDown() override {
    // The recording services go first, then the mail centre, then the fixture's own objects.
    // Resetting the empty pointer does nothing, so tests that made no services pass through here
    // unharmed.
    services.reset();
    CMailCentre::DisposeMailCentre();
    AddressPageTest::TearDown();
  }
  // A customer whose one address has these e-mail lines and web site.
  CCustAddress* OpenWith(const char* emails, const char* web = "") {
    CCustomer* customer = Customer("Harbour Tiles", {{"Ann", "Smith"}});
    // The fields are filled before the page opens, so the page shows them as stored text and not
    // as something the user edited; validation depends on that difference.
    customer->SetEMail(emails, 1);
    customer->SetWebSite(CString(web), 1);
    return Open(customer);
  }
  CEMailList* List() { return page->GetEMailList(); }
  // Lines count from 1. The line is looked up on each call, since typing into the last one adds
  // another.
  CEMailLine* Line(long n) { return List()->GetEMailLine(n); }
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    // The empty entry line is included, so expected lists end with "" unless only one entry of the
    // result is compared.
    for (long n = 1; n <= List()->NumFields(); ++n) out.push_back(S(Line(n)->GetTextCString()));
    return out;
  }
  void Click(CView* view) {
    // The click is posted as an event at the middle of the view instead of calling the button, so
    // a locked button has its chance to ignore it.
    RunWith([&] { PostClick(Middle(view)); });
  }
  // Clicks into the line and types after its text.
  void TypeLine(long n, const char* text) {
    TypeInto(Line(n), text);
  }
  static std::vector<bool> States(std::vector<C7IconButton*> buttons) {
    std::vector<bool> out;
    for (C7IconButton* b : buttons) out.push_back(b->GetState());
    return out;
  }

  // Kept in the fixture so that the services outlast the test body and TearDown decides when they
  // go.
  std::unique_ptr<mailtest::RecordingMailServices> services;
};

TEST_F(EMailListTest, TypingIntoTheEmptyLastLineMakesANewOneAndTheButtonsMoveToTheFilledLine) {
  OpenWith("sales@example.com");
  ASSERT_EQ(List()->NumFields(), 2);
  for (C7IconButton* b : {Line(2)->GetDomainButton(), Line(2)->GetShortListButton(), Line(2)->GetNewEMailButton()})
    EXPECT_FALSE(b->IsVisible()) << "the entry line has no buttons";
  EXPECT_EQ(Line(2)->GetBorder(), nullptr);
  EXPECT_TRUE(Line(1)->GetDomainButton()->IsVisible());

  TypeLine(2, "info@example.com");
  ASSERT_EQ(List()->NumFields(), 3);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"sales@example.com", "info@example.com", ""}));
  EXPECT_TRUE(Line(2)->GetDomainButton()->IsVisible());
  EXPECT_TRUE(Line(2)->GetShortListButton()->IsVisible());
  EXPECT_FALSE(Line(2)->GetNewEMailButton()->IsVisible()) << "no window shows a new message yet";
  EXPECT_NE(Line(2)->GetBorder(), nullptr);
  EXPECT_FALSE(Line(3)->GetDomainButton()->IsVisible());
  EXPECT_FALSE(Line(3)->GetShortListButton()->IsVisible());
  EXPECT_EQ(Line(3)->GetBorder(), nullptr);

  // The buttons sit right of the filled line, in one row with it.
  auto enclosed = [](CPane* pane) {
    LongRect r;
    pane->GetFrame(&r);
    pane->FrameToEnclR(&r);
    return r;
  };
  const LongRect line = enclosed(Line(2)), shortList = enclosed(Line(2)->GetShortListButton()),
                 domain = enclosed(Line(2)->GetDomainButton());
  // From left to right the row is line, short list button, domain button. Where scaling leaves
  // sizes as they are, a line ending at 200 puts the short list button at 204, and the domain
  // button starts 2 after that button's right edge.
  EXPECT_EQ(shortList.left, line.right + GUIScaleSize(4));
  EXPECT_EQ(domain.left, shortList.right + GUIScaleSize(2));
  EXPECT_EQ(shortList.top, line.top - GUIScaleSize(2));
  EXPECT_EQ(domain.top, shortList.top);
  SavePNG("email-lines.png");
}

TEST_F(EMailListTest, ATypedAddressKeepsOnlyTheBareAddressAndAnUnreadableOneRefusesThePage) {
  OpenWith("sales@example.com");
  TypeLine(2, "Sales Desk <desk@example.com>");
  // Typing has not set the flag yet; it is the successful validation below that does.
  EXPECT_FALSE(page->GetNewEMailsFlag());
  EXPECT_TRUE(page->PaneValidate());
  EXPECT_EQ(Lines(), (std::vector<std::string>{"sales@example.com", "desk@example.com", ""}));
  EXPECT_TRUE(page->GetNewEMailsFlag()) << "the saving document files waiting mail";
  EXPECT_TRUE(plat::AlertsShown().empty());
}

TEST_F(EMailListTest, AnUnreadableLineRefusesThePageAndTakesTheFocusWithItsTextSelected) {
  // An older version stored a line that is no address; the user then
  // edits the next one.
  OpenWith("sales at example\rOps <ops@other.org>");
  TypeLine(2, " ");
  EXPECT_FALSE(page->PaneValidate());
  ASSERT_EQ(plat::AlertsShown().size(), 1u);
  EXPECT_EQ(plat::AlertsShown()[0].params[0], plat::IndString(2152, 7));
  EXPECT_EQ(gGopher, Line(1)) << "the unreadable line takes the focus";
  // Starting at -1 makes the checks below fail if no selection is reported at all.
  long start = -1, end = -1;
  Line(1)->GetSelection(&start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, Line(1)->GetLength());
  EXPECT_EQ(Lines()[1], "Ops <ops@other.org> ") << "lines after the refused one are not looked at";

  // Refused again until it is mended.
  plat::ClearAlertsShown();
  // The refusal did not use up the edit: a second validation with nothing typed in between checks
  // the lines again. The alerts were cleared first, so the count of one belongs to this call.
  EXPECT_FALSE(page->PaneValidate());
  EXPECT_EQ(plat::AlertsShown().size(), 1u);
}

TEST_F(EMailListTest, ALineHoldingTwoAddressesIsRefusedRatherThanCutToTheFirst) {
  // Covers both separators, the comma between bare addresses and the semicolon between named ones.
  for (const char* typed : {"a@example.com, b@example.com", "Ann <a@example.com>; Bob <b@example.com>"}) {
    SCOPED_TRACE(typed);
    OpenWith("");
    TypeLine(1, typed);
    EXPECT_FALSE(page->PaneValidate());
    EXPECT_EQ(Lines()[0], typed) << "neither address is lost";
    ASSERT_EQ(plat::AlertsShown().size(), 1u);
    EXPECT_EQ(plat::AlertsShown()[0].params[0], plat::IndString(2152, 7));
    plat::ClearAlertsShown();
    // The page is closed so that the next text is typed into a fresh, empty first line.
    CloseWindow();
  }
  OpenWith("");
  TypeLine(1, "a@example.com, ");
  EXPECT_TRUE(page->PaneValidate()) << "a trailing separator holds no second address";
  EXPECT_EQ(Lines()[0], "a@example.com");
}

TEST_F(EMailListTest, LinesTheUserDidNotEditAreNotChecked) {
  // Stored by an older version, never typed here.
  OpenWith("not an address\rsales@example.com");
  // With no edit on the page, validation passes, leaves even the unreadable text as it stands and
  // does not raise the new e-mails flag.
  EXPECT_TRUE(page->PaneValidate());
  EXPECT_TRUE(plat::AlertsShown().empty());
  EXPECT_EQ(Lines()[0], "not an address");
  EXPECT_FALSE(page->GetNewEMailsFlag());
}

TEST_F(EMailListTest, AnOwnDomainTurnsOnAndOffForEveryLineAndTheWebSiteOfThatDomain) {
  OpenWith("sales@example.com\rinfo@example.com\rops@other.org", "www.example.com");
  C7IconButton* web = page->GetWebDomainButton();
  ASSERT_NE(web, nullptr);
  const std::vector<C7IconButton*> buttons = {Line(1)->GetDomainButton(), Line(2)->GetDomainButton(),
                                              Line(3)->GetDomainButton(), web};
  EXPECT_EQ(States(buttons), (std::vector<bool>{false, false, false, false}));
  Click(Line(1)->GetDomainButton());
  EXPECT_EQ(States(buttons), (std::vector<bool>{true, true, false, true}));
  EXPECT_TRUE(page->GetNewEMailsFlag());
  EXPECT_TRUE(doc->GetChanged());
  Click(Line(2)->GetDomainButton());
  EXPECT_EQ(States(buttons), (std::vector<bool>{false, false, false, false}));
  // From the web site's button too.
  Click(web);
  EXPECT_EQ(States(buttons), (std::vector<bool>{true, true, false, true}));
}

TEST_F(EMailListTest, CollectingStoresTheLinesTheirShortListFlagsAndTheOwnDomains) {
  OpenWith("sales@example.com\rinfo@example.com\rops@other.org", "www.example.com");
  Click(Line(1)->GetDomainButton());
  Click(Line(2)->GetShortListButton());
  EXPECT_TRUE(doc->GetChanged());
  page->CollectData();
  CCustomer* customer = Working();
  EXPECT_EQ(S(customer->GetEMail(1)), "sales@example.com\rinfo@example.com\rops@other.org");
  // The first argument is the address, the second the line within its e-mail text, both counted
  // from 1.
  EXPECT_FALSE(customer->GetOnEMailShortlist(1, 1));
  EXPECT_TRUE(customer->GetOnEMailShortlist(1, 2));
  EXPECT_FALSE(customer->GetOnEMailShortlist(1, 3));
  EXPECT_TRUE(customer->HasDomain("example.com"));
  EXPECT_FALSE(customer->HasDomain("other.org"));

  // Shown again, the buttons say what was stored.
  page->DisplayData();
  EXPECT_EQ(States({Line(1)->GetDomainButton(), Line(2)->GetDomainButton(), Line(3)->GetDomainButton(),
                    page->GetWebDomainButton(), Line(2)->GetShortListButton(), Line(1)->GetShortListButton()}),
            (std::vector<bool>{true, true, false, true, true, false}));
}

TEST_F(EMailListTest, OnAFileTheUserMayNotChangeTheButtonsTakeNoClicks) {
  // The rights are set before the page opens, so it opens with the right to see but not to change.
  Rights(cust_address::kPrivAddressNumbers, kRightSee);
  OpenWith("sales@example.com\rinfo@example.com");
  // Cleared after opening, so that a changed document further down could only come from the
  // clicks.
  doc->SetChanged(false);
  Click(Line(1)->GetDomainButton());
  Click(Line(2)->GetShortListButton());
  EXPECT_FALSE(Line(1)->GetDomainButton()->GetState());
  EXPECT_FALSE(Line(2)->GetShortListButton()->GetState());
  EXPECT_FALSE(doc->GetChanged());
  EXPECT_FALSE(page->GetNewEMailsFlag());

  // The lines follow the list's own lock too.
  CloseWindow();
  // The right to change is given back so that the list's own lock is the only thing left that can
  // stop the clicks.
  Rights(cust_address::kPrivAddressNumbers, kRightSee | kRightChange);
  OpenWith("sales@example.com\rinfo@example.com");
  List()->SetLocked(true);
  doc->SetChanged(false);
  Click(Line(1)->GetDomainButton());
  Click(Line(2)->GetShortListButton());
  EXPECT_FALSE(Line(1)->GetDomainButton()->GetState());
  EXPECT_FALSE(Line(2)->GetShortListButton()->GetState());
  EXPECT_FALSE(doc->GetChanged());
}

TEST_F(EMailListTest, TheNewEMailButtonStartsAMessageToTheLinesAddressWithTheCardsNames) {
  RegisterMailRecords();
  keelix->SetHomeFolder(std::filesystem::path(::testing::TempDir()));
  // Made before the page opens: with these services present the filled lines show their new
  // message button, which stays hidden in the test without them.
  services = std::make_unique<mailtest::RecordingMailServices>();
  auto& shown = services->shown;
  CCustomer* customer = Customer("Harbour Tiles", {{"Ann", "Smith"}});
  customer->SetEMail("ann@harbour.se\rsales@harbour.se", 1);
  Open(customer);
  ASSERT_TRUE(Line(2)->GetNewEMailButton()->IsVisible());
  EXPECT_FALSE(Line(3)->GetNewEMailButton()->IsVisible());
  Click(Line(2)->GetNewEMailButton());
  ASSERT_EQ(shown.size(), 1u);
  CObjectList* to = shown[0]->GetAddressList();
  ASSERT_EQ(to->GetNumItems(), 1);
  // The address comes from the clicked line, the names from the contact of the address shown and
  // the company from the customer's name.
  auto* recipient = static_cast<CEMailAddress*>(to->NthItem(1));
  EXPECT_EQ(S(recipient->GetEMail()), "sales@harbour.se");
  EXPECT_EQ(S(recipient->GetFirstName()), "Ann");
  EXPECT_EQ(S(recipient->GetLastName()), "Smith");
  EXPECT_EQ(S(recipient->GetCompany()), "Harbour Tiles");
  EXPECT_EQ(recipient->GetAddressType(), kAddressTo);
  EXPECT_EQ(shown[0]->GetSalesmanNum(), kMe);

  // An empty line starts nothing.
  page->CreateNewEMail(Line(3));
  EXPECT_EQ(shown.size(), 1u);
}

}  // namespace email_list_test
}  // namespace contactswindowtest
