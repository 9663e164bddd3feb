// Records added to and changed in a customer's file without the customer
// being open: what each kind writes and answers, the summary kept in step,
// the rights they need, and the open documents and registry they tell, on
// the main thread at once and from a worker through the main thread.

#include "contacts/records/QuietUpdates.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "contacts/records/CCustGroupDoc.h"
#include "contacts/records/CustomerRegistry.h"
#include "documents/links/CFileLink.h"
#include "documents/office/CUser.h"
#include "documents/office/PropsIds.h"
#include "documents/privileges/CFilePrivUsers.h"
#include "documents/privileges/SharedFilePrivs.h"
#include "documents/shared/HappeningHistory.h"
#include "framework/core/ThreadSafe.h"
#include "contacts/records/CContactList.h"
#include "mail/records/CEMail.h"
#include "mail/records/CMailCentre.h"
#include "platform/dialogs/Alerts.h"
#include "platform/memory/Memory.h"
#include "tests/contacts/records/CustomerFilesAppFixture.h"
#include "tests/documents/PeerLines.h"
#include "ui/dialogs/StandardDialogs.h"

namespace recordstest {
namespace quiet_updates_test {

constexpr unsigned long kOtherUser = 3;

// An open customer document that notes each time it is asked to take in
// its file's changes, and on which thread.
class WatchingCustInfo : public CCustInfo {
 public:
  using CCustInfo::CCustInfo;
  void CheckSharedObjects() override {
    checks.push_back(OnMainThread());
    if (fails) Failure(plat::ioErr, 0);
    CCustInfo::CheckSharedObjects();
  }
  std::vector<bool> checks;
  bool fails = false;
};

class QuietUpdateTest : public CustomerFilesAppTest {
 protected:
  void SetUp() override {
    CustomerFilesAppTest::SetUp();
    for (unsigned long n : {kOtherUser, kLocalUser}) props->Users()->GetUserList()->Append(new CUser(props->Users(), n));
    props->Users()->SetLocalUser(kLocalUser);
    // A refusal comes as the plain alert, which the tests read.
    plat::RemoveResource(FourCC("DLOG"), kAlertDLOG);
    plat::ClearAlertsShown();
  }
  void TearDown() override {
    CMultiUserDoc::SetLockWaitTicks(recfile::kDefaultLockWaitTicks);
    watching.reset();
    watched.reset();
    CustomerFilesAppTest::TearDown();
  }

  // A file of the customer's own, registered as the office scan would.
  void MakeRegisteredFile(const std::string& name, const std::vector<MemoSpec>& memos = {}) {
    MakeOwnFile(name, memos);
    CustFileEntry entry;
    SetFileRef(&entry.ref, Ref(name));
    app->GetCustomerFiles()->Add(&entry);
  }
  CustFileEntry Registered(const std::string& name) {
    CustFileEntry entry;
    SetFileRef(&entry.ref, Ref(name));
    const long at = app->GetCustomerFiles()->Search(&entry, FindCustSpecInList);
    if (at > 0) app->GetCustomerFiles()->GetArrayItem(&entry, at);
    return entry;
  }
  unsigned long FileDate(const std::string& name) {
    plat::CatInfo info;
    EXPECT_EQ(plat::GetCatInfo(Spec(name), &info), plat::noErr);
    return info.modDate;
  }

  // The local user gets `rights` on the file, another user everything.
  void GrantLocalUser(const std::string& name, OSType type, unsigned char rights) {
    auto* files = dynamic_cast<CSharedFilePrivs*>(props->Privileges()->GetFiles());
    ASSERT_NE(files, nullptr);
    CFilePrivUsers privs;
    privs.Entries() = {{.rights = kRightSee | kRightChange | kRightDelete, .user = kOtherUser},
                       {.rights = rights, .user = kLocalUser}};
    files->WriteFilePrivs(Ref(name), type, &privs, false);
  }

  static CMemo* Memo(const char* subject, long long date, bool done) {
    auto* memo = new CMemo;
    memo->SetNotes(subject);
    memo->SetDate(date);
    memo->SetDone(done ? 1 : 0);
    return memo;
  }

  // The whole customer as its file holds it now.
  std::unique_ptr<CCustomer> Loaded(const std::string& file, long sub = 0) {
    FileRef ref = Ref(file);
    auto customer = std::make_unique<CCustomer>(&ref, sub, false);
    CCustInfo doc(customer.get(), kLoadMaskAll, false, true, false);
    doc.SetAlerts(false);
    plat::FSSpec spec = Spec(file);
    doc.OpenFSFile(&spec);
    return customer;
  }
  std::vector<std::string> MemoSubjects(CCustomer* customer) {
    std::vector<std::string> subjects;
    CObjectList* memos = customer->GetMemoList();
    for (long i = 1; i <= memos->GetNumItems(); ++i)
      subjects.emplace_back(static_cast<const char*>(static_cast<CMemo*>(memos->NthItem(i))->GetNotes()));
    return subjects;
  }
  static std::string EntryText(CCustomerSummary* summary, long field) {
    return static_cast<const char*>(static_cast<CCustHandle*>(summary->GetHeader())->GetStringData(field, 0));
  }

  // The stored bytes of one record, or empty when there is none.
  std::string RecordBytes(const std::string& name, OSType type, long id, long sub = 0) {
    CRecordFile file;
    OpenForReading(&file, name, sub);
    ObjRecord record;
    FailRecordStatus(file.GetRecordCopy(&record, type, plat::SInt32(id)));
    std::string bytes;
    if (record.data) bytes.assign(*record.data, std::size_t(plat::GetHandleSize(record.data)));
    ForgetRecord(&record);
    return bytes;
  }
  std::string WholeFile(const std::string& name) {
    std::ifstream in(folder / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // An open document of the customer's file, on the main thread.
  void Watch(const std::string& file, long sub = 0) {
    FileRef ref = Ref(file);
    watched = std::make_unique<CCustomer>(&ref, sub, true);
    watching = std::make_unique<WatchingCustInfo>(watched.get(), kLoadMemos, false, false, false);
    watching->SetAlerts(false);
    plat::FSSpec spec = Spec(file);
    watching->OpenFSFile(&spec);
    watching->checks.clear();
  }

  // The urgent chores workers handed over, run as after an event.
  void RunChores() { app->Process1Event(); }

  std::unique_ptr<CCustomer> watched;
  std::unique_ptr<WatchingCustInfo> watching;
};

TEST_F(QuietUpdateTest, EachKindSetsItsHistoryFlagOnceAndLaterAdditionsWriteTheRecordOnly) {
  struct Case {
    const char* file;
    std::function<CDBResObject*()> make;
    OSType recordType;
    long flag;
  };
  const Case cases[] = {
      {"Memo", [] { return Memo("Done call", 2000, true); }, kRecMemo, kEntryHasMemos},
      {"Link", [] { return new CFileLink; }, CFileLink().GetResType(), kEntryHasDocs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    MakeRegisteredFile(c.file);
    auto customer = Listed(c.file);
    ASSERT_FALSE(ReadSummary(c.file)->GetHeader()->GetFlag(c.flag));

    EXPECT_TRUE(QuietObjectAdd(customer.get(), c.make()));
    EXPECT_EQ(RecordIDs(c.file, c.recordType).size(), 1u);
    EXPECT_TRUE(ReadSummary(c.file)->GetHeader()->GetFlag(c.flag)) << "the first sets the flag";
    const std::string summaryBefore = RecordBytes(c.file, kRecCustomerSummary, kCustomerSummaryID);

    EXPECT_TRUE(QuietObjectAdd(customer.get(), c.make()));
    EXPECT_EQ(RecordIDs(c.file, c.recordType).size(), 2u);
    EXPECT_EQ(RecordBytes(c.file, kRecCustomerSummary, kCustomerSummaryID), summaryBefore)
        << "a second writes the record only";
    EXPECT_EQ(Registered(c.file).modDate, FileDate(c.file)) << "the registry follows the file";
  }
}

TEST_F(QuietUpdateTest, AnOpenMemoRefreshesTheLastContactsTheListsRead) {
  MakeRegisteredFile("Acme", {{"First call", 1000, true}});
  auto customer = Listed("Acme");
  ASSERT_TRUE(QuietObjectAdd(customer.get(), Memo("Send the offer", 3000, false)));
  auto summary = ReadSummary("Acme");
  EXPECT_EQ(EntryText(summary.get(), kEntryPendingText), "Send the offer");
  EXPECT_EQ(EntryText(summary.get(), kEntryLastText), "First call");
  EXPECT_TRUE(summary->GetHeader()->GetFlag(kEntryHasMemos));
  EXPECT_EQ(std::string(Loaded("Acme")->GetHeader()->GetPendingText()), "Send the offer") << "and the header";
}

TEST_F(QuietUpdateTest, EditingAMemoCopiesDoneTypeAndDateAndAMissingMemoAnswersFalse) {
  MakeRegisteredFile("Acme", {{"Call back", 1000, false}});
  const long id = static_cast<CMemo*>(Loaded("Acme")->GetMemoList()->NthItem(1))->GetDBElementID();
  auto customer = Listed("Acme");

  CMemo edited;
  edited.SetElementID(id);
  edited.SetNotes("not copied");
  edited.SetDone(1);
  edited.SetTodoType(4);
  edited.SetDate(5000);
  EXPECT_TRUE(QuietObjectEdit(customer.get(), &edited));
  auto after = Loaded("Acme");
  auto* memo = static_cast<CMemo*>(after->GetMemoList()->NthItem(1));
  EXPECT_EQ(memo->GetDone(), 1);
  EXPECT_EQ(memo->GetTodoType(), 4);
  EXPECT_EQ(memo->GetDate(), 5000);
  EXPECT_EQ(std::string(static_cast<const char*>(memo->GetNotes())), "Call back");
  EXPECT_EQ(EntryText(ReadSummary("Acme").get(), kEntryLastText), "Call back") << "done now: the last contact";

  const std::string before = WholeFile("Acme");
  edited.SetElementID(id + 12345);
  EXPECT_FALSE(QuietObjectEdit(customer.get(), &edited));
  EXPECT_EQ(WholeFile("Acme"), before);
}

// A received message, unread by anyone, of the identity given.
CEMail* Received(const char* id, const char* subject, const char* text) {
  auto* mail = new CEMail;
  mail->SetAsFileBased();
  mail->SetExternalApp(20);
  mail->SetExternalID(id);
  mail->SetSubject(subject);
  mail->SetMessage(text);
  mail->SetAction(kEMailReceived);
  mail->GetFromAddress()->SetEMail("ann@acme.test");
  return mail;
}

class QuietMailCopyTest : public QuietUpdateTest {
 protected:
  // A registered customer file holding the customer's copy of a message.
  void MakeFileWithCopy(const std::string& name, CEMail* copy) {
    auto* customer = new CCustomer(false);
    CCustInfo doc(customer, kLoadMaskAll, false, true, true);
    Fill(customer, name, {});
    copy->SetLocation(kLocationCustomerCopy);
    customer->AppendEMail(copy);
    plat::FSSpec spec = Spec(name);
    ASSERT_TRUE(doc.DoSaveAs(&spec));
    CustFileEntry entry;
    SetFileRef(&entry.ref, Ref(name));
    app->GetCustomerFiles()->Add(&entry);
  }
  // The file's copy, read whole.
  CEMail* StoredCopy(const std::string& name) {
    FileRef ref = Ref(name);
    loaded = std::make_unique<CCustomer>(&ref, 0, false);
    CCustInfo doc(loaded.get(), kLoadEMails, false, true, false);
    doc.SetAlerts(false);
    plat::FSSpec spec = Spec(name);
    doc.OpenFSFile(&spec);
    CObjectList* mails = loaded->GetEMailList();
    return mails->GetNumItems() == 1 ? dynamic_cast<CEMail*>(mails->NthItem(1)) : nullptr;
  }
  std::unique_ptr<CCustomer> loaded;
};

TEST_F(QuietMailCopyTest, TheCopyTakesTheActionsAndTheLocalUsersReadStateOnlyAndAStrangerAnswersFalse) {
  MakeFileWithCopy("Acme", Received("<9@acme.test>", "Order", "Twelve tiles."));
  auto customer = Listed("Acme");

  std::unique_ptr<CEMail> edited(Received("<9@acme.test>", "not copied", "not copied"));
  edited->AddAction(kEMailReplied);
  edited->SetRead(1);
  EXPECT_TRUE(QuietObjectEdit(customer.get(), edited.get()));
  CEMail* copy = StoredCopy("Acme");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetAction(), kEMailReceived | kEMailReplied);
  EXPECT_TRUE(copy->GetRead());
  EXPECT_EQ(std::string(copy->GetSubject()), "Order");
  EXPECT_EQ(std::string(copy->GetMessage()), "Twelve tiles.");
  EXPECT_EQ(copy->GetLocation(), kLocationCustomerCopy);
  EXPECT_EQ(Registered("Acme").modDate, FileDate("Acme")) << "the registry follows the file";

  // Nothing new to copy, or no copy of that identity: nothing written.
  const std::string before = WholeFile("Acme");
  EXPECT_TRUE(QuietObjectEdit(customer.get(), edited.get()));
  EXPECT_EQ(WholeFile("Acme"), before);
  std::unique_ptr<CEMail> stranger(Received("<10@acme.test>", "Other", "x"));
  stranger->SetRead(1);
  EXPECT_FALSE(QuietObjectEdit(customer.get(), stranger.get()));
  EXPECT_EQ(WholeFile("Acme"), before);

  // Unread again by the local user.
  edited->SetRead(0);
  EXPECT_TRUE(QuietObjectEdit(customer.get(), edited.get()));
  EXPECT_FALSE(StoredCopy("Acme")->GetRead());
}

TEST_F(QuietMailCopyTest, AStoredMessageReadOrUnreadUpdatesItsCustomersCopyUnlessTheCopyItselfChangedIt) {
  MakeFileWithCopy("Acme", Received("<9@acme.test>", "Order", "Twelve tiles."));
  // The contact list the store finds the customer in, by the sender's
  // address.
  CContactList contacts;
  FileRef ref = Ref("Acme");
  auto* listed = new CCustomer(&ref, 0, false);
  listed->SetName("Acme");
  listed->SetEMail("ann@acme.test", 1);
  contacts.AddCustomer(listed);

  CMailCentre store;
  CEMail* mail = Received("<9@acme.test>", "Order", "Twelve tiles.");
  mail->GetFromAddress()->SetLinkedToCustomer(1);
  mail->SetLocation(kLocationReceived);
  store.AppendEMail(mail);

  mail->SetRead(1);
  EXPECT_TRUE(StoredCopy("Acme")->GetRead()) << "read in the store: read in the customer's file";

  // The customer's page told the store; nothing goes back.
  store.SetUpdatingReadStates(true);
  mail->SetRead(0);
  store.SetUpdatingReadStates(false);
  EXPECT_TRUE(StoredCopy("Acme")->GetRead());

  mail->SetRead(1);
  mail->SetRead(0);
  EXPECT_FALSE(StoredCopy("Acme")->GetRead());

  // A message not linked to a customer touches no file.
  const std::string before = WholeFile("Acme");
  mail->GetFromAddress()->SetLinkedToCustomer(0);
  mail->SetRead(1);
  EXPECT_EQ(WholeFile("Acme"), before);

  // The customer's file gone: the message is read all the same.
  mail->GetFromAddress()->SetLinkedToCustomer(1);
  fs::remove(folder / "Acme");
  EXPECT_NO_THROW(mail->SetRead(0));
  EXPECT_FALSE(mail->GetRead());
}

TEST_F(QuietUpdateTest, ALinkEditWritesNothingButTheRegistryLearnsTheFilesDate) {
  MakeRegisteredFile("Acme");
  const std::string before = WholeFile("Acme");
  ASSERT_EQ(Registered("Acme").modDate, 0u);
  CFileLink link;
  EXPECT_TRUE(QuietObjectEdit(Listed("Acme").get(), &link));
  EXPECT_EQ(WholeFile("Acme"), before);
  EXPECT_EQ(Registered("Acme").modDate, FileDate("Acme"));
}

TEST_F(QuietUpdateTest, ACustomerWithoutAFileNameAnswersFalse) {
  CCustomer unsaved(false);
  EXPECT_FALSE(QuietObjectAdd(&unsaved, Memo("Lost", 1000, true))) << "and the memo is not leaked";
  CMemo memo;
  EXPECT_FALSE(QuietObjectEdit(&unsaved, &memo));
}

TEST_F(QuietUpdateTest, AGroupCustomersChangeIsAnnouncedInTheMasterFileAndOpenDocumentsLook) {
  MakeGroupFile("Team");
  AddGroupCustomer("Team", 7, "Beta");
  Watch("Team", 7);
  ASSERT_TRUE(QuietObjectAdd(Listed("Team", 7).get(), Memo("Visit", 2000, true)));
  EXPECT_EQ(RecordIDs("Team", kRecMemo, 7).size(), 1u);
  EXPECT_TRUE(ReadSummary("Team", 7)->GetHeader()->GetFlag(kEntryHasMemos));

  const std::string history = RecordBytes("Team", history::kHistoryType, history::kHistoryID);
  history::Happening newest;
  history::ReadHappening(reinterpret_cast<const unsigned char*>(history.data()), 0, long(history.size()), true,
                         &newest);
  EXPECT_EQ(newest.classTag, kTagCSubFileRec);
  EXPECT_EQ(newest.id, 7);
  EXPECT_EQ(newest.action, history::kActionChanged);

  EXPECT_EQ(watching->checks, std::vector<bool>{true}) << "the open document looked at once";
  EXPECT_NE(watching->GetCustObject()->FindMemoByID(RecordIDs("Team", kRecMemo, 7)[0]), nullptr);
}

// A group customer's record is sized for what it held when last grown:
// additions one by one have to grow it again and again, and none may be
// turned away for want of room.
TEST_F(QuietUpdateTest, AGroupCustomerTakesMemoAfterMemoAndKeepsThemAll) {
  constexpr int kMemos = 60;
  MakeGroupFile("Team");
  AddGroupCustomer("Team", 7, "Beta");
  AddGroupCustomer("Team", 8, "Gamma");
  const FileRef ref = Ref("Team");
  for (int n = 0; n < kMemos; ++n) {
    const std::string subject = "Call " + std::to_string(n);
    ASSERT_TRUE(QuietObjectAdd(&ref, 7, Memo(subject.c_str(), 1000 + n, true))) << n;
  }
  ASSERT_TRUE(QuietObjectAdd(&ref, 8, Memo("Other", 900, true)));
  std::vector<std::string> subjects = MemoSubjects(Loaded("Team", 7).get());
  std::sort(subjects.begin(), subjects.end());
  std::vector<std::string> expected;
  for (int n = 0; n < kMemos; ++n) expected.push_back("Call " + std::to_string(n));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(subjects, expected);
  EXPECT_EQ(MemoSubjects(Loaded("Team", 8).get()), std::vector<std::string>{"Other"});
}

TEST_F(QuietUpdateTest, AnOpenDocumentsFailingCheckIsSwallowedAndTheOthersStillLook) {
  MakeRegisteredFile("Acme");
  Watch("Acme");
  FileRef ref = Ref("Acme");
  CCustomer second(&ref, 0, true);
  WatchingCustInfo failing(&second, kLoadMemos, false, false, false);
  failing.SetAlerts(false);
  plat::FSSpec spec = Spec("Acme");
  failing.OpenFSFile(&spec);
  failing.fails = true;
  EXPECT_TRUE(QuietObjectAdd(&ref, 0, Memo("Call", 2000, true)));
  EXPECT_EQ(failing.checks.size(), 1u);
  EXPECT_EQ(watching->checks.size(), 1u);
}

TEST_F(QuietUpdateTest, WithoutTheChangeRightNothingIsWrittenAndOnlyTheMainThreadSaysSo) {
  struct Case {
    const char* file;
    long sub;
    bool onWorker;
  };
  const Case cases[] = {{"Own", 0, false}, {"Group", 7, false}, {"Own worker", 0, true}, {"Group worker", 7, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    if (c.sub) {
      MakeGroupFile(c.file);
      AddGroupCustomer(c.file, c.sub, "Beta");
      GrantLocalUser(c.file, kGroupFileType, kRightSee);
    } else {
      MakeOwnFile(c.file);
      GrantLocalUser(c.file, kCustFileType, kRightSee);
    }
    plat::ClearAlertsShown();
    const std::string before = WholeFile(c.file);
    const FileRef ref = Ref(c.file);
    bool added = true;
    const auto add = [&] { added = QuietObjectAdd(&ref, c.sub, Memo("Refused", 2000, true)); };
    if (c.onWorker) std::thread(add).join();
    else add();
    EXPECT_FALSE(added);
    EXPECT_EQ(WholeFile(c.file), before);
    EXPECT_EQ(plat::AlertsShown().size(), c.onWorker ? 0u : 1u);
    RunChores();
  }
}

TEST_F(QuietUpdateTest, AWorkersUpdateReachesTheRegistryAndOpenDocumentsOnlyThroughTheMainThread) {
  MakeRegisteredFile("Acme");
  Watch("Acme");
  const unsigned long openedDate = Registered("Acme").modDate;
  const FileRef ref = Ref("Acme");
  bool added = false;
  std::thread([&] { added = QuietObjectAdd(&ref, 0, Memo("Filed mail", 2000, true)); }).join();
  ASSERT_TRUE(added);
  EXPECT_TRUE(watching->checks.empty()) << "the worker asked no open document";
  EXPECT_EQ(Registered("Acme").modDate, openedDate) << "nor changed the registry";
  EXPECT_EQ(app->GetUrgentChores()->GetNumItems(), 1);

  RunChores();
  EXPECT_EQ(watching->checks, std::vector<bool>{true});
  EXPECT_EQ(Registered("Acme").modDate, FileDate("Acme"));
  EXPECT_EQ(watching->GetCustObject()->GetMemoList()->GetNumItems(), 1);
}

// Eight mail-filing workers add 100 memos each to one customer, every
// other one still to be done (which refreshes the summary), while the main
// thread marks memos done with later dates as they appear, refreshing it
// too: the summary written last must agree with the memos.
TEST_F(QuietUpdateTest, EightWorkersAndTheMainThreadOnOneFileLoseNothing) {
  constexpr int kWorkers = 8;
  constexpr int kEach = 100;
  CMultiUserDoc::SetLockWaitTicks(20'000'000);
  MakeRegisteredFile("Acme");
  Watch("Acme");
  const FileRef ref = Ref("Acme");
  std::atomic<int> failures = 0;
  std::atomic<int> running = kWorkers;
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&, w] {
      for (int i = 0; i < kEach; ++i) {
        const std::string subject = "w" + std::to_string(w) + "-" + std::to_string(i);
        try {
          if (!QuietObjectAdd(&ref, 0, Memo(subject.c_str(), 10000 + w * kEach + i, i % 2 == 0))) ++failures;
        } catch (const CException& e) {
          ++failures;
          std::fprintf(stderr, "worker %d failed with %d\n", w, int(e.Code()));
        }
      }
      --running;
    });
  }
  long long doneDate = 100000;
  std::vector<long> edited;
  try {
    while (running > 0) {
      RunChores();
      for (long id : RecordIDs("Acme", kRecMemo)) {
        if (std::find(edited.begin(), edited.end(), id) != edited.end()) continue;
        CMemo done;
        done.SetElementID(id);
        done.SetDone(1);
        done.SetDate(++doneDate);
        EXPECT_TRUE(QuietObjectEdit(&ref, 0, &done));
        edited.push_back(id);
        break;
      }
    }
  } catch (const CException& e) {
    ADD_FAILURE() << "the main thread failed with " << e.Code();
  }
  for (std::thread& worker : workers) worker.join();
  RunChores();
  EXPECT_EQ(failures, 0);
  EXPECT_FALSE(edited.empty());

  auto whole = Loaded("Acme");
  std::vector<std::string> subjects = MemoSubjects(whole.get());
  std::sort(subjects.begin(), subjects.end());
  EXPECT_EQ(subjects.size(), std::size_t(kWorkers * kEach));
  EXPECT_EQ(std::adjacent_find(subjects.begin(), subjects.end()), subjects.end()) << "each memo once";

  // The summary written last agrees with the memos as they are.
  whole->CalcLastMemos();
  auto summary = ReadSummary("Acme");
  EXPECT_TRUE(summary->GetHeader()->GetFlag(kEntryHasMemos));
  EXPECT_EQ(EntryText(summary.get(), kEntryLastText), std::string(whole->GetHeader()->GetLastText()));
  EXPECT_EQ(EntryText(summary.get(), kEntryPendingText), std::string(whole->GetHeader()->GetPendingText()));

  for (bool onMain : watching->checks) EXPECT_TRUE(onMain);
  EXPECT_NE(Registered("Acme").modDate, 0u) << "the registry learnt of the workers' additions";
}

// Two programs file memos with one customer of a shared group file at
// once; the first lists the group as the contact list does and learns the
// other's last contact from the file's history at its next check. A
// program that read the customer under a shared hold and then waits to
// write must find the customer's record again: the other may have grown and
// moved it meanwhile.
TEST_F(QuietUpdateTest, TwoProgramsAddingToOneGroupCustomerLoseNothingAndTheListFollows) {
  constexpr int kEach = 20;
  // Each program waits for the other's hold rather than call the file busy.
  CMultiUserDoc::SetLockWaitTicks(20'000'000);
  MakeGroupFile("Team");
  AddGroupCustomer("Team", 7, "Beta");
  CCustGroupDoc listing;
  listing.SetBuildsWindow(false);
  plat::FSSpec team = Spec("Team");
  listing.OpenFSFile(&team);
  const FileRef ref = Ref("Team");
  // Every other memo is still to be done, which refreshes the summary.
  const auto addAll = [&](const char* who, int offset) {
    int added = 0;
    for (int n = 0; n < kEach; ++n) {
      const std::string subject = std::string(who) + " " + std::to_string(n);
      if (QuietObjectAdd(&ref, 7, Memo(subject.c_str(), 1000 + 2 * n + offset, n % 2 == 0))) ++added;
    }
    return added;
  };
  peerlines::Peer b([&](const std::string& line) -> std::string {
    if (line == "add") return std::to_string(addAll("B", 1));
    if (line == "last") return QuietObjectAdd(&ref, 7, Memo("B wraps up", 5000, false)) ? "ok" : "refused";
    return "what";
  });
  b.Send("add");  // B starts at once, while A adds its own
  EXPECT_EQ(addAll("A", 0), kEach);
  EXPECT_EQ(b.Answer(), std::to_string(kEach));
  ASSERT_EQ(b.Ask("last"), "ok");

  auto whole = Loaded("Team", 7);
  std::vector<std::string> subjects = MemoSubjects(whole.get());
  EXPECT_EQ(subjects.size(), std::size_t(2 * kEach + 1)) << "every memo of both programs";
  whole->CalcLastMemos();
  const std::string last = static_cast<const char*>(whole->GetHeader()->GetLastText());
  ASSERT_EQ(last, "B 18") << "the latest done memo";

  CCustomer* listed = listing.FindCustomerBySubID(7);
  ASSERT_NE(listed, nullptr);
  // Its own additions let it look already; the other program's last one
  // it learns only at its check.
  EXPECT_NE(std::string(static_cast<const char*>(listed->GetListData()->GetStringData(kEntryPendingText, 0))),
            "B wraps up");
  listing.CheckSharedObjects();
  listed = listing.FindCustomerBySubID(7);
  ASSERT_NE(listed, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(listed->GetListData()->GetStringData(kEntryLastText, 0))), last);
  EXPECT_EQ(std::string(static_cast<const char*>(listed->GetListData()->GetStringData(kEntryPendingText, 0))),
            "B wraps up");
}

}  // namespace quiet_updates_test
}  // namespace recordstest
