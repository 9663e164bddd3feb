// The check chore over real shared documents: another program's save is
// taken in at the next look of an unchanged copy, reloading that record
// alone, and files that vanish close their unchanged documents while one
// with unsaved changes stays open and is told.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "documents/shared/CCheckSharedFile.h"
#include "tests/documents/MultiUserDocFixture.h"

namespace mutest {
namespace check_chore_real_file_test {

class CheckRealTest : public MultiDocTest {
 protected:
  void SetUp() override {
    MultiDocTest::SetUp();
    ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/sharedfiles.json"), plat::noErr);
    plat::UseManualClock(true);
    plat::SetTicks(1000);
  }
  void TearDown() override {
    delete gCheckChore;
    MultiDocTest::TearDown();
  }
  // The clock of the next look, `interval` after the last one. A look that
  // waited for the other program's hold moved the clock on by every tick it
  // waited, and the chore set its next look from there: the clock is never
  // set back behind it.
  static plat::UInt32 NextLook(plat::UInt32 last, plat::UInt32 interval) {
    return std::max(last, plat::TickCount()) + interval + CCheckSharedFile::kPerformInterval;
  }
  // Every idle call from `from` to `to`, 60 ticks apart.
  static void RunFrom(plat::UInt32 from, plat::UInt32 to) {
    for (plat::UInt32 t = from; t <= to; t += 60) {
      plat::SetTicks(t);
      long sleep = kChoreNoSleepLimit;
      gCheckChore->Perform(&sleep);
    }
  }
};

TEST_F(CheckRealTest, AnUnchangedCopyTakesInAnotherProgramsSaveAtItsNextLook) {
  NewFile("cards", {"r1", "r2"});
  auto mine = Open("cards");
  auto theirs = Open("cards");
  mine->MakeMonitorChore();
  RunFrom(1000, 1000);  // the first look, due at once
  NamedRecord* kept = mine->Named("r2");
  SetNow(3'900'000'000);
  NamedRecord* edited = Edit(*theirs, "r1", 42);
  ASSERT_EQ(theirs->EditSaveObject(edited, edited, false), kSaveOK);

  // Not before the next look is due.
  RunFrom(1060, 1000 + 1200 - 60);
  EXPECT_EQ(mine->Named("r1")->number, 1);
  RunFrom(2200, 2200);
  EXPECT_EQ(mine->Named("r1")->number, 42);
  EXPECT_EQ(mine->Named("r1")->GetResTimeStamp(), Read("cards", "r1").stamp);
  EXPECT_EQ(mine->Named("r2"), kept) << "only the changed record was reloaded";
  EXPECT_FALSE(mine->FileHeld());

  // A copy with an unsaved change of its own keeps it; its save meets the conflict.
  NamedRecord* mineEdited = Edit(*mine, "r2", 7);
  NamedRecord* theirsR2 = Edit(*theirs, "r2", 8);
  ASSERT_EQ(theirs->EditSaveObject(theirsR2, theirsR2, false), kSaveOK);
  RunFrom(3400, 3400);
  EXPECT_EQ(mine->Named("r2"), mineEdited);
  EXPECT_EQ(mineEdited->number, 7);
  mine->SetAlerts(false);
  EXPECT_EQ(mine->EditSaveObject(mineEdited, mineEdited, false), kSaveChangedElsewhere);
}

TEST_F(CheckRealTest, AVanishedFileClosesAnUnchangedDocumentAndKeepsAChangedOne) {
  NewFile("gone1", {"r1"});
  NewFile("gone2", {"r1"});
  auto* unchanged = Open("gone1").release();
  auto changed = Open("gone2");
  changed->SetAlerts(false);
  changed->MakeMonitorChore();
  unchanged->MakeMonitorChore();
  Edit(*changed, "r1", 5);
  changed->SetChanged(true);
  RunFrom(1000, 1060);
  ASSERT_EQ(gCheckChore->Entries().size(), 2u);
  std::remove((folder / "gone1").c_str());
  std::remove((folder / "gone2").c_str());
  log.entries.clear();
  RunFrom(2200, 2260);
  EXPECT_EQ(gCheckChore->Entries().size(), 1u) << "the unchanged document went with its file";
  EXPECT_EQ(gCheckChore->Entries()[0].document, changed.get());
  EXPECT_TRUE(LogHas("is no longer there")) << (log.entries.empty() ? "" : log.entries[0]);
  EXPECT_NE(changed->Named("r1"), nullptr);
}

// A file put in this one's place while this program was reading it: the
// date it noted is the new file's, but what it holds came from the old one,
// which it still has open. Its next look still takes in the new file.
TEST_F(CheckRealTest, AFileReplacedDuringALookIsTakenInAtTheNextOne) {
  NewFile("swap", {"r1", "r2"});
  auto mine = Open("swap");
  mine->MakeMonitorChore();
  RunFrom(1000, 1000);
  ASSERT_EQ(mine->Named("r2")->number, 2);

  fs::copy_file(folder / "swap", folder / "swap new");
  {
    auto theirs = Open("swap new");
    NamedRecord* edited = Edit(*theirs, "r2", 999);
    ASSERT_EQ(theirs->EditSaveObject(edited, edited, false), kSaveOK);
  }
  fs::rename(folder / "swap new", folder / "swap");
  mine->NoteFileModDate();  // the look that met the replacement halfway

  RunFrom(2200, 2200);
  EXPECT_EQ(mine->Named("r2")->number, 999);
}

// Another file comes in this one's place while a look walks the old one's
// history, and its counters have reached the same number: the look stops
// taking the old history for the new file's, and the next one takes the new
// file in.
TEST_F(CheckRealTest, AFileReplacedUnderTheHistoryWalkIsTakenInWhole) {
  NewFile("walk", {"r1", "r2"});
  auto mine = Open("walk");
  mine->MakeMonitorChore();
  RunFrom(1000, 1000);
  fs::copy_file(folder / "walk", folder / "walk spare");
  {
    auto theirs = Open("walk");
    for (long n : {10, 11}) {
      NamedRecord* edited = Edit(*theirs, "r1", n);
      ASSERT_EQ(theirs->EditSaveObject(edited, edited, false), kSaveOK);
    }
    auto other = Open("walk spare");
    NamedRecord* first = Edit(*other, "r1", 20);
    ASSERT_EQ(other->EditSaveObject(first, first, false), kSaveOK);
    NamedRecord* second = Edit(*other, "r2", 999);
    ASSERT_EQ(other->EditSaveObject(second, second, false), kSaveOK);
  }
  bool moved = false;
  mine->beforeRead = [&](OSType type) {
    if (moved || type != mine->Named("r1")->GetResType()) return;
    moved = true;
    fs::rename(folder / "walk spare", folder / "walk");
  };
  RunFrom(2200, 2200);
  ASSERT_TRUE(moved);
  mine->beforeRead = nullptr;

  RunFrom(3400, 3400);
  EXPECT_EQ(mine->Named("r2")->number, 999);
  EXPECT_EQ(mine->Named("r1")->number, 20);
}

// Another program changes the file, saves over it, replaces it with a copy
// and removes it, at whatever moment it happens to be, while this program
// keeps looking at it: each look answers with a reload, a note that the file
// is gone, or nothing, and never a crash. Once the other program is done and
// the file is back, the next looks take in what it wrote last.
TEST_F(CheckRealTest, TheFileChangedReplacedOrRemovedUnderALookNeverCrashesIt) {
  NewFile("busy", {"r1", "r2", "r3", "r4"});
  const fs::path path = folder / "busy";
  const fs::path spare = folder / "busy copy";
  fs::copy_file(path, spare);
  auto mine = Open("busy");
  ASSERT_NE(mine->Named("r1"), nullptr);
  mine->SetAlerts(false);
  // With a change of its own it stays open while its file is away.
  mine->SetChanged(true);
  mine->MakeMonitorChore();

  // Each program waits for the other's hold rather than calling the file
  // busy: the test clock moves a tick each time it looks.
  CMultiUserDoc::SetLockWaitTicks(20'000'000);
  constexpr int kRounds = 150;
  const pid_t other = ::fork();
  if (other == 0) {
    // The other program: its own copy of the document for each change.
    std::mt19937 random(7);
    int code = 0;
    for (int round = 0; round < kRounds && code == 0; ++round) {
      try {
        switch (random() % 4) {
          case 0:
          case 1: {  // an edit saved into the file
            auto theirs = Open("busy");
            theirs->SetAlerts(false);
            if (NamedRecord* r = Edit(*theirs, "r1", round)) theirs->EditSaveObject(r, r, false);
            break;
          }
          case 2: {  // a copy put in the file's place
            const fs::path fresh = folder / "busy new";
            std::error_code ec;
            fs::copy_file(spare, fresh, fs::copy_options::overwrite_existing, ec);
            std::rename(fresh.c_str(), path.c_str());
            break;
          }
          default: {  // taken away, then back
            std::error_code ec;
            fs::rename(path, folder / "busy away", ec);
            fs::rename(folder / "busy away", path, ec);
            break;
          }
        }
      } catch (const CException&) {
        // A save that meets the file away or replaced fails; the next round goes on.
      } catch (...) {
        code = 2;
      }
    }
    auto last = Open("busy");
    last->SetAlerts(false);
    NamedRecord* r = Edit(*last, "r2", 999);
    if (!r || last->EditSaveObject(r, r, false) != kSaveOK) code = code ? code : 3;
    ::_exit(code);
  }
  ASSERT_GT(other, 0);

  plat::UInt32 ticks = 1000;
  int status = 0;
  bool done = false;
  while (!done) {
    done = ::waitpid(other, &status, WNOHANG) == other;
    ticks = NextLook(ticks, CCheckSharedFile::kCheckInterval);
    plat::SetTicks(ticks);
    long sleep = kChoreNoSleepLimit;
    ASSERT_NO_THROW(gCheckChore->Perform(&sleep));
    // Whatever happened, what the document holds is whole.
    for (const char* id : {"r1", "r2", "r3", "r4"}) {
      if (NamedRecord* r = mine->Named(id)) {
        EXPECT_STREQ(static_cast<const char*>(r->GetStringID()), id);
      }
    }
  }
  ASSERT_TRUE(WIFEXITED(status)) << "the other program ended with signal " << WTERMSIG(status);
  ASSERT_EQ(WEXITSTATUS(status), 0);

  // Two more looks: the document holds the other program's last save.
  for (int n = 0; n < 2; ++n) {
    ticks = NextLook(ticks, CCheckSharedFile::kWaitLonger);
    plat::SetTicks(ticks);
    long sleep = kChoreNoSleepLimit;
    gCheckChore->Perform(&sleep);
  }
  ASSERT_NE(mine->Named("r2"), nullptr);
  EXPECT_EQ(mine->Named("r2")->number, 999);
}

}  // namespace check_chore_real_file_test
}  // namespace mutest
