// The shared record file document: sharing one descriptor, a file kept
// busy by another program, versions it refuses, its registered lists,
// saving all its lists, Save As and the users' window preferences.

#include "tests/documents/MultiUserDocFixture.h"
#include "tests/documents/OtherProgramLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "framework/app/CChore.h"
#include "platform/clock/Ticks.h"
#include "store/recordfile/FileLock.h"
#include "ui/dialogs/CWaitStatus.h"

namespace multi_user_doc_test {

using namespace mutest;

// A named record whose save can be made to fail or to take time, and that
// notes whether a waiter was up while it was written.
class SlowRecord : public NamedRecord {
 public:
  // Returns the derived type, so a copy is still slow or failing when it is written.
  [[nodiscard]] SlowRecord* Copy() override { return new SlowRecord(*this); }
  // A failure comes before anything is stored. Otherwise the clock is moved on first and the
  // waiter looked for afterwards, and one sighting is kept through all later writes.
  void StoreDB(CDBStream* s) override {
    if (fail) Fail(-34);
    plat::AdvanceTicks(ticks);
    sawWaiter = sawWaiter || gWaiter != nullptr;
    NamedRecord::StoreDB(s);
  }
  // The switches are static, so a test reaches records the list creates by itself and copies made
  // during a save.
  static inline bool fail = false;
  static inline unsigned long ticks = 0;
  static inline bool sawWaiter = false;
};

// Named records become slow ones; other tags go to the fixture's MakeObject.
CDBObject* MakeSlow(unsigned short tag, long data) { return tag == kTagNamed ? new SlowRecord : MakeObject(tag, data); }

class DocumentTest : public MultiDocTest {
 protected:
  // The switches outlive a test because they are static. Left on, fail would break the saves of
  // whichever test runs next.
  void TearDown() override {
    SlowRecord::fail = false;
    SlowRecord::ticks = 0;
    SlowRecord::sawWaiter = false;
    MultiDocTest::TearDown();
  }
  // The whole file as bytes, for checking that a refused or failed save changed nothing in it.
  Bytes FileBytes(const std::string& name) {
    std::ifstream in(folder / name, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Whether another program could take the file's exclusive lock now.
  bool FreeForOthers(const std::string& name) {
    // Opened anew, so the question is put through a descriptor the documents do not share.
    const int fd = ::open((folder / name).c_str(), O_RDWR | O_CLOEXEC);
    // A wait of 0 answers at once. A lock that was granted goes again when the descriptor is
    // closed.
    const bool free = recfile::SetFileLock(fd, recfile::LockKind::exclusive, 0).Ok();
    ::close(fd);
    return free;
  }
};

// Passing false to Open lets the second document use the first one's open file. The test follows
// that descriptor through a save and through the end of each document.
TEST_F(DocumentTest, TwoDocumentsOnOneFileShareOneDescriptorAndOneLock) {
  NewFile("cards", {"r1"});
  auto a = Open("cards", false);
  auto b = Open("cards", false);
  ASSERT_NE(a->records, nullptr);
  EXPECT_EQ(a->records.get(), b->records.get()) << "the second borrowed the first's path";
  EXPECT_TRUE(b->GetBorrowedPath());
  // Each operates under the lock the other does not block.
  NamedRecord* r = Edit(*b, "r1", 5);
  // While a has the file open for writing, b saves through the same descriptor. With a lock of its
  // own b would have to wait for a.
  a->OpenSharedFile(plat::fsRdWrPerm);
  EXPECT_EQ(b->EditSaveObject(r, r, false), kSaveOK);
  a->CloseSharedFile();
  EXPECT_TRUE(FreeForOthers("cards"));
  // The descriptor stays until the last document using it goes.
  const int fd = a->records->FileDescriptor();
  a.reset();
  EXPECT_NE(::fcntl(fd, F_GETFD), -1);
  b.reset();
  EXPECT_TRUE(FreeForOthers("cards"));
}

// The lock is held from outside during all three cases. The opening fails with the same code in
// each, and just the way it is reported differs.
TEST_F(DocumentTest, AFileAnotherProgramKeepsBusyIsReportedOnceByName) {
  NewFile("cards", {"r1"});
  OtherProgramLock busy(folder / "cards");
  ASSERT_TRUE(busy.Held());
  // A short wait, since every case has to sit it out before it fails.
  CMultiUserDoc::SetLockWaitTicks(30);

  struct Case {
    const char* name;
    bool alerts;
    bool inChore;
    size_t alertsShown;
    size_t logged;
  };
  // An idle chore neither alerts nor logs, even with alerts on, as nobody asked for the file to be
  // opened.
  const Case cases[] = {
      {"with alerts", true, false, 1, 0},
      {"without alerts", false, false, 0, 1},
      {"from an idle chore", true, true, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<std::string> shown;
    if (k.alertsShown) {
      user.steps.push_back([&](CWindow* w) {
        shown.push_back(Text(w, 2));  // an alert's message
        PostReturn();
      });
    }
    log.entries.clear();
    auto doc = std::make_unique<CardDoc>();
    doc->SetAlerts(k.alerts);
    // The flag is global, so it is set around this one call. FailureOf takes the failure in, which
    // is why the line that clears it is reached.
    gProcessingChores = k.inChore;
    plat::FSSpec spec = Spec("cards");
    EXPECT_EQ(FailureOf([&] { doc->OpenFSFile(&spec); }), kFileBusyErr);
    gProcessingChores = false;
    EXPECT_EQ(shown.size(), k.alertsShown);
    EXPECT_EQ(log.entries.size(), k.logged);
    for (const std::string& text : shown) EXPECT_NE(text.find("cards"), std::string::npos) << text;
    for (const std::string& text : log.entries) EXPECT_NE(text.find("cards"), std::string::npos) << text;
    // A step left over from a case that showed no alert would answer a dialog of the next one.
    user.steps.clear();
  }
  busy.Release();
  // Free again, it opens.
  EXPECT_NE(Open("cards")->Named("r1"), nullptr);
}

TEST_F(DocumentTest, FilesOfVersionsItDoesNotReadAreRefusedAndLetGo) {
  struct Case {
    unsigned char version;
    short code;
  };
  // One version below and one above those the document reads, each with an error code of its own.
  const Case cases[] = {{28, kErrFileTooOld}, {81, kErrFileTooNew}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.version));
    NewFile("cards", {"r1"});
    const int fd = ::open((folder / "cards").c_str(), O_WRONLY);
    // The version fills the file's first four bytes, high byte first, so the last byte alone
    // carries 28 or 81.
    const unsigned char v[4] = {0, 0, 0, c.version};
    ASSERT_EQ(::pwrite(fd, v, 4, 0), 4);
    ::close(fd);
    auto doc = std::make_unique<CardDoc>();
    plat::FSSpec spec = Spec("cards");
    EXPECT_EQ(FailureOf([&] { doc->OpenFSFile(&spec); }), c.code);
    // A refusal must not leave the file open or locked, or other programs would be shut out of it.
    EXPECT_FALSE(doc->FileHeld());
    EXPECT_TRUE(FreeForOthers("cards"));
    fs::remove(folder / "cards");
  }
}

TEST_F(DocumentTest, AThirteenthListIsNotRegisteredAndAnUnknownTagHasNoList) {
  CardDoc doc;
  std::vector<std::unique_ptr<CObjectList>> lists;
  // CardDoc has two lists registered already. Tags 0x200 to 0x209 fill the ten entries left, and
  // 0x20A is the thirteenth.
  for (unsigned short tag = 0x200; tag < 0x200 + 11; ++tag) {
    lists.push_back(std::make_unique<CObjectList>(true, true, false, false));
    doc.RegisterObjsList(lists.back().get(), tag, false);
  }
  EXPECT_EQ(doc.GetObjsList(0x200 + 9), lists[9].get()) << "entries 3 to 12 taken";
  EXPECT_EQ(doc.GetObjsList(0x200 + 10), nullptr) << "a thirteenth does nothing";
  EXPECT_EQ(doc.GetObjsList(0x7777), nullptr);
  // The refused registration must not have overwritten a list registered before it.
  EXPECT_EQ(doc.GetObjsList(kTagNamed), &doc.named);
}

// The first save has one object to rewrite, one to remove and one to add. The second adds five
// slow ones, so that the waiter has time to appear.
TEST_F(DocumentTest, SavingAllListsAddsRemovesAndRewritesWithAWaiterOnlyForALongSave) {
  auto doc = NewFile("cards", {"r1", "r2", "r3"});
  // Objects the list creates from here on are SlowRecords.
  doc->named.SetMasterProc(MakeSlow);
  Edit(*doc, "r2", 20);
  // This just marks r3; record and object both go during DoSave.
  doc->Named("r3")->SetResState(kResStateDeleted, true);
  doc->named.Append(new SlowRecord);
  // The new record comes after r1, r2 and r3, so it is item 4.
  static_cast<NamedRecord*>(doc->named.NthItem(4))->SetStringID("r4");
  doc->SetChanged(true);
  ASSERT_TRUE(doc->DoSave());
  // With ticks still 0, storing a SlowRecord takes no time on the clock.
  EXPECT_FALSE(SlowRecord::sawWaiter) << "a quick save shows no waiter";
  EXPECT_FALSE(doc->GetChanged());
  EXPECT_EQ(Read("cards", "r2").number, 20);
  EXPECT_FALSE(Read("cards", "r3").found);
  EXPECT_TRUE(Read("cards", "r4").found);
  EXPECT_EQ(doc->Named("r3"), nullptr);
  EXPECT_TRUE(FreeForOthers("cards"));

  // Every object taking a second: after three seconds a waiter shows.
  SlowRecord::ticks = 100;
  // Five new records at 100 ticks each move the clock on by at least 500 ticks within one save.
  for (long n = 5; n <= 9; ++n) {
    auto* r = new SlowRecord;
    r->SetStringID(("r" + std::to_string(n)).c_str());
    doc->named.Append(r);
  }
  ASSERT_TRUE(doc->DoSave());
  EXPECT_TRUE(SlowRecord::sawWaiter);
  // The waiter is taken down again when the save ends.
  EXPECT_EQ(gWaiter, nullptr);
  EXPECT_TRUE(Read("cards", "r9").found);
}

TEST_F(DocumentTest, SaveAsOntoItsOwnFileWritesAFreshFileWithEveryObject) {
  // New ids come from the tick count: a clock that has moved on makes them
  // differ from the old ones.
  plat::UseManualClock(true);
  // The destructor gives the real clock back even when an ASSERT leaves the test early.
  struct ClockBack {
    ~ClockBack() { plat::UseManualClock(false); }
  } clockBack;
  auto doc = NewFile("cards", {"r1", "r2"});
  doc->SetCopiesAllowed(true);
  const long oldID = doc->Named("r1")->GetResID();
  // Far enough that ids made now cannot repeat those from the file's creation.
  plat::AdvanceTicks(600);
  plat::FSSpec spec = Spec("cards");
  ASSERT_TRUE(doc->DoSaveAs(&spec));
  EXPECT_TRUE(doc->GetLoaded());
  const OnDisk r1 = Read("cards", "r1");
  ASSERT_TRUE(r1.found);
  EXPECT_TRUE(Read("cards", "r2").found);
  EXPECT_NE(r1.id, oldID) << "every object went in anew";
  // Both id lists are sorted, as their order does not matter here. Equal lists mean that no old
  // record was left behind.
  std::vector<long> ids = RecordIDs("cards", kTypeNamed);
  std::sort(ids.begin(), ids.end());
  std::vector<long> held = {doc->Named("r1")->GetResID(), doc->Named("r2")->GetResID()};
  std::sort(held.begin(), held.end());
  EXPECT_EQ(ids, held) << "the file holds the objects' new ids and nothing of the old records";
  EXPECT_EQ(doc->Named("r1")->GetResID(), r1.id);
  // And the document goes on with it.
  Edit(*doc, "r2", 7);
  // An ordinary save after the Save As shows that the document works on the new file, not on the
  // one it replaced.
  ASSERT_TRUE(doc->DoSave());
  EXPECT_EQ(Read("cards", "r2").number, 7);
}

// One record that cannot be stored makes both attempts fail, first onto a foreign file and then
// onto the document's own. The target must stay the same byte for byte each time.
TEST_F(DocumentTest, ASaveAsThatFailsLeavesTheChosenFileAndTheDocumentAsTheyWere) {
  auto doc = NewFile("cards", {"r1"});
  doc->SetCopiesAllowed(true);
  {
    std::ofstream(folder / "chosen", std::ios::binary) << "precious";
  }
  doc->named.SetMasterProc(MakeSlow);
  auto* failing = new SlowRecord;
  failing->SetStringID("bad");
  doc->named.Append(failing);
  // Switched on after the document is set up, so the Save As is what fails.
  SlowRecord::fail = true;
  struct Case {
    const char* name;
    const char* target;
  };
  const Case cases[] = {{"another file", "chosen"}, {"its own file", "cards"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes before = FileBytes(c.target);
    plat::FSSpec spec = Spec(c.target);
    // The -34 raised in StoreDB must reach the caller unchanged.
    EXPECT_EQ(FailureOf([&] { doc->DoSaveAs(&spec); }), -34);
    EXPECT_EQ(FileBytes(c.target), before) << "the chosen file is as it was";
    EXPECT_EQ(std::string(static_cast<const char*>(doc->GetFileName())), "cards");
    // No file whose name begins with "~vq" may remain, so the half-built copy is taken away on
    // failure too.
    for (const auto& entry : fs::directory_iterator(folder))
      EXPECT_EQ(entry.path().filename().string().rfind("~vq", 0), std::string::npos) << entry.path();
  }
  SlowRecord::fail = false;
  Edit(*doc, "r1", 3);
  // The test deletes the record itself, so it has to leave the list first, or the list would be
  // left with a dangling pointer.
  doc->named.Remove(failing);
  delete failing;
  ASSERT_TRUE(doc->DoSave()) << "still on its own file";
  EXPECT_EQ(Read("cards", "r1").number, 3);
}

// SetCopiesAllowed is not called here. The refusal is an answer of false, not a failure, and no
// file appears under the new name.
TEST_F(DocumentTest, ADocumentWithoutCopiesRefusesSaveAs) {
  auto doc = NewFile("cards", {"r1"});
  const Bytes before = FileBytes("cards");
  plat::FSSpec spec = Spec("copy");
  EXPECT_FALSE(doc->DoSaveAs(&spec));
  EXPECT_FALSE(fs::exists(folder / "copy"));
  EXPECT_EQ(FileBytes("cards"), before);
}

TEST_F(DocumentTest, AQuietSaveLogsItsConflictsAndKeepsTheAlertsAsTheyWere) {
  auto a = NewFile("cards", {"r1"});
  auto b = Open("cards");
  SetNow(static_cast<unsigned long>(b->Named("r1")->GetResTimeStamp()) + 5);
  NamedRecord* theirs = Edit(*b, "r1", 2);
  ASSERT_EQ(b->EditSaveObject(theirs, theirs, false), kSaveOK);
  Edit(*a, "r1", 3);
  // The conflict makes the save answer false, with one log entry where a question would have been.
  EXPECT_FALSE(a->DoQuietSave());
  EXPECT_EQ(log.entries.size(), 1u);
  // Alerts were on before the quiet save and must be on again, or later conflicts would go
  // unasked.
  EXPECT_TRUE(a->GetAlerts());
  EXPECT_EQ(Read("cards", "r1").number, 2);
}

// Users 3 and 259 used to share one record: the number was kept in a byte.
TEST_F(DocumentTest, EachUserKeepsWindowPreferencesOfTheirOwn) {
  auto doc = NewFile("cards", {"r1"});
  struct Case {
    unsigned long user;
    long value;
  };
  // 259 is 256 + 3, so in one byte both users would be number 3. The last row has user 3 save
  // again, and 34 must replace 33 without adding a fourth record.
  const Case cases[] = {{3, 33}, {5, 55}, {259, 2590}, {3, 34}};
  for (const Case& c : cases) {
    CMultiUserDoc::SetLocalUserNumber(c.user);
    doc->prefsValue = c.value;
    EXPECT_TRUE(doc->SaveResPrefs());
  }
  auto ids = RecordIDs("cards", kUserPrefsType);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<long>{3, 5, 259})) << "one record each, rewritten in place";
  for (const Case& c : {Case{3, 34}, Case{5, 55}, Case{259, 2590}}) {
    CMultiUserDoc::SetLocalUserNumber(c.user);
    // Set to zero first, so the value checked below must have come from the file.
    doc->prefsValue = 0;
    EXPECT_TRUE(doc->LoadResPrefs());
    EXPECT_EQ(doc->prefsValue, c.value);
  }
  CMultiUserDoc::SetLocalUserNumber(9);
  // User 9 has saved nothing, so there is nothing to load and the answer is false.
  EXPECT_FALSE(doc->LoadResPrefs());
}

TEST_F(DocumentTest, TheFilesDateIsKeptToTheNanosecond) {
  auto a = NewFile("cards", {"r1"});
  const fs::path path = folder / "cards";
  // Dates an hour back, so only the nanoseconds tell the writes apart.
  struct timespec t[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 100}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), t, 0), 0);
  a->NoteFileModDate();
  EXPECT_FALSE(a->FileChangedSinceLastLook());
  // The seconds stay as they are. 100 becomes 200, so a comparison in whole seconds would miss the
  // change.
  t[1].tv_nsec = 200;
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), t, 0), 0);
  EXPECT_TRUE(a->FileChangedSinceLastLook()) << "a change within the same second";
  unsigned long seconds = 0, nanos = 0;
  ASSERT_TRUE(a->GetFileModTime(&seconds, &nanos));
  EXPECT_EQ(nanos, 200u);
  EXPECT_EQ(a->GetFileModDate(), seconds);
}

TEST_F(DocumentTest, ASameSecondDateNearTheLastLookIsCheckedAgainstTheHistory) {
  auto a = NewFile("cards", {"r1"});
  auto b = Open("cards");
  const fs::path path = folder / "cards";
  struct stat before {};
  // The date is taken before b writes, so it can be put back afterwards.
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  a->NoteFileModDate();
  EXPECT_FALSE(a->FileChangedSinceLastLook());
  NamedRecord* theirs = Edit(*b, "r1", 2);
  ASSERT_EQ(b->EditSaveObject(theirs, theirs, false), kSaveOK);
  // A file system that keeps whole seconds: the write left the date as it was.
  struct timespec t[2] = {{0, UTIME_OMIT}, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), t, 0), 0);
  EXPECT_TRUE(a->FileChangedSinceLastLook()) << "the history's counter moved";
  // Once the changes are taken in, the same file date no longer counts as a change.
  a->CheckSharedObjects();
  EXPECT_EQ(a->Named("r1")->number, 2);
  EXPECT_FALSE(a->FileChangedSinceLastLook());
}

// A document that cannot take in other users' changes.
class StuckDoc : public CardDoc {
 public:
  // Counts the call and reads nothing, so the document stays behind the file however often it is
  // asked to catch up.
  void CheckSharedObjects() override { ++reloads; }
  int reloads = 0;
};

// Notes which documents it was asked to synchronise and does nothing else, so a test can see that
// the command arrived.
class SyncServices : public CSharedDocServices {
 public:
  void Synchronize(CMultiUserDoc* doc) override { synchronized.push_back(doc); }
  bool HasToDoDocument() override { return false; }
  std::vector<CMultiUserDoc*> synchronized;
};

TEST_F(DocumentTest, AnAddThatCannotTakeInOtherUsersChangesFailsWith20) {
  NewFile("cards", {"r1"});
  StuckDoc a;
  plat::FSSpec spec = Spec("cards");
  a.OpenFSFile(&spec);
  auto b = Open("cards");
  // After this the file is ahead of what a has read, so a must catch up before it may add.
  ASSERT_EQ(b->AddSaveObject(b->AddNamed("r2", 2)), kSaveOK);
  EXPECT_EQ(FailureOf([&] { a.AddSaveObject(a.AddNamed("r3", 3)); }), kErrOtherUsersChanges);
  EXPECT_EQ(a.reloads, 2) << "two reloads that left the counter where it was";
  EXPECT_FALSE(Read("cards", "r3").found);
  // The failure comes in the middle of an add, and the lock must be released all the same.
  EXPECT_TRUE(FreeForOthers("cards"));
}

TEST_F(DocumentTest, NamesCommandsAndObjectsGoneBeforeUse) {
  CardDoc untitled;
  // A document without a file takes its name from string list 128, item 5, and has a date of 0.
  EXPECT_EQ(std::string(static_cast<const char*>(untitled.GetFileName())), ListText(128, 5));
  EXPECT_EQ(untitled.GetFileModDate(), 0u);

  auto doc = NewFile("Cards", {"r1", "r2"});
  // The same name in other case or marks is no rename.
  doc->ChangeFileName(reinterpret_cast<ConstStringPtr>("\x05" "CARDS"));
  EXPECT_TRUE(fs::exists(folder / "Cards"));
  // The first byte of the string is its length, 5. The literal is split because "F" is a hex digit
  // and would be read as part of the escape.
  doc->ChangeFileName(reinterpret_cast<ConstStringPtr>("\x05" "Files"));
  EXPECT_TRUE(fs::exists(folder / "Files"));
  EXPECT_EQ(std::string(static_cast<const char*>(doc->GetFileName())), "Files");

  SyncServices services;
  // The services object is local to this test, so the global pointer is cleared again right after
  // the command.
  SetSharedDocServices(&services);
  doc->DoCommand(kCmdSynchronize);
  SetSharedDocServices(nullptr);
  EXPECT_EQ(services.synchronized, std::vector<CMultiUserDoc*>{doc.get()});

  // Another program deleted r2 and changed r1: r1 is brought up to date,
  // r2 goes with message 12.
  auto b = Open("Files");
  ASSERT_TRUE(b->DeleteObject(b->Named("r2"), false));
  SetNow(static_cast<unsigned long>(b->Named("r1")->GetResTimeStamp()) + 9);
  NamedRecord* theirs = Edit(*b, "r1", 41);
  ASSERT_EQ(b->EditSaveObject(theirs, theirs, false), kSaveOK);
  doc->SetAlerts(false);
  CDBResObject* r1 = doc->Named("r1");
  // The pointer is passed by address because the object may be replaced; r1 points to the reloaded
  // one afterwards.
  EXPECT_TRUE(doc->CheckToUpdateObj(&r1, &doc->named));
  EXPECT_EQ(static_cast<NamedRecord*>(r1)->number, 41);
  EXPECT_EQ(doc->Named("r1"), r1) << "the reloaded object took the old one's place";
  CDBResObject* r2 = doc->Named("r2");
  // With its record gone, r2 leaves the list and the caller's pointer becomes null, so the old
  // object cannot be used by mistake.
  EXPECT_FALSE(doc->CheckToUpdateObj(&r2, &doc->named));
  EXPECT_EQ(r2, nullptr);
  EXPECT_EQ(doc->Named("r2"), nullptr);
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_NE(log.entries[0].find("r2"), std::string::npos);
}

}  // namespace multi_user_doc_test
