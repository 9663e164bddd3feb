// The customer summary: its fixed record id, the packed entry it takes
// and refuses to store without, its copies, and the label a group file's
// customer gets through it; the header and lists around a customer.

#include "contacts/records/CCustomerSummary.h"

#include <gtest/gtest.h>

#include <memory>

#include "contacts/records/CAddress.h"
#include "contacts/records/CCustHeader.h"
#include "contacts/records/CMemo.h"
#include "documents/links/FileLabels.h"
#include "documents/shared/CSubFileRec.h"
#include "documents/shared/CSubMultiFile.h"
#include "tests/contacts/records/ContactRecordsFixture.h"
#include "tests/documents/MultiUserDocFixture.h"

namespace recordstest {
namespace c_customer_summary_test {

class SummaryTest : public RecordsTest {
 protected:
  // Makes a new automatic to-do with a known source id. The tests append it to a summary's list
  // and later recognise it by that id.
  static CAutoShorty* Shorty(long source) {
    auto* s = new CAutoShorty;
    s->SetSourceID(source);
    return s;
  }
};

TEST_F(SummaryTest, ASummaryIsAlwaysRecord100) {
  CCustomerSummary summary;
  EXPECT_EQ(summary.GetResID(), kCustomerSummaryID);
  // Setting another id has no effect, so a summary cannot be stored or looked up under a wrong
  // number.
  summary.SetResID(7);
  EXPECT_EQ(summary.GetResID(), kCustomerSummaryID);
  EXPECT_EQ(summary.GetResType(), kRecCustomerSummary);
  EXPECT_EQ(summary.GetClassID(), kClassCustomerSummary);
  EXPECT_EQ(summary.GetLabel(), 0);
  // Both outputs start with values the call should not give, -1 and a name of length 1. This shows
  // that a summary without a file writes an empty name and sub-file 0 and does not leave them
  // alone.
  long sub = -1;
  FileRef ref{};
  ref.name[0] = 1;
  summary.GetFileSpec(&ref, &sub);
  EXPECT_EQ(sub, 0);
  EXPECT_EQ(ref.name[0], 0);
}

TEST_F(SummaryTest, WithoutAnEntryNothingIsAnsweredOrWritten) {
  CCustomerSummary summary;
  EXPECT_EQ(FailureOf([&] { summary.GetHeader(); }), kErrNoCustomerData);
  CDBStream stream(kStreamVersion);
  // The missing entry has to be noticed before the first byte of the record is written, otherwise
  // a half record would remain in the stream.
  EXPECT_EQ(FailureOf([&] { summary.StoreDB(&stream); }), kErrNoCustomerData);
  EXPECT_EQ(stream.GetStoredLength(), 4) << "only the version word";
}

TEST_F(SummaryTest, TheEntryMarksAutomaticToDosExactlyWhenThereAreSome) {
  struct Case {
    const char* what;
    unsigned char flagsBefore;
    int shorties;
    bool marked;
  };
  // The automatic to-do bit is 0x10. Without to-dos 0x1E becomes 0x0E, two to-dos turn 0x00 into
  // 0x10, and one to-do leaves 0x10 as it is.
  const Case cases[] = {
      {"no to-dos clears a set bit, whatever else the customer has", 0x1E, 0, false},
      {"to-dos set it", 0x00, 2, true},
      {"to-dos keep it", 0x10, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CCustomerSummary summary;
    // The to-dos are added before the entry is taken, because TakeEntry sets or clears the bit
    // from what the list holds at that moment.
    for (int i = 0; i < c.shorties; ++i) summary.GetShorties()->Append(Shorty(i + 1));
    auto* entry = new TestEntry(EntryHead(c.flagsBefore));
    summary.TakeEntry(entry, 6);
    // The summary keeps the very object it was handed and does not copy it. The test must not
    // delete the entry after this.
    EXPECT_EQ(summary.GetHeader(), entry);
    EXPECT_EQ(entry->GetFlag(kEntryFlagAutoTodos), c.marked);
    // Byte 20 of the block holds the flags. The mask 0x0E leaves out the to-do bit and compares
    // the three others that the cases set.
    EXPECT_EQ(entry->block[20] & 0x0E, c.flagsBefore & 0x0E) << "the other flags stay";
    EXPECT_EQ(summary.GetLabel(), 6);
  }
}

TEST_F(SummaryTest, ACopyOwnsItsOwnEntryAndToDos) {
  auto summary = std::make_unique<CCustomerSummary>();
  summary->GetShorties()->Append(Shorty(4));
  summary->TakeEntry(new TestEntry(EntryHead()), 3);
  FileRef ref{};
  // File names carry their length in the first byte, so this is the one-letter name "a".
  ref.name[0] = 1;
  ref.name[1] = 'a';
  summary->SetFileSpec(&ref, 9);
  // The stored bytes are taken before copying, to compare the copy with them after the original is
  // gone.
  const Bytes stored = Stored(*summary);

  std::unique_ptr<CCustomerSummary> copy(summary->Copy());
  EXPECT_NE(copy->GetHeader(), summary->GetHeader());
  // Deleting the original first brings out any entry or to-do the copy still shared with it.
  summary.reset();
  EXPECT_EQ(ToHex(Stored(*copy)), ToHex(stored));
  EXPECT_EQ(static_cast<CAutoShorty*>(copy->GetShorties()->NthItem(1))->GetSourceID(), 4);
  long sub = 0;
  FileRef back{};
  copy->GetFileSpec(&back, &sub);
  // The file name and sub-file number are copied along with the record's contents.
  EXPECT_EQ(sub, 9);
  EXPECT_EQ(back.name[1], 'a');
}

TEST_F(SummaryTest, ReadingReplacesTheEntryAndTheToDos) {
  CCustomerSummary source;
  source.GetShorties()->Append(Shorty(1));
  source.TakeEntry(new TestEntry(EntryHead()), 2);
  auto stream = Reading(kStreamVersion, Stored(source));

  CCustomerSummary target;
  // The target starts with two to-dos, another entry and another label. Whatever was left over or
  // merely appended by the load would show in the checks.
  target.GetShorties()->Append(Shorty(8));
  target.GetShorties()->Append(Shorty(9));
  target.TakeEntry(new TestEntry(Bytes(60, 1)), 1);
  target.LoadDB(stream.get());
  EXPECT_EQ(target.GetShorties()->GetNumItems(), 1);
  // The expected flags are 0x10 because the source held one to-do when it took its entry, which
  // set the bit before storing.
  EXPECT_EQ(static_cast<TestEntry*>(target.GetHeader())->block, EntryHead(0x10));
  EXPECT_EQ(target.GetLabel(), 2);
}

TEST_F(SummaryTest, TheLabelServiceMakesAndLabelsSummariesOnly) {
  CCustomerSummaryLabel* labels = CustomerSummaryLabel();
  ASSERT_NE(labels, nullptr);
  // The service returns the summary as a general record that the caller owns. The cast proves what
  // kind it really is.
  std::unique_ptr<CDBResObject> made(labels->MakeSummary());
  auto* summary = dynamic_cast<CCustomerSummary*>(made.get());
  ASSERT_NE(summary, nullptr);
  labels->SetLabel(made.get(), 4);
  EXPECT_EQ(summary->GetLabel(), 4);
  CMemo notASummary;
  // A record of another class is refused with an error, not treated as a summary.
  EXPECT_EQ(FailureOf([&] { labels->SetLabel(&notASummary, 4); }), plat::paramErr);
}

// ---- The header

TEST_F(SummaryTest, ANewHeaderTakesTheRegionsDefaults) {
  struct Case {
    bool stateLineFlag, newCustomerFlag;
    unsigned char attributes, hasState;
  };
  // The two region flags work independently: the state line flag decides attribute bit 1 and the
  // new customer flag decides whether a state is present. All four combinations are listed.
  const Case cases[] = {{true, true, 1, 1}, {true, false, 1, 0}, {false, true, 0, 1}, {false, false, 0, 0}};
  for (const Case& c : cases) {
    // The flags are set before the header is made, since its constructor is what reads them.
    locale->SetRegionFlag(kRegionFlagStateLine, c.stateLineFlag);
    locale->SetRegionFlag(kRegionFlagNewCustomer, c.newCustomerFlag);
    CCustHeader header;
    EXPECT_EQ(header.GetAttributes(), c.attributes);
    EXPECT_EQ(header.GetHasState(), c.hasState);
    EXPECT_EQ(header.GetDefaultID(), 0);
    EXPECT_STREQ(header.GetCode(), "");
  }
}

TEST_F(SummaryTest, HeaderAttributesAnswerAnyBitOfTheMask) {
  // With this region flag off a new header starts with no attributes, so the exact comparison at
  // the end sees only the bits set here.
  locale->SetRegionFlag(kRegionFlagStateLine, false);
  CCustHeader header;
  header.SetAttr(kCustAttrDontLinkEMails, 1);
  EXPECT_TRUE(header.GetAttr(kCustAttrDontLinkEMails));
  // One matching bit is enough: the mask names two attributes and only one of them is set.
  EXPECT_TRUE(header.GetAttr(kCustAttrDontLinkEMails | kCustAttrPostCodeAfter));
  EXPECT_FALSE(header.GetAttr(kCustAttrPostCodeAfter));
  header.SetAttr(kCustAttrDontLinkEMails | kCustAttrPostCodeAfter, 1);
  // Clearing one attribute leaves the other bit of the same byte alone.
  header.SetAttr(kCustAttrDontLinkEMails, 0);
  EXPECT_EQ(header.GetAttributes(), kCustAttrPostCodeAfter);
}

TEST_F(SummaryTest, TheDefaultAddressOfAStoredHeaderIsReadByItsVersion) {
  // Stores a header and puts the given version word in front of its body in place of the stream's
  // own. The default and delivery ids differ, 6 and 8, so mixing them up would be noticed.
  auto stored = [](long version) {
    CCustHeader header;
    header.SetName("Acme");
    header.SetDefaultID(6);
    header.SetDeliveryID(8);
    CDBStream stream(kStreamVersion);
    header.StoreDB(&stream);
    Bytes bytes = Cat({Word((unsigned long)version), Payload(stream)});
    return bytes;
  };
  CCustomerConversion* conversion = CustomerConversion();
  ASSERT_NE(conversion, nullptr);
  const Bytes current = stored(80);
  EXPECT_EQ(conversion->DefaultAddressIndex(current.data(), long(current.size())), 6);
  // A version-41 header: no delivery id and 4-byte times.
  const Bytes old = Cat({Word(41), NamedPart(85, "Acme"), Hex("00"), Z("C"), Word(3), Z(""), Word(0), Z(""),
                         Word(0)});
  EXPECT_EQ(conversion->DefaultAddressIndex(old.data(), long(old.size())), 3);
  // Tries each shorter length from nothing up to one byte missing. A header that is not whole
  // answers -1, never an id read from a part of it.
  for (std::size_t cut = 0; cut < current.size(); ++cut)
    EXPECT_EQ(conversion->DefaultAddressIndex(current.data(), long(cut)), -1) << "cut at " << cut;
  EXPECT_EQ(conversion->DefaultAddressIndex(nullptr, 0), -1);
  // Skips the four bytes of the old version word and puts in one above the current version. The
  // body is unchanged, so the version alone makes the answer -1.
  const Bytes future = Cat({Word(kStreamVersion + 1), Bytes(current.begin() + 4, current.end())});
  EXPECT_EQ(conversion->DefaultAddressIndex(future.data(), long(future.size())), -1);
}

// ---- The lists

TEST_F(SummaryTest, CopiedListsBelongToTheNewContainer) {
  CCustLists lists;
  // A slot that has not been set answers null.
  EXPECT_EQ(lists.GetList(kCustListAddresses), nullptr);
  auto* addresses = new CObjectList(true, false, false, false);
  auto* first = new CAddress;
  first->SetFirstName("Ann");
  addresses->Append(first);
  lists.SetList(kCustListAddresses, addresses);
  // Slots run from 1 to kCustListCount. A number on either side of that range answers null as
  // well.
  EXPECT_EQ(lists.GetList(0), nullptr);
  EXPECT_EQ(lists.GetList(kCustListCount + 1), nullptr);

  CAddress container;  // any stored object stands for the customer here
  CCustLists copy(lists, &container);
  // Only the one filled slot may appear in the copy; empty slots stay empty and do not become
  // empty lists.
  for (short slot = 1; slot <= kCustListCount; ++slot)
    if (slot != kCustListAddresses) {
      EXPECT_EQ(copy.GetList(slot), nullptr) << slot;
    }
  CObjectList* copied = copy.GetList(kCustListAddresses);
  ASSERT_NE(copied, nullptr);
  ASSERT_NE(copied, addresses);
  auto* copiedFirst = static_cast<CAddress*>(copied->NthItem(1));
  // The items are copied too, not just the list, and each copy has to name the new container as
  // its owner.
  EXPECT_NE(copiedFirst, first);
  EXPECT_STREQ(copiedFirst->GetFirstName(), "Ann");
  EXPECT_EQ(copiedFirst->GetContainerObject(), &container);
}

// ---- A customer in a group file

class SubFileDoc : public CSubMultiFile {
 public:
  // The document works without a window and stays hidden, so the test can open files without any
  // user interface.
  explicit SubFileDoc(long subID) : CSubMultiFile(false, 0, mutest::kCardFileType, subID) {
    SetBuildsWindow(false);
    SetHidden(true);
  }
  bool BorrowFileRef() override { return false; }
};

class GroupFileTest : public mutest::MultiDocTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first. Reading a summary needs a maker for its packed entry, so
    // an empty one is supplied for the load to fill, and TearDown takes the maker away again.
    MultiDocTest::SetUp();
    RegisterBusinessRecords();
    SetPackedEntryMaker([] { return new TestEntry; });
  }
  void TearDown() override {
    SetPackedEntryMaker({});
    MultiDocTest::TearDown();
  }
  std::unique_ptr<SubFileDoc> OpenSub(long id) {
    // Opens the existing file "group" as the given sub-file. Each call makes a separate document,
    // and the caller owns it.
    auto doc = std::make_unique<SubFileDoc>(id);
    plat::FSSpec spec = Spec("group");
    doc->MakeQuietFile(&spec, false);
    return doc;
  }
};

TEST_F(GroupFileTest, ACustomerLabelledInItsGroupFileReadsTheLabelBackFromItsSummary) {
  constexpr long kSub = 5;
  {
    // The group file needs a sub-file record under number 5 before a document can be opened on
    // that sub-file. The inner blocks make each document go away before the next one opens the
    // file.
    auto master = NewFile("group", {"a"});
    master->OpenSharedFile(plat::fsRdWrPerm);
    CSubFileRec record;
    master->Add1Object(&record, kSub, false);
    master->CloseSharedFile();
  }
  {
    auto doc = OpenSub(kSub);
    doc->OpenSharedFile(plat::fsRdWrPerm);
    CCustomerSummary summary;
    summary.GetShorties()->Append(new CAutoShorty);
    // The summary is stored with label 2, so the 6 read at the end can only come from the
    // relabelling.
    summary.TakeEntry(new TestEntry(EntryHead()), 2);
    doc->Add1Object(&summary, kCustomerSummaryID, false);
    doc->CloseSharedFile();
  }
  plat::FSSpec group = Spec("group");
  // No document has the file open at this point, so the label must be changed in the stored
  // summary itself.
  SetFileLabelInfo(&group, kSub, 6);

  // A new document opened for reading only makes sure the answer comes from the file and not from
  // an object still in memory.
  auto doc = OpenSub(kSub);
  doc->OpenSharedFile(plat::fsRdPerm);
  CCustomerSummary back;
  EXPECT_TRUE(doc->Read1Object(&back));
  doc->CloseSharedFile();
  EXPECT_EQ(back.GetLabel(), 6);
  EXPECT_EQ(back.GetShorties()->GetNumItems(), 1) << "the rest of the summary stays";
  // The bit was set because the summary held one to-do. Finding it here shows that relabelling
  // kept the packed entry.
  EXPECT_TRUE(back.GetHeader()->GetFlag(kEntryFlagAutoTodos));
}

}  // namespace c_customer_summary_test
}  // namespace recordstest
