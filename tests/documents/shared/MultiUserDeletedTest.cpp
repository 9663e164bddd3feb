// The deleted-records list of a shared file as documents keep it, and the
// lists synchronisation builds: a new file's starting entry, deletions
// recorded (also through a document that shares another's open file), the
// bookkeeping types left out, and the synchronisation list and summary.

#include <memory>
#include <string>
#include <vector>

#include "platform/resources/Resource.h"
#include "documents/shared/CMultiDeletedRecords.h"
#include "documents/shared/CSynchRecord.h"
#include "documents/shared/CSynchRecordSummaryList.h"
#include "tests/documents/MultiUserDocFixture.h"

namespace mutest {
namespace multi_user_deleted_test {

// Deleted-record lists are checked as they stand in the file, not as a document holds them in
// memory. DeletedList opens the file through a CRecordFile of its own, copies the list's record
// out and loads it from a stream. Entries then flattens a list into strings, so a test compares
// contents and order in one step. The tests set the clock before they create, delete or store,
// because the expected strings hold exact deletion times.
class DeletedTest : public MultiDocTest {
 protected:
  // The file's deleted-records list as another program reads it.
  std::unique_ptr<CMultiDeletedRecords> DeletedList(const std::string& name) {
    CRecordFile file;
    FailRecordStatus(file.OpenFile((folder / name).string(), false));
    ObjRecord record;
    FailRecordStatus(file.GetRecordCopy(&record, kDeletedRecordsType, kDeletedRecordsID));
    auto list = std::make_unique<CMultiDeletedRecords>();
    // With no data the list is returned empty, not null, so callers can use GetList() at once.
    if (record.data) {
      CDBStream s(*record.data, long(plat::GetHandleSize(record.data)));
      list->LoadDB(&s);
    }
    ForgetRecord(&record);
    return list;
  }
  static std::vector<std::string> Entries(CObjectList* list) {
    std::vector<std::string> out;
    // List items count from 1, so the last one is NthItem(GetNumItems()).
    for (long i = 1; i <= list->GetNumItems(); ++i) {
      auto* e = static_cast<CSynchRecord*>(list->NthItem(i));
      // Type zero is written as "0", which makes a new file's starting entry read "0/0".
      std::string s = e->type ? plat::FourCCString(e->type) : std::string("0");
      s += "/" + std::to_string(e->id);
      if (e->StringID()) s += " " + std::string(static_cast<const char*>(*e->StringID()));
      if (e->Name()) s += " '" + std::string(static_cast<const char*>(*e->Name())) + "'";
      // The stamp is shown for deleted entries alone, so live records can be compared without
      // knowing when they were saved.
      if (e->GetDeleted()) s += " deleted@" + std::to_string(e->stamp);
      out.push_back(s);
    }
    return out;
  }
};

TEST_F(DeletedTest, ANewFileStartsItsListAndDeletionsAreRecordedWithTheirTime) {
  SetNow(3'900'000'000);
  NewFile("cards", {"r1", "r2", "r3"});
  auto doc = Open("cards");
  // The list starts with one entry of type 0 and id 0, marked deleted at the time the file was
  // made.
  EXPECT_EQ(Entries(DeletedList("cards")->GetList()), std::vector<std::string>{"0/0 deleted@3900000000"});

  SetNow(3'900'000'100);
  // The id is taken first, since the deletion removes the object from the document.
  const long r2 = doc->Named("r2")->GetResID();
  ASSERT_TRUE(doc->DeleteObject(doc->Named("r2"), false));
  EXPECT_EQ(Entries(DeletedList("cards")->GetList()),
            (std::vector<std::string>{"0/0 deleted@3900000000", "tNmR/" + std::to_string(r2) + " r2 deleted@3900000100"}));
  EXPECT_EQ(doc->GetDeletedRecords(), nullptr) << "the list is let go with the file";

  // The bookkeeping types add nothing.
  doc->OpenSharedFile(3);
  doc->AppendDeletedRecord(FourCC("cHst"), 100);
  doc->AppendDeletedRecord(FourCC("mPrf"), 0);
  EXPECT_EQ(doc->GetDeletedRecords(), nullptr);
  doc->CloseSharedFile();
  // Still two entries: the starting one and r2.
  EXPECT_EQ(DeletedList("cards")->GetList()->GetNumItems(), 2);
}

TEST_F(DeletedTest, ADeletionThroughADocumentThatSharesAnothersOpenFileIsWrittenBack) {
  SetNow(3'900'000'000);
  NewFile("cards", {"r1", "r2"});
  auto owner = Open("cards", false);
  auto borrower = Open("cards", false);
  // Without a borrowed path this test would repeat the ordinary deletion, so it stops here if the
  // path is not shared.
  ASSERT_TRUE(borrower->GetBorrowedPath());
  SetNow(3'900'000'050);
  const long r1 = borrower->Named("r1")->GetResID();
  ASSERT_TRUE(borrower->DeleteObject(borrower->Named("r1"), false));
  const std::vector<std::string> entries = Entries(DeletedList("cards")->GetList());
  ASSERT_EQ(entries.size(), 2u) << "synchronisation would bring r1 back otherwise";
  EXPECT_EQ(entries[1], "tNmR/" + std::to_string(r1) + " r1 deleted@3900000050");

  // Read only, nothing is written: the list changed in memory is dropped.
  borrower->OpenSharedFile(1);
  borrower->AppendDeletedRecord(kTypeNamed, 4242);
  borrower->CloseSharedFile();
  // Written back, id 4242 would have made a third entry.
  EXPECT_EQ(DeletedList("cards")->GetList()->GetNumItems(), 2);
}

TEST_F(DeletedTest, TheSynchronisationListHoldsTheRecordsThenTheDeletionsTheyLack) {
  SetNow(3'900'000'000);
  NewFile("cards", {"r1", "r2", "r3"});
  auto doc = Open("cards");
  SetNow(3'900'000'010);
  // Kept for the expected entry, as r2 can no longer be asked after its deletion.
  const long r2 = doc->Named("r2")->GetResID();
  ASSERT_TRUE(doc->DeleteObject(doc->Named("r2"), false));
  // A record deleted and stored again under its string id is listed once,
  // as the record it now is.
  SetNow(3'900'000'020);
  ASSERT_TRUE(doc->DeleteObject(doc->Named("r3"), false));
  doc->AddNamed("r3", 9);
  ASSERT_EQ(doc->AddSaveObject(doc->Named("r3")), kSaveOK);

  // The caller owns the list it is handed, hence the unique_ptr.
  std::unique_ptr<CObjectList> list(doc->BuildSynchList());
  const std::vector<std::string> entries = Entries(list.get());
  const auto ids = RecordIDs("cards", kTypeNamed);
  ASSERT_EQ(ids.size(), 2u);
  std::vector<std::string> expected;
  // The records are expected in the order RecordIDs gives them, so the test does not depend on
  // which of r1 and r3 comes first.
  for (long id : ids) {
    const std::string sid = id == doc->Named("r1")->GetResID() ? "r1" : "r3";
    expected.push_back("tNmR/" + std::to_string(id) + " " + sid + " '" + sid + "'");
  }
  // The deletions follow in the order they were recorded. The one of r3 at 3900000020 is missing
  // because a record with that string id exists again.
  expected.push_back("0/0 deleted@3900000000");
  expected.push_back("tNmR/" + std::to_string(r2) + " r2 deleted@3900000010");
  EXPECT_EQ(entries, expected) << "no history, preferences or deleted list; r3 once";

  std::unique_ptr<CSynchRecordSummaryList> summary(doc->GetSyncRecordSummary());
  ASSERT_EQ(summary->GetList()->GetNumItems(), 2);
  // Type and id are enough to look a summary up; the probe needs no stamp.
  CSynchRecord probe(kTypeNamed, doc->Named("r1")->GetResID());
  ASSERT_NE(summary->GetSyncRecordSummary(&probe), nullptr);
  EXPECT_EQ(summary->GetSyncRecordSummary(&probe)->stamp, Read("cards", "r1").stamp);
  EXPECT_FALSE(doc->FileHeld());
}

TEST_F(DeletedTest, ADamagedListIsBegunAfreshAtTheNextDeletion) {
  SetNow(3'900'000'000);
  NewFile("cards", {"r1"});
  {
    CRecordFile file;
    FailRecordStatus(file.OpenFile((folder / "cards").string(), true));
    ObjRecord r{kDeletedRecordsType, kDeletedRecordsID, plat::NewHandle(9)};
    std::memcpy(*r.data, "\0\0\0\x50\x42\x4A\0\0\0", 9);
    bool has = false;
    // The record may already be there from the file's creation, so the damaged data either
    // replaces it or is added.
    FailRecordStatus(file.HasRecord(r.type, r.id, &has));
    FailRecordStatus(has ? file.UpdateRecord(&r) : file.AddRecord(&r));
    ForgetRecord(&r);
  }
  auto doc = Open("cards");
  const long r1 = doc->Named("r1")->GetResID();
  ASSERT_TRUE(doc->DeleteObject(doc->Named("r1"), false));
  // The starting entry is gone with the damaged list, so r1's deletion stands alone. Its time
  // equals the creation time because the clock was not moved.
  EXPECT_EQ(Entries(DeletedList("cards")->GetList()),
            std::vector<std::string>{"tNmR/" + std::to_string(r1) + " r1 deleted@3900000000"});
}

}  // namespace multi_user_deleted_test
}  // namespace mutest
