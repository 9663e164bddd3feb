// Sub-files of a group file: the sub-file's range inside the master, the two
// levels kept apart, its stamp, growing past the bytes behind its record, and
// a missing sub-file record.

#include "documents/shared/CSubMultiFile.h"

#include "tests/documents/MultiUserDocFixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>

#include "framework/windows/CWindow.h"
#include "documents/links/CFileHotLink.h"
#include "documents/links/FileLabels.h"
#include "documents/links/LinkIds.h"
#include "ui/drag/CDragIcon.h"
#include "documents/shared/HappeningHistory.h"

namespace sub_multi_file_test {

using namespace mutest;

// Record ids of the two sub-files that SetUp puts into "group". Ids belong to one group file: the
// Save As test gives a second file a sub-file numbered 5 of its own, and neither may disturb the
// other.
constexpr long kSubA = 5;
constexpr long kSubB = 6;

// A writer that kills itself at one step of its commits.
int gKillAtStep = 0;
// Counts the commit steps since it was last set to 0. The first step is number 1, so gKillAtStep
// == 0 matches none and the hook then just counts.
int gStepsSeen = 0;
// SIGKILL cannot be caught, so no destructor or handler gets to tidy the file: what is on disk at
// that step is what the next reader finds.
void KillAtStep(int, CRecordFile::CommitStep) {
  if (++gStepsSeen == gKillAtStep) raise(SIGKILL);
}

// A quiet, windowless document on one sub-file whose single list, named, holds its records. The
// two fail flags make a save throw at a chosen point, one before the extras are saved and one when
// the save is announced. mayBorrow decides whether the base class may look for a record file to
// share.
class SubCardDoc : public CSubMultiFile {
 public:
  explicit SubCardDoc(long subID) : CSubMultiFile(false, 0, kCardFileType, subID) {
    SetBuildsWindow(false);
    SetHidden(true);
    named.SetMasterProc(MakeObject);
    RegisterObjsList(&named, kTagNamed, true);
  }
  // Refusing by default keeps each test document on a record file of its own. Sharing is what the
  // test of the group window and the customer's window is about, so that one turns mayBorrow on.
  bool BorrowFileRef() override { return mayBorrow ? CSubMultiFile::BorrowFileRef() : false; }
  // Puts the record in the list in memory and writes nothing. A test passes the returned pointer
  // to AddSaveObject or Add1Object, or marks it changed and saves the document, to get it into the
  // file.
  NamedRecord* AddNamed(const char* id, long number) {
    auto* r = new NamedRecord(id, id, number);
    named.Append(r);
    return r;
  }
  bool mayBorrow = false;  // as one program's documents on one file do
  // A save that fails after the sub-file's record was made.
  bool SaveExtras() override {
    // Thrown before the base class does its part. In a Save As the new sub-file's record is in the
    // target file by then, so the failure has to take it back.
    if (failSave) FailOSErr(plat::ioErr);
    return CSubMultiFile::SaveExtras();
  }
  NamedRecord* Named(const char* id) { return static_cast<NamedRecord*>(named.FindObjectByID(id)); }
  using CMultiUserDoc::records;
  CObjectList named{true, true, false, false};
  bool failSave = false;
  // The sub-file's announcement to other programs fails: the document's
  // own save inside has then finished.
  void AddHappening(unsigned short classTag, long id, bool hasStringID, const char* stringID,
                    short action) override {
    if (failAnnouncement) FailOSErr(plat::fnfErr);
    CSubMultiFile::AddHappening(classTag, id, hasStringID, stringID, action);
  }
  bool failAnnouncement = false;
};

using Names = std::map<std::string, long>;

// Where a record lies in the whole file, counted from the file's start. The -1 values mark a place
// that was not found, as 0 would be a possible offset.
struct RecordPlace {
  long offset = -1;
  long length = -1;
};

class SubFileTest : public MultiDocTest {
 protected:
  // A group file with two named records of its own and two sub-files, the
  // second right behind the first.
  void SetUp() override {
    MultiDocTest::SetUp();
    // 3,000,000,000 is above 2,147,483,647, so a stamp that passed through a signed 32-bit number
    // would come back wrong and the stamp test would notice.
    SetNow(3'000'000'000UL);
    auto master = NewFile("group", {"a", "b"});
    master->OpenSharedFile(plat::fsRdWrPerm);
    CSubFileRec first, second;
    master->Add1Object(&first, kSubA, false);
    master->Add1Object(&second, kSubB, false);
    master->CloseSharedFile();
  }
  // Ties a document to a file and a sub-file id without looking for the sub-file. An id that does
  // not exist, such as 99, therefore gets through here and first fails in OpenSharedFile or a
  // later call that needs the record.
  std::unique_ptr<SubCardDoc> OpenSub(long id, const std::string& name = "group") {
    auto doc = std::make_unique<SubCardDoc>(id);
    plat::FSSpec spec = Spec(name);
    doc->MakeQuietFile(&spec, false);
    return doc;
  }
  // Reads through a record file of its own and not through the document under test, so the answer
  // is what the file on disk says even while a document still holds older offsets in memory.
  RecordPlace Place(OSType type, long id, const std::string& name = "group") {
    CRecordFile file;
    FailRecordStatus(file.OpenFile((folder / name).string(), false));
    plat::SInt32 offset = -1, length = -1;
    FailRecordStatus(file.FindRecord(type, plat::SInt32(id), &offset, &length));
    return {offset, length};
  }
  // Copies the whole record, for a sub-file its header included, so comparing two results shows
  // any changed byte. The record's data is a handle, hence the double dereference, and it is
  // released before returning. A record without data gives an empty vector.
  std::vector<unsigned char> RecordBytes(OSType type, long id, const std::string& name = "group") {
    CRecordFile file;
    FailRecordStatus(file.OpenFile((folder / name).string(), false));
    ObjRecord record;
    FailRecordStatus(file.GetRecordCopy(&record, type, plat::SInt32(id)));
    std::vector<unsigned char> out;
    if (record.data) out.assign(*record.data, *record.data + plat::GetHandleSize(record.data));
    ForgetRecord(&record);
    return out;
  }
  // How a sub-file's image is laid out: its length, its index, and where
  // its blocks end, with the free bytes between them.
  struct Layout {
    long length = 0;
    long indexLength = 0;
    long count = 0;
    long blocksEnd = 0;
    long gaps = 0;
  };
  // Looks at a sub-file as a record file that starts behind the sub-file's header. With a record
  // of 814 bytes and a header of 14, the range is the 800 bytes from offset + 14. The file is held
  // for reading while the index is loaded.
  Layout SubLayout(long id, const std::string& name = "group") {
    const RecordPlace at = Place(kSubFileRecordType, id, name);
    CRecordFile file;
    FailRecordStatus(file.OpenFile((folder / name).string(), false));
    file.SetBaseOffset(plat::SInt32(at.offset + kSubFileHeaderBytes), plat::SInt32(at.length - kSubFileHeaderBytes));
    FailRecordStatus(file.HoldFile(CRecordFile::LockKind::shared));
    FailRecordStatus(file.LoadIndex());
    Layout out;
    out.length = at.length - kSubFileHeaderBytes;
    out.indexLength = long(file.Index()->indexLength);
    out.count = long(file.Index()->entries.size());
    out.blocksEnd = out.indexLength;
    // Walks the blocks from the end of the index. With an index of 860 bytes and blocks at 860 to
    // 900 and 910 to 950, the second starts 10 past the last end, so gaps is 10 and blocksEnd 950.
    // The sum is right only while the entries come in the order of their offsets; the max keeps an
    // overlapping block from pulling the end back.
    for (const RecordIndex& e : file.Index()->entries) {
      if (e.offset > out.blocksEnd) out.gaps += e.offset - out.blocksEnd;
      out.blocksEnd = std::max(out.blocksEnd, long(e.End()));
    }
    (void)file.ReleaseFile();
    return out;
  }
  // The newest happening of a file's change history.
  history::Happening Newest(const std::string& name) {
    const auto bytes = RecordBytes(history::kHistoryType, history::kHistoryID, name);
    history::Happening newest;
    // A file without a history leaves newest as its default, so a test that expects an
    // announcement fails on the values and not on reading an empty buffer.
    if (!bytes.empty()) history::ReadHappening(bytes.data(), 0, long(bytes.size()), true, &newest);
    return newest;
  }
  // The stamp is four bytes at 6 to 9 of the sub-file's record, highest byte first: 3,000,000,500
  // is stored as B2 D0 5F F4. The cast before the shift by 24 matters, as a byte of 0x80 or more
  // would otherwise reach the sign bit of an int.
  static unsigned long Stamp(const std::vector<unsigned char>& rec) {
    return (unsigned long)rec[6] << 24 | (unsigned long)rec[7] << 16 | (unsigned long)rec[8] << 8 | rec[9];
  }
  // The numbers of the named records in a sub-file, read as another program
  // would: a record file at the sub-file's place.
  std::map<std::string, long> SubNamed(long id, const std::string& name = "group") {
    const RecordPlace at = Place(kSubFileRecordType, id, name);
    CRecordFile file;
    FailRecordStatus(file.OpenFile((folder / name).string(), false));
    file.SetBaseOffset(plat::SInt32(at.offset + kSubFileHeaderBytes), plat::SInt32(at.length - kSubFileHeaderBytes));
    std::map<std::string, long> out;
    plat::SInt32 count = 0;
    FailRecordStatus(file.CountRecords(kTypeNamed, &count));
    for (plat::SInt32 n = 1; n <= count; ++n) {
      ObjRecord record;
      FailRecordStatus(file.GetIndRecordCopy(&record, kTypeNamed, n));
      // The stream reads straight from the record's handle, so the record may be let go only after
      // LoadDB has taken what it needs.
      CDBStream s(*record.data, long(plat::GetHandleSize(record.data)));
      NamedRecord r;
      r.LoadDB(&s);
      out[static_cast<const char*>(r.GetStringID())] = r.number;
      ForgetRecord(&record);
    }
    return out;
  }
};

// Gives the two levels different values for the same settings, slack 300 against 2000 and history
// counter 77 against 9, then switches back and forth. A value kept in common would show up as the
// other level's number.
TEST_F(SubFileTest, TheSubFileIsARangeOfTheMasterAndTheLevelsKeepTheirOwnState) {
  const RecordPlace rec = Place(kSubFileRecordType, kSubA);
  // An empty sub-file is 800 bytes of image behind a 14-byte header.
  ASSERT_EQ(rec.length, 814);
  auto doc = OpenSub(kSubA);
  doc->OpenSharedFile(plat::fsRdPerm);
  doc->SetMasterCacheSizes(2000, 10, 500);
  doc->SetSubCacheSizes(300, 5, 100);
  doc->LoadIndex();
  struct Case {
    const char* what;
    long value;
    long expected;
  };
  // The values are read while the table is built, so this table has to be built at the sub-file
  // level, and the one for the master after SwitchToMasterFile.
  const Case sub[] = {
      {"sub-file length", doc->GetFileLen(), 800},
      {"base offset", doc->GetBaseOffset(), rec.offset + kSubFileHeaderBytes},
      {"entry's position is found", doc->GetSubFilesRecordOffset() >= 0, 1},
      {"sub-file's named records", doc->CountRecords(kTypeNamed), 0},
      {"sub slack", doc->GetFileSlack(), 300},
  };
  for (const Case& c : sub) EXPECT_EQ(c.value, c.expected) << c.what;
  EXPECT_FALSE(doc->AtMasterLevel());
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

// A customer's window inside a group file used to borrow the group file
// window's record file and move its range: their reads and writes landed
// in each other's records.
TEST_F(SubFileTest, AGroupFilesWindowAndACustomersInsideItSaveInTurn) {
  auto group = Open("group", false);  // may lend its path
  auto customer = std::make_unique<SubCardDoc>(kSubA);
  customer->mayBorrow = true;
  plat::FSSpec spec = Spec("group");
  customer->OpenFSFile(&spec);
  struct Step {
    bool inCustomer;
    const char* id;
    long number;
  };
  const Step steps[] = {{false, "a", 11}, {true, "c1", 1}, {false, "b", 22}, {true, "c1", 2}, {false, "a", 12}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.id);
    if (s.inCustomer) {
      NamedRecord* r = customer->Named(s.id);
      // The record is made in the customer's first turn and found again in the second, so the
      // second save rewrites a record that is already in the file.
      if (!r) r = customer->AddNamed(s.id, s.number);
      r->number = s.number;
      // Both marks are set: one on the record that differs, one on the document that has something
      // to save.
      r->SetResState(kResStateChanged, true);
      customer->SetChanged(true);
      ASSERT_TRUE(customer->DoSave());
    } else {
      Edit(*group, s.id, s.number);
      ASSERT_TRUE(group->DoSave());
    }
  }
  EXPECT_EQ(Read("group", "a").number, 12);
  EXPECT_EQ(Read("group", "b").number, 22);
  EXPECT_FALSE(Read("group", "c1").found) << "the customer's record stays in its sub-file";
  // The customer's document goes first, so the reopened one has to get c1 from the file.
  customer.reset();
  auto again = OpenSub(kSubA);
  again->OpenFSFile(&spec);
  ASSERT_NE(again->Named("c1"), nullptr);
  EXPECT_EQ(again->Named("c1")->number, 2);
  EXPECT_EQ(again->Named("a"), nullptr);
}

// The clock moves on 500 between the group's making and this save, so a stamp left from before can
// be told from a new one. The master's record a and the second sub-file are compared byte for
// byte, since a write at a wrong base offset would land in one of them.
TEST_F(SubFileTest, WritingTheSubFileStampsItsRecordAndLeavesTheMastersOtherRecordsAlone) {
  const auto before = RecordBytes(kTypeNamed, Read("group", "a").id);
  const auto otherSub = RecordBytes(kSubFileRecordType, kSubB);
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

TEST_F(SubFileTest, GrowingPastTheBytesBehindTheRecordMovesItAndTheBaseOffset) {
  auto doc = OpenSub(kSubA);
  ASSERT_EQ(doc->AddSaveObject(doc->AddNamed("first", 1)), kSaveOK);
  const RecordPlace before = Place(kSubFileRecordType, kSubA);
  doc->OpenSharedFile(plat::fsRdWrPerm);
  doc->LoadIndex();
  EXPECT_EQ(doc->GetBaseOffset(), before.offset + kSubFileHeaderBytes);
  // The second sub-file lies right behind the first, so 5000 bytes cannot fit in place and the
  // master has to move the whole record. The open document must shift its base offset by the same
  // distance, or its next write would go to the old place.
  doc->SetFileLen(5000);
  const long moved = doc->GetBaseOffset() - (before.offset + kSubFileHeaderBytes);
  EXPECT_EQ(doc->GetFileLen(), 5000);
  doc->CloseSharedFile();
  const RecordPlace after = Place(kSubFileRecordType, kSubA);
  // 5000 bytes of image and the 14-byte header.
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
  // Each save goes through on its own, without a SetFileLen beforehand. After 60 records the
  // sub-file must have outgrown its first 814 bytes, which shows that the saves made the room
  // themselves.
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

// Held for writing, additions are committed together when the hold ends,
// and that commit writes its journal at the end of the sub-file's range:
// the range must have grown for it beforehand, as it cannot grow then.
TEST_F(SubFileTest, AdditionsUnderAWritingHoldLeaveRoomForTheirCommit) {
  auto doc = OpenSub(kSubA);
  // No slack: nothing but the growth made for each write is free.
  doc->SetSubCacheSizes(0, 1, 1000);
  std::map<std::string, long> expected;
  for (int n = 0; n < 60; ++n) {
    const std::string id = "held-" + std::to_string(n);
    try {
      doc->OpenSharedFile(plat::fsRdWrPerm);
      // Each record gets an id of its own, 100 to 159, so no addition can replace an earlier one.
      // The commit comes with CloseSharedFile, which is why that call stands inside the try block
      // too.
      doc->Add1Object(doc->AddNamed(id.c_str(), n), 100 + n, true);
      doc->CloseSharedFile();
    } catch (const CException& e) {
      FAIL() << "addition " << n << " failed with " << e.Code();
    }
    expected[id] = n;
  }
  EXPECT_EQ(SubNamed(kSubA), expected);
  EXPECT_TRUE(SubNamed(kSubB).empty());
  EXPECT_EQ(Read("group", "a").number, 1);
  EXPECT_EQ(Read("group", "b").number, 2);
}

// To find the sub-file's record the document has to go to the master level, and the failure
// strikes there. If it stayed at that level, the next write would go into the group file's own
// records, so the level is checked after the failures and the last save must leave no "lost" in
// the master.
TEST_F(SubFileTest, AMissingSubFileRecordFailsWith37BackAtTheSubFileLevel) {
  auto doc = OpenSub(99);
  EXPECT_EQ(FailureOf([&] { doc->OpenSharedFile(plat::fsRdPerm); }), kErrRecordMissing);
  EXPECT_FALSE(doc->AtMasterLevel());
  EXPECT_FALSE(doc->FileHeld()) << "a failed open lets the file go";
  EXPECT_EQ(FailureOf([&] { doc->LoadIndex(); }), kErrRecordMissing);
  EXPECT_EQ(FailureOf([&] { doc->GetSubFilesRecordOffset(); }), kErrRecordMissing);
  EXPECT_FALSE(doc->AtMasterLevel());
  EXPECT_EQ(FailureOf([&] { doc->AddSaveObject(doc->AddNamed("lost", 1)); }), kErrRecordMissing);
  EXPECT_EQ(Read("group", "lost").found, false) << "nothing lands in the master";
}

TEST_F(SubFileTest, ADamagedSubFileImageFailsWith15AndLeavesTheGroupFileAlone) {
  // Writes four bytes, highest first, as the file's numbers are stored: 0x7FFF0000 becomes 7F FF
  // 00 00.
  auto put = [](std::vector<unsigned char>& bytes, long at, unsigned long value) {
    for (int i = 0; i < 4; ++i) bytes[std::size_t(at + i)] = (unsigned char)(value >> (24 - 8 * i));
  };
  struct Case {
    const char* what;
    unsigned long indexLength, count, entryOffset, entryLength;
  };
  // An index with one entry is 28 bytes: 12 in front and 16 for the entry. Two entries would need
  // 44, a block at 700 with 200 bytes ends at 900 in an image of 800, and a block at 4 lies within
  // the index. Each case breaks one of these rules.
  const Case cases[] = {
      {"an index longer than its record", 0x7FFF0000, 0, 0, 0},
      {"more entries than the index holds", 28, 2, 28, 4},
      {"an entry past the image's end", 28, 1, 700, 200},
      {"an entry inside the index", 28, 1, 4, 8},
  };
  const RecordPlace at = Place(kSubFileRecordType, kSubA);
  const long image = at.offset + kSubFileHeaderBytes;
  const auto path = folder / "group";
  std::vector<unsigned char> whole;
  {
    std::ifstream in(path, std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), {});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from the undamaged bytes, so the damage does not add up and the place
    // found before the loop stays right.
    std::vector<unsigned char> bytes = whole;
    put(bytes, image + 4, c.indexLength);
    put(bytes, image + 8, c.count);
    put(bytes, image + 12, kSubA);
    put(bytes, image + 16, kTypeNamed);
    put(bytes, image + 20, c.entryOffset);
    put(bytes, image + 24, c.entryLength);
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    auto doc = OpenSub(kSubA);
    // Opening succeeds although the image is damaged, because the master's own index is whole. The
    // damage shows when the sub-file's index is loaded.
    doc->OpenSharedFile(plat::fsRdPerm);
    EXPECT_EQ(FailureOf([&] { doc->LoadIndex(); }), kErrIndexDamaged);
    doc->CloseSharedFile();
    doc.reset();
    EXPECT_EQ(Read("group", "a").found, true) << "the group file's own records still read";
    EXPECT_EQ(SubNamed(kSubB).size(), 0u) << "the other sub-file still reads";
  }
}

TEST_F(SubFileTest, ASaveIsAnnouncedInTheMastersHistoryUnlessContactsAreBeingImported) {
  struct Case {
    bool importing;
    bool announced;
  };
  const Case cases[] = {{false, true}, {true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.importing);
    auto doc = OpenSub(kSubA);
    const auto before = RecordBytes(history::kHistoryType, history::kHistoryID);
    // The flag is global, so it is set for the one save and cleared before any check. While it is
    // set, the history has to stay the same to the byte; the first case has already written one to
    // compare with.
    gImportingContacts = c.importing;
    const bool saved = doc->DoSave();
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
    history::ReadHappening(after.data(), 0, long(after.size()), true, &newest);
    EXPECT_EQ(newest.classTag, kTagCSubFileRec);
    EXPECT_EQ(newest.id, kSubA);
    EXPECT_FALSE(newest.hasStringID);
    EXPECT_EQ(newest.stringID, "");
    EXPECT_EQ(newest.action, history::kActionChanged);
  }
}

// Compacts a sub-file that never held a record and one with a deleted record between two others.
// It checks what is kept; how the blocks lie afterwards is the next test's matter.
TEST_F(SubFileTest, CompactingASubFileKeepsItsRecordsAndTheMastersWhole) {
  const auto emptyBefore = RecordBytes(kSubFileRecordType, kSubB);
  auto empty = OpenSub(kSubB);
  empty->OpenSharedFile(plat::fsRdWrPerm);
  EXPECT_EQ(FailureOf([&] { empty->CompactFile(); }), 0);
  empty->CloseSharedFile();
  EXPECT_EQ(SubNamed(kSubB).size(), 0u);
  EXPECT_EQ(RecordBytes(kSubFileRecordType, kSubB).size(), emptyBefore.size());

  auto doc = OpenSub(kSubA);
  for (const char* id : {"p", "q", "r"}) ASSERT_EQ(doc->AddSaveObject(doc->AddNamed(id, 7)), kSaveOK);
  NamedRecord* q = static_cast<NamedRecord*>(doc->named.FindObjectByID("q"));
  ASSERT_TRUE(doc->DeleteObject(q, true));
  doc->OpenSharedFile(plat::fsRdWrPerm);
  EXPECT_EQ(FailureOf([&] { doc->CompactFile(); }), 0);
  doc->CloseSharedFile();
  EXPECT_EQ(SubNamed(kSubA), (std::map<std::string, long>{{"p", 7}, {"r", 7}}));
  EXPECT_EQ(Read("group", "a").number, 1);
  EXPECT_EQ(Read("group", "b").number, 2);
}

TEST_F(SubFileTest, CompactionPacksTheBlocksBehindAGrownIndexAndKeepsTheSlackLessTheHeader) {
  struct Case {
    long id;
    long slack;
    long freeAtEnd;
  };
  // A slack smaller than the record's header still keeps every block.
  const Case cases[] = {{kSubA, 1000, 986}, {kSubB, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slack);
    const long other = c.id == kSubA ? kSubB : kSubA;
    auto doc = OpenSub(c.id);
    doc->SetSubCacheSizes(c.slack, 50, 1000);
    for (const char* id : {"p", "q", "r", "s"}) ASSERT_EQ(doc->AddSaveObject(doc->AddNamed(id, 7)), kSaveOK);
    ASSERT_TRUE(doc->DeleteObject(doc->Named("q"), true));
    const auto otherBefore = RecordBytes(kSubFileRecordType, other);
    // With a threshold of 0 the space left by the one small deleted record is enough for
    // compaction to go ahead.
    doc->SetCompactionThreshold(0);
    doc->OpenSharedFile(plat::fsRdWrPerm);
    EXPECT_EQ(FailureOf([&] { doc->CompactFile(); }), 0);
    doc->CloseSharedFile();
    const Layout after = SubLayout(c.id);
    // Room for 50 entries beyond those in use, 16 bytes each, and 12 bytes in front: with three
    // entries 16 * 53 + 12 = 860. That is more than the whole image of a new sub-file, so the
    // blocks have to make way for the index.
    EXPECT_EQ(after.indexLength, 16 * (after.count + 50) + 12);
    EXPECT_EQ(after.gaps, 0);
    EXPECT_EQ(after.length - after.blocksEnd, c.freeAtEnd);
    EXPECT_EQ(SubNamed(c.id), (Names{{"p", 7}, {"r", 7}, {"s", 7}}));
    EXPECT_EQ(RecordBytes(kSubFileRecordType, other), otherBefore);
    EXPECT_EQ(Read("group", "a").number, 1);
    EXPECT_EQ(Read("group", "b").number, 2);
    // The document goes on in the packed sub-file.
    ASSERT_EQ(doc->AddSaveObject(doc->AddNamed("t", 8)), kSaveOK);
    EXPECT_EQ(SubNamed(c.id).size(), 4u);
  }
}

TEST_F(SubFileTest, SaveAsMakesTheSubFileANewSubFileOfAnotherGroupFile) {
  // The other group file has a record of its own and sub-files whose ids
  // are kSubA's and kSubC's.
  constexpr long kSubC = 8;
  {
    auto other = NewFile("other", {"o"});
    other->OpenSharedFile(plat::fsRdWrPerm);
    CSubFileRec taken, takenToo;
    other->Add1Object(&taken, kSubA, false);
    other->Add1Object(&takenToo, kSubC, false);
    other->CloseSharedFile();
    auto group = Open("group");
    group->OpenSharedFile(plat::fsRdWrPerm);
    CSubFileRec third;
    group->Add1Object(&third, kSubC, false);
    group->CloseSharedFile();
  }
  const auto taken = RecordBytes(kSubFileRecordType, kSubA, "other");
  struct Case {
    const char* record;
    long id;
    bool importing;
    bool keepsID;
  };
  // The id 6 is free in "other" and is kept, while 5 and 8 are taken there, so those documents
  // must get new ids. The third sub-file of "group" exists so that the taken id can also be tried
  // while contacts are imported.
  const Case cases[] = {
      {"free id", kSubB, false, true},
      {"taken id", kSubA, false, false},
      {"taken id while importing", kSubC, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    auto doc = OpenSub(c.id);
    ASSERT_EQ(doc->AddSaveObject(doc->AddNamed(c.record, 3)), kSaveOK);
    const auto groupBefore = RecordBytes(kSubFileRecordType, c.id);
    const auto historyBefore = RecordBytes(history::kHistoryType, history::kHistoryID, "other");
    gImportingContacts = c.importing;
    plat::FSSpec spec = Spec("other");
    bool saved = false;
    const short failure = FailureOf([&] { saved = doc->DoSaveAs(&spec); });
    // Cleared before the ASSERT, which leaves the test on failure and would hand the flag on to
    // the tests after it.
    gImportingContacts = false;
    ASSERT_EQ(failure, 0);
    EXPECT_TRUE(saved);
    EXPECT_FALSE(suspendSubFileIndexWrite);
    const long id = doc->GetSubFileID();
    if (c.keepsID) {
      EXPECT_EQ(id, c.id);
    } else {
      EXPECT_TRUE(id != kSubA && id != kSubC && id > 1) << id;
    }
    // The exact map also shows that a new id did not land on a sub-file made by an earlier case,
    // whose record would then be listed too.
    EXPECT_EQ(SubNamed(id, "other"), (Names{{c.record, 3}}));
    EXPECT_EQ(RecordBytes(kSubFileRecordType, c.id), groupBefore) << "the group file's sub-file stays";
    EXPECT_EQ(RecordBytes(kSubFileRecordType, kSubA, "other"), taken);
    EXPECT_EQ(Read("other", "o").number, 1);
    const history::Happening newest = Newest("other");
    if (c.importing) {
      EXPECT_EQ(RecordBytes(history::kHistoryType, history::kHistoryID, "other"), historyBefore);
    } else {
      // Announced last as added, once whole, for other programs' lists.
      EXPECT_EQ(newest.classTag, kTagCSubFileRec);
      EXPECT_EQ(newest.id, id);
      EXPECT_EQ(newest.action, history::kActionAdded);
    }
    // The document works on its new sub-file from now on.
    const std::string later = std::string(c.record) + " later";
    ASSERT_EQ(doc->AddSaveObject(doc->AddNamed(later.c_str(), 4)), kSaveOK);
    EXPECT_EQ(SubNamed(id, "other"), (Names{{c.record, 3}, {later, 4}}));
  }
}

TEST_F(SubFileTest, AFailedSaveAsTakesBackTheSubFileRecordAndLeavesTheDocumentChangedWithoutAFile) {
  {
    auto other = NewFile("other", {"o"});
  }
  struct Case {
    const char* what;
    const char* target;
    bool failSave;
    bool failAnnouncement;
  };
  // The failures come at three depths: before anything is made in a target, after the sub-file's
  // record was made, and after the save inside has finished. The outcome must be the same for all
  // three.
  const Case cases[] = {{"missing file", "missing", false, false},
                        {"failing save", "other", true, false},
                        {"failing after the save inside", "other", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto doc = OpenSub(kSubA);
    const std::string kept = std::string(c.what) + " kept";
    ASSERT_EQ(doc->AddSaveObject(doc->AddNamed(kept.c_str(), 1)), kSaveOK);
    const auto before = RecordBytes(kSubFileRecordType, kSubA);
    const auto otherSubFiles = RecordIDs("other", kSubFileRecordType);
    // The flags are set only after the record above is saved, so that the preparation goes through
    // and Save As is what fails.
    doc->failSave = c.failSave;
    doc->failAnnouncement = c.failAnnouncement;
    plat::FSSpec spec = Spec(c.target);
    EXPECT_NE(FailureOf([&] { doc->DoSaveAs(&spec); }), 0);
    EXPECT_TRUE(doc->GetChanged()) << "nothing is saved: Save stays offered and quitting asks";
    // The document belongs to no file now, neither the old sub-file nor the new one, so a later
    // save cannot write to either by mistake.
    EXPECT_EQ(doc->GetSubFileID(), -1);
    EXPECT_EQ(doc->GetFile(), nullptr);
    EXPECT_FALSE(suspendSubFileIndexWrite);
    EXPECT_FALSE(fs::exists(folder / "missing"));
    EXPECT_EQ(RecordIDs("other", kSubFileRecordType), otherSubFiles) << "the new sub-file is taken back";
    EXPECT_EQ(RecordBytes(kSubFileRecordType, kSubA), before);
    EXPECT_NE(doc->Named(kept.c_str()), nullptr) << "what the document holds stays in memory";
  }
}

TEST_F(SubFileTest, CopyFromToCopiesAWholeFileOrASubFileIntoANewSubFile) {
  // A single file several pieces of the copy long.
  Names whole;
  {
    auto single = std::make_unique<CardDoc>();
    // 1000 records make the file longer than two pieces of the copy, so the loop over the pieces
    // is tried and not just a single read; the size is asserted below.
    for (int n = 0; n < 1000; ++n) {
      const std::string id = "c" + std::to_string(n);
      single->AddNamed(id.c_str(), n);
      whole[id] = n;
    }
    plat::FSSpec spec = Spec("single");
    ASSERT_TRUE(single->DoSaveAs(&spec));
  }
  ASSERT_GT(fs::file_size(folder / "single"), std::uintmax_t(2 * kCopyPieceBytes));
  {
    auto sub = OpenSub(kSubA);
    ASSERT_EQ(sub->AddSaveObject(sub->AddNamed("s", 5)), kSaveOK);
  }
  const auto subB = RecordBytes(kSubFileRecordType, kSubB);
  const auto single = RecordBytes(kTypeNamed, Read("single", "c7").id, "single");
  struct Case {
    const char* what;
    const char* source;
    long sourceID;
    long targetID;
    long expectedID;  // 0: any new one
    Names expected;
  };
  // A source id of 0 means the whole file. The target id goes in as the wish and comes back as the
  // id given: 77 is free and stays 77, kSubB is taken and is replaced by a new one.
  const Case cases[] = {
      {"whole file", "single", 0, 0, 0, whole},
      {"sub-file to a free id of the same file", "group", kSubA, 77, 77, {{"s", 5}}},
      {"sub-file to a taken id", "group", kSubA, kSubB, 0, {{"s", 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::FSSpec from = Spec(c.source), to = Spec("group");
    long id = c.targetID;
    ASSERT_EQ(FailureOf([&] { CopyFromTo(&from, c.sourceID, &to, &id, kCardFileType); }), 0);
    if (c.expectedID != 0) {
      EXPECT_EQ(id, c.expectedID);
    } else {
      EXPECT_TRUE(id != kSubA && id != kSubB && id > 1) << id;
    }
    EXPECT_EQ(SubNamed(id), c.expected);
    // A document opens the copy and works in it.
    auto doc = OpenSub(id);
    ASSERT_EQ(doc->AddSaveObject(doc->AddNamed("new", 9)), kSaveOK);
    EXPECT_EQ(SubNamed(id).size(), c.expected.size() + 1);
  }
  EXPECT_EQ(SubNamed(kSubA), (Names{{"s", 5}}));
  EXPECT_EQ(RecordBytes(kSubFileRecordType, kSubB), subB);
  EXPECT_EQ(Read("group", "a").number, 1);
  EXPECT_EQ(Read("group", "b").number, 2);
  EXPECT_EQ(RecordBytes(kTypeNamed, Read("single", "c7").id, "single"), single) << "the source is only read";

  plat::FSSpec group = Spec("group");
  long id = 0;
  // The source and the target are the same whole file here. Copying one sub-file to another place
  // in its own file is allowed, as the cases above show.
  EXPECT_EQ(FailureOf([&] { CopyFromTo(&group, 0, &group, &id, kCardFileType); }), plat::paramErr)
      << "a file is not copied into itself";
}

// The link the icon drags has to carry both the group file and the sub-file's id, as the path
// alone would lead to the group file. Files are compared with equivalent, so another spelling of
// the same path passes.
TEST_F(SubFileTest, TheDragIconsFileLinkNamesTheSubFile) {
  auto doc = OpenSub(kSubA);
  Rect bounds{40, 40, 200, 240};
  auto* window = new CWindow(&bounds, false, kProcZoomDocument, false, true, doc.get());
  auto* icon = new CDragIcon(window, doc.get(), 10, 10, kGenericDocIcon, 32, 32);
  doc->SetDragFileIcon(icon, FourCC("HFcn"));
  CDBObject* held = icon->GetDragObject();
  auto* link = held ? static_cast<CFileHotLink*>(held->GetBasedOn(kClassCFileHotLink)) : nullptr;
  ASSERT_NE(link, nullptr) << "the icon drags a link to the customer";
  plat::FSSpec spec;
  long sub = 0;
  link->GetFileSpec(&spec, &sub);
  EXPECT_EQ(sub, kSubA);
  fs::path path;
  plat::FSSpecToPath(spec, &path);
  EXPECT_TRUE(fs::equivalent(path, folder / "group"));
  // Another customer of the same file: the same link follows.
  doc->SetSubFileID(kSubB);
  // The link is brought up to date in place: the icon keeps the same object, so the pointer taken
  // earlier still shows the new sub-file id.
  doc->SetDragFileDef();
  EXPECT_EQ(icon->GetDragObject(), held);
  EXPECT_EQ(link->GetSubFileID(), kSubB);
  delete window;
}

// Stands for the contact layer: a named record as the customer's summary,
// its number as the label.
class NamedSummaryLabel : public CCustomerSummaryLabel {
 public:
  CDBResObject* MakeSummary() override { return new NamedRecord; }
  // The cast is not checked, so this may be given only a summary that MakeSummary made.
  void SetLabel(CDBResObject* summary, short label) override { static_cast<NamedRecord*>(summary)->number = label; }
};

TEST_F(SubFileTest, ACustomersLabelIsSetInItsSummaryAndAnnouncedInTheGroupFile) {
  NamedSummaryLabel labels;
  SetCustomerSummaryLabel(&labels);
  {
    auto doc = OpenSub(kSubA);
    doc->OpenSharedFile(plat::fsRdWrPerm);
    NamedRecord summary("summary", "Smith", 0);
    // The summary is stored under the sub-file's own id, and that is where SetFileLabelInfo finds
    // it. The second sub-file has no such record, so labelling it fails just as it does for a
    // customer who does not exist.
    doc->Add1Object(&summary, kSubA, false);
    doc->CloseSharedFile();
  }
  const auto otherSub = RecordBytes(kSubFileRecordType, kSubB);
  plat::FSSpec group = Spec("group");
  EXPECT_EQ(FailureOf([&] { SetFileLabelInfo(&group, kSubA, 5); }), 0);
  EXPECT_EQ(SubNamed(kSubA), (Names{{"summary", 5}}));
  const history::Happening newest = Newest("group");
  EXPECT_EQ(newest.classTag, kTagCSubFileRec);
  EXPECT_EQ(newest.id, kSubA);
  EXPECT_EQ(newest.action, history::kActionChanged);
  EXPECT_EQ(RecordBytes(kSubFileRecordType, kSubB), otherSub);

  // A label that is not written is reported.
  struct Case {
    const char* what;
    long id;
  };
  const Case cases[] = {{"a customer without a summary", kSubB}, {"no such customer", 99}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FailureOf([&] { SetFileLabelInfo(&group, c.id, 3); }), kErrRecordMissing);
  }
  EXPECT_EQ(SubNamed(kSubA), (Names{{"summary", 5}}));
  // The registered object is a local of this test, so it is taken out before it goes out of scope.
  SetCustomerSummaryLabel(nullptr);
}

// Runs the same work once to count its commit steps, then again in child processes that die at
// steps spread over the whole run. After each death the file is read from outside: what was not
// being written must be untouched, and what was must stand at one of its finished states.
TEST_F(SubFileTest, AWriterKilledWhileItGrowsPacksOrSavesAsLeavesTheGroupFileAndEverySubFileWhole) {
  {
    auto b = OpenSub(kSubB);
    for (const char* id : {"b1", "b2"}) ASSERT_EQ(b->AddSaveObject(b->AddNamed(id, 2)), kSaveOK);
  }
  const Names untouched{{"b1", 2}, {"b2", 2}};
  constexpr int kRecords = 16;
  Names full;
  for (int n = 0; n < kRecords; ++n) full["g" + std::to_string(n)] = n;
  fs::copy_file(folder / "group", folder / "baseline");
  // Grows one sub-file record by record (its record moves in the master as
  // it outgrows its place), packs it, then saves it as a new sub-file of
  // the same group file.
  auto run = [&] {
    auto doc = OpenSub(kSubA, "work");
    for (int n = 0; n < kRecords; ++n) {
      const std::string id = "g" + std::to_string(n);
      if (doc->AddSaveObject(doc->AddNamed(id.c_str(), n)) != kSaveOK) return false;
    }
    doc->SetCompactionThreshold(0);
    doc->CompactFile();
    plat::FSSpec spec = Spec("work");
    return doc->DoSaveAs(&spec);
  };
  // Each run starts from the same bytes, so a step number from the counting run means about the
  // same moment in a child.
  auto fresh = [&] { fs::copy_file(folder / "baseline", folder / "work", fs::copy_options::overwrite_existing); };

  // The whole run once, counting its commit steps.
  fresh();
  gKillAtStep = 0;
  gStepsSeen = 0;
  CRecordFile::SetCommitHook(KillAtStep);
  const bool ran = run();
  CRecordFile::SetCommitHook(nullptr);
  ASSERT_TRUE(ran);
  const int steps = gStepsSeen;
  ASSERT_GT(steps, kRecords);

  // About 30 deaths are tried however long the run is: 100 steps give a stride of 3, so the
  // children die at 1, 4, 7 and on to 100. Below 60 steps every step is tried.
  const int stride = std::max(1, steps / 30);
  int killed = 0;
  for (int at = 1; at <= steps; at += stride) {
    SCOPED_TRACE(at);
    fresh();
    // The child leaves only through _exit or the kill. A normal return would run the test's
    // TearDown in the child while the parent still needs the folder.
    const pid_t pid = fork();
    if (pid == 0) {
      gKillAtStep = at;
      gStepsSeen = 0;
      CRecordFile::SetCommitHook(KillAtStep);
      try {
        run();
      } catch (...) {
        // An exception gets an exit code of its own, so the parent can tell a failed run from one
        // that ended before its step came.
        _exit(2);
      }
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const bool wasKilled = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    killed += wasKilled;
    EXPECT_TRUE(wasKilled || (WIFEXITED(status) && WEXITSTATUS(status) == 0));

    EXPECT_EQ(FailureOf([&] { Open("work"); }), 0) << "the group file opens";
    EXPECT_EQ(Read("work", "a").number, 1);
    EXPECT_EQ(Read("work", "b").number, 2);
    EXPECT_EQ(SubNamed(kSubB, "work"), untouched);
    // The sub-file being written holds what it held before or after each
    // save: the first m records.
    const Names grown = SubNamed(kSubA, "work");
    Names prefix;
    // Seven records found must be exactly g0 to g6. A missing one in the middle, or a wrong
    // number, means that a save was left half done.
    for (int n = 0; n < int(grown.size()); ++n) prefix["g" + std::to_string(n)] = n;
    EXPECT_EQ(grown, prefix);
    // The sub-file Save As makes appears whole or not at all.
    for (long id : RecordIDs("work", kSubFileRecordType)) {
      if (id == kSubA || id == kSubB) continue;
      EXPECT_EQ(SubNamed(id, "work"), full) << id;
    }
  }
  // Guards against a test that passes because nobody died: if the hook never fired, every child
  // would exit with 0 and all the checks above would hold. With 30 steps or more, at least 15
  // children must have been killed.
  EXPECT_GE(killed, std::min(steps, 30) / 2);
}

}  // namespace sub_multi_file_test
