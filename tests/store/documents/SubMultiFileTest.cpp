// Sub-files of a group file: the sub-file's range inside the master, the two
// levels kept apart, its stamp, growing past the bytes behind its record, and
// a missing sub-file record.

#include "store/documents/CSubMultiFile.h"

#include "tests/store/documents/MultiUserDocFixture.h"

#include "store/documents/HappeningHistory.h"

using namespace mutest;

namespace {

// Record IDs of the two sub-files that SetUp adds to the group file.
constexpr long kSubA = 5;
constexpr long kSubB = 6;

// A document on one sub-file of the group file. Its records live in the list named, which it
// registers with the base class under kTagNamed.
class SubCardDoc : public CSubMultiFile {
 public:
  explicit SubCardDoc(long subID) : CSubMultiFile(false, 0, kCardFileType, subID) {
    SetBuildsWindow(false);
    SetHidden(true);
    named.SetMasterProc(MakeObject);
    // The constructor body runs after the members are built, so the list whose address goes to the
    // base class already exists.
    RegisterObjsList(&named, kTagNamed, true);
  }
  bool BorrowFileRef() override { return false; }
  // After this the record is only in the list in memory; the tests pass the returned pointer to
  // AddSaveObject to get it into the file.
  NamedRecord* AddNamed(const char* id, long number) {
    auto* r = new NamedRecord(id, id, number);
    named.Append(r);
    return r;
  }
  using CMultiUserDoc::records;
  CObjectList named{true, true, false, false};
};

// Where a record lies in the group file. For a sub-file the length counts its header too, so the
// sub-file itself starts kSubFileHeaderBytes after offset.
struct RecordPlace {
  long offset = -1;
  long length = -1;
};

// The helpers that look at records open the group file through a CRecordFile of their own, apart
// from the document under test, so a check sees what was written and not what the document holds
// in memory.
class SubFileTest : public MultiDocTest {
 protected:
  // A group file with two named records of its own and two sub-files, the
  // second right behind the first.
  void SetUp() override {
    MultiDocTest::SetUp();
    // Above 2147483647, the largest signed 32-bit number, so a stamp treated as signed would come
    // out wrong.
    SetNow(3'000'000'000UL);
    auto master = NewFile("group", {"a", "b"});
    master->OpenSharedFile(plat::fsRdWrPerm);
    CSubFileRec first, second;
    master->Add1Object(&first, kSubA, false);
    master->Add1Object(&second, kSubB, false);
    master->CloseSharedFile();
  }
  // Ties a document to the group file without noticing whether the sub-file exists: OpenSub(99)
  // succeeds, and the failure comes from the calls made on the document afterwards.
  std::unique_ptr<SubCardDoc> OpenSub(long id) {
    auto doc = std::make_unique<SubCardDoc>(id);
    plat::FSSpec spec = Spec("group");
    doc->MakeQuietFile(&spec, false);
    return doc;
  }
  // The answer holds only until the record next moves, so a test must ask again after a sub-file
  // has grown.
  RecordPlace Place(OSType type, long id) {
    CRecordFile file;
    FailRecordStatus(file.OpenFile((folder / "group").string(), false));
    plat::SInt32 offset = -1, length = -1;
    FailRecordStatus(file.FindRecord(type, plat::SInt32(id), &offset, &length));
    return {offset, length};
  }
  // Copies the bytes out of the handle before ForgetRecord lets it go, so the vector stays valid
  // and two states can be compared byte for byte. A null handle gives an empty vector.
  std::vector<unsigned char> RecordBytes(OSType type, long id) {
    CRecordFile file;
    FailRecordStatus(file.OpenFile((folder / "group").string(), false));
    ObjRecord record;
    FailRecordStatus(file.GetRecordCopy(&record, type, plat::SInt32(id)));
    std::vector<unsigned char> out;
    if (record.data) out.assign(*record.data, *record.data + plat::GetHandleSize(record.data));
    ForgetRecord(&record);
    return out;
  }
  // The stamp is four bytes from offset 6, high byte first, so the record needs at least 10 bytes.
  // For 3000000500, or 0xB2D05FF4, rec[6] is 0xB2 and rec[9] is 0xF4. The casts come before the
  // shifts, because a byte promoted to int could be shifted into the sign bit.
  static unsigned long Stamp(const std::vector<unsigned char>& rec) {
    return (unsigned long)rec[6] << 24 | (unsigned long)rec[7] << 16 | (unsigned long)rec[8] << 8 | rec[9];
  }
  // The numbers of the named records in a sub-file, read as another program
  // would: a record file at the sub-file's place.
  std::map<std::string, long> SubNamed(long id) {
    const RecordPlace at = Place(kSubFileRecordType, id);
    CRecordFile file;
    FailRecordStatus(file.OpenFile((folder / "group").string(), false));
    // Makes the file begin at the sub-file's first byte, behind the header, and end with the
    // sub-file. Without this the count below would be that of the master's named records.
    file.SetBaseOffset(plat::SInt32(at.offset + kSubFileHeaderBytes), plat::SInt32(at.length - kSubFileHeaderBytes));
    std::map<std::string, long> out;
    plat::SInt32 count = 0;
    FailRecordStatus(file.CountRecords(kTypeNamed, &count));
    // Record numbers start at 1, so the count itself is the last one.
    for (plat::SInt32 n = 1; n <= count; ++n) {
      ObjRecord record;
      FailRecordStatus(file.GetIndRecordCopy(&record, kTypeNamed, n));
      CDBStream s(*record.data, long(plat::GetHandleSize(record.data)));
      NamedRecord r;
      r.LoadDB(&s);
      // Two records with the same string ID would share one entry, the later one winning, so the
      // map does not show duplicates.
      out[static_cast<const char*>(r.GetStringID())] = r.number;
      // The stream was made on the handle's bytes, so the record is let go only after LoadDB has
      // read them.
      ForgetRecord(&record);
    }
    return out;
  }
};

// Each level has its own base offset, records, slack and history counter, and a switch must bring
// back those of the level it goes to.
TEST_F(SubFileTest, TheSubFileIsARangeOfTheMasterAndTheLevelsKeepTheirOwnState) {
  const RecordPlace rec = Place(kSubFileRecordType, kSubA);
  // The 800 bytes of the sub-file and 14 of header.
  ASSERT_EQ(rec.length, 814);
  auto doc = OpenSub(kSubA);
  doc->OpenSharedFile(plat::fsRdPerm);
  // The first figure of each call is what GetFileSlack later reports at that level: 2000 for the
  // master, 300 for the sub-file.
  doc->SetMasterCacheSizes(2000, 10, 500);
  doc->SetSubCacheSizes(300, 5, 100);
  doc->LoadIndex();
  struct Case {
    const char* what;
    long value;
    long expected;
  };
  // The values are read while the array is built, so it must come before the switch to the master.
  const Case sub[] = {
      {"sub-file length", doc->GetFileLen(), 800},
      {"base offset", doc->GetBaseOffset(), rec.offset + kSubFileHeaderBytes},
      {"entry's position is found", doc->GetSubFilesRecordOffset() >= 0, 1},
      {"sub-file's named records", doc->CountRecords(kTypeNamed), 0},
      {"sub slack", doc->GetFileSlack(), 300},
  };
  for (const Case& c : sub) EXPECT_EQ(c.value, c.expected) << c.what;
  EXPECT_FALSE(doc->AtMasterLevel());
  // The master gets 9 further down; with two different numbers, a counter shared by both levels
  // would be noticed.
  doc->SetLastHistoryCounter(77);

  doc->SwitchToMasterFile();
  const Case master[] = {
      {"base offset", doc->GetBaseOffset(), 0},
      {"master's named records", doc->CountRecords(kTypeNamed), 2},
      {"master's sub-files", doc->CountRecords(kSubFileRecordType), 2},
      {"master slack", doc->GetFileSlack(), 2000},
      {"master history counter", long(doc->GetLastHistoryCounter()), 0},
  };
  for (const Case& c : master) EXPECT_EQ(c.value, c.expected) << c.what;
  doc->SetLastHistoryCounter(9);

  doc->SwitchToSubFile();
  EXPECT_EQ(doc->GetBaseOffset(), rec.offset + kSubFileHeaderBytes);
  EXPECT_EQ(doc->GetLastHistoryCounter(), 77u);
  EXPECT_EQ(doc->CountRecords(kTypeNamed), 0);
  doc->SwitchToMasterFile();
  EXPECT_EQ(doc->GetLastHistoryCounter(), 9u);
  doc->SwitchToSubFile();
  doc->CloseSharedFile();
}

TEST_F(SubFileTest, WritingTheSubFileStampsItsRecordAndLeavesTheMastersOtherRecordsAlone) {
  // Taken before the save, to be compared afterwards with the same records in the file.
  const auto before = RecordBytes(kTypeNamed, Read("group", "a").id);
  const auto otherSub = RecordBytes(kSubFileRecordType, kSubB);
  // Moves the clock on from the time used in SetUp, so that the new stamp differs from one made
  // when the sub-file was added.
  SetNow(3'000'000'500UL);
  auto doc = OpenSub(kSubA);
  ASSERT_EQ(doc->AddSaveObject(doc->AddNamed("x", 41)), kSaveOK);
  EXPECT_EQ(SubNamed(kSubA), (std::map<std::string, long>{{"x", 41}}));
  const auto sub = RecordBytes(kSubFileRecordType, kSubA);
  EXPECT_EQ(Stamp(sub), 3'000'000'500UL);
  EXPECT_EQ(RecordBytes(kTypeNamed, Read("group", "a").id), before);
  EXPECT_EQ(RecordBytes(kSubFileRecordType, kSubB), otherSub);
  EXPECT_TRUE(SubNamed(kSubB).empty());
  EXPECT_EQ(doc->GetFileModDate(), 3'000'000'500UL);
}

// With its neighbour right behind it, the first sub-file cannot lengthen in place. Its record has
// to move with its contents, and the open document has to follow.
TEST_F(SubFileTest, GrowingPastTheBytesBehindTheRecordMovesItAndTheBaseOffset) {
  auto doc = OpenSub(kSubA);
  // Gives the sub-file a record, so that the move has contents to carry along.
  ASSERT_EQ(doc->AddSaveObject(doc->AddNamed("first", 1)), kSaveOK);
  const RecordPlace before = Place(kSubFileRecordType, kSubA);
  doc->OpenSharedFile(plat::fsRdWrPerm);
  doc->LoadIndex();
  EXPECT_EQ(doc->GetBaseOffset(), before.offset + kSubFileHeaderBytes);
  doc->SetFileLen(5000);
  // Measured on the open document; after closing it is compared with how far the record moved in
  // the file.
  const long moved = doc->GetBaseOffset() - (before.offset + kSubFileHeaderBytes);
  EXPECT_EQ(doc->GetFileLen(), 5000);
  doc->CloseSharedFile();
  const RecordPlace after = Place(kSubFileRecordType, kSubA);
  EXPECT_EQ(after.length, 5014);
  EXPECT_NE(moved, 0);
  EXPECT_EQ(after.offset - before.offset, moved);
  EXPECT_EQ(SubNamed(kSubA), (std::map<std::string, long>{{"first", 1}}));

  EXPECT_EQ(Read("group", "a").number, 1);
  EXPECT_EQ(Read("group", "b").number, 2);
  EXPECT_TRUE(SubNamed(kSubB).empty());

  // Saves that need more room than the sub-file has grow it on their own;
  // the master's records and the other sub-file stay whole.
  auto other = OpenSub(kSubB);
  std::map<std::string, long> expected;
  // Each record is saved on its own under a new ID. Together they need more than the first 800
  // bytes, which the length check after the loop confirms.
  for (int n = 0; n < 60; ++n) {
    const std::string id = "record-" + std::to_string(n);
    ASSERT_EQ(other->AddSaveObject(other->AddNamed(id.c_str(), n)), kSaveOK) << n;
    expected[id] = n;
  }
  EXPECT_GT(Place(kSubFileRecordType, kSubB).length, 814);
  EXPECT_EQ(SubNamed(kSubB), expected);
  EXPECT_EQ(SubNamed(kSubA), (std::map<std::string, long>{{"first", 1}}));
  EXPECT_EQ(Read("group", "a").number, 1);
  EXPECT_EQ(Read("group", "b").number, 2);
}

TEST_F(SubFileTest, AMissingSubFileRecordFailsWith37BackAtTheSubFileLevel) {
  auto doc = OpenSub(99);
  // No sub-file has the ID 99. A failed open must leave neither the file held nor the document at
  // the master level.
  EXPECT_EQ(FailureOf([&] { doc->OpenSharedFile(plat::fsRdPerm); }), kErrRecordMissing);
  EXPECT_FALSE(doc->AtMasterLevel());
  EXPECT_FALSE(doc->FileHeld()) << "a failed open lets the file go";
  EXPECT_EQ(FailureOf([&] { doc->LoadIndex(); }), kErrRecordMissing);
  EXPECT_EQ(FailureOf([&] { doc->GetSubFilesRecordOffset(); }), kErrRecordMissing);
  // A document left at the master level could put its next save among the group file's own
  // records, which the last two checks look for.
  EXPECT_FALSE(doc->AtMasterLevel());
  EXPECT_EQ(FailureOf([&] { doc->AddSaveObject(doc->AddNamed("lost", 1)); }), kErrRecordMissing);
  EXPECT_EQ(Read("group", "lost").found, false) << "nothing lands in the master";
}

TEST_F(SubFileTest, ASaveIsAnnouncedInTheMastersHistoryUnlessContactsAreBeingImported) {
  struct Case {
    bool importing;
    bool announced;
  };
  // Both cases work on the same group file, so the importing case starts from the history that the
  // first one wrote and must leave it unchanged to the byte.
  const Case cases[] = {{false, true}, {true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.importing);
    auto doc = OpenSub(kSubA);
    const auto before = RecordBytes(history::kHistoryType, history::kHistoryID);
    gImportingContacts = c.importing;
    const bool saved = doc->DoSave();
    // Set back before the checks, because an ASSERT that ends the test early would leave the
    // global on for later tests.
    gImportingContacts = false;
    EXPECT_TRUE(saved);
    EXPECT_FALSE(doc->AtMasterLevel());
    EXPECT_EQ(doc->GetSubFileID(), kSubA);
    const auto after = RecordBytes(history::kHistoryType, history::kHistoryID);
    if (!c.announced) {
      EXPECT_EQ(after, before);
      continue;
    }
    ASSERT_FALSE(after.empty());
    history::Happening newest;
    // Reads the entry at offset 0, which must be the one just written. It names the sub-file by
    // its class tag and number, without a string ID.
    history::ReadHappening(after.data(), 0, long(after.size()), true, &newest);
    EXPECT_EQ(newest.classTag, kTagCSubFileRec);
    EXPECT_EQ(newest.id, kSubA);
    EXPECT_FALSE(newest.hasStringID);
    EXPECT_EQ(newest.stringID, "");
    EXPECT_EQ(newest.action, history::kActionChanged);
  }
}

TEST_F(SubFileTest, CompactingASubFileKeepsItsRecordsAndTheMastersWhole) {
  const auto emptyBefore = RecordBytes(kSubFileRecordType, kSubB);
  auto empty = OpenSub(kSubB);
  empty->OpenSharedFile(plat::fsRdWrPerm);
  // FailureOf gives 0 when nothing fails. This sub-file has no records to pack, and its record in
  // the master must keep its size.
  EXPECT_EQ(FailureOf([&] { empty->CompactFile(); }), 0);
  empty->CloseSharedFile();
  EXPECT_EQ(SubNamed(kSubB).size(), 0u);
  EXPECT_EQ(RecordBytes(kSubFileRecordType, kSubB).size(), emptyBefore.size());

  auto doc = OpenSub(kSubA);
  for (const char* id : {"p", "q", "r"}) ASSERT_EQ(doc->AddSaveObject(doc->AddNamed(id, 7)), kSaveOK);
  NamedRecord* q = static_cast<NamedRecord*>(doc->named.FindObjectByID("q"));
  // Takes out the middle one of three records, so that compaction meets a sub-file with a deletion
  // in it and must keep the records on both sides.
  ASSERT_TRUE(doc->DeleteObject(q, true));
  doc->OpenSharedFile(plat::fsRdWrPerm);
  EXPECT_EQ(FailureOf([&] { doc->CompactFile(); }), 0);
  doc->CloseSharedFile();
  EXPECT_EQ(SubNamed(kSubA), (std::map<std::string, long>{{"p", 7}, {"r", 7}}));
  EXPECT_EQ(Read("group", "a").number, 1);
  EXPECT_EQ(Read("group", "b").number, 2);
}

}  // namespace
