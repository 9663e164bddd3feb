// A synchronised file this computer opens: the document it is read as,
// nested opens, each change in the history (and a removal in the
// deleted-records list) before its log line, one notice in the master file
// per sub-file visit, the bookkeeping records, and a second program that
// takes in each change through the history.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "contacts/records/CCustInfo.h"
#include "documents/office/CPropsDoc.h"
#include "documents/shared/CCheckSharedFile.h"
#include "documents/shared/CLastSynchList.h"
#include "documents/shared/CSubFileRec.h"
#include "documents/shared/CSubMultiFile.h"
#include "documents/shared/CSynchRecord.h"
#include "documents/shared/CSynchRecordSummaryList.h"
#include "documents/shared/HappeningHistory.h"
#include "mail/records/CMailCentre.h"
#include "platform/files/Files.h"
#include "products/records/CPriceList.h"
#include "store/objects/CObjectList.h"
#include "store/recordfile/CRecordFile.h"
#include "store/recordfile/RecordFailure.h"
#include "store/recordfile/RecordIndex.h"
#include "sync/CSynchAction.h"
#include "sync/CSynchFileDoc.h"
#include "tests/contacts/records/CustomerFilesFixture.h"
#include "tests/documents/MultiUserDocFixture.h"
#include "tests/documents/PeerLines.h"
#include "tests/framework/core/FailureCode.h"
#include "tests/sync/MemoryDoc.h"
#include "todo/records/CTodoDoc.h"
#include "util/files/FileRefs.h"

namespace synch_file_doc_test {

using synchtest::Bytes;
using synchtest::Header;
using synchtest::Record;

// The happenings of a file's history, or of one of its sub-files', newest
// first, read as another program reads them.
std::vector<history::Happening> History(const std::filesystem::path& path, long sub = 0) {
  CRecordFile file;
  FailRecordStatus(file.OpenFile(path.string(), false));
  // A sub-file is a record of the master file. Its contents start after the sub-file header, so
  // the base moves past that header and the length shrinks by the same amount.
  if (sub) {
    plat::SInt32 offset = -1, length = -1;
    FailRecordStatus(file.FindRecord(kSubFileRecordType, plat::SInt32(sub), &offset, &length));
    file.SetBaseOffset(plat::SInt32(offset + kSubFileHeaderBytes), plat::SInt32(length - kSubFileHeaderBytes));
  }
  // The index is loaded after the base is set, so for a sub-file the history record is looked up
  // among the sub-file's own records and not the master's.
  FailRecordStatus(file.LoadIndex());
  ObjRecord r;
  FailRecordStatus(file.GetRecordCopy(&r, kHistoryType, kHistoryID));
  // The bytes are copied before ForgetRecord gives up the record's data.
  const Bytes bytes(reinterpret_cast<unsigned char*>(*r.data),
                    reinterpret_cast<unsigned char*>(*r.data) + plat::GetHandleSize(r.data));
  ForgetRecord(&r);
  std::vector<history::Happening> out;
  // ReadHappening returns the position where the next happening starts, and the loop ends when
  // that reaches the end of the bytes.
  for (long at = 0; at < long(bytes.size());) {
    history::Happening h;
    at = history::ReadHappening(bytes.data(), at, long(bytes.size()), true, &h);
    out.push_back(h);
  }
  return out;
}

// Happenings are counted whatever their action, so an addition and a later change of the same
// record make two.
long Count(const std::vector<history::Happening>& happenings, unsigned short tag, long id) {
  return long(std::count_if(happenings.begin(), happenings.end(),
                            [&](const history::Happening& h) { return h.classTag == tag && h.id == id; }));
}

std::string LineText(CObjectList* log, long n) {
  auto* line = static_cast<CSynchAction*>(log->NthItem(n));
  return line && line->Text() ? static_cast<const char*>(*line->Text()) : "<none>";
}

// A check chore that only counts what it is asked.
class CountingChore : public CCheckSharedFile {
 public:
  void AddUrgentCheck(const plat::FSSpec*) override { ++urgent; }
  // The sub-file ids are kept in the order of the calls, so a test can see which summaries were
  // asked for and how often.
  void QueueCustomerSummaryUpdate(const plat::FSSpec*, long sub) override { summaries.push_back(sub); }
  int urgent = 0;
  std::vector<long> summaries;
};

// ---- The document each kind of file is read as, on files the program's
// own documents made.

class SynchFileKindsTest : public recordstest::CustomerFilesTest {
 protected:
  // A file of the type saved by its own document where the kind needs
  // records of its own, else by the shared document.
  void MakeShared(const std::string& name, OSType type) {
    // The price list and the to-do file are made by their own classes. Any other type goes through
    // the shared document, which is given the type as an argument.
    std::unique_ptr<CMultiUserDoc> doc;
    if (type == kPriceListFileType) doc = std::make_unique<CPriceList>();
    else if (type == kTodoFileType) doc = std::make_unique<CTodoDoc>();
    else doc = std::make_unique<CMultiUserDoc>(0, 0, type);
    doc->SetBuildsWindow(false);
    plat::FSSpec spec = Spec(name);
    ASSERT_TRUE(doc->DoSaveAs(&spec));
  }
  void SetCreator(const std::string& name, OSType type, OSType creator) {
    plat::FSSpec spec = Spec(name);
    plat::FInfo info;
    // The information is read first and written back whole, so everything in it but type and
    // creator stays as it was.
    ASSERT_EQ(plat::FSpGetFInfo(spec, &info), plat::noErr);
    info.fdType = type;
    info.fdCreator = creator;
    ASSERT_EQ(plat::FSpSetFInfo(spec, info), plat::noErr);
  }
};

TEST_F(SynchFileKindsTest, EachFileTypeIsReadByItsOwnDocumentWithoutAWindow) {
  struct Case {
    const char* name;
    OSType type;
    bool (*isKind)(CMultiUserDoc*);
  };
  // The group case also rules out CCustInfo, because a dynamic_cast accepts derived classes too.
  // For the same reason the last case compares typeid: it must be the plain shared document and
  // not one of its descendants.
  const Case cases[] = {
      {"prices", FourCC("PLst"), [](CMultiUserDoc* d) { return dynamic_cast<CPriceList*>(d) != nullptr; }},
      {"group", FourCC("CLot"),
       [](CMultiUserDoc* d) { return dynamic_cast<CSubMultiFile*>(d) && !dynamic_cast<CCustInfo*>(d); }},
      {"mail", FourCC("QMal"), [](CMultiUserDoc* d) { return dynamic_cast<CMailCentre*>(d) != nullptr; }},
      {"props", FourCC("QPop"), [](CMultiUserDoc* d) { return dynamic_cast<CPropsDoc*>(d) != nullptr; }},
      {"todo", FourCC("Todo"), [](CMultiUserDoc* d) { return dynamic_cast<CTodoDoc*>(d) != nullptr; }},
      {"other", FourCC("VQzz"),
       [](CMultiUserDoc* d) { return typeid(*d) == typeid(CMultiUserDoc); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeShared(c.name, c.type);
    FileRef ref = Ref(c.name);
    // The body runs inside CodeOf, so a failure raised for one kind of file is reported as a code
    // other than 0 under that kind's name, and the loop goes on to the next kind. An ASSERT in
    // here leaves only the lambda.
    EXPECT_EQ(CodeOf([&] {
                CSynchFileDoc doc(kSynchSideLocal, nullptr, &ref);
                EXPECT_EQ(doc.FileType(), c.type);
                ASSERT_NE(doc.Document(), nullptr);
                EXPECT_TRUE(c.isKind(doc.Document()));
                // The file opens through that document and lists its records.
                std::unique_ptr<CObjectList> list(doc.OpenFSFileGetSynchList());
                ASSERT_NE(list, nullptr);
                EXPECT_TRUE(doc.Document()->FileHeld());
                EXPECT_EQ(doc.Document()->GetWindow(), nullptr);
                doc.CloseSharedFile();
                EXPECT_FALSE(doc.Document()->FileHeld());
              }),
              0);
  }
}

TEST_F(SynchFileKindsTest, ACustomerFileIsReadAsTheCustomersDocument) {
  // The customer's file is made with a single memo, which the list must then contain.
  MakeOwnFile("Ann", {{"first call", 100, false}});
  FileRef ref = Ref("Ann");
  CSynchFileDoc doc(kSynchSideLocal, nullptr, &ref);
  EXPECT_NE(dynamic_cast<CCustInfo*>(doc.Document()), nullptr);
  std::unique_ptr<CObjectList> list(doc.OpenFSFileGetSynchList());
  ASSERT_NE(list, nullptr);
  bool memo = false;
  // The list counts its items from 1, so the last one is at GetNumItems itself.
  for (long i = 1; i <= list->GetNumItems(); ++i)
    memo = memo || static_cast<CSynchRecord*>(list->NthItem(i))->type == FourCC("mMOb");
  EXPECT_TRUE(memo) << "the customer's memo is not in its synchronisation list";
  doc.CloseSharedFile();
}

TEST_F(SynchFileKindsTest, AForeignFileIsReadAsTheKindItsExtensionNames) {
  MakeShared("from away.pls", FourCC("PLst"));
  // The type is set to TEXT along with a foreign creator, so only the extension .pls can lead to
  // the price list type.
  SetCreator("from away.pls", FourCC("TEXT"), FourCC("othr"));
  MakeShared("unknown.abc", FourCC("PLst"));
  // Here the type stays PLst and only the creator is foreign. The extension .abc gives no answer,
  // so the type has to come from the file.
  SetCreator("unknown.abc", FourCC("PLst"), FourCC("othr"));
  // This file keeps the creator its own document gave it, which is what sets it apart from the one
  // before.
  MakeShared("ours.abc", FourCC("PLst"));

  FileRef known = Ref("from away.pls"), unknown = Ref("unknown.abc"), ours = Ref("ours.abc");
  CSynchFileDoc byExtension(kSynchSideLocal, nullptr, &known);
  EXPECT_EQ(byExtension.FileType(), FourCC("PLst"));
  EXPECT_NE(dynamic_cast<CPriceList*>(byExtension.Document()), nullptr);
  // An extension that names no type leaves the file's own type.
  CSynchFileDoc byType(kSynchSideLocal, nullptr, &unknown);
  EXPECT_EQ(byType.FileType(), FourCC("PLst"));
  // The program's own files are taken at their word, whatever their name.
  CSynchFileDoc own(kSynchSideLocal, nullptr, &ours);
  EXPECT_NE(dynamic_cast<CPriceList*>(own.Document()), nullptr);
}

TEST_F(SynchFileKindsTest, AFileThatIsNotThereFailsWithThePlatformsCode) {
  FileRef ref = Ref("nowhere");
  // The constructor itself fails, before any attempt to open the file for its list.
  EXPECT_EQ(CodeOf([&] { CSynchFileDoc doc(kSynchSideLocal, nullptr, &ref); }), plat::fnfErr);
}

// ---- Sub-files of a group file.

class SynchSubFilesTest : public SynchFileKindsTest {
 protected:
  void SetUp() override {
    SynchFileKindsTest::SetUp();
    chore = new CountingChore;
    // The documents under test reach the chore through this global, so it is in place before the
    // group file is made.
    gCheckChore = chore;
    MakeGroupFile("group");
    AddGroupCustomer("group", 7, "Ann");
    AddGroupCustomer("group", 9, "Bob");
    subs = RecordIDs("group", kSubFileRecordType);
    // The tests use subs[0] for customer 7 and subs[1] for customer 9. The check stops the set-up
    // if the file holds other sub-files or lists them in another order.
    ASSERT_EQ(subs, (std::vector<long>{7, 9}));
  }
  void TearDown() override {
    // The global is cleared before the chore is deleted, so nothing that runs during the rest of
    // the tear-down can reach a deleted object.
    gCheckChore = nullptr;
    delete chore;
    SynchFileKindsTest::TearDown();
  }
  CountingChore* chore = nullptr;
  std::vector<long> subs;
};

TEST_F(SynchSubFilesTest, ChangesInOneSubFileVisitTellTheMasterFileOnce) {
  FileRef ref = Ref("group");
  CObjectList log(true, false, false, false);
  // The history already holds what making the group left there, so the test compares counts from
  // before and after instead of expecting a total.
  const auto before = History(folder / "group");
  CSynchFileDoc doc(kSynchSideLocal, &log, &ref);
  std::unique_ptr<CObjectList> list(doc.OpenFSFileGetSynchList());

  // A visit begins with a sub-file's id and ends with 0. Everything added in between goes into
  // that sub-file, and the master file gets one notice for the whole visit.
  doc.SetSubFileID(subs[0]);
  for (long id : {9001, 9002, 9003}) {
    Record r("mMOb", id, Header(80, 0, {}));
    // With false the record keeps the number it came with, which lets the test look for 9001 to
    // 9003 in the sub-file's history below.
    doc.AddRecordSynch(&r.r, false);
  }
  doc.SetSubFileID(0);
  // Going back to 0 is what queues the summary update, once for the visit and not once for each of
  // the three records.
  EXPECT_EQ(chore->summaries, std::vector<long>{subs[0]}) << "the left sub-file's summary is not refreshed";
  doc.SetSubFileID(subs[1]);
  Record r("mMOb", 9004, Header(80, 0, {}));
  doc.AddRecordSynch(&r.r, false);
  doc.SetSubFileID(0);
  // The file is closed before its history is read again through a separate record file.
  doc.CloseSharedFile();

  const auto after = History(folder / "group");
  // Three records were added to the first sub-file and one to the second, yet each count grows by
  // exactly one.
  EXPECT_EQ(Count(after, kTagCSubFileRec, subs[0]) - Count(before, kTagCSubFileRec, subs[0]), 1);
  EXPECT_EQ(Count(after, kTagCSubFileRec, subs[1]) - Count(before, kTagCSubFileRec, subs[1]), 1);
  // The records themselves went into the sub-files, each with its own
  // happening there.
  EXPECT_EQ(RecordIDs("group", FourCC("mMOb"), subs[0]).size(), 3u);
  EXPECT_EQ(RecordIDs("group", FourCC("mMOb"), subs[1]).size(), 1u);
  const auto inSub = History(folder / "group", subs[0]);
  for (long id : {9001, 9002, 9003}) EXPECT_EQ(Count(inSub, 50, id), 1) << id;
  // Three lines from the first visit and one from the second. The notices in the master file add
  // no lines of their own.
  EXPECT_EQ(log.GetNumItems(), 4);
}

TEST_F(SynchSubFilesTest, TheSubFileStampIsSetOnlyInsideASubFile) {
  FileRef ref = Ref("group");
  CSynchFileDoc doc(kSynchSideLocal, nullptr, &ref);
  std::unique_ptr<CObjectList> list(doc.OpenFSFileGetSynchList());
  const unsigned long masterDate = doc.GetFileModDate();
  // No sub-file is chosen yet, so the call must change nothing. The same call inside the sub-file
  // takes effect, and GetFileModDate then answers with the sub-file's stamp.
  doc.SetSubFileModDate(12345);
  EXPECT_EQ(doc.GetFileModDate(), masterDate) << "the master file took a sub-file's stamp";
  doc.SetSubFileID(subs[0]);
  doc.SetSubFileModDate(12345);
  EXPECT_EQ(doc.GetFileModDate(), 12345u);
  doc.SetSubFileID(0);
  doc.CloseSharedFile();
}

TEST_F(SynchSubFilesTest, ANestedOpenClosesTheFileOnlyAtTheLastCloseAndEachCloseAsksForACheck) {
  FileRef ref = Ref("group");
  CSynchFileDoc doc(kSynchSideLocal, nullptr, &ref);
  std::unique_ptr<CObjectList> outer(doc.OpenFSFileGetSynchList());
  std::unique_ptr<CObjectList> inner(doc.OpenFSFileGetSynchList());
  // Each open raises the count and hands back a list of its own. The file is let go only when the
  // same number of closes has been made.
  EXPECT_EQ(doc.OpenCount(), 2);
  doc.CloseSharedFile();
  EXPECT_TRUE(doc.Document()->FileHeld()) << "the inner close let the file go";
  // The check is asked for at the inner close as well, although the file is still held, so two
  // closes make two requests.
  EXPECT_EQ(chore->urgent, 1);
  doc.CloseSharedFile();
  EXPECT_FALSE(doc.Document()->FileHeld());
  EXPECT_EQ(chore->urgent, 2);
}

TEST_F(SynchSubFilesTest, ADeletedGroupCustomerEntersTheDeletedRecordsList) {
  FileRef ref = Ref("group");
  CSynchFileDoc doc(kSynchSideLocal, nullptr, &ref);
  std::unique_ptr<CObjectList> list(doc.OpenFSFileGetSynchList());
  // No sub-file is chosen here, so the removal applies to the master file and takes the customer's
  // whole sub-file record out.
  doc.RemoveRecordSynch(kSubFileRecordType, subs[1]);
  doc.CloseSharedFile();

  // The removed customer no longer has a record, so its entry in the new list can come only from
  // the deleted-records list.
  std::unique_ptr<CObjectList> again(doc.OpenFSFileGetSynchList());
  // This stays false if the customer has no entry at all, so the test fails both for a missing
  // entry and for one not marked as deleted.
  bool deleted = false;
  for (long i = 1; i <= again->GetNumItems(); ++i) {
    auto* entry = static_cast<CSynchRecord*>(again->NthItem(i));
    if (entry->type == kSubFileRecordType && entry->id == subs[1]) deleted = entry->GetDeleted();
  }
  doc.CloseSharedFile();
  EXPECT_TRUE(deleted);
}

// ---- Changes, the log and the bookkeeping records, on a file of cards.

class SynchFileChangesTest : public mutest::MultiDocTest {
 protected:
  // Gives a card's contents as the file would store them, with the bytes copied out before the
  // stream goes out of scope. The card's own number in the file is not set here, so callers that
  // need one put it in the Record.
  static Bytes Stored(const char* id, long number) {
    mutest::NamedRecord r(id, id, number);
    CDBStream out(80);
    r.StoreDB(&out);
    const auto* p = reinterpret_cast<const unsigned char*>(*out.GetDBHandle());
    return Bytes(p, p + out.GetStoredLength());
  }
  FileRef Ref(const std::string& name) {
    FileRef ref{};
    FSSpec2FileRef(Spec(name), &ref);
    return ref;
  }
};

TEST_F(SynchFileChangesTest, EachChangeIsInTheHistoryAndTheLogWithItsAction) {
  NewFile("cards", {"R", "S"});
  // The numbers are read before the file is opened for synchronising, because updates and removals
  // address a card by its number and not by its string id.
  const long sID = Read("cards", "S").id;
  const long rID = Read("cards", "R").id;
  FileRef ref = Ref("cards");
  CObjectList log(true, false, false, false);
  CSynchFileDoc doc(kSynchSideRemote, &log, &ref);
  std::unique_ptr<CObjectList> list(doc.OpenFSFileGetSynchList());
  const unsigned long opened = doc.fileStamp;
  EXPECT_NE(opened, 0u);

  Record added("tNmR", 0, Stored("T", 3));
  // 77 stands for the number the card had at the partner. With true, AddRecordSynch gives the card
  // a new number and writes it back into the record passed in, from where the test takes it.
  added.r.id = 77;
  doc.AddRecordSynch(&added.r, true);
  EXPECT_NE(added.r.id, 77) << "the new-id switch kept the partner's id";
  const long newID = added.r.id;
  // The update finds its card by rID. The contents carry 50, the value read back from the file at
  // the end.
  Record changed("tNmR", rID, Stored("R", 50));
  doc.UpdateRecordSynch(&changed.r);
  doc.RemoveRecordSynch(mutest::kTypeNamed, sID);
  doc.RemoveRecordSynch(mutest::kTypeNamed, 4242);  // not there: nothing at all
  // The changes move the document's stamp on from the value it had at the open.
  EXPECT_GT(doc.fileStamp, opened);
  doc.CloseSharedFile();

  const auto happenings = History(folder / "cards");
  ASSERT_GE(happenings.size(), 3u);
  // The history runs newest first, so the first change made, the addition, is at index 2 and the
  // removal at index 0.
  EXPECT_EQ(happenings[2].action, history::kActionAdded);
  EXPECT_EQ(happenings[2].id, newID);
  EXPECT_EQ(happenings[2].stringID, "T");
  EXPECT_EQ(happenings[1].action, history::kActionChanged);
  EXPECT_EQ(happenings[0].action, history::kActionDeleted);
  EXPECT_EQ(happenings[0].id, sID);
  // The removal of a card that does not exist leaves no happening behind, and the log's count of
  // three below shows that it wrote no line either.
  EXPECT_EQ(Count(happenings, mutest::kTagNamed, 4242), 0);

  ASSERT_EQ(log.GetNumItems(), 3);
  // The log runs the other way round from the history: its lines stand in the order the changes
  // were made.
  const short kinds[] = {kSynchAdded, kSynchReplaced, kSynchRemoved};
  for (long n = 1; n <= 3; ++n) {
    auto* line = static_cast<CSynchAction*>(log.NthItem(n));
    EXPECT_EQ(line->kind, kinds[n - 1]) << n;
    EXPECT_EQ(line->label, kSynchSideRemote) << n;
  }
  EXPECT_NE(LineText(&log, 1).find("\"T\""), std::string::npos) << LineText(&log, 1);
  // The results are read back from the file itself, so the test covers the stored cards and not
  // only the history and the log.
  EXPECT_EQ(Read("cards", "R").number, 50);
  EXPECT_FALSE(Read("cards", "S").found);
}

TEST_F(SynchFileChangesTest, ARemovedRecordIsListedAsDeletedAtTheNextOpen) {
  NewFile("cards", {"R", "S"});
  const long sID = Read("cards", "S").id;
  FileRef ref = Ref("cards");
  CSynchFileDoc doc(kSynchSideLocal, nullptr, &ref);
  std::unique_ptr<CObjectList> first(doc.OpenFSFileGetSynchList());
  doc.RemoveRecordSynch(mutest::kTypeNamed, sID);
  doc.CloseSharedFile();

  std::unique_ptr<CObjectList> second(doc.OpenFSFileGetSynchList());
  doc.CloseSharedFile();
  // The removed card's entry stands at the end of the list, after those of the records still in
  // the file. The list can still be read here although the file was closed again.
  auto* last = static_cast<CSynchRecord*>(second->NthItem(second->GetNumItems()));
  EXPECT_EQ(last->type, mutest::kTypeNamed);
  EXPECT_EQ(last->id, sID);
  EXPECT_TRUE(last->GetDeleted());
}

TEST_F(SynchFileChangesTest, TheLastSynchronisationIsKeptForItsPartnerAndReplacedAsAWhole) {
  NewFile("cards", {"R"});
  NewFile("partner", {"R"});
  NewFile("another", {"R"});
  FileRef ref = Ref("cards"), partner = Ref("partner"), another = Ref("another");
  CSynchFileDoc doc(kSynchSideLocal, nullptr, &ref);
  CSynchFileDoc other(kSynchSideRemote, nullptr, &partner);
  // Before the first synchronisation both questions are answered with null and not with a failure,
  // and they can be asked without opening the file for its list.
  EXPECT_EQ(doc.GetLastSynch(nullptr), nullptr);
  EXPECT_EQ(doc.GetSyncRecordSummaryList(), nullptr);

  std::unique_ptr<CObjectList> list(doc.OpenFSFileGetSynchList());
  std::unique_ptr<CObjectList> partnerList(other.OpenFSFileGetSynchList());
  // Two rounds store a record each, with stamps 5 and 6. The second must replace the first, so the
  // stamp read back later is 6.
  for (plat::UInt32 peerStamp : {5u, 6u}) {
    CLastSynchList record(&doc);
    record.peerStamp = peerStamp;
    // The partner's document fills in its own side of the record, the file and the connection, and
    // the local document then stores the whole.
    other.GetCurrentSynchData(&record);
    EXPECT_EQ(record.connectionKind, kSynchConnectionFile);
    EXPECT_EQ(record.ipAddress, 0u);
    doc.SetNewSynch(&record);
  }
  std::unique_ptr<CSynchRecordSummaryList> summary(doc.GetCurrentSyncRecordSummaryList());
  doc.SetRecSummary(summary.get());
  doc.CloseSharedFile();
  other.CloseSharedFile();

  // With null the stored record is answered whoever the partner was. With a file it is answered
  // only if it was made with that file.
  std::unique_ptr<CLastSynchList> any(doc.GetLastSynch(nullptr));
  ASSERT_NE(any, nullptr);
  EXPECT_EQ(any->peerStamp, 6u);
  EXPECT_TRUE(EqualFileRef(any->peerFile, partner));
  EXPECT_NE(any->PeerAlias(), nullptr) << "the partner's alias was not kept";
  std::unique_ptr<CLastSynchList> same(doc.GetLastSynch(&partner));
  EXPECT_NE(same, nullptr);
  EXPECT_EQ(doc.GetLastSynch(&another), nullptr) << "a record made with another partner was answered";
  std::vector<long> bookkeeping = RecordIDs("cards", kLastSynchType);
  // The numbers are sorted because their order in the file does not matter. Two rounds leave the
  // same two records as one would, where adding instead of replacing would leave more.
  std::sort(bookkeeping.begin(), bookkeeping.end());
  EXPECT_EQ(bookkeeping, (std::vector<long>{kLastSynchID, 500})) << "a record was added beside the old one";
  std::unique_ptr<CSynchRecordSummaryList> stored(doc.GetSyncRecordSummaryList());
  EXPECT_NE(stored, nullptr);
}

TEST_F(SynchFileChangesTest, ASecondProgramTakesInEachChangeThroughTheHistory) {
  NewFile("cards", {"R", "S"});
  const long sID = Read("cards", "S").id;
  const long rID = Read("cards", "R").id;
  CMultiUserDoc::SetLockWaitTicks(20'000'000);
  // The document is kept outside the lambda, so the one opened by "open" is still there for each
  // later "check". It is declared before the peer and therefore outlives it.
  std::unique_ptr<mutest::CardDoc> theirs;
  peerlines::Peer other([&](const std::string& line) -> std::string {
    // This request has to come first, since "check" uses the document it makes.
    if (line == "open") {
      theirs = std::make_unique<mutest::CardDoc>(true);
      theirs->SetAlerts(false);
      plat::FSSpec spec = Spec("cards");
      theirs->OpenFSFile(&spec);
      return "ok";
    }
    if (line == "check") {
      // The other side takes in what has changed since its last check and then reports its three
      // cards in a fixed order, with "-" for a card it does not have.
      theirs->CheckSharedObjects();
      std::string seen;
      for (const char* id : {"R", "S", "T"}) {
        mutest::NamedRecord* r = theirs->Named(id);
        seen += std::string(id) + "=" + (r ? std::to_string(r->number) : "-") + " ";
      }
      return seen;
    }
    return "what";
  });
  ASSERT_EQ(other.Ask("open"), "ok");
  // This check sets the starting point before anything changes: R and S hold the numbers NewFile
  // gave them, and T does not exist yet.
  ASSERT_EQ(other.Ask("check"), "R=1 S=2 T=- ");

  FileRef ref = Ref("cards");
  CSynchFileDoc doc(kSynchSideLocal, nullptr, &ref);
  std::unique_ptr<CObjectList> list(doc.OpenFSFileGetSynchList());
  Record added("tNmR", 0, Stored("T", 3));
  doc.AddRecordSynch(&added.r, true);
  Record changed("tNmR", 0, Stored("R", 40));
  // An update goes by number, so R's number in the file is put into the record before the call.
  changed.r.id = plat::SInt32(rID);
  doc.UpdateRecordSynch(&changed.r);
  doc.RemoveRecordSynch(mutest::kTypeNamed, sID);
  doc.CloseSharedFile();

  // The other side has not reopened the file, so all three differences reached it through its
  // check: R went from 1 to 40, S is gone and T has arrived with 3.
  EXPECT_EQ(other.Ask("check"), "R=40 S=- T=3 ");
}

}  // namespace synch_file_doc_test
