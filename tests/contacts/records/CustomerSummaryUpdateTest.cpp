// The customer-summary updates synchronisation queues on the shared-file
// check chore: they wait for the to-do document, then read the customer's
// file and write its last contacts into the summary the lists read.

#include "contacts/records/CustomerSummaryUpdate.h"

#include "tests/contacts/records/CustomerFilesFixture.h"

#include "framework/app/CChore.h"
#include "platform/clock/Ticks.h"
#include "todo/records/CTodoDoc.h"

namespace recordstest {
namespace customer_summary_update_test {

class ToDoPresence : public CSharedDocServices {
 public:
  void Synchronize(CMultiUserDoc*) override {}
  bool HasToDoDocument() override { return gTodoDoc != nullptr; }
};

class SummaryUpdateTest : public CustomerFilesTest {
 protected:
  void SetUp() override {
    CustomerFilesTest::SetUp();
    plat::UseManualClock(true);
    SetSharedDocServices(&presence);
    SetCustomerSummaryService(&updater);
  }
  void TearDown() override {
    delete gCheckChore;
    gTodoDoc = nullptr;
    SetSharedDocServices(nullptr);
    SetCustomerSummaryService(nullptr);
    plat::UseManualClock(false);
    CustomerFilesTest::TearDown();
  }
  // One idle pass of the chore, a second after the last.
  void Idle() {
    plat::AdvanceTicks(60);
    long sleep = kChoreNoSleepLimit;
    gCheckChore->Perform(&sleep);
  }
  std::string LastContact(const std::string& file, long sub = 0) {
    auto summary = ReadSummary(file, sub);
    if (!summary) return "<none>";
    return static_cast<const char*>(static_cast<CCustHandle*>(summary->GetHeader())->GetStringData(kEntryLastText, 0));
  }
  // A memo written by a document that loads the memos alone, as an import
  // does: the summary the lists read is left as it was.
  void AddMemoQuietly(const std::string& file, long sub, const char* subject, long long date) {
    auto customer = Listed(file, sub);
    CCustInfo doc(customer.get(), kLoadMemos, false, true, false);
    plat::FSSpec spec = Spec(file);
    doc.OpenFSFile(&spec);
    auto* memo = new CMemo;
    memo->SetNotes(subject);
    memo->SetDate(date);
    memo->SetDone(1);
    customer->AppendMemo(memo);
    doc.SetChanged(true);
    ASSERT_TRUE(doc.DoSave());
  }

  ToDoPresence presence;
  CCustomerSummaryUpdater updater;
};

TEST_F(SummaryUpdateTest, AQueuedUpdateWaitsForTheToDoDocumentAndGivesTheLatestMemo) {
  MakeOwnFile("Acme", {{"First call", 1000, true}});
  MakeGroupFile("Team");
  AddGroupCustomer("Team", 7, "Beta", {{"Visit", 1000, true}});
  AddMemoQuietly("Acme", 0, "Latest call", 5000);
  AddMemoQuietly("Team", 7, "Second visit", 6000);
  ASSERT_EQ(LastContact("Acme"), "First call") << "a partial document leaves the summary alone";
  ASSERT_EQ(LastContact("Team", 7), "Visit");

  // The chore runs while a shared document is watched.
  auto watchedCustomer = Listed("Acme");
  CCustInfo watched(watchedCustomer.get(), kLoadAddresses, false, false, false);
  plat::FSSpec acme = Spec("Acme");
  watched.OpenFSFile(&acme);
  watched.MakeMonitorChore();
  ASSERT_NE(gCheckChore, nullptr);
  plat::FSSpec team = Spec("Team");
  gCheckChore->QueueCustomerSummaryUpdate(&acme, 0);
  gCheckChore->QueueCustomerSummaryUpdate(&team, 7);

  Idle();
  EXPECT_EQ(gCheckChore->SummaryQueue().size(), 2u) << "no to-do document yet";
  EXPECT_EQ(LastContact("Acme"), "First call");

  CTodoDoc todo;
  gTodoDoc = &todo;
  Idle();
  EXPECT_TRUE(gCheckChore->SummaryQueue().empty());
  EXPECT_EQ(LastContact("Acme"), "Latest call");
  EXPECT_EQ(LastContact("Team", 7), "Second visit");
  gTodoDoc = nullptr;
}

TEST_F(SummaryUpdateTest, AnUpdateOfAFileThatIsGoneFailsAndLeavesNothingOpen) {
  plat::FSSpec gone = Spec("Gone");
  EXPECT_THROW(updater.UpdateCustomerSummary(gone, 0), CException);
  MakeOwnFile("Acme", {{"Call", 1000, true}});
  EXPECT_NO_THROW(updater.UpdateCustomerSummary(Spec("Acme"), 0));
  // Nothing holds the file afterwards: it can be deleted.
  EXPECT_EQ(Listed("Acme")->DeleteFile(), plat::noErr);
}

}  // namespace customer_summary_update_test
}  // namespace recordstest
