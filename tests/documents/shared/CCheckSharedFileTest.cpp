// The check chore on the test clock: which document it looks at when, what
// a cancel, a failure or a vanished file does, suspension, and the queued
// customer-summary updates.

#include "documents/shared/CCheckSharedFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/Failures.h"
#include "framework/core/LogWindow.h"
#include "platform/clock/Ticks.h"
#include "documents/shared/CMultiUserDoc.h"
#include "tests/framework/documents/DocFixture.h"
#include "ui/dialogs/CWaitStatus.h"

namespace c_check_shared_file_test {

// A shared document whose file's date and checks the test drives.
class WatchedDoc : public CMultiUserDoc {
 public:
  WatchedDoc(const plat::FSSpec& spec, std::vector<std::string>* log, std::string name, bool* alive)
      : log(log), name(std::move(name)), alive(alive) {
    auto* f = new CDataFile;
    plat::FSSpec s = spec;
    f->SpecifyFSSpec(&s);
    file = f;
    *alive = true;
  }
  // The chore hears of its going by itself.
  ~WatchedDoc() override { *alive = false; }
  unsigned long GetFileModDate() override {
    if (failWith) Failure(failWith, 0);
    return CMultiUserDoc::GetFileModDate();
  }
  void CheckSharedObjects() override {
    log->push_back(name);
    if (checkFailsWith) Failure(checkFailsWith, 0);
    NoteFileModDate();
  }
  CString GetFileName() override { return CString(name.c_str()); }
  short failWith = 0;
  short checkFailsWith = 0;
  std::vector<std::string>* log;
  std::string name;
  bool* alive;
};

class RecordingSink : public LogWindowSink {
 public:
  void Open() override {}
  void Append(std::string_view entry, std::string_view) override { entries.emplace_back(entry); }
  std::vector<std::string> entries;
};

class SummaryRecorder : public CCustomerSummaryService, public CSharedDocServices {
 public:
  bool HasToDoDocument() override {
    if (askFails) Failure(kFailMemFull, 0);
    return hasToDo;
  }
  void Synchronize(CMultiUserDoc*) override {}
  void UpdateCustomerSummary(const plat::FSSpec& spec, long subFileID) override {
    done.push_back(std::string(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]) + "/" +
                   std::to_string(subFileID));
    if (failOn == subFileID) Failure(failCode, 0);
  }
  bool hasToDo = true;
  bool askFails = false;
  long failOn = -1;
  short failCode = 0;
  std::vector<std::string> done;
};

class CheckChoreTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/sharedfiles.json"), plat::noErr);
    SetLogWindowSink(&sink);
    SetSharedDocServices(&services);
    SetCustomerSummaryService(&services);
  }
  void TearDown() override {
    for (auto& [doc, alive] : docs)
      if (*alive) delete doc;
    delete gCheckChore;
    SetLogWindowSink(nullptr);
    SetSharedDocServices(nullptr);
    SetCustomerSummaryService(nullptr);
    DocTest::TearDown();
  }
  WatchedDoc* Doc(const std::string& name) {
    WriteFile(folder / name, "");
    Touch(name, 0);
    auto* alive = new bool(false);
    kept.emplace_back(alive);
    auto* doc = new WatchedDoc(SpecOf(folder / name), &checked, name, alive);
    docs.emplace_back(doc, alive);
    doc->MakeMonitorChore();
    return doc;
  }
  // Another program's write: the file's date moves (far from now, so the
  // date alone tells).
  void Touch(const std::string& name, int seconds) {
    const timespec times[2] = {{1'600'000'000 + seconds, 0}, {1'600'000'000 + seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (folder / name).c_str(), times, 0), 0);
  }
  void Change(WatchedDoc* d) { Touch(d->name, ++changes); }
  void Settle(WatchedDoc* d) { d->NoteFileModDate(); }
  // One idle call at the tick, as the event loop makes it.
  void PerformAt(plat::UInt32 tick) {
    plat::SetTicks(tick);
    long sleep = kChoreNoSleepLimit;
    gCheckChore->Perform(&sleep);
    EXPECT_EQ(sleep, 60);
  }
  // Every idle call from `from` to `to`, 60 ticks apart.
  void RunFrom(plat::UInt32 from, plat::UInt32 to) {
    for (plat::UInt32 t = from; t <= to; t += 60) PerformAt(t);
  }

  RecordingSink sink;
  SummaryRecorder services;
  std::vector<std::string> checked;
  std::vector<std::pair<WatchedDoc*, bool*>> docs;
  std::vector<std::unique_ptr<bool>> kept;
  int changes = 0;
};

TEST_F(CheckChoreTest, ThreeDocumentsAreLookedAtOncePer1200TicksOnePerCallInTurn) {
  WatchedDoc* a = Doc("a");
  WatchedDoc* b = Doc("b");
  WatchedDoc* c = Doc("c");
  ASSERT_NE(gCheckChore, nullptr);
  EXPECT_EQ(gCheckChore->Entries().size(), 3u);
  // Each is told of another program's change before each look.
  auto changeAll = [&] {
    for (WatchedDoc* d : {a, b, c}) Change(d);
  };
  changeAll();
  for (plat::UInt32 t = 2000; t <= 2000 + 1200 * 3 - 60; t += 60) {
    if ((t - 2000) % 1200 == 0) changeAll();
    PerformAt(t);
  }

  EXPECT_EQ(checked, (std::vector<std::string>{"a", "b", "c", "a", "b", "c", "a", "b", "c"}));
  // One per call: the three due together were taken on three calls.
  checked.clear();
  changeAll();
  PerformAt(10000);
  EXPECT_EQ(checked, std::vector<std::string>{"a"});

  // An unchanged date reads nothing.
  checked.clear();
  for (WatchedDoc* d : {a, b, c}) Settle(d);
  RunFrom(12000, 16000);
  EXPECT_TRUE(checked.empty());
}

TEST_F(CheckChoreTest, ACancelPutsOneDocument3600AwayAndAFailurePostponesTheWholeChore) {
  WatchedDoc* a = Doc("a");
  WatchedDoc* b = Doc("b");
  a->checkFailsWith = kFailCancelledByUser;
  for (plat::UInt32 t = 2000; t <= 2000 + 3600 - 60; t += 60) {
    Change(a);
    Change(b);
    PerformAt(t);
  }
  // "a" once at 2000; "b" at 2060, 3260, 4460.
  EXPECT_EQ(checked, (std::vector<std::string>{"a", "b", "b", "b"}));
  EXPECT_EQ(gCheckChore->Entries()[0].due, 2000u + 3600u);
  EXPECT_EQ(gCheckChore->Entries()[1].due, 4460u + 1200u);

  // Any other failure of the check is ignored by the check itself.
  checked.clear();
  a->checkFailsWith = -36;
  for (plat::UInt32 t = 5600; t <= 5600 + 1200; t += 60) {
    Change(a);
    Change(b);
    PerformAt(t);
  }
  EXPECT_EQ(checked, (std::vector<std::string>{"a", "b", "a"}));
  EXPECT_EQ(gCheckChore->Entries()[0].due, 5600u + 1200u + 1200u);

  // A failure of the chore's own work moves its next run 3,600 on and is
  // passed on to the event loop's report.
  plat::FSSpec spec = SpecOf(folder / "a");
  gCheckChore->QueueCustomerSummaryUpdate(&spec, 3);
  services.askFails = true;
  plat::SetTicks(9000);
  long sleep = kChoreNoSleepLimit;
  short code = 0;
  try {
    gCheckChore->Perform(&sleep);
  } catch (const CException& e) {
    code = e.Code();
  }
  EXPECT_EQ(code, kFailMemFull);
  EXPECT_FALSE(gCheckChore->Busy());
  EXPECT_EQ(gCheckChore->NextRun(), 9000u + 3600u);
  services.askFails = false;
  checked.clear();
  Change(a);
  Change(b);
  RunFrom(9060, 9000 + 3600 - 60);
  EXPECT_TRUE(checked.empty()) << "nothing before the postponed run";
  PerformAt(9000 + 3600);
  EXPECT_EQ(checked.size(), 1u);
}

TEST_F(CheckChoreTest, AVanishedFileClosesAnUnchangedDocumentAndKeepsAChangedOneWithAMessageOnce) {
  WatchedDoc* unchanged = Doc("unchanged");
  WatchedDoc* changed = Doc("changed");
  bool* changedAlive = docs[1].second;
  bool* unchangedAlive = docs[0].second;
  changed->SetChanged(true);
  changed->SetAlerts(false);
  unchanged->failWith = plat::fnfErr;
  changed->failWith = plat::fnfErr;

  RunFrom(2000, 2060);
  EXPECT_FALSE(*unchangedAlive) << "an unchanged document goes with its file";
  ASSERT_TRUE(*changedAlive) << "unsaved changes are never thrown away";
  EXPECT_EQ(gCheckChore->Entries().size(), 1u);
  ASSERT_EQ(sink.entries.size(), 1u);
  EXPECT_NE(sink.entries[0].find("changed"), std::string::npos) << sink.entries[0];
  EXPECT_NE(sink.entries[0].find("Save As"), std::string::npos) << sink.entries[0];

  // Told once, however often it is looked at.
  RunFrom(3300, 8000);
  EXPECT_EQ(sink.entries.size(), 1u);
  EXPECT_TRUE(*changedAlive);
  // A document that goes by other ways leaves no entry behind.
  WatchedDoc* other = Doc("other");
  EXPECT_EQ(gCheckChore->Entries().size(), 2u);
  delete other;
  EXPECT_EQ(gCheckChore->Entries().size(), 1u);
  RunFrom(8060, 9240);
  // Error 35 (the volume is gone) counts the same.
  changed->SetChanged(false);
  changed->failWith = 35;
  RunFrom(9300, 9300 + 1200);
  EXPECT_FALSE(*changedAlive);
  EXPECT_TRUE(gCheckChore->Entries().empty());
}

TEST_F(CheckChoreTest, QueuedUpdatesRunOnceLastFirstAndNothingRunsWhileSuspended) {
  WatchedDoc* a = Doc("a");
  Change(a);
  plat::FSSpec spec = SpecOf(folder / "a");
  plat::FSSpec other = SpecOf(folder / "b");
  gCheckChore->QueueCustomerSummaryUpdate(&spec, 7);
  gCheckChore->QueueCustomerSummaryUpdate(&other, 7);
  gCheckChore->QueueCustomerSummaryUpdate(&spec, 7);  // already queued
  gCheckChore->QueueCustomerSummaryUpdate(&spec, 8);
  EXPECT_EQ(gCheckChore->SummaryQueue().size(), 3u);

  gCheckChore->SuspendChecking();
  RunFrom(2000, 6000);
  EXPECT_TRUE(services.done.empty());
  EXPECT_TRUE(checked.empty());
  EXPECT_EQ(gCheckChore->SummaryQueue().size(), 3u);

  // Without the to-do document they wait; the documents are still checked.
  gCheckChore->ResumeChecking();
  services.hasToDo = false;
  PerformAt(7000);
  EXPECT_TRUE(services.done.empty());
  EXPECT_EQ(checked, std::vector<std::string>{"a"});

  // A failing update is left behind and the others still run; each update
  // makes the file's documents due at once.
  services.hasToDo = true;
  services.failOn = 8;
  services.failCode = -36;
  Change(a);
  checked.clear();
  PerformAt(7060);
  EXPECT_EQ(services.done, (std::vector<std::string>{"a/8", "b/7", "a/7"}));
  EXPECT_TRUE(gCheckChore->SummaryQueue().empty());
  EXPECT_EQ(checked, std::vector<std::string>{"a"}) << "the urgent check of the updated file";

  // A cancel empties the queue.
  services.done.clear();
  services.failOn = 1;
  services.failCode = kFailCancelledByUser;
  gCheckChore->QueueCustomerSummaryUpdate(&spec, 2);
  gCheckChore->QueueCustomerSummaryUpdate(&spec, 1);
  PerformAt(9000);
  EXPECT_EQ(services.done, std::vector<std::string>{"a/1"});
  EXPECT_TRUE(gCheckChore->SummaryQueue().empty());
}

}  // namespace c_check_shared_file_test
