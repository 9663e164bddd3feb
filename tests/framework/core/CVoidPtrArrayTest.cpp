/*
 * Drives a list of pointers through inserting, reordering, searching, walking and copying, with
 * the contents written as strings of letters. The fixture holds the objects, the list and a
 * Recorder linked to the list; Fill sets the contents and forgets the notices this caused, and
 * Names reads them back through a walk. Tests compare the resulting letters and, where it matters,
 * the notices sent. Walks are covered closely because the list ignores changes while one is under
 * way.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "Recorder.h"
#include "framework/core/CList.h"
#include "framework/core/CPtrArray.h"
#include "framework/core/Failures.h"

namespace c_void_ptr_array_test {

// Pointers to a fixed set of named objects, so contents read as letters.
struct Named {
  char name;
};

class CVoidPtrArrayTest : public ::testing::Test {
 protected:
  Named objects[6] = {{'A'}, {'B'}, {'C'}, {'D'}, {'p'}, {'q'}};
  // Declared before heard, so the recorder is destroyed first and the list is still alive when
  // their link is undone.
  CPtrArray<Named> list{4};
  Recorder heard;

  void SetUp() override { heard.DependUpon(&list); }

  // Answers the same address for the same letter each time, which lets tests compare pointers; a
  // letter not in objects gives null.
  Named* Obj(char c) {
    for (Named& n : objects)
      if (n.name == c) return &n;
    return nullptr;
  }
  // A repeated letter adds the same pointer again, so "ABAC" holds one object at positions 1 and
  // 3. The notices are cleared last, so a test hears only what it does itself.
  void Fill(const std::string& names) {
    list.DeleteItems();
    for (char c : names) list.Add(Obj(c));
    heard.heard.clear();
  }
  std::string Names() {
    std::string s;
    list.DoForEach([&s](Named* n) { s += n->name; });
    return s;
  }
};

TEST_F(CVoidPtrArrayTest, InsertAfter) {
  struct Case {
    std::string before;
    char anchor;
    std::string after;
  };
  const Case cases[] = {
      {"AqB", 'q', "AqpB"},
      {"ABC", 'q', "ApBC"},  // an absent anchor puts p second
      {"", 'q', "p"},
      {"A", 'q', "Ap"},
      {"ABC", 'C', "ABCp"},
  };
  for (const Case& c : cases) {
    Fill(c.before);
    list.InsertAfter(Obj('p'), Obj(c.anchor));
    EXPECT_EQ(Names(), c.after) << c.before << " after " << c.anchor;
  }
}

TEST_F(CVoidPtrArrayTest, LookupsAnswerNothingOutsideTheList) {
  Fill("ABC");
  // FindIndex counts from 1 and answers 0 for an absent object, while Offset counts from 0 and
  // answers -1.
  EXPECT_EQ(list.FindIndex(Obj('q')), 0);
  EXPECT_EQ(list.Offset(Obj('q')), -1);
  EXPECT_FALSE(list.Includes(Obj('q')));
  EXPECT_EQ(list.FindIndex(Obj('B')), 2);
  EXPECT_EQ(list.Offset(Obj('B')), 1);
  EXPECT_EQ(list.NthItem(0), nullptr);
  EXPECT_EQ(list.NthItem(4), nullptr);
  EXPECT_EQ(list.NthItem(3), Obj('C'));
  EXPECT_EQ(list.FirstItem(), Obj('A'));
  EXPECT_EQ(list.LastItem(), Obj('C'));
  Fill("");
  EXPECT_EQ(list.FirstItem(), nullptr);
  EXPECT_EQ(list.LastItem(), nullptr);
}

TEST_F(CVoidPtrArrayTest, ReorderingByValue) {
  // Only MoveToIndex reads index. An empty reasons list means that an operation which changes
  // nothing, such as sending back the last item or moving an absent one, must also send no notice.
  struct Case {
    std::string before;
    const char* op;
    char who;
    long index;
    std::string after;
    std::vector<std::string> reasons;
  };
  // Removing A from "ABAC" takes out only its first occurrence and leaves "BAC".
  const Case cases[] = {
      {"ABC", "SendBack", 'A', 0, "BCA", {"ARR2"}},
      {"ABC", "SendBack", 'C', 0, "ABC", {}},
      {"ABC", "BringFront", 'C', 0, "CAB", {"ARR2"}},
      {"ABC", "BringFront", 'A', 0, "ABC", {}},
      {"ABC", "MoveUp", 'A', 0, "ABC", {}},
      {"ABC", "MoveUp", 'C', 0, "ACB", {"ARR2"}},
      {"ABC", "MoveDown", 'C', 0, "ABC", {}},
      {"ABC", "MoveDown", 'A', 0, "BAC", {"ARR2"}},
      {"ABCD", "MoveToIndex", 'D', 2, "ADBC", {"ARR2"}},
      {"ABC", "MoveDown", 'q', 0, "ABC", {}},
      {"ABC", "Remove", 'q', 0, "ABC", {}},
      {"ABAC", "Remove", 'A', 0, "BAC", {"ARR1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before + " " + c.op + " " + c.who);
    Fill(c.before);
    const std::string op = c.op;
    Named* p = Obj(c.who);
    if (op == "SendBack") list.SendBack(p);
    if (op == "BringFront") list.BringFront(p);
    if (op == "MoveUp") list.MoveUp(p);
    if (op == "MoveDown") list.MoveDown(p);
    if (op == "MoveToIndex") list.MoveToIndex(p, c.index);
    if (op == "Remove") list.Remove(p);
    EXPECT_EQ(Names(), c.after);
    EXPECT_EQ(heard.Reasons(), c.reasons);
  }
  Fill("ABC");
  list.SendBack(Obj('A'));
  ASSERT_EQ(heard.heard.size(), 1u);
  struct MoveCheck : CCollaborator {
    ArrMoveInfo seen;
    // Copies the move data during the notice instead of keeping the pointer. The cast relies on
    // check hearing nothing but the one move below.
    void ProviderChanged(CCollaborator*, long, void* info) override { seen = *static_cast<ArrMoveInfo*>(info); }
  } check;
  check.DependUpon(&list);
  list.SendBack(Obj('B'));  // B C A -> C A B
  EXPECT_EQ(check.seen.from, 1);
  EXPECT_EQ(check.seen.to, 3);
}

TEST_F(CVoidPtrArrayTest, WalksIgnoreInsertsAndDeletesOfTheirCallback) {
  Fill("ABC");
  std::string visited;
  // Both calls in the callback are ignored: every item is visited once, the contents stay, and no
  // notice goes out.
  list.DoForEach([&](Named* n) {
    visited += n->name;
    list.Remove(n);
    list.Add(Obj('q'));
  });
  EXPECT_EQ(visited, "ABC");
  EXPECT_EQ(Names(), "ABC");
  EXPECT_TRUE(heard.heard.empty());
  list.Remove(Obj('A'));  // the lock is off again after the walk
  EXPECT_EQ(Names(), "BC");

  // A walk inside a locked walk leaves the lock on when it ends.
  Fill("ABC");
  // FindItem is itself a walk and ends before Remove is called. If its end took the lock off, A
  // would disappear from the list.
  list.DoForEach([&](Named*) {
    EXPECT_EQ(list.FindItem([](Named* n) { return n->name == 'B'; }), Obj('B'));
    list.Remove(Obj('A'));
  });
  EXPECT_EQ(Names(), "ABC");
  // The call answers the setting it replaces, so false shows that the lock was already off.
  EXPECT_FALSE(list.SetLockChanges(false));

  // A failure in the callback passes on and the lock comes off.
  try {
    // The extra argument 18 is handed to the callback as code and comes back as the code of the
    // exception.
    list.DoForEach1([](Named*, long code) { Fail(short(code)); }, 18);
    ADD_FAILURE() << "the failure was swallowed";
  } catch (const CException& e) {
    EXPECT_EQ(e.Code(), 18);
  }
  EXPECT_FALSE(list.SetLockChanges(false));
}

TEST_F(CVoidPtrArrayTest, Searches) {
  Fill("ABAC");
  auto isA = [](Named* n) { return n->name == 'A'; };
  EXPECT_EQ(list.FindItem(isA), Obj('A'));
  EXPECT_EQ(list.FirstSuccess([](Named* n) { return n->name == 'q'; }), nullptr);
  // The search runs from the end: C fails the test, so the A at position 3 is the answer.
  EXPECT_EQ(list.LastSuccess([](Named* n) { return n->name != 'C'; }), Obj('A'));
  EXPECT_EQ(list.FindItem1([](Named* n, long c) { return n->name == char(c); }, 'C'), Obj('C'));
  EXPECT_EQ(list.LastSuccess1([](Named* n, long c) { return n->name == char(c); }, 'B'), Obj('B'));
  std::string seen;
  // The extra argument 1 shifts each letter by one, turning ABAC into BCBD.
  list.DoForEach1([&](Named* n, long k) { seen += char(n->name + k); }, 1);
  EXPECT_EQ(seen, "BCBD");
}

TEST_F(CVoidPtrArrayTest, DestroyingTheListLeavesItsObjects) {
  auto owned = std::make_unique<Named>(Named{'z'});
  {
    CPtrArray<Named> temporary(2);
    temporary.Add(owned.get());
  }
  EXPECT_EQ(owned->name, 'z');  // still alive: the list never owned it
}

TEST_F(CVoidPtrArrayTest, KindsAndCopies) {
  Fill("ABC");
  CList<Named> named(2);
  CPtrArray<CCollaborator> collaborators(2);
  // Class ids differ by list template and by element type, so GetBasedOn can tell a CPtrArray of
  // Named from one of CCollaborator, and a CList answers to its own id as well as to those of its
  // bases.
  EXPECT_NE(CPtrArray<Named>::ClassId(), CList<Named>::ClassId());
  EXPECT_NE(CPtrArray<Named>::ClassId(), CPtrArray<CCollaborator>::ClassId());
  EXPECT_NE(named.GetBasedOn(CList<Named>::ClassId()), nullptr);
  EXPECT_NE(named.GetBasedOn(CPtrArray<Named>::ClassId()), nullptr);
  EXPECT_NE(named.GetBasedOn(kClassCVoidPtrArray), nullptr);
  EXPECT_NE(named.GetBasedOn(kClassCCollaborator), nullptr);
  EXPECT_EQ(list.GetBasedOn(CList<Named>::ClassId()), nullptr);
  EXPECT_EQ(collaborators.GetBasedOn(CPtrArray<Named>::ClassId()), nullptr);

  std::unique_ptr<CPtrArray<Named>> copy(list.Copy());
  EXPECT_EQ(copy->NthItem(2), Obj('B'));
  EXPECT_NE(copy->GetBasedOn(CPtrArray<Named>::ClassId()), nullptr);
  // The copy holds the same object pointers but has a list of its own without the recorder's link,
  // so removing from it changes neither Names nor heard.
  copy->Remove(Obj('A'));
  EXPECT_TRUE(heard.heard.empty());
  EXPECT_EQ(Names(), "ABC");
}

}  // namespace c_void_ptr_array_test
