// A customer's file: what the customer knows of it (reference, dates,
// label, folder name), deleting it, and the windowless customer document
// that opens, loads and saves it, a file of its own or a sub-file of a
// contact-group file.

#include "tests/contacts/records/CustomerFilesFixture.h"

#include <cstring>
#include <fstream>
#include <functional>

#include "app/CKeelixApp.h"
#include "util/files/FileRegistries.h"

#include "documents/links/CCustHotLinks.h"
#include "documents/links/CFileLink.h"
#include "documents/links/LinkServices.h"
#include "documents/shared/CMultiDeletedRecords.h"
#include "documents/shared/CSynchRecord.h"
#include "documents/shared/HappeningHistory.h"
#include "store/stream/CDBStream.h"
#include "contacts/records/CCustGroupDoc.h"
#include "framework/app/AppGlobals.h"
#include "framework/core/CCollaborator.h"
#include "platform/files/FinderInfo.h"
#include "tests/documents/OtherProgramLock.h"
#include "tests/platform/resources/ForkBytes.h"

namespace recordstest {
namespace customer_files_test {

// Counts the customer's change notices (2042).
class ChangeCounter : public CCollaborator {
 public:
  void ProviderChanged(CCollaborator*, long reason, void*) override {
    // Other notices of the customer are ignored, so the counts compared below are of data changes
    // alone.
    if (reason == kChangeCustomerData) ++count;
  }
  int count = 0;
};

class CustomerFileTest : public CustomerFilesTest {
 protected:
  // The lock wait is a setting of the whole process, and one test here shortens it. Restored in
  // TearDown rather than at the end of that test, it is put back even when an assertion ends the
  // test early.
  void TearDown() override {
    CMultiUserDoc::SetLockWaitTicks(recfile::kDefaultLockWaitTicks);
    CustomerFilesTest::TearDown();
  }
};

// ---- The file reference, dates, label and folder name.

TEST_F(CustomerFileTest, OnlyARealChangeOfFileLabelOrDateIsTold) {
  MakeOwnFile("Acme");
  auto customer = Listed("Acme");
  ChangeCounter counter;
  counter.DependUpon(customer.get());

  FileRef same = Ref("Acme");
  customer->SetFileSpec(&same, 0);
  customer->SetLabel(customer->GetLabel());
  customer->SetModDate(customer->GetModDate());
  EXPECT_EQ(counter.count, 0) << "nothing changed, nothing told";

  FileRef moved = Ref("Acme moved");
  customer->SetFileSpec(&moved, 0);
  EXPECT_EQ(counter.count, 1);
  FileRef now{};
  customer->GetFileSpec(&now, nullptr);
  EXPECT_TRUE(EqualFileRef(now, moved));

  customer->SetLabel(4);
  customer->SetModDate(12345);
  // One notice came from the moved file, and label and date add one apiece: 1 + 1 + 1.
  EXPECT_EQ(counter.count, 3);
  counter.CancelDependency(customer.get());
}

TEST_F(CustomerFileTest, TheRegistryFollowsAMovedFileOfItsOwnOnly) {
  CKeelixApp app;
  CustFileEntry entry;
  entry.ref = Ref("Acme");
  entry.label = 2;
  app.GetCustomerFiles()->Add(&entry);
  auto customer = Listed("Acme");

  FileRef renamed = Ref("Acme Ltd");
  customer->SetFileSpec(&renamed, 0);
  ASSERT_EQ(app.GetCustomerFiles()->GetNumItems(), 1);
  // Reads the entry back over the local one, so the checks below see what the registry holds now.
  // The count of 1 above shows that the entry was changed in place and not joined by a second.
  app.GetCustomerFiles()->GetArrayItem(&entry, 1);
  EXPECT_TRUE(EqualFileRef(entry.ref, renamed));
  EXPECT_EQ(entry.label, 2);

  // Into a group file: the group file is registered, not the customer.
  FileRef group = Ref("Team");
  // A nonzero second argument is the customer's sub-file in the group file. The registry entry
  // must keep the earlier reference, since it stands for a file that belongs to one customer.
  customer->SetFileSpec(&group, 7);
  app.GetCustomerFiles()->GetArrayItem(&entry, 1);
  EXPECT_TRUE(EqualFileRef(entry.ref, renamed));
  EXPECT_EQ(customer->GetSubFileIndexID(), 7);
}

TEST_F(CustomerFileTest, TheFolderNameIsTheFoldersOrTheGroupFilesOrNone) {
  fs::create_directory(folder / "North");
  MakeOwnFile("North/Acme");
  MakeGroupFile("Team");
  AddGroupCustomer("Team", 7, "Beta");

  auto own = Listed("North/Acme");
  EXPECT_STREQ(static_cast<const char*>(own->GetFolderName()), "North");
  auto grouped = Listed("Team", 7);
  EXPECT_STREQ(static_cast<const char*>(grouped->GetFolderName()), "Team") << "the group file's own name";
  CCustomer fileless(false);
  EXPECT_STREQ(static_cast<const char*>(fileless.GetFolderName()), "");

  // The cached name follows a move.
  fs::create_directory(folder / "South");
  // The file is moved on disk before the customer is told, so the new reference points at a file
  // that exists. North was cached above; if SetFileSpec did not drop it, the old folder would
  // still be named.
  fs::rename(folder / "North/Acme", folder / "South/Acme");
  FileRef moved = Ref("South/Acme");
  own->SetFileSpec(&moved, 0);
  EXPECT_STREQ(static_cast<const char*>(own->GetFolderName()), "South");
}

TEST_F(CustomerFileTest, FileDatesComeFromTheDiskAndAMissingFileRaises) {
  MakeOwnFile("Acme");
  auto customer = Listed("Acme");
  plat::CatInfo info;
  ASSERT_EQ(plat::GetCatInfo(Spec("Acme"), &info), plat::noErr);
  EXPECT_EQ(customer->GetBaseFileModDate(), info.modDate);
  // GetBaseFileModDate asks the disk; SetFileAttr copies what the disk says into the customer, and
  // GetModDate then returns that copy.
  customer->SetFileAttr();
  EXPECT_EQ(customer->GetModDate(), info.modDate);
  EXPECT_TRUE(customer->FileIsOnDisk());
  EXPECT_TRUE(customer->FileExists());

  fs::remove(folder / "Acme");
  EXPECT_FALSE(customer->FileIsOnDisk());
  EXPECT_FALSE(customer->FileExists());
  // A customer whose file has vanished raises, whereas one that has no file at all answers 0, so a
  // caller that accepts 0 must still be ready for the exception.
  EXPECT_THROW(customer->GetBaseFileModDate(), CException);
  CCustomer fileless(false);
  EXPECT_EQ(fileless.GetBaseFileModDate(), 0u);
}

// ---- Deleting the file.

TEST_F(CustomerFileTest, DeleteFileRemovesOnlyAFreeContactFileOfItsOwn) {
  // Shortened so that the row with the held file answers busy soon.
  CMultiUserDoc::SetLockWaitTicks(30);
  struct Case {
    const char* what;
    const char* file;
    short answer;
    bool stays;
  };
  MakeOwnFile("Free");
  MakeOwnFile("Held");
  MakeOwnFile("Notes.cus");
  std::ofstream(folder / "Letter.txt") << "not a contact";
  plat::FInfo foreign{FourCC("TEXT"), FourCC("ttxt")};
  // The type now says plain text, so just the .cus ending is left to identify the file as a
  // contact. Letter.txt has no such ending and is refused.
  ASSERT_EQ(plat::FSpSetFInfo(Spec("Notes.cus"), foreign), plat::noErr);
  OtherProgramLock other(folder / "Held");
  ASSERT_TRUE(other.Held());
  const Case cases[] = {
      {"a free customer file", "Free", plat::noErr, false},
      {"a file another program holds", "Held", plat::fBsyErr, true},
      {"a text file", "Letter.txt", kErrNotContactFile, true},
      {"a file that lost its type to another system, judged by its name", "Notes.cus", plat::noErr, false},
      {"a file gone already", "Gone", plat::fnfErr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto customer = Listed(c.file);
    EXPECT_EQ(customer->DeleteFile(), c.answer);
    EXPECT_EQ(fs::exists(folder / c.file), c.stays);
    EXPECT_EQ(customer->GetDataDepth(), kCustDepthListEntry);
  }
}

TEST_F(CustomerFileTest, DeletingAGroupCustomerTakesOutItsSubFileForEveryone) {
  MakeGroupFile("Team");
  AddGroupCustomer("Team", 7, "Beta");
  AddGroupCustomer("Team", 9, "Gamma");
  auto beta = Listed("Team", 7);
  // Opened first so that the deletion meets a live document, which it must get rid of and clear
  // from the customer.
  ASSERT_NE(beta->OpenInfoDoc(nullptr, false), nullptr);
  EXPECT_EQ(beta->DeleteFile(), plat::noErr);
  EXPECT_EQ(beta->GetInfoDoc(), nullptr) << "its document goes with it";
  // Gamma's sub-file 9 has to survive: the deletion concerns one record of the shared file, not
  // the file.
  EXPECT_EQ(RecordIDs("Team", kSubFileRecordType), std::vector<long>{9});

  // The others' programs learn of it from the file's history: its newest
  // happening.
  CRecordFile file;
  FailRecordStatus(file.OpenFile((folder / "Team").string(), false));
  FailRecordStatus(file.LoadIndex());
  ObjRecord record;
  // GetRecordCopy hands over a handle that ForgetRecord releases. The happening is read into a
  // local value before that, so it can still be checked afterwards.
  FailRecordStatus(file.GetRecordCopy(&record, kHistoryType, kHistoryID));
  const long size = long(plat::GetHandleSize(record.data));
  history::Happening newest;
  history::ReadHappening(reinterpret_cast<const unsigned char*>(*record.data), 0, size, true, &newest);
  ForgetRecord(&record);
  EXPECT_EQ(newest.classTag, 16711);
  EXPECT_EQ(newest.id, 7);
  EXPECT_EQ(newest.action, history::kActionDeleted);

  // And from the deleted-records list, which synchronisation reads, so that
  // a merge does not bring the customer back from another copy.
  FailRecordStatus(file.GetRecordCopy(&record, FourCC("delR"), 1));
  CDBStream in(static_cast<const char*>(*record.data), long(plat::GetHandleSize(record.data)));
  CMultiDeletedRecords deleted;
  deleted.LoadDB(&in);
  ForgetRecord(&record);
  CSynchRecord gone(kSubFileRecordType, 7);
  const CSynchRecord* entry = FindSynchInList(deleted.GetList(), &gone);
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->GetDeleted());

  // A sub-file gone already is no failure.
  EXPECT_EQ(Listed("Team", 7)->DeleteFile(), plat::noErr);
}

TEST_F(CustomerFileTest, ASubFileIsNamedByItsCustomerHeaderReadWithinItsRecord) {
  MakeGroupFile("Team");
  AddGroupCustomer("Team", 9, "Gamma");
  CRecordFile file;
  OpenForReading(&file, "Team", 0);
  ObjRecord record;
  FailRecordStatus(file.GetRecordCopy(&record, kSubFileRecordType, 9));
  const auto* data = reinterpret_cast<const unsigned char*>(*record.data);
  // A copy taken before ForgetRecord releases the handle; the damaged variants below start from
  // it.
  const std::vector<unsigned char> sound(data, data + plat::GetHandleSize(record.data));
  EXPECT_EQ(std::string(static_cast<const char*>(*CSynchRecord(&record, true).Name())), "Gamma")
      << "the lists synchronisation builds name the customer";
  ForgetRecord(&record);

  // The image's entry count lies at byte 22 and its index from byte 26.
  auto u32 = [](const std::vector<unsigned char>& b, std::size_t at) {
    // Numbers in the image are big-endian, highest byte first, whatever the machine: the bytes 00
    // 00 00 02 give 2.
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 | b[at + 3];
  };
  auto put = [](std::vector<unsigned char>* b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) (*b)[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
  };
  std::size_t header = 0;
  // Index entries are 16 bytes long: the type lies 4 bytes in, the block's offset 8 and its length
  // 12. The entry with i = 2 thus starts at 26 + 32 = 58 and has its type at 62. The start of the
  // customer header's entry is kept; 0 means that none was found.
  for (std::uint32_t i = 0; i < u32(sound, 22); ++i)
    if (u32(sound, 26 + 16 * i + 4) == kRecCustHeader) header = 26 + 16 * i;
  ASSERT_NE(header, 0u);
  // The block's offset counts from the end of the record's 14-byte header, and the name lies
  // another 14 bytes into the block: an offset of 100 puts the name at 14 + 100 + 14 = 128.
  const std::uint32_t nameAt = 14 + u32(sound, header + 8) + 14;
  struct Case {
    const char* what;
    std::function<void(std::vector<unsigned char>*)> damage;
    std::string name;
  };
  // 0x10000000 entries of 16 bytes make 2^32 bytes, which wraps to 0 in 32 bits, so a check that
  // multiplies there would let the count through. A block length of 14 + 3 ends three bytes after
  // the start of the name, and so does a record cut at nameAt + 3. In the damaged cases the answer
  // is an empty name, not a part of it.
  const Case cases[] = {
      {"as written", [](std::vector<unsigned char>*) {}, "Gamma"},
      {"an entry count beyond the index", [&](std::vector<unsigned char>* b) { put(b, 22, 0x10000000); }, ""},
      {"the header's block past the record", [&](std::vector<unsigned char>* b) { put(b, header + 8, 0x7FFFFF00); }, ""},
      {"no customer header", [&](std::vector<unsigned char>* b) { put(b, header + 4, FourCC("xHed")); }, ""},
      {"the header's block ending inside the name", [&](std::vector<unsigned char>* b) { put(b, header + 12, 14 + 3); }, ""},
      {"the record ending inside the name", [&](std::vector<unsigned char>* b) { b->resize(nameAt + 3); }, ""},
      {"cut inside the index", [&](std::vector<unsigned char>* b) { b->resize(header + 6); }, ""},
      {"only the record's header", [&](std::vector<unsigned char>* b) { b->resize(14); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> bytes = sound;
    c.damage(&bytes);
    // Exactly the bytes, so that a read past them is caught by the sanitiser.
    const std::unique_ptr<unsigned char[]> copy(new unsigned char[bytes.size()]);
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    EXPECT_EQ(std::string(static_cast<const char*>(SubFileCustomerName(copy.get(), long(bytes.size())))), c.name);
  }
}

// ---- The customer's document.

TEST_F(CustomerFileTest, AFileOfItsOwnKeepsHeaderAndSummaryAndOpensIntoACopy) {
  // A memo that is done becomes the last contact, one still open the pending item: the two memos
  // differ in that flag and feed the two texts checked below.
  MakeOwnFile("Acme", {{"Call back", 1000, true}, {"Send the offer", 2000, false}});
  EXPECT_EQ(RecordIDs("Acme", kRecCustHeader), std::vector<long>{kCustHeaderRecordID});
  EXPECT_EQ(RecordIDs("Acme", kRecCustomerSummary), std::vector<long>{kCustomerSummaryID});
  auto summary = ReadSummary("Acme");
  ASSERT_NE(summary, nullptr);
  auto* entry = static_cast<CCustHandle*>(summary->GetHeader());
  EXPECT_STREQ(static_cast<const char*>(entry->GetStringData(kEntryName, 0)), "Acme");
  EXPECT_STREQ(static_cast<const char*>(entry->GetStringData(kEntryLastText, 0)), "Call back");
  EXPECT_STREQ(static_cast<const char*>(entry->GetStringData(kEntryPendingText, 0)), "Send the offer");

  auto listed = Listed("Acme");
  listed->SetDataDepth(kCustDepthListEntry);
  // With the fourth argument false the document works on a copy, reached by GetCustObject, and the
  // listed customer remains as GetMasterObject. With true, as in the test without the memos, it
  // works on the customer passed in.
  CCustInfo doc(listed.get(), kLoadMaskFull, false, false, false);
  plat::FSSpec spec = Spec("Acme");
  doc.OpenFSFile(&spec);
  CCustomer* working = doc.GetCustObject();
  EXPECT_NE(working, listed.get());
  EXPECT_EQ(doc.GetMasterObject(), listed.get());
  EXPECT_EQ(listed->GetInfoDoc(), &doc);
  EXPECT_EQ(working->GetDataDepth(), kCustDepthFull);
  EXPECT_EQ(listed->GetDataDepth(), kCustDepthListEntry) << "the listed customer is left as it was";
  EXPECT_STREQ(static_cast<const char*>(working->GetName()), "Acme");
  EXPECT_EQ(working->GetMemoList()->GetNumItems(), 2);
  EXPECT_STREQ(static_cast<const char*>(working->GetHeader()->GetLastText()), "Call back");
  EXPECT_EQ(working->GetHeader()->GetPendingTime(), 2000);
  EXPECT_EQ(working->GetFileSaveDoc(), &doc);
  EXPECT_FALSE(doc.GetChanged());
}

// A customer file of the resource format, as version 29 kept it: each
// address a resource whose id is its element id, and the header's default
// address given by its place among them.
std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }
// The order of the parts is the format: nothing in the bytes names a field, so moving one shifts
// what follows. Id and last name are parameters so that the test can tell its two addresses apart.
Bytes OldAddress(long id, const char* last) {
  return Cat({Word(29), Tag(82), Word(id), Word(0), Z("Ann"), Z(last), Z(""), Z(""), Z("1 Road"), Z(""), Z("PC"),
              Z("Town"), Z(""), Z("123"), Z(""), Z("a@b.c"), Z("Nobody"), Z("n")});
}
// The default is a one-based place, not an id, so 2 stands for the second address resource, whose
// id is 12 in the test.
Bytes OldHeader(long defaultIndex) {
  return Cat({Word(29), Tag(85), Word(0), Z("Old Co"), Word(0), Hex("00"), Z("OC"), Word(defaultIndex), Z(""),
              Word(0), Z(""), Word(0)});
}

TEST_F(CustomerFileTest, AResourceFormatFileOpensWithItsOldDefaultAddress) {
  const std::string fork = forkbytes::Fork({
      {FourCC("pVur"), 2, "", forkbytes::U32(29)},
      {kRecCustHeader, kCustHeaderRecordID, "", Str(OldHeader(2))},
      {FourCC("aDOb"), 11, "", Str(OldAddress(11, "First"))},
      {FourCC("aDOb"), 12, "", Str(OldAddress(12, "Second"))},
  });
  std::ofstream(folder / "Old Co").flush();
  // The data file itself is empty. The resources lie in the AppleDouble companion, whose name is
  // the file's with ._ before it, as on file systems without resource forks.
  std::ofstream(folder / "._Old Co", std::ios::binary) << forkbytes::AppleDouble(fork);

  auto listed = Listed("Old Co");
  {
    CCustInfo doc(listed.get(), kLoadMaskFull, false, false, false);
    plat::FSSpec spec = Spec("Old Co");
    doc.OpenFSFile(&spec);
    CCustomer* working = doc.GetCustObject();
    EXPECT_EQ(doc.GetFileVersion(), 29);
    EXPECT_EQ(working->GetNumAddresses(), 2);
    EXPECT_EQ(working->GetDefaultAddrID(), 12) << "the second address, as the old header said";
    EXPECT_STREQ(static_cast<const char*>(working->GetContactLast(0)), "Second");
    // This value outlives the document. It must be back at 0, or a place read from this file could
    // be applied to the next one opened.
    EXPECT_EQ(custInfoConvertAddrID, 0u) << "taken once";
    EXPECT_FALSE(doc.GetChanged()) << "an updated old file is saved at once";
  }
  // Read again as the record file it is now.
  CCustInfo again(listed.get(), kLoadMaskFull, false, false, false);
  plat::FSSpec spec = Spec("Old Co");
  again.OpenFSFile(&spec);
  // The first opening rewrote the file, so it now has the current version, and the default address
  // has to survive that rewriting.
  EXPECT_EQ(again.GetFileVersion(), kCurrentMultiVersion);
  EXPECT_EQ(again.GetCustObject()->GetDefaultAddrID(), 12);
  EXPECT_STREQ(static_cast<const char*>(again.GetCustObject()->GetName()), "Old Co");
}

TEST_F(CustomerFileTest, TheLoadMaskAndTheWindowChooseTheWorkingDepth) {
  struct Case {
    long mask;
    bool window;
    long listedDepth;
    long depth;
  };
  // The summary mask gives a partial customer with a window and a full one without. 0x303 gives
  // partial data when the customer is at list-entry depth, but full data from a mere reference.
  // The full and the all mask give full depth with a window too.
  const Case cases[] = {
      {kLoadMaskSummary, true, kCustDepthListEntry, kCustDepthPartial},
      {kLoadMaskSummary, false, kCustDepthListEntry, kCustDepthFull},
      {kLoadMaskFull, true, kCustDepthListEntry, kCustDepthFull},
      {0x303, false, kCustDepthListEntry, kCustDepthPartial},
      {0x303, false, kCustDepthReference, kCustDepthFull},
      {kLoadMaskAll, true, kCustDepthListEntry, kCustDepthFull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mask " << c.mask << " window " << c.window << " from " << c.listedDepth);
    auto listed = Listed("Acme");
    if (c.listedDepth != listed->GetDataDepth()) listed->SetDataDepth(c.listedDepth);
    // No file named Acme is made here: the depth is settled when the document is constructed,
    // before it opens or reads a file.
    CCustInfo doc(listed.get(), c.mask, c.window, false, false);
    EXPECT_EQ(doc.GetCustObject()->GetDataDepth(), c.depth);
  }
}

TEST_F(CustomerFileTest, AGroupCustomerOpensItsOwnSubFileWithItsSummarysLabel) {
  MakeGroupFile("Team");
  {
    // Written out rather than made by AddGroupCustomer, because the label has to be set before the
    // save. The customer is not deleted here: the last argument true gives it to the document,
    // while the tests that keep the customer themselves pass false.
    auto* customer = new CCustomer(nullptr, 7, false);
    CCustInfo doc(customer, kLoadMaskAll, false, true, true);
    Fill(customer, "Beta", {{"Visit", 500, true}});
    customer->SetLabel(3);
    plat::FSSpec spec = Spec("Team");
    ASSERT_TRUE(doc.DoSaveAs(&spec));
  }
  AddGroupCustomer("Team", 9, "Gamma");
  EXPECT_EQ(RecordIDs("Team", kRecCustomerSummary, 7), std::vector<long>{kCustomerSummaryID});

  auto listed = Listed("Team", 7);
  CCustInfo doc(listed.get(), kLoadMaskFull, false, false, false);
  EXPECT_EQ(doc.GetFileType(), kGroupFileType);
  plat::FSSpec spec = Spec("Team");
  doc.OpenFSFile(&spec);
  EXPECT_STREQ(static_cast<const char*>(doc.GetCustObject()->GetName()), "Beta");
  EXPECT_EQ(doc.GetCustObject()->GetLabel(), 3);
  EXPECT_EQ(listed->GetLabel(), 3) << "the listed customer takes the label too";

  // The Recent menu names the contact inside its group file.
  long sub = 0;
  std::string name;
  ASSERT_TRUE(doc.GetSubContactEntry(&sub, &name));
  EXPECT_EQ(sub, 7);
  EXPECT_EQ(name, "Beta");
  auto own = Listed("Acme");
  CCustInfo ownDoc(own.get(), kLoadMaskFull, false, false, false);
  EXPECT_FALSE(ownDoc.GetSubContactEntry(&sub, &name)) << "a file of its own is its file";
}

TEST_F(CustomerFileTest, LoadFromFileFillsTheCustomerItselfAndLeavesNoDocument) {
  MakeOwnFile("Acme", {{"Call back", 1000, true}});
  auto customer = Listed("Acme");
  customer->SetDataDepth(kCustDepthListEntry);
  // No window is involved, so the summary mask yields full data, as in the table of depths above.
  customer->LoadFromFile(kLoadMaskSummary);
  EXPECT_EQ(customer->GetDataDepth(), kCustDepthFull);
  EXPECT_EQ(customer->GetMemoList()->GetNumItems(), 1);
  EXPECT_STREQ(static_cast<const char*>(customer->GetName()), "Acme");
  EXPECT_EQ(customer->GetInfoDoc(), nullptr);

  CCustomer fileless(true);
  fileless.LoadFromFile(kLoadMaskSummary);
  EXPECT_EQ(fileless.GetDataDepth(), kCustDepthReference) << "no file, nothing read";

  auto gone = Listed("Gone");
  // The reference is good in form but no such file was made. The exception reaches the caller, and
  // the temporary document must still be removed, or the customer would keep a pointer to it.
  EXPECT_THROW(gone->LoadFromFile(kLoadMaskSummary), CException);
  EXPECT_EQ(gone->GetInfoDoc(), nullptr) << "the document went on the failure too";
}

TEST_F(CustomerFileTest, ADocumentWithoutTheMemosKeepsTheLastContacts) {
  MakeOwnFile("Acme", {{"Call back", 1000, true}});
  {
    auto listed = Listed("Acme");
    // Addresses alone are loaded, into the listed customer itself, so on saving there are no memos
    // from which the last contact could be worked out. The text already in the file must be kept
    // instead of being replaced by an empty one.
    CCustInfo doc(listed.get(), kLoadAddresses, false, true, false);
    plat::FSSpec spec = Spec("Acme");
    doc.OpenFSFile(&spec);
    listed->SetContactFirst("Ann", 1);
    // The address is marked so that its record counts as changed, and the document below so that
    // there is something to save.
    listed->GetAddressByIndex(1)->SetResState(kResStateChanged, true);
    doc.SetChanged(true);
    ASSERT_TRUE(doc.DoSave());
  }
  auto listed = Listed("Acme");
  CCustInfo doc(listed.get(), kLoadMaskFull, false, false, false);
  plat::FSSpec spec = Spec("Acme");
  doc.OpenFSFile(&spec);
  EXPECT_STREQ(static_cast<const char*>(doc.GetCustObject()->GetContactFirst(1)), "Ann");
  EXPECT_STREQ(static_cast<const char*>(doc.GetCustObject()->GetHeader()->GetLastText()), "Call back");
  auto summary = ReadSummary("Acme");
  ASSERT_NE(summary, nullptr);
  EXPECT_STREQ(static_cast<const char*>(static_cast<CCustHandle*>(summary->GetHeader())->GetStringData(kEntryLastText, 0)),
               "Call back");
}

TEST_F(CustomerFileTest, ACustomerWithoutAFileGetsANewUntitledDocument) {
  CCustomer customer(false);
  customer.SetName("Draft");
  CBaseDoc* made = customer.OpenInfoDoc(nullptr, false);
  auto* doc = dynamic_cast<CCustInfo*>(made);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(customer.GetInfoDoc(), made);
  EXPECT_EQ(doc->GetLoadMask(), kLoadMaskFull);
  EXPECT_EQ(doc->GetDataFile(), nullptr) << "no file until it is saved";
  EXPECT_EQ(std::string(doc->GetCustObject()->GetName()), plat::IndString(128, 5));
  EXPECT_STREQ(static_cast<const char*>(customer.GetName()), "Draft") << "the listed customer keeps its name";
}

TEST_F(CustomerFileTest, TheSaveDocumentIsThereOnlyWithFullData) {
  auto listed = Listed("Acme");
  EXPECT_THROW(listed->GetFileSaveDoc(false), CException);
  CCustInfo doc(listed.get(), kLoadMaskFull, false, false, false);
  EXPECT_EQ(doc.GetCustObject()->GetFileSaveDoc(false), &doc);
  try {
    // The document was opened for this customer, yet the call fails: the full data is in the
    // working copy, and the listed customer has none to save.
    listed->GetFileSaveDoc(false);
    ADD_FAILURE() << "a list entry has no document";
  } catch (const CException& e) {
    EXPECT_EQ(e.Code(), kErrNoCustomerDoc);
  }
}

// A link to one of a customer's memos finds it through the customer's
// document.

class LinkToDoc : public CLinkApplication {
 public:
  // Registers itself as the links' application for as long as it lives; the destructor clears the
  // pointer so that no later link calls a dead object.
  explicit LinkToDoc(CCustInfo* doc) : doc(doc) { SetLinkApplication(this); }
  ~LinkToDoc() override { SetLinkApplication(nullptr); }
  bool OfficeFoldersScanned() override { return true; }
  void ScanAppFolder(short) override {}
  std::vector<DirRef> GetOfficeFolders() override { return {}; }
  bool ChooseFileFromList(CArray*, ConstStringPtr, const char*, FileRef*) override { return false; }
  bool FindLostFile(ConstStringPtr, OSType, short, plat::FSSpec*) override { return false; }
  // The file asked for is ignored: the three ways of getting a document give the one under test,
  // so a link resolves to it whether it looks for an open document or opens one.
  CLinkDocument* FindDoc(const plat::FSSpec&) override { return doc; }
  CLinkDocument* OpenFSDocument(const plat::FSSpec&, OSType, bool) override { return doc; }
  CLinkDocument* FindOrOpenSubContactDoc(const plat::FSSpec&, long) override { return doc; }
  void Dial(const CString&, short, const FileRef&, long) override {}
  // Not owned: the document has to outlive this object, which the test ensures by declaring it
  // first.
  CCustInfo* doc;
};

TEST_F(CustomerFileTest, AMemoLinkFindsItsMemoThroughTheCustomersDocument) {
  MakeOwnFile("Acme", {{"Call back\rabout the boiler", 1000, true}, {"Offer", 2000, false}});
  auto listed = Listed("Acme");
  CCustInfo doc(listed.get(), kLoadMaskFull, false, false, false);
  plat::FSSpec spec = Spec("Acme");
  doc.OpenFSFile(&spec);
  auto* second = static_cast<CMemo*>(doc.GetCustObject()->GetMemoList()->NthItem(2));
  LinkToDoc app(&doc);

  CMemoHotLink link;
  link.SetFileSpec(&spec, 0);
  // The link keeps the memo's element id, not its position, so this id has to lead back to the
  // very same object in the document's list.
  link.SetSourceID(second->GetDBElementID());
  EXPECT_EQ(link.OpenLinkObject(false), second);

  CLinkCustomerDoc* asLinked = doc.AsCustomerDoc();
  ASSERT_EQ(asLinked, static_cast<CLinkCustomerDoc*>(&doc));
  EXPECT_STREQ(static_cast<const char*>(asLinked->GetMemoSubject(second)), "Offer");
  auto* first = static_cast<CMemo*>(doc.GetCustObject()->GetMemoList()->NthItem(1));
  EXPECT_STREQ(static_cast<const char*>(asLinked->GetMemoSubject(first)), "Call back") << "its first line";
  EXPECT_STREQ(static_cast<const char*>(asLinked->GetCustomerName()), "Acme");
  EXPECT_EQ(asLinked->FindMemoByID(second->GetDBElementID() + 100000), nullptr);
  EXPECT_EQ(asLinked->FindQuoteHeaderByID(1), nullptr) << "no quotes until their records exist";
  EXPECT_EQ(asLinked->FindEMailByExternalID(1, "x"), nullptr);
  // 0 is the answer for an id that names no address; indexes of real addresses start at 1.
  EXPECT_EQ(asLinked->GetAddrIndexByID(0), 0);
  const long addressID = doc.GetCustObject()->GetAddrIDByIndex(1);
  EXPECT_EQ(asLinked->GetAddrIndexByID(addressID), 1);
}

}  // namespace customer_files_test
}  // namespace recordstest
