#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ObjectTestSupport.h"
#include "framework/core/CArray.h"

namespace c_object_list_test {

using namespace objtest;

constexpr unsigned short kTagUnknown = 0x7777;

// A plain list that owns its objects and makes them with the test factory.
std::unique_ptr<CObjectList> OwningList() {
  auto list = std::make_unique<CObjectList>(true, true, false, false);
  list->SetMasterProc(MakeObject);
  return list;
}

// Makes objects that stay owned by a pool, named by the master data.
using Pool = std::vector<std::unique_ptr<CDBObject>>;
CDBObject* MakePooled(unsigned short tag, long masterData) {
  CDBObject* object = MakeObject(tag, 0);
  if (object) reinterpret_cast<Pool*>(masterData)->emplace_back(object);
  return object;
}

TEST(ObjectLists, StoredForms) {
  CObjectList empty(true, true, false, false);
  EXPECT_EQ(ToHex(Stored(empty)), "00 43 00 00 ");

  auto list = OwningList();
  list->Append(new NamedRecord("a", "Ann", 1));
  list->Append(new PlainRecord);
  list->Append(new NamedRecord("b", "", 2));
  const Bytes form = Cat({Hex("00 43"), NamedForm("a", "Ann", 0, 1), PlainForm(0), NamedForm("b", "", 0, 2),
                          Hex("00 00")});
  EXPECT_EQ(ToHex(Stored(*list)), ToHex(form));

  // A list class of its own writes its string id and name in its header.
  CObjectList page(0x0222, FourCC("page"), true, true, true, true);
  page.SetStringID("p1");
  page.SetName("Front");
  page.Append(new PlainRecord);
  EXPECT_EQ(ToHex(Stored(page)), ToHex(Cat({Hex("02 22"), Z("p1"), Z("Front"), PlainForm(0), Hex("00 00")})));

  // The clipboard form has no header.
  CDBStream clip(kStreamVersion);
  list->GetClipData(&clip);
  EXPECT_EQ(ToHex(Payload(clip)), ToHex(Bytes(form.begin() + 2, form.end())));
}

TEST(ObjectLists, LoadingMakesObjectsFromTheirTags) {
  auto source = OwningList();
  source->Append(new NamedRecord("a", "Ann", 1));
  source->Append(new PlainRecord);
  source->Append(new NamedRecord("b", "Bo", 2));
  const Bytes form = Stored(*source);

  auto loaded = OwningList();
  loaded->Append(new NamedRecord("old", "", 0));  // replaced by the load
  auto s = Reading(kStreamVersion, Cat({form, Hex("AB")}));
  loaded->LoadDB(s.get());
  EXPECT_EQ(Ids(*loaded), (std::vector<std::string>{"a", "-", "b"}));
  EXPECT_EQ(static_cast<NamedRecord*>(loaded->NthItem(3))->number, 2);
  EXPECT_EQ(s->GetStoredLength() - s->GetLoadPosition(), 1);  // stops at its end mark
  EXPECT_EQ(ToHex(Stored(*loaded)), ToHex(form));
}

TEST(ObjectLists, FailedLoadTakesOutWhatItAdded) {
  const Bytes a = NamedForm("a", "", 0, 1);
  const Bytes b = NamedForm("b", "", 0, 2);
  struct Case {
    const char* why;
    Bytes payload;
    bool undo;
    short failure;
    std::vector<std::string> ids;
  };
  const Case cases[] = {
      {"ends after the header", Hex("00 43"), true, kFailEndOfData, {}},
      {"one byte of an end mark", Cat({Hex("00 43"), a, Hex("00")}), true, kFailEndOfData, {}},
      {"no end mark", Cat({Hex("00 43"), a, b}), true, kFailEndOfData, {}},
      {"tag the factory does not make", Cat({Hex("00 43"), a, b, Tag(kTagUnknown), Hex("00 00")}), true,
       kErrUnknownTagLoading, {}},
      {"object cut short", Cat({Hex("00 43"), a, Bytes(b.begin(), b.end() - 2)}), true, kFailEndOfData, {}},
      {"object of another class inside", Cat({Hex("00 43"), a, Tag(kTagNamed), Word(0), Hex("00 03"),
                                              Tag(kTagPlain)}),
       true, kErrWrongClassTag, {}},
      {"without undo the objects read stay", Cat({Hex("00 43"), a, b, Tag(kTagUnknown)}), false,
       kErrUnknownTagLoading, {"a", "b"}},
      {"without undo the half-read object stays", Cat({Hex("00 43"), a, Bytes(b.begin(), b.end() - 2)}), false,
       kFailEndOfData, {"a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    auto list = OwningList();
    list->SetUndoFailedLoad(c.undo);
    list->Append(new NamedRecord("old", "", 0));
    auto s = Reading(kStreamVersion, c.payload);
    EXPECT_EQ(FailureOf([&] { list->LoadDB(s.get()); }), c.failure);
    EXPECT_EQ(Ids(*list), c.ids);
  }
}

TEST(ObjectLists, FailedLoadOfAListThatOwnsNothingOnlyTakesOut) {
  Pool pool;
  CObjectList list(false, true, false, false);
  list.SetMasterProc(MakePooled);
  list.SetMasterData(reinterpret_cast<long>(&pool));
  auto s = Reading(kStreamVersion, Cat({Hex("00 43"), NamedForm("a", "", 0, 1), Tag(kTagUnknown)}));
  EXPECT_EQ(FailureOf([&] { list.LoadDB(s.get()); }), kErrUnknownTagLoading);
  EXPECT_TRUE(list.IsEmpty());
  ASSERT_EQ(pool.size(), 1u);
  EXPECT_STREQ(static_cast<NamedRecord*>(pool[0].get())->GetStringID(), "a");
}

TEST(ObjectLists, PastingAddsToTheList) {
  struct Case {
    const char* why;
    Bytes payload;
    short failure;
    std::vector<std::string> ids;
  };
  const Case cases[] = {
      {"appends", Cat({NamedForm("a", "", 0, 1), PlainForm(0), Hex("00 00")}), 0, {"x", "a", "-"}},
      {"nothing pasted", Hex("00 00"), 0, {"x"}},
      {"no end mark", NamedForm("a", "", 0, 1), kFailEndOfData, {"x", "a"}},
      {"tag the list cannot make", Cat({NamedForm("a", "", 0, 1), Tag(kTagUnknown), Hex("00 00")}),
       kErrUnknownTagPasting, {"x", "a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    auto list = OwningList();
    list->Append(new NamedRecord("x", "", 0));
    auto s = Reading(kStreamVersion, c.payload);
    EXPECT_EQ(FailureOf([&] { list->SetClipData(s.get()); }), c.failure);
    EXPECT_EQ(Ids(*list), c.ids);
  }
}

TEST(ObjectLists, LookUps) {
  auto list = OwningList();
  auto* a = new NamedRecord("a", "", 0);
  auto* deleted = new NamedRecord("B", "", 0);
  auto* b = new NamedRecord("B", "", 0);
  auto* plain = new PlainRecord;
  list->Append(a);
  list->Append(deleted);
  list->Append(b);
  deleted->SetResState(kResStateDeleted, true);
  a->SetElementID(10);
  deleted->SetElementID(20);
  b->SetElementID(20);

  EXPECT_EQ(list->FindObjectByID("B"), deleted);
  EXPECT_EQ(list->FindLiveObjectByID("B"), b);
  EXPECT_EQ(list->FindObjectByID("b"), nullptr);  // case counts
  EXPECT_EQ(list->FindObjectByID(20L), deleted);
  EXPECT_EQ(list->FindLiveObjectByID(20L), b);
  EXPECT_EQ(list->FindObjectByID(30L), nullptr);

  EXPECT_EQ(list->NumLiveObjects(), 2);
  EXPECT_EQ(list->NthLiveObject(1), a);
  EXPECT_EQ(list->NthLiveObject(2), b);
  for (long n : {0L, 3L, 4L}) EXPECT_EQ(FailureOf([&] { list->NthLiveObject(n); }), kErrNoObjectAtIndex) << n;
  for (long n : {0L, 4L}) EXPECT_EQ(FailureOf([&] { list->NthItem(n); }), kErrNoObjectAtIndex) << n;

  list->Append(plain);
  EXPECT_EQ(list->FindObjectByID("a"), a);
  EXPECT_EQ(FailureOf([&] { list->FindObjectByID("zz"); }), kErrNoStringIDOrName);
  EXPECT_EQ(list->Offset(plain), 3);
  list->Remove(plain);
  EXPECT_FALSE(list->Contains(plain));
  delete plain;
}

TEST(ObjectLists, ListenerHearsTheListAndItsObjects) {
  Recorder listener;
  auto list = OwningList();
  list->SetListener(&listener);
  auto* a = new NamedRecord("a", "", 0);
  list->Append(a);
  EXPECT_EQ(listener.Count(kArrInserted), 1);
  a->BroadcastChange(500, nullptr);
  ASSERT_EQ(listener.Count(500), 1);
  EXPECT_EQ(listener.notices.back().provider, a);

  // A list that does not depend on its objects does not hear them.
  CObjectList view(false, false, false, false);
  Recorder viewListener;
  view.SetListener(&viewListener);
  view.Append(a);
  a->BroadcastChange(501, nullptr);
  EXPECT_EQ(viewListener.Count(501), 0);
  view.DeleteItems();
}

// Notes who was told what, in one log shared by several hearers.
class OrderedHearer : public CCollaborator {
 public:
  OrderedHearer(const char* name, std::vector<std::string>* log) : name(name), log(log) {}
  void ProviderChanged(CCollaborator*, long reason, void* info) override {
    // Every notice carries something to read, even one sent without.
    ASSERT_NE(info, nullptr);
    log->push_back(name + " " + std::to_string(reason - kArrInserted));
  }

 private:
  std::string name;
  std::vector<std::string>* log;
};

// Each change of a list's storage reaches the list's own dependents
// before the storage's other dependents, and the list's listener too, as
// it did when the list was the first to depend on its storage; whoever
// depends on the storage alone still hears every change, up to its end.
TEST(ObjectLists, TheListsDependentsHearEachChangeOfItsStorageBeforeTheStoragesOthers) {
  std::vector<std::string> log;
  OrderedHearer ofList("list", &log), ofStorage("storage", &log), listening("listener", &log);
  auto list = OwningList();
  ofList.DependUpon(list.get());
  ofStorage.DependUpon(list->GetList());
  list->SetListener(&listening);
  auto* a = new NamedRecord("a", "", 0);
  auto* b = new NamedRecord("b", "", 0);
  list->Append(a);
  list->Append(b);
  list->Swap(1, 2);
  list->MoveToIndex(b, 2);
  list->DeleteItem(1);
  delete a;
  const std::vector<std::string> each = {"list", "listener", "storage"};
  std::vector<std::string> expected;
  for (int reason : {0, 0, 4, 4, 2, 1})
    for (const std::string& who : each) expected.push_back(who + " " + std::to_string(reason));
  EXPECT_EQ(log, expected);

  log.clear();
  list.reset();
  EXPECT_NE(std::find(log.begin(), log.end(), "storage 1"), log.end());  // b goes
  EXPECT_NE(std::find(log.begin(), log.end(), "storage 3"), log.end());  // the storage's end
}

// A record that notes its deletion in a log.
class LoggedRecord : public NamedRecord {
 public:
  LoggedRecord(const char* id, std::vector<std::string>* log) : NamedRecord(id, "", 0), log(log) {}
  ~LoggedRecord() override { log->push_back(static_cast<const char*>(GetStringID())); }

 private:
  std::vector<std::string>* log;
};

// Notes the index of every deletion as it is told.
class DeletionRecorder : public CCollaborator {
 public:
  void ProviderChanged(CCollaborator*, long reason, void* info) override {
    if (reason == kArrDeleted) indexes.push_back(static_cast<ArrDeleteInfo*>(info)->index);
  }
  std::vector<long> indexes;
};

// Emptying a list takes its objects out from the back, heard or not: the
// objects must still be deleted first to last, their links to the list
// must all be cut (a link left behind is touched again when the list
// goes), and whoever listens hears each index as it goes, always the last,
// so no object left in the list moves (from the front, every step moved
// all the others).
TEST(ObjectLists, EmptyingAListKeepsItsOrderAndCutsEveryLink) {
  enum Hearer { kNobody, kListener, kDependent };
  for (Hearer hearer : {kNobody, kListener, kDependent}) {
    SCOPED_TRACE(hearer);
    std::vector<std::string> log;
    DeletionRecorder recorder;
    auto list = OwningList();
    if (hearer == kListener) list->SetListener(&recorder);
    if (hearer == kDependent) recorder.DependUpon(list.get());
    for (const char* id : {"a", "b", "c", "d"}) list->Append(new LoggedRecord(id, &log));
    recorder.indexes.clear();

    list->DisposeItems();
    EXPECT_TRUE(list->IsEmpty());
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "d"}));
    const std::vector<long> fromTheBack{4, 3, 2, 1};
    EXPECT_EQ(recorder.indexes, hearer == kNobody ? std::vector<long>{} : fromTheBack);

    // Taken out without deleting: nothing links an object to the list any
    // more, and the list works on.
    auto kept = std::make_unique<LoggedRecord>("e", &log);
    auto other = std::make_unique<LoggedRecord>("f", &log);
    list->Append(kept.get());
    list->Append(other.get());
    recorder.indexes.clear();
    list->DeleteItems();
    EXPECT_TRUE(list->IsEmpty());
    EXPECT_FALSE(kept->HasDependentOtherThan(nullptr));
    EXPECT_FALSE(other->HasDependentOtherThan(nullptr));
    if (hearer != kNobody) {
      EXPECT_EQ(recorder.indexes, (std::vector<long>{2, 1}));
    }
    list->Append(new LoggedRecord("g", &log));
    list.reset();
    EXPECT_EQ(log.back(), "g");
  }
}

// Takes the list's first object out (without deleting it) when it hears
// the first deletion.
class FirstTaker : public CCollaborator {
 public:
  void ProviderChanged(CCollaborator*, long reason, void*) override {
    if (reason != kArrDeleted || taken || list->IsEmpty()) return;
    taken = list->NthItem(1);
    list->DeleteItem(1);
  }
  CObjectList* list = nullptr;
  CDBObject* taken = nullptr;
};

// A listener may change the list while it empties: the list still ends
// empty, and deletes only the objects it took out itself.
TEST(ObjectLists, EmptyingAListFollowsAListenerThatTakesObjectsOut) {
  std::vector<std::string> log;
  FirstTaker taker;
  auto list = OwningList();
  taker.list = list.get();
  list->SetListener(&taker);
  for (const char* id : {"a", "b", "c", "d"}) list->Append(new LoggedRecord(id, &log));

  list->DisposeItems();
  EXPECT_TRUE(list->IsEmpty());
  ASSERT_NE(taker.taken, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(static_cast<LoggedRecord*>(taker.taken)->GetStringID())), "a");
  EXPECT_EQ(log, (std::vector<std::string>{"b", "c", "d"})) << "the taker's object is its own";
  delete taker.taken;
}

TEST(ObjectLists, CopyKeepsItsListenerMutedUntilSet) {
  Recorder listener;
  auto source = OwningList();
  source->SetListener(&listener);
  auto* nested = new CObjectList(true, true, false, false);
  nested->SetListener(source.get());
  source->Append(nested);
  source->Append(new NamedRecord("a", "", 0));

  std::unique_ptr<CObjectList> copy(source->Copy());
  ASSERT_EQ(copy->GetNumItems(), 2);
  EXPECT_NE(copy->NthItem(2), source->NthItem(2));
  EXPECT_EQ(copy->GetListener(), &listener);
  EXPECT_TRUE(copy->IsListenerMuted());
  auto* nestedCopy = static_cast<CObjectList*>(copy->NthItem(1));
  EXPECT_EQ(nestedCopy->GetListener(), copy.get());
  EXPECT_FALSE(nestedCopy->IsListenerMuted());

  listener.notices.clear();
  copy->Append(new NamedRecord("b", "", 0));
  copy->NthItem(2)->BroadcastChange(502, nullptr);
  EXPECT_TRUE(listener.notices.empty());
  copy->SetListener(&listener);
  copy->NthItem(2)->BroadcastChange(502, nullptr);
  EXPECT_EQ(listener.Count(502), 1);
}

}  // namespace c_object_list_test

namespace c_object_list_test {

// A list that depends on its objects, emptied after its order changed (as
// a sorted table's rows are when their window closes): every link between
// the list and its objects is cut, an object listed twice included, and a
// provider that is not among its objects keeps the list as its dependent.
TEST(ObjectLists, EmptyingASortedListCutsTheLinksOfItsObjectsOnly) {
  constexpr long kCount = 5000;
  std::vector<std::unique_ptr<PlainRecord>> records;
  auto list = std::make_unique<CObjectList>(false, true, false, false);
  CCollaborator other;
  list->DependUpon(&other);
  for (long n = 0; n < kCount; ++n) {
    records.push_back(std::make_unique<PlainRecord>());
    list->Append(records.back().get());
  }
  list->Append(records[7].get());
  for (long i = 1, j = list->GetNumItems(); i < j; ++i, --j) list->Swap(i, j);

  list->DeleteItems();
  EXPECT_TRUE(list->IsEmpty());
  for (long n = 0; n < kCount; ++n) ASSERT_FALSE(records[std::size_t(n)]->HasDependentOtherThan(nullptr)) << n;
  EXPECT_TRUE(other.HasDependentOtherThan(nullptr)) << "the other provider still has the list";
  // The list works on, and its going cuts the link it kept.
  list->Append(records[1].get());
  EXPECT_TRUE(records[1]->HasDependentOtherThan(nullptr));
  list.reset();
  EXPECT_FALSE(records[1]->HasDependentOtherThan(nullptr));
  EXPECT_FALSE(other.HasDependentOtherThan(nullptr));
}

}  // namespace c_object_list_test
