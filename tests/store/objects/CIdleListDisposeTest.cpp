/*
 * Checks a chore that deletes a list's objects in slices during idle time, from the last to the
 * first, and finishes the remainder when it is deleted itself. Each SlowObject moves the tick
 * clock on by one as it goes, which turns time limits into exact counts, and logs its number in
 * gone. The chore takes over the list it is given and registers itself with the application's idle
 * chores, so the fixture starts the application first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../../framework/app/AppFixture.h"
#include "ObjectTestSupport.h"
#include "platform/cursors/Cursors.h"
#include "store/objects/CIdleListDispose.h"

namespace c_idle_list_dispose_test {

using namespace objtest;

// An object that takes one tick to delete and says when it goes.
class SlowObject : public CDBObject {
 public:
  SlowObject(int n, std::vector<int>* log) : CDBObject(1), n(n), log(log) {}
  ~SlowObject() override {
    log->push_back(n);
    plat::AdvanceTicks(1);
  }
  int n;
  std::vector<int>* log;
};

// Keeps the objects whose number is even.
class KeepingChore : public CIdleListDispose {
 public:
  using CIdleListDispose::CIdleListDispose;
  // The cast requires a list that holds nothing but SlowObjects.
  bool CanDispose(CDBObject* object) override { return static_cast<SlowObject*>(object)->n % 2 != 0; }
};

class IdleDispose : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    Start();
  }
  // Numbers equal list positions, counted from 1, so gone reads directly as the order of deletion.
  CObjectList* ListOf(int count) {
    auto* list = new CObjectList(true, true, false, false);
    for (int i = 1; i <= count; ++i) list->Append(new SlowObject(i, &gone));
    return list;
  }
  bool Registered(CChore* chore) { return app->GetIdleChores()->Includes(chore); }

  std::vector<int> gone;
};

TEST_F(IdleDispose, EachPassSpendsAtMostItsTicks) {
  auto* chore = new CIdleListDispose(ListOf(30), false);
  gDisposeMailChore = chore;
  EXPECT_TRUE(Registered(chore));

  long sleep = kChoreNoSleepLimit;
  chore->Perform(&sleep);
  EXPECT_EQ(sleep, CIdleListDispose::kTicksBetweenPasses);
  // It stops once more than 10 ticks have passed, from the last object back.
  EXPECT_EQ(gone.size(), 11u);
  EXPECT_EQ(gone.front(), 30);
  EXPECT_EQ(gone.back(), 20);
  EXPECT_EQ(chore->GetList()->GetNumItems(), 19);

  chore->Perform(&sleep);  // too soon after the last pass
  EXPECT_EQ(gone.size(), 11u);

  // Three ticks are enough of a pause for the next pass to work again.
  plat::AdvanceTicks(3);
  chore->Perform(&sleep);
  EXPECT_EQ(gone.size(), 22u);
  plat::AdvanceTicks(3);
  chore->Perform(&sleep);  // the last eight, then the chore goes
  EXPECT_EQ(gone.size(), 30u);
  EXPECT_EQ(gone.back(), 1);
  // The chore has deleted itself by now: its address may be looked up, but the object must not be
  // used.
  EXPECT_FALSE(Registered(chore));
  EXPECT_EQ(gDisposeMailChore, nullptr);
}

TEST_F(IdleDispose, ChunkSizes) {
  struct Case {
    long ticks;
    size_t disposed;
  };
  // A limit of n ticks deletes n + 1 objects, since the pass stops only once more than n ticks
  // have gone by: 1 gives 2, and 10 gives 11. Zero and negative limits delete everything.
  const Case cases[] = {{1, 2}, {10, 11}, {CIdleListDispose::kDisposeAllWaiting, 40}, {0, 40}, {-5, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticks);
    gone.clear();
    auto* chore = new CIdleListDispose(ListOf(40), false);
    chore->DisposeChunk(c.ticks);
    EXPECT_EQ(gone.size(), c.disposed);
    // Unlike Perform, DisposeChunk leaves even an emptied chore alive, so it is deleted here, and
    // that takes the remaining objects with it.
    delete chore;
    EXPECT_EQ(gone.size(), 40u);
  }
}

TEST_F(IdleDispose, DeletingTheChoreFinishesTheList) {
  // Starts from the arrow so that the change to the watch cursor can be seen.
  plat::SetCursorID(plat::kArrowCursor);
  auto* chore = new CIdleListDispose(ListOf(25), false);
  gDisposeCustListChore[4] = chore;
  delete chore;
  EXPECT_EQ(gone.size(), 25u);
  EXPECT_EQ(plat::GetCursorID(), plat::kWatchCursor);
  // The global slot is cleared along with the chore, so nothing finds a dangling pointer there.
  EXPECT_EQ(gDisposeCustListChore[4], nullptr);
  EXPECT_TRUE(app->GetIdleChores()->GetNumItems() == 0);
}

TEST_F(IdleDispose, ObjectsStillInUseAreOnlyTakenOut) {
  CObjectList* list = ListOf(6);
  std::vector<CDBObject*> kept;
  // The even objects are noted first, because the chore takes them out of the list undeleted and
  // the test must delete them itself.
  for (long i = 2; i <= 6; i += 2) kept.push_back(list->NthItem(i));
  auto* chore = new KeepingChore(list, false);
  // The list has to be emptied before the chore is deleted: virtual calls made from a base class
  // destructor no longer reach KeepingChore's override.
  chore->DisposeChunk(0);
  EXPECT_EQ(gone, (std::vector<int>{5, 3, 1}));
  delete chore;
  for (CDBObject* object : kept) delete object;
}

TEST_F(IdleDispose, CancellingDependenciesCutsEveryLink) {
  // The watcher and the provider outlive the objects; links left behind
  // would point at freed objects.
  Recorder watcher, provider;
  CObjectList* list = ListOf(3);
  for (long i = 1; i <= 3; ++i) {
    watcher.DependUpon(list->NthItem(i));
    list->NthItem(i)->DependUpon(&provider);
  }
  // With true the links are cut on construction, so the broadcast below goes unheard while the
  // objects still exist.
  auto* chore = new CIdleListDispose(list, true);
  list->NthItem(1)->BroadcastChange(600, nullptr);
  EXPECT_EQ(watcher.Count(600), 0);
  delete chore;
  // The objects are gone by now; a link left in the provider would make this broadcast call a
  // freed object.
  provider.BroadcastChange(601, nullptr);
  EXPECT_EQ(gone.size(), 3u);
}

}  // namespace c_idle_list_dispose_test
