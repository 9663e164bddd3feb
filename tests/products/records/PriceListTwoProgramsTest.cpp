// Two programs on one price list, and a program killed while it makes a
// new one. The second program is a forked copy of the test that takes its
// orders through a pipe; a killed one is a forked copy that ends itself
// with SIGKILL at the chosen record.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/documents/PeerLines.h"
#include "tests/products/records/PriceListFixture.h"

namespace recordstest {
namespace price_list_two_programs_test {

class PriceListTwoProgramsTest : public PriceListTest {
 protected:
  // Runs the check chore's work on `list` until `done` holds, within a
  // generous bound; answers whether it came.
  template <class Done>
  bool FollowUntil(CPriceList* list, Done done) {
    // A steady clock keeps the bound right even if the system time is changed during the wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    for (;;) {
      // The work comes before the question, and the question before the deadline, so the list is
      // checked at least once and a success on the last pass still counts.
      list->CheckSharedObjects();
      if (done()) return true;
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // Drops the names not in `keep` without reordering the rest. A test can thus compare the
  // relative order of a few groups and ignore the ones a new list starts with.
  static std::vector<std::string> Only(std::vector<std::string> names, const std::vector<std::string>& keep) {
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&](const std::string& n) {
                                 return std::find(keep.begin(), keep.end(), n) == keep.end();
                               }),
                names.end());
    return names;
  }
};

TEST_F(PriceListTwoProgramsTest, GroupsAndProductsOfAnotherProgramArriveSortedAndItsDeletionLeaves) {
  NewList("Prices").reset();
  auto mine = OpenList("Prices");
  // A new list already has groups of its own, so arrivals are counted from this number.
  const long groupsBefore = mine->GetProdGroupList()->GetNumItems();

  peerlines::Peer other([&](const std::string& line) -> std::string {
    // The list is opened afresh for each order and closed when the answer is returned, so "delete"
    // works on what "add" stored and not on objects left in memory.
    auto list = OpenList("Prices", true);
    if (line == "add") {
      // "beta" is saved before "Alpha", so the sorted order expected later cannot be mere order of
      // arrival.
      for (const char* name : {"beta", "Alpha"})
        if (list->AddSaveObject(new CProdGroup(CString(name))) != kSaveOK) return "group not saved";
      if (list->AddSaveObject(NewProduct("A1", "Apple")) != kSaveOK) return "product not saved";
      return "ok";
    }
    if (line == "delete") {
      CPriceObject* apple = list->FindByCode("A1");
      if (!apple) return "no product";
      list->DeleteProduct(apple);
      list->SetChanged(true);
      // Answers "ok" only once the save succeeded; otherwise the test would wait its full bound
      // for a deletion that was never stored.
      return list->DoSave() ? "ok" : "not saved";
    }
    return "what";
  });

  ASSERT_EQ(other.Ask("add"), "ok");
  ASSERT_TRUE(FollowUntil(mine.get(), [&] {
    // Waits for both groups and the product, since one pass need not bring all three records.
    return mine->GetProdGroupList()->GetNumItems() == groupsBefore + 2 && mine->FindByCode("A1");
  })) << "the other program's records arrived";
  const std::vector<std::string> names = GroupNames(*mine);
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "") << "the unnamed group stays first";
  EXPECT_EQ(Only(names, {"", "Alpha", "beta"}), (std::vector<std::string>{"", "Alpha", "beta"}));
  CPriceObject* apple = mine->FindByCode("A1");
  EXPECT_EQ(apple->GetContainerDocument(), static_cast<CAppleEventObject*>(mine.get()))
      << "the product arrived with its price list";

  ASSERT_EQ(other.Ask("delete"), "ok");
  ASSERT_TRUE(FollowUntil(mine.get(), [&] { return mine->FindByCode("A1") == nullptr; }))
      << "the deletion reached this program";
  EXPECT_EQ(mine->GetProdList()->GetNumItems(), 0);
  EXPECT_EQ(mine->CountObjects(kClassPriceObject), 0);
}

// A new list whose maker is killed at a group record: before it is
// written, or written but not yet committed.
class KilledPriceList : public TestPriceList {
 public:
  KilledPriceList(int at, bool afterWrite) : at(at), afterWrite(afterWrite) {}
  void Add1Object(CDBResObject* object, long id, bool recordHappening) override {
    const bool group = object->GetResType() == kRecProdGroup;
    // Counts group records in both modes, because the increment stands before the test of
    // afterWrite. With at = 2 and afterWrite set, the second group raises the count to 2, passes
    // on to be written, and the check below then kills the process. Moving !afterWrite to the
    // front would stop the counting in that mode.
    if (group && ++groupsAdded == at && !afterWrite) ::raise(SIGKILL);
    TestPriceList::Add1Object(object, id, recordHappening);
    if (group && groupsAdded == at && afterWrite) ::raise(SIGKILL);
  }
  int at;
  bool afterWrite;
  int groupsAdded = 0;
};

TEST_F(PriceListTwoProgramsTest, AProgramKilledAtAnyGroupOfANewListLeavesNoFileOrOneThatOpens) {
  // One more than the starting groups, for the unnamed group, so the loop reaches every group
  // record a new list is expected to write.
  const int groups = int(StartingGroups().size()) + 1;
  ASSERT_GE(groups, 2) << "a list starts with more than the unnamed group";
  for (int at = 1; at <= groups; ++at) {
    for (bool afterWrite : {false, true}) {
      SCOPED_TRACE(std::to_string(at) + (afterWrite ? " after its write" : " before its write"));
      // Each case has its own file, such as "Killed 1a" and "Killed 1b", so nothing left by an
      // earlier kill can affect a later one.
      const std::string name = "Killed " + std::to_string(at) + (afterWrite ? "b" : "a");
      const pid_t pid = ::fork();
      if (pid == 0) {
        // Set in the child's copy of the fixture only; the parent's stays as it was.
        docs.next = folder / name;
        KilledPriceList list(at, afterWrite);
        // No exception may carry the child back into the test runner. A child that outlives its
        // kill point ends normally through _exit, and the parent's check for SIGKILL then fails.
        try {
          list.NewFile();
        } catch (...) {
        }
        ::_exit(0);
      }
      int status = 0;
      // Returns once the child has ended, so the file is examined only after its last write.
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the program died where it was meant to";
      if (!std::filesystem::exists(folder / name)) continue;
      // Read before the list is opened, because opening may itself add the missing unnamed group.
      const bool noGroup = RecordIDs(name, kRecProdGroup).empty();
      std::unique_ptr<TestPriceList> list;
      EXPECT_EQ(FailureOf([&] { list = OpenList(name); }), 0) << "the file opens";
      if (!list) continue;
      const std::vector<std::string> names = GroupNames(*list);
      ASSERT_FALSE(names.empty());
      EXPECT_EQ(names.front(), "") << "the unnamed group is there, made when it was missing";
      // An early kill leaves fewer groups than a full list has, so only the upper limit is fixed.
      EXPECT_LE(long(names.size()), groups);
      EXPECT_EQ(list->GetChanged(), noGroup) << "only a group made on opening changes the list";
    }
  }
}

}  // namespace price_list_two_programs_test
}  // namespace recordstest
