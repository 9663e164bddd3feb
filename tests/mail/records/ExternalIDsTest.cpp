// The identities of fetched messages: their stored lists, the store's
// answers to the mail plug-ins (fetched before? may the server's copy go?)
// and the filing of messages that records them.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "mail/records/CEMail.h"
#include "mail/records/CEMailExternalIDList.h"
#include "prefs/CEMailAccount.h"
#include "framework/core/ThreadSafe.h"
#include "prefs/CUserPrefs.h"
#include "store/objects/CObjectList.h"
#include "tests/contacts/records/ContactRecordsFixture.h"
#include "tests/mail/records/MailStoreFixture.h"

namespace external_ids_test {

namespace fs = std::filesystem;
using namespace recordstest;

constexpr long long kDay = 86400;

std::string Str(const CString& s) { return std::string(static_cast<const char*>(s)); }

// One packed entry: the identity, its zero byte and its date.
Bytes Entry(const std::string& id, long long date) { return Cat({Text(id), Hex("00"), Long8(date)}); }

Bytes Handle(const Bytes& bytes) { return Cat({Word(bytes.size()), bytes}); }

// A list of kind 21 for "pop.acme.test" holding "a1" and "b22".
Bytes ListForm(long long first, long long second) {
  return Cat({PlainPart(16726), Hex("15"), Handle(Cat({Entry("a1", first), Entry("b22", second)})), Z("pop.acme.test")});
}

class ExternalIDFormsTest : public RecordsTest {};

TEST_F(ExternalIDFormsTest, TheCurrentFormIsWrittenByteForByteAndReadBack) {
  const long long first = FixedNow() - 3 * kDay, second = FixedNow();
  CEMailExternalIDList list(21, "pop.acme.test");
  SetDateTimeSource([&] { return first; });
  list.AddID("a1");
  SetDateTimeSource([&] { return second; });
  list.AddID("b22");
  EXPECT_EQ(ToHex(Stored(list)), ToHex(ListForm(first, second)));

  auto stream = Reading(kStreamVersion, ListForm(first, second));
  CEMailExternalIDList read;
  read.LoadDB(stream.get());
  EXPECT_EQ(read.GetKind(), 21);
  EXPECT_EQ(Str(read.GetServerName()), "pop.acme.test");
  EXPECT_EQ(read.GetReceivedDate("a1"), first);
  EXPECT_EQ(read.GetReceivedDate("b22"), second);
  EXPECT_EQ(read.FindID("b22"), 11) << "the byte offset of the second entry";
  std::unique_ptr<CEMailExternalIDList> copy(read.Copy());
  EXPECT_EQ(ToHex(Stored(*copy)), ToHex(ListForm(first, second)));

  // An empty list stores no entries at all.
  CEMailExternalIDList empty(1, nullptr);
  EXPECT_EQ(ToHex(Stored(empty)), ToHex(Cat({PlainPart(16726), Hex("01"), Word(0), Hex("00")})));
}

TEST_F(ExternalIDFormsTest, AnOldListsNumbersBecomeTheirDecimalTextsDatedWhenRead) {
  const Bytes old = Cat({PlainPart(16726), Hex("02"), Handle(Cat({Word(4711), Word(0xFFFFFFFF), Word(12)}))});
  auto stream = Reading(77, old);
  CEMailExternalIDList list;
  list.LoadDB(stream.get());
  EXPECT_EQ(stream->GetLoadPosition() - 4, long(old.size())) << "nothing follows the numbers";
  EXPECT_EQ(list.GetKind(), 2);
  EXPECT_EQ(list.GetNumIDs(), 3);
  for (const char* id : {"4711", "-1", "12"}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(list.ContainsID(id));
    EXPECT_EQ(list.GetReceivedDate(id), FixedNow());
  }
  EXPECT_EQ(Str(list.GetServerName()), "");
  // Written back in the current form.
  EXPECT_EQ(ToHex(Stored(list)),
            ToHex(Cat({PlainPart(16726), Hex("02"),
                       Handle(Cat({Entry("4711", FixedNow()), Entry("-1", FixedNow()), Entry("12", FixedNow())})),
                       Hex("00")})));
}

TEST_F(ExternalIDFormsTest, ACutOrDamagedListFailsAsDamagedDataAndStaysAsItWas) {
  struct Case {
    const char* what;
    long version;
    Bytes bytes;
  };
  std::vector<Case> cases;
  const Bytes whole = ListForm(1, 2);
  for (std::size_t cut = 0; cut < whole.size(); ++cut)
    cases.push_back({"cut", kStreamVersion, Bytes(whole.begin(), whole.begin() + long(cut))});
  cases.push_back({"an identity without its zero byte", kStreamVersion,
                   Cat({PlainPart(16726), Hex("15"), Handle(Text("abc")), Z("")})});
  cases.push_back({"a date cut short inside the entries", kStreamVersion,
                   Cat({PlainPart(16726), Hex("15"), Handle(Cat({Text("a"), Hex("00 00 00 00")})), Z("")})});
  cases.push_back({"old numbers not whole", 77, Cat({PlainPart(16726), Hex("02"), Handle(Hex("00 00 12"))})});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(c.bytes.size()));
    CEMailExternalIDList list(9, "kept");
    list.AddID("kept-id");
    auto stream = Reading(c.version, c.bytes);
    EXPECT_EQ(FailureOf([&] { list.LoadDB(stream.get()); }), kFailEndOfData);
    EXPECT_EQ(list.GetKind(), 9);
    EXPECT_EQ(Str(list.GetServerName()), "kept");
    EXPECT_EQ(list.GetNumIDs(), 1);
    EXPECT_TRUE(list.ContainsID("kept-id"));
  }
}

TEST(ExternalIDList, PurgingKeepsTheGivenIdentityAndThoseAfterIt) {
  struct Case {
    const char* purge;
    std::vector<std::string> left;
    bool changed;
  };
  const Case cases[] = {
      {"m1", {"m1", "m2", "m3"}, false},  // recorded first
      {"zz", {"m1", "m2", "m3"}, false},  // never recorded
      {"M2", {"m1", "m2", "m3"}, false},  // case counts
      {"m2", {"m2", "m3"}, true},
      {"m3", {"m3"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.purge);
    CEMailExternalIDList list(20, "pop.x.test");
    for (const char* id : {"m1", "m2", "m3"}) list.AddID(id);
    list.SetResState(kResStateChanged, false);
    list.PurgeOldIDs(c.purge);
    std::vector<std::string> left;
    for (const char* id : {"m1", "m2", "m3"})
      if (list.ContainsID(id)) left.push_back(id);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(list.GetNumIDs(), long(c.left.size()));
    EXPECT_EQ(list.GetResState(kResStateChanged), c.changed);
  }
}

class MailIdentityTest : public mailtest::MailStoreUserTest {
 protected:
  void SetUp() override {
    MailStoreUserTest::SetUp();
    SetDateTimeSource([this] { return now; });
  }
  void TearDown() override {
    SetDateTimeSource({});
    MailStoreUserTest::TearDown();
  }
  // An account of its own (not through the default account) with the
  // attributes and days given.
  long AddAccount(short attributes, short days) {
    CEMailAccount* account = userPrefs->GetNewEMailAccount();
    account->attributes = attributes;
    account->daysOnServer = days;
    account->address = "shop@acme.test";
    userPrefs->GetEMailAccountList()->Append(account);
    return account->GetID();
  }
  // A fetched message of the kind and identity, at full depth.
  static CEMail* Fetched(unsigned char kind, const char* id, const char* subject) {
    auto* mail = new CEMail;
    mail->SetAsFileBased();
    mail->SetExternalApp(kind);
    mail->SetExternalID(id);
    mail->SetSubject(subject);
    mail->SetMessage("Please send twelve tiles.");
    mail->SetAction(kEMailReceived);
    mail->SetLocation(kLocationReceived);
    return mail;
  }

  LongDateTime now = LongDateToSeconds(2026, 3, 10, 14, 30, 0);
};

TEST_F(MailIdentityTest, EachServerNameHasItsOwnKindFromTwentyUp) {
  CMailCentre* store = CMailCentre::GetMailCentre();
  EXPECT_EQ(store->GetServerExternalAppID("POP.Acme.test"), 20);
  EXPECT_EQ(store->GetServerExternalAppID("pop.acme.TEST"), 20) << "the name is kept lower-cased";
  EXPECT_EQ(store->GetServerExternalAppID("imap.shop.test"), 21);
  // Identities of an outside program's kind make a list without a name.
  store->AddExternalID(4, "x");
  EXPECT_EQ(store->GetServerExternalAppID("mail.other.test"), 22);
  store->AddExternalID(30, "y");
  EXPECT_EQ(store->GetServerExternalAppID("mail.fourth.test"), 31) << "one above the highest kind";
  EXPECT_TRUE(store->ContainsExternalID(4, "x"));
  EXPECT_FALSE(store->ContainsExternalID(20, "x"));

  store->AddExternalID(20, "m1");
  store->AddExternalID(20, "m2");
  store->AddExternalID(20, "m3");
  store->PurgeOldIDs(20, "m2");
  EXPECT_FALSE(store->ContainsExternalID(20, "m1"));
  EXPECT_TRUE(store->ContainsExternalID(20, "m2"));
  store->ResetExternalIDs(20);
  EXPECT_FALSE(store->ContainsExternalID(20, "m3"));
  EXPECT_TRUE(store->ContainsExternalID(4, "x")) << "other kinds keep theirs";
}

TEST_F(MailIdentityTest, AServersCopyIsDeletedOnlyWhenTheAccountSaysSoAndNeverBeforeItIsRecorded) {
  CMailCentre* store = CMailCentre::GetMailCentre();
  const long keepsNone = AddAccount(0, 1);
  const long keepsOneDay = AddAccount(kAccountLeaveOnServer, 1);
  const long keepsNoDays = AddAccount(kAccountLeaveOnServer, 0);
  const long keepsAWeek = AddAccount(kAccountLeaveOnServer, 7);
  const long followsDeletes = AddAccount(kAccountLeaveOnServer | kAccountDeleteFromServer, 30);
  const unsigned char kind = store->GetServerExternalAppID("pop.acme.test");
  const LongDateTime start = now;
  now = start - 3 * kDay;
  store->AddExternalID(kind, "three-days");
  now = start - (6 * kDay + 23 * 3600);
  store->AddExternalID(kind, "almost-a-week");
  now = start;
  store->AddExternalID(kind, "today");
  // Filed, then deleted from the store by the user.
  store->AddExternalID(kind, "filed-and-deleted");
  std::unique_ptr<CEMail> kept(Fetched(kind, "filed", "Kept"));
  ASSERT_TRUE(store->SaveEMail(kept.get()));
  CEMail* filed = kept.release();

  struct Case {
    const char* what;
    long account;
    unsigned char kind;
    const char* id;
    short answer;
  };
  const Case cases[] = {
      {"keeps no mail", keepsNone, kind, "today", kDeleteServerMail},
      {"keeps no mail, never recorded", keepsNone, kind, "new", kDeleteServerMail},
      {"one day, recorded 3 days ago", keepsOneDay, kind, "three-days", kDeleteServerMail},
      {"one day, recorded today", keepsOneDay, kind, "today", kKeepServerMail},
      {"no days, recorded today", keepsNoDays, kind, "today", kDeleteServerMail},
      {"a week, recorded 6 days 23 hours ago", keepsAWeek, kind, "almost-a-week", kKeepServerMail},
      {"never recorded, in a list of the kind", keepsOneDay, kind, "new", kKeepServerMail},
      {"never recorded, no list of the kind", keepsOneDay, 99, "today", kKeepServerMail},
      {"follows deletes: recorded, not in the store", followsDeletes, kind, "filed-and-deleted", kDeleteServerMail},
      {"follows deletes: recorded and in the store", followsDeletes, kind, "filed", kKeepServerMail},
      {"follows deletes: never recorded", followsDeletes, kind, "new", kKeepServerMail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(store->ShouldDeleteMail(c.account, c.kind, c.id), c.answer);
  }
  EXPECT_TRUE(store->ContainsEMail(filed));
}

TEST_F(MailIdentityTest, FilingGivesOwnMessagesAnIdentityRecordsFetchedOnesAndLeavesThemAsSummaries) {
  CMailCentre* store = CMailCentre::GetMailCentre();
  now = LongDateToSeconds(2026, 3, 10, 14, 30, 0);
  auto* own = new CEMail;
  store->PrepareNewEMail(own);
  EXPECT_EQ(own->GetLoadDepth(), kEMailFullDepth);
  EXPECT_EQ(own->GetSalesmanNum(), (unsigned long)prefstest::kMe);
  own->SetSubject("Our offer");
  ASSERT_TRUE(store->SaveEMail(own));
  EXPECT_TRUE(store->ContainsEMail(own));
  EXPECT_EQ(own->GetExternalApp(), kExternalKindOwn);
  EXPECT_FALSE(own->GetExternalID().IsEmpty());
  EXPECT_EQ(store->FindEMailByExternalID(kExternalKindOwn, own->GetExternalID()), own);
  EXPECT_NE(own->GetResID(), 0);
  EXPECT_EQ(own->GetLoadDepth(), kEMailSummaryDepth) << "no window shows it";

  const unsigned char kind = store->GetServerExternalAppID("pop.acme.test");
  CEMail* fetched = Fetched(kind, "<77@acme.test>", "Order 12");
  ASSERT_TRUE(store->SaveEMail(fetched));
  EXPECT_TRUE(store->ContainsExternalID(kind, "<77@acme.test>"));
  EXPECT_EQ(store->FindEMailByID(fetched->GetDBElementID()), fetched);
  EXPECT_EQ(store->FindEMailByExternalID(kind, "<77@acme.test>"), fetched);
  EXPECT_EQ(store->FindEMailByExternalID(kind, "<77@ACME.test>"), nullptr) << "identities keep their case";
  ASSERT_TRUE(store->DoSave());

  // Another program opening the store finds messages, identities and
  // folders.
  const auto folders = mailtest::FoldersOnDisk(DefaultStore());
  CMailCentre::DisposeMailCentre();
  store = CMailCentre::GetMailCentre();
  ASSERT_EQ(store->GetEMailList()->GetNumItems(), 2);
  CEMail* again = store->FindEMailByExternalID(kind, "<77@acme.test>");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetLoadDepth(), kEMailSummaryDepth);
  EXPECT_EQ(Str(again->GetSubject()), "Order 12");
  EXPECT_TRUE(store->ContainsExternalID(kind, "<77@acme.test>"));
  EXPECT_EQ(store->GetServerExternalAppID("pop.acme.test"), kind);
  EXPECT_EQ(store->GetEMailFolderList()->GetNumItems(), long(folders.size()));
  again->SetLoadDepth(kEMailFullDepth);
  EXPECT_EQ(Str(again->GetMessage()), "Please send twelve tiles.");
}

TEST_F(MailIdentityTest, DeletingAReceivedMessageTakesItsFilesOnlyWhenTheSwitchSaysSo) {
  CMailCentre* store = CMailCentre::GetMailCentre();
  struct Case {
    const char* what;
    bool switchOn;
    bool received;
    bool linked;
    bool filesGo;
  };
  const Case cases[] = {
      {"switch off", false, true, false, false},
      {"switch on, received", true, true, false, true},
      {"switch on, sent", true, false, false, false},
      {"switch on, received, linked to a customer", true, true, true, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    userPrefs->SetPrefAttr(3, 32, c.switchOn);
    const fs::path file = folder / "Attachments" / ("part" + std::to_string(++n) + ".pdf");
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "tiles";
    CEMail* mail = Fetched(kExternalKindOwn, std::to_string(n).c_str(), "With a file");
    if (!c.received) mail->SetAction(kEMailSent);
    if (c.linked) mail->GetFromAddress()->SetLinkedToCustomer(1);
    plat::FSSpec spec{};
    ASSERT_EQ(plat::PathToFSSpec(file, &spec), plat::noErr);
    mail->MakeAttachmentList()->Append(new CEMailAttachment(&spec));
    ASSERT_TRUE(store->SaveEMail(mail));
    ASSERT_TRUE(store->DeleteEMail(mail));
    EXPECT_EQ(store->GetEMailList()->GetNumItems(), 0);
    EXPECT_EQ(fs::exists(file), !c.filesGo);
  }
}

TEST_F(MailIdentityTest, EmptyingTheTrashDeletesOnlyWhatLiesThere) {
  CMailCentre* store = CMailCentre::GetMailCentre();
  for (int i = 0; i < 5; ++i) {
    CEMail* mail = Fetched(kExternalKindOwn, std::to_string(i).c_str(), "m");
    if (i % 2 == 0) mail->SetLocation(kLocationTrash);
    ASSERT_TRUE(store->SaveEMail(mail));
  }
  CEMail* moved = Fetched(kExternalKindOwn, "moved", "m");
  ASSERT_TRUE(store->SaveEMail(moved));
  ASSERT_TRUE(store->MoveToLocation(moved, kLocationTrash));
  EXPECT_EQ(moved->GetLocation(), kLocationTrash);
  store->EmptyTrash();
  std::vector<std::string> left;
  for (long i = 1; i <= store->GetEMailList()->GetNumItems(); ++i)
    left.push_back(Str(static_cast<CEMail*>(store->GetEMailList()->NthItem(i))->GetExternalID()));
  EXPECT_EQ(left, (std::vector<std::string>{"1", "3"}));
}

TEST_F(MailIdentityTest, MailThreadsAskAndRecordWhileTheMainThreadFilesAndSaves) {
  CMailCentre* store = CMailCentre::GetMailCentre();
  const unsigned char kind = store->GetServerExternalAppID("pop.acme.test");
  const long account = AddAccount(kAccountLeaveOnServer, 1);
  constexpr int kPerThread = 150;
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([&, t] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < kPerThread; ++i) {
        const std::string id = "t" + std::to_string(t) + "-" + std::to_string(i);
        if (!store->ContainsExternalID(kind, id.c_str())) store->AddExternalID(kind, id.c_str());
        store->ShouldDeleteMail(account, kind, id.c_str());
        store->MakeUniqueExternalID(kExternalKindOwn);
      }
    });
  }
  go = true;
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(store->SaveEMail(Fetched(kind, ("main-" + std::to_string(i)).c_str(), "m")));
  for (std::thread& t : threads) t.join();
  ASSERT_TRUE(store->DoSave());
  auto* list = static_cast<CEMailExternalIDList*>(store->GetExternalIDLists()->NthItem(1));
  EXPECT_EQ(list->GetNumIDs(), 2 * kPerThread + 20) << "every identity recorded once";
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < kPerThread; ++i)
      EXPECT_TRUE(store->ContainsExternalID(kind, ("t" + std::to_string(t) + "-" + std::to_string(i)).c_str()));
}

// A store that notes a change of its state made off the main thread: the
// state reaches the application's menus and windows, which are the main
// thread's alone.
class ThreadWatchingStore : public CMailCentre {
 public:
  void SetChanged(bool changed) override {
    if (!OnMainThread()) markedOffMainThread = true;
    CMailCentre::SetChanged(changed);
  }
  std::atomic<bool> markedOffMainThread{false};
};

TEST_F(MailIdentityTest, AMailThreadsIdentitiesReachTheSavesThroughTheMainThreadOnly) {
  auto store = std::make_unique<ThreadWatchingStore>();
  store->Build();
  const unsigned char kind = store->GetServerExternalAppID("pop.acme.test");
  ASSERT_TRUE(store->DoSave());
  ASSERT_FALSE(store->GetChanged());

  // A mail thread records while the main thread asks and saves: no save
  // meets a list being changed, and every identity is written by one.
  constexpr int kIDs = 300;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int i = 0; i < kIDs; ++i) store->AddExternalID(kind, ("m" + std::to_string(i)).c_str());
    done = true;
  });
  int saves = 0;
  while (!done || store->GetChanged()) {
    if (store->GetChanged()) {
      ASSERT_TRUE(store->DoSave());
      ++saves;
    }
  }
  worker.join();
  EXPECT_FALSE(store->markedOffMainThread);
  EXPECT_GE(saves, 1);

  // One more, after the main thread last asked: its change waits for the
  // main thread's next question.
  std::thread([&] { store->AddExternalID(kind, "late"); }).join();
  EXPECT_FALSE(store->markedOffMainThread);
  EXPECT_TRUE(store->GetChanged());
  ASSERT_TRUE(store->DoSave());
  EXPECT_FALSE(store->GetChanged());
  store.reset();

  CMailCentre* again = CMailCentre::GetMailCentre();
  for (int i = 0; i < kIDs; ++i) ASSERT_TRUE(again->ContainsExternalID(kind, ("m" + std::to_string(i)).c_str())) << i;
  EXPECT_TRUE(again->ContainsExternalID(kind, "late"));
}

}  // namespace external_ids_test
