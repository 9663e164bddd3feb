// The address page looks for an existing customer before a new one is
// stored: the contact list holds "North Ltd" at list depth, the user's
// switches choose the fields, and the question that a match brings up is
// answered as the user would, by pressing its buttons.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contacts/records/CCustomerDoc.h"
#include "contacts/records/CCustomerList.h"
#include "contacts/records/NewCustomer.h"
#include "contacts/window/CCustWindow.h"
#include "framework/app/CChore.h"
#include "framework/app/WindowLayer.h"
#include "framework/core/Failures.h"
#include "framework/core/PStrings.h"
#include "framework/windows/CWindow.h"
#include "documents/base/CBaseDoc.h"
#include "store/objects/CIdleListDispose.h"
#include "tests/contacts/window/AddressPageFixture.h"
#include "ui/dialogs/CWaitStatus.h"
#include "ui/dialogs/DialogFields.h"

namespace contactswindowtest {
namespace duplicate_check_test {

using namespace cust_address;

constexpr OSType kIndexFileType = FourCC("CNdx");

// The user's switches of the compared fields (word, mask).
struct Switch {
  unsigned char word;
  unsigned long mask;
};
constexpr Switch kCodeSwitch{2, 0x2000000};
constexpr Switch kNameSwitch{2, 0x100000};
constexpr Switch kContactSwitch{2, 0x200000};
constexpr Switch kPhoneSwitch{2, 0x400000};
constexpr Switch kAddressSwitch{2, 0x800000};
constexpr Switch kEMailSwitch{3, 0x100};

// Answers dialogs once everything posted before has been handled; each
// step sees the front window. A question nobody expected fails the test
// and is cancelled, so that it cannot wait for ever.
class DialogUser : public CChore {
 public:
  void Perform(long*) override {
    if (plat::PendingEventCount() > 0) return;
    if (steps.empty()) {
      auto* dialog = dynamic_cast<CDialog*>(TheWindowLayer().TopWindow());
      if (dialog && dialog->IsModal()) {
        ADD_FAILURE() << "an unexpected question: " << static_cast<const char*>(GetFieldCString(dialog, 4));
        if (CView* cancel = dialog->FindButton(cmdCancel)) click(cancel);
      }
      return;
    }
    auto step = std::move(steps.front());
    steps.pop_front();
    step(TheWindowLayer().TopWindow());
  }
  std::deque<std::function<void(CWindow*)>> steps;
  std::function<void(CView*)> click;
};

// A waiter some longer operation already shows: the check reports into it.
class OuterWaiter : public CWaitStatus {
 public:
  OuterWaiter() : CWaitStatus("", 0, false, 0) {}
  void SetStage(long level, long position, long maximum) override {
    stages.push_back({level, position, maximum});
  }
  std::vector<std::vector<long>> stages;
};

class DuplicateCheckTest : public AddressPageTest {
 protected:
  void SetUp() override {
    AddressPageTest::SetUp();
    FreshList();
    user.click = [this](CView* view) { ClickView(view); };
    app->AssignIdleChore(&user);
    for (Switch s : {kCodeSwitch, kNameSwitch, kContactSwitch, kPhoneSwitch, kAddressSwitch, kEMailSwitch})
      prefs->SetPrefAttr(s.word, s.mask, false);
  }
  void TearDown() override {
    app->CancelIdleChore(&user);
    CloseWindow();
    if (northDoc) northDoc->Close(false);
    gCustomerDoc = nullptr;
    list.reset();
    for (CIdleListDispose* chore : gDisposeCustListChore) delete chore;
    AddressPageTest::TearDown();
  }

  void FreshList() {
    gCustomerDoc = nullptr;
    list.reset();
    list = std::make_unique<CCustomerDoc>(false, 0, kIndexFileType);
    gCustomerDoc = list.get();
  }
  static FileRef FileNamed(const std::string& name) {
    plat::FSSpec spec{};
    plat::PathToFSSpec(std::filesystem::path(::testing::TempDir()) / name, &spec);
    FileRef file{};
    FSSpec2FileRef(spec, &file);
    return file;
  }
  // A customer of the office as the contact list holds it: its list entry
  // only, naming a file of its own that is never read.
  CCustomer* Listed(const char* name, const char* code, const std::function<void(CCustomer*)>& fill) {
    auto* full = new CCustomer(false);
    const FileRef file = FileNamed(std::string(name) + ".cus");
    full->SetFileSpec(&file, 0);
    full->SetDataDepth(kCustDepthFull);
    full->SetName(name);
    full->SetCode(code);
    full->SetDefaultAddrID(full->GetAddrIDByIndex(1));
    if (fill) fill(full);
    full->SetDataDepth(kCustDepthListEntry);
    list->AddCustomer(full);
    return full;
  }
  CCustomer* North() {
    return Listed("North Ltd", "C1001", [](CCustomer* c) {
      c->SetContactFirst("Nora", 1);
      c->SetContactLast("Hill", 1);
      c->SetPhone("01134960000", 1);
      c->SetEMail("sales@example.com", 1);
      c->SetWebSite("WWW.EXAMPLE.COM", 1);
    });
  }
  // The new customer's page, its texts filled before it is shown.
  void OpenNew(const char* name, const std::function<void(CCustomer*)>& fill) {
    CCustomer* customer = Customer(name, {{"Ann", "Lee"}}, true);
    customer->SetCode("C2001");
    if (fill) fill(customer);
    // A new customer may take the next number when it is first shown.
    const CString code = customer->GetCode();
    Open(customer);
    Working()->SetCode(code);
  }
  // What the document does first when it saves: the page collects.
  short Collect() {
    try {
      page->CollectData();
    } catch (const CException& e) {
      return e.Code();
    }
    return 0;
  }
  void On(Switch s) { prefs->SetPrefAttr(s.word, s.mask, true); }

  // Presses a button of the question, noting its message and whether a
  // waiter was still about.
  void Answer(long command) {
    user.steps.push_back([this, command](CWindow* front) {
      auto* dialog = dynamic_cast<CDialog*>(front);
      if (!dialog) {
        ADD_FAILURE() << "no question in front";
        return;
      }
      messages.push_back(S(GetFieldCString(dialog, 4)));
      waiterDuringQuestion = gWaiter != nullptr;
      if (!questionPNG.empty()) {
        Rect bounds;
        dialog->GetBounds(&bounds);
        EXPECT_EQ(plat::SaveScreenPNG(std::filesystem::path(::testing::TempDir()) / questionPNG, bounds), plat::noErr);
      }
      ClickView(dialog->FindButton(command));
    });
  }
  void ClickView(CView* view) {
    ASSERT_NE(view, nullptr);
    PostClick(Middle(view));
  }
  // The question's text for a match of `field` with `name`.
  static std::string Question(const std::string& name, short field) {
    std::string label;
    plat::GetIndString(label, kFieldLabels, field);
    std::string text = ReplaceParam(plat::IndString(kAddressAlerts, 92), name, 0);
    return ReplaceParam(text, label, 1);
  }

  std::unique_ptr<CCustomerDoc> list;
  DialogUser user;
  std::vector<std::string> messages;
  bool waiterDuringQuestion = true;
  std::string questionPNG;  // the question is saved as this picture
  CBaseDoc* northDoc = nullptr;
};

// Each case: what the new customer holds, the one switch that is on, and
// the field (its 2008 entry) the question names, or 0 for no question.
TEST_F(DuplicateCheckTest, TheFirstMatchingFieldOfANewCustomerIsNamedInTheQuestion) {
  struct Case {
    const char* what;
    const char* name;
    std::function<void(CCustomer*)> fill;
    Switch on;
    short field;
  };
  const Case cases[] = {
      {"the name, in another case", "north ltd", nullptr, kNameSwitch, kDupName},
      {"a phone's second line, written with parentheses, blanks and hyphens", "Ann Lee Design",
       [](CCustomer* c) { c->SetPhone("0207 946 0000\r(0113) 496-0000", 1); }, kPhoneSwitch, kDupPhone},
      {"the second e-mail line", "Ann Lee Design",
       [](CCustomer* c) { c->SetEMail("info@other.org\rSales@Example.com", 1); }, kEMailSwitch, kDupEMail},
      {"the web site, after the e-mail lines found nothing", "Ann Lee Design",
       [](CCustomer* c) {
         c->SetEMail("info@other.org", 1);
         c->SetWebSite("www.example.com", 1);
       },
       kEMailSwitch, kDupWebSite},
      {"the contact's whole name", "Ann Lee Design",
       [](CCustomer* c) {
         c->SetContactFirst("NORA", 1);
         c->SetContactLast("hill", 1);
       },
       kContactSwitch, kDupContact},
      {"the code", "Ann Lee Design", [](CCustomer* c) { c->SetCode("c1001"); }, kCodeSwitch, kDupCode},
      {"a phone one digit short", "Ann Lee Design", [](CCustomer* c) { c->SetPhone("0113 496 000", 1); },
       kPhoneSwitch, 0},
      {"the name with its switch off", "North Ltd", nullptr, kPhoneSwitch, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    North();
    OpenNew(c.name, c.fill);
    On(c.on);
    messages.clear();
    if (c.field) Answer(cmdCancel);
    const short failure = Command(cmdNewAddress);
    if (c.field) {
      EXPECT_EQ(failure, kFailCancelled) << "stopping is the silent cancel";
      EXPECT_EQ(messages, std::vector<std::string>{Question("North Ltd", c.field)});
      EXPECT_EQ(Working()->GetNumAddresses(), 1) << "the new address was not made";
    } else {
      EXPECT_EQ(failure, 0);
      EXPECT_TRUE(messages.empty());
      EXPECT_EQ(Working()->GetNumAddresses(), 2);
    }
    EXPECT_TRUE(user.steps.empty());
    user.steps.clear();
    prefs->SetPrefAttr(c.on.word, c.on.mask, false);
    CloseWindow();
    FreshList();
  }
}

// One text against one listed customer's entry, field by field.
TEST_F(DuplicateCheckTest, EachFieldComparesItsOwnTextOfEveryAddress) {
  CCustomer* north = Listed("North Ltd", "C1001", [](CCustomer* c) {
    c->SetPhone("01134960000", 1);
    c->SetFax("01134960001", 1);
    c->SetContactLast("Hill", 1);
    CAddress* second = c->GetNewAddress();
    second->SetFirstName("Nora");
    second->SetLastName("Hill");
    c->SetAddr1("1 High Street", 2);
    c->SetPostCode("LS1 4AB", 2);
    c->SetTown("Leeds", 2);
    c->SetEMail("info@north.example\rsales@example.com", 2);
    c->AddDomain("sales@example.com");
  });
  OpenNew("Ann Lee Design", nullptr);
  CCustomer* probe = Customer("Probe", {{"", ""}}, true);
  probe->SetAddr1("1 HIGH STREET", 1);
  probe->SetPostCode("ls1 4ab", 1);
  probe->SetTown("LEEDS", 1);
  const std::string whole = S(probe->GetWholeAddress(1, true));
  delete probe;
  struct Case {
    short field;
    std::string text;
    bool match;
  };
  const Case cases[] = {
      {kDupName, "NORTH LTD", true},
      {kDupName, "North", false},
      {kDupCode, "c1001", true},
      {kDupContact, "nora hill", true},
      {kDupPhone, "01134960000", true},
      {kDupPhone, "01134960001", false},  // a fax is no phone
      {kDupEMail, "SALES@EXAMPLE.COM", true},
      {kDupEMail, "sales@example", false},
      {kDupAddress, whole, true},
      {kDupDomains, "Example.com", true},
      {4, "Hill", false},  // fields the check does not compare
      {8, "01134960001", false},
      {99, "North Ltd", false},
  };
  for (const Case& c : cases) {
    CString text(c.text.c_str());
    EXPECT_EQ(page->FindDuplicateCust(north, text, c.field), c.match) << c.field << " " << c.text;
  }
}

TEST_F(DuplicateCheckTest, EveryAddressOfTheNewCustomerHasItsEMailCompared) {
  North();
  // The first address's e-mail is the listed one; the last address (looked
  // at first, with the web site and the customer's own domains) matches
  // nothing.
  CCustomer* customer = Customer("Ann Lee Design", {{"Ann", "Lee"}, {"Bo", "Ek"}}, true);
  customer->SetEMail("sales@example.com", 1);
  customer->SetEMail("bo@lee.example", 2);
  customer->SetCode("C2001");
  Open(customer);
  On(kEMailSwitch);
  Answer(cmdCancel);
  EXPECT_EQ(Collect(), kFailCancelled);
  EXPECT_EQ(messages, std::vector<std::string>{Question("North Ltd", kDupEMail)});
}

TEST_F(DuplicateCheckTest, AListedCustomerWithoutANameIsNamedByItsFirstContact) {
  Listed("", "C1002", [](CCustomer* c) {
    c->SetContactFirst("Nora", 1);
    c->SetContactLast("Hill", 1);
    c->SetPhone("01134960000", 1);
  });
  OpenNew("Ann Lee Design", [](CCustomer* c) { c->SetPhone("01134960000", 1); });
  On(kPhoneSwitch);
  Answer(cmdCancel);
  EXPECT_EQ(Command(cmdNewAddress), kFailCancelled);
  EXPECT_EQ(messages, std::vector<std::string>{Question("Nora Hill", kDupPhone)});
}

TEST_F(DuplicateCheckTest, AStoredCustomerIsCheckedOnlyForItsCodeAndNeverAgainstItself) {
  // Renamed: its header changed. Its own entry in the list has the same
  // code and name; nothing else does yet.
  CCustomer* own = Listed("Harbour Tiles", "C3001", nullptr);
  CCustomer* stored = Customer("Harbour Tiles Ltd", {{"Ann", "Lee"}});
  FileRef file{};
  long subFileID = 0;
  own->GetFileSpec(&file, &subFileID);
  stored->SetFileSpec(&file, subFileID);
  stored->SetCode("C3001");
  stored->GetHeader()->SetResState(kResStateChanged, true);
  Listed("Harbour Tiles Ltd", "C3002", nullptr);
  Open(stored);
  Working()->GetHeader()->SetResState(kResStateChanged, true);
  On(kCodeSwitch);
  On(kNameSwitch);
  EXPECT_EQ(Command(cmdNewAddress), 0) << "its own code is no duplicate, and its name is not compared";
  EXPECT_TRUE(messages.empty());

  // Another customer that took the same code is one.
  Listed("Quay Stores", "C3001", nullptr);
  Answer(cmdCancel);
  EXPECT_EQ(Command(cmdNewAddress), kFailCancelled);
  EXPECT_EQ(messages, std::vector<std::string>{Question("Quay Stores", kDupCode)});
}

TEST_F(DuplicateCheckTest, GoingOnKeepsTheNewCustomerAsEnteredAndStoppingKeepsThePage) {
  North();
  OpenNew("north ltd", [](CCustomer* c) { c->SetPhone("0113 496 0000", 1); });
  On(kNameSwitch);
  On(kPhoneSwitch);

  // Stop: the page keeps what was typed; nothing more is asked.
  questionPNG = "vq-duplicate-question.png";
  Answer(cmdCancel);
  EXPECT_EQ(Command(cmdNewAddress), kFailCancelled);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_FALSE(waiterDuringQuestion) << "the waiter went before the question";
  EXPECT_EQ(gWaiter, nullptr);
  EXPECT_EQ(S(PageField(kPageCompany)->GetTextCString()), "north ltd");
  EXPECT_EQ(Working()->GetNumAddresses(), 1);

  // Go on, as the save collects the page: each matching field asks once,
  // and the customer is kept as entered for storing.
  questionPNG.clear();
  messages.clear();
  Answer(cmdChoose2First);
  Answer(cmdChoose2First);
  EXPECT_EQ(Collect(), 0);
  EXPECT_EQ(messages, (std::vector<std::string>{Question("North Ltd", kDupName), Question("North Ltd", kDupPhone)}));
  EXPECT_EQ(S(Working()->GetName()), "north ltd");
  EXPECT_EQ(S(Working()->GetPhone(1)), "0113 496 0000");
  EXPECT_TRUE(user.steps.empty());
}

TEST_F(DuplicateCheckTest, LookingAtTheExistingCustomerBringsItsWindowForward) {
  CCustomer* north = North();
  // North Ltd's window is open behind the new customer's.
  northDoc = new CBaseDoc();
  Rect bounds{60, 40, 300, 400};
  auto* northWindow = new CWindow(&bounds, false, kProcZoomDocument, false, true, northDoc);
  northDoc->SetWindow(northWindow);
  north->SetInfoDoc(northDoc);
  OpenNew("North Ltd", nullptr);
  ASSERT_NE(TheWindowLayer().TopWindow(), northWindow);
  On(kNameSwitch);
  Answer(cmdChoose2Other);
  EXPECT_EQ(Command(cmdNewAddress), kFailCancelled);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(TheWindowLayer().TopWindow(), northWindow);
  EXPECT_EQ(north->GetInfoDoc(), northDoc) << "no second document was made";
  EXPECT_EQ(Working()->GetNumAddresses(), 1);
}

TEST_F(DuplicateCheckTest, WithoutAContactListNothingIsCheckedOrAsked) {
  North();
  gCustomerDoc = nullptr;  // closed, and this program cannot open one
  OpenNew("North Ltd", [](CCustomer* c) { c->SetPhone("01134960000", 1); });
  for (Switch s : {kCodeSwitch, kNameSwitch, kContactSwitch, kPhoneSwitch, kAddressSwitch, kEMailSwitch}) On(s);
  EXPECT_EQ(Command(cmdNewAddress), 0);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Working()->GetNumAddresses(), 2);
  gCustomerDoc = list.get();
}

TEST_F(DuplicateCheckTest, TheProgressTotalCountsEveryLineOfAMultiLineField) {
  North();
  Listed("South Ltd", "C1003", nullptr);
  Listed("West Ltd", "C1004", nullptr);
  OpenNew("Ann Lee Design", [](CCustomer* c) { c->SetEMail("ann@lee.example\rinfo@lee.example", 1); });
  On(kEMailSwitch);
  OuterWaiter waiter;
  gWaiter = &waiter;
  EXPECT_EQ(Collect(), 0);
  EXPECT_EQ(gWaiter, &waiter) << "a waiter the check did not make stays";
  // Three customers for each of the two e-mail lines, the waiter told at
  // the end of each pass; the web site and the own domains are empty and
  // compare nothing.
  EXPECT_EQ(waiter.stages, (std::vector<std::vector<long>>{{0, 3, 6}, {0, 6, 6}}));
}

// The customer window's save collects the address page through the window
// and through the page's own collection; the user is asked about the
// match once all the same.
TEST_F(DuplicateCheckTest, ASaveOfTheCustomerWindowAsksOnceAboutAMatch) {
  ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/custwindow.json"), plat::noErr);
  North();
  On(kNameSwitch);
  SetCustInfoWindowMaker(&CCustWindowLink::Make);
  CCustInfo* made = MakeNewCustomerDoc(nullptr);
  ASSERT_NE(made, nullptr);
  auto* link = dynamic_cast<CCustWindowLink*>(made->GetCustWindow());
  ASSERT_NE(link, nullptr);
  CCustAddress* address = link->GetAddressPage();
  ASSERT_NE(address, nullptr);
  auto* company = static_cast<CDialogTextFix*>(address->FindMyViewByID(kPageCompany)->GetBasedOn(kClassCDialogTextFix));
  ASSERT_NE(company, nullptr);
  company->SetTextCString("north ltd");
  address->SetChanged(true);  // as typing marks the page
  Answer(cmdChoose2First);
  try {
    // What the save does before it asks where the customer goes.
    ASSERT_TRUE(made->GetCustWindow()->Validate());
    made->GetCustWindow()->CollectData();
  } catch (const CException& e) {
    ADD_FAILURE() << "the save was stopped: " << e.Code();
  }
  EXPECT_EQ(messages, (std::vector<std::string>{Question("North Ltd", kDupName)}));
  EXPECT_EQ(S(made->GetCustObject()->GetName()), "north ltd");
  // Closed unsaved: the test's customer goes nowhere.
  made->SetChanged(false);
  made->Close(false);
  SetCustInfoWindowMaker(nullptr);
}

}  // namespace duplicate_check_test
}  // namespace contactswindowtest
