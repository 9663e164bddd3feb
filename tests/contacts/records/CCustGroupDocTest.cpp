// The contact-group file's reading: every customer from its summary alone,
// damaged sub-file heads and summaries as placeholders, one repair of old
// summaries, records longer than the read buffer, and closing while the
// contact list uses the group.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "contacts/records/CCustGroupDoc.h"
#include "store/recordfile/RecordIndex.h"
#include "tests/contacts/records/CustomerFilesFixture.h"

namespace recordstest {
namespace c_cust_group_doc_test {

using Bytes = std::vector<unsigned char>;

// Stores the value high byte first, in four bytes; the caller makes sure that at + 3 lies inside
// the vector. A version of 80 becomes 0, 0, 0, 80, which is why tests further down look at the
// byte at offset 3 for a version.
void PutU32(Bytes& b, std::size_t at, unsigned long v) {
  b[at] = (unsigned char)(v >> 24);
  b[at + 1] = (unsigned char)(v >> 16);
  b[at + 2] = (unsigned char)(v >> 8);
  b[at + 3] = (unsigned char)v;
}

// A sub-file image: version, index size, count, entries, then `tail` bytes.
Bytes Image(unsigned long version, const std::vector<RecordIndex>& entries, long tail, long indexSize = -1) {
  // The true index size is the 12-byte head plus 16 bytes for each entry: 28 for one entry, 44 for
  // two. The caller's entries must give offsets that suit this, as nothing here moves them.
  const long size = long(kIndexHeaderSize + entries.size() * kIndexEntrySize);
  Bytes b(std::size_t(size + tail), 0);
  PutU32(b, 0, version);
  // A negative indexSize stores the true size; any other value is stored as given, so a test can
  // make the head disagree with its entries.
  PutU32(b, 4, indexSize < 0 ? unsigned(size) : unsigned(indexSize));
  PutU32(b, 8, entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) StoreIndexEntry(b.data() + kIndexHeaderSize + i * kIndexEntrySize, entries[i]);
  return b;
}

TEST(SubFileHeadTest, AHeadIsTrustedOnlyWithinItsRecord) {
  // With one entry the index ends at 28, and the 8 bytes of the summary fill the tail exactly: 28
  // + 8 = 36, the length of the image. A length of 9 in a later case is therefore one byte too
  // many.
  const RecordIndex summary{100, kRecCustomerSummary, 28, 8};
  struct Case {
    const char* what;
    Bytes image;
    long available;  // -1: all of it
    long recordLength;  // -1: the image's size
    short result;
  };
  Bytes hugeCount = Image(80, {summary}, 8);
  // 0x10000001 * 16 is 0x100000010, whose low 32 bits are 16. Adding the 12 bytes of the head
  // gives 28, just the index size stored, so a check done in 32 bits would let this count pass.
  PutU32(hugeCount, 8, 0x10000001);  // count * 16 wraps round in 32 bits
  // Two kinds of failure are told apart: 15 means that the head contradicts itself or its record,
  // while -1 means that the bytes at hand end too early to judge. In the last case the index needs
  // 28 bytes and only 20 are given.
  const Case cases[] = {
      {"sound", Image(80, {summary}, 8), -1, -1, 0},
      {"oldest version", Image(29, {summary}, 8), -1, -1, 0},
      {"version below 29", Image(28, {summary}, 8), -1, -1, 15},
      {"version above 80", Image(81, {summary}, 8), -1, -1, 15},
      {"index size below its entries", Image(80, {summary, summary}, 8, 28), -1, -1, 15},
      {"a count that wraps round", hugeCount, -1, -1, 15},
      {"index past its record", Image(80, {summary}, 8, 40), -1, 36, 15},
      {"entry past its record", Image(80, {{100, kRecCustomerSummary, 28, 9}}, 8), -1, -1, 15},
      {"entry at a negative offset", Image(80, {{100, kRecCustomerSummary, -4, 8}}, 8), -1, -1, 15},
      {"record shorter than a head", Bytes(8, 0), -1, -1, 15},
      {"index beyond the bytes at hand", Image(80, {summary}, 8), 20, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const long record = c.recordLength < 0 ? long(c.image.size()) : c.recordLength;
    const long available = c.available < 0 ? long(c.image.size()) : c.available;
    SubFileHead head;
    EXPECT_EQ(ParseSubFileHead(c.image.data(), available, record, &head), c.result);
    if (c.result == 0) {
      EXPECT_EQ(head.entries.size(), 1u);
    }
  }
}

TEST(SubFileHeadTest, TheSummaryIsFoundOnlyWhollyInsideTheBytes) {
  // Two entries make an index of 44 bytes, and the tail of 12 brings the image to 56. The summary
  // is the second entry, so the search has to go past a record of another type.
  Bytes image = Image(80, {{5, FourCC("cHdr"), 28, 4}, {100, kRecCustomerSummary, 32, 8}}, 12);
  const unsigned char* found = nullptr;
  long length = 0;
  EXPECT_EQ(FindSubFileSummary(image.data(), long(image.size()), long(image.size()), &found, &length), 0);
  // The result points into the caller's own bytes, so it is good only as long as that buffer stays
  // in place.
  EXPECT_EQ(found, image.data() + 32);
  EXPECT_EQ(length, 8);
  // The record length stays at 56 but only 36 bytes are at hand. The index runs to 44 and the
  // summary to 40, so the answer is -1, not the 1 below that stands for a sound index without a
  // summary.
  EXPECT_EQ(FindSubFileSummary(image.data(), 36, long(image.size()), &found, &length), -1) << "cut by the window";
  Bytes none = Image(80, {{5, FourCC("cHdr"), 12, 4}}, 4);
  EXPECT_EQ(FindSubFileSummary(none.data(), long(none.size()), long(none.size()), &found, &length), 1);
}

TEST(SubFileHeadTest, AnOldOrShortSummaryFails) {
  // A summary starts with its version in four bytes, high byte first; the fifth byte is only there
  // as content behind it.
  const unsigned char v79[] = {0, 0, 0, 79, 1};
  const unsigned char v80[] = {0, 0, 0, 80, 1};
  EXPECT_EQ(FailureOf([&] { CheckSummaryVersion(v79, 5); }), kErrGroupOldSummary);
  // Three bytes cannot hold the four-byte version, so this counts as a damaged head and not as an
  // old summary, although the array itself says 80.
  EXPECT_EQ(FailureOf([&] { CheckSummaryVersion(v80, 3); }), kErrGroupSubFileHead);
  EXPECT_EQ(CheckSummaryVersion(v80, 5), 80u);
}

// A group file that the test can damage byte by byte.
class CustGroupDocTest : public CustomerFilesTest {
 protected:
  void TearDown() override {
    // Closed lists leave their customers to disposal chores.
    for (CIdleListDispose* chore : gDisposeCustListChore) delete chore;
    CustomerFilesTest::TearDown();
  }
  // Three customers, so that a test can spoil the middle one, 9, and see from 7 and 11 that
  // reading goes on properly on both sides of it.
  void MakeTeam() {
    MakeGroupFile("Team");
    AddGroupCustomer("Team", 7, "Beta");
    AddGroupCustomer("Team", 9, "Gamma");
    AddGroupCustomer("Team", 11, "Delta");
  }

  // Where sub-file `sub`'s image starts in the file, and its length.
  void ImageAt(long sub, long* at, long* length) {
    CRecordFile file;
    FailRecordStatus(file.OpenFile((folder / "Team").string(), false));
    FailRecordStatus(file.LoadIndex());
    // The record found includes the sub-file header, which is left out of both results: the start
    // moves forward by kSubFileHeaderBytes and the length shrinks by as much. ReadImage and
    // WriteImage look the place up at each call, so a record that has moved in a save is still
    // found.
    plat::SInt32 offset = -1, len = -1;
    FailRecordStatus(file.FindRecord(kSubFileRecordType, plat::SInt32(sub), &offset, &len));
    *at = offset + kSubFileHeaderBytes;
    *length = len - kSubFileHeaderBytes;
  }
  Bytes ReadImage(long sub) {
    long at = 0, length = 0;
    ImageAt(sub, &at, &length);
    Bytes b(std::size_t(length), 0);
    std::ifstream in(folder / "Team", std::ios::binary);
    in.seekg(at);
    in.read(reinterpret_cast<char*>(b.data()), length);
    return b;
  }
  void WriteImage(long sub, const Bytes& image) {
    long at = 0, length = 0;
    ImageAt(sub, &at, &length);
    // The image is written over the old one in place and the record file's index is not touched,
    // so its length must not change.
    ASSERT_EQ(long(image.size()), length);
    // Opening with both in and out keeps the rest of the file; out alone would empty it first.
    std::fstream out(folder / "Team", std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(at);
    out.write(reinterpret_cast<const char*>(image.data()), length);
  }
  // The place of the index entry of a record of the image.
  static long EntryOf(const Bytes& image, OSType type, long id) {
    // The count is read from the image itself, so look entries up before damaging it. The result
    // is the place of the entry, not of the record it describes. From there the record type is at
    // + 4, the offset at + 8 and the length at + 12, which the damaging tests overwrite.
    const unsigned long count = (unsigned long)(image[8]) << 24 | image[9] << 16 | image[10] << 8 | image[11];
    for (unsigned long i = 0; i < count; ++i) {
      const RecordIndex e = LoadIndexEntry(image.data() + kIndexHeaderSize + i * kIndexEntrySize);
      if (e.recordType == type && e.recordID == id) return long(kIndexHeaderSize + i * kIndexEntrySize);
    }
    return -1;
  }

  std::unique_ptr<CCustGroupDoc> Open() {
    auto doc = std::make_unique<CCustGroupDoc>();
    doc->SetBuildsWindow(false);
    plat::FSSpec spec = Spec("Team");
    doc->OpenFSFile(&spec);
    return doc;
  }
  // Makes the summary of sub-file `sub` look written by an older program.
  void Age(long sub) {
    Bytes image = ReadImage(sub);
    const long entry = EntryOf(image, kRecCustomerSummary, 100);
    ASSERT_GE(entry, 0);
    const RecordIndex e = LoadIndexEntry(image.data() + entry);
    // Only the summary's own version drops to 79, one below what CheckSummaryVersion accepts. The
    // version in the sub-file's head and all lengths stay, so the sub-file is old but not damaged.
    PutU32(image, std::size_t(e.offset), 79);
    WriteImage(sub, image);
  }
  static std::string NameOf(CCustGroupDoc* doc, long sub) {
    CCustomer* c = doc->FindCustomerBySubID(sub);
    // A missing customer gives a text that matches no expected name, so the comparison fails
    // instead of a null pointer being followed.
    return c ? static_cast<const char*>(c->GetName()) : "(none)";
  }
};

TEST_F(CustGroupDocTest, EveryCustomerIsListedFromItsSummaryAlone) {
  MakeTeam();
  // Every record but the summaries is made unreadable: the list cannot
  // have come from opening the customers.
  for (long sub : {7L, 9L, 11L}) {
    Bytes image = ReadImage(sub);
    SubFileHead head;
    ASSERT_EQ(ParseSubFileHead(image.data(), long(image.size()), long(image.size()), &head), 0);
    // The index and the summary keep their bytes, since only the ranges of the other entries are
    // overwritten. A loader that read anything else of a customer would meet 0xA5 bytes.
    for (const RecordIndex& e : head.entries)
      if (e.recordType != kRecCustomerSummary)
        std::fill(image.begin() + e.offset, image.begin() + e.End(), 0xA5);
    WriteImage(sub, image);
  }
  auto doc = Open();
  EXPECT_EQ(doc->GetCustList()->GetNumItems(), 3);
  EXPECT_EQ(doc->GetPlaceholderCount(), 0);
  EXPECT_EQ(NameOf(doc.get(), 7), "Beta");
  EXPECT_EQ(NameOf(doc.get(), 9), "Gamma");
  EXPECT_EQ(NameOf(doc.get(), 11), "Delta");
  CCustomer* beta = doc->FindCustomerBySubID(7);
  EXPECT_EQ(beta->GetDataDepth(), kCustDepthListEntry);
  EXPECT_FALSE(beta->GetItalicMark());
  long sub = 0;
  // A customer listed from its summary must still know its file and sub-file number, 7 here,
  // though none of its other records were readable.
  FileRef ref{};
  beta->GetFileSpec(&ref, &sub);
  EXPECT_TRUE(EqualFileRef(ref, Ref("Team")));
  EXPECT_EQ(sub, 7);
  EXPECT_EQ(doc->FindCustomerBySubID(8), nullptr);
  EXPECT_TRUE(gCCustGroupDocLoadData.empty()) << "the read buffer is freed";
}

TEST_F(CustGroupDocTest, ADamagedSubFileBecomesAPlaceholderAndTheOthersStay) {
  struct Case {
    const char* what;
    void (*damage)(Bytes& image);
  };
  // Each function spoils one field and leaves the image's length alone, as WriteImage requires.
  // They capture nothing so that they can turn into plain function pointers, which works because
  // EntryOf is static. An index size of 12 has room for the head but for no entry, and a summary
  // length of 2 is too short for its four-byte version.
  const Case cases[] = {
      {"version outside 29-80", [](Bytes& b) { PutU32(b, 0, 81); }},
      {"index size below its count", [](Bytes& b) { PutU32(b, 4, 12); }},
      {"more entries than the index holds", [](Bytes& b) { PutU32(b, 8, 0x10000001); }},
      {"index past its record", [](Bytes& b) { PutU32(b, 4, unsigned(b.size() + 1)); }},
      {"summary past its record",
       [](Bytes& b) { PutU32(b, std::size_t(EntryOf(b, kRecCustomerSummary, 100) + 8), unsigned(b.size())); }},
      {"summary cut short",
       [](Bytes& b) { PutU32(b, std::size_t(EntryOf(b, kRecCustomerSummary, 100) + 12), 2); }},
      {"no summary", [](Bytes& b) { PutU32(b, std::size_t(EntryOf(b, kRecCustomerSummary, 100) + 4), FourCC("xSum")); }},
  };
  // Every round builds the file anew and removes it at the end, so no damage carries over into the
  // next case. The document is released before its file is deleted.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeTeam();
    Bytes image = ReadImage(9);
    c.damage(image);
    WriteImage(9, image);
    auto doc = Open();
    EXPECT_EQ(doc->GetCustList()->GetNumItems(), 3);
    EXPECT_EQ(doc->GetPlaceholderCount(), 1);
    CCustomer* gamma = doc->FindCustomerBySubID(9);
    // The damaged customer keeps its sub-file number and its place in the count of 3; only its
    // name and the italic mark show that its summary was not read.
    ASSERT_NE(gamma, nullptr);
    EXPECT_TRUE(gamma->GetItalicMark());
    EXPECT_EQ(NameOf(doc.get(), 9), "Untitled");
    EXPECT_EQ(NameOf(doc.get(), 7), "Beta");
    EXPECT_EQ(NameOf(doc.get(), 11), "Delta");
    doc.reset();
    fs::remove(folder / "Team");
  }
}

TEST_F(CustGroupDocTest, AnOldSummaryIsRepairedAndTheFileReadAgain) {
  MakeTeam();
  // The file is opened once by the test, so the repair and the second reading both happen inside
  // OpenFSFile. No placeholder may be left from the first pass.
  Age(9);
  auto doc = Open();
  EXPECT_EQ(doc->GetCustList()->GetNumItems(), 3);
  EXPECT_EQ(doc->GetPlaceholderCount(), 0);
  EXPECT_EQ(doc->GetStillOldCount(), 0);
  EXPECT_EQ(NameOf(doc.get(), 9), "Gamma");
  EXPECT_FALSE(doc->GetRepairing());
  // On disk: a new summary and the sub-file at version 80.
  const Bytes image = ReadImage(9);
  // Versions are stored high byte first, so byte 3 holds the 80. The entry is looked up again in
  // the new image, since the repair may have given the summary another offset.
  EXPECT_EQ(image[3], 80);
  const RecordIndex e = LoadIndexEntry(image.data() + EntryOf(image, kRecCustomerSummary, 100));
  EXPECT_EQ(image[std::size_t(e.offset) + 3], 80);
}

// A repair that mends nothing, as when a customer cannot be saved.
class CountingGroupDoc : public CCustGroupDoc {
 public:
  int repairs = 0;

 protected:
  // Does not call the base class, so the summaries on disk stay at 79 and the second reading finds
  // the file just as old as the first.
  void RepairFile() override { ++repairs; }
};

TEST_F(CustGroupDocTest, AFileThatStaysOldIsRepairedOnceAndListsPlaceholders) {
  MakeTeam();
  Age(7);
  Age(11);
  CountingGroupDoc doc;
  doc.SetBuildsWindow(false);
  plat::FSSpec spec = Spec("Team");
  doc.OpenFSFile(&spec);
  // Two old sub-files still lead to a single repair, as it is done for the file and not for each
  // customer. Finding them old again must not start another one, or opening would never end.
  EXPECT_EQ(doc.repairs, 1);
  EXPECT_EQ(doc.GetCustList()->GetNumItems(), 3);
  // A customer that stays old counts here and among the placeholders as well, so both numbers are
  // 2 while 9 is listed normally.
  EXPECT_EQ(doc.GetStillOldCount(), 2);
  EXPECT_EQ(doc.GetPlaceholderCount(), 2);
  EXPECT_TRUE(doc.FindCustomerBySubID(7)->GetItalicMark());
  EXPECT_EQ(NameOf(&doc, 9), "Gamma");
  EXPECT_TRUE(doc.FindCustomerBySubID(11)->GetItalicMark());
}

TEST_F(CustGroupDocTest, ARecordLongerThanTheReadBufferIsReadWhole) {
  MakeGroupFile("Team");
  AddGroupCustomer("Team", 7, "Beta");
  // The notes alone bring 150000 bytes into the record of customer 9. It lies between two short
  // ones, so the test also shows that reading finds customer 11 after the long record.
  const std::string notes(150000, 'n');
  AddGroupCustomer("Team", 9, "Gamma", {{notes.c_str(), 500, true}});
  AddGroupCustomer("Team", 11, "Delta");
  long at = 0, length = 0;
  ImageAt(9, &at, &length);
  // Guards the premise of the test: should the read buffer grow beyond this record, the test stops
  // here instead of passing without trying the long case.
  ASSERT_GT(length, kGroupLoadBufferSize);
  auto doc = Open();
  EXPECT_EQ(doc->GetPlaceholderCount(), 0);
  EXPECT_EQ(NameOf(doc.get(), 7), "Beta");
  EXPECT_EQ(NameOf(doc.get(), 9), "Gamma");
  EXPECT_EQ(NameOf(doc.get(), 11), "Delta");
}

TEST_F(CustGroupDocTest, ClosingWhileTheContactListUsesTheGroupKeepsItsCustomers) {
  MakeTeam();
  // The pointer is taken out of its unique_ptr because the document is ended through Close; no
  // delete follows the last call.
  CCustGroupDoc* doc = Open().release();
  doc->SetUsedByContactList(true);
  // Close reports success, yet the document stays usable and keeps its three customers while the
  // flag is set. The flag is therefore cleared before the second Close.
  EXPECT_TRUE(doc->Close(false));
  EXPECT_EQ(doc->GetCustList()->GetNumItems(), 3);
  EXPECT_EQ(NameOf(doc, 9), "Gamma");
  doc->SetUsedByContactList(false);
  doc->Close(false);
}

TEST_F(CustGroupDocTest, AnotherUsersNewAndChangedCustomersAreReadFromTheirSummaries) {
  MakeTeam();
  auto doc = Open();
  // Another program adds a customer and renames one.
  AddGroupCustomer("Team", 13, "Epsilon");
  {
    FileRef team = Ref("Team");
    // A separate customer document changes sub-file 9 on disk, and its block ends before the group
    // reads again. The open group still holds the old name until UpdateObject is called.
    CCustInfo other(new CCustomer(&team, 9, true), kLoadMaskAll, false, true, true);
    plat::FSSpec spec = Spec("Team");
    other.OpenFSFile(&spec);
    other.GetCustObject()->SetName("Gamma Ltd");
    ASSERT_TRUE(other.DoSave());
  }
  // Sub-file 13 came into the file after the group was opened, so it must be read from disk now.
  // The object returned has to be the very one in the list, and asking a second time must give the
  // same pointer, leaving 3 + 1 = 4 customers.
  CDBResObject* added = doc->HistAddObject(doc->GetCustList(), kTagGroupSubFile, false, "", 13, 13);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added, doc->FindCustomerBySubID(13));
  EXPECT_EQ(NameOf(doc.get(), 13), "Epsilon");
  EXPECT_EQ(doc->HistAddObject(doc->GetCustList(), kTagGroupSubFile, false, "", 13, 13), added)
      << "a sub-file already listed is read again, not listed twice";
  EXPECT_EQ(doc->GetCustList()->GetNumItems(), 4);

  CDBResObject* gamma = doc->FindCustomerBySubID(9);
  // The pointer is passed by address, so the call is able to change it. The test therefore
  // compares it with the list afterwards instead of relying on the earlier value.
  doc->UpdateObject(&gamma, doc->GetCustList(), false);
  EXPECT_EQ(gamma, doc->FindCustomerBySubID(9));
  EXPECT_EQ(NameOf(doc.get(), 9), "Gamma Ltd");
}

TEST_F(CustGroupDocTest, APlaceholderReadAgainWholeLosesItsItalics) {
  MakeTeam();
  // Both images have the same length, because only the type in the summary's entry is changed.
  // That lets the sound one be written back over the cut one in place.
  const Bytes sound = ReadImage(9);
  Bytes cut = sound;
  PutU32(cut, std::size_t(EntryOf(cut, kRecCustomerSummary, 100) + 4), FourCC("xSum"));
  WriteImage(9, cut);
  auto doc = Open();
  CDBResObject* gamma = doc->FindCustomerBySubID(9);
  ASSERT_TRUE(doc->FindCustomerBySubID(9)->GetItalicMark());
  WriteImage(9, sound);  // the other program's save is whole now
  // Reading sub-file 9 again has to replace the placeholder's name and also clear its italic mark,
  // which would otherwise go on showing a customer that is now whole as damaged.
  doc->UpdateObject(&gamma, doc->GetCustList(), false);
  EXPECT_EQ(NameOf(doc.get(), 9), "Gamma");
  EXPECT_FALSE(doc->FindCustomerBySubID(9)->GetItalicMark());
}

}  // namespace c_cust_group_doc_test
}  // namespace recordstest
