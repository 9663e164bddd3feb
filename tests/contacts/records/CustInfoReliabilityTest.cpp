// A customer's file after the program died in the middle of a save: killed
// at every step of every record write of saving a new quote (its header,
// its body, the header's total) and of deleting a stored one, the file
// opens, a body whose header is missing gets one back under its record id,
// and a header without its body opens alone. Two programs with the same
// customer of a group file open: what one saves reaches the other's
// document at its next check and survives the other's own save.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "contacts/records/CAddress.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CMemo.h"
#include "framework/core/CException.h"
#include "quotes/records/CQuoteHeader.h"
#include "quotes/records/CQuoteObject.h"
#include "tests/contacts/records/CustomerFilesAppFixture.h"
#include "tests/documents/PeerLines.h"
#include "tests/documents/base/KilledSave.h"

namespace recordstest {
namespace cust_info_reliability_test {

// The commit steps seen since the hook was set, and the one that kills.
int gKillAtStep = 0;
int gStepsSeen = 0;
void KillAtStep(int, CRecordFile::CommitStep) {
  if (++gStepsSeen == gKillAtStep) raise(SIGKILL);
}

// A quote body priced on its own, so that saving it updates its header.
class PricedBody : public CQuoteObject {
 public:
  double GetFullTotal() override { return 250; }
  long GetNumPages() override { return 2; }
};

using Ids = std::vector<long>;

std::string S(const CString& s) { return static_cast<const char*>(s); }

class CustInfoReliabilityTest : public CustomerFilesAppTest {
 protected:
  void SetUp() override {
    CustomerFilesAppTest::SetUp();
    MakeOwnFile("Acme.cus");
    // As a window leaves a new customer's file: its default address named.
    {
      auto doc = Open();
      if (doc->GetChanged()) {
        ASSERT_TRUE(doc->DoSave());
      }
    }
    ASSERT_FALSE(Open()->GetChanged()) << "the file needs nothing at opening";
    fs::copy_file(folder / "Acme.cus", folder / "empty");
  }

  // The customer's document as its window opens it (bodies without headers
  // are looked for), owning a listed customer of its own.
  std::unique_ptr<CCustInfo> Open() {
    auto doc = std::make_unique<CCustInfo>(Listed("Acme.cus").release(), kLoadMaskFull, true, false, true);
    plat::FSSpec spec = Spec("Acme.cus");
    doc->OpenFSFile(&spec);
    return doc;
  }

  // What the window's saving does, with the commit hook set once the file
  // is open: the steps are those of the save alone.
  void SaveNewQuote() {
    auto doc = Open();
    CCustomer* working = doc->GetCustObject();
    CQuoteHeader* header = working->AddNewQuoteHeader();
    header->SetName("Roof");
    auto* body = new PricedBody;
    body->SetCustomer(working);
    body->SetElementID(header->GetDBElementID());
    working->GetQuoteList()->Append(body);
    doc->SetChanged(true);
    CRecordFile::SetCommitHook(KillAtStep);
    const bool saved = doc->DoSave();
    CRecordFile::SetCommitHook(nullptr);
    if (!saved) Failure(kFailCancelled, 0);
  }
  void DeleteQuote() {
    auto doc = Open();
    CCustomer* working = doc->GetCustObject();
    doc->LoadAllQuoteInvoices(false);
    for (CObjectList* list : {working->GetQuoteList(), working->GetQuoteHeaderList()})
      for (long i = 1; i <= list->GetNumItems(); ++i)
        static_cast<CDBResObject*>(list->NthItem(i)->GetBasedOn(kClassCDBResObject))
            ->SetResState(kResStateDeleted, true);
    doc->SetChanged(true);
    CRecordFile::SetCommitHook(KillAtStep);
    const bool saved = doc->DoSave();
    CRecordFile::SetCommitHook(nullptr);
    if (!saved) Failure(kFailCancelled, 0);
  }

  // The file opens; a body without a header gets one and the document is
  // changed, a header without a body opens alone; a second opening finds
  // nothing to repair. Answers the quote records found on disk before the
  // opening: "h" a header, "b" a body under a header's id, "B" a body
  // without a header.
  std::string CheckOpens() {
    const Ids headers = RecordIDs("Acme.cus", kRecQuoteHeader);
    const Ids bodies = RecordIDs("Acme.cus", kRecQuoteObject);
    std::string found;
    for (size_t i = 0; i < headers.size(); ++i) found += "h";
    for (long id : bodies) found += std::count(headers.begin(), headers.end(), id) ? "b" : "B";
    SCOPED_TRACE(found);
    std::set<long> expected(headers.begin(), headers.end());
    expected.insert(bodies.begin(), bodies.end());
    bool repaired = false;
    for (long id : bodies) repaired = repaired || !std::count(headers.begin(), headers.end(), id);
    {
      std::unique_ptr<CCustInfo> doc;
      try {
        doc = Open();
      } catch (const CException& e) {
        ADD_FAILURE() << "the file does not open: failure " << e.Code();
        return found;
      }
      CCustomer* working = doc->GetCustObject();
      EXPECT_EQ(working->GetQuoteHeaderList()->GetNumItems(), long(expected.size()));
      for (long id : expected) EXPECT_NE(working->FindQuoteHeaderByRes(id), nullptr) << id;
      EXPECT_EQ(doc->GetChanged(), repaired);
      EXPECT_EQ(working->GetNumAddresses(), 1);
    }
    const Ids after = RecordIDs("Acme.cus", kRecQuoteHeader);
    EXPECT_EQ(std::set<long>(after.begin(), after.end()), expected) << "the headers given are stored";
    EXPECT_FALSE(Open()->GetChanged()) << "and need no second repair";
    return found;
  }

  // Runs `work` once whole, counting its commit steps, then again in a
  // killed program at each of them on a fresh copy of `start`; answers the
  // states the file was left in.
  std::set<std::string> KillAtEachStep(const std::string& start, const std::function<void()>& work) {
    auto fresh = [&] { fs::copy_file(folder / start, folder / "Acme.cus", fs::copy_options::overwrite_existing); };
    fresh();
    gKillAtStep = 0;
    gStepsSeen = 0;
    work();
    const int steps = gStepsSeen;
    EXPECT_GE(steps, 3) << "each record is its own commit";
    std::set<std::string> states;
    for (int at = 1; at <= steps; ++at) {
      SCOPED_TRACE("killed at step " + std::to_string(at) + " of " + std::to_string(steps));
      fresh();
      EXPECT_TRUE(killedsave::KilledIn([&] {
        gKillAtStep = at;
        gStepsSeen = 0;
        work();
      }));
      states.insert(CheckOpens());
    }
    return states;
  }
};

TEST_F(CustInfoReliabilityTest, KilledAtEachWriteOfSavingANewQuoteTheFileOpens) {
  const std::set<std::string> states = KillAtEachStep("empty", [this] { SaveNewQuote(); });
  // Saved whole once more: the header and its body under one record id.
  fs::copy_file(folder / "empty", folder / "Acme.cus", fs::copy_options::overwrite_existing);
  SaveNewQuote();
  const Ids headers = RecordIDs("Acme.cus", kRecQuoteHeader);
  ASSERT_EQ(headers.size(), 1u);
  EXPECT_EQ(RecordIDs("Acme.cus", kRecQuoteObject), headers);
  // The header is written first: a kill never leaves a body alone.
  EXPECT_EQ(states, (std::set<std::string>{"", "h", "hb"}));
}

TEST_F(CustInfoReliabilityTest, KilledAtEachWriteOfDeletingAQuoteTheFileOpens) {
  SaveNewQuote();
  fs::copy_file(folder / "Acme.cus", folder / "quoted");
  const Ids headers = RecordIDs("Acme.cus", kRecQuoteHeader);
  ASSERT_EQ(headers.size(), 1u);

  const std::set<std::string> states = KillAtEachStep("quoted", [this] { DeleteQuote(); });
  fs::copy_file(folder / "quoted", folder / "Acme.cus", fs::copy_options::overwrite_existing);
  DeleteQuote();
  EXPECT_TRUE(RecordIDs("Acme.cus", kRecQuoteHeader).empty()) << "the whole delete removes both";
  EXPECT_TRUE(RecordIDs("Acme.cus", kRecQuoteObject).empty());
  // The bodies go first: a kill leaves at worst a header alone.
  EXPECT_EQ(states, (std::set<std::string>{"hb", "h", ""}));
}

// A body whose header record a crash of another kind lost (not this save,
// which writes the header first): the next opening gives it one.
TEST_F(CustInfoReliabilityTest, ABodyWhoseHeaderWasLostGetsOneAtTheNextOpening) {
  SaveNewQuote();
  const Ids headers = RecordIDs("Acme.cus", kRecQuoteHeader);
  ASSERT_EQ(headers.size(), 1u);
  {
    CRecordFile file;
    ASSERT_TRUE(file.OpenFile((folder / "Acme.cus").string(), true).Ok());
    ASSERT_TRUE(file.HoldFile(CRecordFile::LockKind::exclusive).Ok());
    ASSERT_TRUE(file.BeginChanges().Ok());
    ASSERT_TRUE(file.RemoveRecord(kRecQuoteHeader, plat::SInt32(headers[0])).Ok());
    ASSERT_TRUE(file.CommitChanges().Ok());
    (void)file.ReleaseFile();
    file.CloseFile();
  }
  EXPECT_EQ(CheckOpens(), "B");
  EXPECT_EQ(RecordIDs("Acme.cus", kRecQuoteHeader), headers) << "under the body's record id";
}

// ---- Two programs on one group file.

class CustInfoTwoProgramsTest : public CustomerFilesAppTest {
 protected:
  void SetUp() override {
    CustomerFilesAppTest::SetUp();
    // Each program waits for the other's hold rather than call the file busy.
    CMultiUserDoc::SetLockWaitTicks(20'000'000);
    MakeGroupFile("Team");
    AddGroupCustomer("Team", 7, "Beta");
    AddGroupCustomer("Team", 9, "Gamma");
    // As a window leaves a new customer: its default address named.
    auto doc = OpenBeta();
    if (doc->GetChanged()) {
      ASSERT_TRUE(doc->DoSave());
    }
  }
  // Beta's document as its window opens it.
  std::unique_ptr<CCustInfo> OpenBeta() {
    auto doc = std::make_unique<CCustInfo>(Listed("Team", 7).release(), kLoadMaskFull, true, false, true);
    plat::FSSpec spec = Spec("Team");
    doc->OpenFSFile(&spec);
    return doc;
  }
  static bool HasMemo(CCustomer* c, const char* notes) {
    for (long i = 1; i <= c->GetMemoList()->GetNumItems(); ++i)
      if (S(static_cast<CMemo*>(c->GetMemoList()->NthItem(i))->GetNotes()) == notes) return true;
    return false;
  }
  static bool HasQuote(CCustomer* c, const char* name) {
    for (long i = 1; i <= c->GetQuoteHeaderList()->GetNumItems(); ++i)
      if (S(static_cast<CQuoteHeader*>(c->GetQuoteHeaderList()->NthItem(i))->GetName()) == name) return true;
    return false;
  }
};

TEST_F(CustInfoTwoProgramsTest, WhatOneProgramSavesReachesTheOthersDocumentAndSurvivesItsSave) {
  std::unique_ptr<CCustInfo> theirs;
  peerlines::Peer b([&](const std::string& line) -> std::string {
    if (line == "open") {
      theirs = OpenBeta();
      return "open";
    }
    if (line != "add" || !theirs) return "what";
    CCustomer* working = theirs->GetCustObject();
    working->AddNewMemo()->SetNotes("Call back on Monday");
    working->AddNewQuoteHeader()->SetName("Roof");
    theirs->SetChanged(true);
    return theirs->DoSave() ? "saved" : "not saved";
  });
  auto ours = OpenBeta();
  ASSERT_EQ(b.Ask("open"), "open");
  ASSERT_EQ(b.Ask("add"), "saved");
  CCustomer* working = ours->GetCustObject();
  EXPECT_FALSE(HasMemo(working, "Call back on Monday")) << "not before the check";

  ours->CheckSharedObjects();
  working = ours->GetCustObject();
  EXPECT_TRUE(HasMemo(working, "Call back on Monday"));
  EXPECT_TRUE(HasQuote(working, "Roof"));
  EXPECT_FALSE(ours->GetChanged()) << "what came in needs no save";

  CAddress* address = working->GetAddressByIndex(1);
  ASSERT_NE(address, nullptr);
  address->SetLastName("Berg");
  address->SetResState(kResStateChanged, true);
  ours->SetChanged(true);
  ASSERT_TRUE(ours->DoSave());
  EXPECT_TRUE(HasMemo(ours->GetCustObject(), "Call back on Monday"));
  EXPECT_TRUE(HasQuote(ours->GetCustObject(), "Roof"));

  auto fresh = OpenBeta();
  CCustomer* stored = fresh->GetCustObject();
  EXPECT_TRUE(HasMemo(stored, "Call back on Monday")) << "the other program's memo kept";
  EXPECT_TRUE(HasQuote(stored, "Roof")) << "and its quote";
  EXPECT_EQ(stored->GetQuoteHeaderList()->GetNumItems(), 1);
  EXPECT_EQ(S(stored->GetAddressByIndex(1)->GetLastName()), "Berg");
  EXPECT_EQ(RecordIDs("Team", kRecQuoteHeader, 7).size(), 1u);
}

}  // namespace cust_info_reliability_test
}  // namespace recordstest
