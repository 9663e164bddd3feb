/*
 * Checks the bytes that stored records write and read, and the state they keep in memory: ids,
 * state bits, sync ids, copies and the handover to a successor. Expected forms are put together by
 * hand from small pieces and compared as hex text, so a mismatch prints readably. The reading test
 * feeds such bytes to LoadDB under a chosen stream version. Loading also touches two globals,
 * gResObjectSetChanged and CDBEventObjConvertElementID, which must be set anew before each load.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ObjectTestSupport.h"
#include "store/objects/CDBReportObject.h"

namespace cdb_res_object_test {

using namespace objtest;

constexpr unsigned short kTagExample = 0x0042;

CDBResObject ExampleRecord() {
  CDBResObject r(kTagExample, FourCC("exmp"), FourCC("EXMP"), true, true);
  r.SetResTimeStamp(0x01020304);
  r.SetStringID("A");
  return r;
}

TEST(StoredObjects, RecordStoresInTheCurrentLayout) {
  CDBResObject example = ExampleRecord();
  // In order: tag 00 42, the time stamp 01 02 03 04, the two bytes 00 03, the tag again, "A" with
  // its terminator, and a lone zero for the empty name.
  EXPECT_EQ(ToHex(Stored(example)), ToHex(Hex("00 42 01 02 03 04 00 03 00 42 41 00 00")));

  PlainRecord plain;
  plain.SetResTimeStamp(7);
  plain.SetResID(99);  // kept by the file's index, not in the stored form
  EXPECT_EQ(ToHex(Stored(plain)), ToHex(PlainForm(7)));

  // The base class stores nothing but its tag, high byte first.
  CDBObject bare(0x1234);
  EXPECT_EQ(ToHex(Stored(bare)), "12 34 ");
}

TEST(StoredObjects, RecordsReadEveryLayout) {
  struct Case {
    const char* why;
    bool named;
    // Selects the layout: in these cases 35 and 80 read the current form, while 34 and 29 read the
    // old one, where the stamp follows the identity.
    long version;
    Bytes payload;
    short failure;
    // On a failed load this is what had been read by then: a wrong second tag comes after the
    // stamp, so the stamp of 1 is already in place, while data ending inside the stamp leaves 0.
    unsigned long stamp;
    // Null skips the check, because the getter itself fails for a class without string id or name.
    const char* id;
    const char* name;
    long convertedID;  // left in CDBEventObjConvertElementID, -1 untouched
    // Or -1 where the load fails and the position is not checked.
    long left;         // bytes left unread
  };
  // In the old layout a class without a string id has a number in its place. For Word(42), Word(3)
  // the 42 goes to CDBEventObjConvertElementID and the 3 becomes the stamp. The named class has
  // "K2" and "Bo" there, then the stamp, then its own number 6, and leaves the global at -1.
  const Case cases[] = {
      {"current, named", true, 80, Cat({NamedForm("K1", "Kay", 0x01020304, 5), Hex("FF")}), 0, 0x01020304, "K1",
       "Kay", -1, 1},
      {"version 35 is current", false, 35, PlainForm(9), 0, 9, nullptr, nullptr, -1, 0},
      {"version 34, named: stamp last", true, 34, Cat({Tag(kTagNamed), Z("K2"), Z("Bo"), Word(0xA0B0C0D0), Word(6)}),
       0, 0xA0B0C0D0, "K2", "Bo", -1, 0},
      {"version 34, no string id: old element id", false, 34, Cat({Tag(kTagPlain), Word(42), Word(3)}), 0, 3,
       nullptr, nullptr, 42, 0},
      {"version 29 is old", false, 29, Cat({Tag(kTagPlain), Word(7), Word(4)}), 0, 4, nullptr, nullptr, 7, 0},
      {"first tag of another class", true, 80, Cat({Tag(kTagPlain), Word(1), Hex("00 03"), Tag(kTagNamed)}),
       kErrWrongClassTag, 0, "", "", -1, -1},
      {"second tag of another class", true, 80, Cat({Tag(kTagNamed), Word(1), Hex("00 03"), Tag(kTagPlain)}),
       kErrWrongClassTag, 1, "", "", -1, -1},
      {"ends inside the stamp", false, 80, Cat({Tag(kTagPlain), Hex("00 00")}), kFailEndOfData, 0, nullptr,
       nullptr, -1, -1},
      {"name without terminator", true, 80, Cat({Tag(kTagNamed), Word(1), Hex("00 03"), Tag(kTagNamed), Z("x"),
                                                 Text("abc")}),
       kFailEndOfData, 1, "x", "", -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Both globals start with values that betray the load: -1 must survive unless an old element
    // id was read, and true must turn false even when the very first tag is wrong.
    CDBEventObjConvertElementID = -1;
    gResObjectSetChanged = true;
    std::unique_ptr<CDBResObject> r(c.named ? static_cast<CDBResObject*>(new NamedRecord)
                                            : static_cast<CDBResObject*>(new PlainRecord));
    auto s = Reading(c.version, c.payload);
    const short failure = FailureOf([&] { r->LoadDB(s.get()); });
    EXPECT_EQ(failure, c.failure);
    EXPECT_FALSE(gResObjectSetChanged);
    EXPECT_EQ(r->GetResTimeStamp(), c.stamp);
    if (c.id) {
      EXPECT_STREQ(r->GetStringID(), c.id);
    }
    if (c.name) {
      EXPECT_STREQ(r->GetName(), c.name);
    }
    EXPECT_EQ(CDBEventObjConvertElementID, c.convertedID);
    if (c.left >= 0) {
      EXPECT_EQ(s->GetStoredLength() - s->GetLoadPosition(), c.left);
    }
  }
}

// The setters quietly ignore a class that has no such field, but the getters fail. Callers that do
// not know the class have to ask HasStringID or HasSTDName first.
TEST(StoredObjects, StringIDAndNameOnlyForClassesThatHaveThem) {
  PlainRecord plain;
  plain.SetStringID("ignored");
  plain.SetName("ignored");
  EXPECT_FALSE(plain.HasStringID());
  EXPECT_FALSE(plain.HasSTDName());
  EXPECT_EQ(FailureOf([&] { plain.GetStringID(); }), kErrNoStringIDOrName);
  EXPECT_EQ(FailureOf([&] { plain.GetName(); }), kErrNoStringIDOrName);

  NamedRecord named("id", "Name", 1);
  EXPECT_STREQ(named.GetStringID(), "id");
  EXPECT_STREQ(named.GetName(), "Name");
}

TEST(StoredObjects, RecordIDBecomesElementIDWithoutStringID) {
  struct Case {
    bool named;
    std::vector<long> ids;
    long elementID;
  };
  // Without a string id the element id follows each nonzero record id, so 5 then 9 gives 9.
  // Setting 0 clears the record id but keeps the element id at 5. A class with a string id leaves
  // the element id at 0.
  const Case cases[] = {
      {false, {5}, 5},
      {false, {5, 0}, 5},
      {false, {5, 9}, 9},
      {true, {5}, 0},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CDBResObject> r(c.named ? static_cast<CDBResObject*>(new NamedRecord)
                                            : static_cast<CDBResObject*>(new PlainRecord));
    for (long id : c.ids) r->SetResID(id);
    EXPECT_EQ(r->GetResID(), c.ids.back());
    EXPECT_EQ(r->GetDBElementID(), c.elementID);
  }
}

TEST(StoredObjects, StateBits) {
  struct Case {
    unsigned char state;
    long id;
    bool none, deletedAndChanged, deleted, notUsed, deleteObsolete;
  };
  // Bit 2 is deleted and bit 4 is changed. In these rows a record counts as not used when it has a
  // nonzero id and is not changed, so state 6 is still used although it is deleted. It is an
  // obsolete one to delete when bit 1 is set as well: state 1 with id 1 qualifies, but not with id
  // 0, nor state 5, which is also changed.
  const Case cases[] = {
      {0, 1, true, false, false, true, false},  {2, 1, false, false, true, true, false},
      {4, 1, false, false, false, false, false}, {6, 1, false, true, true, false, false},
      {1, 1, false, false, false, true, true},  {1, 0, false, false, false, false, false},
      {5, 1, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.state));
    PlainRecord r;
    r.SetResID(c.id);
    r.SetResState(c.state, true);
    // A mask of 0 asks whether no bit is set; any other mask needs all of its bits, so state 2
    // alone does not match deleted and changed together.
    EXPECT_EQ(r.GetResState(0), c.none);
    EXPECT_EQ(r.GetResState(kResStateDeleted | kResStateChanged), c.deletedAndChanged);
    EXPECT_EQ(r.GetResState(kResStateDeleted), c.deleted);
    EXPECT_EQ(r.ResObjectNotUsed(), c.notUsed);
    EXPECT_EQ(r.ShouldDeleteObsolete(), c.deleteObsolete);
    r.SetResState(c.state, false);
    EXPECT_TRUE(r.GetResState(0));
  }
}

TEST(StoredObjects, SyncIDsAndExportedFields) {
  PlainRecord r;
  r.SetSyncID(1, "a");
  r.SetSyncID(2, "b");
  // A second id for the same key replaces the first, and an unknown key reads as an empty string
  // instead of failing.
  r.SetSyncID(1, "c");
  EXPECT_STREQ(r.GetSyncID(1), "c");
  EXPECT_STREQ(r.GetSyncID(2), "b");
  EXPECT_STREQ(r.GetSyncID(3), "");

  r.SetResID(123);
  r.SetResTimeStamp(0xFFFFFFFF);
  EXPECT_STREQ(r.ExportPart(-100), "123");
  // The stamp is exported as a signed number, so 0xFFFFFFFF comes out as -1 although
  // GetResTimeStamp returns it unsigned.
  EXPECT_STREQ(r.ExportPart(-99), "-1");
  EXPECT_STREQ(r.ExportPart(1), "");

  std::unique_ptr<PlainRecord> copy(r.Copy());
  // Changed after copying, to show that the copy has sync ids of its own.
  r.SetSyncID(2, "changed");
  EXPECT_STREQ(copy->GetSyncID(1), "c");
  EXPECT_STREQ(copy->GetSyncID(2), "b");
  EXPECT_EQ(copy->GetResID(), 123);
  EXPECT_EQ(copy->GetResTimeStamp(), 0xFFFFFFFFu);
}

TEST(StoredObjects, CopyDuplicatesTextsAndDropsContainers) {
  NamedRecord original("s1", "First", 4);
  NamedRecord container;
  original.SetContainer(&container);
  original.SetElementID(17);
  original.SetResState(kResStateChanged, true);
  std::unique_ptr<NamedRecord> copy(original.Copy());
  // Renaming the original afterwards shows that the copy does not share its text.
  original.SetName("Renamed");
  EXPECT_STREQ(copy->GetName(), "First");
  EXPECT_STREQ(copy->GetStringID(), "s1");
  EXPECT_EQ(copy->GetDBElementID(), 17);
  EXPECT_EQ(copy->number, 4);
  EXPECT_TRUE(copy->GetResState(kResStateChanged));
  EXPECT_EQ(copy->GetContainerObject(), nullptr);
  // The state bit and the element id were copied too, but the stored form has no place for them:
  // it holds only the texts, the stamp 0 and the number 4.
  EXPECT_EQ(ToHex(Stored(*copy)), ToHex(NamedForm("s1", "First", 0, 4)));
}

TEST(StoredObjects, ResignationHandsOverPlaceAndContainers) {
  // Two lists hold the old object; both must hold the successor afterwards.
  CObjectList owner(true, true, false, false);
  // The first flag is false, so this list refers to the object without owning it; only owner
  // deletes it.
  CObjectList view(false, true, false, false);
  Recorder watcher;
  auto* first = new NamedRecord("a", "", 1);
  auto* old = new NamedRecord("b", "", 2);
  NamedRecord container;
  old->SetContainer(&container);
  owner.Append(first);
  owner.Append(old);
  view.Append(old);
  watcher.DependUpon(old);

  auto* successor = new NamedRecord("b", "", 3);
  // The old object must be on the heap and must not be used after this call. Its dependents are
  // told kChangeResigned with the successor as info, so they can switch over. The successor then
  // belongs to the owning list.
  old->HandInResignation(successor);  // deletes `old`

  // The successor takes the exact position in each list: second in owner, first in view.
  EXPECT_EQ(owner.NthItem(2), successor);
  EXPECT_EQ(view.NthItem(1), successor);
  ASSERT_EQ(watcher.Count(kChangeResigned), 1);
  EXPECT_EQ(watcher.notices.back().info, successor);
  EXPECT_EQ(successor->GetContainerObject(), &container);
  // The lists now hear the successor, not the old object.
  Recorder listener;
  owner.SetListener(&listener);
  successor->BroadcastChange(77, nullptr);
  EXPECT_EQ(listener.Count(77), 1);
}

TEST(StoredObjects, ReportRecordKeepsItsMatchResultInMemoryOnly) {
  CDBReportObject r(kTagExample, FourCC("exmp"), FourCC("EXMP"), true, true);
  r.SetResTimeStamp(0x01020304);
  r.SetStringID("A");
  EXPECT_EQ(r.GetMatchResult(), kMatchUnknown);
  r.SetMatchResult(kMatchYes);
  // The copy carries the match result along, although saving does not.
  std::unique_ptr<CDBReportObject> copy(r.Copy());
  EXPECT_EQ(copy->GetMatchResult(), kMatchYes);
  // GetBasedOn answers for the object's own class and for the class it derives from.
  EXPECT_NE(copy->GetBasedOn(kClassCDBReportObject), nullptr);
  EXPECT_NE(copy->GetBasedOn(kClassCDBResObject), nullptr);
  // The stored form is the record's: the match result is not part of it.
  CDBResObject plain = ExampleRecord();
  EXPECT_EQ(ToHex(Stored(r)), ToHex(Stored(plain)));
}

}  // namespace cdb_res_object_test
