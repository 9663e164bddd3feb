// The record file's layout, its answers and its errors, checked against the
// bytes on disk.

#include "store/recordfile/CRecordFile.h"

#include <cstring>
#include <functional>

#include "platform/clock/Ticks.h"
#include "store/recordfile/IndexJournal.h"
#include "tests/store/recordfile/RecordFileTestSupport.h"

namespace c_record_file_test {

using namespace rftest;

// Each test starts with an open, newly created file. The members are public because the lambdas in
// the layout table are not members of the class, yet call Add and use the file directly.
class RecordFileTest : public ScratchDir {
 public:
  void SetUp() override {
    // GoogleTest calls only the most derived SetUp, so the base's set-up has to be called here,
    // before PathOf is used.
    ScratchDir::SetUp();
    path = PathOf("shared.dat");
    ASSERT_TRUE(file.CreateFile(path).Ok());
  }
  // The payload is made from id, version and length alone, so a later check can rebuild the
  // expected bytes from the same three numbers. A failed ASSERT here leaves this helper, not the
  // test that called it.
  void Add(plat::OSType type, std::int32_t id, std::size_t length, std::uint32_t version = 1) {
    Rec r(type, id, Payload(id, version, length));
    ASSERT_TRUE(file.AddRecord(&r).Ok()) << id;
  }
  Bytes Read(plat::OSType type, std::int32_t id) {
    Rec r;
    // Ok alone does not show that the record exists: a missing one also answers Ok, with null
    // data, as the Errors test checks. Callers have to compare the bytes.
    EXPECT_TRUE(file.GetRecordCopy(&r, type, id).Ok());
    return BytesOf(r);
  }
  // Reads the path afresh instead of asking the open object, so the checks see what has reached
  // the file and not what the object holds in memory.
  OnDisk Disk() const { return Decode(ReadFile(path)); }

  std::string path;
  CRecordFile file;
};

TEST_F(RecordFileTest, NewFileIsTheBareHeader) {
  // Three big-endian 32-bit numbers: version 80, an index length of 12, which counts the header
  // itself, and no entries.
  EXPECT_EQ(ReadFile(path), (Bytes{0, 0, 0, 80, 0, 0, 0, 12, 0, 0, 0, 0}));
}

struct LayoutCase {
  const char* what;
  std::function<void(RecordFileTest&)> steps;
  // The header's 12 bytes plus 16 for each slot, used or spare: 50 slots give 12 + 800 = 812.
  std::uint32_t indexLength;
  std::int32_t count;
  std::size_t fileLength;  // 0: not checked
};

// The fixture already derives from the GoogleTest base class, so only the parameter interface is
// added; TestWithParam would bring in that base a second time.
class RecordFileLayout : public RecordFileTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RecordFileLayout, HeaderAndLengths) {
  const LayoutCase& c = GetParam();
  // A failed ASSERT inside the steps returns from the lambda only, so the checks below still run
  // and may report further failures.
  c.steps(*this);
  const OnDisk d = Disk();
  EXPECT_EQ(d.version, 80u);
  EXPECT_EQ(d.indexLength, c.indexLength);
  EXPECT_EQ(d.count, c.count);
  if (c.fileLength) {
    EXPECT_EQ(d.fileLength, c.fileLength);
  }
  // Whatever happened, the entries stay in offset order behind the index.
  std::int64_t end = d.indexLength;
  for (const RecordIndex& e : d.entries) {
    // Gaps between blocks are allowed, overlaps are not. The first block is held against the end
    // of the index, so no block may lie under the slots either.
    EXPECT_GE(e.offset, end);
    end = e.End();
  }
  EXPECT_LE(std::size_t(end), d.fileLength);
}

// Where a file length is given, it is the index, the blocks and 1000 spare bytes at the end: 812 +
// 22 + 1000 = 1834 after the first add.
const LayoutCase layoutCases[] = {
    {"first add of the 22-byte history record",
     [](RecordFileTest& t) {
       Rec r(kHistoryType, kHistoryID, Bytes(22, 7));
       ASSERT_TRUE(t.file.AddRecord(&r).Ok());
     },
     812, 1, 812 + 22 + 1000},
    {"removing the only record", [](RecordFileTest& t) {
       t.Add(kCust, 5, 22);
       // The emptied file does not go back to its bare header: it keeps fifty slots and the 1000
       // spare bytes, 1812 in all.
       ASSERT_TRUE(t.file.RemoveRecord(kCust, 5).Ok());
     },
     812, 0, 812 + 1000},
    {"fifty records fill the first slots", [](RecordFileTest& t) {
       for (int i = 0; i < 50; ++i) t.Add(kCust, 100 + i, 20);
     },
     812, 50, 0},
    {"the fifty-first grows the index by fifty slots", [](RecordFileTest& t) {
       // 51 entries need 12 + 16 * 51 = 828 bytes, more than the 812 at hand, so fifty slots are
       // added at once and the index ends at 1612.
       for (int i = 0; i < 51; ++i) t.Add(kCust, 100 + i, 20);
     },
     812 + 800, 51, 0},
    {"removing down to few entries keeps fifty spare slots", [](RecordFileTest& t) {
       for (int i = 0; i < 51; ++i) t.Add(kCust, 100 + i, 20);
       // Two of the 51 records are left. The index shrinks from 100 slots to those two plus fifty
       // spare ones, 12 + 16 * 52 = 844 bytes.
       for (int i = 0; i < 49; ++i) ASSERT_TRUE(t.file.RemoveRecord(kCust, 100 + i).Ok());
     },
     12 + 16 * 52, 2, 0},
    {"an empty record adds nothing", [](RecordFileTest& t) {
       Rec r(kCust, 9, Bytes{});
       // Adding a record without bytes succeeds but makes no entry, so the file stays at its 12
       // bytes.
       ASSERT_TRUE(t.file.AddRecord(&r).Ok());
     },
     12, 0, 12},
};
INSTANTIATE_TEST_SUITE_P(Steps, RecordFileLayout, ::testing::ValuesIn(layoutCases));

TEST_F(RecordFileTest, GrowingTheIndexMovesBlocksOutOfItsWayIntact) {
  // Up to fifty entries, blocks may start at 812; the fifty-first pushes the end of the index to
  // 1612, so blocks in between must move. The lengths run from 20 to 70, all different, so
  // mixed-up blocks would show.
  for (int i = 0; i < 51; ++i) Add(kCust, 100 + i, 20 + i);
  const OnDisk d = Disk();
  ASSERT_EQ(d.indexLength, 1612u);
  for (int i = 0; i < 51; ++i) EXPECT_EQ(Read(kCust, 100 + i), Payload(100 + i, 1, 20 + i)) << i;
}

TEST_F(RecordFileTest, NewBlocksGoIntoTheFirstGapThatFits) {
  Add(kCust, 1, 100);
  Add(kCust, 2, 100);
  Add(kCust, 3, 100);
  // The blocks lie at 812, 912 and 1012, 100 bytes each, so this frees 912 to 1012. Record 4 needs
  // 300 bytes and goes behind record 3, while record 5 with 60 fits at 912. In offset order the
  // ids are then 1, 5, 3, 4.
  ASSERT_TRUE(file.RemoveRecord(kCust, 2).Ok());
  Add(kCust, 4, 300);  // too big for the gap
  Add(kCust, 5, 60);
  const OnDisk d = Disk();
  ASSERT_EQ(d.count, 4);
  EXPECT_EQ(d.entries[0].recordID, 1);
  EXPECT_EQ(d.entries[1].recordID, 5);
  EXPECT_EQ(d.entries[1].offset, 812 + 100);
  EXPECT_EQ(d.entries[2].recordID, 3);
  EXPECT_EQ(d.entries[3].recordID, 4);
}

TEST_F(RecordFileTest, AnUpdateWritesFreeSpaceAndLeavesTheOldBytesAlone) {
  Add(kCust, 1, 100);
  Add(kCust, 2, 100);
  const Bytes before = ReadFile(path);
  // Taken before the update, since afterwards the index names another place for record 1. It is
  // entry 0 because its block lies first.
  const RecordIndex old = Decode(before).entries[0];
  Rec r(kCust, 1, Payload(1, 2, 100));
  ASSERT_TRUE(file.UpdateRecord(&r).Ok());
  const Bytes after = ReadFile(path);
  const OnDisk d = Decode(after);
  // As the old block is untouched, an index that still names it finds the whole old record.
  EXPECT_TRUE(std::equal(before.begin() + old.offset, before.begin() + old.End(), after.begin() + old.offset));
  EXPECT_EQ(Read(kCust, 1), Payload(1, 2, 100));
  EXPECT_EQ(Read(kCust, 2), Payload(2, 1, 100));
  // The only room in front of record 2 is record 1's own old block, which must not be reused yet,
  // so the new block lands last.
  EXPECT_EQ(d.entries.back().recordID, 1);
}

TEST_F(RecordFileTest, UpdatesThatGrowAndShrinkKeepEveryRecord) {
  for (int i = 1; i <= 6; ++i) Add(kCust, i, 40 * i);
  // The records start at 40, 80, 120, 160, 200 and 240 bytes. Records 1, 3, 4 and 6 grow, 2
  // shrinks to 16 and 5 to a single byte.
  const std::size_t sizes[] = {500, 16, 240, 241, 1, 3000};
  for (int i = 1; i <= 6; ++i) {
    Rec r(kCust, i, Payload(i, 2, sizes[i - 1]));
    ASSERT_TRUE(file.UpdateRecord(&r).Ok());
  }
  // Checked only after the last update, so a block overwritten by the update of another record
  // shows too.
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(Read(kCust, i), Payload(i, 2, sizes[i - 1])) << i;
}

TEST_F(RecordFileTest, AddingTheSamePairTwiceFailsAndLeavesTheFile) {
  Add(kCust, 7, 30);
  const Bytes before = ReadFile(path);
  Rec again(kCust, 7, Bytes(30, 1));
  EXPECT_EQ(file.AddRecord(&again).Message(), kErrRecordExists);
  // The refused add must leave the file the same byte for byte, its spare space included.
  EXPECT_EQ(ReadFile(path), before);
  Rec otherType(kNote, 7, Bytes(30, 1));  // the same id under another type is another record
  EXPECT_TRUE(file.AddRecord(&otherType).Ok());
}

struct ErrorCase {
  const char* what;
  std::function<RecordStatus(CRecordFile&, ObjRecord&)> call;
  short message;
};
// The file holds one 22-byte kCust record with id 1 and is 1834 bytes long. Position 2 is
// therefore missing, and 100 bytes from 1800 would end at 1900, past the end. Offset -1 marks a
// block never placed and gives the missing error; -2 counts as a bad block.
const ErrorCase errorCases[] = {
    {"update of a missing record",
     [](CRecordFile& f, ObjRecord& r) {
       r.type = kCust;
       r.id = 99;
       r.data = HandleOf(Bytes(5, 1));
       return f.UpdateRecord(&r);
     },
     kErrRecordMissing},
    {"removal of a missing record", [](CRecordFile& f, ObjRecord&) { return f.RemoveRecord(kCust, 99); },
     kErrRecordMissing},
    {"the n-th of a type that has fewer", [](CRecordFile& f, ObjRecord& r) { return f.GetIndRecordCopy(&r, kCust, 2); },
     kErrRecordMissing},
    {"loading a block that was never placed", [](CRecordFile& f, ObjRecord& r) { return f.LoadRecord(&r, -1, 10); },
     kErrRecordMissing},
    {"loading at a negative offset", [](CRecordFile& f, ObjRecord& r) { return f.LoadRecord(&r, -2, 10); },
     kErrBadRecordBlock},
    {"loading no bytes", [](CRecordFile& f, ObjRecord& r) { return f.LoadRecord(&r, 812, 0); }, kErrBadRecordBlock},
    {"loading past the end of the file", [](CRecordFile& f, ObjRecord& r) { return f.LoadRecord(&r, 1800, 100); },
     kErrBadRecordBlock},
};

TEST_F(RecordFileTest, Errors) {
  Add(kCust, 1, 22);
  for (const ErrorCase& c : errorCases) {
    ObjRecord r;
    EXPECT_EQ(c.call(file, r).Message(), c.message) << c.what;
    // The update case puts data into the record itself, so it is left out; every other failed call
    // must leave the data null. The case is picked by the word "update" in its text, so keep that
    // word when rewording it.
    if (c.message != kErrRecordMissing || std::string(c.what).find("update") == std::string::npos) {
      EXPECT_EQ(r.data, nullptr) << c.what;
    }
    ForgetRecord(&r);
  }
  Rec missing;
  // Unlike an update or removal, a plain read of a missing record is no error: it answers Ok with
  // null data and the id that was asked for.
  EXPECT_TRUE(file.GetRecordCopy(&missing, kCust, 99).Ok());
  EXPECT_EQ(missing.data, nullptr);
  EXPECT_EQ(missing.id, 99);
}

TEST_F(RecordFileTest, FindingByPositionAndCounting) {
  Add(kCust, 10, 20);
  Add(kNote, 11, 20);
  Add(kCust, 12, 20);
  std::int32_t count = 0, offset = 0, length = 0, id = 0;
  ASSERT_TRUE(file.CountRecords(kCust, &count).Ok());
  EXPECT_EQ(count, 2);
  // Positions count from 1 and within the type, so the second kCust record is id 12 although it
  // was added third.
  ASSERT_TRUE(file.FindIndRecord(kCust, 2, &offset, &length, &id).Ok());
  EXPECT_EQ(id, 12);
  EXPECT_EQ(length, 20);
  ASSERT_TRUE(file.FindIndRecord(kCust, 3, &offset, &length, &id).Ok());
  EXPECT_EQ(std::tuple(offset, length, id), std::tuple(-1, -1, 0));
  // Id 12 exists, but under kCust; the type is part of the key. Not found is Ok with -1 for both
  // numbers.
  ASSERT_TRUE(file.FindRecord(kNote, 12, &offset, &length).Ok());
  EXPECT_EQ(std::tuple(offset, length), std::tuple(-1, -1));
  bool has = false;
  ASSERT_TRUE(file.HasRecord(kNote, 11, &has).Ok());
  EXPECT_TRUE(has);
}

TEST_F(RecordFileTest, ACursorVisitsEveryRecordOfTheTypeOnce) {
  for (int i = 0; i < 200; ++i) Add(i % 3 ? kCust : kNote, i, 16 + i % 7);
  // The hold spans the whole walk, so the cursor goes through one state of the file from the first
  // call to the last.
  ASSERT_TRUE(file.HoldFile(CRecordFile::LockKind::shared).Ok());
  CRecordFile::Cursor cursor;
  std::vector<std::int32_t> seen;
  for (;;) {
    Rec r;
    bool found = false;
    ASSERT_TRUE(file.NextRecordCopy(&r, kCust, &cursor, &found).Ok());
    // The end of the walk is not an error: the status is Ok and only found turns false.
    if (!found) break;
    EXPECT_EQ(BytesOf(r), Payload(r.id, 1, 16 + r.id % 7));
    seen.push_back(r.id);
  }
  ASSERT_TRUE(file.ReleaseFile().Ok());
  // The order of the walk is not checked here. Duplicates survive the sort, so a record visited
  // twice fails the comparison just as a skipped one does.
  std::sort(seen.begin(), seen.end());
  std::vector<std::int32_t> expected;
  for (int i = 0; i < 200; ++i)
    if (i % 3) expected.push_back(i);
  EXPECT_EQ(seen, expected);
}

// A walk over many records in few reads hands each record as a single
// load would, in the entries' order, whatever order the blocks lie in.
TEST_F(RecordFileTest, LoadingManyRecordsMatchesLoadingEachAlone) {
  for (int i = 0; i < 300; ++i) Add(kCust, i, 16 + (i * 37) % 500);
  // Changed records move away from their neighbours; a large one left out
  // of the walk puts more than a read's join between two blocks.
  auto change = [&](std::int32_t id, std::size_t length, std::uint32_t version) {
    Rec r(kCust, id, Payload(id, version, length));
    ASSERT_TRUE(file.UpdateRecord(&r).Ok()) << id;
  };
  // No record is longer than 515 bytes so far, so the new 600 to 894 bytes never fit in the old
  // place.
  for (int i = 0; i < 300; i += 7) change(i, std::size_t(600 + i), 2);
  Add(kNote, 1, 200'000);
  // Record 14 belongs to both series and ends with version 3 and 40 bytes.
  for (int i = 3; i < 300; i += 11) change(i, 40, 3);
  ASSERT_TRUE(file.HoldFile(CRecordFile::LockKind::shared).Ok());
  // The index is loaded under the hold, so the entries copied from it below stay true until the
  // release.
  ASSERT_TRUE(file.LoadIndex().Ok());
  std::vector<RecordIndex> entries;
  file.Index()->entries.ForEach([&](const RecordIndex& e) {
    if (e.recordType == kCust) entries.push_back(e);
  });
  // The index keeps its entries in offset order. Reversed, the wanted order runs against the order
  // in the file, so a walk that handed records over as it meets them on disk would fail.
  std::reverse(entries.begin(), entries.end());
  std::vector<std::pair<std::int32_t, Bytes>> walked;
  ASSERT_TRUE(file.LoadRecords(entries, [&](ObjRecord* r) {
                    walked.emplace_back(r->id, BytesOf(*r));
                    return RecordStatus{};
                  }).Ok());
  ASSERT_EQ(walked.size(), entries.size());
  for (std::size_t n = 0; n < entries.size(); ++n) {
    EXPECT_EQ(walked[n].first, entries[n].recordID);
    EXPECT_EQ(walked[n].second, Read(kCust, entries[n].recordID)) << entries[n].recordID;
  }

  // An entry past the file's end fails where it stands, after the records
  // before it; a failure of the receiver stops the walk.
  std::vector<RecordIndex> damaged(entries.begin(), entries.begin() + 5);
  // The fourth of five entries now points about a billion bytes in, far past the end. The three
  // before it must still be handed over, and the fifth must not.
  damaged[3].offset = 1 << 30;
  std::size_t handed = 0;
  const RecordStatus st = file.LoadRecords(damaged, [&](ObjRecord*) {
    ++handed;
    return RecordStatus{};
  });
  EXPECT_EQ(st.Message(), kErrBadRecordBlock);
  EXPECT_EQ(handed, 3u);
  handed = 0;
  EXPECT_EQ(file.LoadRecords(entries, [&](ObjRecord*) {
                  // The receiver fails on its second record. Its own message must come back
                  // unchanged, and it differs from the bad-block error, so the two causes cannot
                  // be confused.
                  return ++handed == 2 ? RecordStatus::Message(kErrRecordMissing) : RecordStatus{};
                }).Message(),
            kErrRecordMissing);
  EXPECT_EQ(handed, 2u);
  ASSERT_TRUE(file.ReleaseFile().Ok());
}

struct VersionCase {
  std::uint32_t version;
  bool readable;
};
// The limits from both sides: 29 and 80 are the lowest and highest versions accepted, 28 and 81
// the nearest ones refused.
const VersionCase versionCases[] = {{28, false}, {29, true}, {34, true}, {80, true}, {81, false}};

TEST_F(RecordFileTest, VersionsReadAndWritten) {
  for (const VersionCase& c : versionCases) {
    const std::string p = PathOf(std::string("v").append(std::to_string(c.version)));
    WriteFile(p, BuildFile(c.version, 12, {}, 12));
    CRecordFile f;
    // Opening succeeds even for a version that cannot be read; the refusal comes with the first
    // call that needs the index.
    ASSERT_TRUE(f.OpenFile(p, true).Ok());
    Rec r(kCust, 1, Bytes(10, 3));
    const RecordStatus st = f.AddRecord(&r);
    EXPECT_EQ(st.Ok(), c.readable) << c.version;
    if (!c.readable) {
      EXPECT_EQ(st.Message(), kErrIndexDamaged);
      continue;
    }
    // The first change brings an older file up to version 80, whatever version it was read with.
    EXPECT_EQ(Decode(ReadFile(p)).version, 80u) << c.version;
  }
  std::int32_t v = 0;
  ASSERT_TRUE(file.SetFileVersion(34).Ok());
  ASSERT_TRUE(file.GetFileVersion(&v).Ok());
  EXPECT_EQ(v, 34);
}

struct IdCase {
  const char* what;
  std::uint8_t user;
  std::uint32_t ticks;
  std::vector<std::int32_t> existing;  // ids of 'Cust' records; 'Note' 0x03000006 always exists
  std::int32_t inList;                 // an id the list holds, or 0
  std::int32_t expected;
};
// The id is the user number in the top byte and the tick plus one in the lower 24 bits: user 3 at
// tick 5 gives 0x03000006. An id in use moves on by one, and the lower bits wrap without touching
// the top byte. For user 0, ids 0 and 1 are passed over.
const IdCase idCases[] = {
    {"user 0 at tick 0 skips id 1", 0, 0, {}, 0, 2},
    {"user 0 at the top of the tick range wraps to 0, raised to 2", 0, 0xFFFFFF, {}, 0, 2},
    {"user 0 skips an id in use", 0, 0, {2, 3}, 0, 4},
    {"the list's ids are taken too", 0, 0, {}, 2, 3},
    {"user 3 puts 3 in the top byte", 3, 5, {}, 0, 0x03000006},
    {"an id under another type does not count", 3, 5, {}, 0, 0x03000006},
    {"an id of the same type does", 3, 5, {0x03000006}, 0, 0x03000007},
    {"taken at the top wraps to the user's base", 3, 0xFFFFFE, {0x03FFFFFF}, 0, 0x03000000},
    {"user 255 keeps its top byte", 255, 9, {}, 0, std::int32_t(0xFF00000A)},
};

TEST_F(RecordFileTest, UniqueRecordIDs) {
  // Stays in the file for all cases, so that user 3 at tick 5 meets the same id under another
  // type.
  Add(kNote, 0x03000006, 16);
  // The ids depend on the tick count, so the clock is set by hand, and given back at the end for
  // the tests that follow.
  plat::UseManualClock(true);
  for (const IdCase& c : idCases) {
    for (std::int32_t id : c.existing) Add(kCust, id, 16);
    file.SetUserNumber(c.user);
    plat::SetTicks(c.ticks);
    std::int32_t id = 0;
    std::function<bool(std::int32_t)> list;
    if (c.inList) list = [&c](std::int32_t x) { return x == c.inList; };
    ASSERT_TRUE(file.GetUniqueRecordID(kCust, list, &id).Ok());
    EXPECT_EQ(id, c.expected) << c.what;
    // Removed again, so that each case starts with the kNote record alone.
    for (std::int32_t x : c.existing) ASSERT_TRUE(file.RemoveRecord(kCust, x).Ok());
  }
  plat::UseManualClock(false);
}

struct StampCase {
  Bytes data;
  std::uint32_t stamp;
};
// The stamp is the big-endian number in bytes 6 to 9, given only if the number in the first four
// bytes is at least 35. With 34 there, or with data too short to reach the stamp, the answer is
// 0xFFFFFFFF.
const StampCase stampCases[] = {
    {{0, 0, 0, 34, 0, 1, 0x12, 0x34, 0x56, 0x78, 0, 0}, 0xFFFFFFFF},
    {{0, 0, 0, 35, 0, 1, 0x12, 0x34, 0x56, 0x78, 0, 0}, 0x12345678},
    {{0, 0, 0, 80, 0, 1, 0xB5, 0, 0, 1, 0, 0, 0, 0}, 0xB5000001},
    {{0, 0, 0, 80, 0, 1, 0xB5}, 0xFFFFFFFF},
    {{0, 0}, 0xFFFFFFFF},
};

TEST_F(RecordFileTest, TimeStamps) {
  for (const StampCase& c : stampCases) {
    Rec r(kCust, 1, c.data);
    EXPECT_EQ(file.GetRecTimeStamp(&r), c.stamp);
  }
  EXPECT_EQ(file.GetRecTimeStamp(nullptr), 0xFFFFFFFFu);
}

TEST(RecordIndexTest, SynchronisedTypes) {
  const char* never[] = {"cHst", "delR", "mPrf", "LIDs", "pVur", "synk", "cSum", "toDH", "pHed"};
  for (const char* t : never) EXPECT_FALSE(IsSynchRecord(plat::FourCCFrom(t))) << t;
  // The last one differs from cHst above only in the case of its final letter, so the comparison
  // must be exact.
  const char* always[] = {"Cust", "PLst", "Todo", "CTLG", "cHsT"};
  for (const char* t : always) EXPECT_TRUE(IsSynchRecord(plat::FourCCFrom(t))) << t;
}

TEST(RecordIndexTest, ByteOrderConversionIsItsOwnInverse) {
  RecordIndex e{.recordID = 0x01020304, .recordType = plat::FourCC("Cust"), .offset = 812, .length = -1};
  unsigned char bytes[16];
  StoreIndexEntry(bytes, e);
  RecordIndex raw;
  // The copy puts the file's bytes into the struct unconverted, so PCNum has to turn them into the
  // entry that was stored. The id's four bytes all differ, so a wrong swap cannot go unseen.
  std::memcpy(&raw, bytes, sizeof raw);
  PCNum(&raw, 1);
  EXPECT_EQ(raw, e);
  EXPECT_EQ(LoadIndexEntry(bytes), e);
}

// Has no file open at the start, because the test first builds the outer file by itself.
class InsideAnotherFile : public ScratchDir {};

// The range's last bytes hold a whole journal while a commit is under way.
CRecordFile* gInner = nullptr;
bool gJournalAtRangeEnd = true;
int gJournalsSeen = 0;
// The hook is handed only the descriptor and the step, so the open file and the findings pass
// through the globals above.
void JournalWithinRange(int fd, CRecordFile::CommitStep step) {
  if (step != CRecordFile::CommitStep::journalWritten) return;
  std::int32_t length = 0;
  std::optional<recfile::IndexJournal> journal;
  ++gJournalsSeen;
  // ReadJournal is given places in the outer file, hence the 300 added to each. The length must be
  // known before it is used, and a read that succeeds without finding a journal counts as a
  // failure too.
  if (gInner->GetFileLen(&length).Failed() || length > 20000 ||
      recfile::ReadJournal(fd, 300 + length, 300 + 12, 300, &journal).Failed() || !journal)
    gJournalAtRangeEnd = false;
}

TEST_F(InsideAnotherFile, ARecordFileKeepsItsJournalAndLengthWithinItsRange) {
  constexpr std::int32_t kBase = 300, kRange = 20000;
  const std::string path = PathOf("outer");
  // The outer file is 300 bytes of 0xAB, the range of 20000 with a bare header at its start, and
  // 300 bytes of 0xCD, so a write that strays to either side changes a known byte.
  Bytes outer(std::size_t(kBase), 0xAB);
  const Bytes header{0, 0, 0, 80, 0, 0, 0, 12, 0, 0, 0, 0};
  outer.insert(outer.end(), header.begin(), header.end());
  outer.resize(std::size_t(kBase + kRange), 0);
  outer.resize(outer.size() + 300, 0xCD);
  WriteFile(path, outer);

  CRecordFile::SetCommitHook(JournalWithinRange);
  {
    CRecordFile file;
    ASSERT_TRUE(file.OpenFile(path, true).Ok());
    // Must come before the first record call: from here on the record file's byte 0 is byte 300 of
    // the outer file.
    file.SetBaseOffset(kBase, kRange);
    gInner = &file;
    for (int i = 1; i <= 12; ++i) {
      Rec r(kCust, i, Payload(i, 1, 100 + 10 * i));
      ASSERT_TRUE(file.AddRecord(&r).Ok());
    }
    // Removing half the records compacts the range, which shrinks it.
    for (int i = 1; i <= 12; i += 2) ASSERT_TRUE(file.RemoveRecord(kCust, i).Ok());
    std::int32_t length = 0;
    ASSERT_TRUE(file.GetFileLen(&length).Ok());
    EXPECT_LT(length, kRange);
  }
  // The hook is set for the class, not for one object, and gInner now points to a destroyed file,
  // so it must be off before another file is used.
  CRecordFile::SetCommitHook(nullptr);
  // Without this count, a hook that never ran would leave the flag true and the test would pass
  // for nothing.
  EXPECT_GT(gJournalsSeen, 12);
  EXPECT_TRUE(gJournalAtRangeEnd);
  const Bytes after = ReadFile(path);
  // Shrinking lowers only the length the record file reports; the outer file keeps its 20600
  // bytes. The comparisons below rely on equal sizes.
  ASSERT_EQ(after.size(), outer.size()) << "the outer file changed its length";
  EXPECT_TRUE(std::equal(outer.begin(), outer.begin() + kBase, after.begin())) << "bytes in front overwritten";
  EXPECT_TRUE(std::equal(outer.end() - 300, outer.end(), after.end() - 300)) << "bytes behind overwritten";

  CRecordFile again;
  ASSERT_TRUE(again.OpenFile(path, false).Ok());
  again.SetBaseOffset(kBase, kRange);  // what it shrank to does not matter to a reader
  for (int i = 2; i <= 12; i += 2) {
    Rec r;
    ASSERT_TRUE(again.GetRecordCopy(&r, kCust, i).Ok());
    EXPECT_EQ(BytesOf(r), Payload(i, 1, std::size_t(100 + 10 * i))) << i;
  }
}

}  // namespace c_record_file_test
