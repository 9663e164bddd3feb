/*
 * Checks how stored records are described for synchronising: which types take part, how a record's
 * header bytes become an entry with type, id, stamp, string ID and name, and when two entries mean
 * the same record. It then follows entries into stored form and back, through the summary list and
 * the capped list of deleted records. The tests build raw header bytes by hand, so the expected
 * layout does not depend on the code under test. The fixture replaces the clock, which makes
 * deletion stamps exact.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/CException.h"
#include "platform/memory/Memory.h"
#include "documents/shared/CMultiDeletedRecords.h"
#include "documents/shared/CSynchRecord.h"
#include "documents/shared/CSynchRecordSummaryList.h"
#include "store/objects/CObjectList.h"
#include "store/recordfile/ObjRecord.h"
#include "store/stream/CDBStream.h"
#include "tests/framework/core/FailureCode.h"
#include "util/dates/DateTime.h"

namespace c_synch_record_test {

using Bytes = std::vector<unsigned char>;

// The stored-record header: version, tag, stamp, flags, tag, then texts.
Bytes Header(long version, unsigned stamp, unsigned flags, const std::vector<std::string>& texts) {
  // Numbers go in high byte first. The fixed part is 14 bytes: 4 version, 2 tag, 4 stamp, 2 flags,
  // 2 tag. Of the flags just the low byte is taken from the argument, which is enough for the
  // values 0 to 3 used here.
  Bytes b = {static_cast<unsigned char>(version >> 24), static_cast<unsigned char>(version >> 16),
             static_cast<unsigned char>(version >> 8), static_cast<unsigned char>(version), 0, 50,
             static_cast<unsigned char>(stamp >> 24), static_cast<unsigned char>(stamp >> 16),
             static_cast<unsigned char>(stamp >> 8), static_cast<unsigned char>(stamp), 0,
             static_cast<unsigned char>(flags), 0, 50};
  for (const std::string& t : texts) {
    b.insert(b.end(), t.begin(), t.end());
    b.push_back(0);
  }
  b.push_back(0xEE);  // the class's own fields, never read
  return b;
}

// Holds a hand-made stored record for the length of a test and gives it up through ForgetRecord at
// the end of its scope.
struct Record {
  Record(OSType type, long id, const Bytes& bytes) {
    r.type = type;
    r.id = id;
    r.data = plat::NewHandle(plat::Size(bytes.size()));
    // An empty vector may return a null data pointer, which memcpy must not be given.
    if (!bytes.empty()) std::memcpy(*r.data, bytes.data(), bytes.size());
  }
  ~Record() { ForgetRecord(&r); }
  ObjRecord r;
};

std::string Text(const CString* s) { return s ? std::string(static_cast<const char*>(*s)) : std::string("<none>"); }

class SynchTest : public ::testing::Test {
 protected:
  // The source captures this fixture, so TearDown has to take it out again before the object is
  // destroyed. Tests move time on by changing now.
  void SetUp() override { SetDateTimeSource([this] { return now; }); }
  void TearDown() override { SetDateTimeSource({}); }
  // Too large for a signed 32-bit number but within an unsigned one, so the casts to UInt32 in the
  // tests lose nothing.
  LongDateTime now = 3'800'000'000;
};

// Types are compared with case: "cHst" and "synk" are left out, while "CHST" and "synK" take part.
TEST(SynchRecordTypes, TheFileBookkeepingNeverTakesPart) {
  for (const char* t : {"LIDs", "cHst", "cSum", "delR", "mPrf", "pHed", "pVur", "synk", "toDH"})
    EXPECT_FALSE(IsSynchRecord(plat::FourCCFrom(t))) << t;
  for (const char* t : {"Cust", "scFi", "aDOb", "cHed", "CHST", "synK"}) EXPECT_TRUE(IsSynchRecord(plat::FourCCFrom(t))) << t;
}

TEST_F(SynchTest, TheHeaderOfARecordGivesItsStateWithAndWithoutNames) {
  struct Case {
    const char* what;
    OSType type;
    Bytes bytes;
    bool withName;
    std::string stringID, name;
    short code;
  };
  // Flag bit 1 announces a string ID and bit 2 a name, with the texts in that order. A sub-file
  // without a name gives an empty name when names are asked for, where another type gives none.
  // Version 35 is the oldest that is described; 34 fails with code 14, and bytes that end too
  // early fail with code 7.
  const Case cases[] = {
      {"flags 0", FourCC("Cust"), Header(80, 77, 0, {}), true, "<none>", "<none>", 0},
      {"name only", FourCC("Cust"), Header(80, 77, 2, {"Ann"}), true, "<none>", "Ann", 0},
      {"both", FourCC("Cust"), Header(80, 77, 3, {"C-1", "Ann"}), true, "C-1", "Ann", 0},
      {"both, no names asked", FourCC("Cust"), Header(80, 77, 3, {"C-1", "Ann"}), false, "C-1", "<none>", 0},
      {"sub-file without a name", FourCC("scFi"), Header(80, 77, 0, {}), true, "<none>", "", 0},
      {"sub-file, no names asked", FourCC("scFi"), Header(80, 77, 0, {}), false, "<none>", "<none>", 0},
      {"version 35 is described", FourCC("Cust"), Header(35, 77, 1, {"x"}), true, "x", "<none>", 0},
      {"version 34 is too old", FourCC("Cust"), Header(34, 77, 1, {"x"}), true, "", "", 14},
      {"cut in the header", FourCC("Cust"), Bytes{0, 0, 0, 80, 0, 50, 1}, true, "", "", 7},
      {"string id without its zero", FourCC("Cust"), Bytes{0, 0, 0, 80, 0, 50, 0, 0, 0, 1, 0, 1, 0, 50, 'a', 'b'},
       true, "", "", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Record rec(c.type, 42, c.bytes);
    std::unique_ptr<CSynchRecord> s;
    EXPECT_EQ(CodeOf([&] { s = std::make_unique<CSynchRecord>(&rec.r, c.withName); }), c.code);
    // Where the constructor throws, the assignment never happens and s stays null, so the checks
    // below must be skipped.
    if (c.code) continue;
    EXPECT_EQ(s->type, c.type);
    EXPECT_EQ(s->id, 42);
    EXPECT_EQ(s->stamp, 77u);
    EXPECT_EQ(Text(s->StringID()), c.stringID);
    EXPECT_EQ(Text(s->Name()), c.name);
    EXPECT_EQ(plat::GetHandleSize(rec.r.data), plat::Size(c.bytes.size()));  // the data is left as it was
  }
}

TEST_F(SynchTest, IdentityGoesByStringIDWhereBothHaveOneElseByID) {
  auto make = [](const char* type, long id, const char* sid) {
    CSynchRecord r(plat::FourCCFrom(type), id);
    if (sid) r.SetStringID(sid);
    return r;
  };
  struct Case {
    CSynchRecord a, b;
    bool same;
  };
  // With "abc" on both sides the ids 1 and 2 do not matter. As soon as one side has no string ID
  // the numeric ids decide: 5 and 5 match, 5 and 6 do not. The type must agree in either case, and
  // string IDs differ by case.
  const Case cases[] = {
      {make("Cust", 1, "abc"), make("Cust", 2, "abc"), true},
      {make("Cust", 1, "abc"), make("Cust", 1, "ABC"), false},
      {make("Cust", 1, "abc"), make("Prod", 1, "abc"), false},
      {make("Cust", 5, "abc"), make("Cust", 5, nullptr), true},
      {make("Cust", 5, "abc"), make("Cust", 6, nullptr), false},
      {make("Cust", 5, nullptr), make("Cust", 5, nullptr), true},
  };
  for (const Case& c : cases) {
    // Asked from both sides, since the answer must not depend on which entry does the comparing.
    EXPECT_EQ(c.a.SameTypeAndID(&c.b), c.same);
    EXPECT_EQ(c.b.SameTypeAndID(&c.a), c.same);
  }
}

TEST_F(SynchTest, StoredFormsRoundTripAndADeletedEntryDropsItsName) {
  CSynchRecord r(FourCC("Cust"), 0x01000005);
  r.SetStringID("C-9");
  r.SetName("Ann");
  r.stamp = 1234;
  CDBStream out(80);
  r.StoreDB(&out);
  // In order: version 80, tag 106, the type, the id, the stamp (1234 is 0x04D2), one flag byte and
  // the two texts with their zeros. Flag byte 3 means that both texts follow.
  const Bytes expected = {0, 0, 0, 80, 0, 106, 'C', 'u', 's', 't', 1, 0, 0, 5, 0, 0, 4, 0xD2, 3,
                          'C', '-', '9', 0, 'A', 'n', 'n', 0};
  ASSERT_EQ(out.GetStoredLength(), long(expected.size()));
  EXPECT_EQ(0, std::memcmp(*out.GetDBHandle(), expected.data(), expected.size()));

  // Setting deleted stamps now; clearing keeps that stamp; storing drops the name.
  r.SetDeleted(true);
  EXPECT_EQ(r.stamp, plat::UInt32(now));
  now += 100;
  r.SetDeleted(false);
  EXPECT_EQ(r.stamp, plat::UInt32(now - 100));
  // Marked afresh after the clock moved on by 100, so the stamp read back below must be the new
  // time and not the first one.
  r.SetDeleted(true);
  CDBStream del(80);
  r.StoreDB(&del);
  CDBStream in(reinterpret_cast<const char*>(*del.GetDBHandle()), del.GetStoredLength());
  CSynchRecord back;
  back.LoadDB(&in);
  // The name bit has to go together with the name, or a reader would look for a text that was not
  // written.
  EXPECT_EQ(back.flags, kSynchDeleted | kSynchHasStringID);
  EXPECT_EQ(Text(back.StringID()), "C-9");
  EXPECT_EQ(Text(back.Name()), "<none>");
  EXPECT_EQ(back.stamp, plat::UInt32(now));

  // Before version 58 a name flag reads no name.
  Bytes old = expected;
  // Byte 3 is the low byte of the version, so this makes it 57. Cutting four bytes removes "Ann"
  // and its zero while the flag byte still says 3. Loading must clear the name bit and not look
  // for the text.
  old[3] = 57;
  old.resize(old.size() - 4);
  CDBStream oldIn(reinterpret_cast<const char*>(old.data()), long(old.size()));
  CSynchRecord fromOld;
  fromOld.LoadDB(&oldIn);
  EXPECT_EQ(fromOld.flags, kSynchHasStringID);
  EXPECT_EQ(Text(fromOld.Name()), "<none>");

  // The summary and its list.
  CSynchRecordSummaryList list;
  EXPECT_EQ(list.GetResType(), FourCC("synk"));
  EXPECT_EQ(list.GetResID(), 500);
  list.GetList()->Append(new CSyncRecordSummary(&r));
  // This summary comes straight from stored header bytes, and its stamp 99 is what the lookup
  // further down must return.
  Record rec(FourCC("Prod"), 7, Header(80, 99, 0, {}));
  list.GetList()->Append(new CSyncRecordSummary(&rec.r));
  CDBStream sum(80);
  list.StoreDB(&sum);
  CDBStream sumIn(reinterpret_cast<const char*>(*sum.GetDBHandle()), sum.GetStoredLength());
  CSynchRecordSummaryList loaded;
  loaded.LoadDB(&sumIn);
  ASSERT_EQ(loaded.GetList()->GetNumItems(), 2);
  // The probe carries just type and id, which is enough for the lookup; id 8 of the same type
  // finds nothing.
  CSynchRecord probe(FourCC("Prod"), 7);
  ASSERT_NE(loaded.GetSyncRecordSummary(&probe), nullptr);
  EXPECT_EQ(loaded.GetSyncRecordSummary(&probe)->stamp, 99u);
  CSynchRecord other(FourCC("Prod"), 8);
  EXPECT_EQ(loaded.GetSyncRecordSummary(&other), nullptr);
  EXPECT_EQ(CSynchRecordSummaryList_summaries(106, 0), nullptr);
  EXPECT_EQ(CLastSynchList_(16972, 0), nullptr);
}

TEST_F(SynchTest, TheDeletedRecordsListKeepsOneEntryPerRecordAndAtMost300) {
  CMultiDeletedRecords list;
  EXPECT_EQ(list.GetResType(), FourCC("delR"));
  EXPECT_EQ(list.GetResID(), 1);

  // A new file's starting entry.
  list.AddDummyLastRec();
  ASSERT_EQ(list.GetList()->GetNumItems(), 1);
  auto* dummy = static_cast<CSynchRecord*>(list.GetList()->NthItem(1));
  EXPECT_EQ(dummy->type, 0u);
  EXPECT_EQ(dummy->id, 0);
  EXPECT_TRUE(dummy->GetDeleted());
  EXPECT_EQ(dummy->stamp, plat::UInt32(now));
  EXPECT_TRUE(list.GetResState(kResStateChanged));

  // The same record twice: one entry, with the later time, at the end.
  list.AddDeletedRecord(FourCC("Cust"), 5);
  list.AddDeletedRecord(FourCC("Prod"), 5);
  now += 60;
  // The header holds stamp 1, but the entry must carry the time of deletion. The earlier entry for
  // Cust 5 has no string ID, so the two are matched by id and the new one brings "C-5" along.
  Record rec(FourCC("Cust"), 5, Header(80, 1, 1, {"C-5"}));
  list.AddDeletedRecord(&rec.r);
  ASSERT_EQ(list.GetList()->GetNumItems(), 3);
  auto* last = static_cast<CSynchRecord*>(list.GetList()->NthItem(3));
  EXPECT_EQ(last->type, FourCC("Cust"));
  EXPECT_EQ(last->stamp, plat::UInt32(now));
  EXPECT_EQ(Text(last->StringID()), "C-5");
  EXPECT_EQ(Text(last->Name()), "<none>");

  // The bookkeeping types add nothing; a record too old to describe is
  // remembered by type and id.
  list.AddDeletedRecord(FourCC("cHst"), 100);
  list.AddDeletedRecord(FourCC("mPrf"), 3);
  // Version 30 is below the oldest that can be described, yet the deletion must not be lost. The
  // list goes from three entries to four, the two calls above having added none.
  Record old(FourCC("Cust"), 6, Header(30, 1, 0, {}));
  list.AddDeletedRecord(&old.r);
  EXPECT_EQ(list.GetList()->GetNumItems(), 4);

  // The 301st drops the oldest.
  for (long id = 100; list.GetList()->GetNumItems() < 300; ++id) list.AddDeletedRecord(FourCC("Note"), id);
  // At this point the list holds the starting entry, Prod 5, Cust 5, Cust 6 and 296 notes with ids
  // 100 to 395. One more pushes out the starting entry, which leaves Prod at the front.
  list.AddDeletedRecord(FourCC("Note"), 99999);
  EXPECT_EQ(list.GetList()->GetNumItems(), 300);
  EXPECT_EQ(static_cast<CSynchRecord*>(list.GetList()->NthItem(1))->type, FourCC("Prod"));

  // Stored and read back whole.
  CDBStream out(80);
  list.StoreDB(&out);
  CDBStream in(reinterpret_cast<const char*>(*out.GetDBHandle()), out.GetStoredLength());
  CMultiDeletedRecords back;
  back.LoadDB(&in);
  EXPECT_EQ(back.GetList()->GetNumItems(), 300);

  // FillOtherList adds only what the other list lacks.
  std::unique_ptr<CObjectList> synch(NewSynchList());
  // Same type and id as the newest stored entry. Of the 300 entries 299 are therefore added behind
  // it, and the total is 300, not 301; the entry already there stays in first place.
  auto* live = new CSynchRecord(FourCC("Note"), 99999);
  synch->Append(live);
  back.FillOtherList(synch.get());
  EXPECT_EQ(synch->GetNumItems(), 300);
  EXPECT_EQ(synch->NthItem(1), live);
}

TEST(SynchRecordNames, AHeaderNameEndsAtTheBytesEndAndAnythingDamagedNamesNothing) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::string name;
  };
  // Unlike the constructor of an entry, this lookup answers damage with an empty name and no
  // failure. A flagged string ID has to be skipped first, so one without its zero leaves no place
  // where a name could start.
  const Case cases[] = {
      {"name only", Header(80, 1, 2, {"Ann"}), "Ann"},
      {"after the string id", Header(80, 1, 3, {"C-1", "Ann"}), "Ann"},
      {"not flagged", Header(80, 1, 1, {"C-1"}), ""},
      {"too old", Header(34, 1, 2, {"Ann"}), ""},
      {"shorter than a header", Bytes{0, 0, 0, 80, 0, 50, 1}, ""},
      {"name without its zero", Bytes{0, 0, 0, 80, 0, 50, 0, 0, 0, 1, 0, 2, 0, 50, 'A', 'n'}, ""},
      {"string id running into the end", Bytes{0, 0, 0, 80, 0, 50, 0, 0, 0, 1, 0, 3, 0, 50, 'C', '-'}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Exactly the bytes, so that a read past them is caught by the sanitiser.
    const std::unique_ptr<unsigned char[]> copy(new unsigned char[c.bytes.size()]);
    std::memcpy(copy.get(), c.bytes.data(), c.bytes.size());
    EXPECT_EQ(std::string(static_cast<const char*>(RecordHeaderName(copy.get(), long(c.bytes.size())))), c.name);
  }
  EXPECT_EQ(std::string(static_cast<const char*>(RecordHeaderName(nullptr, 0))), "");
}

// Ignores the bytes and answers by size alone, so the result shows whether the reader was asked
// and how much it was given.
CString FixedSubFileName(const unsigned char*, long size) { return CString(size > 20 ? "Bea Long" : "Short"); }

TEST_F(SynchTest, ASubFileWithoutAHeaderNameTakesItsDisplayNameFromTheInstalledReader) {
  SetSubFileNameReader(FixedSubFileName);
  // The reader is installed globally, so a guard takes it out at the end of the test, also if the
  // test is left early.
  struct Reset {
    ~Reset() { SetSubFileNameReader(nullptr); }
  } reset;
  // 14 header bytes, eight empty texts of one zero each and the closing byte make 23, above the
  // reader's threshold of 20.
  Record sub(FourCC("scFi"), 3, Header(80, 5, 0, {"", "", "", "", "", "", "", ""}));
  EXPECT_EQ(Text(CSynchRecord(&sub.r, true).Name()), "Bea Long");
  EXPECT_EQ(Text(CSynchRecord(&sub.r, false).Name()), "<none>");
  // A name in the header wins, and other types never ask the reader.
  Record named(FourCC("scFi"), 4, Header(80, 5, 2, {"Own"}));
  // This record has 19 bytes, so the reader would have answered "Short".
  EXPECT_EQ(Text(CSynchRecord(&named.r, true).Name()), "Own");
  Record cust(FourCC("Cust"), 4, Header(80, 5, 0, {"", "", "", "", "", "", "", ""}));
  EXPECT_EQ(Text(CSynchRecord(&cust.r, true).Name()), "<none>");
}

}  // namespace c_synch_record_test
