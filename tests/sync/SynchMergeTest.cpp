// The record-level merge on two card files: each case of the merge's
// tables from hand-made lists, a whole run and the next one between the
// files, a failure at any write on either side, and the checks that keep
// another user's change made during a run.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <random>
#include <ostream>
#include <string>
#include <vector>

#include "comms/RawEndpoints.h"
#include "documents/shared/CCheckSharedFile.h"
#include "documents/shared/CLastSynchList.h"
#include "documents/shared/CSynchRecord.h"
#include "documents/shared/CSynchRecordSummaryList.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "store/objects/CObjectList.h"
#include "store/stream/CDBStream.h"
#include "sync/CSynchAction.h"
#include "sync/CSynchFileDoc.h"
#include "sync/CSynchMerge.h"
#include "sync/CSynchProblem.h"
#include "tests/contacts/records/CustomerFilesFixture.h"
#include "tests/documents/MultiUserDocFixture.h"
#include "tests/ui/dialogs/ChooserDriver.h"
#include "tests/ui/dialogs/PhaseChore.h"
#include "framework/views/CPane.h"
#include "sync/CProbDlog.h"
#include "documents/shared/CSubFileRec.h"
#include "tests/sync/MemoryDoc.h"
#include "ui/controls/UserPreferences.h"
#include "util/files/FileRefs.h"

namespace synch_merge_test {

using synchtest::Bytes;
using synchtest::Record;

// The user's switches as far as the merge asks them.
class Switches : public UserPreferences {
 public:
  CCollaborator* GetPrefsProvider() override { return nullptr; }
  Point GetWaitDialogPosition() override { return {}; }
  void SetWaitDialogPosition(Point) override {}
  CChore* GetSyncProgressChore() override { return nullptr; }
  // Answers for the single pair word 2, mask 8; other questions read as off. Turning newerWins on
  // lets a run settle problems by itself, and turning it off makes a conflict go to the user, so a
  // test picks the behaviour with one field.
  bool GetPrefAttr(short word, unsigned long mask) override { return newerWins && word == 2 && mask == 8; }
  bool newerWins = false;
};

// Items are counted from 1. The cast is unchecked, so the list passed in must hold nothing but
// CSynchAction entries, as a run's log does.
long Lines(CObjectList* log, short kind) {
  long n = 0;
  for (long i = 1; i <= log->GetNumItems(); ++i)
    if (static_cast<CSynchAction*>(log->NthItem(i))->kind == kind) ++n;
  return n;
}

// A check chore that tells whether it was suspended at a given moment.
class WatchedChore : public CCheckSharedFile {
 public:
  void AddUrgentCheck(const plat::FSSpec*) override {}
  // The base call has to stay beside the counter: FailingDoc asks Busy() at each write, and a
  // chore that merely counted would look as if it were never suspended.
  void SuspendChecking() override { ++suspends, CCheckSharedFile::SuspendChecking(); }
  void ResumeChecking() override { ++resumes, CCheckSharedFile::ResumeChecking(); }
  int suspends = 0, resumes = 0;
};

// A card file document whose n-th change fails, as a full disk or a lost
// server would make it; and which notes whether checks were suspended
// while it wrote.
class FailingDoc : public CSynchFileDoc {
 public:
  // failAt counts from 1 over this document's own updates, additions and removals taken together.
  // With failAt 0 no write fails, because the counter is already 1 when it is first compared.
  FailingDoc(short side, CObjectList* log, const FileRef* file, int failAt, short code = plat::ioErr,
             bool remote = false)
      : CSynchFileDoc(side, log, file), failAt(failAt), code(code), remote(remote) {}
  // Counting comes before the real write, so the write chosen to fail leaves the file as it was.
  void UpdateRecordSynch(ObjRecord* r) override {
    Count();
    CSynchFileDoc::UpdateRecordSynch(r);
  }
  void AddRecordSynch(ObjRecord* r, unsigned char newID) override {
    Count();
    CSynchFileDoc::AddRecordSynch(r, newID);
  }
  void RemoveRecordSynch(unsigned long type, long id) override {
    Count();
    CSynchFileDoc::RemoveRecordSynch(type, id);
  }
  int writes = 0;
  bool checkedWhileWriting = false;

 private:
  // Runs ahead of each write. A check chore that is not busy at that moment was not suspended, and
  // the flag stays set for the test to look at after the run.
  void Count() {
    if (gCheckChore && !gCheckChore->Busy()) checkedWhileWriting = true;
    // Compares for equality, so one write fails and later ones, if there are some, go through.
    if (++writes != failAt) return;
    // A partner computer reports its own failures.
    if (remote) gTCPRemoteError = 1;
    // Leaves by an exception, which the failure test catches as a CException; whatever the run
    // should see along with the code must therefore be set above this line.
    Failure(code, 0);
  }
  int failAt;
  short code;
  bool remote;
};

// Sets up the two-file world of the merge tests: "away" is the local file, "office" the partner.
// The helpers open, change and close a file in one go, so between two calls neither file is held
// open and a run can take them.
class SynchMergeTest : public mutest::MultiDocTest {
 protected:
  void SetUp() override {
    MultiDocTest::SetUp();
    saved = gUserPreferences;
    gUserPreferences = &switches;
  }
  // The globals are put back before the base class tears down, since one points at a member of
  // this fixture and the other, in the failure test, at a chore on the test's own stack.
  void TearDown() override {
    gUserPreferences = saved;
    gCheckChore = nullptr;
    MultiDocTest::TearDown();
  }

  // A named card's stored bytes carrying `stamp`.
  static Bytes Card(const char* id, long number, plat::UInt32 stamp) {
    mutest::NamedRecord r(id, id, number);
    // The record is stored the normal way and its stamp then overwritten in the bytes, so the test
    // and not the clock decides how old the card is.
    CDBStream out(80);
    r.StoreDB(&out);
    const auto* p = reinterpret_cast<const unsigned char*>(*out.GetDBHandle());
    Bytes b(p, p + out.GetStoredLength());
    // High byte first, at the fixed place where a stored record keeps its stamp: 300 is 0x12C and
    // becomes 00 00 01 2C.
    for (int i = 0; i < 4; ++i) b[std::size_t(kRecordStampAt + i)] = static_cast<unsigned char>(stamp >> (24 - 8 * i));
    return b;
  }
  FileRef Ref(const std::string& name) {
    FileRef ref{};
    FSSpec2FileRef(Spec(name), &ref);
    return ref;
  }
  // Writes cards into a file the way another program's edit would.
  void Put(const std::string& file, long id, const char* sid, long number, plat::UInt32 stamp) {
    FileRef ref = Ref(file);
    CSynchFileDoc doc(kSynchSideLocal, nullptr, &ref);
    // The document has to be opened before its records can be used, and opening hands back the
    // file's synch list, which the caller owns. It isn't needed here, so its entries are disposed
    // of and the list goes with the pointer.
    std::unique_ptr<CObjectList> list(doc.OpenFSFileGetSynchList());
    list->DisposeItems();
    Record r("tNmR", id, Card(sid, number, stamp));
    ObjRecord there;
    // A null data pointer after this call means the file has no record under that id; it decides
    // between updating and adding. Adding passes false for newID, so the record keeps the id the
    // test gave it.
    doc.GetRecordCopy(&there, mutest::kTypeNamed, id);
    const bool present = there.data != nullptr;
    ForgetRecord(&there);
    if (present)
      doc.UpdateRecordSynch(&r.r);
    else
      doc.AddRecordSynch(&r.r, false);
    doc.CloseSharedFile();
  }
  // Goes through the document as Put does, so the next run meets the removal as it would one made
  // by another user.
  void Remove(const std::string& file, long id) {
    FileRef ref = Ref(file);
    CSynchFileDoc doc(kSynchSideLocal, nullptr, &ref);
    std::unique_ptr<CObjectList> list(doc.OpenFSFileGetSynchList());
    list->DisposeItems();
    doc.RemoveRecordSynch(mutest::kTypeNamed, id);
    doc.CloseSharedFile();
  }
  // The string ids and numbers of a file's cards, sorted.
  std::vector<std::string> Cards(const std::string& file) {
    std::vector<std::string> out;
    // Looks for these string ids and no others, so a test that brings in a new letter must add it
    // here. They stand in alphabetical order, which is what makes the result sorted; a card reads
    // like "A=11".
    for (const char* id : {"A", "B", "C", "D", "E", "F", "G", "R", "S", "T"}) {
      mutest::OnDisk d = Read(file, id);
      if (d.found) out.push_back(std::string(id) + "=" + std::to_string(d.number));
    }
    return out;
  }
  // The local side is passed as a file reference that SynchDirect opens itself, the partner as a
  // document. Both write to the same log. The result is false when a conflict was left open.
  bool Run(CObjectList* log) {
    FileRef local = Ref("away");
    FileRef office = Ref("office");
    CSynchFileDoc partner(kSynchSideRemote, log, &office);
    return SynchDirect(&local, &partner, log);
  }

  Switches switches;
  UserPreferences* saved = nullptr;
};

// ---- The merge's tables, one record R, from lists made by hand: the
// partner's copy is number 1 with id 1, the local copy number 2 with id 7.

enum class State { none, live, deleted };
// With State::none the stamp isn't used; with State::deleted it is the deletion's stamp, which the
// merge weighs against the other side's change.
struct Side {
  State state;
  plat::UInt32 stamp;
};
// Two different situations: kNoSummary means there is no summary at all, kNotListed that there is
// one but R is not in it. Stamps in the table must therefore be above 0.
constexpr long kNoSummary = -1;
constexpr long kNotListed = 0;

struct MergeCase {
  const char* what;
  Side p, l;
  long summary;  // the stamp listed for R, kNotListed, or kNoSummary
  bool newerWins;
  plat::UInt32 oldestLocal;  // a remembered local deletion of another record
  plat::UInt32 localNow;     // the local record's stamp when the merge writes (0: as listed)
  long partnerAfter, localAfter;  // R's number after the merge, 0: no R
  short problem;
};

// GoogleTest finds this by its signature and prints the case's name in a failure; otherwise it
// would show the struct's raw bytes.
void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.what; }

class SynchMergeTableTest : public SynchMergeTest, public ::testing::WithParamInterface<MergeCase> {};

// Both sides use the string id "R" while their ids differ (1 and 7), so the merge has to pair the
// entries by string id. The entry belongs to the list it is appended to.
CSynchRecord* Entry(const Side& side, long id) {
  auto* e = new CSynchRecord(mutest::kTypeNamed, plat::SInt32(id));
  e->SetStringID("R");
  e->stamp = side.stamp;
  if (side.state == State::deleted) e->flags |= kSynchDeleted;
  return e;
}

// The hand-made lists say which case the merge sees, and the real files show what it did. Only a
// live side gets a record on disk; a deleted or absent one exists in the list alone or not at all.
TEST_P(SynchMergeTableTest, TheRecordEndsAsTheTablesSay) {
  const MergeCase& c = GetParam();
  switches.newerWins = c.newerWins;
  NewFile("office", {});
  NewFile("away", {});
  if (c.p.state == State::live) Put("office", 1, "R", 1, c.p.stamp);
  // When localNow is set, the disk carries a different stamp from the list, for instance 150
  // against a listed 100, which is how an edit made after the lists were read looks to the merge.
  if (c.l.state == State::live) Put("away", 7, "R", 2, c.localNow ? c.localNow : c.l.stamp);

  CObjectList log(true, false, false, false), problems(true, false, false, false);
  FileRef officeRef = Ref("office"), awayRef = Ref("away");
  CSynchFileDoc partner(kSynchSideRemote, &log, &officeRef);
  CSynchFileDoc local(kSynchSideLocal, &log, &awayRef);
  // Both documents must be open for the merge to write, but the lists they return would describe
  // the files and not the case, so they are thrown away.
  std::unique_ptr<CObjectList> ignored(partner.OpenFSFileGetSynchList());
  ignored->DisposeItems();
  ignored.reset(local.OpenFSFileGetSynchList());
  ignored->DisposeItems();

  std::unique_ptr<CObjectList> partnerList(NewSynchList()), localList(NewSynchList());
  // Placeholders, which never act.
  partnerList->Append(new CSynchRecord(0, 0));
  localList->Append(new CSynchRecord(0, 0));
  // A remembered deletion of some other record tells how far back the local deletions reach. With
  // one at 150, a partner record stamped 200 that is missing locally can't be a forgotten
  // deletion, so it is added without asking.
  if (c.oldestLocal) {
    CSynchRecord* gone = Entry({State::deleted, c.oldestLocal}, 99);
    gone->SetStringID("Q");
    localList->Append(gone);
  }
  if (c.p.state != State::none) partnerList->Append(Entry(c.p, 1));
  if (c.l.state != State::none) localList->Append(Entry(c.l, 7));
  std::unique_ptr<CSynchRecordSummaryList> summary;
  if (c.summary != kNoSummary) {
    summary = std::make_unique<CSynchRecordSummaryList>();
    // An entry for an unrelated record keeps the summary from being empty, so the kNotListed cases
    // test a summary that has contents but says nothing of R.
    auto* other = new CSyncRecordSummary();
    other->type = mutest::kTypeNamed;
    other->id = 55;
    summary->GetList()->Append(other);
    if (c.summary != kNotListed) {
      // The summary knows the record by the id the file holding it uses.
      auto* known = new CSyncRecordSummary();
      known->type = mutest::kTypeNamed;
      known->id = c.l.state != State::none ? 7 : 1;
      known->stamp = plat::UInt32(c.summary);
      summary->GetList()->Append(known);
    }
  }

  // The merge neither opens nor closes the files; the test does both, and closes them before
  // reading the results from disk.
  DoSynch(nullptr, &problems, &local, localList.get(), summary.get(), &partner, partnerList.get(), &log);
  local.CloseSharedFile();
  partner.CloseSharedFile();

  EXPECT_EQ(partnerList->GetNumItems(), 0) << "handled partner entries stay listed";
  const mutest::OnDisk onPartner = Read("office", "R"), onLocal = Read("away", "R");
  EXPECT_EQ(onPartner.found ? onPartner.number : 0, c.partnerAfter);
  EXPECT_EQ(onLocal.found ? onLocal.number : 0, c.localAfter);
  // Asked only where the local copy was there from the start. A record the merge adds locally may
  // get another id.
  if (onLocal.found && c.l.state == State::live) {
    EXPECT_EQ(onLocal.id, 7) << "the local copy lost its id";
  }
  // An ASSERT, because the next check takes item 1 and needs it to exist.
  ASSERT_EQ(problems.GetNumItems(), c.problem ? 1 : 0);
  if (c.problem) {
    EXPECT_EQ(static_cast<CSynchProblem*>(problems.NthItem(1))->Kind(), c.problem);
  }
  problems.DisposeItems();
  localList->DisposeItems();
}

constexpr Side None{State::none, 0};
Side Live(plat::UInt32 s) { return {State::live, s}; }
Side Deleted(plat::UInt32 s) { return {State::deleted, s}; }

// The numbers after newerWins are oldestLocal, localNow, the partner's and the local result, and
// the problem. In PartnerChangedCopiedOver the summary lists 100: the partner's 300 is a change,
// the local 100 is not, so number 1 ends on both sides. In BothChangedAsks 300 and 250 both differ
// from 100, so nothing is copied and a problem is listed. In ChangedMeanwhileNotRemoved the
// deletion at 300 would beat the listed 200, but the disk says 250, so the local copy stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, SynchMergeTableTest,
    ::testing::Values(
        MergeCase{"SameStampsNothing", Live(200), Live(200), 100, false, 0, 0, 1, 2, 0},
        MergeCase{"PartnerChangedCopiedOver", Live(300), Live(100), 100, false, 0, 0, 1, 1, 0},
        MergeCase{"LocalChangedCopiedOver", Live(100), Live(300), 100, false, 0, 0, 2, 2, 0},
        MergeCase{"BothChangedNewerWins", Live(300), Live(250), 100, true, 0, 0, 1, 1, 0},
        MergeCase{"BothChangedLocalNewerWins", Live(250), Live(300), 100, true, 0, 0, 2, 2, 0},
        MergeCase{"EqualStampsNothing", Live(250), Live(250), 100, false, 0, 0, 1, 2, 0},
        MergeCase{"BothChangedAsks", Live(300), Live(250), 100, false, 0, 0, 1, 2, kProblemBothChanged},
        MergeCase{"ChangedAfterDeletionAddedBack", Deleted(200), Live(300), kNoSummary, false, 0, 0, 2, 2, 0},
        MergeCase{"TieGoesToTheDeletion", Deleted(300), Live(300), kNoSummary, false, 0, 0, 0, 0, 0},
        MergeCase{"DeletedLocallyBeforeChange", Live(300), Deleted(200), kNoSummary, false, 0, 0, 1, 1, 0},
        MergeCase{"DeletedLocallyAfterChange", Live(200), Deleted(200), kNoSummary, false, 0, 0, 0, 0, 0},
        MergeCase{"BothDeleted", Deleted(200), Deleted(300), kNoSummary, false, 0, 0, 0, 0, 0},
        MergeCase{"NewerThanLocalMemoryAdded", Live(200), None, kNoSummary, false, 150, 0, 1, 1, 0},
        MergeCase{"OnlyOnPartnerNoSummaryAsks", Live(200), None, kNoSummary, false, 0, 0, 1, 0,
                  kProblemOnlyOnPartner},
        MergeCase{"OnlyOnPartnerUnlistedAdded", Live(200), None, kNotListed, false, 0, 0, 1, 1, 0},
        MergeCase{"OnlyOnPartnerListedUnchangedRemoved", Live(200), None, 200, false, 0, 0, 0, 0, 0},
        // Removing it would lose the partner's change made since the last run.
        MergeCase{"OnlyOnPartnerListedChangedAsks", Live(300), None, 200, false, 0, 0, 1, 0,
                  kProblemOnlyOnPartner},
        MergeCase{"DeletedOnPartnerOnlyNothing", Deleted(200), None, kNoSummary, false, 0, 0, 0, 0, 0},
        MergeCase{"OnlyLocalListedAsks", None, Live(200), 200, false, 0, 0, 0, 2, kProblemOnlyLocal},
        MergeCase{"OnlyLocalNoSummaryAsks", None, Live(200), kNoSummary, false, 0, 0, 0, 2, kProblemOnlyLocal},
        MergeCase{"OnlyLocalUnlistedAdded", None, Live(200), kNotListed, false, 0, 0, 2, 2, 0},
        // Another user changed the local copy after the lists were read: it
        // is put to the user instead of being overwritten.
        MergeCase{"ChangedMeanwhileAsks", Live(300), Live(100), 100, false, 0, 150, 1, 2, kProblemBothChanged},
        MergeCase{"ChangedMeanwhileNotRemoved", Deleted(300), Live(200), kNoSummary, false, 0, 250, 0, 2, 0}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.what); });

// ---- Whole runs between two files.

TEST_F(SynchMergeTest, ARecordAddedUnderANewIDIsMatchedByItsStringIDNextRun) {
  // The first run has no summary to tell an addition from a deletion, so R, S and T, each found on
  // one side, become three problems. This switch has them settled without a dialog, by keeping the
  // record and copying it across.
  switches.newerWins = true;
  NewFile("office", {"R", "S"});
  NewFile("away", {"T"});
  CObjectList log(true, false, false, false);
  EXPECT_TRUE(Run(&log));
  EXPECT_EQ(Lines(&log, kSynchFirstSynch), 2) << "no record and no summary yet";
  EXPECT_EQ(Lines(&log, kSynchProblemLine), 3) << "each lone record is settled by its default and logged";
  EXPECT_EQ(Lines(&log, kSynchFileDone), 1);
  EXPECT_EQ(Cards("away"), (std::vector<std::string>{"R=1", "S=2", "T=1"}));
  EXPECT_EQ(Cards("office"), Cards("away"));
  // Remembered because the copy has an id of its own in "away", and the second run must write to
  // that same record.
  const long localR = Read("away", "R").id;

  // R now differs from what the first run's summary lists while the local copy does not, so number
  // 40 should travel to "away" with no problem raised.
  Put("office", Read("office", "R").id, "R", 40, 4'000'000'000u);
  CObjectList again(true, false, false, false);
  EXPECT_TRUE(Run(&again));
  EXPECT_EQ(Lines(&again, kSynchFirstSynch), 0);
  EXPECT_EQ(Lines(&again, kSynchProblemLine), 0);
  EXPECT_EQ(Cards("away"), (std::vector<std::string>{"R=40", "S=2", "T=1"}));
  EXPECT_EQ(Read("away", "R").id, localR);
  // The number alone would not show a duplicate, since Read looks up one card by its string id;
  // the count of records does.
  EXPECT_EQ(RecordIDs("away", mutest::kTypeNamed).size(), 3u) << "R was added a second time";
}

// Three runs over one pair of files. The first makes them equal; the second is made to believe
// that nothing changed since; the third has the remembered stamps zeroed and must look at the
// records again.
TEST_F(SynchMergeTest, ARunWithNoChangeStopsEarlyAndARecordWithStampZeroRunsFully) {
  NewFile("office", {"R"});
  NewFile("away", {});
  switches.newerWins = true;
  CObjectList first(true, false, false, false);
  ASSERT_TRUE(Run(&first));
  // The local copy changes behind the stamps' back: the early stop does not
  // look at the records.
  Put("away", Read("away", "R").id, "R", 9, 3'000'000'000u);
  FileRef away = Ref("away");
  {
    CSynchFileDoc doc(kSynchSideLocal, nullptr, &away);
    std::unique_ptr<CObjectList> list(doc.OpenFSFileGetSynchList());
    list->DisposeItems();
    std::unique_ptr<CLastSynchList> last(doc.GetLastSynch(nullptr));
    ASSERT_NE(last, nullptr);
    // Makes the remembered stamp equal to the file's present one, which hides the edit above from
    // the early check. That R stays 1 in one file and 9 in the other is the proof that the second
    // run compared no records.
    last->ownStamp = plat::UInt32(doc.fileStamp);
    doc.SetNewSynch(last.get());
    doc.CloseSharedFile();
  }
  CObjectList second(true, false, false, false);
  ASSERT_TRUE(Run(&second));
  EXPECT_EQ(Read("office", "R").number, 1) << "a run with equal stamps merged";
  EXPECT_EQ(Read("away", "R").number, 9) << "a run with equal stamps merged";
  {
    CSynchFileDoc doc(kSynchSideLocal, nullptr, &away);
    std::unique_ptr<CObjectList> list(doc.OpenFSFileGetSynchList());
    list->DisposeItems();
    std::unique_ptr<CLastSynchList> last(doc.GetLastSynch(nullptr));
    // Zero means that no usable stamp is known, so it must not count as unchanged. The rest of the
    // record stays as it was, the summary included.
    last->ownStamp = 0;
    last->peerStamp = 0;
    doc.SetNewSynch(last.get());
    doc.CloseSharedFile();
  }
  CObjectList third(true, false, false, false);
  ASSERT_TRUE(Run(&third));
  // The summary the second run stored already lists the local copy as it
  // is, so the full run takes the partner's differing copy.
  EXPECT_EQ(Read("away", "R").number, 1) << "a record with own stamp 0 stopped the run early";
  EXPECT_EQ(Read("office", "R").number, 1);
}

// The stamps the local file remembers of its last run with `partner`.
std::pair<plat::UInt32, plat::UInt32> LastStamps(const FileRef& local, const FileRef& partner) {
  // Opens the local file just to read its record of the last run. The record is an object of its
  // own and is still read after the file is closed; with no record for this partner the result is
  // a pair of zeros.
  CSynchFileDoc doc(kSynchSideLocal, nullptr, &local);
  std::unique_ptr<CObjectList> list(doc.OpenFSFileGetSynchList());
  list->DisposeItems();
  std::unique_ptr<CLastSynchList> last(doc.GetLastSynch(&partner));
  doc.CloseSharedFile();
  return last ? std::make_pair(last->ownStamp, last->peerStamp) : std::make_pair(0u, 0u);
}

TEST_F(SynchMergeTest, AConflictLeftInTheDialogLogsResultSixAndTheNextRunStartsFromTheOlderState) {
  // The problem dialog is shown for real in this test, so its resources have to be loaded before
  // the run.
  ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/synchronisation.json"), plat::noErr);
  NewFile("office", {"R"});
  NewFile("away", {});
  switches.newerWins = true;
  CObjectList first(true, false, false, false);
  ASSERT_TRUE(Run(&first));
  const FileRef away = Ref("away"), office = Ref("office");
  // The state the conflicting run must leave untouched. The check for non-zero below makes sure
  // the first run was recorded, or comparing the two pairs would prove nothing.
  const auto before = LastStamps(away, office);
  ASSERT_NE(before.first, 0u);
  Put("office", Read("office", "R").id, "R", 10, 3'000'000'000u);
  // Both copies of R now differ from the summary. The local one is newer by 100, which decides the
  // last run: 20 must win over 10.
  Put("away", Read("away", "R").id, "R", 20, 3'000'000'100u);

  switches.newerWins = false;
  uitest::PhaseChore user;
  // The run doesn't return while the dialog is up, so the click has to come from a chore that the
  // application calls when idle.
  app->AssignIdleChore(&user);
  long shown = 0;
  user.phases.push_back([&] {
    CWindow* w = gDesktop ? gDesktop->GetTopWindow() : nullptr;
    // The dialog is known by its window's director. With no window or another one in front the
    // phase does nothing, and shown stays 0 if the dialog never comes.
    auto* dialog = w ? dynamic_cast<CProbDlog*>(w->GetDirector()) : nullptr;
    if (!dialog) return;
    ++shown;
    auto* ok = dynamic_cast<CPane*>(dialog->GetWindow()->FindViewByID(1));
    ASSERT_NE(ok, nullptr);
    LongRect frame;
    ok->GetFrame(&frame);
    // Presses the button without choosing a side for R, so the conflict is still open when the
    // dialog closes.
    uitest::chooser::PostClick(ok, frame);
  });
  CObjectList log(true, false, false, false);
  EXPECT_FALSE(Run(&log));
  // The chore lives on this test's stack and must leave the application's list before the test
  // ends.
  app->CancelIdleChore(&user);
  EXPECT_EQ(shown, 1) << "the conflict was not put to the user";
  EXPECT_EQ(Lines(&log, kSynchProblemLine), 1);
  EXPECT_EQ(Lines(&log, kSynchFileProblems), 1);
  EXPECT_EQ(Lines(&log, kSynchFileDone), 0);
  // Recording this run would move the starting point past the two edits, and the next run could no
  // longer tell that both sides had changed.
  EXPECT_EQ(LastStamps(away, office), before) << "a run that left a conflict was recorded";
  EXPECT_EQ(Read("office", "R").number, 10);
  EXPECT_EQ(Read("away", "R").number, 20);

  // Still both changed against the older summary: the newer copy wins now.
  switches.newerWins = true;
  CObjectList next(true, false, false, false);
  EXPECT_TRUE(Run(&next));
  EXPECT_EQ(Read("office", "R").number, 20);
  EXPECT_EQ(Read("away", "R").number, 20);
}

// Names the side that fails, which of that side's writes it is, counted from 1, and the error
// code. With remote set, the failure counts as one reported by the partner computer.
struct FailCase {
  const char* what;
  bool partnerFails;
  int at;
  short code = plat::ioErr;
  bool remote = false;
};

void PrintTo(const FailCase& c, std::ostream* os) { *os << c.what; }

class SynchMergeFailureTest : public SynchMergeTest, public ::testing::WithParamInterface<FailCase> {};

// A first clean run gives both files a common state and a summary; then both are edited, one run
// is broken at a chosen write, and a plain run afterwards must reach the result an unbroken one
// would have given.
TEST_P(SynchMergeFailureTest, AFailedWriteIsLoggedOnceAndTheNextRunCompletes) {
  const FailCase& c = GetParam();
  switches.newerWins = true;
  ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/synchronisation.json"), plat::noErr);
  WatchedChore chore;
  gCheckChore = &chore;
  NewFile("office", {"A", "B"});
  NewFile("away", {"C"});
  CObjectList first(true, false, false, false);
  ASSERT_TRUE(Run(&first));
  // Changes on both sides since: additions and changes each way.
  Put("office", 100, "D", 4, 3'000'000'000u);
  Put("office", 101, "E", 5, 3'000'000'000u);
  Put("office", Read("office", "A").id, "A", 11, 3'000'000'000u);
  Put("away", 200, "F", 6, 3'000'000'000u);
  Put("away", 201, "G", 7, 3'000'000'000u);
  Put("away", Read("away", "C").id, "C", 13, 3'000'000'000u);
  // B was copied to "away" by the first run, so taking it out here is a deletion that the merge
  // has to carry to "office".
  Remove("away", Read("away", "B").id);

  CObjectList log(true, false, false, false);
  FileRef away = Ref("away"), office = Ref("office");
  // Taken after the first run and the edits, so that suspensions they caused are not counted for
  // the failing run.
  const int suspendsBefore = chore.suspends;
  {
    // The side that is not under test gets 0 and so writes without failing.
    FailingDoc partner(kSynchSideRemote, &log, &office, c.partnerFails ? c.at : 0, c.code, c.remote);
    FailingDoc local(kSynchSideLocal, &log, &away, c.partnerFails ? 0 : c.at, c.code);
    short code = 0;
    try {
      // Called in place of Run, which makes its own documents: both sides have to be FailingDoc
      // here, to fail and to watch the check chore.
      SynchDirectFile(&local, &partner, &log, "away");
    } catch (const CException& e) {
      code = e.Code();
    }
    // The run logs the failure and still passes it on, so the caller learns the original code. If
    // nothing was raised, code stays 0 and this fails.
    EXPECT_EQ(code, c.code) << "the failure was not raised again";
    EXPECT_TRUE(singleSynchErrorHandled);
    EXPECT_FALSE(local.checkedWhileWriting || partner.checkedWhileWriting)
        << "the check chore ran while the run held the files";
    EXPECT_EQ(local.OpenCount(), 0);
    // A partner whose line is lost, or that failed itself, is not closed.
    const bool lineGone = c.remote || (c.code >= 40 && c.code != plat::ioErr);
    EXPECT_EQ(partner.OpenCount(), lineGone ? 1 : 0);
    if (c.remote) {
      // With items counted from 1 this is the last line but one: the failure's text stands before
      // the line that ends the file.
      const auto* line = static_cast<CSynchAction*>(log.NthItem(log.GetNumItems() - 1));
      // Checked first because a string missing from the resources could come back empty and would
      // then match an empty log line.
      EXPECT_FALSE(plat::IndString(kSynchLabelsList, 28).empty());
      EXPECT_EQ(std::string(*line->Text()), plat::IndString(kSynchLabelsList, 28));
    }
  }
  EXPECT_EQ(Lines(&log, kSynchProblemLine), 1);
  EXPECT_EQ(Lines(&log, kSynchFileProblems), 1);
  EXPECT_EQ(Lines(&log, kSynchFileDone), 0);
  // One suspension spans the whole run, and the equal number of resumes shows that the way out
  // through the exception lifts it too.
  EXPECT_EQ(chore.suspends - suspendsBefore, 1);
  EXPECT_EQ(chore.suspends, chore.resumes);
  EXPECT_FALSE(chore.Busy());

  // Some writes of the broken run are already on disk. The new run has to accept those and do the
  // rest, without duplicates and without bringing B back.
  CObjectList next(true, false, false, false);
  EXPECT_TRUE(Run(&next));
  const std::vector<std::string> merged{"A=11", "C=13", "D=4", "E=5", "F=6", "G=7"};
  EXPECT_EQ(Cards("away"), merged);
  EXPECT_EQ(Cards("office"), merged);
}

// After the edits "away" is due three writes, adding D and E and changing A, and "office" four,
// adding F and G, changing C and removing B. That is why LocalLast is 3 and PartnerLast is 4; a
// larger number would not be reached and the run would not fail.
INSTANTIATE_TEST_SUITE_P(Writes, SynchMergeFailureTest,
                         ::testing::Values(FailCase{"LocalFirst", false, 1}, FailCase{"LocalSecond", false, 2},
                                           FailCase{"LocalLast", false, 3}, FailCase{"PartnerFirst", true, 1},
                                           FailCase{"PartnerSecond", true, 2}, FailCase{"PartnerLast", true, 4},
                                           FailCase{"PartnerLineLost", true, 2, kErrSynchLineLost},
                                           FailCase{"PartnerHungUp", true, 1, kErrSynchHungUp},
                                           FailCase{"PartnerReported", true, 3, 5, true}),
                         [](const ::testing::TestParamInfo<FailCase>& info) { return std::string(info.param.what); });

// A copy of the program killed at its n-th write, just before or just after
// it, with the record file's journal the only thing between.
class KillingDoc : public CSynchFileDoc {
 public:
  KillingDoc(short side, CObjectList* log, const FileRef* file, int killAt, bool after)
      : CSynchFileDoc(side, log, file), killAt(killAt), after(after) {}
  // All three kinds of write pass through Around, so a kill can fall on an update, an addition or
  // a removal.
  void UpdateRecordSynch(ObjRecord* r) override {
    Around([&] { CSynchFileDoc::UpdateRecordSynch(r); });
  }
  void AddRecordSynch(ObjRecord* r, unsigned char newID) override {
    Around([&] { CSynchFileDoc::AddRecordSynch(r, newID); });
  }
  void RemoveRecordSynch(unsigned long type, long id) override {
    Around([&] { CSynchFileDoc::RemoveRecordSynch(type, id); });
  }
  // Static, so both documents of a run share one count, and killAt means the n-th write of the
  // whole run on whichever side it falls.
  static inline int writes = 0;

 private:
  // SIGKILL can't be caught: no destructor runs and nothing is closed or flushed, so the files
  // stay exactly as the last write left them. Killing before and after the write tests the state
  // on both sides of it.
  template <class Write>
  void Around(Write write) {
    const bool now = ++writes == killAt;
    if (now && !after) ::raise(SIGKILL);
    write();
    if (now && after) ::raise(SIGKILL);
  }
  int killAt;
  bool after;
};

TEST_F(SynchMergeTest, AKilledRunLosesNoRecordAndTheNextRunCompletes) {
  switches.newerWins = true;
  // A new seed for each test run covers other kill points over time; the trace below prints it
  // with the chosen write, so a failing round can be repeated.
  const unsigned seed = std::random_device{}();
  std::mt19937 rng(seed);
  const std::vector<std::string> merged{"A=11", "C=13", "D=4", "E=5", "F=6", "G=7"};
  for (int round = 0; round < 5; ++round) {
    // The edits below call for seven writes, three to "away" and four to "office", so a number
    // from 1 to 7 is reached in each round.
    const int killAt = 1 + int(rng() % 7);
    const bool after = rng() % 2 == 1;
    SCOPED_TRACE("seed " + std::to_string(seed) + ", killed at write " + std::to_string(killAt) +
                 (after ? " after it" : " before it"));
    NewFile("office", {"A", "B"});
    NewFile("away", {"C"});
    CObjectList first(true, false, false, false);
    ASSERT_TRUE(Run(&first));
    Put("office", 100, "D", 4, 3'000'000'000u);
    Put("office", 101, "E", 5, 3'000'000'000u);
    Put("office", Read("office", "A").id, "A", 11, 3'000'000'000u);
    Put("away", 200, "F", 6, 3'000'000'000u);
    Put("away", 201, "G", 7, 3'000'000'000u);
    Put("away", Read("away", "C").id, "C", 13, 3'000'000'000u);
    Remove("away", Read("away", "B").id);
    const std::vector<std::string> officeBefore = Cards("office"), awayBefore = Cards("away");
    const FileRef away = Ref("away"), office = Ref("office");
    const auto lastBefore = LastStamps(away, office);

    // The run happens in a child process, as the kill would otherwise end the test program. The
    // files on disk are what parent and child share.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child must not return into the test framework, or it would go on running tests as a
      // second copy; it leaves by _exit on both paths, which also skips the exit handlers.
      try {
        KillingDoc::writes = 0;
        CObjectList log(true, false, false, false);
        KillingDoc partner(kSynchSideRemote, &log, &office, killAt, after);
        KillingDoc local(kSynchSideLocal, &log, &away, killAt, after);
        SynchDirectFile(&local, &partner, &log, "away");
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A normal exit means that the kill didn't happen: 0 if the run finished before its n-th
    // write, 1 if it threw. The checks below would then say nothing.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the run was not killed: " << status;

    // Each record as it was or as the merge leaves it, on either side.
    for (const auto& [file, was] : {std::make_pair("office", officeBefore), std::make_pair("away", awayBefore)}) {
      // A card may hold its old number or the merged one and nothing between. A in "office" is 11
      // from the edit, while in "away" it may still be 1 or already be 11.
      for (const std::string& card : Cards(file)) {
        const bool known = std::find(was.begin(), was.end(), card) != was.end() ||
                           std::find(merged.begin(), merged.end(), card) != merged.end();
        EXPECT_TRUE(known) << file << " holds " << card;
      }
      // A record there before the run must still be found under its id, whichever number it has. B
      // is the exception, since its deletion in "away" is due to reach "office". Ids are one
      // letter, so the first character of "A=11" is enough.
      for (const std::string& card : was) {
        const std::string id = card.substr(0, 1);
        const bool kept = std::find(merged.begin(), merged.end(), card) != merged.end() || Read(file, id.c_str()).found ||
                          id == "B";
        EXPECT_TRUE(kept) << file << " lost " << card;
      }
    }
    // Holds even for a kill right after the seventh write: the stamps are stored after the
    // records, so an interrupted run is taken up again from the older state and not skipped.
    EXPECT_EQ(LastStamps(away, office), lastBefore) << "the killed run was recorded as reached";

    CObjectList next(true, false, false, false);
    EXPECT_TRUE(Run(&next));
    EXPECT_EQ(Cards("away"), merged);
    EXPECT_EQ(Cards("office"), merged);
    // The next round makes both files anew, without records or remembered runs from this one.
    std::filesystem::remove(folder / "office");
    std::filesystem::remove(folder / "away");
  }
}

// The result depends on the list's order and not on comparing stamps: of 500 followed by 300 it is
// 500. Whoever fills the list has to put the oldest deletion first. Entries that are not deleted
// are passed over, and 0 stands for no deletion at all.
TEST(SynchOldestDeleted, IsTheFirstDeletedEntrysStampOrZero) {
  std::unique_ptr<CObjectList> list(NewSynchList());
  EXPECT_EQ(GetOldestDeleted(list.get()), 0u);
  list->Append(new CSynchRecord(FourCC("tNmR"), 1));
  EXPECT_EQ(GetOldestDeleted(list.get()), 0u);
  for (plat::UInt32 stamp : {500u, 300u}) {
    auto* e = new CSynchRecord(FourCC("tNmR"), 2);
    e->flags |= kSynchDeleted;
    e->stamp = stamp;
    list->Append(e);
  }
  EXPECT_EQ(GetOldestDeleted(list.get()), 500u);
  list->DisposeItems();
}

}  // namespace synch_merge_test

namespace synch_merge_test {

// ---- Sub-files: a customer inside a group file on both sides.

class SynchSubFileMergeTest : public recordstest::CustomerFilesTest {
 protected:
  void SetUp() override {
    CustomerFilesTest::SetUp();
    saved = gUserPreferences;
    gUserPreferences = &switches;
    // Records found on one side in a first run are problems; with this switch on they are settled
    // without a dialog, which these tests do not serve.
    switches.newerWins = true;
  }
  void TearDown() override {
    gUserPreferences = saved;
    CustomerFilesTest::TearDown();
  }
  FileRef Ref(const std::string& name) {
    FileRef ref{};
    FSSpec2FileRef(Spec(name), &ref);
    return ref;
  }
  // The same two roles as in the record tests, "away" local and "office" the partner. The nested
  // runs for sub-files start from inside this one call.
  bool Run(CObjectList* log) {
    FileRef local = Ref("away"), office = Ref("office");
    CSynchFileDoc partner(kSynchSideRemote, log, &office);
    return SynchDirect(&local, &partner, log);
  }
  // Adds one record inside the sub-file with id sub and dates that sub-file. The default date
  // differs from the one the first run left, so the sub-file counts as changed.
  void AddToSub(const std::string& file, long sub, long id, unsigned long date = 4'000'000'000) {
    FileRef ref = Ref(file);
    CSynchFileDoc doc(kSynchSideLocal, nullptr, &ref);
    std::unique_ptr<CObjectList> list(doc.OpenFSFileGetSynchList());
    list->DisposeItems();
    // From here on the document's record and date calls work on the sub-file, until the id is set
    // back to 0, which must happen before the file is closed.
    doc.SetSubFileID(sub);
    Record r("mMOb", id, synchtest::Header(80, 0, {}));
    doc.AddRecordSynch(&r.r, false);
    // As the customer's window stamps its sub-file when it saves, later.
    doc.SetSubFileModDate(date);
    doc.SetSubFileID(0);
    doc.CloseSharedFile();
  }
  unsigned long SubDate(const std::string& file, long sub) {
    FileRef ref = Ref(file);
    CSynchFileDoc doc(kSynchSideLocal, nullptr, &ref);
    std::unique_ptr<CObjectList> list(doc.OpenFSFileGetSynchList());
    list->DisposeItems();
    doc.SetSubFileID(sub);
    // Gives the sub-file's own date and not the whole file's, because the sub-file is selected at
    // this point.
    const unsigned long date = doc.GetFileModDate();
    doc.SetSubFileID(0);
    doc.CloseSharedFile();
    return date;
  }
  Switches switches;
  UserPreferences* saved = nullptr;
};

TEST_F(SynchSubFileMergeTest, ARecordAddedInsideASubFileReachesTheOtherCopysSubFile) {
  MakeGroupFile("office");
  AddGroupCustomer("office", 7, "Ann");
  AddGroupCustomer("office", 9, "Bob");
  MakeGroupFile("away");
  CObjectList first(true, false, false, false);
  ASSERT_TRUE(Run(&first));
  // Sub-files keep their ids when they are copied, unlike the cards above, so both files can be
  // asked for customer 7. The ids are sorted as their order in the file is not part of the test.
  std::vector<long> subs = RecordIDs("away", kSubFileRecordType);
  std::sort(subs.begin(), subs.end());
  EXPECT_EQ(subs, (std::vector<long>{7, 9}));

  AddToSub("office", 7, 9001);
  CObjectList second(true, false, false, false);
  ASSERT_TRUE(Run(&second));
  // The record must land in sub-file 7 and nowhere else; 9 is looked at as the neighbour a wrong
  // sub-file id could hit.
  EXPECT_EQ(RecordIDs("away", FourCC("mMOb"), 7), (std::vector<long>{9001}));
  EXPECT_TRUE(RecordIDs("away", FourCC("mMOb"), 9).empty());
  // The local sub-file took the record in the nested run, so it takes the
  // partner's date.
  EXPECT_EQ(SubDate("away", 7), SubDate("office", 7));
  EXPECT_GE(Lines(&second, kSynchFileStarts), 2) << "the sub-file's run was not logged";
  // Two and not three: customer 9 was not changed, so it gets no finished run of its own.
  EXPECT_EQ(Lines(&second, kSynchFileDone), 2) << "the file and its changed sub-file each end";
}

TEST_F(SynchSubFileMergeTest, SubFilesNeitherSideChangedBothTakeTheRunsTime) {
  MakeGroupFile("office");
  AddGroupCustomer("office", 7, "Ann");
  MakeGroupFile("away");
  CObjectList first(true, false, false, false);
  ASSERT_TRUE(Run(&first));
  // The same record entered in the customer on both sides, at different
  // moments: the nested run finds nothing to carry, and both sides are
  // stamped alike.
  AddToSub("office", 7, 9001, 4'000'000'000);
  // Same record id as in "office" but a date 5 later, so the dates alone make the sub-file look
  // changed on both sides.
  AddToSub("away", 7, 9001, 4'000'000'005);
  // A fixed time later than both dates, so neither file's own date can be mistaken for it, and
  // small enough for the 32-bit dates.
  const LongDateTime now = 4'100'000'000;
  SetDateTimeSource([now] { return now; });
  CObjectList second(true, false, false, false);
  // The result is kept and checked after the clock is put back: a failing ASSERT leaves the test
  // at once and would hand the false time to the tests that follow.
  const bool done = Run(&second);
  SetDateTimeSource({});
  ASSERT_TRUE(done);
  // Were one side's date copied to the other, as happens when a record is carried across, this
  // would read 4,000,000,000 or 4,000,000,005.
  EXPECT_EQ(SubDate("away", 7), static_cast<unsigned long>(now));
  EXPECT_EQ(SubDate("office", 7), static_cast<unsigned long>(now));
}

}  // namespace synch_merge_test
