// A caller's number looked up among the contact list's customers, and the
// unknown caller logged with the name the line sent.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "comms/CallerCalls.h"
#include "comms/CallerContacts.h"
#include "comms/CallerLog.h"
#include "contacts/records/CCustomerDoc.h"
#include "contacts/records/CCustomerList.h"
#include "framework/core/PStrings.h"
#include "store/objects/CIdleListDispose.h"
#include "tests/contacts/window/AddressPageFixture.h"
#include "ui/dialogs/CWaitStatus.h"
#include "util/files/FileRefs.h"

namespace caller_contacts_test {

using contactswindowtest::AddressPageTest;

// The contact list's index file.
constexpr OSType kCallerListType = FourCC("CNdx");

// A waiter that keeps every stage it was told.
class StageWaiter : public CWaitStatus {
 public:
  StageWaiter() : CWaitStatus("", 0, false, 0) {}
  // The first argument is dropped; position and maximum are kept as a pair, so a test can compare
  // the whole run at once.
  void SetStage(long, long position, long maximum) override { stages.push_back({position, maximum}); }
  void SetMessage(const char* text) override { messages.emplace_back(text); }
  std::vector<std::pair<long, long>> stages;
  std::vector<std::string> messages;
};

// The look-ups read the list through the global gCustomerDoc, so each test gets its own list put
// there.
class CallerContactsTest : public AddressPageTest {
 protected:
  void SetUp() override {
    AddressPageTest::SetUp();
    list = std::make_unique<CCustomerDoc>(false, 0, kCallerListType);
    gCustomerDoc = list.get();
  }
  void TearDown() override {
    // Cleared before the list is destroyed, so the global does not point at a freed document.
    gCustomerDoc = nullptr;
    list.reset();
    for (CIdleListDispose* chore : gDisposeCustListChore) delete chore;
    AddressPageTest::TearDown();
  }
  // A customer as the contact list holds it: its list entry only.
  CCustomer* Listed(const char* name, const std::function<void(CCustomer*)>& fill) {
    auto* full = new CCustomer(false);
    plat::FSSpec spec{};
    plat::PathToFSSpec(std::filesystem::path(::testing::TempDir()) / (std::string(name) + ".cus"), &spec);
    FileRef file{};
    FSSpec2FileRef(spec, &file);
    full->SetFileSpec(&file, 0);
    // The record has to be at full depth while name, phones and faxes are set; line by line data
    // goes in here and the depth is lowered again before listing.
    full->SetDataDepth(kCustDepthFull);
    full->SetName(name);
    full->SetDefaultAddrID(full->GetAddrIDByIndex(1));
    if (fill) fill(full);
    // Lowered before the customer joins the list, so the look-ups must manage with what a list
    // entry keeps.
    full->SetDataDepth(kCustDepthListEntry);
    list->AddCustomer(full);
    return full;
  }
  static CCustomer* TwoAddresses(CCustomer* c) {
    // A customer starts with one address; this adds the second, so that index 2 can be given a
    // phone.
    c->GetNewAddress();
    return c;
  }
  std::unique_ptr<CCustomerDoc> list;
};

TEST_F(CallerContactsTest, ANumberFindsTheLineThatBeginsWithItsDigits) {
  CCustomer* north = Listed("North Ltd", [](CCustomer* c) {
    TwoAddresses(c);
    c->SetPhone("0113 496 0000", 1);
    // Two lines parted by a carriage return. Their digits are 01134960000 and 55512349, so 5551234
    // matches the beginning of the second, while 55512345 does not.
    c->SetPhone("Office (0113) 496-0000\r555-1234 ext 9", 2);
    c->SetFax("021-555-0199", 1);
  });
  // South has 5551234 as well, yet the table expects North, which is reached first.
  CCustomer* south = Listed("South Ltd", [](CCustomer* c) { c->SetPhone("555 1234", 1); });
  struct Case {
    const char* number;
    CCustomer* customer;
    long address, line;
    bool fax;
    const char* numberAfter;
  };
  // The text that the look-up appends to the number when it was found as a fax.
  const std::string faxText = plat::IndString(2310, 14);
  // 555 begins a listed line too but finds nobody: matching digits at the front are not enough for
  // so short a number.
  const Case cases[] = {
      // The last address is looked at first, its second line matches.
      {"5551234", north, 2, 2, false, "5551234"},
      {"0113 4960000", north, 2, 1, false, "0113 4960000"},
      // Phones of every customer before any fax.
      {"0215550199", north, 1, 1, true, nullptr},
      {"555", nullptr, 0, 0, false, "555"},
      {"9998888", nullptr, 0, 0, false, "9998888"},
      {"55512345", nullptr, 0, 0, false, "55512345"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    std::string number = c.number;
    long address = 0, line = 0;
    // Starts as the opposite of what is expected, so the check below passes only if the look-up
    // wrote it.
    bool fax = !c.fax;
    CCustomer* found = FindContactByPhone(&number, &address, &line, &fax);
    EXPECT_EQ(found, c.customer);
    // Without a customer there is no address, line or fax to compare.
    if (!c.customer) continue;
    EXPECT_EQ(address, c.address);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(fax, c.fax);
    EXPECT_EQ(number, c.numberAfter ? std::string(c.numberAfter) : std::string(c.number) + faxText);
  }
  EXPECT_NE(south, nullptr);
  long address = 0, line = 0;
  // Asked directly, South does match, so its absence from the table comes from the search order.
  EXPECT_TRUE(FindInContact("5551234", south, &address, &line, false));
  EXPECT_FALSE(FindInContact("5551234", south, &address, &line, true)) << "no fax line";
}

TEST_F(CallerContactsTest, TheWaiterRunsOverBothPassesAndNothingIsFoundWithoutAList) {
  Listed("North Ltd", [](CCustomer* c) { c->SetFax("021 555 0199", 1); });
  Listed("South Ltd", [](CCustomer* c) { c->SetPhone("0113 496 0000", 1); });
  Listed("West Ltd", [](CCustomer* c) { c->SetPhone("0114 496 0000", 1); });
  StageWaiter waiter;
  gWaiter = &waiter;
  std::string number = "021 555 0199";
  long address = 0, line = 0;
  bool fax = false;
  ASSERT_NE(FindContactByPhone(&number, &address, &line, &fax), nullptr);
  // Three customers in two passes make a maximum of 6. The phone pass reports 1 to 3, and the fax
  // pass stops at 4 because North, its first customer, matches.
  EXPECT_EQ(waiter.stages, (std::vector<std::pair<long, long>>{{1, 6}, {2, 6}, {3, 6}, {4, 6}}));
  gWaiter = nullptr;
  CCustomerDoc* open = gCustomerDoc;
  gCustomerDoc = nullptr;
  // South has this phone, so the empty result can come only from the list being away.
  number = "0113 496 0000";
  EXPECT_EQ(FindContactByPhone(&number, &address, &line, &fax), nullptr);
  gCustomerDoc = open;
}

TEST_F(CallerContactsTest, AnUnknownCallerIsLoggedWithTheNameItsLineSent) {
  Listed("North Ltd", [](CCustomer* c) { c->SetPhone("0113 496 0000", 1); });
  StageWaiter waiter;
  gWaiter = &waiter;
  LookUpCaller("021-999-8888", "J SMITH", "");
  // Taken back before the checks, as an ASSERT that returns early would leave the global pointing
  // at a dead local.
  gWaiter = nullptr;
  ASSERT_FALSE(waiter.messages.empty());
  EXPECT_EQ(waiter.messages.front(), ReplaceParam(plat::IndString(2310, 6), "021 999 8888", 0))
      << "the digits with spaces, as the log keeps them";
  ASSERT_EQ(prefs->Fields().callerLog.size(), 1u);
  const CallerCall call = DecodeCallerCall(prefs->Fields().callerLog.front());
  EXPECT_EQ(call.kind, kCallUnknown);
  EXPECT_EQ(call.number, "021 999 8888");
  EXPECT_EQ(call.text, "J SMITH");
  EXPECT_EQ(call.actions, 0);
  EXPECT_EQ(gWaiter, nullptr);
}

}  // namespace caller_contacts_test
