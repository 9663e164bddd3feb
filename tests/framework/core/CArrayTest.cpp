/*
 * Exercises an array of single characters: its contents, its storage and the notices it sends to
 * dependents. A recorder listens to the array from SetUp on, and each test compares the reasons
 * and values it heard with the change just made. Indexes start at 1 throughout. Iterators also
 * follow the array's changes, so several tests alter it in the middle of a walk.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "Recorder.h"
#include "framework/core/CArray.h"
#include "framework/core/CArrayIterator.h"
#include "framework/core/ClassIds.h"
#include "framework/core/Failures.h"
#include "tests/framework/core/MemoryRequests.h"

namespace c_array_test {

// An array of single letters, with a recorder listening to it.
class CArrayTest : public ::testing::Test {
 protected:
  // The items are one byte each and storage grows by blocks of three, so a fourth item is the
  // first to need a second block.
  std::unique_ptr<CArray> array = std::make_unique<CArray>(sizeof(char), short(3));
  Recorder heard;

  void SetUp() override { heard.DependUpon(array.get()); }

  // Appends to whatever the array already holds, then forgets the notices this caused, so that a
  // test hears only its own changes.
  void Fill(const std::string& letters) {
    for (char c : letters) array->Add(&c);
    heard.heard.clear();
  }
  std::string Letters() {
    std::string s;
    for (long i = 1; i <= array->GetNumItems(); ++i) {
      char c;
      array->GetArrayItem(&c, i);
      s += c;
    }
    return s;
  }
};

TEST_F(CArrayTest, ANewArrayIsEmpty) {
  EXPECT_EQ(array->GetNumItems(), 0);
  EXPECT_TRUE(array->IsEmpty());
  char c = 'a';
  // A comparison result of 0 means a match, and -1 is the answer when nothing matches.
  EXPECT_EQ(array->Search(&c, [](const void* a, const void* b) { return long(*(char*)a - *(char*)b); }), -1);
}

TEST_F(CArrayTest, InsertingPastTheEndAppendsAndSaysWhere) {
  Fill("ABC");
  char x = 'x';
  array->InsertAtIndex(&x, 10);
  EXPECT_EQ(Letters(), "ABCx");
  ASSERT_EQ(heard.heard.size(), 1u);
  // The notice carries the index where the item really went, 4, and not the 10 that was asked for.
  EXPECT_EQ(heard.heard[0], (Notice{array.get(), "ARR0", 4}));
  char y = 'y';
  array->InsertAtIndex(&y, 2);
  EXPECT_EQ(Letters(), "AyBCx");
  EXPECT_EQ(heard.heard.back(), (Notice{array.get(), "ARR0", 2}));
  char b = 'B';
  // This comparison tells only equal from unequal, which is enough because the array is searched
  // without relying on any order. In "AyBCx" the B is third.
  EXPECT_EQ(array->Search(&b, [](const void* a, const void* e) { return long(*(char*)a != *(char*)e); }), 3);
}

TEST_F(CArrayTest, StorageGrowsAndShrinksByBlocks) {
  struct Step {
    bool add;
    long items, slots;
  };
  // Block size 3: the 4th item grows 3 slots to 6; deleting down to 2 items
  // shrinks to 3 (6 > 3 + 2) and no further.
  const Step steps[] = {{true, 1, 3},  {true, 2, 3},  {true, 3, 3},  {true, 4, 6},  {false, 3, 6},
                        {false, 2, 3}, {false, 1, 3}, {false, 0, 3}, {true, 1, 3}};
  // The steps build on one another. With 3 items, 6 > 3 + 3 is false and the slots stay; with
  // none, 3 > 3 + 0 is false, so the last block is kept even when the array is empty.
  for (const Step& s : steps) {
    char c = 'z';
    if (s.add)
      array->Add(&c);
    else
      array->DeleteItem(array->GetNumItems());
    EXPECT_EQ(array->GetNumItems(), s.items);
    EXPECT_EQ(array->GetNumSlots(), s.slots) << "at " << s.items << " items";
  }
}

TEST_F(CArrayTest, DeletingTellsIndexAndSlot) {
  Fill("ABCD");
  array->DeleteItem(2);
  EXPECT_EQ(Letters(), "ACD");
  ASSERT_EQ(heard.heard.size(), 1u);
  EXPECT_EQ(heard.Reasons(), std::vector<std::string>{"ARR1"});
  EXPECT_EQ(heard.Values(), std::vector<long>{2});

  // The slot in the record is where the item stood, now holding the next one.
  // The record also carries a copy of the item that went.
  struct SlotCheck : CCollaborator {
    char seen = 0;
    char gone = 0;
    void ProviderChanged(CCollaborator*, long, void* info) override {
      // Both letters are copied during the call, while the record is at hand.
      seen = *static_cast<char*>(static_cast<ArrDeleteInfo*>(info)->slot);
      gone = *static_cast<const char*>(static_cast<ArrDeleteInfo*>(info)->item);
    }
  } check;
  check.DependUpon(array.get());
  // The array is "ACD" here: A goes, and C moves into its slot.
  array->DeleteItem(1);
  EXPECT_EQ(check.seen, 'C');
  EXPECT_EQ(check.gone, 'A');
  // This listener reads the slot as if a following item had moved into it. It stops listening
  // before the array is emptied, when the last item has none after it.
  check.CancelDependency(array.get());

  heard.heard.clear();
  Fill("XYZ");
  array->DeleteItems();
  EXPECT_TRUE(array->IsEmpty());
  // "CD" and the added "XYZ" make five items. They are deleted from the last to the first, with
  // one notice each.
  EXPECT_EQ(heard.Values(), (std::vector<long>{5, 4, 3, 2, 1}));
}

TEST_F(CArrayTest, MovesAndSwaps) {
  struct Case {
    std::string before;
    char op;  // 'm' move, 's' swap
    long a, b;
    std::string after;
    std::vector<std::string> reasons;
    std::vector<long> values;
  };
  // The second index of a move is where the item ends up: moving 1 to 3 in "ABCD" puts A third,
  // giving "BCAD". Moving an item onto itself sends no notice, while a swap sends one for each of
  // the two places.
  const Case cases[] = {
      {"ABCD", 'm', 1, 3, "BCAD", {"ARR2"}, {1}},
      {"ABCD", 'm', 4, 2, "ADBC", {"ARR2"}, {4}},
      {"ABCD", 'm', 2, 2, "ABCD", {}, {}},
      {"ABC", 's', 1, 3, "CBA", {"ARR4", "ARR4"}, {1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before + c.op);
    array->DeleteItems();
    // Fill also clears the notices that emptying the array for this row has just caused.
    Fill(c.before);
    if (c.op == 'm')
      array->MoveItemToIndex(c.a, c.b);
    else
      array->Swap(c.a, c.b);
    EXPECT_EQ(Letters(), c.after);
    EXPECT_EQ(heard.Reasons(), c.reasons);
    EXPECT_EQ(heard.Values(), c.values);
  }
  struct MoveCheck : CCollaborator {
    ArrMoveInfo seen;
    void ProviderChanged(CCollaborator*, long, void* info) override { seen = *static_cast<ArrMoveInfo*>(info); }
  } check;
  check.DependUpon(array.get());
  // The notice's value holds only the starting index, so a dependent that needs the destination
  // must read it from the record.
  array->MoveItemToIndex(3, 1);
  EXPECT_EQ(check.seen.from, 3);
  EXPECT_EQ(check.seen.to, 1);
}

TEST_F(CArrayTest, LockedChangesDropInsertsAndDeletesButNotReplacements) {
  Fill("ABC");
  // SetLockChanges returns the former state, hence false here and true when the lock is lifted
  // below.
  EXPECT_FALSE(array->SetLockChanges(true));
  char x = 'x';
  array->Add(&x);
  array->InsertAtIndex(&x, 1);
  array->DeleteItem(2);
  array->DeleteItems();
  EXPECT_EQ(Letters(), "ABC");
  EXPECT_TRUE(heard.heard.empty());
  // Replacing an item changes neither the count nor the positions, and it goes through under the
  // lock with its usual notice.
  array->SetArrayItem(&x, 2);
  EXPECT_EQ(Letters(), "AxC");
  EXPECT_EQ(heard.Reasons(), std::vector<std::string>{"ARR4"});
  EXPECT_TRUE(array->SetLockChanges(false));
  array->Add(&x);
  EXPECT_EQ(Letters(), "AxCx");
}

TEST_F(CArrayTest, IteratorsSurviveDeletionsAndInsertions) {
  struct Case {
    const char* why;
    char op;     // 'd' delete at, 'i' insert at
    long at;
    std::string rest;  // what the walk returns after item 3 of ABCDE
  };
  // The iterator shifts its place along with the items. After C, deleting item 1 moves D from 4 to
  // 3 and inserting at 2 moves it to 5, yet the walk goes on with D in both cases.
  const Case cases[] = {
      {"delete the item just returned", 'd', 3, "DE"},
      {"delete an item before it", 'd', 1, "DE"},
      {"delete the next item", 'd', 4, "E"},
      {"insert before it", 'i', 2, "DE"},
      {"insert right after it", 'i', 4, "xDE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    array->DeleteItems();
    Fill("ABCDE");
    CArrayIterator it(array.get(), 0);
    char got;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(it.Next(&got));
    EXPECT_EQ(got, 'C');
    char x = 'x';
    if (c.op == 'd')
      array->DeleteItem(c.at);
    else
      array->InsertAtIndex(&x, c.at);
    std::string rest;
    while (it.Next(&got)) rest += got;
    EXPECT_EQ(rest, c.rest);
    EXPECT_TRUE(it.AtEnd());
  }
}

TEST_F(CArrayTest, BackwardWalksAndSeveralIterators) {
  Fill("ABCD");
  // A start of -1 places the iterator after the last item, so the first Prev returns D; 0 places
  // it before the first.
  CArrayIterator back(array.get(), -1);
  CArrayIterator forward(array.get(), 0);
  char got;
  std::string b, f;
  ASSERT_TRUE(back.Prev(&got));
  b += got;
  ASSERT_TRUE(forward.Next(&got));
  f += got;
  array->DeleteItem(4);  // the one `back` just returned
  while (back.Prev(&got)) b += got;
  while (forward.Next(&got)) f += got;
  // The backward walk had already returned D and goes on with C, while the forward walk ends at C
  // because D has gone.
  EXPECT_EQ(b, "DCBA");
  EXPECT_EQ(f, "ABC");
  EXPECT_TRUE(back.AtBeginning());
}

TEST_F(CArrayTest, DestroyingTheArrayLeavesIteratorsInert) {
  Fill("ABC");
  CArrayIterator it(array.get(), 0);
  char got;
  it.Next(&got);
  // The array tells its dependents as it dies. The iterator lets go of it then, and afterwards
  // reports both ends at once and returns no items.
  array.reset();
  EXPECT_EQ(heard.Reasons(), std::vector<std::string>{"ARR3"});
  EXPECT_FALSE(heard.HasProviders());
  EXPECT_TRUE(it.AtEnd());
  EXPECT_TRUE(it.AtBeginning());
  EXPECT_FALSE(it.Next(&got));
  EXPECT_FALSE(it.Prev(&got));
}

TEST_F(CArrayTest, CopiesHaveTheSameItemsAndNoDependents) {
  Fill("ABC");
  std::unique_ptr<CArray> copy(array->Copy());
  EXPECT_EQ(copy->GetNumItems(), 3);
  EXPECT_EQ(copy->GetNumSlots(), array->GetNumSlots());
  char x = 'x';
  copy->SetArrayItem(&x, 1);
  copy->Add(&x);
  // The recorder listens to the original only, so changes to the copy are not heard.
  EXPECT_TRUE(heard.heard.empty());
  EXPECT_EQ(Letters(), "ABC");
  char first;
  copy->GetArrayItem(&first, 1);
  EXPECT_EQ(first, 'x');
  EXPECT_NE(copy->GetBasedOn(kClassCCollection), nullptr);
  EXPECT_EQ(copy->GetBasedOn(kClassCVoidPtrArray), nullptr);

  CArray none(0, 4);  // element size 0: no storage to copy
  try {
    // Held by a unique_ptr so that a copy made against expectation is still released.
    std::unique_ptr<CArray> bad(none.Copy());
    ADD_FAILURE() << "copying an array without storage should fail";
  } catch (const CException& e) {
    EXPECT_EQ(e.Code(), 64);
    EXPECT_EQ(e.message, SpecifyMsg(2001, 64));
  }
}

TEST_F(CArrayTest, GrowthAsksThatAllocationMayFail) {
  Fill("ABC");
  std::vector<bool> requests;
  {
    // Lives only for this block, so it sees just the requests made by the one Add. The list is
    // copied out before it is destroyed.
    MemoryRequests app;
    char d = 'D';
    array->Add(&d);  // the 4th item grows the storage
    requests = app.requests;
  }
  // Failure is allowed just before the storage grows, and the permission is withdrawn afterwards.
  EXPECT_EQ(requests, (std::vector<bool>{true, false}));
}

TEST_F(CArrayTest, OutOfRangeIndexesAreCaughtInDebugBuilds) {
#ifdef NDEBUG
  GTEST_SKIP() << "index checks are debug-build assertions";
#else
  // The threadsafe style runs each check in a freshly started process. The statements that die do
  // not touch this process's array, so "ABC" stays as it is for every check.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Fill("ABC");
  char c;
  EXPECT_DEATH(array->GetArrayItem(&c, 4), "out of range");
  EXPECT_DEATH(array->GetArrayItem(&c, 0), "out of range");
  EXPECT_DEATH(array->SetArrayItem(&c, 5), "out of range");
  EXPECT_DEATH(array->DeleteItem(0), "out of range");
  EXPECT_DEATH(array->MoveItemToIndex(1, 9), "out of range");
  // An index past the end is valid for an insert and appends, so only one below 1 is caught.
  EXPECT_DEATH(array->InsertAtIndex(&c, 0), "starts at 1");
#endif
}

}  // namespace c_array_test
