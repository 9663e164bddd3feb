// The check chore over real shared documents: another program's save is
// taken in at the next look of an unchanged copy, reloading that record
// alone, and files that vanish close their unchanged documents while one
// with unsaved changes stays open and is told.

#include <cstdio>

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

}  // namespace check_chore_real_file_test
}  // namespace mutest
